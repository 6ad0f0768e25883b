// Binding devices to slots: format restoration, stored properties, the
// negotiated size and dismantling.
#include <algorithm>
#include <string>

#include "capture_fixture.h"

namespace {

using captest::Capture;
using nxrcap::StreamCaps;
using nxrcap::VideoFormat;

// Read from the lowest byte up, each value spells its code: 0x33424752 is 52 47 42 33, the "RGB3"
// that appears in the device's log lines.
constexpr std::uint32_t kRgb3 = 0x33424752, kBgr3 = 0x33524742, kYuyv = 0x56595559;

// Compares whole lines, so a line that only contains the text is not counted.
int CountOf(const std::vector<std::string>& log, const std::string& line) {
  return static_cast<int>(std::count(log.begin(), log.end(), line));
}

videosim::Device CapsDevice(std::vector<StreamCaps> caps) {
  videosim::Device device = videosim::MakeDevice(std::string("Cam"));
  device.caps = std::move(caps);
  return device;
}

// The third and fourth entries both have the stored size and bit count. The third wins because it
// comes first, which the RGB3 in the log shows.
TEST_F(Capture, RestoreTakesFirstMatchingCapability) {
  Start({CapsDevice({{true, true, {320, 240, 24, 333333, kRgb3}},
                     {true, true, {320, 240, 16, 333333, kYuyv}},
                     {true, true, {640, 480, 24, 333333, kRgb3}},
                     {true, true, {640, 480, 24, 333333, kBgr3}}})});
  // The interval 666666 differs from the 333333 of every entry, so a match cannot depend on it.
  // The device must still end up with the stored interval.
  const CaptureDeviceFormat stored{640, 480, 24, 666666};
  ASSERT_EQ(DirectXSetCaptureDeviceFormat(&stored, 0), 0);
  // The format is stored and the restore requested before binding, because it is the binding that
  // applies them.
  ASSERT_EQ(DirectXRestoreLastSetCameraFormat(1, 0), 0);
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  EXPECT_EQ(CountOf(videosim::Log(0), "format 640x480x24 RGB3"), 1);
  EXPECT_EQ(videosim::State(0).format.frameInterval, 666666);
  EXPECT_EQ(DirectXGetCapBufferWidth(0), 640);
  EXPECT_EQ(DirectXGetCapBufferHeight(0), 480);
}

// Every index counts: a mode listed only at an odd index is restored, and
// without a match the first video capability (after a non-video entry) is
// forced to the stored size.
TEST_F(Capture, RestoreFindsOddIndicesAndForcesTheFirstVideoCapabilityOtherwise) {
  // Entry 0 is the non-video one, so the first video capability is entry 1, the 800 x 600 YUYV
  // mode.
  const std::vector<StreamCaps> caps = {{true, false, {1, 1, 8, 0, 0}},
                                        {true, true, {800, 600, 16, 333333, kYuyv}},
                                        {true, true, {320, 240, 24, 333333, kRgb3}},
                                        {true, true, {640, 480, 24, 333333, kBgr3}}};
  // This format matches entry 3 alone, while the next one matches no entry.
  const CaptureDeviceFormat odd{640, 480, 24, 333333};
  const CaptureDeviceFormat absent{1024, 768, 24, 333333};
  Start({CapsDevice(caps), CapsDevice(caps)});
  ASSERT_EQ(DirectXSetCaptureDeviceFormat(&odd, 0), 0);
  ASSERT_EQ(DirectXRestoreLastSetCameraFormat(1, 0), 0);
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  EXPECT_EQ(CountOf(videosim::Log(0), "format 640x480x24 BGR3"), 1);

  ASSERT_EQ(DirectXSetCaptureDeviceFormat(&absent, 1), 0);
  ASSERT_EQ(DirectXRestoreLastSetCameraFormat(1, 1), 0);
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(1), 0);
  // A forced format takes its size and bit count from the stored record but keeps the pixel code
  // of the capability: entry 1 was 800x600x16 YUYV and becomes 1024x768x24 YUYV.
  EXPECT_EQ(CountOf(videosim::Log(1), "format 1024x768x24 YUYV"), 1);
}

// The first argument of the restore call decides: the format is stored in both passes, but only
// the pass with 1 may write the stored properties to the device.
TEST_F(Capture, RestoreAppliesStoredPropertiesOnlyWhenAsked) {
  videosim::Device device = videosim::MakeDevice(std::string("Cam"));
  device.cameraControl = true;
  device.cameraProps[0] = {true, {-100, 100, 1, 0, 3}, 0, 2, true};  // Pan
  std::array<int, kCapturePropertyCount> props{};
  // A flag of -1 means not set, so Pan, filled in below, is the one property left to apply.
  for (int i = 0; i < kCapturePropertyCount; ++i) props[static_cast<std::size_t>(i)] = -1;
  props[kCapPropPan] = 2;
  props[kCapPropPan + 1] = 10;
  const CaptureDeviceFormat stored{640, 480, 24, 333333};

  for (int restore : {0, 1}) {
    SCOPED_TRACE(restore);
    Start({device});
    ASSERT_EQ(DirectXSetCaptureDeviceFormat(&stored, 0), 0);
    ASSERT_EQ(DirectXSetCaptureDeviceProperties(props.data(), 0), 0);
    ASSERT_EQ(DirectXRestoreLastSetCameraFormat(restore, 0), 0);
    ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
    // Pan starts at 0 on the device, so 0 shows that it was left alone and 10 that the stored
    // value arrived.
    EXPECT_EQ(videosim::State(0).cameraProps[0].value, restore ? 10 : 0);
    EXPECT_EQ(DirectXShutdownDevice(0), 0);
  }
}

// Four cases in one record: a value out of range, one in range with the automatic flag, a single
// value without a flag, and an entry whose flag is 0.
TEST_F(Capture, ApplyReplacesOutOfRangeValuesByTheDefault) {
  videosim::Device device = videosim::MakeDevice(std::string("Cam"));
  device.procAmpProps[1] = {true, {0, 100, 1, 50, 3}, 20, 1, true};  // Contrast
  device.procAmpProps[6] = {true, {0, 1, 1, 1, 2}, 1, 2, true};      // ColorEnable
  device.procAmpProps[9] = {true, {0, 10, 1, 5, 3}, 3, 2, true};     // Gain: flags 0 below
  Start({device});
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  // The record is read first and then changed, so entries not named below keep what the slot holds
  // and stay unset.
  std::array<int, kCapturePropertyCount> props = Properties(0);
  props[kCapPropBrightness] = 2;  // brightness 300 above the maximum 255
  props[kCapPropBrightness + 1] = 300;
  props[kCapPropContrast] = 1;
  props[kCapPropContrast + 1] = 70;
  props[kCapPropColorEnable] = 0;
  props[kCapPropGain] = 0;  // neither automatic nor manual: not set
  props[kCapPropGain + 1] = 9;
  ASSERT_EQ(DirectXSetCaptureDeviceProperties(props.data(), 0), 0);
  // Binding may have logged lines of its own; clearing them lets the size check at the end count
  // the apply call alone.
  videosim::ClearLog(0);
  EXPECT_EQ(DirectXApplyDeviceProperties(0), 0);
  std::vector<std::string> log = videosim::Log(0);
  // A line gives group, property, value and flag. Brightness was stored as 300 with a maximum of
  // 255, so its default 128 is set instead.
  EXPECT_EQ(CountOf(log, "set 0 0 128 2"), 1);  // the default, manual
  EXPECT_EQ(CountOf(log, "set 0 1 70 1"), 1);
  EXPECT_EQ(CountOf(log, "set 0 6 0 2"), 1);    // single values go manual
  // Exactly three lines also prove that Gain, stored with flag 0 and value 9, caused no write.
  EXPECT_EQ(log.size(), 3u);
}

// An unbound slot and a bound device without property groups give different errors; a missing
// group does not prevent binding.
TEST_F(Capture, ApplyAndReadBackNeedAPropertyGroup) {
  videosim::Device device = videosim::MakeDevice(std::string("Cam"));
  device.procAmp = false;
  Start({device});
  EXPECT_EQ(DirectXApplyDeviceProperties(0), kCapMissingInterface);  // nothing bound
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  EXPECT_EQ(DirectXApplyDeviceProperties(0), kCapNoPropertyGroups);
}

TEST_F(Capture, ConnectionFailuresKeepTheSlotFree) {
  // Pairs the way the simulated connection ends with the status that binding must return for it.
  struct Case {
    nxrcap::ConnectResult result;
    int status;
  } cases[] = {{nxrcap::ConnectResult::kNoConversion, kCapGraphNotBuilt},
               {nxrcap::ConnectResult::kTypeRefused, kCapTypeRefused},
               {nxrcap::ConnectResult::kTypeUnreadable, kCapTypeUnreadable}};
  for (const Case& c : cases) {
    videosim::Device broken = videosim::MakeDevice(std::string("Broken"));
    broken.connect = c.result;
    Start({broken, videosim::MakeDevice(std::string("Good"))});
    EXPECT_EQ(DirectXInitDeviceSpecifiedByNumber(0), c.status);
    // The failed attempt left the slot free: the next one builds slot 0.
    ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(1), 0);
    char name[kCapDeviceNameBytes];
    ASSERT_EQ(DirectXGetDeviceName(0, name), 0);
    // An unbound slot would report device 0, which is "Broken" here, so "Good" proves that device
    // 1 was really bound to slot 0.
    EXPECT_STREQ(name, "Good");
    EXPECT_EQ(DirectXShutdownDevice(0), 0);
  }
}

// There are four slots, so a fifth device is refused even though it is enumerated. Once slot 3 is
// released, the same device binds and lands there.
TEST_F(Capture, FifthDeviceIsRefusedAndShutdownFreesTheLastSlot) {
  Start(Named({"A", "B", "C", "D", "E"}));
  for (int n = 0; n < 4; ++n) ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(n), 0);
  EXPECT_EQ(DirectXInitDeviceSpecifiedByNumber(4), kCapSlotsFull);
  ASSERT_EQ(DirectXShutdownDevice(3), 0);
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(4), 0);
  char name[kCapDeviceNameBytes];
  ASSERT_EQ(DirectXGetDeviceName(3, name), 0);
  EXPECT_STREQ(name, "E");
}

// A refused shutdown must not lower the count of bound slots, or the bindings that follow would go
// to the wrong place.
TEST_F(Capture, ShutdownOfAnUnboundSlotAnswers826AndNeverGoesBelowZero) {
  Start(Named({"A", "B"}));
  EXPECT_EQ(DirectXShutdownDevice(2), kCapMissingInterface);
  EXPECT_EQ(DirectXShutdownDevice(0), kCapMissingInterface);
  // The count stayed at zero: two devices still fit into slots 0 and 1.
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(1), 0);
  char name[kCapDeviceNameBytes];
  ASSERT_EQ(DirectXGetDeviceName(1, name), 0);
  EXPECT_STREQ(name, "B");
}

}  // namespace
