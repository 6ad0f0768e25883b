// The motion start-up settings: "qnZoZuza.mcs" of every version the reader
// takes (and the ones it refuses, with their messages), the "^^" line
// breaks of the homing message, a save read back field by field, and the
// dialog "Motion Control Startup Settings": its per-axis boxes and height,
// its enabling rules, up-downs, Reset, OK writing the file and the Motion
// Control window's "&Startup" opening it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/placement.h"
#include "common/session.h"
#include "frame/resources.h"
#include "motion/control_window.h"
#include "motion/ids.h"
#include "stagestate/stage_model.h"
#include "motion/startup_settings.h"
#include "motion/startup_settings_file.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "security/ids.h"
#include "security/password_hash.h"
#include "security/security.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

constexpr int kDeadlineMs = 60000;
constexpr const char* kCaption = "Motion Control Startup Settings";
constexpr const char* kReadError =
    "Error reading from Motion Control Startup Settings file.\n2D XY Stage Mapping will be disabled.";
constexpr const char* kLateError = "Error reading from Motion Control Startup Settings file.";
constexpr const char* kInvalidAxis =
    "Invalid axis number in Motion Control Startup Settings file.\n2D XY Stage Mapping will be disabled.";

std::string Header(const char* version) {
  return std::string("Quarnel(r) ZoZuza\n\nVersion ") + version +
         "(r) 21/May./2025\nCopyright (c) 2025. All rights reserved.\n\n";
}

// The lines of a file from the retract count on, as 14.10 wrote them:
// two entries, one at a time, home other axes with Z and U flagged, the
// Settings Toolbox's button 7.
constexpr const char* kTable1410 =
    "2\n"
    "1 1 3\n"
    "0 0 2\n"
    "0\n"
    "1\n"
    "1 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 \n"
    "1\n"
    "7\n";

class StartupSettingsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    App_RegisterResources();
  }
  void SetUp() override {
    root = fs::temp_directory_path() / ("qn_mcs_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    MotionControl_SetDefaultStageModel();
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerAmpDrives;
    MotionControl_Config().axisCount = 3;
    const char names[] = "XYZUVWABCDEFGHIJKLMN";
    for (int a = 0; a < kMaxAxes; ++a) MotionControl_AxisRecord(a).name = names[a];
    MotionControl_StartupSettings() = MotionStartupSettings{};
    SecurityManager_Reset();
  }
  void TearDown() override {
    MotionControl_StartupSettings() = MotionStartupSettings{};
    MotionControl_SetDefaultStageModel();
    SecurityManager_Reset();
    Session_SetRunState(kRunStopped);
    t::DisableResponder();
    fs::remove_all(root);
  }

  fs::path File() const { return root / "qnZoZuza.mcs"; }
  void Write(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
  std::string Read() const {
    std::ostringstream out;
    out << std::ifstream(File(), std::ios::binary).rdbuf();
    return out.str();
  }
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const plat::ScriptedRequest& r : t::Requests())
      if (r.kind == "messagebox") out.push_back(r.caption + "|" + r.text);
    return out;
  }
  // Loads with any box answered; the result and the boxes shown.
  int Load() {
    t::Answer("messagebox", 1);
    return MotionControl_LoadStartupSettings(nullptr);
  }
  void Show(std::function<void(plat::Window*)> script) {
    t::OnDialog(kCaption, std::move(script));
    MotionControl_ShowStartupSettingsDialog(nullptr, nullptr);
  }

  fs::path root;
};

MotionStartupSettings& Settings() { return MotionControl_StartupSettings(); }

// ---- the file ----------------------------------------------------------------------

// Files the reader refuses: each keeps the 2D XY stage map's start-up off,
// says why in its own words and leaves the file not loaded.
TEST_F(StartupSettingsTest, RefusedFilesSayWhyAndDisableTheMapStartup) {
  const std::string full1706 = Header("17.06") + "1\n0\n" + kTable1410 + "0\nmessage\n1\n";
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"old file retracting axis index 5 on 3 axes", Header("12.50") + "1\n1\n0\n0\n5\n", kInvalidAxis},
      {"old file retracting index -1", Header("12.50") + "1\n1\n0\n0\n-1\n", kInvalidAxis},
      {"version below 12.185", Header("12.10") + "1\n0\n0\n0\n0\n", kReadError},
      {"another product", "Other(r) Product\n\nVersion 17.06(r) x\n\n\n1\n0\n1\n0 0 1\n1\n", kReadError},
      {"retract count above 20", Header("17.06") + "1\n1\n21\n", kReadError},
      {"cut inside the retract table", Header("17.06") + "1\n1\n3\n0 0 1\n", kReadError},
      {"cut before the message", Header("17.06") + "1\n0\n" + kTable1410, kReadError},
      {"no motor-errors line", Header("17.06") + "1\n0\n" + kTable1410 + "0\nmessage\n", kLateError},
      {"empty", "", kReadError},
      {"no axis-lock line", full1706, kLateError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings() = MotionStartupSettings{};
    t::DisableResponder();
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    Write(c.text);
    EXPECT_EQ(Load(), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{std::string("ERROR!|") + c.message});
    EXPECT_EQ(Settings().loaded, 0);
    EXPECT_EQ(Settings().mapStartupDisabled, 1);
  }
  // What was read before the missing line stays (the last case's).
  EXPECT_EQ(Settings().retractCount, 2);
  EXPECT_EQ(Settings().settingsToolboxButton, 7);
  EXPECT_EQ(Settings().homingMessage, "message");
}

// The lines each version holds: a field the file is too old for keeps its
// start-up value, and an entry naming an axis the stage lacks is read.
TEST_F(StartupSettingsTest, EachVersionReadsItsOwnLines) {
  // 12.50: one entry on three lines, its axis counted from 0.
  Write(Header("12.50") + "0\n1\n1\n1\n2\n");
  EXPECT_EQ(Load(), 1);
  EXPECT_EQ(Settings().retractCount, 1);
  EXPECT_EQ(Settings().retractEntries[0].limitSide, 1);
  EXPECT_EQ(Settings().retractEntries[0].returnAfterHoming, 1);
  EXPECT_EQ(Settings().retractEntries[0].axisNumber, 3);
  EXPECT_EQ(Settings().warnBeforeHoming, 0);
  EXPECT_EQ(Settings().homeAxisDuring2DMapping[0], 1);  // too old: start-up values
  EXPECT_EQ(Settings().homeAxisDuring2DMapping[2], 0);

  // Without retraction an old file's index is not checked.
  Settings() = MotionStartupSettings{};
  Write(Header("12.50") + "1\n0\n0\n0\n5\n");
  EXPECT_EQ(Load(), 1);
  EXPECT_EQ(Settings().retractEntries[0].axisNumber, 6);

  // 14.10: no message, motor-error or axis-lock lines.
  Settings() = MotionStartupSettings{};
  Settings().homingMessage = "kept";
  Write(Header("14.10") + "1\n1\n" + kTable1410 + "\n");
  EXPECT_EQ(Load(), 1);
  const MotionStartupSettings& s = Settings();
  EXPECT_EQ(s.loaded, 1);
  EXPECT_EQ(s.mapStartupDisabled, 0);
  EXPECT_EQ(s.retractBeforeHoming, 1);
  EXPECT_EQ(s.retractCount, 2);
  EXPECT_EQ(s.retractEntries[0].limitSide, 1);
  EXPECT_EQ(s.retractEntries[0].axisNumber, 3);
  EXPECT_EQ(s.retractEntries[1].axisNumber, 2);
  EXPECT_EQ(s.retractSimultaneously, 0);
  EXPECT_EQ(s.homeOtherAxesDuring2DMapping, 1);
  EXPECT_EQ(s.homeAxisDuring2DMapping[3], 1);
  EXPECT_EQ(s.homeAxisDuring2DMapping[4], 0);
  EXPECT_EQ(s.useSettingsToolboxForHoming, 1);
  EXPECT_EQ(s.settingsToolboxButton, 7);
  EXPECT_EQ(s.customizeHomingMessage, 0);
  EXPECT_EQ(s.homingMessage, "kept");
  EXPECT_EQ(s.displayMotorErrors, 1);
  EXPECT_EQ(s.restoreAxisLock, 0);

  // A newer-format entry naming axis 7 on 3 axes is read as it stands.
  Write(Header("17.06") + "1\n1\n1\n0 0 7\n1\n0\n0 \n0\n1\n1\n  Two^^lines  \n0\n1\n\n");
  EXPECT_EQ(Load(), 1);
  EXPECT_EQ(s.retractEntries[0].axisNumber, 7);
  EXPECT_EQ(s.homingMessage, "Two\r\nlines");
  EXPECT_EQ(s.homeAxisDuring2DMapping[1], 0);  // a missing flag reads as 0
  EXPECT_EQ(s.displayMotorErrors, 0);
  EXPECT_EQ(s.restoreAxisLock, 1);
  EXPECT_TRUE(Boxes().empty());
}

// No file, no stage that moves, or the controller "None": nothing is read
// and nothing is said.
TEST_F(StartupSettingsTest, NothingIsReadWithoutAFileOrAStage) {
  EXPECT_EQ(MotionControl_LoadStartupSettings(nullptr), 0);
  Write(Header("17.06") + "0\n");
  for (int variant = 0; variant < 3; ++variant) {
    MotionControl_SetDefaultStageModel();
    MotionControl_Config().hardwarePresent = variant == 0 ? 0 : 1;
    MotionControl_Config().controllerType = variant == 1 ? kControllerNone : kControllerAmpDrives;
    MotionControl_Config().axisCount = variant == 2 ? 0 : 3;
    EXPECT_EQ(MotionControl_LoadStartupSettings(nullptr), 0) << variant;
  }
  EXPECT_EQ(Settings().mapStartupDisabled, 0);
  EXPECT_EQ(Settings().warnBeforeHoming, 1);
  EXPECT_TRUE(Boxes().empty());
}

// A pipe in the file's place is refused at once, as a file that cannot be
// opened.
TEST_F(StartupSettingsTest, APipeInPlaceOfTheFileIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{std::string("ERROR!|") + kReadError});
}

// Every field written and read back, the message's two lines on one line
// with "^^" and its "%d" kept as typed.
TEST_F(StartupSettingsTest, ASaveReadsBackEveryField) {
  MotionStartupSettings& s = Settings();
  s.warnBeforeHoming = 0;
  s.customizeHomingMessage = 1;
  s.homingMessage = "Home now: %d %s 100%\r\nKeep hands off the stage \xC3\xA9";
  s.retractBeforeHoming = 1;
  s.retractSimultaneously = 0;
  s.retractCount = 3;
  for (int i = 0; i < 20; ++i) s.retractEntries[i] = MotionRetractEntry{i % 2, (i + 1) % 2, 20 - i};
  s.useSettingsToolboxForHoming = 1;
  s.settingsToolboxButton = 12;
  s.displayMotorErrors = 0;
  s.restoreAxisLock = 1;
  s.homeOtherAxesDuring2DMapping = 1;
  for (int i = 0; i < 20; ++i) s.homeAxisDuring2DMapping[i] = i % 3 == 0 ? 1 : 0;
  const MotionStartupSettings saved = s;
  MotionControl_SaveStartupSettings(nullptr);

  const std::string text = Read();
  EXPECT_EQ(text.rfind(Header("17.06"), 0), 0u) << text;
  EXPECT_NE(text.find("\nHome now: %d %s 100%^^Keep hands off the stage \xC3\xA9\n"), std::string::npos) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(s.homingMessage, saved.homingMessage);  // the setting keeps its line break

  s = MotionStartupSettings{};
  EXPECT_EQ(Load(), 1);
  EXPECT_EQ(s.warnBeforeHoming, saved.warnBeforeHoming);
  EXPECT_EQ(s.customizeHomingMessage, saved.customizeHomingMessage);
  EXPECT_EQ(s.homingMessage, saved.homingMessage);
  EXPECT_EQ(s.retractBeforeHoming, saved.retractBeforeHoming);
  EXPECT_EQ(s.retractSimultaneously, saved.retractSimultaneously);
  EXPECT_EQ(s.retractCount, saved.retractCount);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.retractEntries[i].limitSide, saved.retractEntries[i].limitSide) << i;
    EXPECT_EQ(s.retractEntries[i].returnAfterHoming, saved.retractEntries[i].returnAfterHoming) << i;
    EXPECT_EQ(s.retractEntries[i].axisNumber, saved.retractEntries[i].axisNumber) << i;
  }
  EXPECT_EQ(s.useSettingsToolboxForHoming, saved.useSettingsToolboxForHoming);
  EXPECT_EQ(s.settingsToolboxButton, saved.settingsToolboxButton);
  EXPECT_EQ(s.displayMotorErrors, saved.displayMotorErrors);
  EXPECT_EQ(s.restoreAxisLock, saved.restoreAxisLock);
  EXPECT_EQ(s.homeOtherAxesDuring2DMapping, saved.homeOtherAxesDuring2DMapping);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(s.homeAxisDuring2DMapping[i], saved.homeAxisDuring2DMapping[i]) << i;
  EXPECT_TRUE(Boxes().empty());
}

// A file that cannot be written says so with its path; the settings in
// memory stay as they were changed.
TEST_F(StartupSettingsTest, AFailedSaveNamesThePathAndKeepsTheSettings) {
  fs::create_directories(File());  // a folder in the file's place
  Settings().warnBeforeHoming = 0;
  t::Answer("messagebox", 1);
  MotionControl_SaveStartupSettings(nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"ERROR!|Error writing to \"" + File().string() + "\""});
  EXPECT_EQ(Settings().warnBeforeHoming, 0);
}

// Reset puts back the retract entries only.
TEST_F(StartupSettingsTest, ResetPutsBackTheRetractEntriesOnly) {
  Settings().warnBeforeHoming = 0;
  Settings().retractEntries[4] = MotionRetractEntry{1, 1, 9};
  MotionControl_ResetStartupSettings();
  EXPECT_EQ(Settings().retractEntries[4].axisNumber, 5);
  EXPECT_EQ(Settings().retractEntries[4].limitSide, 0);
  EXPECT_EQ(Settings().retractEntries[4].returnAfterHoming, 0);
  EXPECT_EQ(Settings().warnBeforeHoming, 0);
}

// ---- the dialog --------------------------------------------------------------------

int WindowHeight(plat::Window* window) {
  plat::Rect r;
  plat::GetWindowRect(window, &r);
  return r.bottom - r.top;
}

// Lies wholly inside the dialog's client area (screen coordinates compared).
bool Inside(plat::Window* dialog, plat::Window* control) {
  plat::Rect client, c;
  plat::GetClientRect(dialog, &client);
  plat::Point topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
  plat::ClientToScreen(dialog, &topLeft);
  plat::ClientToScreen(dialog, &bottomRight);
  plat::GetWindowRect(control, &c);
  return c.left >= topLeft.x && c.top >= topLeft.y && c.right <= bottomRight.x && c.bottom <= bottomRight.y;
}

plat::Window* Box(plat::Window* dialog, int axis) { return t::Control(dialog, kSsHomeAxisBoxBase + axis); }

// The boxes of axes 3 to the axis count, labelled with their letters, and
// 20 pixels less for each row of five left empty.
TEST_F(StartupSettingsTest, DialogShowsABoxPerOtherAxisAndShrinksByRows) {
  Settings().homeAxisDuring2DMapping[3] = 1;
  std::map<int, int> heights;
  for (int axes : {2, 3, 7, 8, 12, 13, 17, 18, 20}) {
    SCOPED_TRACE(axes);
    MotionControl_Config().axisCount = axes;
    Show([&](plat::Window* d) {
      heights[axes] = WindowHeight(d);
      for (int axis = 0; axis < kMaxAxes; ++axis) EXPECT_EQ(Box(d, axis) != nullptr, axis >= 2 && axis < axes) << axis;
      for (int axis = 2; axis < axes; ++axis) EXPECT_TRUE(Inside(d, Box(d, axis))) << "box " << axis << " cut off";
      if (axes >= 4) {
        EXPECT_EQ(t::Text(Box(d, 2)), " Z");
        EXPECT_EQ(t::Text(Box(d, 3)), " U");
        EXPECT_FALSE(t::IsChecked(Box(d, 2)));
        EXPECT_TRUE(t::IsChecked(Box(d, 3)));
      }
      t::Click(t::Control(d, plat::kIdCancel));
    });
  }
  const int full = heights[20];
  EXPECT_EQ(heights[18], full);
  EXPECT_EQ(heights[17], full - 20);
  EXPECT_EQ(heights[13], full - 20);
  EXPECT_EQ(heights[12], full - 40);
  EXPECT_EQ(heights[8], full - 40);
  EXPECT_EQ(heights[7], full - 60);
  EXPECT_EQ(heights[3], full - 60);
  EXPECT_EQ(heights[2], full - 60);
}

// Without a controller ("None") every setting is disabled, the retract
// numbers show "-" and OK writes no file.
TEST_F(StartupSettingsTest, DialogWithControllerNoneDisablesEverySettingAndWritesNothing) {
  MotionControl_Config().controllerType = kControllerNone;
  Show([](plat::Window* d) {
    for (int id = kSsWarn; id <= kSsHomeOther; ++id) {
      plat::Window* control = t::Control(d, id);
      ASSERT_NE(control, nullptr) << id;
      EXPECT_FALSE(t::IsEnabled(control)) << id;
    }
    EXPECT_FALSE(t::IsEnabled(Box(d, 2)));
    for (int id : {kSsCount, kSsEntry, kSsAxis}) EXPECT_EQ(t::Text(t::Control(d, id)), "-") << id;
    for (int id : {plat::kIdOk, plat::kIdCancel, int{kSsReset}, int{kSsHelp}}) EXPECT_TRUE(t::IsEnabled(t::Control(d, id)));
    t::Click(t::Control(d, plat::kIdOk));
  });
  EXPECT_FALSE(fs::exists(File()));
  EXPECT_TRUE(Boxes().empty());
}

// Each control is enabled while the box it belongs to is on.
TEST_F(StartupSettingsTest, DialogEnablesControlsByTheirBoxes) {
  Settings().warnBeforeHoming = 0;
  Show([](plat::Window* d) {
    const auto enabled = [d](int id) { return t::IsEnabled(t::Control(d, id)); };
    EXPECT_TRUE(enabled(kSsWarn));
    EXPECT_TRUE(enabled(kSsRetract));
    EXPECT_TRUE(enabled(kSsUseToolbox));
    EXPECT_TRUE(enabled(kSsMotorErrors));
    EXPECT_TRUE(enabled(kSsAxisLock));
    EXPECT_TRUE(enabled(kSsHomeOther));  // 3 axes
    EXPECT_FALSE(enabled(kSsCustomize));
    EXPECT_FALSE(enabled(kSsMessage));
    EXPECT_FALSE(enabled(kSsCountSpin));
    EXPECT_FALSE(enabled(kSsNegative));
    EXPECT_FALSE(enabled(kSsSimultaneously));
    EXPECT_FALSE(enabled(kSsButtonSpin));
    EXPECT_FALSE(t::IsEnabled(Box(d, 2)));

    t::Click(t::Control(d, kSsWarn));
    EXPECT_TRUE(enabled(kSsCustomize));
    EXPECT_FALSE(enabled(kSsMessage));
    t::Click(t::Control(d, kSsCustomize));
    EXPECT_TRUE(enabled(kSsMessage));
    t::Click(t::Control(d, kSsWarn));
    EXPECT_FALSE(enabled(kSsMessage));

    t::Click(t::Control(d, kSsRetract));
    for (int id : {kSsCount, kSsCountSpin, kSsEntrySpin, kSsAxisSpin, kSsPositive, kSsNegative, kSsReturn,
                   kSsSimultaneously, kSsOneAtATime})
      EXPECT_TRUE(enabled(id)) << id;
    t::Click(t::Control(d, kSsUseToolbox));
    EXPECT_TRUE(enabled(kSsButtonSpin));
    t::Click(t::Control(d, kSsHomeOther));
    EXPECT_TRUE(t::IsEnabled(Box(d, 2)));
    t::Click(t::Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(Settings().warnBeforeHoming, 0);  // Cancel changes nothing
  EXPECT_EQ(Settings().retractBeforeHoming, 0);

  // With two axes there is no other axis to home.
  MotionControl_Config().axisCount = 2;
  Show([](plat::Window* d) {
    EXPECT_FALSE(t::IsEnabled(t::Control(d, kSsHomeOther)));
    t::Click(t::Control(d, plat::kIdCancel));
  });
}

// The up-downs keep their numbers in range, a count below the entry shown
// shows the last entry, the entry's controls act on the entry shown, and OK
// takes the message as typed and writes the file.
TEST_F(StartupSettingsTest, DialogEditsTheEntriesAndOkWritesTheFile) {
  Settings().retractBeforeHoming = 1;
  Settings().warnBeforeHoming = 1;
  Settings().customizeHomingMessage = 1;
  Show([](plat::Window* d) {
    const auto text = [d](int id) { return t::Text(t::Control(d, id)); };
    const auto up = [d](int id, bool upArrow) { t::UpDown(t::Control(d, id), upArrow); };
    EXPECT_EQ(text(kSsCount), "1");
    EXPECT_EQ(text(kSsEntry), "1");
    EXPECT_EQ(text(kSsAxis), "X");
    for (int i = 0; i < 3; ++i) up(kSsCountSpin, true);
    EXPECT_EQ(text(kSsCount), "3");  // at most the axis count
    for (int i = 0; i < 3; ++i) up(kSsEntrySpin, true);
    EXPECT_EQ(text(kSsEntry), "3");
    EXPECT_EQ(text(kSsAxis), "Z");
    up(kSsAxisSpin, false);
    EXPECT_EQ(text(kSsAxis), "Y");
    t::Click(t::Control(d, kSsNegative));
    t::Click(t::Control(d, kSsReturn));
    up(kSsCountSpin, false);
    EXPECT_EQ(text(kSsCount), "2");
    EXPECT_EQ(text(kSsEntry), "2");  // the last entry
    EXPECT_FALSE(t::IsChecked(t::Control(d, kSsNegative)));
    up(kSsEntrySpin, true);
    EXPECT_EQ(text(kSsEntry), "2");
    t::Click(t::Control(d, kSsOneAtATime));
    t::Click(t::Control(d, kSsUseToolbox));
    up(kSsButtonSpin, false);
    EXPECT_EQ(text(kSsButton), "1");
    for (int i = 0; i < 25; ++i) up(kSsButtonSpin, true);
    EXPECT_EQ(text(kSsButton), "20");
    t::Type(t::Control(d, kSsMessage), "  Stand clear: 50%d\nThen press OK  ");
    t::Click(t::Control(d, plat::kIdOk));
  });
  const MotionStartupSettings& s = Settings();
  EXPECT_EQ(s.retractCount, 2);
  EXPECT_EQ(s.retractEntries[2].axisNumber, 2);  // edited while shown, beyond the count now
  EXPECT_EQ(s.retractEntries[2].limitSide, 1);
  EXPECT_EQ(s.retractEntries[2].returnAfterHoming, 1);
  EXPECT_EQ(s.retractEntries[1].limitSide, 0);
  EXPECT_EQ(s.retractSimultaneously, 0);
  EXPECT_EQ(s.useSettingsToolboxForHoming, 1);
  EXPECT_EQ(s.settingsToolboxButton, 20);
  EXPECT_EQ(s.homingMessage, "Stand clear: 50%d\r\nThen press OK");
  const std::string file = Read();
  EXPECT_NE(file.find("\n2\n0 0 1\n0 0 2\n0\n"), std::string::npos) << file;
  EXPECT_NE(file.find("\nStand clear: 50%d^^Then press OK\n"), std::string::npos) << file;
}

// Reset gives the reset values but leaves the per-axis boxes; OK keeps the
// flags the file read, and the boxes set the per-axis homing.
TEST_F(StartupSettingsTest, DialogResetLeavesThePerAxisBoxes) {
  MotionControl_Config().axisCount = 5;
  MotionStartupSettings& s = Settings();
  s.warnBeforeHoming = 1;
  s.customizeHomingMessage = 1;
  s.homingMessage = "old";
  s.retractBeforeHoming = 1;
  s.retractCount = 2;
  s.retractEntries[0] = MotionRetractEntry{1, 1, 4};
  s.displayMotorErrors = 0;
  s.restoreAxisLock = 1;
  s.homeOtherAxesDuring2DMapping = 1;
  s.loaded = 1;
  Show([](plat::Window* d) {
    EXPECT_EQ(t::Text(t::Control(d, kSsMessage)), "old");
    EXPECT_EQ(t::Text(t::Control(d, kSsAxis)), "U");
    t::Click(Box(d, 4));
    t::Click(t::Control(d, kSsReset));
    EXPECT_FALSE(t::IsChecked(t::Control(d, kSsWarn)));
    EXPECT_TRUE(t::IsChecked(t::Control(d, kSsMotorErrors)));
    EXPECT_FALSE(t::IsChecked(t::Control(d, kSsNegative)));
    EXPECT_EQ(t::Text(t::Control(d, kSsMessage)), "");
    EXPECT_EQ(t::Text(t::Control(d, kSsCount)), "1");
    EXPECT_EQ(t::Text(t::Control(d, kSsAxis)), "X");
    EXPECT_TRUE(t::IsChecked(Box(d, 4)));
    t::Click(t::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(s.warnBeforeHoming, 0);
  EXPECT_EQ(s.homingMessage, "");
  EXPECT_EQ(s.retractBeforeHoming, 0);
  EXPECT_EQ(s.retractCount, 1);
  EXPECT_EQ(s.retractEntries[0].axisNumber, 1);
  EXPECT_EQ(s.displayMotorErrors, 1);
  EXPECT_EQ(s.restoreAxisLock, 0);
  EXPECT_EQ(s.homeOtherAxesDuring2DMapping, 0);
  EXPECT_EQ(s.homeAxisDuring2DMapping[3], 0);
  EXPECT_EQ(s.homeAxisDuring2DMapping[4], 1);
  EXPECT_EQ(s.loaded, 1);
  EXPECT_TRUE(fs::exists(File()));
}

// Centred the first time, then where it was closed.
TEST_F(StartupSettingsTest, DialogReopensWhereItWasClosed) {
  LoadDesktopGeometry();
  plat::Rect first{};
  Show([&](plat::Window* d) {
    plat::GetWindowRect(d, &first);
    plat::SetWindowPos(d, nullptr, first.left + 13, first.top + 17, 0, 0,
                       plat::kSwpNoSize | plat::kSwpNoZOrder);
    t::Click(t::Control(d, plat::kIdCancel));
  });
  plat::Rect second{};
  Show([&](plat::Window* d) {
    plat::GetWindowRect(d, &second);
    t::Click(t::Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(second.left, first.left + 13);
  EXPECT_EQ(second.top, first.top + 17);
}

// The Motion Control window's "&Startup" opens the dialog once its guards
// pass; a refused password opens nothing.
TEST_F(StartupSettingsTest, TheStartupCommandOpensTheDialogAfterItsGuards) {
  int opened = 0;
  t::OnDialog(kCaption, [&](plat::Window* d) {
    ++opened;
    t::Click(t::Control(d, plat::kIdCancel));
  });
  MotionControl_OnWindowCommand(nullptr, kCmdWinStartup);
  EXPECT_EQ(opened, 1);

  SecurityManagerState security;
  security.protectionOn = 1;
  security.passwordRecord = PasswordHash_Make("abc", 1000);
  ASSERT_EQ(SecurityManager_Commit(nullptr, security), 1);
  t::OnDialog(kPasswordPromptDialog, [](plat::Window* d) { t::Click(t::Control(d, plat::kIdCancel)); });
  t::Answer("messagebox", 1);  // "Operation aborted"
  MotionControl_OnWindowCommand(nullptr, kCmdWinStartup);
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace app
