// The dialogs opened by the table window: automatic DDE settings and
// adding a character string.
#include "datagroups/ids.h"
#include "fixture.h"
#include "platform/controls.h"

namespace app::test {
namespace {

using plat::test::Click;
using plat::test::Control;
using plat::test::Text;
using plat::test::Type;

TEST_F(DataGroupsTest, DdeSettingsStoreWhatIsTypedWithRowsAtLeastOne) {
  Make(kKindNumerical, 4);
  int second = Make(kKindNumerical, 4);
  G(0).ddeBaseRow = 4;
  G(0).ddeCurrentRow = 9;
  G(second).ddeSyncRows = 1;
  G(second).ddeSyncGroup = 1;
  plat::test::OnDialog("Automatic DDE to Excel", [](plat::Window* d) {
    // Synced: the followed group's rows, greyed.
    EXPECT_EQ(Text(Control(d, kDdeBaseRow)), "4");
    EXPECT_EQ(Text(Control(d, kDdeCurrentRow)), "9");
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kDdeBaseRow)));
    Type(Control(d, kDdeSyncGroup), "0");
    Click(Control(d, kDdeSync));  // off: the rows can be typed
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kDdeBaseRow)));
    Type(Control(d, kDdeColumn), "0");
    Type(Control(d, kDdeSheet), "Results");
    Click(Control(d, kDdeCarryover));
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(DataPack_ShowAutomaticDdeSettingsDialog(nullptr, second), 1);
  const DataGroup& g = G(second);
  EXPECT_EQ(g.ddeColumn, 1);
  EXPECT_EQ(g.ddeSyncGroup, 0);
  EXPECT_EQ(g.ddeSyncRows, 0);
  EXPECT_EQ(g.ddeBaseRow, 4);
  EXPECT_EQ(g.ddeCurrentRow, 9);
  EXPECT_EQ(g.ddeSheet, u"Results");
  EXPECT_EQ(g.ddeRowCarryover, 1);
  // Carry-over on for a group: the file is written.
  EXPECT_EQ(ReadAll(root / "Setups" / "qnZoZuza.dgco"),
            "Version 17.06(r) 21/May./2025\r\n\r\n002\r\n000 0 000009\r\n001 1 000009\r\n");

  // Reset proposes sync group 2 with the box cleared in the first group's
  // dialog, group 1 with the box set in any other.
  for (int index : {0, 1}) {
    plat::test::OnDialog("Automatic DDE to Excel", [index](plat::Window* d) {
      Click(Control(d, kDpDialogReset));
      EXPECT_EQ(Text(Control(d, kDdeSyncGroup)), index == 0 ? "2" : "1");
      EXPECT_EQ(plat::test::IsChecked(Control(d, kDdeSync)), index != 0);
      EXPECT_EQ(Text(Control(d, kDdeWorkbook)), "Book1");
      Click(Control(d, plat::kIdCancel));
    });
    EXPECT_EQ(DataPack_ShowAutomaticDdeSettingsDialog(nullptr, index), 0);
  }
  EXPECT_EQ(G(second).ddeSheet, u"Results");  // Cancel stored nothing
}

TEST_F(DataGroupsTest, AddedStringIsRememberedWithItsVerdict) {
  int i = Make(kKindStrings, 4);
  int n = Make(kKindNumerical, 4);
  plat::test::OnDialog("Add a Character String to the Data Group", [](plat::Window* d) {
    Type(Control(d, kAddStringEdit), "  lot 42  ");
    Click(Control(d, kAddStringFail));
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(DataPack_ShowAddCharacterStringDialog(nullptr, table, i, ""), kDpOk);
  EXPECT_EQ(G(i).strings[0], "lot 42");
  EXPECT_EQ(G(i).passFail[0], 0);
  std::string shown;
  bool failChecked = false;
  plat::test::OnDialog("Add a Character String to the Data Group", [&](plat::Window* d) {
    shown = Text(Control(d, kAddStringEdit));
    failChecked = plat::test::IsChecked(Control(d, kAddStringFail));
    Click(Control(d, plat::kIdOk));
  });
  // A numerical group refuses it: the add checks the kind.
  EXPECT_EQ(DataPack_ShowAddCharacterStringDialog(nullptr, table, n, ""), kDpKindMismatch);
  EXPECT_EQ(shown, "lot 42");
  EXPECT_TRUE(failChecked);
  EXPECT_EQ(G(n).count, 0);
}

}  // namespace
}  // namespace app::test
