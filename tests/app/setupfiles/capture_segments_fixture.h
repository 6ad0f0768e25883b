// What the tests of the motion-and-capture and the auto-focus-and-smart-
// camera segments share: a main window with the message-box service and a
// program folder of their own, the segment's lines written as text, and a
// reader over lines made up from them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/setupfiles/crlf_lines.h"
#include "acquisition/state.h"
#include "cad/cad_mapping.h"
#include "common/folders.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "correction/focus_meter.h"
#include "display/display.h"
#include "imagesteps/analysis_options.h"
#include "io/digital_io.h"
#include "io/illumination.h"
#include "motion/control_window.h"
#include "stagestate/stage_model.h"
#include "platform/messages.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "settings/units.h"
#include "toolwindows/counting_and_sizing.h"
#include "toolwindows/focus_blending.h"
#include "setupfiles/line_table.h"
#include "runtime/options.h"

namespace app::setuptest {

namespace fs = std::filesystem;

// Supplies the surroundings in which setup-file segments are written and read in tests.
// SegmentTest makes a program folder and a main window whose procedure shows the requested message
// boxes; the helpers turn a table into lines and lines back into bytes, and Read passes those
// bytes to the reader under a chosen version. Reading changes settings that outlive a test, so an
// OwnerSnapshot is taken when the fixture is made and put back in TearDown, while the window still
// exists.
inline plat::LResult SegmentMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  return plat::DefWindowProc(w, m, wp, lp);
}

// The lines a table writes, without their CR LF.
inline std::vector<std::string> WrittenLines(const SetupLines& table) {
  SetupWriter out;
  SetupFile_WriteLines(table, out);
  return SplitCrLfLines(out.Bytes());
}

// The reverse of WrittenLines: the last line gets its CR LF too, and no lines give no bytes.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The index of the first line that starts with `label` (-1 when none).
inline int IndexOf(const std::vector<std::string>& lines, const std::string& label) {
  // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
  // The first match wins, so a label that also begins an earlier line finds that one instead.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(label, 0) == 0) return static_cast<int>(i);
  return -1;
}

// Line by line, so that a failure names the line.
inline void ExpectSameLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  // A different count fails without ending the check, so the lines both sides have are still
  // compared and the first difference can be seen.
  EXPECT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "line " << i;
}

// Prints as the expected lines need it: 2.5 with 10 decimals becomes "2.5000000000". Text beyond
// 63 characters would be cut.
inline std::string Real(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The settings these segments reach, taken before a test and put back after
// it, so that no test sees another's values (the motion lines' records
// among them).
class OwnerSnapshot {
 public:
  OwnerSnapshot() {
    const CaptureSettings& c = Acquisition_CaptureSettings();
    smart_[0] = c.smart[0], smart_[1] = c.smart[1];
    // The order has to match the pointer list in Restore, which copies entry by entry. A field
    // added to one list must be added to the other at the same place, and the array size of 10
    // raised.
    ints_ = {c.distortionOn,
             c.interpolation,
             c.addCr,
             c.serialDelayMs,
             c.startupCommandOn,
             c.escapesOn,
             c.baudRate,
             c.flipRotate,
             Acquisition_State().deviceType,
             Acquisition_State().serialPortOn};
    sendString_ = c.sendString, startupCommand_ = c.startupCommand;
    options_ = ProgTbx_Options();
    meter_ = FocusMeter_GetSettings();
    names_ = DigitalIOChannelNames();
    analysis_ = ProgTbxStep_GetAnalysisOptions();
    CCI_GetIntensities(intensities_);
    locked_ = CCI_IsLocked();
    displayMode_ = Display_GetImageDisplayMode();
    Units_GetStretchingCoefficients(&stretch_[0], &stretch_[1]);
    mapping_ = DXFOverlay_GetMappingSettings();
    for (int a = 0; a < kMaxAxes; ++a) axes_[static_cast<size_t>(a)] = MotionControl_ActiveAxisSettings(a);
    motion_ = MotionControl_Settings();
    display_ = MotionControl_GetDisplaySettings();
    blending_ = FocusBlending_GetSettings();
    counting_ = CountingAndSizing_GetSettings();
  }
  // The owner window goes to the call that sets the stretching coefficients, so Restore has to run
  // before the main window is destroyed.
  void Restore(plat::Window* owner) const {
    CaptureSettings& c = Acquisition_CaptureSettings();
    c.smart[0] = smart_[0], c.smart[1] = smart_[1];
    int* fields[] = {&c.distortionOn,
                     &c.interpolation,
                     &c.addCr,
                     &c.serialDelayMs,
                     &c.startupCommandOn,
                     &c.escapesOn,
                     &c.baudRate,
                     &c.flipRotate,
                     &Acquisition_State().deviceType,
                     &Acquisition_State().serialPortOn};
    for (size_t i = 0; i < ints_.size(); ++i) *fields[i] = ints_[i];
    c.sendString = sendString_, c.startupCommand = startupCommand_;
    ProgTbx_Options() = options_;
    FocusMeter_SetSettings(meter_);
    for (int k = 0; k < kDigitalChannels; ++k) DigitalIO_SetChannelName(k, names_[static_cast<size_t>(k)]);
    ProgTbxStep_SetAnalysisOptions(analysis_);
    for (int s = 0; s < 12; ++s) CCI_SetIntensity(s, intensities_[s]);
    CCI_SetLocked(locked_);
    Display_SetImageDisplayMode(displayMode_);
    Units_SetStretchingCoefficients(owner, stretch_[0], stretch_[1]);
    DXFOverlay_SetMappingSettings(mapping_);
    for (int a = 0; a < kMaxAxes; ++a) MotionControl_ActiveAxisSettings(a) = axes_[static_cast<size_t>(a)];
    MotionControl_Settings() = motion_;
    MotionControl_SetDisplaySettings(display_);
    FocusBlending_SetSettings(blending_);
    CountingAndSizing_SetSettings(counting_);
  }

 private:
  SmartCameraSettings smart_[2];
  std::array<int, 10> ints_{};
  std::string sendString_, startupCommand_;
  ProgTbxOptions options_;
  FocusMeterSettings meter_;
  std::array<std::string, kDigitalChannels> names_;
  ImageAnalysisStepOptions analysis_;
  float intensities_[12] = {};
  int locked_ = 0;
  int displayMode_ = 0;
  float stretch_[2] = {1, 1};
  CadMappingSettings mapping_;
  std::array<AxisMotionSettings, kMaxAxes> axes_;
  MotionControlSettings motion_;
  MotionControlDisplaySettings display_;
  FocusBlendingSettings blending_;
  CountingSizingSettings counting_;
};

class SegmentTest : public ::testing::Test {
 protected:
  // The window class is registered once for the suite, while each test creates and destroys its
  // own window of that class.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    plat::WindowClass cls;
    cls.name = "SetupSegmentTestMain";
    cls.proc = &SegmentMainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    root = fs::temp_directory_path() / ("qnsetseg_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "SetupSegmentTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 800,
                                600, nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
  }
  void TearDown() override {
    // The order matters. The writer may refer to locals of a finished test, so it goes before
    // Restore sets the intensities. The illumination file is written while the folder still
    // exists, and the window stays until Restore has used it. Pending messages are pumped before
    // the responder is switched off, and the folder goes last.
    CCI_SetChannelWriterForTest({});
    WriteIlluminationSettings("0\n");
    snapshot.Restore(main);
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  // Reads `lines` as the body of a file of `version`; `atEnd` tells whether
  // every line was taken.
  SetupReadResult Read(const SetupLines& table, const std::vector<std::string>& lines, double version,
                       bool* atEnd = nullptr) {
    const std::string bytes = Joined(lines);
    // The version given here decides which lines the table expects; the text itself carries none.
    SetupReader in(bytes, SetupReadContext{version, main, "test.set"});
    const SetupReadResult result = SetupFile_ReadLines(table, in);
    if (atEnd) *atEnd = in.AtEnd();
    return result;
  }
  // Twelve light sources on analog channels 0 to 11, none inverted, each
  // write going to `writer`.
  void ConfigureTwelveLights(CciChannelWriter writer) {
    // Three opening lines, then two for each source: its channel and a 0 for not inverted. Source
    // 1 adds "0" and "0", source 12 adds "11" and "0", which makes 27 lines in all.
    std::string body = "1\n0\n12\n";
    for (int s = 0; s < 12; ++s) body += std::to_string(s) + "\n0\n";
    WriteIlluminationSettings(body);
    // A failure here leaves only this function, not the calling test, which then goes on without
    // the writer.
    ASSERT_EQ(IlluminationConfigured(), 1);
    CCI_SetChannelWriterForTest(std::move(writer));
  }
  void WriteIlluminationSettings(const std::string& body) {
    const fs::path path = root / "illumination.cfg";
    // Five heading lines come before the body. The stream is a temporary that closes at the end of
    // this statement, so the file is complete when the next line reads it.
    std::ofstream(path) << "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nnotice\n\n" << body;
    CCI_InitializeFrom(path.string());
  }
  static std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") texts.push_back(r.text);
    return texts;
  }

  fs::path root;
  plat::Window* main = nullptr;
  // Being a member, it is filled before SetUp runs and so holds the values from before the test.
  OwnerSnapshot snapshot;
};

}  // namespace app::setuptest
