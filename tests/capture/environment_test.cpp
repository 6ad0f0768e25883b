// Device environment: enumeration, names, the stored records' defaults and
// the slot checks of every export.
#include <cstring>
#include <string>

#include "capture_fixture.h"

namespace {

using captest::Capture;

// With nothing enumerated, the count export still succeeds with status 0, while binding and the
// name lookup each answer with an error of their own.
TEST_F(Capture, NoDevicesGiveCountZeroAndTheLookupErrors) {
  Start({});
  int status = -1;
  EXPECT_EQ(DirectXGetNumberOfInstalledDevices(&status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(DirectXInitDeviceSpecifiedByNumber(0), kCapNoVideoDevices);
  // The marker text shows further down that a failed lookup writes nothing into the caller's
  // buffer.
  char name[kCapDeviceNameBytes] = "untouched";
  EXPECT_EQ(DirectXGetDeviceName(0, name), kCapNoObject);
  EXPECT_STREQ(name, "untouched");
}

// To the count export a failed enumerator looks like an empty system: both give 0. Binding tells
// them apart, with kCapNoEnumerator here and kCapNoVideoDevices when the list is empty.
TEST_F(Capture, MissingEnumeratorGives819AtBindingAndCountZero) {
  // The set-up is written out step by step so that the enumerator already fails when
  // DirectXStartupEnvironment runs.
  videosim::Install(Named({"Cam"}));
  videosim::FailEnumerator();
  ASSERT_EQ(DirectXStartupEnvironment(), 0);
  int status;
  EXPECT_EQ(DirectXGetNumberOfInstalledDevices(&status), 0);
  EXPECT_EQ(DirectXInitDeviceSpecifiedByNumber(0), kCapNoEnumerator);
}

// A device with an unreadable name keeps its place in the numbering, so the device after it does
// not move up: Gamma stays number 2.
TEST_F(Capture, NamesFollowEnumerationOrderWithEmptyUnreadableName) {
  std::vector<videosim::Device> devices = Named({"Alpha", "Beta", "Gamma"});
  devices[1].name.reset();
  Start(devices);
  int status;
  ASSERT_EQ(DirectXGetNumberOfInstalledDevices(&status), 3);
  // The name export reports the device bound to a slot: bind each in turn.
  const char* expected[] = {"Alpha", "", "Gamma"};
  char name[kCapDeviceNameBytes];
  ASSERT_EQ(DirectXGetDeviceName(0, name), 0);  // unbound slot: device 0
  EXPECT_STREQ(name, "Alpha");
  // The argument is a device number, not a slot. Device 2 goes into the first free slot, so the
  // name reported for slot 0 changes from Alpha to Gamma.
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(2), 0);
  ASSERT_EQ(DirectXGetDeviceName(0, name), 0);
  EXPECT_STREQ(name, expected[2]);
  // The unreadable device counts but cannot be bound.
  EXPECT_EQ(DirectXInitDeviceSpecifiedByNumber(1), kCapBindFailed);
  // Three devices make 0 to 2 the valid numbers; 3 and -1 are the nearest ones outside on either
  // side.
  EXPECT_EQ(DirectXInitDeviceSpecifiedByNumber(3), kCapInvalidSlot);
  EXPECT_EQ(DirectXInitDeviceSpecifiedByNumber(-1), kCapInvalidSlot);
}

TEST_F(Capture, TableKeepsFiftyDevicesAndCutsLongNames) {
  std::vector<videosim::Device> devices;
  for (int i = 0; i < 60; ++i) devices.push_back(videosim::MakeDevice("Cam " + std::to_string(i)));
  // A long name of two-byte characters: the cut must not split one.
  std::string longName = "x";
  while (longName.size() < 3000) longName += "\xC3\xA9";
  // Number 49 is the last device the table keeps of the 60, so one entry tests both the table
  // limit and the name limit.
  devices[49].name = longName;
  Start(devices);
  int status;
  EXPECT_EQ(DirectXGetNumberOfInstalledDevices(&status), 50);
  EXPECT_EQ(DirectXInitDeviceSpecifiedByNumber(50), kCapInvalidSlot);
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(49), 0);
  // The 16 bytes past the documented size are a guard area: a '#' overwritten there would reveal a
  // write beyond the buffer.
  std::vector<char> name(kCapDeviceNameBytes + 16, '#');
  ASSERT_EQ(DirectXGetDeviceName(0, name.data()), 0);
  const std::size_t length = std::strlen(name.data());
  EXPECT_EQ(length, 1023u);  // 1 + 511 two-byte characters
  EXPECT_EQ(name[kCapDeviceNameBytes], '#');
  // 0xA9 is the second byte of the pair C3 A9, so the name ends after a whole character.
  EXPECT_EQ(static_cast<unsigned char>(name[length - 1]), 0xA9);
}

TEST_F(Capture, StartupDefaultsAreUnsetFlagsAndZeroSingleValues) {
  Start(Named({"Cam"}));
  // The records belong to the slots and exist from startup on, so all four are checked although
  // nothing is bound.
  for (int slot = 0; slot < 4; ++slot) {
    std::array<int, kCapturePropertyCount> record = Properties(slot);
    for (int i = 0; i < kCapturePropertyCount; ++i) {
      const bool single = i == kCapPropColorEnable || i == kCapPropBacklightCompensation;
      // Flags sit at even indices below 12, at 13 within 12 to 14, and at even indices from 15 on.
      // The two single properties hold a value without a flag. Index 0 is therefore expected to be
      // -1 and index 1 to be 0.
      const bool flags = !single && (i < 12 ? i % 2 == 0 : i < 15 ? i == 13 : i % 2 == 0);
      EXPECT_EQ(record[static_cast<std::size_t>(i)], flags ? -1 : 0) << "slot " << slot << " index " << i;
    }
    // Starting from ones proves that the zeros checked below were written by the export.
    CaptureDeviceFormat format{1, 1, 1, 1};
    ASSERT_EQ(DirectXGetCaptureDeviceFormat(&format, slot), 0);
    EXPECT_EQ(format.width, 0);
    EXPECT_EQ(format.frameInterval, 0);
  }
}

// Slot 2 has no device bound to it, which shows that storing and reading a record needs no device.
TEST_F(Capture, RecordsRoundTripAndRestartResetsThem) {
  Start(Named({"Cam"}));
  const CaptureDeviceFormat stored{800, 600, 24, 400000};
  ASSERT_EQ(DirectXSetCaptureDeviceFormat(&stored, 2), 0);
  std::array<int, kCapturePropertyCount> props;
  // Each index gets a different value (0, 3, 6 and so on), so a shifted or swapped entry fails the
  // comparison.
  for (int i = 0; i < kCapturePropertyCount; ++i) props[static_cast<std::size_t>(i)] = i * 3;
  ASSERT_EQ(DirectXSetCaptureDeviceProperties(props.data(), 2), 0);
  CaptureDeviceFormat back{};
  ASSERT_EQ(DirectXGetCaptureDeviceFormat(&back, 2), 0);
  EXPECT_EQ(back.height, 600);
  EXPECT_EQ(back.frameInterval, 400000);
  EXPECT_EQ(Properties(2), props);
  ASSERT_EQ(DirectXStartupEnvironment(), 0);
  // Index 0 was stored as 0, so -1 can only come from the startup default.
  EXPECT_EQ(Properties(2)[0], -1);
}

// Every export with a slot refuses slots outside 0..3 without touching
// anything.
TEST_F(Capture, SlotsOutsideZeroToThreeAreRefused) {
  Start(Named({"Cam"}));
  CaptureDeviceFormat format{7, 7, 7, 7};
  int props[kCapturePropertyCount] = {};
  unsigned char pixels[16] = {};
  char name[kCapDeviceNameBytes];
  char* names[1] = {name};
  // -1 and 4 are the direct neighbours of the valid range, and the trace names the slot when a
  // check fails.
  for (int slot : {-1, 4, 100}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(DirectXGetCaptureDeviceFormat(&format, slot), kCapInvalidSlot);
    EXPECT_EQ(DirectXSetCaptureDeviceFormat(&format, slot), kCapInvalidSlot);
    EXPECT_EQ(DirectXGetCaptureDeviceProperties(props, slot), kCapInvalidSlot);
    EXPECT_EQ(DirectXSetCaptureDeviceProperties(props, slot), kCapInvalidSlot);
    EXPECT_EQ(DirectXRestoreLastSetCameraFormat(1, slot), kCapInvalidSlot);
    EXPECT_EQ(DirectXApplyDeviceProperties(slot), kCapInvalidSlot);
    EXPECT_EQ(DirectXGetDeviceName(slot, name), kCapInvalidSlot);
    EXPECT_EQ(DirectXShutdownDevice(slot), kCapInvalidSlot);
    EXPECT_EQ(DirectXStartLiveVideo(slot), kCapInvalidSlot);
    EXPECT_EQ(DirectXStartCaptureLiveVideo(slot, pixels), kCapInvalidSlot);
    EXPECT_EQ(DirectXGetImageDuringLiveVideo(slot, pixels), kCapInvalidSlot);
    EXPECT_EQ(DirectXWaitForFrame(slot, 0), kCapInvalidSlot);
    EXPECT_EQ(DirectXStopLiveVideo(slot), kCapInvalidSlot);
    EXPECT_EQ(DirectXShowDevicePropertyPage(nullptr, slot), kCapInvalidSlot);
    EXPECT_EQ(DirectXShowDeviceFormatPage(nullptr, slot), kCapInvalidSlot);
    EXPECT_EQ(DirectXShowDeviceVideoCrossbarPropertyPage(nullptr, slot), kCapInvalidSlot);
    EXPECT_EQ(DirectXGetListofCrossbarDeviceInputNames(nullptr, names, slot), kCapInvalidSlot);
    EXPECT_EQ(DirectXSetVideoCrossbarInputNumber(nullptr, slot, 0), kCapInvalidSlot);
    // The last five exports return a size, a count, a yes or no or an input number instead of a
    // status, so a refused slot shows as 0 and not as kCapInvalidSlot.
    EXPECT_EQ(DirectXGetCapBufferWidth(slot), 0);
    EXPECT_EQ(DirectXGetCapBufferHeight(slot), 0);
    EXPECT_EQ(DirectXDoesDeviceSupportVideoCrossbar(nullptr, slot), 0);
    EXPECT_EQ(DirectXGetNumberOfCrossbarInputs(nullptr, slot), 0);
    EXPECT_EQ(DirectXGetVideoCrossbarInputNumber(nullptr, slot), 0);
  }
  EXPECT_EQ(format.width, 7);
}

}  // namespace
