// The Min / Max Tool and Part Reorientation settings dialogs: the
// tolerances' order and the group and axis refused before anything is
// stored, the axis offered only with a stage, the values shown in the
// current units and stored in metres; what the reorientation dialog
// enables for each operation and stores, limits included.
#include <functional>
#include <string>
#include <vector>

#include "general_steps_fixture.h"
#include "generalsteps/ids_minmax.h"
#include "generalsteps/reorientation_step.h"
#include "generalsteps/step_hooks.h"
#include "stagestate/stage_model.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "settings/units.h"
#include "runtime/step_module.h"

namespace app {
namespace {

using plat::test::Control;
using plat::test::Text;

// Drives the two settings dialogs with scripts that type, click and close them, then checks the
// step record that OK leaves behind. Open makes a one-step program, registers the script and shows
// the dialog, so the checks after it see the finished result. Lengths are typed in millimetres and
// stored in metres, while angles stay in radians. Units, stage configuration and reorientation
// limits live outside the program, so SetUp gives them known values and TearDown resets them for
// later tests.
class StepDialogs : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitMillimeter, kAngleRadians);
    Units_SetDecimals(1, 3);
    // The copy has to be taken before the three writes below, since TearDown puts it back whole.
    config = MotionControl_Config();
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().motorControllerPresent = 1;
    // With three axes, 3 is the highest axis the Min / Max dialog accepts and 4 is refused.
    MotionControl_Config().axisCount = 3;
    // The limits are read through a getter and not from the step record, so a fresh program alone
    // is not relied on to clear them.
    ProgTbxStep_ResetPartReorientationForTest();
  }
  void TearDown() override {
    MotionControl_Config() = config;
    Units_SetUnits(linearUnit, angleUnit);
    Units_SetDecimals(0, 3);
    ProgTbxStep_ResetPartReorientationForTest();
    GeneralStepTest::TearDown();
  }
  // Returns what the dialog function returned, 1 after OK in the test that checks it. Scripts may
  // capture the test's locals by reference because the dialog is over before Open returns.
  int Open(int kind, const char* name, int (*show)(plat::Instance, plat::Window*),
           std::function<void(plat::Window*)> script) {
    MakeProgram(1, kind);
    // currentStep counts from 1: this selects steps[0], the record that MinMax() and Reo() read.
    ProgTbx_Program().currentStep = 1;
    plat::test::OnDialog(name, std::move(script));
    return show(App_Instance(), main);
  }
  static StepMinMaxSettings& MinMax() { return ProgTbx_Program().steps[0].settings.minMax; }
  static StepReorientationSettings& Reo() { return ProgTbx_Program().steps[0].settings.reorientation; }
  static void Press(plat::Window* d, int id) { plat::test::Click(Control(d, id)); }
  static bool Enabled(plat::Window* d, int id) { return plat::test::IsEnabled(Control(d, id)); }

  MotionControlConfig config;
  int linearUnit = 0, angleUnit = 0;
};

TEST_F(StepDialogs, MinMaxRefusesBadTolerancesGroupAndAxisBeforeStoringAnything) {
  const int result = Open(kStepMinMaxTool, kMinMaxDialog, ProgTbxStep_ShowMinMaxToolSettings, [&](plat::Window* d) {
    // Clearing the record while the dialog is open gives the loop below a known group number of 0
    // to check against.
    MinMax() = StepMinMaxSettings{};  // what the dialog read stays until OK
    EXPECT_EQ(Text(Control(d, kMmMaxLabel)), "Maximum value (" + Units_GetUnitName(kKindLength, 0) + "):");
    EXPECT_FALSE(Enabled(d, kMmAxis));  // "Move axis" is not ticked
    Press(d, kMmMoveAxis);
    EXPECT_TRUE(Enabled(d, kMmAxis));
    const struct {
      const char *max, *nom, *min, *group, *axis, *error;
    } refused[] = {
        {"1", "2", "0.5", "1", "1", "Error: invalid tolerance values"},
        {"3", "2", "2.5", "1", "1", "Error: invalid tolerance values"},
        {"3", "2", "1", "0", "1", "Invalid data group number."},
        {"3", "2", "1", "1001", "1", "Invalid data group number."},
        {"3", "2", "1", "7", "4", "Invalid Axis #"},
    };
    // Each row breaks one rule: nominal 2 above maximum 1, minimum 2.5 above nominal 2, groups 0
    // and 1001 out of range, axis 4 of three.
    for (const auto& c : refused) {
      plat::SetDlgItemText(d, kMmMaxValue, c.max);
      plat::SetDlgItemText(d, kMmNomValue, c.nom);
      plat::SetDlgItemText(d, kMmMinValue, c.min);
      plat::SetDlgItemText(d, kMmGroup, c.group);
      plat::SetDlgItemText(d, kMmAxis, c.axis);
      // Every refused OK raises a message box, so an answer has to be ready before each press.
      plat::test::Answer("messagebox", 1);
      Press(d, plat::kIdOk);
      // Stops before back() would be called on an empty list. Inside the lambda it leaves only the
      // script, not the test.
      ASSERT_FALSE(Boxes().empty());
      EXPECT_EQ(Boxes().back().text, c.error);
      EXPECT_EQ(MinMax().dataGroupNumber, 0) << "nothing stored after " << c.error;
    }
    // The last refused row left 3, 2, 1 and group 7 in the fields, so correcting the axis is
    // enough for OK to succeed.
    plat::SetDlgItemText(d, kMmAxis, "3");
    Press(d, kMmMaximum);
    Press(d, plat::kIdOk);
  });
  EXPECT_EQ(result, 1);
  const StepMinMaxSettings& s = MinMax();
  EXPECT_EQ(s.dataGroupNumber, 7);
  EXPECT_EQ(s.minMaxOperationSelector, 1);
  EXPECT_EQ(s.minMaxValueSelector, 1);
  // The axis number typed in the dialog is stored in this field, whatever its name suggests.
  EXPECT_EQ(s.disregardFirstAndLastAxisNumber, 3);
  // 3 mm / 1000 = 0.003 m; nominal and minimum convert the same way.
  EXPECT_FLOAT_EQ(s.dataGroupMaximum, 0.003f);
  EXPECT_FLOAT_EQ(s.dataGroupNominal, 0.002f);
  EXPECT_FLOAT_EQ(s.dataGroupMinimum, 0.001f);
}

TEST_F(StepDialogs, MinMaxOffersNoAxisWithoutAStage) {
  // Set before the dialog opens. axisCount is still 3, so the 9 typed below would be refused if
  // the axis were checked.
  MotionControl_Config().hardwarePresent = 0;
  Open(kStepMinMaxTool, kMinMaxDialog, ProgTbxStep_ShowMinMaxToolSettings, [&](plat::Window* d) {
    Press(d, kMmMoveAxis);
    EXPECT_FALSE(Enabled(d, kMmAxis));
    plat::SetDlgItemText(d, kMmAxis, "9");  // not checked without a stage
    Press(d, plat::kIdOk);
  });
  EXPECT_EQ(MinMax().disregardFirstAndLastAxisNumber, 9);
}

TEST_F(StepDialogs, ReorientationEnablesByOperationAndStoresEverythingAsTyped) {
  Open(kStepPartReorientation, kReorientationDialog, ProgTbxStep_ShowPartReorientationSettings, [&](plat::Window* d) {
    EXPECT_EQ(Text(Control(d, kPrLimitLower)), "-1.000");  // -0.001 m
    Press(d, kPrOperation[kReoLimitsOn]);
    EXPECT_TRUE(Enabled(d, kPrLimitLower));
    EXPECT_FALSE(Enabled(d, kPrOffset[0]));
    EXPECT_FALSE(Enabled(d, kPrScheme));
    Press(d, kPrOperation[kReoAddOffsets]);
    EXPECT_FALSE(Enabled(d, kPrLimitLower));
    EXPECT_TRUE(Enabled(d, kPrOffset[0]));
    Press(d, kPrOperation[kReoComputeA]);
    EXPECT_TRUE(Enabled(d, kPrScheme));
    EXPECT_TRUE(Enabled(d, kPrFactor));
    EXPECT_TRUE(Enabled(d, kPrDatumRow[0]));
    // The scheme buttons have consecutive ids, and the offset from kPrScheme is the value stored:
    // + 1, pressed next, ends up as selector 1.
    Press(d, kPrScheme + 2);  // a blade scheme has no datum table
    EXPECT_FALSE(Enabled(d, kPrDatumRow[0]));
    Press(d, kPrScheme + 1);
    EXPECT_TRUE(Enabled(d, kPrDatumRow[0]));
    EXPECT_EQ(Text(Control(d, kPrVariable[0])), "1");
    // The spin's id is one above its number field's. Down is held at 1 and up gives 2, the value
    // stored as datumNumberA1P1Error.
    plat::test::UpDown(Control(d, kPrVariable[0] + 1), false);  // stays at 1
    plat::test::UpDown(Control(d, kPrVariable[0] + 1), true);
    plat::SetDlgItemText(d, kPrDatumRow[3] + 1, "12.5");  // B1, axis 2, mm
    plat::SetDlgItemText(d, kPrDatumRow[3] + 4, "0.25");  // B1, axis 5, radians
    // Offsets and limits belong to other operations than the selected one, yet OK stores them too.
    plat::SetDlgItemText(d, kPrOffset[0], "2");
    plat::SetDlgItemText(d, kPrFactor + 3, "0.5");
    plat::SetDlgItemText(d, kPrLimitLower + 1, "4");  // Dx upper limit
    Press(d, plat::kIdOk);
  });
  const StepReorientationSettings& s = Reo();
  EXPECT_EQ(s.partReorientationSetting, kReoComputeA);
  EXPECT_EQ(s.correctionSchemeSelector, 1);
  EXPECT_EQ(s.datumNumberA1P1Error, 2);
  // The table is flat with five axes to a row: row 3, column 1 is index 16 and holds 12.5 mm as
  // 0.0125 m. Column 4, index 19, is an angle and stays 0.25.
  EXPECT_FLOAT_EQ(s.referenceTable[3 * 5 + 1], 0.0125f);
  EXPECT_FLOAT_EQ(s.referenceTable[3 * 5 + 4], 0.25f);
  EXPECT_FLOAT_EQ(s.reorientationValue1, 0.002f);
  EXPECT_FLOAT_EQ(s.correctionFactor4, 0.5f);
  EXPECT_FLOAT_EQ(ProgTbxStep_GetReorientationLimit(kReoDx, 1), 0.004f);
  // The lower limit was not edited and must come through OK unchanged, although it was shown as
  // -1.000 mm.
  EXPECT_FLOAT_EQ(ProgTbxStep_GetReorientationLimit(kReoDx, 0), -0.001f);
}

}  // namespace
}  // namespace app
