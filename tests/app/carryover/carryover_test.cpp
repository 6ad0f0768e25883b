// Session carry-over: the file written at shut-down through its two
// temporary names, the repair of an interrupted save, and the restore of
// registered windows with the records of every file version.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "carryover/carryover.h"
#include "common/folders.h"
#include "common/log.h"
#include "common/placement.h"
#include "platform/testdriver.h"
#include "settings/ui_customisation.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A registered owner of a stand-in window: opening creates a plain
// top-level window, the record reads it back.
struct FakeTool {
  plat::Window* window = nullptr;
  int opens = 0;
  // Both callbacks capture this, so the object must stay where it is while a record of it is
  // registered. Each call builds an equal record, and calling open on a temporary one still fills
  // this object's window.
  CarryoverWindow Registration() {
    return {[this] { return window; },
            [this](plat::Window*) {
              ++opens;
              window = plat::CreateWindowEx(0, "CarryoverTestClass", "tool", plat::kWsOverlapped, 0, 0, 200, 100,
                                            nullptr, 0, nullptr, nullptr);
            },
            {}};
  }
};

// Destroying a window doesn't reset the FakeTool pointer to it, since only default handling runs
// here; a test that destroys one midway has to null the pointer itself.
plat::LResult Proc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

class Carryover : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    plat::WindowClass wc;
    wc.name = "CarryoverTestClass";
    wc.proc = &Proc;
    plat::RegisterClass(wc);
  }
  void SetUp() override {
    // Process id and test name keep the folders of tests running side by side apart.
    root = fs::temp_directory_path() /
           ("qncarry_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // Must come before the log session is opened, because the log is written under this root.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    // Registrations are global and hold pointers into a fixture, so none may carry over from one
    // test to the next.
    Carryover_ClearRegistrations();
    UiCustomisation_Settings() = UiCustomisationSettings{};
    // A fixed 1280 by 1024 desktop makes the position checks independent of the real screen.
    DesktopGeometry desktop;
    desktop.desktop = plat::Rect{0, 0, 1280, 1024};
    desktop.virtualScreen = plat::Rect{0, 0, 1280, 1024};
    desktop.maximisedWidth = 1280;
    desktop.maximisedHeight = 1024;
    App_SetDesktopGeometry(desktop);
    Log_SetLoggingOn(1);
    ASSERT_TRUE(Log_OpenSession());
  }
  // The log is closed before its folder is removed, and the registrations are dropped before the
  // tools they point to die with the fixture.
  void TearDown() override {
    Log_CloseSession();
    Log_SetLoggingOn(0);
    for (FakeTool* t : {&toolbox, &timer})
      if (t->window) plat::DestroyWindow(t->window);
    Carryover_ClearRegistrations();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  fs::path Co() const { return root / "qnZoZuza.co"; }
  void Write(const std::string& content) { std::ofstream(Co(), std::ios::binary) << content; }
  // A file that can't be opened reads as an empty string.
  std::string Read(const fs::path& path) {
    std::stringstream all;
    all << std::ifstream(path, std::ios::binary).rdbuf();
    return all.str();
  }
  // Takes the first name that starts with logFile_; the root is fresh for each test, so no earlier
  // test's log can be picked up.
  std::string SessionLog() {
    for (auto& e : fs::directory_iterator(root / "LOG"))
      if (e.path().filename().string().rfind("logFile_", 0) == 0) return Read(e.path());
    return {};
  }
  // The list covers the whole test so far, so counts add up over several calls.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  fs::path root;
  FakeTool toolbox, timer;
};

TEST_F(Carryover, SaveWritesEveryRecordThroughTheTemporaryNames) {
  Carryover_RegisterWindow(kCarryProgramToolbox, toolbox.Registration());
  Carryover_RegisterWindow(kCarryTimerTool, timer.Registration());
  toolbox.Registration().open(nullptr);
  plat::MoveWindow(toolbox.window, 40, 60, 200, 100, false);

  // Gives the save an earlier file to move aside; the rename to the oldtmp name is expected in the
  // log below.
  Write("old contents\n");
  Carryover_Save(nullptr, 1);
  // After the version and a blank line comes the flag passed to the save, then record 1: open, at
  // the 40 60 set by MoveWindow. The timer is registered but was never opened, so it adds just a
  // 0, like the unregistered records.
  std::string expected = "Version 17.06(r) 21/May./2025\n\n1\n1\n40 60\n0\n0\n0\n";  // records 1-4
  for (int r = 5; r <= 20; ++r) expected += "0\n";
  EXPECT_EQ(Read(Co()), expected);
  EXPECT_FALSE(fs::exists(root / "qnZoZuza.co.newtmp"));
  EXPECT_FALSE(fs::exists(root / "qnZoZuza.co.oldtmp"));
  const std::string log = SessionLog();
  for (std::string line : {std::string("Carryover Settings was selected"),
                           "File renamed successfully to " + (root / "qnZoZuza.co.oldtmp").string(),
                           "File renamed successfully to " + Co().string()})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_NE(log.find("Shut Down"), std::string::npos);

  // With flag 0 the file ends after the flag, even though the toolbox is still open.
  Carryover_Save(nullptr, 0);
  EXPECT_EQ(Read(Co()), "Version 17.06(r) 21/May./2025\n\n0\n");
  EXPECT_NE(SessionLog().find("Carryover Settings was not selected"), std::string::npos);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Carryover, AnInterruptedSaveIsRepairedAtStart) {
  // Only the oldtmp name exists, the state left when a save stops between its two renames.
  std::ofstream(root / "qnZoZuza.co.oldtmp") << "Version 17.06(r) 21/May./2025\n\n1\n";
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(Carryover_CheckInterruptedSave(), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "The previous session of Quarnel ZoZuza may have encountered a problem while shutting down. Quarnel "
            "ZoZuza will now attempt to repair itself and continue loading.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  EXPECT_TRUE(fs::exists(Co()));
  EXPECT_FALSE(fs::exists(root / "qnZoZuza.co.oldtmp"));
}

TEST_F(Carryover, StartupFlagAndShortFiles) {
  EXPECT_EQ(Carryover_CheckInterruptedSave(), 0);  // no file, no message
  Write("Version 17.06(r) 21/May./2025\n\n0\n");
  EXPECT_EQ(Carryover_CheckInterruptedSave(), 0);
  // The flag line is missing: the check and the restore each report it with a box of their own,
  // while the two calls above add none.
  Write("Version 17.06(r) 21/May./2025\n");
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(Carryover_CheckInterruptedSave(), 0);
  plat::test::Answer("messagebox", plat::kIdOk);
  Carryover_RestoreWindows(nullptr);
  ASSERT_EQ(Boxes().size(), 2u);
  for (auto& box : Boxes()) EXPECT_EQ(box.text, "Error reading file " + Co().string());
}

TEST_F(Carryover, RestoreReadsEveryVersionsDataGroupRecords) {
  // A data-group entry of a group that no longer exists (index 7); the
  // Settings Toolbox record after it must still be found where it is.
  struct Case {
    const char* version;
    // Index, position, then by version two graph records and a map view. Read with the 17.06
    // layout, the 5.0 entry would swallow the toolbox's "1" and "120 130" as its first graph.
    const char* entry;
  };
  const Case cases[] = {
      {"Version 5.0(r)", "7\n10 10\n"},
      {"Version 7.1(r)", "7\n10 10\n1\n5 5\n0\n"},                  // graphs, no map view
      {"Version 7.25(r)", "7\n10 10\n0\n0\n1\n3 3\n"},               // map view without size
      {"Version 17.06(r)", "7\n10 10\n1\n5 5\n1\n6 6\n1\n3 3 50 40\n"},
  };
  Carryover_RegisterWindow(kCarrySettingsToolbox, timer.Registration());
  int tableOpens = 0;
  CarryoverDataGroups groups;
  // Two groups make 0 and 1 the valid indexes, so 7 must be read past without opening a table.
  groups.groupCount = [] { return 2; };
  groups.openTable = [&tableOpens](plat::Window*, int) { return ++tableOpens, 0; };
  Carryover_RegisterDataGroups(groups);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    if (timer.window) plat::DestroyWindow(timer.window);
    // Cleared so that the assertion below proves this round's restore opened the window.
    timer.window = nullptr;
    // Flag 1, three closed records, the data-group record with its one entry, then the Settings
    // Toolbox at 120 130. The file stops short of 20 records, which must not raise a box.
    Write(std::string(c.version) + " 21/May./2025\n\n1\n0\n0\n0\n1\n" + c.entry + "1\n120 130\n0\n0\n0\n");
    Carryover_RestoreWindows(nullptr);
    ASSERT_NE(timer.window, nullptr);
    plat::Rect r;
    plat::GetWindowRect(timer.window, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 130);
  }
  EXPECT_EQ(tableOpens, 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Carryover, APositionOffTheDesktopComesBackOntoIt) {
  Carryover_RegisterWindow(kCarryProgramToolbox, toolbox.Registration());
  // Unchanged, the 200 wide window would end at 5200 and start 300 above the desktop.
  Write("Version 17.06(r) 21/May./2025\n\n1\n1\n5000 -300\n");
  Carryover_RestoreWindows(nullptr);
  ASSERT_NE(toolbox.window, nullptr);
  plat::Rect r;
  plat::GetWindowRect(toolbox.window, &r);
  EXPECT_LE(r.right, 1280);
  EXPECT_GE(r.top, 0);
}

TEST_F(Carryover, AZeroFlagOrATruncatedFileReopensOnlyWhatWasRead) {
  Carryover_RegisterWindow(kCarryProgramToolbox, toolbox.Registration());
  Carryover_RegisterWindow(kCarryTimerTool, timer.Registration());
  // The toolbox record is complete, but the leading 0 keeps it from being used.
  Write("Version 17.06(r) 21/May./2025\n\n0\n1\n5 5\n");
  Carryover_RestoreWindows(nullptr);
  EXPECT_EQ(toolbox.opens, 0);
  Write("Version 17.06(r) 21/May./2025\n\n1\n1\n5 5\n0\n1\n");  // the timer's position line is missing
  Carryover_RestoreWindows(nullptr);
  // Counts both restores: none from the first, one from the second. A record cut off before its
  // position opens nothing and, unlike a missing flag line, shows no box.
  EXPECT_EQ(toolbox.opens, 1);
  EXPECT_EQ(timer.opens, 0);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace app
