// The Excel transfer options: the dialog's letters, numbers, radios and
// Reset, and the letter accessors.
#include "datagroups/ids.h"
#include "fixture.h"
#include "platform/controls.h"

namespace app::test {
namespace {

using plat::test::Click;
using plat::test::Control;
using plat::test::IsChecked;
using plat::test::IsEnabled;
using plat::test::Text;
using plat::test::Type;

// Drives the Excel options dialog and the row and column letter accessors, then reads the stored
// options back with ExcelDDE_GetTransferOptions. Each dialog test registers its handler with
// OnDialog before ExcelDDE_ShowCustomizeDialog, since the handler has to click OK or Cancel for
// that call to return. Row, column, delay and time-out edits are stored by OK, whereas the
// transfer radios and Reset take effect at once and survive Cancel. The options outlive a single
// dialog, so each test first sets what it depends on.
TEST_F(DataGroupsTest, ExcelOptionsOkKeepsFirstLettersAndDecimalNumbers) {
  struct Case {
    const char* row;
    const char* column;
    const char* delay;
    const char* timeout;
    std::u16string wantRow, wantColumn;
    int wantDelay, wantTimeout;
  };
  const Case cases[] = {
      {"Row", "Col", "1500", "250", u"R", u"C", 1500, 250},
      {"Z", "S", "abc", "-40", u"Z", u"S", 0, 0},          // letters and negatives read as 0
      {"ZeilenZ", "x", "12345678", "77ms", u"Z", u"x", 1234567, 77},  // seven characters read
  };
  for (const Case& c : cases) {
    // Back to the defaults, so that no case can pass on values left by the one before.
    ExcelDDE_SetTransferOptions({});
    plat::test::OnDialog(kExcelCustomizeDialog, [&](plat::Window* d) {
      Type(Control(d, kExcelRowString), c.row);
      Type(Control(d, kExcelColumnString), c.column);
      Type(Control(d, kExcelDelay), c.delay);
      Click(Control(d, kExcelSynchronous));  // the time-out is typed only then
      Type(Control(d, kExcelTimeout), c.timeout);
      Click(Control(d, plat::kIdOk));
    });
    ExcelDDE_ShowCustomizeDialog(nullptr);
    const ExcelTransferOptions o = ExcelDDE_GetTransferOptions();
    EXPECT_EQ(o.rowString, c.wantRow) << c.row;
    EXPECT_EQ(o.columnString, c.wantColumn) << c.column;
    EXPECT_EQ(o.startupDelayMs, c.wantDelay) << c.delay;
    EXPECT_EQ(o.timeoutMs, c.wantTimeout) << c.timeout;
  }
}

TEST_F(DataGroupsTest, ExcelOptionsRadiosAndResetActAtOnce) {
  ExcelTransferOptions start;
  start.rowString = u"Z";
  start.startupDelayMs = 10;
  ExcelDDE_SetTransferOptions(start);
  plat::test::OnDialog(kExcelCustomizeDialog, [](plat::Window* d) {
    EXPECT_EQ(Text(Control(d, kExcelRowString)), "Z");
    EXPECT_EQ(Text(Control(d, kExcelDelay)), "10");
    // start leaves the transfer mode at its default, which is asynchronous; the time-out and its
    // label are greyed in that mode.
    EXPECT_TRUE(IsChecked(Control(d, kExcelAsynchronous)));
    EXPECT_FALSE(IsEnabled(Control(d, kExcelTimeout)));
    EXPECT_FALSE(IsEnabled(Control(d, kExcelTimeoutLabel)));
    Click(Control(d, kExcelSynchronous));
    EXPECT_TRUE(IsEnabled(Control(d, kExcelTimeout)));
    EXPECT_TRUE(IsEnabled(Control(d, kExcelTimeoutLabel)));
    // This edit is abandoned by Cancel, so the delay must still be 10 afterwards.
    Type(Control(d, kExcelDelay), "99");
    Click(Control(d, plat::kIdCancel));
  });
  ExcelDDE_ShowCustomizeDialog(nullptr);
  EXPECT_EQ(ExcelDDE_GetTransferOptions().synchronous, 1);  // Cancel does not undo the radio
  EXPECT_EQ(ExcelDDE_GetTransferOptions().startupDelayMs, 10);  // nor store the edits

  // The dialog now opens with synchronous on, left by the radio click above, so Reset has a mode
  // to change back as well as the letters and numbers.
  plat::test::OnDialog(kExcelCustomizeDialog, [](plat::Window* d) {
    Type(Control(d, kExcelRowString), "Q");
    Click(Control(d, kDpDialogReset));
    EXPECT_EQ(Text(Control(d, kExcelRowString)), "R");
    EXPECT_EQ(Text(Control(d, kExcelColumnString)), "C");
    EXPECT_EQ(Text(Control(d, kExcelDelay)), "3000");
    EXPECT_EQ(Text(Control(d, kExcelTimeout)), "5000");
    EXPECT_TRUE(IsChecked(Control(d, kExcelAsynchronous)));
    EXPECT_FALSE(IsChecked(Control(d, kExcelSynchronous)));
    EXPECT_FALSE(IsEnabled(Control(d, kExcelTimeout)));
    Click(Control(d, plat::kIdCancel));
  });
  ExcelDDE_ShowCustomizeDialog(nullptr);
  const ExcelTransferOptions o = ExcelDDE_GetTransferOptions();
  // The typed "Q" is gone and the earlier "Z" replaced: Reset stored its own values before Cancel
  // closed the dialog.
  EXPECT_EQ(o.rowString, u"R");
  EXPECT_EQ(o.startupDelayMs, 3000);
  EXPECT_EQ(o.synchronous, 0);
}

TEST_F(DataGroupsTest, ExcelLetterAccessorsKeepTheFirstCharacter) {
  ExcelDDE_SetRowString(u"Zeile");
  ExcelDDE_SetColumnString(u"Spalte");
  EXPECT_EQ(ExcelDDE_GetRowString(), u"Z");
  EXPECT_EQ(ExcelDDE_GetColumnString(), u"S");
  // A null pointer leaves the stored letter as it was instead of clearing it.
  ExcelDDE_SetRowString(nullptr);
  ExcelDDE_SetColumnString(nullptr);
  EXPECT_EQ(ExcelDDE_GetRowString(), u"Z");
  EXPECT_EQ(ExcelDDE_GetColumnString(), u"S");
  EXPECT_EQ(ExcelDDE_GetTransferOptions().rowString, u"Z");  // what the setup file saves
}

}  // namespace
}  // namespace app::test
