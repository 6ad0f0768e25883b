// The Coordinate System and Clocking steps, and the settings dialogs of
// these and of the Datums step: what each shows, how its numbers are kept
// in range, and what OK stores.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/motion/recording_driver.h"
#include "flow_steps_fixture.h"
#include "generalsteps/datums_file.h"
#include "generalsteps/datums_step.h"
#include "generalsteps/ids_stage.h"
#include "generalsteps/run_hooks.h"
#include "generalsteps/step_hooks.h"
#include "motion/coordinate_systems.h"
#include "stagestate/stage_model.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "settings/units.h"
#include "runtime/step_module.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using plat::test::Control;
using plat::test::Text;

// Every position read and every readout set.
class ReadingDriver : public RecordingDriver {
 public:
  // Notes the axis under the lock, so a call from another thread cannot disturb the list while a
  // test reads it.
  void ReadPosition(plat::Window*, int axis) override {
    std::lock_guard<std::mutex> hold(lock_);
    reads_.push_back(axis);
  }
  // Keeps the axis alone; the position values passed in are dropped, so tests can check which
  // readouts were set but not to what.
  void SetPosition(plat::Window*, int axis, float, float, int) override {
    std::lock_guard<std::mutex> hold(lock_);
    sets_.push_back(axis);
  }
  // Hands out a copy made under the lock, in call order, so the caller can go through it while
  // further calls come in.
  std::vector<int> Reads() {
    std::lock_guard<std::mutex> hold(lock_);
    return reads_;
  }
  std::vector<int> Sets() {
    std::lock_guard<std::mutex> hold(lock_);
    return sets_;
  }
  // Empties this class's lists and the base driver's records together. The mutex is not recursive,
  // so calling `Reads` or `Sets` from here would lock up.
  void Forget() {
    std::lock_guard<std::mutex> hold(lock_);
    reads_.clear();
    sets_.clear();
    RecordingDriver::Forget();
  }

 private:
  std::mutex lock_;
  std::vector<int> reads_, sets_;
};

// Fixture for steps that act on the stage: three axes, a recording driver, millimetres and
// degrees, and one Coordinate System step. What it changes is process-wide, so TearDown has to put
// it back for the tests that follow.
class StageStepTest : public FlowStepTest {
 protected:
  void SetUp() override {
    FlowStepTest::SetUp();
    // The units in force are saved before they are replaced, so that TearDown can restore them.
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    // The texts expected from the Datums dialog are in millimetres, so they depend on this
    // setting.
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerNone;
    // Three axes give the reads 0, 1, 2 expected below, and are also the upper limit for the
    // Clocking dialog's axis number.
    MotionControl_Config().axisCount = 3;
    MotionControl_SetDriverForTest(&driver);
    MotionControl_ResetCoordinateSystems();
    MakeProgram(1, kStepCoordinateSystem);
    ProgTbx_Program().currentStep = 1;
  }
  void TearDown() override {
    // A test may have set the run state to running by hand, so it is stopped here for the next
    // one.
    ProgTbx_SetRunState(kRunStopped);
    // The driver is a member of the fixture and is destroyed with it, so it must be unhooked
    // before then.
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_ResetCoordinateSystems();
    MotionControl_SetDefaultStageModel();
    Units_SetUnits(linearUnit, angleUnit);
    FlowStepTest::TearDown();
  }
  static ProgTbxStepRecord& Current() { return ProgTbx_Program().steps[0]; }
  int Open(const char* name, int (*show)(plat::Instance, plat::Window*), std::function<void(plat::Window*)> script) {
    plat::test::OnDialog(name, std::move(script));
    return show(App_Instance(), main);
  }
  static void Arrow(plat::Window* d, int spin, bool up) { plat::test::UpDown(Control(d, spin), up); }
  static void Press(plat::Window* d, int id) { plat::test::Click(Control(d, id)); }

  ReadingDriver driver;
  int linearUnit = 0, angleUnit = 0;
};

TEST_F(StageStepTest, CoordinateSystemSelectsItsSystemAndReadsEveryAxisEvenWhenRefused) {
  // The step is called directly rather than through `Run()`, so the test sets the running state
  // itself.
  ProgTbx_SetRunState(kRunRunning);
  Current().settings.coordinateSystem.coordinateSystemNumber = 20;
  ProgTbxStep_ExecuteCoordinateSystem(0);
  // The step's number counts from 1 and the selected system from 0, so 20 selects system 19, the
  // last of the twenty.
  EXPECT_EQ(MotionControl_GetCoordinateSystem(), 19);
  EXPECT_THAT(driver.Reads(), ElementsAre(0, 1, 2));
  EXPECT_TRUE(Boxes().empty());

  // One past the last system, one before the first, and a negative number.
  for (int number : {21, 0, -4}) {
    // Forgets the earlier reads, so the check at the end of the round sees those of this refused
    // number alone.
    driver.Forget();
    Current().settings.coordinateSystem.coordinateSystemNumber = number;
    // The answer must be queued before the step runs, because the step opens the message box
    // itself.
    plat::test::Answer("messagebox", 1);
    // The list of boxes grows from round to round, so each round compares with the count taken
    // just before its own step.
    const size_t before = Boxes().size();
    ProgTbxStep_ExecuteCoordinateSystem(0);
    ASSERT_EQ(Boxes().size(), before + 1) << number;
    EXPECT_EQ(Boxes().back().text, "Invalid coordinate system number");
    // System 19 is still the one selected before the loop: a refused number changes nothing, yet
    // the axes are read all the same.
    EXPECT_EQ(MotionControl_GetCoordinateSystem(), 19) << number;
    EXPECT_THAT(driver.Reads(), ElementsAre(0, 1, 2)) << number;
  }
}

TEST_F(StageStepTest, AProgramOfClockingStepsRunsWithoutStageActionOrMessage) {
  MakeProgram(3, kStepClocking);
  // Drops whatever was recorded before the run, so the checks below concern the three Clocking
  // steps alone.
  driver.Forget();
  Run();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(driver.GoTos().empty());
  EXPECT_TRUE(driver.Sets().empty());
  EXPECT_TRUE(DataFileLines().empty());
  EXPECT_EQ(MotionControl_GetCoordinateSystem(), 0);
}

TEST_F(StageStepTest, CoordinateSystemDialogStepsWithinTheTwentySystems) {
  // The first up arrow gives 20 and the second leaves it there.
  Current().settings.coordinateSystem.coordinateSystemNumber = 19;
  EXPECT_EQ(Open(kCoordinateSystemDialog, ProgTbxStep_ShowCoordinateSystemSettings,
                 [](plat::Window* d) {
                   EXPECT_EQ(Text(Control(d, kCsNumber)), "19");
                   Arrow(d, kCsSpin, true);
                   Arrow(d, kCsSpin, true);
                   EXPECT_EQ(Text(Control(d, kCsNumber)), "20");
                   Press(d, plat::kIdOk);
                 }),
            1);
  EXPECT_EQ(Current().settings.coordinateSystem.coordinateSystemNumber, 20);

  Current().settings.coordinateSystem.coordinateSystemNumber = 2;
  Open(kCoordinateSystemDialog, ProgTbxStep_ShowCoordinateSystemSettings, [](plat::Window* d) {
    // From 2 the first down arrow gives 1, and the other two show that it stops there.
    for (int i = 0; i < 3; ++i) Arrow(d, kCsSpin, false);
    EXPECT_EQ(Text(Control(d, kCsNumber)), "1");
    Arrow(d, kCsSpin, true);
    Press(d, plat::kIdCancel);
  });
  EXPECT_EQ(Current().settings.coordinateSystem.coordinateSystemNumber, 2);
}

TEST_F(StageStepTest, ClockingDialogKeepsItsNumbersInRangeOnOk) {
  StepClockingSettings& s = Current().settings.clocking;
  // In order: first arbor, second arbor, centre, direction (1 is Reverse) and axis number. The
  // fields `clockingAxis1` to `clockingAxis3` hold the arbor and centre numbers; the axis itself
  // is in `clockingAxisNumber`.
  s = StepClockingSettings{4, 5, 6, 1, 2};
  Open(kClockingDialog, ProgTbxStep_ShowClockingSettings, [](plat::Window* d) {
    EXPECT_EQ(Text(Control(d, kClockArbor1)), "4");
    EXPECT_EQ(Text(Control(d, kClockCentre)), "6");
    EXPECT_EQ(Text(Control(d, kClockAxis)), "2");
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kClockReverse)));
    // Up-downs: one step, within 1-500 and the axis count; nothing on an
    // empty field.
    plat::SetDlgItemText(d, kClockArbor2, "500");
    Arrow(d, kClockArbor2Spin, true);
    EXPECT_EQ(Text(Control(d, kClockArbor2)), "500");
    plat::SetDlgItemText(d, kClockCentre, "");
    Arrow(d, kClockCentreSpin, true);
    EXPECT_EQ(Text(Control(d, kClockCentre)), "");
    // Starts at 2, so the second press meets the limit of three axes set in SetUp.
    Arrow(d, kClockAxisSpin, true);
    Arrow(d, kClockAxisSpin, true);
    EXPECT_EQ(Text(Control(d, kClockAxis)), "3");
    // Typed numbers are brought into range by OK.
    plat::test::Type(Control(d, kClockArbor1), "0");
    plat::test::Type(Control(d, kClockArbor2), "700");
    plat::test::Type(Control(d, kClockCentre), "  42 ");
    plat::test::Type(Control(d, kClockAxis), "9");
    Press(d, kClockForward);
    Press(d, plat::kIdOk);
  });
  // The typed 0 became 1, 700 became 500, 42 lost its blanks, and axis 9 became 3, the axis count.
  EXPECT_EQ(s.clockingAxis1, 1);
  EXPECT_EQ(s.clockingAxis2, 500);
  EXPECT_EQ(s.clockingAxis3, 42);
  EXPECT_EQ(s.clockingAxisNumber, 3);
  EXPECT_EQ(s.clockingClockingDirection, 0);
}

// ---- the Datums dialog -----------------------------------------------------------

class DatumsDialogTest : public StageStepTest {
 protected:
  void SetUp() override {
    StageStepTest::SetUp();
    MakeProgram(1, kStepDatums);
    StepDatumsSettings& s = Current().settings.datums;
    s.datumsSourceSelector = kDatumsStepThrough;
    s.datumsDatumNumber = 3;
    // This file is not created, so the dialog opens with "- - -" as its count.
    s.datumsFile = In("none.DTM");
    s.datumsSetting1 = 4;
    s.datumsSetting2 = 1;
    // The dialog opens with the management number disabled; choosing Management and pressing OK
    // stores 0 here.
    s.datumsSetting3 = 0;
    // Despite its name this works as a tick: 1 shows the first axis checked, and the second entry,
    // not set here, shows unchecked.
    s.entryNumber[0] = 1;
    // Values are kept in metres and shown in the current unit: 0.0125 appears as 12.5000 and
    // -0.002 as -2.0000 in millimetres.
    s.entryValue[0] = 0.0125;
    s.entryValue[1] = -0.002;
  }
  static bool Enabled(plat::Window* d, int id) { return plat::test::IsEnabled(Control(d, id)); }
};

TEST_F(DatumsDialogTest, ShowsTheStepInTheCurrentUnitAndTheFilesCount) {
  const std::string file = In("two.DTM");
  // The file holds nothing but its first line, which is enough for the dialog to show a count of
  // 2.
  ASSERT_TRUE(plat::WriteFile(file, "2\r\n"));
  Open(kDatumsDialog, ProgTbxStep_ShowDatumsSettings, [&file](plat::Window* d) {
    EXPECT_EQ(Text(Control(d, kDtmAxis1)), "  X:");
    EXPECT_EQ(Text(Control(d, kDtmAxis2)), "  Y:");
    EXPECT_EQ(Text(Control(d, kDtmAxis1Value)), "12.5000");
    EXPECT_EQ(Text(Control(d, kDtmAxis2Value)), "-2.0000");
    EXPECT_EQ(Text(Control(d, kDtmAxis1Unit)), Units_GetUnitName(kKindLength, 0));
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kDtmAxis1)));
    EXPECT_FALSE(plat::test::IsChecked(Control(d, kDtmAxis2)));
    EXPECT_EQ(Text(Control(d, kDtmCount)), "- - -");
    plat::test::Type(Control(d, kDtmFile), file);
    EXPECT_EQ(Text(Control(d, kDtmCount)), "2");
    // The groups enable their own controls.
    EXPECT_TRUE(Enabled(d, kDtmCount));
    EXPECT_FALSE(Enabled(d, kDtmManagementDatum));
    Press(d, kDtmClear);
    EXPECT_FALSE(Enabled(d, kDtmFileDatum));
    EXPECT_FALSE(Enabled(d, kDtmCount));
    Press(d, kDtmManagement);
    EXPECT_TRUE(Enabled(d, kDtmManagementDatum));
    EXPECT_TRUE(Enabled(d, kDtmAxis2Value));
    EXPECT_FALSE(Enabled(d, kDtmFile));
    // A switch to inches shows the values in inches.
    ProgTbxStep_RescaleDatumsDialogUnits(1.0f / 25.4f);
    // 12.5 mm / 25.4 is 0.49213 inches. Only the first six characters are compared, which leaves
    // the number of decimals open.
    EXPECT_EQ(Text(Control(d, kDtmAxis1Value)).substr(0, 6), "0.4921");
    Press(d, plat::kIdCancel);
  });
  // Clear and Management were both pressed, so the unchanged values show that Cancel stored
  // neither.
  EXPECT_EQ(Current().settings.datums.datumsSourceSelector, kDatumsStepThrough);
  EXPECT_EQ(Current().settings.datums.datumsSetting2, 1);
}

TEST_F(DatumsDialogTest, OkRefusesADatumNumberOutsideTheTableAndStoresTheRestInMetres) {
  StepDatumsSettings& s = Current().settings.datums;
  // One queued answer for each of the two refusals below.
  plat::test::Answer("messagebox", 1);
  plat::test::Answer("messagebox", 1);
  Open(kDatumsDialog, ProgTbxStep_ShowDatumsSettings, [](plat::Window* d) {
    Press(d, kDtmAccumulate);
    plat::test::Type(Control(d, kDtmFileDatum), "0");
    Press(d, plat::kIdOk);
    // A failed ASSERT leaves only this script, which is enough to keep `back()` from being called
    // on an empty list.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes().back().text, "Invalid datum number.");
    EXPECT_EQ(Boxes().back().caption, "ERROR!");
    // Accumulate was already chosen, but the refused number 0 kept the choice from being stored.
    // The dialog stays open for another try.
    EXPECT_EQ(Current().settings.datums.datumsSourceSelector, kDatumsStepThrough);
    // The file half is stored once its number passes, before the
    // management number is refused.
    plat::test::Type(Control(d, kDtmFileDatum), "17");
    Press(d, kDtmManagement);
    plat::test::Type(Control(d, kDtmManagementDatum), "501");
    Press(d, plat::kIdOk);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes().back().text, "Invalid datum number.");
    EXPECT_EQ(Current().settings.datums.datumsDatumNumber, 17);
    EXPECT_EQ(Current().settings.datums.datumsSourceSelector, kDatumsAccumulate);
    EXPECT_EQ(Current().settings.datums.datumsSetting2, 0);
    // The Management choice above is stored as 0 although its number was refused, while the number
    // itself keeps its old 4.
    EXPECT_EQ(Current().settings.datums.datumsSetting1, 4);
    // An emptied field gets its last number back from the up-down.
    plat::SetDlgItemText(d, kDtmManagementDatum, "");
    // The first press only brings back 4 without stepping. The second press gives the 5 that is
    // stored at the end.
    Arrow(d, kDtmManagementDatumSpin, true);
    EXPECT_EQ(Text(Control(d, kDtmManagementDatum)), "4");
    Arrow(d, kDtmManagementDatumSpin, true);
    Press(d, kDtmAxis2);
    plat::test::Type(Control(d, kDtmAxis2Value), " 3.25 ");
    Press(d, kDtmFovZeroOffsets);
    Press(d, kStepOkAll);
  });
  EXPECT_EQ(s.datumsSetting1, 5);
  EXPECT_EQ(s.entryNumber[1], 1);
  // 3.25 mm, typed with blanks around it, is stored as 0.00325 m. The first axis was not touched
  // and must come back from its displayed 12.5000 as 0.0125.
  EXPECT_NEAR(s.entryValue[1], 0.00325, 1e-9);
  EXPECT_NEAR(s.entryValue[0], 0.0125, 1e-9);
  EXPECT_EQ(s.datumsSetting3, 1);
}

}  // namespace
}  // namespace app
