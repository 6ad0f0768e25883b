// The focus meter on live video: it follows the frames the worker writes
// (grey-filtered on the way) while the GUI thread redraws too.
#include "acquisition_fixture.h"
#include "correction/focus_meter.h"

namespace app {
namespace acqtest {
namespace {

// Flat grey, or with a vertical white bar: a focus metric of 0, or above.
std::vector<std::uint8_t> Frame(bool bar) {
  std::vector<std::uint8_t> rgb = GreyFrame(60);
  if (bar)
    for (int y = 0; y < 480; ++y)
      for (int x = 300; x < 310; ++x)
        for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * 640 + x) * 3 + k] = 250;
  return rgb;
}

TEST_F(Acquisition, FocusMeterAndFiltersFollowLiveFrames) {
  videosim::Install({Camera("Cam")});
  AcquisitionState& s = Acquisition_State();
  s.deviceType = 6;
  s.configRead = 1;
  ASSERT_EQ(Acquisition_InitializeDevice(), 1);
  CaptureSettings& c = Acquisition_CaptureSettings();
  c.refreshPeriod = 0.02f;
  c.grayscaleOn = 1;
  FocusMeter_InitRoi();
  FocusMeter_SetSettings({});
  FocusMeter_Open();
  ASSERT_EQ(FocusMeter_IsOpen(), 1);

  Acquisition_StartLiveVideo();
  ASSERT_TRUE(videosim::PushFrame(0, Frame(false)));
  EXPECT_TRUE(plat::test::WaitFor([this] { return GreyAt(305, 100) == 60 && FocusMeter_GetMetric() == 0.0f; }, 3000,
                                  "a flat frame and its metric"));
  ASSERT_TRUE(videosim::PushFrame(0, Frame(true)));
  // The GUI thread redraws as well, as paints do while live video runs.
  EXPECT_TRUE(plat::test::WaitFor(
      [] {
        Display_RefreshImage();
        return FocusMeter_GetMetric() > 0.0f;
      },
      3000, "the metric of the frame with a bar"));
  Acquisition_StopLiveVideo();
  FocusMeter_Close();
  c.grayscaleOn = 0;
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace acqtest
}  // namespace app
