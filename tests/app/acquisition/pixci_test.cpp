// Acquisition on the PIXCI frame grabber (the vendor library's simulator):
// the format file at start-up, the crop check of a rotated camera, the
// camera serial strings and the pixel clock.
#include "acquisition_fixture.h"
#include "platform/library.h"
#include "sim/xclib/xclib_sim.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Drives the acquisition calls against a simulated PIXCI grabber with a 1280 by 1024 image. The
// fixture loads the library, configures the simulator and selects the device type, and each test
// then initialises the device itself, because one of them has to act both before and after that
// call. Device type, format file and rotation flag are shared state, so TearDown resets the last
// two and unloads the library only after that.
class Pixci : public acqtest::Acquisition {
 protected:
  void SetUp() override {
    acqtest::Acquisition::SetUp();
    library_ = plat::LoadLibrary("XCLIBW64.dll");
    ASSERT_NE(library_, nullptr) << plat::LastLibraryError();
    auto configure = reinterpret_cast<XclibSimConfigureProc>(plat::GetProcAddress(library_, "XclibSimConfigure"));
    ASSERT_NE(configure, nullptr);
    configure(1280, 1024, 1);
    Acquisition_State().deviceType = kTypePixci;
  }
  // The null check counts because googletest runs TearDown even when an assertion in SetUp failed,
  // such as the load.
  void TearDown() override {
    acqtest::Acquisition::TearDown();
    NXR_AcquisitionUnSetCameraFormatFile(kTypePixci);
    NXR_AcquisitionSetRotatedCameraFlag(kTypePixci, 0);
    if (library_) plat::FreeLibrary(library_);
  }
  plat::Library* library_ = nullptr;
};

TEST_F(Pixci, FormatFileIsAnnouncedOnlyWhenPresent) {
  int shown = 0;
  std::string line1, line2;
  auto watch = [&] {
    plat::test::OnDialog(kFormatFileMessageDialog, [&](plat::Window* dialog) {
      ++shown;
      line1 = plat::test::Text(plat::test::Control(dialog, kFormatFileLine1));
      line2 = plat::test::Text(plat::test::Control(dialog, kFormatFileLine2));
      // Left open: it closes itself (one still open at the responder's
      // deadline fails the test).
    });
  };
  EXPECT_EQ(Acquisition_InitializeDevice(), 1);
  EXPECT_EQ(shown, 0);
  ShutDown();

  ASSERT_TRUE(plat::WriteFile((root / "PIXCI.fmt").string(), "format\n"));
  watch();
  const uint32_t start = plat::GetTickCount();
  Acquisition_InitializeDevice();
  // The floor sits 100 ms under the 1.5 s display time, and the unsigned subtraction stays right
  // if the tick count wraps.
  EXPECT_GE(plat::GetTickCount() - start, 1400u) << "shown for 1.5 s";
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(line1, "PIXCI(r) D / CL format file being loaded:");
  EXPECT_EQ(line2, (root / "PIXCI.fmt").string());
}

TEST_F(Pixci, RotatedCameraCompareTheCropWidthWithTheNativeHeight) {
  ASSERT_EQ(Acquisition_InitializeDevice(), 1);
  int status = 0;
  ASSERT_EQ(Acquisition_GetNativeImageWidth(&status), 1280);
  CaptureSettingsEdit edit = Acquisition_EditCaptureSettings();
  edit.cropOn = 1;
  edit.cropWidth = 1100;
  edit.cropHeight = 800;
  // Width 1100 fits the native width of 1280 but not the native height of 1024, so it is refused
  // here and accepted below with the fourth argument false; the message speaks of the width all
  // the same.
  EXPECT_EQ(Acquisition_CommitCaptureSettings(main, kTypePixci, edit, true, false),
            "Invalid image cropped width.\nThe cropped width cannot be\ngreater than the device's native width.");
  EXPECT_EQ(Acquisition_CommitCaptureSettings(main, kTypePixci, edit, false, false), "");
  EXPECT_EQ(Acquisition_GetImageWidth(&status), 1100) << "the crop reached the frame grabber";
  // Crop off gives the frame back whole.
  edit.cropOn = 0;
  EXPECT_EQ(Acquisition_CommitCaptureSettings(main, kTypePixci, edit, false, true), "");
  EXPECT_EQ(Acquisition_GetImageWidth(&status), 1280);
}

TEST_F(Pixci, SerialStringsSendOneByteAtATime) {
  ASSERT_EQ(Acquisition_InitializeDevice(), 1);
  struct Case {
    const char* text;
    int escapes;
    int sent;
  };
  // With escapes on, \x41 becomes one byte and B follows, giving 2; with them off, all 5
  // characters go out. The incomplete \x4 is sent as its 3 characters.
  for (const Case& c : {Case{"\\x41B", 1, 2}, Case{"\\x41B", 0, 5}, Case{"\\x4", 1, 3}, Case{"", 1, 0}})
    EXPECT_EQ(Acquisition_SendCameraSerialString(main, 1, c.escapes, 0, c.text), c.sent) << c.text << " " << c.escapes;
  // A disabled string reports 1 although the text has three characters, while another device type
  // reports 0.
  EXPECT_EQ(Acquisition_SendCameraSerialString(main, 0, 1, 0, "abc"), 1) << "not enabled: nothing sent";
  Acquisition_State().deviceType = 6;
  EXPECT_EQ(Acquisition_SendCameraSerialString(main, 1, 1, 0, "abc"), 0);
  Acquisition_State().deviceType = kTypePixci;
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Pixci, HardwareDialogShowsThePixelClock) {
  ASSERT_EQ(Acquisition_InitializeDevice(), 1);
  std::string clock, name;
  // The texts must be read before the click on OK, which closes the dialog and lets the call below
  // return.
  plat::test::OnDialog(kHardwareInfoDialog, [&](plat::Window* dialog) {
    name = plat::test::Text(plat::test::Control(dialog, kHardwareName));
    clock = plat::test::Text(plat::test::Control(dialog, kHardwarePixelClock));
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  Acquisition_ShowHardwareInfoDialog();
  EXPECT_EQ(name, "PIXCI(r) D / CL / SV4 / SV5 / SV7");
  EXPECT_EQ(clock, "40.000 (MHz)");
}

}  // namespace
}  // namespace app
