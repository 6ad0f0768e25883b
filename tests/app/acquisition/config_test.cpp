// The configuration files, the capture-settings checks and the small rules
// of acquisition that need no device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "common/product.h"
#include "common/session.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/files.h"

namespace app {
namespace {

// A standard header naming the given file version.
std::string Header(const char* version) {
  // Only the version varies, because it decides which lines the parser expects after the header.
  return std::string(kProductLine) + "\n\nVersion " + version + "(r) 21/May./2025\n" + kMakerNotice + "\n\n";
}

// One input text and the state expected after parsing it. The parser's result and configRead are
// separate: a lone "PIXCI_CL1" line configures the device, yet leaves configRead at 0.
struct ConfigCase {
  const char* name;
  std::string text;
  bool configured;
  int type, cameras, serial, sv, configRead;
  // Left empty, the list skips the crossbar check.
  std::vector<int> crossbars;  // of the first cameras, when checked
};

TEST(VideoConfig, ReadsEveryLayout) {
  // After the keyword come the camera count, then the serial flag and the SV flag where the
  // version has them, then the lines of each DirectShow camera. In the 7.75 case "2 1 3 2 5 1"
  // means two cameras, serial on, device 3 with input 2 and device 5 with input 1. The 7.50 case
  // has no inputs, so 4 and 7 are both device numbers.
  const ConfigCase cases[] = {
      {"keyword cut at the first blank and upper-cased", "directx_video_acquisition_device extra words\n", true, 6, 1,
       1, 0, 0, {}},
      {"6.5 has no serial-port or SV line", Header("6.50") + "PIXCI_CL1\n3\n", true, 7, 3, 1, 0, 1, {}},
      {"7.0 has the serial-port line only", Header("7.00") + "PIXCI_CL1\n2\n0\n", true, 7, 2, 0, 0, 1, {}},
      {"7.85 has both flags", Header("7.85") + "PIXCI_CL1\n2\n0\n1\n", true, 7, 2, 0, 1, 1, {}},
      {"DirectShow at 7.5 has no crossbar lines", Header("7.50") + "DIRECTX_VIDEO_ACQUISITION_DEVICE\n2\n0\n4\n7\n",
       true, 6, 2, 0, 0, 1, {0, 0}},
      {"DirectShow at 7.75 has crossbar lines",
       Header("7.75") + "DIRECTX_VIDEO_ACQUISITION_DEVICE\n2\n1\n3\n2\n5\n1\n", true, 6, 2, 1, 0, 1, {2, 1}},
      {"header-less keyword only: one camera, not read", "PIXCI_CL1\n", true, 7, 1, 1, 0, 0, {}},
      {"header-less with a camera count", "PIXCI_CL1\n4\n", true, 7, 4, 1, 0, 1, {}},
      {"analog standard and input", "spectrim\nPAL\nrgb\n", true, 4, 1, 1, 0, 0, {}},
      {"unknown standard", "SPECTRIM\nSECAM\nYC\n", false, 4, 1, 1, 0, 0, {}},
      {"unknown keyword", "CAMERA_X\n", false, 0, 1, 1, 0, 0, {}},
      {"empty file", "", false, 0, 1, 1, 0, 0, {}},
      {"missing camera line", Header("17.06") + "DIRECTX_VIDEO_ACQUISITION_DEVICE\n2\n1\n0\n0\n", false, 6, 2, 1, 0,
       0, {}},
      {"camera count 0 would index no table", Header("17.06") + "PIXCI_CL1\n0\n1\n0\n", false, 7, 1, 1, 0, 0, {}},
      {"camera count 12 would index past the tables", "PIXCI_CL1\n12\n", false, 7, 1, 1, 0, 0, {}},
  };
  for (const ConfigCase& c : cases) {
    // A fresh state for each case keeps one layout's values from hiding what the next fails to
    // set. Refused files are checked too: the one missing a camera line still leaves type 6 and
    // two cameras behind, while a count of 0 or 12 leaves the count at 1.
    AcquisitionState state;
    EXPECT_EQ(Acquisition_ParseVideoConfig(c.text, state), c.configured) << c.name;
    EXPECT_EQ(state.deviceType, c.type) << c.name;
    EXPECT_EQ(state.cameraCount, c.cameras) << c.name;
    EXPECT_EQ(state.serialPortOn, c.serial) << c.name;
    EXPECT_EQ(state.svCommandsOn, c.sv) << c.name;
    EXPECT_EQ(state.configRead, c.configRead) << c.name;
    for (size_t i = 0; i < c.crossbars.size(); ++i) EXPECT_EQ(state.slots[i].crossbarInput, c.crossbars[i]) << c.name;
  }
}

TEST(VideoConfig, WritesTwoDirectShowCamerasAndReadsThemBack) {
  AcquisitionState state;
  state.deviceType = 6;
  state.cameraCount = 2;
  state.slots[0] = {0, 0};
  // The pair is device number 1 and crossbar input 2. They differ, so swapping them in the writer
  // or the parser would show.
  state.slots[1] = {1, 2};
  const std::string text = Acquisition_FormatVideoConfig(state);
  // The numbers are the camera count 2, serial flag 1 and SV flag 0, then 0 and 0 for the first
  // camera and 1 and 2 for the second. Both flags come from the defaults of a new state.
  EXPECT_EQ(text, App_FileHeader("\n") + "DIRECTX_VIDEO_ACQUISITION_DEVICE\n2\n1\n0\n0\n0\n1\n2\n");

  AcquisitionState back;
  ASSERT_TRUE(Acquisition_ParseVideoConfig(text, back));
  EXPECT_EQ(back.configRead, 1);
  EXPECT_EQ(back.slots[1].deviceNumber, 1);
  EXPECT_EQ(back.slots[1].crossbarInput, 2);
}

TEST(VideoConfig, AnalogFileKeepsStandardAndInput) {
  AcquisitionState state;
  state.deviceType = 5;
  state.videoStandard = 1;
  state.videoInput = 1;
  AcquisitionState back;
  // Only the values are compared, not the text, so the test holds as long as writer and parser
  // agree on the words for standard and input.
  ASSERT_TRUE(Acquisition_ParseVideoConfig(Acquisition_FormatVideoConfig(state), back));
  EXPECT_EQ(back.deviceType, 5);
  EXPECT_EQ(back.videoStandard, 1);
  EXPECT_EQ(back.videoInput, 1);
}

TEST(StreamFormats, WritesNineSlotsOf36ValuesAndReadsThemBack) {
  AcquisitionState state;
  state.slots[0].format = {640, 480, 24, 333333};
  // Each property gets a different value, from -5 up to 26 at index 31, so a block read one line
  // off would be noticed, as would a lost minus sign.
  for (int i = 0; i < kPropertyCount; ++i) state.slots[0].properties[i] = i - 5;
  // Width and height alone do not make a slot usable; this one has them but no bit count.
  state.slots[1].format = {640, 480, 0, 0};
  const std::string text = Acquisition_FormatStreamFormats(state);
  const std::vector<std::string> lines = plat::SplitTextLines(text);
  // Five header lines, then nine slots of four format values and 32 properties each: 9 * 36 = 324.
  // Unused slots are written as well.
  ASSERT_EQ(lines.size(), 5u + 324u);
  EXPECT_EQ(lines[5], "640");
  // Index 5 is the first line after the header, so index 8 holds the fourth format value, the
  // frame interval.
  EXPECT_EQ(lines[8], "333333");

  AcquisitionState back;
  ASSERT_TRUE(Acquisition_ParseStreamFormats(text, back));
  EXPECT_EQ(back.slots[0].restore, 1);
  EXPECT_EQ(back.slots[0].format.frameInterval, 333333);
  EXPECT_EQ(back.slots[0].properties[31], 26);
  EXPECT_EQ(back.slots[1].restore, 0) << "a zero bit count makes the slot unusable";
  EXPECT_EQ(back.slots[2].restore, 0);
}

TEST(StreamFormats, OlderVersionsAndShortFiles) {
  // Version 15.0: formats only, the property blocks stay as they were.
  std::string old = Header("15.00");
  // Four lines for each slot and no property lines between them. If the parser expected properties
  // at this version, it would run out of lines.
  for (int slot = 0; slot < kMaxCameras; ++slot) old += "800\n600\n24\n400000\n";
  AcquisitionState state;
  // A marker set before parsing: it survives only if the parser leaves the properties alone.
  state.slots[3].properties[7] = 42;
  ASSERT_TRUE(Acquisition_ParseStreamFormats(old, state));
  EXPECT_EQ(state.slots[3].properties[7], 42);
  EXPECT_EQ(state.slots[8].format.width, 800);
  EXPECT_EQ(state.slots[8].restore, 1);

  // A file cut inside slot 1 keeps slot 0.
  AcquisitionState cut;
  // Slot 0 has its four values, but slot 1 has only the width 321. The parse fails as a whole, yet
  // slot 0 stays usable, so a false result does not mean an untouched state.
  EXPECT_FALSE(Acquisition_ParseStreamFormats(Header("15.00") + "320\n240\n24\n1\n321\n", cut));
  EXPECT_EQ(cut.slots[0].format.width, 320);
  EXPECT_EQ(cut.slots[0].restore, 1);
  EXPECT_EQ(cut.slots[1].restore, 0);

  AcquisitionState foreign;
  EXPECT_FALSE(Acquisition_ParseStreamFormats("Another program\n\n\n\n\n1\n", foreign));
}

TEST(DeviceTypes, NamesAndPredicates) {
  EXPECT_STREQ(Acquisition_GetDeviceTypeName(-1), "None");
  EXPECT_STREQ(Acquisition_GetDeviceTypeName(6), "DirectX video capture device");
  EXPECT_STREQ(Acquisition_GetDeviceTypeName(7), "PIXCI(r) D / CL / SV4 / SV5 / SV7");
  EXPECT_STREQ(Acquisition_GetDeviceTypeName(10), " - - - ");
  // The range runs from below -1, the type named "None", to beyond 10, which has only a
  // placeholder name, so the predicates are also tried on numbers that are no real device.
  for (int type = -2; type <= 11; ++type) {
    EXPECT_EQ(Acquisition_IsMultiCameraDevice(type), type == 6 || type == 7) << type;
    EXPECT_EQ(Acquisition_IsPixciDeviceActive(type), Acquisition_IsPixciDevice(type)) << type;
  }
}

TEST(LiveVideoRules, RefreshPeriodAndAveragingCount) {
  EXPECT_EQ(Acquisition_RefreshPeriodMs(0.033333f), 33);
  // Half a millisecond becomes 0, not 1: the fraction is dropped. Callers must therefore be ready
  // for a period of 0 ms.
  EXPECT_EQ(Acquisition_RefreshPeriodMs(0.0005f), 0);
  EXPECT_EQ(Acquisition_RefreshPeriodMs(1.0f), 1000);
  // Each pair is the requested count and the one expected. The limits 2 and 20 are both tried,
  // along with 21, just beyond the upper one.
  const int counts[][2] = {{-3, 2}, {0, 2}, {2, 2}, {5, 5}, {20, 20}, {21, 20}, {1000000, 20}};
  for (const auto& c : counts) EXPECT_EQ(Acquisition_ClampAveragingCount(c[0]), c[1]) << c[0];
}

TEST(SerialStrings, EscapesBecomeBytes) {
  struct Case {
    const char* text;
    int escapes;
    // A std::string rather than a C string, because an expanded escape can be a zero byte.
    std::string bytes;
  };
  // An escape takes exactly two hex digits. In the first case 41 becomes 'A' and the B stays as
  // text, although B is a hex digit too. The last case gives its length of 3 explicitly, since the
  // literal would otherwise end at the zero byte.
  const Case cases[] = {
      {"\\x41B", 1, "AB"},
      {"\\x41B", 0, "\\x41B"},
      {"ab\\x4", 1, "ab\\x4"},    // too short to be an escape
      {"\\X41", 1, "\\X41"},      // only a lower-case x
      {"\\x4g", 1, "\\x4g"},      // not two hex digits
      {"\\xfF\\x00z", 1, std::string("\xff\0z", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(Acquisition_ExpandSerialEscapes(c.text, c.escapes), c.bytes) << c.text;
}

// OK of the general capture settings dialog, without a device: the native
// size is the current image's.
class CaptureSettingsOk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
    int status = 0;
    // The sides differ on purpose: a width between 1024 and 1280 fits the upright image but not
    // the rotated one.
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(1280, 1024, &status));
    ASSERT_EQ(status, 0);
    Acquisition_State().deviceType = -1;
    Acquisition_State().initialised = 0;
  }
  void TearDown() override {
    App_ReplaceCurrentImage(nullptr);
    // Other settings stored by a test stay in the process for the next one; only cropping is
    // switched off here.
    Acquisition_CaptureSettings().cropOn = 0;
  }
};

TEST_F(CaptureSettingsOk, RefusesWhatCannotWorkAndStoresNothing) {
  // None of the cases below uses this period, so a refused edit that was stored after all would
  // change it.
  Acquisition_CaptureSettings().refreshPeriod = 0.05f;
  struct Case {
    const char* name;
    float period;
    int crop, width, height;
    bool rotated;
    const char* refusal;
  };
  // The image is 1280 by 1024. A width of 1100 is refused only because rotation compares it with
  // 1024; StoresClampedValues commits the same width unrotated.
  const Case cases[] = {
      {"zero period", 0.0f, 0, 0, 0, false, "Invald Live Video image capture refresh period value."},
      {"negative period", -1.0f, 0, 0, 0, false, "Invald Live Video image capture refresh period value."},
      {"rotated: the width is compared with the height", 0.1f, 1, 1100, 500, true,
       "Invalid image cropped width.\nThe cropped width cannot be\ngreater than the device's native width."},
      {"height above the native height", 0.1f, 1, 500, 1100, false,
       "Invalid image cropped height.\nThe cropped height cannot be\ngreater than the device's native height."},
      {"zero width", 0.1f, 1, 0, 100, false, "Invalid image cropped width."},
      {"zero height", 0.1f, 1, 100, 0, false, "Invalid image cropped height."},
  };
  for (const Case& c : cases) {
    // Every case starts from a new copy of the stored settings, so only its own fields can cause
    // the refusal.
    CaptureSettingsEdit edit = Acquisition_EditCaptureSettings();
    edit.refreshPeriod = c.period;
    edit.cropOn = c.crop;
    edit.cropWidth = c.width;
    edit.cropHeight = c.height;
    // A valid count, changed along with the bad field, shows that a refusal discards the whole
    // edit and not just the offending value.
    edit.averagingCount = 9;
    EXPECT_EQ(Acquisition_CommitCaptureSettings(nullptr, -1, edit, c.rotated, false), c.refusal) << c.name;
    EXPECT_FLOAT_EQ(Acquisition_CaptureSettings().refreshPeriod, 0.05f) << c.name;
    // The 5 is what the settings held beforehand, not something set in this test. Another test in
    // the same process that commits a different count would break this check.
    EXPECT_EQ(Acquisition_CaptureSettings().averagingCount, 5) << c.name;
  }
}

TEST_F(CaptureSettingsOk, StoresClampedValues) {
  CaptureSettingsEdit edit = Acquisition_EditCaptureSettings();
  edit.refreshPeriod = 0.1f;
  edit.sharpening = 300;
  edit.noiseRange = 300;
  edit.cropOn = 1;
  edit.cropWidth = 1100;
  edit.cropHeight = 1000;
  edit.grayscaleIndex = 4;
  // An empty text means the edit was accepted; otherwise the result is the message for the user.
  ASSERT_EQ(Acquisition_CommitCaptureSettings(nullptr, -1, edit, false, false), "");
  const CaptureSettings& c = Acquisition_CaptureSettings();
  EXPECT_FLOAT_EQ(c.refreshPeriod, 0.1f);
  // Sharpening is limited to 255, while the noise range keeps the same input of 300 unchanged.
  EXPECT_FLOAT_EQ(c.sharpening, 255.0f);
  EXPECT_FLOAT_EQ(c.noiseRange, 300.0f);
  EXPECT_EQ(c.cropWidth, 1100);
  // The edit holds a position in a list and the settings hold the variable's own number; position
  // 4 corresponds to variable 5, so the two must not be mixed up.
  EXPECT_EQ(c.grayscaleVariable, 5) << "Intensity";
}

}  // namespace
}  // namespace app
