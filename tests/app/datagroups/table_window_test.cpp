// The table window of a group: opening, rows and scrolling, the refresh
// codes, the refusals while a program runs, operator mode's extras, a
// verdict reversed with and without a reason, the reason-string setup,
// the output to ProLink, refreshes from another thread, and a unit switch.
#include <thread>

#include "common/desktop_font.h"
#include "common/messages.h"
#include "datagroups/data_file.h"
#include "datagroups/group_file.h"
#include "datagroups/ids.h"
#include "datagroups/prolink.h"
#include "datagroups/table_layout.h"
#include "datagroups/table_window.h"
#include "fixture.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "settings/units.h"

namespace app::test {
namespace {

using plat::test::Click;
using plat::test::Control;
using plat::test::Text;

// Shared helpers for the table window tests. They read a group's table through the same layout and
// row functions under the table lock, and drive the window by messages, so a test can compare the
// text of the rows without reading pixels.
class TableWindowTest : public DataGroupsTest {
 protected:
  // Operator mode and its permissions are set outside the fixture's own data, so they are put back
  // here before the base class cleans up. Otherwise buttons greyed in one test would still be grey
  // in the next.
  void TearDown() override {
    Session_SetOperatorModeOn(false);
    OperatorMode_MutableState().permissions = {};
    DataGroupsTest::TearDown();
  }

  // The numbers shown in the rows of group `index`, "" for an empty row.
  std::vector<std::string> ShownNumbers(int index) {
    // The lock is held from the layout to the last row, so that values arriving from another
    // thread cannot shift the rows halfway through the reading.
    std::lock_guard guard(DataPack_TableLock());
    const DataGroup& g = G(index);
    const TableLayout l = DataPack_LayoutTable(g, 8, 16);
    std::vector<std::string> numbers;
    // Slots are counted from tableTopRow, so the result follows the scroll position. Column 0
    // holds the number: with a top row of 2 the first entry is "3".
    for (int r = 0; r < kTableRows; ++r) numbers.push_back(DataPack_TableRow(g, l, g.tableTopRow + r)[0]);
    return numbers;
  }
  // Text of one cell. Unlike ShownNumbers, `slot` counts from the first value of the group and
  // ignores scrolling. The column must be part of the group's layout: for a missing one, find
  // gives end() and the index would lie past the row.
  std::string Cell(int index, int slot, TableColumn column) {
    std::lock_guard guard(DataPack_TableLock());
    const TableLayout l = DataPack_LayoutTable(G(index), 8, 16);
    const auto at = std::find(l.columns.begin(), l.columns.end(), column);
    return DataPack_TableRow(G(index), l, slot)[static_cast<std::size_t>(at - l.columns.begin())];
  }
  // Sent and not posted, so the window has handled the command by the time this returns and a test
  // can check the outcome on the next line.
  void Command(int index, unsigned id) {
    plat::SendMessage(DataPack_GetTableWindow(index), plat::kWmCommand, id, 0);
  }
  // Texts of the message boxes recorded so far, oldest first. Other kinds of request are skipped,
  // so back() is the latest message even if a dialog was opened after it.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") texts.push_back(r.text);
    return texts;
  }
  // Both ends are included: Range(3, 12) gives the ten texts "3" to "12".
  static std::vector<std::string> Range(int first, int last) {
    std::vector<std::string> v;
    for (int n = first; n <= last; ++n) v.push_back(std::to_string(n));
    return v;
  }
};

TEST_F(TableWindowTest, OpensWithItsTitleShowsTenRowsAndScrolls) {
  const int g = Make(kKindNumerical, 20, "Width");
  const int unnamed = Make(kKindPassFail, 5, "");
  for (int i = 0; i < 12; ++i) AddNumber(g, static_cast<float>(i));
  // The menu item of the second group is added by hand, so that its check mark can be read back
  // when that group's window opens and closes.
  plat::AppendMenu(menu, 0, kCmdFirstDataGroup + 1, "item");

  EXPECT_EQ(DataPack_RefreshTableWindow(table, g), kDpWindowNotOpen);
  ASSERT_EQ(DataPack_ToggleDataGroupWindow(nullptr, g), kDpOk);
  plat::Window* w = DataPack_GetTableWindow(g);
  ASSERT_NE(w, nullptr);
  // Titles count from 1 while group indexes count from 0, so index 0 reads #1.
  EXPECT_EQ(plat::GetWindowText(w), "Data Group #1 - Width");
  EXPECT_EQ(plat::GetClassName(w), "DataPackWindowStructsClass");
  EXPECT_EQ(G(g).tableOpen, 1);
  EXPECT_EQ(ShownNumbers(g), Range(1, 10));

  plat::Window* bar = Control(w, kTableScroll);
  // Twelve values in ten rows leave two steps to scroll. Two line-downs move the top row from 0 to
  // 2, which shows 3 to 12, and a third has nowhere to go.
  plat::test::Scroll(bar, plat::kSbLineDown);
  plat::test::Scroll(bar, plat::kSbLineDown);
  plat::test::Scroll(bar, plat::kSbLineDown);  // at the end already: stays
  EXPECT_EQ(ShownNumbers(g), Range(3, 12));
  plat::test::Scroll(bar, plat::kSbTop);
  EXPECT_EQ(ShownNumbers(g), Range(1, 10));

  // Menu item 17001 opens the second group's window and is checked.
  ASSERT_EQ(DataPack_ToggleDataGroupWindow(nullptr, unnamed), kDpOk);
  // A group with an empty name gets the bare number, without the dash that would otherwise precede
  // the name.
  EXPECT_EQ(plat::GetWindowText(DataPack_GetTableWindow(unnamed)), "Data Group #2");
  EXPECT_NE(plat::GetMenuState(menu, kCmdFirstDataGroup + 1, plat::kMfByCommand) & plat::kMfChecked, 0u);

  // Partial refreshes: what the group lacks is 6, a closed window 8.
  EXPECT_EQ(DataPack_RefreshTableStrings(table, g), kDpBadIndex);
  EXPECT_EQ(DataPack_RefreshTableLabels(table, g), kDpBadIndex);
  EXPECT_EQ(DataPack_RefreshTableRows(table, g), kDpOk);
  // Closing must undo what opening did: the window handle, the tableOpen flag and the menu check
  // are tested in turn.
  DataPack_CloseAllDataGroupWindows();
  EXPECT_EQ(DataPack_GetTableWindow(g), nullptr);
  EXPECT_EQ(G(unnamed).tableOpen, 0);
  EXPECT_EQ(plat::GetMenuState(menu, kCmdFirstDataGroup + 1, plat::kMfByCommand) & plat::kMfChecked, 0u);
  EXPECT_EQ(DataPack_RefreshTablePassFail(table, g), kDpWindowNotOpen);
  // Two groups exist, with indexes 0 and 1, so 2 is the first index to be refused.
  EXPECT_EQ(DataPack_ToggleDataGroupWindow(nullptr, 2), kDpBadIndex);

  DataPack_OpenAllDataGroupWindows();
  EXPECT_NE(DataPack_GetTableWindow(g), nullptr);
  EXPECT_NE(DataPack_GetTableWindow(unnamed), nullptr);
}

TEST_F(TableWindowTest, ARunGreysClearAndRemoveAndTheCommandsAreRefused) {
  const int g = Make(kKindStrings, 10, "Lot");
  AddString(g, "A7");
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  plat::Window* w = DataPack_GetTableWindow(g);
  EXPECT_TRUE(plat::test::IsEnabled(Control(w, kTableClear)));

  Session_SetRunState(kRunRunning);
  // Setting the run state and greying the buttons are separate calls. The test waits for the grey
  // state, so it does not depend on the buttons having changed when this call returns.
  DataPack_DisableGroupWindowButtons();
  ASSERT_TRUE(plat::test::WaitFor([&] { return !plat::test::IsEnabled(Control(w, kTableClear)); }, 60000, "grey"));
  EXPECT_FALSE(plat::test::IsEnabled(Control(w, kTableRemove)));
  // Add Value stays enabled during a run although adding is refused: its command answers with the
  // message checked below.
  EXPECT_TRUE(plat::test::IsEnabled(Control(w, kTableAddValue)));

  // These commands go straight to the window, so the greyed Clear button does not stop its command
  // from arriving. The handler itself has to refuse it.
  const struct {
    unsigned id;
    const char* text;
  } refused[] = {
      {kTableAddValue, "You must first stop the program\nto add an item to a data group."},
      {kCmdTableOpen, "You must first stop the program\nto save the data to file."},
      {kCmdTableSaveAs, "You must first stop the program\nto save the data to file."},
      {kCmdTableOptions, "You must first stop the program\nto change the Data Group options."},
      {kCmdTablePrint, "You must first stop the program\nto print the data."},
      {kTableClear, "You must first stop the program\nto carry out this operation."},
  };
  for (const auto& r : refused) {
    // The answer is queued first because the message box opens inside the command, which would not
    // return until the box is closed.
    plat::test::Answer("messagebox", plat::kIdOk);
    Command(g, r.id);
    // An assertion that ends the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().back(), r.text) << r.id;
  }
  EXPECT_EQ(G(g).count, 1) << "the refused Clear kept the value";

  Session_SetRunState(kRunStopped);
  DataPack_EnableGroupWindowButtons();
  ASSERT_TRUE(plat::test::WaitFor([&] { return plat::test::IsEnabled(Control(w, kTableClear)); }, 60000, "enable"));
  Command(g, kTableClear);
  EXPECT_EQ(G(g).count, 0);
}

TEST_F(TableWindowTest, OperatorModeGreysWhatItsExtrasSay) {
  const int g = Make(kKindNumerical, 10);
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  plat::Window* w = DataPack_GetTableWindow(g);
  // One permission is set and Clear alone may turn grey. Remove must stay enabled, unlike during a
  // run, where both are greyed.
  OperatorMode_MutableState().permissions.disableDataGroupClear = 1;
  Session_SetOperatorModeOn(true);
  DataPack_PostToTableWindows(kMsgApplyOperatorModeExtras);
  ASSERT_TRUE(plat::test::WaitFor([&] { return !plat::test::IsEnabled(Control(w, kTableClear)); }, 60000, "grey"));
  EXPECT_TRUE(plat::test::IsEnabled(Control(w, kTableRemove)));
}

TEST_F(TableWindowTest, AClickOnAVerdictReversesItAndAsksForAReason) {
  const int g = Make(kKindNumerical, 10);
  AddNumber(g, 1.0f, 1);
  AddNumber(g, 2.0f, 1);
  // Reversal is off and the window is closed at this point. The result shows that the closed
  // window is reported first; once it is open, the same call gives kDpReversalOff.
  EXPECT_EQ(DataPack_ToggleValuePassFail(0, nullptr, table, g, 0), kDpWindowNotOpen);
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  EXPECT_EQ(DataPack_ToggleValuePassFail(0, nullptr, table, g, 0), kDpReversalOff);

  // Reversal on, reason strings on with an empty list: nothing is asked.
  G(g).reversalEnabled = 1;
  G(g).reasonStringsOn = 1;
  EXPECT_EQ(DataPack_ToggleValuePassFail(1, nullptr, table, g, 0), kDpOk);
  // The parentheses mark a verdict that was reversed by hand. Reversing it a second time returns
  // to the plain "Pass" below.
  EXPECT_EQ(Cell(g, 0, TableColumn::kVerdict), "(Fail)");
  EXPECT_EQ(G(g).numFail, 1);
  // Nothing was asked above, so a reason is planted by hand to show that the second reversal
  // empties it.
  G(g).reasons[0] = "kept";
  EXPECT_EQ(DataPack_ToggleValuePassFail(1, nullptr, table, g, 0), kDpOk);
  EXPECT_EQ(Cell(g, 0, TableColumn::kVerdict), "Pass");
  EXPECT_EQ(G(g).reasons[0], "") << "the mark went off: the reason goes";

  // With reasons: a click on the verdict cell asks; no selection is refused,
  // then the second reason is taken.
  G(g).reasonStringList = {"Scratch", "Burr"};
  // The responder is registered before the reversal because the dialog runs inside that call.
  plat::test::OnDialog("Specify a Reason String", [](plat::Window* d) {
    plat::Window* list = Control(d, kReasonList);
    EXPECT_EQ(plat::test::Items(list), (std::vector<std::string>{"Scratch", "Burr"}));
    EXPECT_EQ(plat::test::Selection(list), 0);
    // A selection of -1 clears the list. OK then brings up a message and leaves the dialog open,
    // so the same responder can choose entry 1, "Burr", and press OK again.
    plat::SendMessage(list, plat::kLbSetCurSel, static_cast<plat::WParam>(-1), 0);
    plat::test::Answer("messagebox", plat::kIdOk);
    Click(Control(d, plat::kIdOk));
    plat::test::Select(list, 1);
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(DataPack_ToggleValuePassFail(1, nullptr, table, g, 1), kDpOk);
  EXPECT_EQ(G(g).reasons[1], "Burr");
  EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid Reason String Selection."});

  // Cancel leaves an empty reason.
  G(g).reasons[0] = "old";
  // Value 0 is back to its original verdict here, so this reversal marks it again and asks. Cancel
  // gives up the reason but not the reversal: "old" is replaced by an empty text and the cell
  // still reads "(Fail)".
  plat::test::OnDialog("Specify a Reason String", [](plat::Window* d) { Click(Control(d, plat::kIdCancel)); });
  EXPECT_EQ(DataPack_ToggleValuePassFail(1, nullptr, table, g, 0), kDpOk);
  EXPECT_EQ(G(g).reasons[0], "");
  EXPECT_EQ(Cell(g, 0, TableColumn::kVerdict), "(Fail)");
}

TEST_F(TableWindowTest, AClickOnTheVerdictCellReversesThatRow) {
  const int g = Make(kKindStrings, 10);
  AddString(g, "a", 1);
  AddString(g, "b", 1);
  G(g).reversalEnabled = 1;
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  TableLayout l;
  {
    std::lock_guard guard(DataPack_TableLock());
    // The click has to hit the cell as the window lays it out, so the layout is built from the
    // measured desktop font, with 8 by 16 as the fallback for a metric that is not positive. The
    // fixed 8 by 16 of Cell will do for reading text but could miss here.
    const DesktopFontMetrics m = App_MeasureDesktopFont();
    l = DataPack_LayoutTable(G(g), m.charWidth > 0 ? m.charWidth : 8, m.height > 0 ? m.height : 16);
  }
  const auto at = std::find(l.columns.begin(), l.columns.end(), TableColumn::kVerdict) - l.columns.begin();
  // Halfway between this column's left edge and the next entry of `left`, which serves as the
  // right edge.
  const int x = (l.left[static_cast<std::size_t>(at)] + l.left[static_cast<std::size_t>(at) + 1]) / 2;
  // One row height is taken by the header, so data row k starts at gridTop + (k + 1) * rowHeight.
  // With a height of 20, the second row spans 40 to 60 below gridTop and the click lands at 50.
  const int y = l.gridTop + 2 * l.rowHeight + l.rowHeight / 2;  // the second row
  plat::SendMessage(DataPack_GetTableWindow(g), plat::kWmLButtonDown, 0, plat::PackPoint(x, y));
  EXPECT_EQ(Cell(g, 1, TableColumn::kVerdict), "(Fail)");
  EXPECT_EQ(Cell(g, 0, TableColumn::kVerdict), "Pass");
}

TEST_F(TableWindowTest, ALabelIsEditedByAClickUnlessOperatorModeGreysIt) {
  const int g = Make(kKindNumerical, 10);
  // Labels are switched on before the layout is built, because the click position below is looked
  // up from the label column.
  G(g).includeLabels = 1;
  AddNumber(g, 1.0f, 1, "old");
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  plat::Window* w = DataPack_GetTableWindow(g);
  TableLayout l;
  {
    std::lock_guard guard(DataPack_TableLock());
    const DesktopFontMetrics m = App_MeasureDesktopFont();
    l = DataPack_LayoutTable(G(g), m.charWidth > 0 ? m.charWidth : 8, m.height > 0 ? m.height : 16);
  }
  const auto at = static_cast<std::size_t>(std::find(l.columns.begin(), l.columns.end(), TableColumn::kLabel) -
                                           l.columns.begin());
  const plat::LParam firstRow =
      plat::PackPoint((l.left[at] + l.left[at + 1]) / 2, l.gridTop + l.rowHeight + l.rowHeight / 2);

  plat::test::OnDialog("Edit Label", [](plat::Window* d) {
    EXPECT_EQ(Text(Control(d, kEditLabelText)), "old");
    // The typed text replaces "old", and the blanks around it are trimmed when the label is
    // stored.
    plat::test::Type(Control(d, kEditLabelText), " new label ");
    Click(Control(d, plat::kIdOk));
  });
  plat::SendMessage(w, plat::kWmLButtonDown, 0, firstRow);
  EXPECT_EQ(G(g).labels[0], "new label");

  // Greyed by operator mode: the click opens nothing (a dialog would fail
  // the responder's deadline).
  OperatorMode_MutableState().permissions.disableLabelEditing = 1;
  Session_SetOperatorModeOn(true);
  DataPack_PostToTableWindows(kMsgApplyOperatorModeExtras);
  // The extras message was posted, so it is still queued. Pumping delivers it before the click,
  // which is sent directly and would otherwise overtake it.
  plat::test::Pump();
  plat::SendMessage(w, plat::kWmLButtonDown, 0, firstRow);
  EXPECT_EQ(G(g).labels[0], "new label");
}

TEST_F(TableWindowTest, ReasonSetupFollowsItsSpinRules) {
  const int g = Make(kKindPassFail, 10);
  G(g).reasonStringList = {"one", "two", "three"};
  plat::test::OnDialog("Setup the Pass / Fail Override Reason Strings", [](plat::Window* d) {
    EXPECT_EQ(Text(Control(d, kReasonCount)), "3");
    EXPECT_EQ(Text(Control(d, kReasonNumber)), "1");
    plat::test::UpDown(Control(d, kReasonNumberSpin), true);
    plat::test::UpDown(Control(d, kReasonNumberSpin), true);
    plat::test::UpDown(Control(d, kReasonNumberSpin), true);  // stops at the count
    EXPECT_EQ(Text(Control(d, kReasonNumber)), "3");
    EXPECT_EQ(Text(Control(d, kReasonText)), "three");
    // This edit belongs to the third reason, which the next step drops by lowering the count to
    // two.
    plat::test::Type(Control(d, kReasonText), "  third  ");
    plat::test::UpDown(Control(d, kReasonCountSpin), false);  // three lowered to two shows the second
    EXPECT_EQ(Text(Control(d, kReasonCount)), "2");
    EXPECT_EQ(Text(Control(d, kReasonNumber)), "2");
    EXPECT_EQ(Text(Control(d, kReasonText)), "two");
    // From two, the first step gives 1, the second 0, and the third must not go below that.
    plat::test::UpDown(Control(d, kReasonCountSpin), false);
    plat::test::UpDown(Control(d, kReasonCountSpin), false);
    plat::test::UpDown(Control(d, kReasonCountSpin), false);  // stays at 0
    EXPECT_EQ(Text(Control(d, kReasonCount)), "0");
    EXPECT_EQ(Text(Control(d, kReasonNumber)), "- - -");
    EXPECT_EQ(Text(Control(d, kReasonText)), "- - -");
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kReasonText)));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kReasonNumberSpin)));
    // Raising the count from 0 to 1 makes the text editable again. The text typed next is stored
    // trimmed, so the list ends up as the single entry "new".
    plat::test::UpDown(Control(d, kReasonCountSpin), true);
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kReasonText)));
    plat::test::Type(Control(d, kReasonText), " new ");
    Click(Control(d, plat::kIdOk));
  });
  // Returns 1 when the dialog ends with OK and 0 on Cancel. After Cancel the raised count is
  // discarded and the group's list is unchanged.
  EXPECT_EQ(DataPack_ShowSetupReasonStringsDialog(nullptr, table, g), 1);
  EXPECT_EQ(G(g).reasonStringList, std::vector<std::string>{"new"});

  plat::test::OnDialog("Setup the Pass / Fail Override Reason Strings", [](plat::Window* d) {
    plat::test::UpDown(Control(d, kReasonCountSpin), true);
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(DataPack_ShowSetupReasonStringsDialog(nullptr, table, g), 0);
  EXPECT_EQ(G(g).reasonStringList, std::vector<std::string>{"new"});
}

TEST_F(TableWindowTest, RefreshesFromAnotherThreadArePaintedWithoutStallingIt) {
  const int g = Make(kKindNumerical, 3000, "Width");
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  plat::Window* w = DataPack_GetTableWindow(g);
  // Set by the producer after its last value and polled by the GUI thread, hence atomic.
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int i = 0; i < 300; ++i) AddNumber(g, static_cast<float>(i));
    done = true;
  });
  // The GUI thread paints while the values arrive; the producer never
  // waits for it.
  ASSERT_TRUE(plat::test::WaitFor(
      [&] {
        // Invalidating and updating forces a paint at each poll, so painting really overlaps with
        // the adding.
        plat::InvalidateRect(w, nullptr, false);
        plat::UpdateWindow(w);
        return done.load();
      },
      60000, "the producer"));
  // Joined before the last pump, so no value can arrive after the remaining messages are handled.
  // With 300 values the table has followed the newest ones and shows the last ten, 291 to 300.
  producer.join();
  plat::test::Pump();
  EXPECT_EQ(ShownNumbers(g), Range(291, 300));
}

TEST_F(TableWindowTest, AUnitSwitchRestatesValuesByTheirDimension) {
  Units_InitAngleConstants();  // as start-up does
  Units_SetUnits(kUnitInch, kAngleDegrees);
  const int g = Make(kKindNumerical, 10);
  float axes[20] = {};
  // The same value and limits are stored under three types, so value i has type i. From inch to
  // mil, type 0 scales by 1000 (2 becomes 2000), type 1 stays at 2, and type 2 scales by 1000
  // squared (2 becomes 2.0e6). The limits must scale along with their value.
  for (int type : {0, 1, 2})
    ASSERT_EQ(DataPack_AddValue(table, g, 2.0f, 2.0f, 1.0f, 3.0f, 3, 1, "", kAddEvery, nullptr, axes, {}, 0, -1, "",
                                "", type),
              kDpOk);
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  Units_Switch(nullptr, kUnitMil, kAngleDegrees, 0);
  const DataGroup& d = G(g);
  EXPECT_FLOAT_EQ(d.values[0], 2000.0f);
  EXPECT_FLOAT_EQ(d.lowerLimits[0], 1000.0f);
  EXPECT_FLOAT_EQ(d.upperLimits[0], 3000.0f);
  EXPECT_FLOAT_EQ(d.values[1], 2.0f);
  EXPECT_FLOAT_EQ(d.values[2], 2.0e6f);
  EXPECT_FLOAT_EQ(d.upperLimits[2], 3.0e6f);
  // Puts inches back so that the mils chosen here do not carry over into later tests.
  Units_SetUnits(kUnitInch, kAngleDegrees);
}

// ---- output to ProLink ----------------------------------------------------------------------

class TableProLinkTest : public TableWindowTest {
 protected:
  // Prepares an output that runs on command and clears the group afterwards. Databases left from
  // before are freed first, then "line" is created and made active before the output is switched
  // on.
  void SetUp() override {
    TableWindowTest::SetUp();
    ProLink_FreeDatabases();
    ProLink_InitializeFactors();
    ProLinkTransferOptions o;
    o.mode = kProLinkOnCommand;
    o.manualOutput = 1;
    o.clearAfterOutput = 1;
    ProLink_SetTransferOptions(o);
    ProLink_SetOutputSettings({});
    ProLink_SetActiveDatabase(ProLink_FindOrAddDatabase("line"));
    ProLink_SelectOutput();
    DataFile_SetOutputActive();
  }
  // Output is stopped before its databases are freed, and the base class cleans up last.
  void TearDown() override {
    DataFile_StopOutput();
    ProLink_FreeDatabases();
    ProLink_SetTransferOptions({});
    TableWindowTest::TearDown();
  }
};

// The same command is sent twice, first with the exchange file still present and then without it.
// Clearing after output is on in both cases, so the result of the hand-over alone decides whether
// the two values survive.
TEST_F(TableProLinkTest, TheGroupIsClearedOnlyAfterAHandOverThatWorked) {
  const int g = Make(kKindNumerical, 10, "Width");
  AddNumber(g, 1.5f, 1, "a");
  AddNumber(g, 2.5f, 0, "b");
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  EXPECT_TRUE(plat::test::IsEnabled(Control(DataPack_GetTableWindow(g), kTableProLink)));

  // The last exchange file has not been taken yet: the hand-over fails and
  // the group keeps its values.
  const fs::path folder = root / "Prolink";
  fs::create_directories(folder);
  { std::ofstream(folder / "Prolink-0.sta") << "waiting\r\n"; }
  // One answer is queued for the failure message of the first attempt. The second attempt gets
  // none, as it is expected to succeed without a message.
  plat::test::Answer("messagebox", plat::kIdOk);
  Command(g, kTableProLink);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(G(g).count, 2);

  // Removing the file stands for the receiver having taken it, which frees the way for the next
  // hand-over.
  fs::remove(folder / "Prolink-0.sta");
  Command(g, kTableProLink);
  EXPECT_EQ(G(g).count, 0);
  const std::string sent = ReadAll(folder / "Prolink-0.sta");
  // Label and value are written with six decimals, so 1.5 appears as 1.500000. The failed value
  // "b" is sent as well.
  EXPECT_NE(sent.find("DATA|a|1.500000"), std::string::npos) << sent;
  EXPECT_NE(sent.find("DATA|b|2.500000"), std::string::npos) << sent;
}

}  // namespace
}  // namespace app::test
