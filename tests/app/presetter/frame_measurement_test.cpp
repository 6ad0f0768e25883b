// Each frame of a tool check measured by the real auto pass/fail against a
// traced tool shape, whatever "Add overlay when freezing image" says: a tool
// that wobbles (frames 10 to 20 with the edge 2 pixels further out) fails
// with the same figures with the option off as on, and only with it on does
// the overlay land in the frame that stays shown.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "cad/live_image_overlay.h"
#include "drawing/settings.h"
#include "nxr/files.h"
#include "presetter/tool_check.h"
#include "tool_shape_fixture.h"

namespace app::presettertest {
namespace {

class FrameMeasurement : public ToolShape {
 protected:
  void SetUp() override {
    ToolShape::SetUp();
    savedOverlay = LiveImageOverlay_GetSettings();
    savedApf = APF_GetSettings().enabled;
    APF_SetEnabled(1);
    QNPS_EnableDebugImages();
  }
  void TearDown() override {
    QNPS_SetDebugImagesForTest(0);
    APF_SetEnabled(savedApf);
    LiveImageOverlay_SetSettings(savedOverlay);
    ToolShape::TearDown();
  }
  // A frame of the tool with its edge at `edge`.
  static ImageBuffer* Frame(int edge) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kW) * kH * 3);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (int c = 0; c < 3; ++c) pixels[(static_cast<std::size_t>(y) * kW + x) * 3 + c] = x < edge ? 30 : 200;
    int status = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(kW, kH, &status);
    EXPECT_EQ(NXR_SetImageData(image, pixels.data(), kW, kH), 0);
    return image;
  }
  void WriteWobblingFrames() {
    const fs::path folder = root / "PresetterDebug";
    fs::create_directories(folder);
    for (int i = 0; i < 44; ++i) {
      ImageBuffer* frame = Frame(i >= 10 && i <= 20 ? kEdgeX + 2 : kEdgeX);
      EXPECT_EQ(NXR_WriteWindowsBitmapFile(frame, (folder / (std::to_string(i) + ".bmp")).c_str()), 0);
      NXR_DestroyImageBuffer(frame);
    }
  }
  void SetAddWhenFreezing(int on) {
    LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
    s.addWhenFreezing = on;
    LiveImageOverlay_SetSettings(s);
  }
  static bool SameImage(ImageBuffer* a, ImageBuffer* b) {
    std::vector<unsigned char> pa(static_cast<std::size_t>(kW) * kH * 3), pb(pa.size());
    NXR_GetImageData(a, pa.data(), kW, kH);
    NXR_GetImageData(b, pb.data(), kW, kH);
    return pa == pb;
  }

  LiveImageOverlaySettings savedOverlay;
  int savedApf = 0;
};

TEST_F(FrameMeasurement, AWobblingToolFailsAlikeWithTheOverlayOptionOffAndOn) {
  ASSERT_NE(OpenShapeWindow(), nullptr);
  ASSERT_EQ(AcceptChain({Line(40, kEdgeX, 20, 0, 5)}), 1);
  Acquisition_StopLiveVideo();
  const int tool = QNPS_CurrentToolIndex();
  WriteWobblingFrames();
  ImageBuffer* lastFrame = Frame(kEdgeX);
  const std::size_t boxes = BoxTexts().size();  // the Accept's question

  struct Outcome {
    float eccentricity, radius, deviationMinimum, deviationMaximum;
    int pass, valid;
    bool frameUntouched;
  };
  std::vector<Outcome> outcomes;
  for (int option : {0, 1}) {
    SCOPED_TRACE(option);
    SetAddWhenFreezing(option);
    ASSERT_EQ(QNPS_CheckTool(QNPS_CheckToolsetWindow(), tool), 0);
    EXPECT_EQ(BoxTexts().size(), boxes) << BoxTexts().back();
    const ToolCalculationResults& r = QNPS_Records().results[static_cast<std::size_t>(tool)];
    outcomes.push_back({r.eccentricity, r.radius, r.profileDeviationMinimum, r.profileDeviationMaximum, r.pass,
                        r.eccentricityValid, SameImage(App_CurrentImage(), lastFrame)});
  }
  NXR_DestroyImageBuffer(lastFrame);

  // Radii of 150 and 152 pixels at 0.01 mm, plus the radial offset.
  const double small = 150 * kPixel + kRadialOffset, large = 152 * kPixel + kRadialOffset;
  const double eccentricity = std::sqrt(large * large - small * small) / large;
  const Outcome& off = outcomes[0];
  EXPECT_EQ(off.valid, 1);
  EXPECT_NEAR(off.eccentricity, eccentricity, 0.15 * eccentricity) << "the wobble is measured";
  EXPECT_EQ(off.pass, 0) << "beyond the toolset's maximum eccentricity";
  EXPECT_TRUE(off.frameUntouched) << "no overlay drawn into the frame with the option off";
  const Outcome& on = outcomes[1];
  EXPECT_EQ(on.eccentricity, off.eccentricity);
  EXPECT_EQ(on.radius, off.radius);
  EXPECT_EQ(on.deviationMinimum, off.deviationMinimum);
  EXPECT_EQ(on.deviationMaximum, off.deviationMaximum);
  EXPECT_EQ(on.pass, off.pass);
  EXPECT_FALSE(on.frameUntouched) << "the overlay drawn into the frame with the option on";
}

}  // namespace
}  // namespace app::presettertest
