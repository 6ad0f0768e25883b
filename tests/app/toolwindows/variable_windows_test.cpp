// The Numerical Variables and String Variables windows: what the cells show
// and what typing stores, Clear All, the refusals and greying while a
// program runs, refreshes from other threads, the File menu's dialogs and
// printing, and the numerical setup dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "common/folders.h"
#include "common/session.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "frame/resources.h"
#include "frame/startup.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/testdriver.h"
#include "toolwindows/ids.h"
#include "variables/variables.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

// Each test starts from its own empty folder, a stopped run state and cleared variables, with no
// table open until it asks for one through Numerical() or Strings(). The tests run on the GUI
// thread. They act through commands, clicks and typed text, then compare what a cell shows with
// what the variables store, since the two can differ until a refresh.
class VariableWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    App_RegisterResources();
    UiText_LoadDefaults();
  }
  void SetUp() override {
    // The process id and the test's name go into the folder's name, so test processes running side
    // by side do not share files.
    root = fs::temp_directory_path() / ("qnvarwin_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    t::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    // Carry-over goes off before the clearing. The numerical clear also resets kinds and digits,
    // so each variable begins as an integer with 0 digits.
    App_SetCarryover(0);
    Variables_ClearNumericalVariables();
    Variables_ClearStringVariables();
    Session_SetRunState(kRunStopped);
  }
  void TearDown() override {
    Session_SetRunState(kRunStopped);
    // A test may leave one table, both or neither open. They are destroyed here so that the next
    // test's Numerical() and Strings() open fresh ones.
    for (plat::Window* w : {Variables_GetNumericalWindow(), Variables_GetStringWindow()})
      if (w) plat::DestroyWindow(w);
    t::DisableResponder();
    fs::remove_all(root);
  }

  // Opens the table only if none is open, so a second call gives back the same window. After a
  // DestroyWindow it builds a new one, which is how tests check the state a table opens in.
  static plat::Window* Numerical() {
    if (!Variables_GetNumericalWindow()) Variables_OpenNumericalWindow(nullptr, nullptr);
    return Variables_GetNumericalWindow();
  }
  static plat::Window* Strings() {
    if (!Variables_GetStringWindow()) Variables_OpenStringWindow(nullptr, nullptr);
    return Variables_GetStringWindow();
  }
  // Variables count from 1 and the cells' ids run on from the first, so number 12 is the control
  // with id first + 11.
  static plat::Window* Cell(plat::Window* w, unsigned first, int number) {
    return t::Control(w, static_cast<int>(first) + number - 1);
  }
  static std::string NumCell(int number) { return t::Text(Cell(Variables_GetNumericalWindow(), kVarNumCellFirst, number)); }
  // SendMessage returns only after the window has handled the command. A test can therefore check
  // the result on the next line, but must queue the answers for any dialogs beforehand.
  static void Command(plat::Window* w, unsigned id) { plat::SendMessage(w, plat::kWmCommand, id, 0); }
  static float Value(int n) {
    float value = 0;
    int real = 0, digits = 0;
    NumericalVariables_Get(n, &value, &real, &digits);
    return value;
  }
  // The pair is {real, digits}: (1, 2) is a real shown with two decimals, (0, 0) an integer.
  static std::pair<int, int> Kind(int n) {
    float value = 0;
    int real = 0, digits = 0;
    NumericalVariables_Get(n, &value, &real, &digits);
    return {real, digits};
  }
  // Keeps only the message boxes, in the order they were raised, so file and print dialogs in the
  // same test do not disturb the counts.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const plat::ScriptedRequest& r : t::Requests())
      if (r.kind == "messagebox") texts.push_back(r.caption + ": " + r.text);
    return texts;
  }

  fs::path root;
};

TEST_F(VariableWindows, TheTablesOpenWithTheirTextsAndLayoutAndCloseFromTheirMenuCommand) {
  plat::Window* w = Numerical();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Variables_IsNumericalWindowOpen(), 1);
  EXPECT_EQ(plat::GetWindowText(w), "Numerical Variables");
  EXPECT_EQ(t::Text(t::Control(w, kVarNumHeader)), "Current Numerical Variable Values");
  EXPECT_EQ(t::Text(t::Control(w, kVarNumLabelFirst + 10)), "11");
  EXPECT_EQ(t::Text(t::Control(w, kVarNumClearAll)), "Clear All");
  plat::Rect cell;
  // The window rectangle is in screen coordinates. Subtracting the client area's origin, also
  // turned into screen coordinates, leaves the cell's place inside the table wherever the window
  // opened.
  ASSERT_TRUE(plat::GetWindowRect(Cell(w, kVarNumCellFirst, 12), &cell));
  plat::Point origin{0, 0};
  plat::ClientToScreen(w, &origin);
  EXPECT_EQ(cell.left - origin.x, 175);
  EXPECT_EQ(cell.top - origin.y, 65);
  plat::Menu* menu = plat::GetMenu(w);
  EXPECT_EQ(plat::GetMenuString(menu, kVarNumSettings, plat::kMfByCommand), "Settings");
  EXPECT_EQ(plat::GetMenuString(menu, kVarNumLoad, plat::kMfByCommand), "Load");

  plat::Window* s = Strings();
  EXPECT_EQ(plat::GetWindowText(s), "String Variables");
  // The string table has no Settings command, and asking for the state of an absent item gives
  // kMenuError.
  EXPECT_EQ(plat::GetMenuState(plat::GetMenu(s), kVarNumSettings, plat::kMfByCommand), plat::kMenuError);

  Variables_ToggleNumericalWindow(nullptr, nullptr);
  EXPECT_EQ(Variables_GetNumericalWindow(), nullptr);
  EXPECT_EQ(Variables_IsNumericalWindowOpen(), 0);
  Variables_ToggleNumericalWindow(nullptr, nullptr);
  EXPECT_NE(Variables_GetNumericalWindow(), nullptr);
}

TEST_F(VariableWindows, CellsShowTheirDigitsAndTypingStoresTheLeadingNumber) {
  // With 0 digits 2.7 is rounded to "3" in the cell, while NumericalVariables_Text cuts it to "2".
  // Both forms are intended and checked below.
  Variables_SetNumericalVariable(1, 2.7f);  // integer kind
  Variables_SetNumericalKind(2, 1, 2);
  Variables_SetNumericalVariable(2, 3.14159f);
  plat::Window* w = Numerical();
  EXPECT_EQ(NumCell(1), "3") << "the table formats even an integer with its digits";
  EXPECT_EQ(NumericalVariables_Text(1), "2");
  EXPECT_EQ(NumCell(2), "3.14");
  const std::vector<std::string> page = Variables_PrintedPage(0);
  // One title line and 20 variables make 21 lines. The page uses the truncated text, so variable 1
  // prints as 2 although its cell shows 3.
  ASSERT_EQ(page.size(), 21u);
  EXPECT_EQ(page[0], "Quarnel(r) ZoZuza - Numerical Variables");
  EXPECT_EQ(page[1], "1. 2");
  EXPECT_EQ(page[2], "2. 3.14");

  t::Type(Cell(w, kVarNumCellFirst, 4), "12abc");
  EXPECT_EQ(Value(4), 12.0f);
  EXPECT_EQ(NumCell(4), "12abc") << "the typed text stays until the next refresh";
  t::Type(Cell(w, kVarNumCellFirst, 5), "abc");
  EXPECT_EQ(Value(5), 0.0f);
  // Refresh rewrites the cells from the stored values, so the typed "12abc" gives way to the 12
  // that was kept.
  Command(w, kVarNumRefresh);
  EXPECT_EQ(NumCell(4), "12");

  // Clear All: values 0, kinds and digits kept.
  t::Click(t::Control(w, kVarNumClearAll));
  EXPECT_EQ(Value(2), 0.0f);
  EXPECT_EQ(Kind(2), std::make_pair(1, 2));
  EXPECT_EQ(NumCell(2), "0.00");
}

TEST_F(VariableWindows, AStringCellStoresAtMost255CharactersAndOpeningTheStringTableEmptiesThem) {
  Variables_SetNumericalVariable(1, 5.0f);
  Variables_SetStringVariable(1, "before");
  Numerical();
  EXPECT_EQ(Value(1), 5.0f) << "the numerical table keeps its values";
  plat::Window* s = Strings();
  EXPECT_EQ(StringVariables_Get(1), u"") << "with carry-over off the string table starts empty";
  // 300 characters are typed and the first 255 are stored.
  t::Type(Cell(s, kVarStrCellFirst, 3), std::string(300, 'z'));
  EXPECT_EQ(StringVariables_Get(3), std::u16string(255, u'z'));
  // The two UTF-8 bytes C3 9F must arrive as the single unit U+00DF.
  t::Type(Cell(s, kVarStrCellFirst, 4), "Ma\xC3\x9F");
  EXPECT_EQ(StringVariables_Get(4), u"Ma\u00DF");
  t::Click(t::Control(s, kVarStrClearAll));
  EXPECT_EQ(StringVariables_Get(4), u"");
  EXPECT_EQ(t::Text(Cell(s, kVarStrCellFirst, 4)), "");

  // With carry-over on the texts stay.
  plat::DestroyWindow(s);
  // The table had to be closed first: Strings() would otherwise return the open window, and the
  // carry-over setting would not be tried at opening.
  Variables_SetStringVariable(1, "kept");
  App_SetCarryover(1);
  s = Strings();
  App_SetCarryover(0);
  EXPECT_EQ(t::Text(Cell(s, kVarStrCellFirst, 1)), "kept");
}

TEST_F(VariableWindows, WhileAProgramRunsTheFileCommandsAreRefusedAndTheCellsGreyed) {
  plat::Window* w = Numerical();
  plat::Window* s = Strings();
  // Only the run state changes here. The tables are not greyed yet, so the refusals below come
  // from the commands' own check of the run state.
  Session_SetRunState(kRunRunning);
  for (unsigned id : {kVarNumSaveAs, kVarNumLoad, kVarNumPrint}) {
    t::Answer("messagebox", 1);
    Command(w, id);
  }
  t::Answer("messagebox", 1);
  Command(s, kVarStrLoad);
  const std::vector<std::string> boxes = BoxTexts();
  // Three numerical commands and one string command give four boxes, all with the same text, even
  // for Load and Print.
  ASSERT_EQ(boxes.size(), 4u);
  for (const std::string& box : boxes) EXPECT_EQ(box, "ERROR!: You must first stop the program\nto save the data to file.");

  // The run thread greys the tables at the start and enables them at the
  // end; the GUI thread does it for them.
  std::thread([] {
    // This thread is the GUI thread and is blocked in join() meanwhile. The calls must return
    // without waiting for it, or the test would hang; the greying itself is awaited afterwards.
    Variables_EnableNumericalWindow(0);
    Variables_EnableStringWindow(0);
  }).join();
  EXPECT_TRUE(t::WaitFor([&] { return !t::IsEnabled(Cell(s, kVarStrCellFirst, 20)); }, 30000, "the string table greyed"));
  EXPECT_TRUE(t::WaitFor([&] { return !t::IsEnabled(t::Control(w, kVarNumClearAll)); }, 30000, "Clear All greyed"));
  EXPECT_FALSE(t::IsEnabled(Cell(w, kVarNumCellFirst, 1)));
  // The menu state is a set of flags, so the grayed bit is masked out instead of comparing the
  // whole value.
  EXPECT_NE(plat::GetMenuState(plat::GetMenu(w), kVarNumSettings, plat::kMfByCommand) & plat::kMfGrayed, 0u);
  // A table opened during the run starts greyed.
  plat::DestroyWindow(w);
  w = Numerical();
  EXPECT_FALSE(t::IsEnabled(Cell(w, kVarNumCellFirst, 1)));

  Session_SetRunState(kRunStopped);
  std::thread([] {
    Variables_EnableNumericalWindow(1);
    Variables_EnableStringWindow(1);
  }).join();
  EXPECT_TRUE(t::WaitFor([&] { return t::IsEnabled(Cell(w, kVarNumCellFirst, 1)); }, 30000, "the cells enabled"));
  EXPECT_TRUE(t::WaitFor([&] { return t::IsEnabled(t::Control(s, kVarStrClearAll)); }, 30000, "Clear All enabled"));
  EXPECT_EQ(plat::GetMenuState(plat::GetMenu(w), kVarNumSettings, plat::kMfByCommand) & plat::kMfGrayed, 0u);
}

// A setter on another thread does not wait for the GUI thread: the cell
// follows when the posted refresh arrives.
TEST_F(VariableWindows, ASetterOnAnotherThreadRefreshesTheCellLater) {
  Numerical();
  plat::Window* s = Strings();
  // As above, the GUI thread sits in join(), so setters that waited for it would deadlock. The
  // cells can change only once WaitFor lets the posted refreshes through.
  std::thread([] {
    Variables_SetNumericalVariable(7, 42.0f);
    Variables_SetStringVariable(7, "from the run");
  }).join();
  EXPECT_TRUE(t::WaitFor([] { return NumCell(7) == "42"; }, 30000, "the numerical cell"));
  EXPECT_TRUE(t::WaitFor([&] { return t::Text(Cell(s, kVarStrCellFirst, 7)) == "from the run"; }, 30000,
                         "the string cell"));
  Variables_SetNumericalVariable(8, 1.5f);  // on the GUI thread: at once
  // 1.5 with 0 digits is rounded to "2". No WaitFor is needed, because a setter on the GUI thread
  // updates the cell before it returns.
  EXPECT_EQ(NumCell(8), "2");
}

TEST_F(VariableWindows, SaveAsLoadAndPrintGoThroughTheirDialogs) {
  Variables_SetNumericalKind(3, 1, 2);
  Variables_SetNumericalVariable(3, 2.5f);
  plat::Window* w = Numerical();
  // The answer names the file "v" with no extension, and the save is expected to add ".TXT".
  t::Answer("save", {1, {(root / "v").string()}, {}});
  Command(w, kVarNumSaveAs);
  ASSERT_TRUE(fs::exists(root / "v.TXT"));
  const std::vector<plat::ScriptedRequest> requests = t::Requests();
  // A single request shows that saving to a new name raises no overwrite question.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].caption, "Save File As");
  EXPECT_EQ(requests[0].fields.at("initialDir"), App_Folders().variablesFiles);

  // Saving over it asks first.
  t::Answer("save", {1, {(root / "v.TXT").string()}, {}});
  t::Answer("messagebox", plat::kIdNo);
  // The stored value now differs from the 2.5 in the file. As the overwrite is answered with No,
  // the load further down must bring 2.5 back; a 9 would mean the file had been written after all.
  Variables_SetNumericalVariable(3, 9.0f);
  Command(w, kVarNumSaveAs);
  EXPECT_EQ(BoxTexts().back(), "Save File As: The file " + (root / "v.TXT").string() +
                                   " already exists.\nDo you want to overwrite it?");

  t::Answer("open", {1, {(root / "v.TXT").string()}, {}});
  Command(w, kVarNumLoad);
  EXPECT_EQ(Value(3), 2.5f);
  EXPECT_EQ(NumCell(3), "2.50");
  EXPECT_EQ(t::Requests().back().caption, "Open a Numerical Variables File");
  EXPECT_EQ(t::Requests().back().fields.at("initialDir"), root.string()) << "the folder of the last dialog";

  const fs::path pdf = root / "numerical.pdf";
  // The output file in the answer sends the printout to a PDF in the test's folder, where its
  // existence and size can be checked.
  t::Answer("print", {1, {}, {{"outputFile", pdf.string()}}});
  Command(w, kVarNumPrint);
  EXPECT_TRUE(fs::exists(pdf));
  EXPECT_GT(fs::file_size(pdf), 0u);
}

TEST_F(VariableWindows, TheSetupDialogSetsKindAndDigitsWithinTheirBounds) {
  plat::Window* w = Numerical();
  Variables_SetNumericalVariable(1, 2.25f);
  Variables_SetNumericalVariable(20, 1.0f);
  // The handler is only registered here. It runs while the Settings command below is being
  // handled, with the dialog open, so the dialog's checks have to stand inside it.
  t::OnDialog(kVariablesSetupDialog, [](plat::Window* d) {
    EXPECT_EQ(plat::GetWindowText(d), "Numerical Variables : Settings");
    EXPECT_EQ(plat::GetDlgItemText(d, kVarSetupNumber), "1");
    EXPECT_TRUE(t::IsChecked(t::Control(d, kVarSetupInteger)));
    EXPECT_FALSE(t::IsEnabled(t::Control(d, kVarSetupDigits)));
    t::Click(t::Control(d, kVarSetupReal));
    EXPECT_EQ(plat::GetDlgItemText(d, kVarSetupDigits), "0");
    EXPECT_TRUE(t::IsEnabled(t::Control(d, kVarSetupDigits)));
    // Two steps up from 12 go to 13 and then stay there, as 13 is the most digits allowed.
    t::Type(t::Control(d, kVarSetupDigits), "12");
    t::UpDown(t::Control(d, kVarSetupDigitsSpin), true);
    t::UpDown(t::Control(d, kVarSetupDigitsSpin), true);
    EXPECT_EQ(plat::GetDlgItemText(d, kVarSetupDigits), "13");
    // Two steps down from 1 go to 0 and stay there.
    t::Type(t::Control(d, kVarSetupDigits), "1");
    t::UpDown(t::Control(d, kVarSetupDigitsSpin), false);
    t::UpDown(t::Control(d, kVarSetupDigitsSpin), false);
    EXPECT_EQ(plat::GetDlgItemText(d, kVarSetupDigits), "0");
    // Two steps up from 0 leave variable 1 as a real with 2 digits, the pair checked after the
    // dialog closes.
    t::UpDown(t::Control(d, kVarSetupDigitsSpin), true);
    t::UpDown(t::Control(d, kVarSetupDigitsSpin), true);
    // The number spin stops at 1 and at 20 and shows that variable.
    t::UpDown(t::Control(d, kVarSetupNumberSpin), false);
    EXPECT_EQ(plat::GetDlgItemText(d, kVarSetupNumber), "1");
    t::Type(t::Control(d, kVarSetupNumber), "20");
    t::UpDown(t::Control(d, kVarSetupNumberSpin), true);
    EXPECT_EQ(plat::GetDlgItemText(d, kVarSetupNumber), "20");
    // Variable 20 is now the one shown, so this click makes it a real with 0 digits and leaves
    // variable 1 alone.
    t::Click(t::Control(d, kVarSetupReal));
    t::Click(t::Control(d, plat::kIdOk));
  });
  Command(w, kVarNumSettings);
  EXPECT_EQ(Kind(1), std::make_pair(1, 2));
  EXPECT_EQ(Kind(20), std::make_pair(1, 0));
  EXPECT_EQ(NumCell(1), "2.25") << "OK rewrites the cells";

  // Integer forces digits 0; back to Real shows 0. Cancel keeps the kinds
  // chosen, and the cells as they were.
  t::OnDialog(kVariablesSetupDialog, [](plat::Window* d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kVarSetupNumber), "20") << "the variable shown last time";
    // Typing 2 and stepping down lands on variable 1, and the step loads its settings: the 2
    // digits from the first dialog.
    t::Type(t::Control(d, kVarSetupNumber), "2");
    t::UpDown(t::Control(d, kVarSetupNumberSpin), false);
    EXPECT_EQ(plat::GetDlgItemText(d, kVarSetupDigits), "2");
    t::Click(t::Control(d, kVarSetupInteger));
    EXPECT_EQ(plat::GetDlgItemText(d, kVarSetupDigits), "0");
    t::Click(t::Control(d, kVarSetupReal));
    EXPECT_EQ(plat::GetDlgItemText(d, kVarSetupDigits), "0");
    // The kind is stored as soon as it is chosen, so the Cancel that follows does not undo it.
    t::Click(t::Control(d, kVarSetupInteger));
    t::Click(t::Control(d, plat::kIdCancel));
  });
  Command(w, kVarNumSettings);
  EXPECT_EQ(Kind(1), std::make_pair(0, 0));
  // Had Cancel rewritten the cells, 2.25 with 0 digits would now show as "2".
  EXPECT_EQ(NumCell(1), "2.25") << "Cancel leaves the cells";
}

}  // namespace
}  // namespace app
