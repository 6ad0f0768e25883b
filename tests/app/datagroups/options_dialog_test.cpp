// "Data Group Options": what the dialog offers by the group's kind, the
// choices it keeps when untouched, reversal switched off giving verdicts
// back, the COM port spin's ends, the map view closed with its option,
// and the table window rebuilt for a new column.
#include "datagroups/graph_windows.h"
#include "datagroups/ids.h"
#include "fixture.h"
#include "platform/controls.h"

namespace app::test {
namespace {

using plat::test::Click;
using plat::test::Control;
using plat::test::IsChecked;
using plat::test::IsEnabled;

constexpr const char* kTitle = "Data Group Options";

class OptionsDialogTest : public DataGroupsTest {
 protected:
  // Runs the dialog with `script` (which ends it) and returns its result.
  int Run(int g, std::function<void(plat::Window*)> script) {
    plat::test::OnDialog(kTitle, std::move(script));
    // The tests expect 1 when the dialog ended with OK and 0 after Cancel.
    return DataPack_ShowOptionsDialog(nullptr, table, g);
  }
};

// Runs the dialog for the two kinds without nominals and then for a numerical group. OK without
// any edit must write back the choices it found, and Cancel must write nothing.
TEST_F(OptionsDialogTest, IncludeNominalsIsOnlyForNumericalGroupsAndUntouchedChoicesStay) {
  for (int kind : {kKindPassFail, kKindStrings}) {
    const int g = Make(kind, 10);
    // Images are collected but not from the display, which the dialog shows as Raw Image. That is
    // the choice an untouched dialog could lose on OK.
    G(g).collectImages = 1;
    G(g).imageFromDisplay = 0;
    EXPECT_EQ(Run(g,
                  [](plat::Window* d) {
                    EXPECT_FALSE(IsEnabled(Control(d, kOptIncludeNominals)));
                    EXPECT_FALSE(IsChecked(Control(d, kOptIncludeNominals)));
                    EXPECT_TRUE(IsChecked(Control(d, kOptRawImage)));
                    EXPECT_TRUE(IsEnabled(Control(d, kOptRawImage)));
                    Click(Control(d, plat::kIdOk));
                  }),
              1);
    EXPECT_EQ(G(g).includeNominals, 0) << kind;
    EXPECT_EQ(G(g).imageFromDisplay, 0) << "Raw Image kept";
  }
  const int numerical = Make(kKindNumerical, 10);
  EXPECT_EQ(Run(numerical,
                [](plat::Window* d) {
                  EXPECT_TRUE(IsEnabled(Control(d, kOptIncludeNominals)));
                  EXPECT_FALSE(IsEnabled(Control(d, kOptRawImage))) << "images are not collected";
                  Click(Control(d, kOptIncludeNominals));
                  Click(Control(d, kOptCollectImages));
                  // The image choices follow the collect box at once, while the dialog is still
                  // open.
                  EXPECT_TRUE(IsEnabled(Control(d, kOptRawImage)));
                  Click(Control(d, kOptRawImage));
                  Click(Control(d, plat::kIdCancel));
                }),
            0);
  // Both boxes were clicked before Cancel, so a 0 here shows that the dialog works on its own copy
  // until OK.
  EXPECT_EQ(G(numerical).includeNominals, 0) << "Cancel changes nothing";
  EXPECT_EQ(G(numerical).collectImages, 0);
}

// Two of four passing values are reversed to fail and given a reason. Switching reversal off must
// undo both verdicts and clear their reasons, but keep the setting for reason strings.
TEST_F(OptionsDialogTest, ReversalOffGivesEveryVerdictBackAndKeepsTheReasonCheck) {
  const int g = Make(kKindNumerical, 10);
  for (int i = 0; i < 4; ++i) AddNumber(g, static_cast<float>(i), 1);
  G(g).reversalEnabled = 1;
  G(g).reasonStringsOn = 1;
  // Both windows stay open through the toggles and the dialog, so the verdicts change while views
  // of the group are showing.
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  ASSERT_EQ(DataPack_OpenPassFailGraphWindow(table, g), kDpOk);
  for (int slot : {1, 3}) {
    ASSERT_EQ(DataPack_ToggleValuePassFail(0, nullptr, table, g, slot), kDpOk);
    // The reason is written straight into the group, so that the empty texts expected later prove
    // that it was cleared.
    G(g).reasons[static_cast<std::size_t>(slot)] = "Burr";
  }
  ASSERT_EQ(G(g).numFail, 2);

  EXPECT_EQ(Run(g,
                [](plat::Window* d) {
                  EXPECT_TRUE(IsEnabled(Control(d, kOptReasonSetup)));
                  Click(Control(d, kOptReversal));
                  EXPECT_FALSE(IsChecked(Control(d, kOptReversal)));
                  // The reason controls depend on reversal and are disabled with it. The box keeps
                  // its check, so the group's setting survives the OK.
                  EXPECT_FALSE(IsEnabled(Control(d, kOptReasonStrings)));
                  EXPECT_TRUE(IsChecked(Control(d, kOptReasonStrings))) << "its check is kept";
                  EXPECT_FALSE(IsEnabled(Control(d, kOptReasonSetup)));
                  Click(Control(d, plat::kIdOk));
                }),
            1);
  EXPECT_EQ(G(g).reversalEnabled, 0);
  EXPECT_EQ(G(g).reasonStringsOn, 1);
  // The four values pass again, and the six slots never filled stay 0.
  EXPECT_EQ(G(g).passFail, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(G(g).reversed[1] + G(g).reversed[3], 0);
  EXPECT_EQ(G(g).reasons[1], "");
  EXPECT_EQ(G(g).reasons[3], "");
  // The counters have to follow the verdicts, from 2 and 2 back to 4 and 0.
  EXPECT_EQ(G(g).numPass, 4);
  EXPECT_EQ(G(g).numFail, 0);
}

TEST_F(OptionsDialogTest, TheComPortSpinStopsAtCom8AndCom1) {
  const int g = Make(kKindStrings, 10);
  G(g).comPort = 7;
  EXPECT_EQ(Run(g,
                [](plat::Window* d) {
                  plat::Window* spin = Control(d, kOptComPortSpin);
                  plat::Window* port = Control(d, kOptComPort);
                  EXPECT_EQ(plat::test::Text(port), "COM7");
                  // The spin still works while the port field is disabled, as the steps below
                  // show.
                  EXPECT_FALSE(IsEnabled(port)) << "COM output is off";
                  // From COM7 the first step reaches COM8 and the other two stay there. Ten steps
                  // down then pass the lower end and stop at COM1.
                  for (int i = 0; i < 3; ++i) plat::test::UpDown(spin, true);
                  EXPECT_EQ(plat::test::Text(port), "COM8");
                  for (int i = 0; i < 10; ++i) plat::test::UpDown(spin, false);
                  EXPECT_EQ(plat::test::Text(port), "COM1");
                  // One step up from COM1 gives the 2 that is stored. It also shows that the extra
                  // steps down were not counted.
                  plat::test::UpDown(spin, true);
                  Click(Control(d, kOptComOutput));
                  EXPECT_TRUE(IsEnabled(port));
                  plat::test::Type(Control(d, kOptComPrefix), "S:");
                  Click(Control(d, plat::kIdOk));
                }),
            1);
  EXPECT_EQ(G(g).comPort, 2);
  EXPECT_EQ(G(g).comOutput, 1);
  EXPECT_EQ(G(g).comPrefix, "S:");
}

// One OK changes three options at once, the map view, the labels and the statistics, and each must
// reach the windows that are already open.
TEST_F(OptionsDialogTest, MapViewOffClosesTheMapAndNewColumnsWidenTheTable) {
  const int g = Make(kKindNumerical, 10);
  AddNumber(g, 1.0f);
  G(g).mapViewEnabled = 1;
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  ASSERT_EQ(DataPack_OpenMapViewWindow(table, g), kDpOk);
  plat::Rect before{};
  plat::GetWindowRect(DataPack_GetTableWindow(g), &before);
  EXPECT_TRUE(IsEnabled(Control(DataPack_GetTableWindow(g), kTableMap)));

  EXPECT_EQ(Run(g,
                [](plat::Window* d) {
                  // A click flips a box, so the map view and the statistics go off here and the
                  // labels go on.
                  Click(Control(d, kOptMapView));
                  Click(Control(d, kOptIncludeLabels));
                  Click(Control(d, kOptStatistics));
                  Click(Control(d, plat::kIdOk));
                }),
            1);
  EXPECT_EQ(DataPack_GetMapViewWindow(g), nullptr);
  EXPECT_EQ(G(g).mapOpen, 0);
  // The group exists, but with its map view off the window is refused with the same code as a bad
  // index.
  EXPECT_EQ(DataPack_OpenMapViewWindow(table, g), kDpBadIndex);
  // The table window is asked for again each time instead of being kept from before the dialog,
  // since a new column has it rebuilt.
  EXPECT_FALSE(IsEnabled(Control(DataPack_GetTableWindow(g), kTableMap)));
  EXPECT_EQ(G(g).includeLabels, 1);
  EXPECT_EQ(G(g).statisticsOn, 0);
  plat::Rect after{};
  plat::GetWindowRect(DataPack_GetTableWindow(g), &after);
  // The labels add a column, so the window must have the width worked out for the new set of
  // columns, with its left edge where it was.
  EXPECT_EQ(after.right - after.left, DataPack_GetTableWindowWidth(table, g));
  EXPECT_EQ(after.left, before.left);

  // Statistics back on: computed again at once.
  AddNumber(g, 3.0f);
  EXPECT_EQ(G(g).average, 1.0f) << "statistics were off: the first value's stays";
  EXPECT_EQ(Run(g,
                [](plat::Window* d) {
                  Click(Control(d, kOptStatistics));
                  Click(Control(d, plat::kIdOk));
                }),
            1);
  EXPECT_EQ(G(g).statisticsOn, 1);
  EXPECT_FLOAT_EQ(G(g).average, 2.0f);
}

}  // namespace
}  // namespace app::test
