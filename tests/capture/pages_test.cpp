// The device's property, format and crossbar pages, driven through the
// windowing layer's test driver.
#include "capture_fixture.h"
#include "platform/controls.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace {

// These ids must equal the ones the format and crossbar dialogs give their lists, because the
// handlers find the controls by id.
constexpr int kFormatList = 600;
constexpr int kInputList = 700;

// A handler is registered before the page is opened, since the page call returns only when its
// dialog has closed. That is why results can be checked directly after the call.
class Pages : public captest::CaptureWithDialogs {};

// The page is opened while live video runs, so the test covers the stop, the reconnection and the
// stored record together.
TEST_F(Pages, FormatPageReconnectsAndStoresTheChosenFormat) {
  videosim::Device device = videosim::MakeDevice(std::string("Cam"));
  device.caps = {{true, true, {640, 480, 24, 333333, 0}}, {true, true, {320, 240, 16, 666666, 0}}};
  Start({device});
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  ASSERT_EQ(DirectXStartLiveVideo(0), 0);
  std::vector<std::string> listed;
  plat::test::OnDialog("Video Capture Format", [&](plat::Window* dialog) {
    plat::Window* list = plat::test::Control(dialog, kFormatList);
    listed = plat::test::Items(list);
    // Index 1 is the second capability, 320 x 240, so the choice differs from the first entry in
    // size, bit count and rate.
    plat::test::Select(list, 1);
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  ASSERT_EQ(DirectXShowDeviceFormatPage(nullptr, 0), 0);
  // Intervals count units of 100 ns, so the rate is 10,000,000 divided by the interval: 333333
  // gives 30.00 and 666666 gives 15.00.
  EXPECT_EQ(listed, (std::vector<std::string>{"640 x 480, 24 bit, 30.00 fps", "320 x 240, 16 bit, 15.00 fps"}));
  CaptureDeviceFormat format{};
  ASSERT_EQ(DirectXGetCaptureDeviceFormat(&format, 0), 0);
  EXPECT_EQ(format.width, 320);
  EXPECT_EQ(format.height, 240);
  EXPECT_EQ(format.bitCount, 24);  // the grabber's converted type
  EXPECT_EQ(format.frameInterval, 666666);
  // The buffer width must follow the new format, as callers size their frame memory by it.
  EXPECT_EQ(DirectXGetCapBufferWidth(0), 320);
  // Live video was stopped for the change and stays stopped.
  EXPECT_FALSE(videosim::PushFrame(0, std::vector<std::uint8_t>(320 * 240 * 3)));
}

// Pressing OK stores what the device now holds, including properties the user did not touch.
TEST_F(Pages, PropertyPageSetsTheDeviceAndReadsTheRecordBack) {
  videosim::Device device = videosim::MakeDevice(std::string("Cam"));
  device.procAmpProps[9] = {true, {0, 10, 1, 5, 3}, 4, 2, true};  // Gain
  Start({device});
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  plat::test::OnDialog("Video Capture Properties", [](plat::Window* dialog) {
    plat::test::Click(plat::test::Control(dialog, 1101));  // Gain's automatic box (second row)
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  ASSERT_EQ(DirectXShowDevicePropertyPage(nullptr, 0), 0);
  std::array<int, kCapturePropertyCount> record = Properties(0);
  // Brightness was not changed on the page, yet its startup default of -1 and 0 is replaced by the
  // device's own 2 and 128.
  EXPECT_EQ(record[kCapPropBrightness], 2);
  EXPECT_EQ(record[kCapPropBrightness + 1], 128);
  // The click turns Gain from manual (2) to automatic (1), and its value of 4 stays.
  EXPECT_EQ(record[kCapPropGain], 1);
  EXPECT_EQ(record[kCapPropGain + 1], 4);
  EXPECT_EQ(record[kCapPropContrast], -1);  // absent: not set, default value
  EXPECT_EQ(record[kCapPropColorEnable], -1);
}

// The card offers two inputs and one output, so choosing list entry 1 must connect input 1,
// SVideo, to output 0.
TEST_F(Pages, CrossbarPageRoutesTheChosenInput) {
  videosim::Device card = videosim::MakeDevice(std::string("Card"));
  videosim::Crossbar xbar;
  xbar.inputs = {{nxrcap::kConnVideoComposite, -1}, {nxrcap::kConnVideoSVideo, -1}};
  xbar.outputs = {{nxrcap::kConnVideoDecoder, -1}};
  card.crossbars = {xbar};
  card.analogInputCrossbar = 0;
  Start({card});
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  std::vector<std::string> listed;
  plat::test::OnDialog("Video Crossbar", [&](plat::Window* dialog) {
    plat::Window* list = plat::test::Control(dialog, kInputList);
    listed = plat::test::Items(list);
    plat::test::Select(list, 1);
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  ASSERT_EQ(DirectXShowDeviceVideoCrossbarPropertyPage(nullptr, 0), 0);
  EXPECT_EQ(listed, (std::vector<std::string>{"0: Video Composite", "1: Video SVideo"}));
  EXPECT_EQ(videosim::RoutedInput(0, 0, 0), 1);
}

TEST_F(Pages, UnboundSlotsAnswer813) {
  // The device is installed but never bound, so the refusal comes from the empty slot and not from
  // a missing device.
  Start({videosim::MakeDevice(std::string("Cam"))});
  EXPECT_EQ(DirectXShowDevicePropertyPage(nullptr, 0), kCapNoDevice);
  EXPECT_EQ(DirectXShowDeviceFormatPage(nullptr, 0), kCapNoDevice);
  EXPECT_EQ(DirectXShowDeviceVideoCrossbarPropertyPage(nullptr, 0), kCapNoDevice);
}

}  // namespace
