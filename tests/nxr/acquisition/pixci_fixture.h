// The PIXCI driver on the vendor-library simulator: the simulator's test
// controls, a scratch folder, and a driver shut down after every test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "nxr/nxr_test_support.h"
#include "platform/library.h"
#include "sim/xclib/xclib_sim.h"

namespace pixcitest {

// Drives the PIXCI type against a simulated vendor library. Set-up loads that library, binds its
// control functions into one struct and gives it a known frame size; tests then choose settings
// and start the driver themselves. Tear-down runs the other way: stop the driver, undo settings,
// release the library, delete the folder.
constexpr int kPixci = 7;

struct Sim {
  XclibSimConfigureProc configure;
  XclibSimSetManualCaptureProc setManualCapture;
  XclibSimCaptureNextProc captureNext;
  XclibSimLastUnitMapProc lastUnitMap;
  XclibSimLastLiveBuffersProc lastLiveBuffers;
  XclibSimOpenedFormatFileProc openedFormatFile;
  XclibSimTriggerModeProc triggerMode;
};

class Pixci : public nxrtest::Library {
 protected:
  void SetUp() override {
    nxrtest::Library::SetUp();
    library_ = plat::LoadLibrary("XCLIBW64.dll");
    ASSERT_NE(library_, nullptr) << plat::LastLibraryError();
    Bind("XclibSimConfigure", &sim_.configure);
    Bind("XclibSimSetManualCapture", &sim_.setManualCapture);
    Bind("XclibSimCaptureNext", &sim_.captureNext);
    Bind("XclibSimLastUnitMap", &sim_.lastUnitMap);
    Bind("XclibSimLastLiveBuffers", &sim_.lastLiveBuffers);
    Bind("XclibSimOpenedFormatFile", &sim_.openedFormatFile);
    Bind("XclibSimTriggerMode", &sim_.triggerMode);
    // The default frame is 64 by 48 in colour. A test that wants another calls this again before
    // InitializeDriver.
    sim_.configure(64, 48, 3);
    sim_.setManualCapture(0);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id and test name together keep runs in parallel processes out of each other's
    // folder.
    folder_ = std::filesystem::temp_directory_path() / ("nxr_pixci_" + std::to_string(getpid()) + "_" + info->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }

  void TearDown() override {
    int status = 0;
    if (NXR_AcquisitionIsFramegrabberInitialized(kPixci, &status) == 1) {
      // The result is ignored because a driver with no live video answers 104, which is no failure
      // here.
      NXR_AcquisitionStopLiveVideo(kPixci);
      EXPECT_EQ(NXR_AcquisitionShutdownFramegrabber(kPixci), 0);
    }
    // The format file and the rotated flag can be set with no driver running, so shutting down is
    // not relied on to reset them.
    NXR_AcquisitionUnSetCameraFormatFile(kPixci);
    NXR_AcquisitionSetRotatedCameraFlag(kPixci, 0);
    if (library_) plat::FreeLibrary(library_);
    std::filesystem::remove_all(folder_);
  }

  template <class Proc>
  void Bind(const char* name, Proc* proc) {
    *proc = reinterpret_cast<Proc>(plat::GetProcAddress(library_, name));
    ASSERT_NE(*proc, nullptr) << name;
  }

  void InitializeDriver() { ASSERT_EQ(NXR_AcquisitionInitializeFramegrabber(kPixci, 0, nullptr), 0); }

  // The size follows the crop and rotation in force at the call, so create the image after setting
  // them.
  nxrtest::Image CompatibleImage() {
    int status = -1;
    nxrtest::Image image(NXR_AcquisitionCreateCompatibleImageBuffer(kPixci, &status));
    EXPECT_EQ(status, 0);
    return image;
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteText(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on file before the
    // driver opens it.
    std::ofstream(path, std::ios::binary) << text;
  }

  // Packed R, G, B bottom row first: the picture pixel (x, y) counted from
  // the top, as the frame is.
  static const unsigned char* TopDown(const std::vector<unsigned char>& pixels, int width, int height, int x,
                                      int y) {
    // For a 20 by 10 image, (0, 0) lies at 3 * 9 * 20 = 540 and (0, 9) at 0.
    return pixels.data() + 3 * ((height - 1 - y) * width + x);
  }

  plat::Library* library_ = nullptr;
  Sim sim_{};
  std::filesystem::path folder_;
};

}  // namespace pixcitest
