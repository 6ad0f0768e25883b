// The Motion Toolbox offscreen: its file (the 423 lines, the reader's rules
// for foreign, CR LF, over-long and broken files), the version read of a
// settings file, the start-up choice between the settings folder and the
// last setup folder, and the window (menus, the label dialog, a button that
// sends the stage where it was stored, "&Clear all", the button count). The
// stage is a recording controller: positions are what the test stores.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/menu_state.h"
#include "common/session.h"
#include "frame/resources.h"
#include "motion/ids.h"
#include "motion/motion_toolbox.h"
#include "motion/move_workers.h"
#include "motion/stage_driver.h"
#include "stagestate/stage_model.h"
#include "platform/menus.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "recording_driver.h"
#include "security/security.h"
#include "settings/units.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

constexpr int kDeadlineMs = 60000;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A toolbox file: the header (or not), entries whose label is "L<k>" and
// whose values are k + axis / 100, the count; lines joined by `end`.
std::string ToolboxText(bool header, const std::string& end, const std::string& count) {
  std::string text = header ? std::string("Quarnel(r) ZoZuza") + end + "Version 17.06(r) 21/May./2025" + end : "";
  for (int k = 0; k < 20; ++k) {
    text += "L" + std::to_string(k + 1) + end;
    for (int a = 0; a < 20; ++a) text += std::to_string(k + a / 100.0) + end;
  }
  return text + count + end;
}

class MotionToolboxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    App_RegisterResources();
  }
  void SetUp() override {
    root = fs::temp_directory_path() / ("qn_toolbox_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Setups");
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    MotionControl_SetDefaultStageModel();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerNone;
    MotionControl_Config().axisCount = 3;
    MotionControl_ClearAbortFlag();
    MotionControl_SetDriverForTest(&driver);
    SecurityManager_Reset();
    Session_SetLiveVideoOn(true);  // a go-to starts live video only when it is off
    MotionToolbox_ClearEntries();
    MotionToolbox_SetButtonCount(10);
    MotionToolbox_SetHighlight(-1);
    MotionToolbox_SetSetupFolder("");
  }
  void TearDown() override {
    MotionToolbox_Shutdown();
    driver.Release();
    // A homing's worker clears its flag after its last move: the next test
    // would otherwise find the stage still homing.
    t::WaitFor([] { return !MotionControl_IsMoving() && !MotionControl_IsHoming(); }, kDeadlineMs,
               "moves and homing ended");
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetDefaultStageModel();
    Session_SetLiveVideoOn(false);
    t::DisableResponder();
    fs::remove_all(root);
  }

  static std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : t::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  std::string Write(const fs::path& path, const std::string& text) const {
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  std::string SaveFile() const {
    std::ifstream in(root / "Setups" / "MotionToolbox.sav", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void Command(unsigned id) {
    plat::SendMessage(MotionToolbox_GetWindow(), plat::kWmCommand, id, 0);
  }

  fs::path root;
  RecordingDriver driver;
};

TEST_F(MotionToolboxTest, WritesFourHundredTwentyThreeLinesAndReadsThemBack) {
  MotionToolbox_Entry(0).label = "Load";
  MotionToolbox_Entry(0).values[0] = 1.25f;
  MotionToolbox_Entry(0).values[19] = -3.5f;
  MotionToolbox_Entry(14).label = "Hidden";  // button 15 is not shown with 10 buttons, yet kept
  MotionToolbox_Entry(14).values[2] = 7.0f;
  const std::vector<std::string> lines = Lines(MotionToolbox_WriteText());
  ASSERT_EQ(lines.size(), 423u);
  EXPECT_EQ(lines[0], "Quarnel(r) ZoZuza");
  EXPECT_EQ(lines[1], "Version 17.06(r) 21/May./2025");
  EXPECT_EQ(lines[2], "Load");
  EXPECT_EQ(lines[3], "1.250000000000000e+00");
  EXPECT_EQ(lines[22], "-3.500000000000000e+00");
  EXPECT_EQ(lines[2 + 21 * 14], "Hidden");
  EXPECT_EQ(lines[422], "10");

  const std::string text = MotionToolbox_WriteText();
  MotionToolbox_ClearEntries();
  MotionToolbox_SetButtonCount(20);
  ASSERT_EQ(MotionToolbox_ReadText(text), 1);
  EXPECT_EQ(MotionToolbox_ButtonCount(), 10);
  EXPECT_EQ(MotionToolbox_Entry(0).label, "Load");
  EXPECT_EQ(MotionToolbox_Entry(0).values[19], -3.5f);
  EXPECT_EQ(MotionToolbox_Entry(14).label, "Hidden");
  EXPECT_EQ(MotionToolbox_Entry(14).values[2], 7.0f);
  EXPECT_EQ(MotionToolbox_WriteText(), text);
}

TEST_F(MotionToolboxTest, ReaderRules) {
  // Without the product line the first line is lost: the version line
  // becomes label 1 and everything after shifts by one line.
  ASSERT_EQ(MotionToolbox_ReadText("something else\n" + ToolboxText(false, "\n", "20")), 1);
  EXPECT_EQ(MotionToolbox_Entry(0).label, "L1");
  EXPECT_EQ(MotionToolbox_ButtonCount(), 20);
  ASSERT_EQ(MotionToolbox_ReadText(ToolboxText(false, "\n", "10")), 0);  // "L1" dropped: one line short
  EXPECT_EQ(MotionToolbox_Entry(0).label, "0.000000");

  // CR LF files keep no CR in their labels; numbers read in the C locale.
  ASSERT_EQ(MotionToolbox_ReadText(ToolboxText(true, "\r\n", "10")), 1);
  EXPECT_EQ(MotionToolbox_Entry(3).label, "L4");
  EXPECT_FLOAT_EQ(MotionToolbox_Entry(3).values[5], 3.05f);
  EXPECT_EQ(MotionToolbox_ButtonCount(), 10);

  // A long label keeps 79 characters; a line past 255 loses its rest
  // without it becoming the next line.
  std::string text = ToolboxText(true, "\n", "10");
  text.replace(text.find("L1\n"), 3, std::string(300, 'x') + "\n");
  ASSERT_EQ(MotionToolbox_ReadText(text), 1);
  EXPECT_EQ(MotionToolbox_Entry(0).label, std::string(79, 'x'));
  EXPECT_EQ(MotionToolbox_Entry(1).label, "L2");

  // A count of 15 is an error after the entries were read; the count stays.
  MotionToolbox_ClearEntries();
  t::Answer("messagebox", 1);
  t::Answer("messagebox", 1);
  const std::string path = Write(root / "bad.ntb", ToolboxText(true, "\n", "15"));
  EXPECT_EQ(MotionToolbox_ReadFile(nullptr, path), 0);
  EXPECT_EQ(MotionToolbox_Entry(19).label, "L20");
  EXPECT_EQ(MotionToolbox_ButtonCount(), 10);
  const std::string missing = (root / "none.ntb").string();
  EXPECT_EQ(MotionToolbox_ReadFile(nullptr, missing), 0);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Error reading file " + path);
  EXPECT_EQ(boxes[0].caption, "ERROR!");
  EXPECT_EQ(boxes[1].text, "Cannot open file " + missing);
}

TEST_F(MotionToolboxTest, ReadsTheVersionOfASettingsFile) {
  const std::string good = Write(root / "a.sav", "Quarnel(r) ZoZuza extra\nVersion 16.50(r) 1/Jan./2020\n");
  EXPECT_FLOAT_EQ(MotionToolbox_ReadFileVersion(nullptr, good), 16.50f);
  const std::string foreign = Write(root / "b.sav", "Other product\nVersion 16.50(r)\n");
  EXPECT_EQ(MotionToolbox_ReadFileVersion(nullptr, foreign), 0.0f);
  const std::string cut = Write(root / "c.sav", "Quarnel(r) ZoZuza\n");
  t::Answer("messagebox", 1);
  EXPECT_EQ(MotionToolbox_ReadFileVersion(nullptr, cut), 0.0f);
  EXPECT_TRUE(Boxes().size() == 1 && Boxes()[0].text == "Error reading file " + cut);
}

TEST_F(MotionToolboxTest, StartUpReadsTheNewerFileAndTheSettingsFolderOnATie) {
  fs::create_directories(root / "other");
  const auto file = [](const char* version, const char* label) {
    std::string text = ToolboxText(true, "\n", "10");
    text.replace(text.find("17.06"), 5, version);
    text.replace(text.find("L1\n"), 2, label);
    return text;
  };
  Write(root / "Setups" / "MotionToolbox.sav", file("17.06", "settings"));
  Write(root / "other" / "MotionToolbox.sav", file("17.06", "setup"));
  MotionToolbox_SetSetupFolder((root / "other").string());
  MotionToolbox_Load(nullptr);
  EXPECT_EQ(MotionToolbox_Entry(0).label, "settings");

  Write(root / "other" / "MotionToolbox.sav", file("17.07", "setup"));
  MotionToolbox_Load(nullptr);
  EXPECT_EQ(MotionToolbox_Entry(0).label, "setup");

  fs::remove(root / "other" / "MotionToolbox.sav");
  fs::remove(root / "Setups" / "MotionToolbox.sav");
  MotionToolbox_Entry(0).label = "stale";
  MotionToolbox_Load(nullptr);
  EXPECT_EQ(MotionToolbox_Entry(0).label, "");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MotionToolboxTest, SetButtonThenClickSendsTheStageBack) {
  MotionToolbox_UpdateMainMenu(nullptr);
  MotionToolbox_ToggleWindow(nullptr);
  plat::Window* w = MotionToolbox_GetWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_NE(t::Control(w, kMtbButtonFirst + 9), nullptr);
  EXPECT_EQ(t::Control(w, kMtbButtonFirst + 10), nullptr);
  plat::Menu* menu = plat::GetMenu(w);
  EXPECT_EQ(plat::GetMenuState(menu, kMtbSetFirst + 10, plat::kMfByCommand) & plat::kMfGrayed, plat::kMfGrayed);
  EXPECT_EQ(plat::GetMenuState(menu, kMtbTenButtons, plat::kMfByCommand) & plat::kMfChecked, plat::kMfChecked);

  // An empty label does nothing, even with values stored.
  MotionToolbox_Entry(0).values[0] = 5.0f;
  t::Click(t::Control(w, kMtbButtonFirst));
  EXPECT_TRUE(driver.GoTos().empty());

  MotionControl_StoreAxisPosition(0, 1.5f);
  MotionControl_StoreAxisPosition(1, -2.0f);
  MotionControl_StoreAxisPosition(2, 0.25f);
  t::OnDialog(kMotionToolboxLabelDialog, [](plat::Window* d) {
    EXPECT_EQ(t::Text(t::Control(d, kMtbLabelText)), "Button #1 label:");
    t::Type(t::Control(d, kMtbLabelField), "  Load  ");
    t::Click(t::Control(d, plat::kIdOk));
  });
  Command(kMtbSetFirst);
  EXPECT_EQ(MotionToolbox_Entry(0).label, "Load");
  EXPECT_EQ(t::Text(t::Control(w, kMtbButtonFirst)), "Load");
  std::vector<std::string> saved = Lines(SaveFile());
  ASSERT_EQ(saved.size(), 423u);
  EXPECT_EQ(saved[2], "Load");
  EXPECT_EQ(saved[3], "1.500000000000000e+00");

  // Moved away and in another unit: the button sends the same numbers.
  MotionControl_StoreAxisPosition(0, 9.0f);
  Units_SetUnits(kUnitInch, kAngleDegrees);
  t::Click(t::Control(w, kMtbButtonFirst));
  ASSERT_TRUE(t::WaitFor([this] { return driver.GoTos().size() == 1; }, kDeadlineMs, "the go-to"));
  EXPECT_FLOAT_EQ(driver.GoTos()[0].targets[0], 1.5f);
  EXPECT_FLOAT_EQ(driver.GoTos()[0].targets[1], -2.0f);
  EXPECT_EQ(MotionToolbox_Highlight(), 0);

  Command(kMtbTwentyButtons);
  EXPECT_NE(t::Control(w, kMtbButtonFirst + 19), nullptr);
  EXPECT_EQ(plat::GetMenuState(menu, kMtbSetFirst + 10, plat::kMfByCommand) & plat::kMfGrayed, 0u);
  EXPECT_EQ(Lines(SaveFile())[422], "20");

  Command(kMtbClearAll);
  EXPECT_EQ(MotionToolbox_Entry(0).label, "");
  EXPECT_EQ(MotionToolbox_Highlight(), -1);
  EXPECT_EQ(t::Text(t::Control(w, kMtbButtonFirst)), "");
  EXPECT_EQ(Lines(SaveFile())[2], "");

  Command(kMtbExit);
  EXPECT_EQ(MotionToolbox_GetWindow(), nullptr);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(MotionToolboxTest, GoToRefusesWhileHomingAndWithoutStage) {
  MotionToolbox_Entry(2).label = "Three";
  MotionControl_Config().hardwarePresent = 0;
  MotionToolbox_GoToButton(nullptr, 2);
  EXPECT_TRUE(driver.GoTos().empty());
  MotionControl_Config().hardwarePresent = 1;
  driver.Hold();
  MotionControl_StartHoming(nullptr, 0, 0, 0);
  ASSERT_TRUE(t::WaitFor([this] { return driver.GoTos().size() == 1; }, kDeadlineMs, "the held homing"));
  t::Answer("messagebox", 1);
  MotionToolbox_GoToButton(nullptr, 2);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "You cannot carry out this operation while the system is homing.");
  EXPECT_EQ(driver.GoTos().size(), 1u);
  EXPECT_EQ(MotionToolbox_Highlight(), -1);
}

// A stored position from a hand-edited file that is no target within the
// axis' travel sends nothing; the axis is named.
TEST_F(MotionToolboxTest, GoToOfAStoredPositionBeyondTheTravelSendsNothing) {
  MotionToolbox_Entry(4).label = "Far";
  MotionControl_AxisRecord(1).name = 'Y';
  for (const float value : {1.0e30f, NAN, INFINITY, 2500.0f}) {
    MotionToolbox_Entry(4).values[1] = value;
    t::Answer("messagebox", 1);
    MotionToolbox_GoToButton(nullptr, 4);
  }
  EXPECT_TRUE(driver.GoTos().empty());
  ASSERT_EQ(Boxes().size(), 4u);
  EXPECT_EQ(Boxes()[0].text, "Axis Y: \"1e+30\" is not a target within the axis' travel; nothing is sent.");
  EXPECT_EQ(Boxes()[3].text, "Axis Y: \"2500\" is not a target within the axis' travel; nothing is sent.");
  EXPECT_EQ(MotionToolbox_Highlight(), -1);
}

}  // namespace
}  // namespace app
