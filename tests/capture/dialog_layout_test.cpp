// The capture library's own dialogs, as the platform lays them out: the
// device choice and the property (every property, each with its automatic
// box), format and crossbar pages of a simulated device. No caption may be
// clipped by its control and no two controls may overlap
// (platform/layout_check.h); the counts are printed either way.
#include <iostream>
#include <string>

#include "capture/device_choice.h"
#include "capture_fixture.h"
#include "platform/controls.h"
#include "platform/layout_check.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace {

class CaptureDialogLayout : public captest::CaptureWithDialogs {
 protected:
  // The next dialog of that name is checked, then cancelled.
  void CheckNext(const std::string& name) {
    plat::test::OnDialog(name, [this, name](plat::Window* dialog) {
      ++opened;
      for (const plat::test::LayoutFault& f : plat::test::LayoutFaults(dialog)) {
        ++faults;
        report += name + ": " + f.what + "\n";
      }
      plat::test::Click(plat::test::Control(dialog, plat::kIdCancel));
    });
  }
  int opened = 0, faults = 0;
  std::string report;
};

TEST_F(CaptureDialogLayout, EveryDialogShowsItsTextsWholeAndNoControlsOverlap) {
  videosim::Device device = videosim::MakeDevice(std::string("Cam"));
  device.cameraControl = true;
  for (auto& p : device.procAmpProps) p = {true, {0, 255, 1, 128, 3}, 100, 2, true};
  for (auto& p : device.cameraProps) p = {true, {-10, 10, 1, 0, 3}, 0, 2, true};
  device.caps = {{true, true, {640, 480, 24, 333333, 0}}, {true, true, {1920, 1080, 24, 166666, 0}}};
  videosim::Crossbar xbar;
  xbar.inputs = {{nxrcap::kConnVideoComposite, -1}, {nxrcap::kConnVideoSVideo, -1}};
  xbar.outputs = {{nxrcap::kConnVideoDecoder, -1}};
  device.crossbars = {xbar};
  device.analogInputCrossbar = 0;
  videosim::Device twin = device;
  Start({device, twin});

  CheckNext(nxrcap::kChooseDeviceTemplate);
  int number = -1;
  ASSERT_EQ(DirectXInitDeviceSpecifiedByName(nullptr, nullptr, "Cam", &number), 0);
  CheckNext("Video Capture Properties");
  DirectXShowDevicePropertyPage(nullptr, 0);
  CheckNext("Video Capture Format");
  DirectXShowDeviceFormatPage(nullptr, 0);
  CheckNext("Video Crossbar");
  DirectXShowDeviceVideoCrossbarPropertyPage(nullptr, 0);

  std::cout << opened << " capture dialogs, " << faults << " layout faults\n" << report;
  EXPECT_EQ(opened, 4);
  EXPECT_EQ(faults, 0) << report;
}

}  // namespace
