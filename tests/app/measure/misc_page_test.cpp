// The Miscellaneous page and the Additional Setup dialog, driven as the
// operator does: datum and line counts by tool, the two result datums kept
// apart, the radius floor, the instrument shown, and the projected-point
// exchange in the current unit.
#include "fixture.h"
#include "measure/additional_setup.h"
#include "measure/ids.h"
#include "measure/measure_settings.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app::test {
namespace {

using plat::test::Control;

// Run here hides the Run() accessor inherited from MeasureTest, so tests of this fixture reach the
// run state through another route. The helpers take the page or sheet window as an argument
// because both exist just while a script runs; stored results are checked after Run returns.
class MiscPage : public MeasureTest {
 protected:
  static plat::Window* Page(plat::Window* sheet) {
    return reinterpret_cast<plat::Window*>(plat::SendMessage(sheet, plat::kPsmGetCurrentPageHwnd, 0, 0));
  }
  static void Press(plat::Window* sheet, int id) { plat::test::Click(Control(sheet, id)); }
  static std::string Text(plat::Window* page, int id) { return plat::test::Text(Control(page, id)); }
  static bool Enabled(plat::Window* page, int id) { return plat::IsWindowEnabled(Control(page, id)); }
  // Runs the sheet on the Miscellaneous page with the script driving it.
  void Run(std::function<void(plat::Window* page, plat::Window* sheet)> script) {
    // The mode decides which page the sheet opens on. A mode a test chose within 60-67 is kept,
    // such as 64, and one outside falls back to 60.
    if (Settings().mode < 60 || Settings().mode > 67) Settings().mode = 60;
    // The handler holds script by reference, which is sound because the sheet is shown and driven
    // before Run returns. A script has to end by pressing OK so that the edits reach Settings().
    plat::test::OnDialog("Measurement Mode Settings", [&](plat::Window* sheet) { script(Page(sheet), sheet); });
    Measure_ShowSettingsSheet(nullptr, nullptr);
  }
};

// Each click on a tool replaces the counts of the one before, so the values checked after OK
// belong to Parallelism, the last tool chosen: 4 datums and 0 lines.
TEST_F(MiscPage, ToolsSetTheirDatumAndLineCounts) {
  Run([&](plat::Window* page, plat::Window* sheet) {
    plat::test::Click(Control(page, 16504));  // Roll Pin Distance
    EXPECT_EQ(Text(page, 16508), "8");
    EXPECT_EQ(Text(page, 16958), "4");
    EXPECT_TRUE(Enabled(page, 16506));
    EXPECT_TRUE(Enabled(page, 16538));
    EXPECT_TRUE(Enabled(page, 795));
    EXPECT_EQ(Text(page, 16517), "Roll Pin Radius (pixel):");
    plat::test::Click(Control(page, 16532));  // RS-232/COM Port Measurement
    EXPECT_EQ(Text(page, 16508), "0");
    EXPECT_FALSE(Enabled(page, 16506));
    EXPECT_FALSE(Enabled(page, 16505));
    EXPECT_FALSE(Enabled(page, 795));
    EXPECT_TRUE(Enabled(page, 16563));
    EXPECT_EQ(Text(page, 16565), "Device not initialized.");
    // One step up gives device 2. The number has to outlive the two later tool changes, as it is
    // read back from the settings after OK.
    plat::test::UpDown(Control(page, 16563), true);
    EXPECT_EQ(Text(page, 16562), "2");
    plat::test::Click(Control(page, 16530));  // Area Measurement
    EXPECT_EQ(Text(page, kMaximumLabel), "Maximum value (pixel^2):");
    plat::test::Click(Control(page, 16500));  // Parallelism
    Press(sheet, plat::kIdOk);
  });
  EXPECT_EQ(Settings().mode, 60);
  EXPECT_EQ(Settings().rs232DeviceNumber, 2);
  EXPECT_EQ(Settings().miscNumberOfDatums, 4);
  EXPECT_EQ(Settings().miscNumberOfLines, 0);
}

// Choosing lines has to clear the datums check as well as swap the enabled fields, otherwise both
// definitions would be stored as 1.
TEST_F(MiscPage, DatumsAndLinesExcludeEachOther) {
  Settings().mode = 64;
  Run([&](plat::Window* page, plat::Window* sheet) {
    plat::test::Click(Control(page, 16505));
    EXPECT_TRUE(Enabled(page, 16511));
    plat::test::Click(Control(page, 16539));
    EXPECT_FALSE(Enabled(page, 16511));
    EXPECT_TRUE(Enabled(page, 16961));
    EXPECT_EQ(plat::IsDlgButtonChecked(page, 16505), 0u);
    Press(sheet, plat::kIdOk);
  });
  EXPECT_EQ(Settings().miscDefineUsingDatums, 0);
  EXPECT_EQ(Settings().miscDefineUsingLines, 1);
}

TEST_F(MiscPage, ResultDatumsStayApartAndTheRadiusAboveZero) {
  Settings().mode = 64;
  Settings().rollPinSavePointsAsDatums = 1;
  Run([&](plat::Window* page, plat::Window* sheet) {
    // Typing: equal to the other becomes one less, or 2 from 1.
    plat::test::Type(Control(page, 16525), "7");
    // 7 against 7 gives 6. With 1 against 1, one less would be 0, below the range, so the second
    // field goes up to 2.
    plat::test::Type(Control(page, 16528), "7");
    EXPECT_EQ(Text(page, 16528), "6");
    plat::test::Type(Control(page, 16525), "1");
    plat::test::Type(Control(page, 16528), "1");
    EXPECT_EQ(Text(page, 16528), "2");
    // Stepping: over the other, or back at the end of the range.
    plat::test::Type(Control(page, 16525), "4");
    plat::test::Type(Control(page, 16528), "5");
    // From 4 the next value 5 is taken by the other datum, so the step lands on 6.
    plat::test::UpDown(Control(page, 16526), true);
    EXPECT_EQ(Text(page, 16525), "6");
    plat::test::Type(Control(page, 16528), "500");
    plat::test::Type(Control(page, 16525), "499");
    // From 499 the next value 500 is taken and 501 is out of range, so the field stays at 499.
    // This pair, 499 and 500, is what OK stores.
    plat::test::UpDown(Control(page, 16526), true);
    EXPECT_EQ(Text(page, 16525), "499");
    plat::test::Type(Control(page, 16518), "-3");
    EXPECT_EQ(Text(page, 16518), plat::FormatC("%f", 0.0));
    Press(sheet, plat::kIdOk);
  });
  EXPECT_EQ(Settings().rollPinResultDatum1, 499);
  EXPECT_EQ(Settings().rollPinResultDatum2, 500);
  EXPECT_EQ(Settings().rollPinRadius, 0.0f);
}

// The distance is kept in metres and shown in the current unit: 0.001 appears as 1 millimetre, and
// a typed 2.5 is stored as 0.0025.
TEST_F(MiscPage, AdditionalSetupOnlyForParallelismAndPerpendicularity) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  Settings().mode = 61;
  Settings().projectedPointDistance = 0.001f;
  std::string shown;
  // Registered before the sheet opens, because the click on 16567 brings this dialog up while the
  // sheet's own script is still running.
  plat::test::OnDialog(kAdditionalSetupDialog, [&](plat::Window* d) {
    shown = plat::test::Text(Control(d, kProjectedDistanceEdit));
    plat::test::Click(Control(d, kProjectedPointCheck));
    plat::test::Type(Control(d, kProjectedDistanceEdit), "2.5");
    plat::test::Click(Control(d, plat::kIdOk));
  });
  Run([&](plat::Window* page, plat::Window* sheet) {
    plat::test::Click(Control(page, 16567));
    Press(sheet, plat::kIdOk);
  });
  EXPECT_EQ(std::stof(shown), 1.0f);
  EXPECT_EQ(Settings().useProjectedPointMethod, 1);
  EXPECT_NEAR(Settings().projectedPointDistance, 0.0025, 1e-9);

  // Cancel after toggling leaves the flag; command 192 cancels too.
  for (int cancel : {static_cast<int>(plat::kIdCancel), kAdditionalSetupCancel}) {
    plat::test::OnDialog(kAdditionalSetupDialog, [cancel](plat::Window* d) {
      plat::test::Click(Control(d, kProjectedPointCheck));
      plat::SendMessage(d, plat::kWmCommand, static_cast<plat::WParam>(cancel), 0);
    });
    // The dialog is called directly here, so this exchange record is its input and output. It
    // starts with use at 1, the click unchecks it, and a cancel must return 0 with both values
    // unchanged.
    Measure_ProjectedPointExchange() = {1, 0.5f};
    EXPECT_EQ(Measure_ShowParallelismPerpendicularitySetup(nullptr, nullptr), 0);
    EXPECT_EQ(Measure_ProjectedPointExchange().use, 1);
    EXPECT_EQ(Measure_ProjectedPointExchange().distance, 0.5f);
  }
  // Command 191 acts as OK.
  plat::test::OnDialog(kAdditionalSetupDialog, [](plat::Window* d) {
    plat::SendMessage(d, plat::kWmCommand, static_cast<plat::WParam>(kAdditionalSetupOk), 0);
  });
  EXPECT_EQ(Measure_ShowParallelismPerpendicularitySetup(nullptr, nullptr), 1);

  // In any other mode "Settings" opens nothing.
  Settings().mode = 64;
  Run([&](plat::Window* page, plat::Window* sheet) {
    // The command is sent to the page itself, so it arrives whatever the enabled state of the
    // button. Run keeps mode 64 because it lies within 60-67.
    plat::SendMessage(page, plat::kWmCommand, 16567, 0);
    Press(sheet, plat::kIdOk);
  });
}

}  // namespace
}  // namespace app::test
