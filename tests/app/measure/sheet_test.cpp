// The settings sheet driven as the operator does: the start page, typed
// tolerances, the datum count of a mode, grayscale pairs, clamped numbers,
// and Cancel.
#include "fixture.h"
#include "measure/ids.h"
#include "measure/measure_settings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace app::test {
namespace {

using plat::test::Control;

class Sheet : public MeasureTest {
 protected:
  // Returns the page shown at the moment of the call. A script that changes the page must ask
  // again before it touches controls there.
  static plat::Window* Page(plat::Window* sheet) {
    return reinterpret_cast<plat::Window*>(plat::SendMessage(sheet, plat::kPsmGetCurrentPageHwnd, 0, 0));
  }
  static void Show(plat::Window* sheet, int index) { plat::SendMessage(sheet, plat::kPsmSetCurSel, index, 0); }
  // For buttons of the sheet itself, such as OK and Cancel; controls on a page are reached through
  // Page().
  static void Press(plat::Window* sheet, int id) { plat::test::Click(Control(sheet, id)); }
  // Runs the sheet with the script driving it.
  void Run(std::function<void(plat::Window* sheet)> script) {
    // The script is registered first because the sheet runs it from inside
    // Measure_ShowSettingsSheet, which returns once the sheet is closed. Every script therefore
    // has to end by pressing OK or Cancel.
    plat::test::OnDialog("Measurement Mode Settings", std::move(script));
    Measure_ShowSettingsSheet(nullptr, nullptr);
    EXPECT_EQ(MeasureSettings_IsSheetOpen(), 0);
  }
};

TEST_F(Sheet, StartsOnThePageOfTheCurrentMode) {
  // Pairs of mode and page index. Pages do not follow the order of the mode numbers: 30 opens page
  // 1 but 20 opens page 2, and 64, 65 and 66 share page 8.
  const std::pair<int, int> cases[] = {{0, 0}, {9, 0}, {10, 0}, {30, 1}, {20, 2}, {46, 3}, {35, 4},
                                       {37, 5}, {40, 6}, {51, 7}, {64, 8}, {65, 8}, {66, 8}, {70, 9}};
  for (auto [mode, page] : cases) {
    Settings().mode = mode;
    EXPECT_EQ(MeasureSettings_GetStartPage(), page) << mode;
  }
  Settings().mode = 64;
  // No page has index -1, so the check below also fails if the script never runs.
  int shown = -1;
  Run([&](plat::Window* sheet) {
    shown = plat::test::Selection(Control(sheet, plat::kIdSheetTab));
    Press(sheet, plat::kIdCancel);
  });
  EXPECT_EQ(shown, 8);
}

TEST_F(Sheet, TolerancesAreStoredInOrderAndWarnedAbout) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  Run([&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    plat::test::Click(Control(page, kApplyTolerances));
    plat::test::Type(Control(page, kMinimumEdit), "5");
    plat::test::Type(Control(page, kMaximumEdit), "3");
    plat::test::Type(Control(page, kNominalEdit), "4");
    Press(sheet, plat::kIdOk);
  });
  EXPECT_EQ(Settings().applyTolerances, 1);
  // Typed values are in millimetres and stored in metres, with the limits put in order: minimum 5
  // and maximum 3 become 0.003 and 0.005.
  EXPECT_NEAR(Settings().toleranceMinimum, 0.003, 1e-7);
  EXPECT_NEAR(Settings().toleranceMaximum, 0.005, 1e-7);
  EXPECT_NEAR(Settings().nominal, 0.004, 1e-7);

  // A nominal outside the limits warns on leaving each page; the page
  // still changes.
  plat::test::Answer("messagebox", plat::kIdOk);
  plat::test::Answer("messagebox", plat::kIdOk);
  int shown = -1;
  Run([&](plat::Window* sheet) {
    // 9 mm lies above the limits of 3 and 5 mm stored by the first run. One queued answer serves
    // the page change, the other the OK.
    plat::test::Type(Control(Page(sheet), kNominalEdit), "9");
    Show(sheet, 1);
    shown = plat::test::Selection(Control(sheet, plat::kIdSheetTab));
    Press(sheet, plat::kIdOk);
  });
  EXPECT_EQ(shown, 1);
  const auto requests = plat::test::Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().text, "Error: invalid tolerance values");
  EXPECT_EQ(requests.back().caption, "ERROR!");
}

TEST_F(Sheet, DatumCountKeepsTheModesRange) {
  int mode0 = -1, mode4High = -1, mode4Low = -1;
  Run([&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    plat::test::Click(Control(page, kDatumsCheck));
    plat::test::Type(Control(page, kDatumCountEdit), "5");
    // The text is read back right after typing, so the count is corrected in the edit field itself
    // and not only on OK. Mode 0 takes exactly two datums, and 5 turns into 2.
    mode0 = std::atoi(plat::test::Text(Control(page, kDatumCountEdit)).c_str());
    plat::test::Click(Control(page, kRadioPointRadius));
    // This mode takes 3 to 500 datums: 600 falls to 500 and 1 rises to 3. The last corrected
    // value, 3, is what OK stores.
    plat::test::Type(Control(page, kDatumCountEdit), "600");
    mode4High = std::atoi(plat::test::Text(Control(page, kDatumCountEdit)).c_str());
    plat::test::Type(Control(page, kDatumCountEdit), "1");
    mode4Low = std::atoi(plat::test::Text(Control(page, kDatumCountEdit)).c_str());
    Press(sheet, plat::kIdOk);
  });
  EXPECT_EQ(mode0, 2);
  EXPECT_EQ(mode4High, 500);
  EXPECT_EQ(mode4Low, 3);
  EXPECT_EQ(Settings().mode, kModePointRadius);
  EXPECT_EQ(Settings().generalDefineUsingDatums, 1);
  EXPECT_EQ(Settings().generalNumberOfDatums, 3);
}

TEST_F(Sheet, GrayscalePairsAndTheCircleDatum) {
  Settings().mode = kModeThresholdedDiameter;
  Run([&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    // The pair is typed the wrong way round and must be stored in ascending order, 100 and 200.
    plat::test::Type(Control(page, 14915), "200");  // Min
    plat::test::Type(Control(page, 14912), "100");  // Max
    plat::test::Click(Control(page, 16181));
    // Datum numbers start at 1, so a typed 0 is stored as 1.
    plat::test::Type(Control(page, 16179), "0");
    Press(sheet, plat::kIdOk);
  });
  EXPECT_EQ(Settings().circleMinimumGrayscale, 100);
  EXPECT_EQ(Settings().circleMaximumGrayscale, 200);
  EXPECT_EQ(Settings().circleSaveAsDatum, 1);
  EXPECT_EQ(Settings().circleDatumNumber, 1);

  // Both limits start at 100. One step down on Max must leave 99 and 100, so it is the stored
  // minimum that ends up lower and the order still holds.
  Settings().circleMinimumGrayscale = Settings().circleMaximumGrayscale = 100;
  Run([&](plat::Window* sheet) {
    plat::test::UpDown(Control(Page(sheet), 14913), false);  // Max down
    Press(sheet, plat::kIdOk);
  });
  EXPECT_EQ(Settings().circleMinimumGrayscale, 99);
  EXPECT_EQ(Settings().circleMaximumGrayscale, 100);
}

TEST_F(Sheet, CancelKeepsTheCurrentSettings) {
  Run([&](plat::Window* sheet) {
    plat::test::Click(Control(Page(sheet), kRadioVertical));
    Press(sheet, plat::kIdCancel);
  });
  EXPECT_EQ(Settings().mode, kModePointToPoint);
  // The same click, now confirmed with OK, does change the mode. This shows that the first run
  // kept the old mode because of Cancel and not because the click had no effect.
  Run([&](plat::Window* sheet) {
    plat::test::Click(Control(Page(sheet), kRadioVertical));
    Press(sheet, plat::kIdOk);
  });
  EXPECT_EQ(Settings().mode, kModeVertical);
}

TEST_F(Sheet, NumberOfPointsAndDataGroupStepWithinTheirRanges) {
  Settings().mode = kModePointDiameter;
  // Both numbers start at their lowest value, so the first step down on each must change nothing.
  Settings().numberOfPoints = 3;
  Settings().dataGroupNumber = 1;
  Run([&](plat::Window* sheet) {
    plat::Window* page = Page(sheet);
    plat::test::UpDown(Control(page, kPointsSpin), false);
    plat::test::Click(Control(page, kSendToDataGroup));
    // Down from 1 stays at 1, then two steps up give 3. If the group could fall to 0, the same
    // steps would end at 2.
    plat::test::UpDown(Control(page, kDataGroupSpin), false);
    plat::test::UpDown(Control(page, kDataGroupSpin), true);
    plat::test::UpDown(Control(page, kDataGroupSpin), true);
    Press(sheet, plat::kIdOk);
  });
  EXPECT_EQ(Settings().numberOfPoints, 3);
  EXPECT_EQ(Settings().dataGroupNumber, 3);
  EXPECT_EQ(Settings().sendToDataGroup, 1);
}

}  // namespace
}  // namespace app::test
