// The manage and setup dialogs of data groups, the Data Groups menu items
// they keep, and the map view's per-value state beside the groups.
#include "carryover/carryover.h"
#include "common/placement.h"
#include "datagroups/definitions.h"
#include "datagroups/ids.h"
#include "datagroups/manage.h"
#include "datagroups/map_view_states.h"
#include "datagroups/table_window.h"
#include "fixture.h"
#include "platform/controls.h"
#include "platform/window.h"

namespace app::test {
namespace {

using plat::test::Click;
using plat::test::Control;
using plat::test::Text;
using plat::test::Type;

constexpr const char* kManage = "Manage Existing Data Groups";
constexpr const char* kSetup = "Setup Data Groups";
constexpr int kEscape = 0x1B;

// Each step goes to the control by itself, so a test can push past a limit and then read where the
// number stopped.
void Spin(plat::Window* d, int spin, bool up, int times = 1) {
  for (int i = 0; i < times; ++i) plat::test::UpDown(Control(d, spin), up);
}

// Gives the dialogs a real menu to work on. The tests run a dialog through RunManage and then read
// its effect from the fixture's group table, from the pop-up and from the recorded message boxes.
class ManageTest : public DataGroupsTest {
 protected:
  void SetUp() override {
    DataGroupsTest::SetUp();
    // A menu bar with a Data Groups pop-up, as the main window has.
    bar = plat::CreateMenu();
    groups = plat::CreatePopupMenu();
    // These four ids stand for the fixed items of the pop-up. They lie outside the range of the
    // per-group ids, so GroupItems leaves them out.
    for (unsigned id : {4400u, 4401u, 4402u, 4403u}) plat::AppendMenu(groups, 0, id, "item");
    plat::AppendMenu(bar, plat::kMfPopup, reinterpret_cast<std::uintptr_t>(groups), "Data groups");
    App_SetMainMenus(bar, nullptr);
    // Managing starts out greyed, so a test that finds it enabled knows that a dialog did it.
    App_EnableMenuCommand(kCmdManageDataGroups, false);
  }
  void TearDown() override {
    // The application lets go of the menus before the bar is destroyed, so that it is not left
    // holding a destroyed menu. The pop-up needs no call of its own here, as it was appended to
    // the bar as a submenu.
    App_SetMainMenus(nullptr, nullptr);
    plat::DestroyMenu(bar);
    DataGroupsTest::TearDown();
  }

  // The script has to be registered before the dialog is shown, because the show call returns only
  // when the dialog has ended. Each script must therefore finish with OK or Escape.
  void RunManage(std::function<void(plat::Window*)> script) {
    plat::test::OnDialog(kManage, std::move(script));
    DataPack_ShowManageDialog(App_Instance(), nullptr);
  }

  // The per-group items of the pop-up, as "id text".
  std::vector<std::string> GroupItems() {
    std::vector<std::string> items;
    for (int p = 0; p < plat::GetMenuItemCount(groups); ++p) {
      const unsigned id = plat::GetMenuItemId(groups, p);
      // The upper bound is exclusive. Group i has the id 17000 + i, so the thousandth group still
      // falls inside with 17999.
      if (id >= kCmdFirstDataGroup && id < kCmdLastDataGroup)
        items.push_back(std::to_string(id) + " " + plat::GetMenuString(groups, id, plat::kMfByCommand));
    }
    return items;
  }
  bool ManageEnabled() {
    return (plat::GetMenuState(groups, kCmdManageDataGroups, plat::kMfByCommand) & plat::kMfGrayed) == 0;
  }
  // The texts of the boxes with this caption, in the order they were asked. Requests add up over
  // the whole test, so the size of the result also tells how often a box came up.
  std::vector<std::string> Captions(const char* caption) {
    std::vector<std::string> texts;
    for (const auto& r : plat::test::Requests())
      if (r.caption == caption) texts.push_back(r.text);
    return texts;
  }

  plat::Menu* bar = nullptr;
  plat::Menu* groups = nullptr;
};

// With 998 groups there is room for two more under the limit of 1000, so the count field may run
// from 0 to 2 only.
TEST_F(ManageTest, AppendCountStopsAtTheThousandthGroup) {
  for (int i = 0; i < 998; ++i) Make(kKindPassFail, 1);
  RunManage([](plat::Window* d) {
    // While the count is 0 there is no definition to show, so the fields hold dashes and are
    // disabled.
    EXPECT_EQ(Text(Control(d, kMngAppendIndex)), "- - -");
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kMngAppendName)));
    // Three steps up from 0 end at 2, the number of free places.
    Spin(d, kMngAppendCountSpin, true, 3);
    EXPECT_EQ(Text(Control(d, kMngAppendCount)), "2");
    EXPECT_EQ(Text(Control(d, kMngAppendIndex)), "1");
    EXPECT_EQ(Text(Control(d, kMngAppendMaximum)), "1000");
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kMngAppendNumerical)));
    // Typed counts are corrected into 0..2.
    Type(Control(d, kMngAppendCount), "7");
    EXPECT_EQ(Text(Control(d, kMngAppendCount)), "2");
    // The index is held to the count in the same way: 9 becomes 2, which also selects the second
    // definition for the edits that follow.
    Type(Control(d, kMngAppendIndex), "9");
    EXPECT_EQ(Text(Control(d, kMngAppendIndex)), "2");
    Type(Control(d, kMngAppendMaximum), "3");
    Click(Control(d, kMngAppendPassFail));
    Click(Control(d, kMngAppend));
    // Full: the count stays 0 and Append changes nothing.
    EXPECT_EQ(Text(Control(d, kMngAppendCount)), "0");
    Spin(d, kMngAppendCountSpin, true);
    EXPECT_EQ(Text(Control(d, kMngAppendCount)), "0");
    Click(Control(d, kMngAppend));
    Click(Control(d, plat::kIdOk));
  });
  ASSERT_EQ(table->count(), 1000);
  // The first definition was never edited and keeps the defaults, numerical with 1000 values. The
  // second took the typed 3 and the pass/fail kind. They follow the old groups in the order of
  // their definitions, at the indices 998 and 999.
  EXPECT_EQ(G(998).maximumValues, 1000);
  EXPECT_EQ(G(998).kind, kKindNumerical);
  EXPECT_EQ(G(999).maximumValues, 3);
  EXPECT_EQ(G(999).kind, kKindPassFail);
  // There is one entry for each group, and an entry has one state for each value the group may
  // hold, hence 3 for the last.
  EXPECT_EQ(table->mapViewStates.size(), 1000u);
  EXPECT_EQ(table->mapViewStates[999].size(), 3u);
  const auto items = GroupItems();
  ASSERT_EQ(items.size(), 1000u);
  // The id counts from 0 and the shown number from 1. A group without a name has no colon and name
  // after its number.
  EXPECT_EQ(items.back(), "17999 Data Group # 1000");
}

// The first of two definitions is good and the second is too large. The good group has to stay
// although the append as a whole reports an error.
TEST_F(ManageTest, MaximumNeverBelowOneAndAppendGoesOnPastAFailure) {
  RunManage([](plat::Window* d) {
    Spin(d, kMngAppendCountSpin, true, 2);
    // The blanks at the end stay while the name is being edited, as the check after the index
    // spins shows, and are dropped once the group is made.
    Type(Control(d, kMngAppendName), "Width  ");
    Type(Control(d, kMngAppendMaximum), "2");
    // From 2 the first step down reaches 1 and the other two change nothing. The two steps up that
    // follow then count from 1, not from a hidden lower number, and give 3.
    Spin(d, kMngAppendMaximumSpin, false, 3);
    EXPECT_EQ(Text(Control(d, kMngAppendMaximum)), "1");
    Spin(d, kMngAppendMaximumSpin, true, 2);
    EXPECT_EQ(Text(Control(d, kMngAppendMaximum)), "3");
    Spin(d, kMngAppendIndexSpin, true);  // the first definition is kept
    Type(Control(d, kMngAppendMaximum), "2000000");  // more than a group may keep
    Spin(d, kMngAppendIndexSpin, false);
    EXPECT_EQ(Text(Control(d, kMngAppendName)), "Width  ");
    EXPECT_EQ(Text(Control(d, kMngAppendMaximum)), "3");
    // The answer is queued before the click because the error box opens and waits inside it.
    plat::test::Answer("messagebox", plat::kIdOk);
    Click(Control(d, kMngAppend));
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(Captions("ERROR!"), std::vector<std::string>{"Error appending new data groups."});
  ASSERT_EQ(table->count(), 1);
  EXPECT_EQ(G(0).name, "Width");
  EXPECT_EQ(G(0).maximumValues, 3);
  // OK was pressed with a group in the table, which enables the command that SetUp greyed.
  EXPECT_TRUE(ManageEnabled());

  // A maximum typed below 1 is stored as 1.
  RunManage([](plat::Window* d) {
    Type(Control(d, kMngAppendCount), "1");
    Type(Control(d, kMngAppendMaximum), "0");
    Click(Control(d, kMngAppend));
    // Append has already changed the table when it returns, so leaving with Escape does not take
    // the new group back.
    plat::test::Key(d, kEscape);
  });
  ASSERT_EQ(table->count(), 2);
  EXPECT_EQ(G(1).maximumValues, 1);
}

// One press of Modify applies three different edits: a new name for the first group, a new size
// for the second and a new kind for the third. Only the first may keep its values.
TEST_F(ManageTest, ModifyKeepsValuesOfRenamedGroupsAndEmptiesResizedOnes) {
  Make(kKindNumerical, 10, "A");
  Make(kKindNumerical, 10, "B");
  Make(kKindStrings, 10, "C");
  // Every group gets exactly one value, so a count of 1 or 0 afterwards tells whether it was kept
  // or emptied.
  for (int i : {0, 1}) AddNumber(i, 1.5f);
  AddString(2, "x");
  // The second group will be made anew for its new size. These options are set to recognisable
  // values so that a missed one shows up in the checks below.
  G(1).statisticsOn = 0;
  G(1).includeNominals = 1;
  G(1).reasonStringList = {"scratch", "dent"};
  G(1).comPrefix = "P:";
  G(1).ddeCurrentRow = 7;
  G(1).decimals = 5;
  G(2).includeNominals = 1;
  plat::test::Answer("messagebox", plat::kIdYes);
  RunManage([](plat::Window* d) {
    Type(Control(d, kMngModifyName), "A2 ");
    // Moving to another index keeps the edits made at the last one, which is why all three are
    // applied together.
    Spin(d, kMngModifyIndexSpin, true);
    Type(Control(d, kMngModifyMaximum), "20");
    Spin(d, kMngModifyIndexSpin, true);
    Click(Control(d, kMngModifyNumerical));  // strings to numerical
    Click(Control(d, kMngModify));
    // Applied: the dialog shows the groups as they now are.
    EXPECT_EQ(Text(Control(d, kMngModifyIndex)), "1");
    EXPECT_EQ(Text(Control(d, kMngModifyName)), "A2");
    EXPECT_EQ(Text(Control(d, kMngRemoveName)), "A2");
    Click(Control(d, plat::kIdOk));
  });
  // One question covers all changed groups. The renamed group is counted too, although its values
  // stay.
  EXPECT_EQ(Captions("Confirm"), std::vector<std::string>{
                                      "You are about to make changes to 3 Data Groups. The data in these Data Groups "
                                      "may be lost. Are you sure that you want to continue?"});
  EXPECT_EQ(G(0).name, "A2");
  EXPECT_EQ(G(0).count, 1);
  EXPECT_EQ(G(1).count, 0);
  EXPECT_EQ(G(1).maximumValues, 20);
  // The options come across the re-creation.
  EXPECT_EQ(G(1).statisticsOn, 0);
  EXPECT_EQ(G(1).includeNominals, 1);
  EXPECT_EQ(G(1).reasonStringList, (std::vector<std::string>{"scratch", "dent"}));
  EXPECT_EQ(G(1).comPrefix, "P:");
  EXPECT_EQ(G(1).ddeCurrentRow, 7);
  EXPECT_EQ(G(1).decimals, 5);
  // The map view entry is made again with the group and follows its new size of 20.
  EXPECT_EQ(table->mapViewStates[1].size(), 20u);
  EXPECT_EQ(G(2).count, 0);
  EXPECT_EQ(G(2).kind, kKindNumerical);
  // The two storage flags change over with the kind, from strings to values.
  EXPECT_EQ(G(2).hasValues, 1);
  EXPECT_EQ(G(2).hasStrings, 0);
  EXPECT_EQ(G(2).includeNominals, 1);  // numerical now: nominals kept
  EXPECT_EQ(GroupItems(), (std::vector<std::string>{"17000 Data Group # 1: A2", "17001 Data Group # 2: B",
                                                    "17002 Data Group # 3: C"}));
}

// A changed size is remembered as a change and is not compared with the group again at the end.
// Going from 1000 to 500 and back to 1000 therefore still rebuilds the group and drops its value.
TEST_F(ManageTest, ASizeChangedAndChangedBackStillEmptiesTheGroup) {
  Make(kKindNumerical, 1000, "A");
  Make(kKindNumerical, 10, "B");
  AddNumber(0, 2.0f);
  AddNumber(1, 2.0f);
  // The answers are used up in this order, No for the first press of Modify and Yes for the
  // second.
  plat::test::Answer("messagebox", plat::kIdNo);
  plat::test::Answer("messagebox", plat::kIdYes);
  RunManage([](plat::Window* d) {
    Type(Control(d, kMngModifyMaximum), "500");
    // Leaving the group and coming back shows that the 500 was really taken into its definition
    // before it is changed back.
    Spin(d, kMngModifyIndexSpin, true);
    Spin(d, kMngModifyIndexSpin, false);
    EXPECT_EQ(Text(Control(d, kMngModifyMaximum)), "500");
    Type(Control(d, kMngModifyMaximum), "1000");
    Click(Control(d, kMngModify));  // No: nothing changes, the edits stay
    EXPECT_EQ(Text(Control(d, kMngModifyMaximum)), "1000");
    Click(Control(d, kMngModify));
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(Captions("Confirm").size(), 2u);
  EXPECT_EQ(G(0).maximumValues, 1000);
  EXPECT_EQ(G(0).count, 0);
  // The second group was visited but not edited, so its value stays.
  EXPECT_EQ(G(1).count, 1);
}

// Only one answer is queued and only one request is expected: Modify without edits shows a notice,
// while Reset drops edits in both the modify and the append part without asking.
TEST_F(ManageTest, ModifyWithoutChangesSaysSoAndResetDropsEdits) {
  Make(kKindNumerical, 10, "A");
  plat::test::Answer("messagebox", plat::kIdOk);
  RunManage([](plat::Window* d) {
    Click(Control(d, kMngModify));
    Type(Control(d, kMngModifyName), "Z");
    Type(Control(d, kMngAppendCount), "4");
    Click(Control(d, kMngReset));
    EXPECT_EQ(Text(Control(d, kMngModifyName)), "A");
    EXPECT_EQ(Text(Control(d, kMngAppendCount)), "0");
    EXPECT_EQ(Text(Control(d, kMngAppendName)), "- - -");
    Click(Control(d, plat::kIdOk));
  });
  const auto requests = plat::test::Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].caption, "Modify Data Groups");
  EXPECT_EQ(requests[0].text, "There are no changes to the existing data groups.");
  EXPECT_EQ(G(0).name, "A");
}

TEST_F(ManageTest, RemovingRenumbersTheItemsAndRewritesTheCarryover) {
  for (const char* name : {"a", "b", "c", "d", "e"}) Make(kKindNumerical, 4, name);
  DataPack_CreateMapViewStates(table);
  // The mark makes the state of group c recognisable, so that it can be found again at its new
  // index.
  table->mapViewStates[2][0].marked = 1;
  G(2).ddeRowCarryover = 1;
  // The pop-up is filled for the five groups first, so that the removal has items to renumber.
  DataPack_RebuildDataGroupMenuItems();
  RunManage([](plat::Window* d) {
    Spin(d, kMngRemoveIndexSpin, true);
    EXPECT_EQ(Text(Control(d, kMngRemoveName)), "b");
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kMngRemoveNumerical)));
    // Removing acts at once on the chosen group, here the second, and the index then goes back to
    // 1.
    Click(Control(d, kMngRemove));
    EXPECT_EQ(Text(Control(d, kMngRemoveIndex)), "1");
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_TRUE(plat::test::Requests().empty());  // nothing asked
  EXPECT_EQ(GroupItems(), (std::vector<std::string>{"17000 Data Group # 1: a", "17001 Data Group # 2: c",
                                                    "17002 Data Group # 3: d", "17003 Data Group # 4: e"}));
  ASSERT_EQ(table->mapViewStates.size(), 4u);
  // Group c moved from index 2 to index 1 when b was removed.
  EXPECT_EQ(table->mapViewStates[1][0].marked, 1);  // c's state moved with it
  const std::string carryover = ReadAll(root / "Setups" / "qnZoZuza.dgco");
  // The line ends on both sides are part of the search, so that 004 inside a longer line does not
  // count as a match.
  EXPECT_NE(carryover.find("\r\n004\r\n"), std::string::npos) << carryover;
}

// The title of each group's open table window, "" when closed.
std::vector<std::string> Titles(int groups) {
  std::vector<std::string> titles;
  // Looks one place past the last group as well, so that a window left open at an index that no
  // longer has a group is noticed.
  for (int i = 0; i < groups + 1; ++i) {
    plat::Window* w = DataPack_GetTableWindow(i);
    titles.push_back(w ? plat::GetWindowText(w) : "");
  }
  return titles;
}

TEST_F(ManageTest, MovedAndChangedGroupsComeBackInTheirWindows) {
  for (const char* name : {"a", "b", "c", "d", "e"}) Make(kKindNumerical, 4, name);
  // The windows of b, c and e are open, those of a and d are not.
  for (int i : {1, 2, 4}) ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, i), kDpOk);
  RunManage([](plat::Window* d) {
    Type(Control(d, kMngRemoveIndex), "2");
    Click(Control(d, kMngRemove));
    Click(Control(d, plat::kIdOk));
  });
  // With b gone, c has moved from number 3 to 2 and e from 5 to 4. Their windows carry the new
  // numbers, b's window is closed, and no window is left at the old fifth place.
  EXPECT_EQ(Titles(4), (std::vector<std::string>{"", "Data Group #2 - c", "", "Data Group #4 - e", ""}));
  EXPECT_EQ(GroupItems()[1], "17001 Data Group # 2: c");
  // The check mark of an item shows an open table window, so it has to move along with c.
  EXPECT_TRUE(plat::GetMenuState(groups, kCmdFirstDataGroup + 1, plat::kMfByCommand) & plat::kMfChecked);

  // Renamed and resized groups reopen under their new names.
  plat::test::Answer("messagebox", plat::kIdYes);
  RunManage([](plat::Window* d) {
    Type(Control(d, kMngModifyIndex), "2");
    Type(Control(d, kMngModifyName), "C");
    Type(Control(d, kMngModifyIndex), "4");
    Type(Control(d, kMngModifyMaximum), "9");
    Click(Control(d, kMngModify));
    Click(Control(d, plat::kIdOk));
  });
  // The second group was only renamed and the fourth only resized. Both windows are open again, at
  // the same indices as before.
  EXPECT_EQ(Titles(4), (std::vector<std::string>{"", "Data Group #2 - C", "", "Data Group #4 - e", ""}));
  EXPECT_EQ(G(3).tableOpen, 1);
  EXPECT_EQ(G(3).maximumValues, 9);
}

TEST_F(ManageTest, ProgramDefinitionsReopenTheirTableWindows) {
  Make(kKindNumerical, 4, "a");
  Make(kKindNumerical, 4, "b");
  // The geometry belongs to the application and not to the fixture, so it is saved here and put
  // back at the end. The checks between are EXPECTs, after which the test goes on, so a failed one
  // does not skip that.
  const DesktopGeometry before = App_GetDesktopGeometry();
  DesktopGeometry desktop;
  // A desktop of known size starting at 0, 0 lets the stored position be compared in plain pixels.
  desktop.desktop = desktop.virtualScreen = plat::Rect{0, 0, 1280, 1024};
  desktop.maximisedWidth = 1280;
  desktop.maximisedHeight = 1024;
  App_SetDesktopGeometry(desktop);
  std::vector<DataGroupDefinition> definitions = DataPack_GetDataGroupDefinitions();
  // Marks the table window of the second group as open at 40 from the left and 60 from the top.
  // The first group's definition is left as it was, with no open window.
  definitions[1].windows[0] = {1, 40, 60, 0, 0};
  definitions.push_back(definitions[1]);  // no such group: nothing opens
  DataPack_RestoreDataGroupWindows(nullptr, definitions);
  EXPECT_EQ(Titles(2), (std::vector<std::string>{"", "Data Group #2 - b", ""}));
  // At the definition's place; the table is nearly as wide as the screen
  // the tests run on, so it may be moved left until it is whole there.
  plat::Window* table = DataPack_GetTableWindow(1);
  plat::Rect r;
  plat::GetWindowRect(table, &r);
  int left = 0, top = 0;
  Carryover_GetWindowPosition(table, &left, &top);
  // The top must match exactly, while the left edge may lie anywhere above 0 and up to 40.
  EXPECT_EQ(top, 60);
  EXPECT_GT(left, 0);
  EXPECT_LE(left, 40);
  EXPECT_LE(r.right, plat::GetSystemMetrics(plat::kSmCxScreen));
  App_SetDesktopGeometry(before);
}

// A program or setup file whose groups differ rebuilds them: the windows of
// the old groups close, rather than showing the new group of that number.
// Definitions that keep the groups leave the windows open.
TEST_F(ManageTest, DefinitionsThatRebuildTheGroupsCloseTheirWindows) {
  Make(kKindNumerical, 4, "a");
  Make(kKindNumerical, 4, "b");
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, 1), kDpOk);
  // The definitions are read from the groups themselves, so applying them unchanged finds no
  // difference and must leave the window alone.
  std::vector<DataGroupDefinition> definitions = DataPack_GetDataGroupDefinitions();
  DataPack_ApplyDataGroupDefinitions(nullptr, definitions);
  EXPECT_EQ(Titles(1), (std::vector<std::string>{"", "Data Group #2 - b"}));

  // A different kind in a single definition is enough to have the groups rebuilt.
  definitions[1].kind = kKindStrings;
  DataPack_ApplyDataGroupDefinitions(nullptr, definitions);
  EXPECT_EQ(Titles(1), (std::vector<std::string>{"", ""}));
  // The flag in the group has to agree with the closed window.
  EXPECT_EQ(G(1).tableOpen, 0);
}

// The menu command is brought up to date when the dialog is left with OK. The three runs show it
// enabled with one group, unchanged after Escape and greyed after OK without a group.
TEST_F(ManageTest, CloseOffersTheManageCommandOnlyWhileAGroupIsLeft) {
  Make(kKindNumerical, 4, "a");
  RunManage([](plat::Window* d) { Click(Control(d, plat::kIdOk)); });
  EXPECT_TRUE(ManageEnabled());
  RunManage([](plat::Window* d) {
    Click(Control(d, kMngRemove));
    EXPECT_EQ(Text(Control(d, kMngRemoveIndex)), "- - -");
    EXPECT_EQ(Text(Control(d, kMngModifyName)), "- - -");
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kMngModifyNumerical)));
    Click(Control(d, kMngRemove));  // nothing left to remove
    plat::test::Key(d, kEscape);  // leaves the menu alone
  });
  EXPECT_EQ(table->count(), 0);
  // Still enabled from the first run, although the table is already empty.
  EXPECT_TRUE(ManageEnabled());
  RunManage([](plat::Window* d) { Click(Control(d, plat::kIdOk)); });
  EXPECT_FALSE(ManageEnabled());
}

TEST_F(ManageTest, ButtonsRefuseWhileAProgramRuns) {
  Make(kKindNumerical, 4, "a");
  plat::test::Answer("messagebox", plat::kIdOk);
  RunManage([](plat::Window* d) {
    // The state changes while the dialog is already open, so it is the button itself that has to
    // check it. It goes back to stopped before OK, so that only the Remove click meets a running
    // program.
    Session_SetRunState(kRunRunning);
    Click(Control(d, kMngRemove));
    Session_SetRunState(kRunStopped);
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(table->count(), 1);
  EXPECT_EQ(Captions("ERROR!"),
            std::vector<std::string>{"You must first stop the program\nto carry out this operation."});
}

// Takes the setup dialog through making groups, a refused reduction and the removal of all groups,
// and follows the manage command along the way.
TEST_F(ManageTest, SetupMakesTheGroupsAndOffersManaging) {
  RunManage([](plat::Window* d) { Click(Control(d, plat::kIdOk)); });  // no group: greyed
  plat::test::OnDialog(kSetup, [](plat::Window* d) {
    EXPECT_EQ(Text(Control(d, kSetupCount)), "0");
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kSetupName)));
    Spin(d, kSetupCountSpin, true);
    Type(Control(d, kSetupName), "Width");
    Type(Control(d, kSetupMaximum), "100");
    // Raising the count from 1 to 2 keeps the first definition, whose name and size are checked
    // after OK.
    Type(Control(d, kSetupCount), "2");
    Type(Control(d, kSetupIndex), "2");
    Type(Control(d, kSetupName), "Lot");
    // A maximum of 0 is stored as 1, as in the manage dialog.
    Type(Control(d, kSetupMaximum), "0");
    Click(Control(d, kSetupStrings));
    Click(Control(d, plat::kIdOk));
  });
  DataPack_ShowSetupDialog(App_Instance(), nullptr);
  ASSERT_EQ(table->count(), 2);
  EXPECT_EQ(G(0).name, "Width");
  EXPECT_EQ(G(0).maximumValues, 100);
  // No kind was chosen for the first group, so it has the default one.
  EXPECT_EQ(G(0).kind, kKindNumerical);
  EXPECT_EQ(G(1).name, "Lot");
  EXPECT_EQ(G(1).maximumValues, 1);
  EXPECT_EQ(G(1).kind, kKindStrings);
  EXPECT_EQ(G(1).hasStrings, 1);
  EXPECT_EQ(table->mapViewStates.size(), 2u);
  EXPECT_TRUE(ManageEnabled());
  EXPECT_EQ(GroupItems(), (std::vector<std::string>{"17000 Data Group # 1: Width", "17001 Data Group # 2: Lot"}));

  // Fewer groups would lose values: No keeps the dialog and its edits,
  // Cancel then changes nothing.
  AddNumber(0, 1.0f);
  plat::test::Answer("messagebox", plat::kIdNo);
  plat::test::OnDialog(kSetup, [](plat::Window* d) {
    // One step down from the two existing groups gives 1.
    Spin(d, kSetupCountSpin, false);
    Click(Control(d, plat::kIdOk));
    EXPECT_EQ(Text(Control(d, kSetupCount)), "1");
    Click(Control(d, plat::kIdCancel));
  });
  DataPack_ShowSetupDialog(App_Instance(), nullptr);
  // Going from two groups to one affects one group, and that is the number in the text.
  EXPECT_EQ(Captions("Confirm"), std::vector<std::string>{
                                      "You are about to make changes to 1 Data Groups. The data in these Data Groups "
                                      "may be lost. Are you sure that you want to continue?"});
  EXPECT_EQ(table->count(), 2);
  EXPECT_EQ(G(0).count, 1);

  // No group left: managing is greyed again.
  plat::test::OnDialog(kSetup, [](plat::Window* d) {
    Type(Control(d, kSetupCount), "0");
    EXPECT_EQ(Text(Control(d, kSetupName)), "- - -");
    Click(Control(d, plat::kIdOk));
  });
  plat::test::Answer("messagebox", plat::kIdYes);
  DataPack_ShowSetupDialog(App_Instance(), nullptr);
  // Yes lets the reduction to 0 go through, and the same OK greys the command.
  EXPECT_EQ(table->count(), 0);
  EXPECT_FALSE(ManageEnabled());
}

TEST_F(ManageTest, MapViewStatesFollowTheirGroups) {
  EXPECT_EQ(DataPack_RemoveMapViewState(nullptr, 0), kDpNoTable);
  Make(kKindNumerical, 3);
  Make(kKindPassFail, 5);
  // Two groups have the indices 0 and 1, so 2 is the first bad one.
  EXPECT_EQ(DataPack_AllocMapViewState(table, 2), kDpBadIndex);
  // After this call both groups have their entries, with 3 and 5 states after their maximum.
  EXPECT_EQ(DataPack_AppendMapViewStates(table, 0, 1), kDpOk);
  EXPECT_EQ(table->mapViewStates[1].size(), 5u);
  // Marks a state that also exists at the new size of 7, so the check below tells a new entry from
  // one that was merely made longer.
  table->mapViewStates[0][2].marked = 1;
  // Re-creating a group re-makes its entry at the new size, unmarked.
  EXPECT_EQ(DataPack_RecreateDataGroup(table, 7, "x", kKindNumerical, 1, 1, 1, 0, 3, 1, 0), kDpOk);
  ASSERT_EQ(table->mapViewStates[0].size(), 7u);
  EXPECT_EQ(table->mapViewStates[0][2].marked, 0);
  EXPECT_EQ(DataPack_RemoveMapViewState(table, 0), kDpOk);
  EXPECT_EQ(table->mapViewStates.size(), 1u);
  // Only one entry is left, so index 1 is now out of range.
  EXPECT_EQ(DataPack_RemoveMapViewState(table, 1), kDpBadIndex);
  // Removing the groups takes their remaining map view entries with them.
  EXPECT_EQ(DataPack_RemoveAllDataGroups(table), kDpOk);
  EXPECT_TRUE(table->mapViewStates.empty());
  DataPack_ClearInitializedFlag();
  EXPECT_EQ(DataPack_IsInitialized(), 0);
  EXPECT_EQ(DataPack_CreateMapViewStates(table), kDpNotInitialized);
  // The flag is set again so that it is not still cleared when the fixture is torn down.
  DataPack_SetInitializedFlag();
  EXPECT_EQ(DataPack_IsInitialized(), 1);
}

}  // namespace
}  // namespace app::test
