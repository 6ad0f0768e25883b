// The movement conditions moves consult (only while applied, bounds
// allowed, for the axis about to move or for all, rotary bounds in
// radians) with the status line of a refusal, and the dialogs that edit
// the conditions and the retraction setting.
#include <cmath>
#include <string>

#include "motion/ids.h"
#include "settings_fixture.h"
#include "statusbox/statusbox.h"

namespace app {
namespace motiontest {
namespace {

using plat::Window;

// The condition table holds rotary bounds in radians while positions and dialog fields are in
// degrees, so the tests convert with this factor: 90 degrees becomes about 1.5708.
constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;

// The tests work on the live table, settings and dialogs. The third axis, index 2, is made rotary
// after the base set-up, so its bounds count as angles and its dialog labels read in degrees,
// while axes 0 and 1 stay linear.
class MovementConditionsTest : public MotionWindowTest {
 protected:
  void SetUp() override {
    MotionWindowTest::SetUp();
    MotionControl_AxisRecord(2).rotary = 1;
  }
};

// Three records form a ring in which each axis depends on one other: axis 2 on x, x on y, and y on
// the rotary axis. One position can therefore block one axis and leave the others free, which
// shows whose conditions were consulted.
TEST_F(MovementConditionsTest, TheCheckAppliesTheConditionsOfTheAxisAboutToMove) {
  // This reference is the live table, so writing through it sets up the check directly, and the
  // assertions after the clear see the result. A record holds the axis that is about to move, the
  // axis tested, then minimum and maximum in metres or radians.
  MovementConditions& table = MotionControl_MovementConditions();
  table.count = 3;
  table.records[0] = {2, 0, 0.001f, 0.002f};                   // axis 3 moves while x lies in 1-2 mm
  table.records[1] = {0, 1, 0.005f, 0.005f};                   // x moves while y is at 5 mm exactly
  table.records[2] = {1, 2, 0.0f, 90.0f * kRadiansPerDegree};  // y moves while the rotary axis lies in 0-90°
  table.records[3] = {0, 0, 10.0f, 11.0f};                     // past the count: never consulted
  // Positions are in millimetres and degrees, and axis -1 asks for all axes. With y at 5.001 the
  // exact bound of record 1 fails: moving axis 0 is refused, moving axis 2 is allowed because only
  // record 0 applies and x = 1.5 satisfies it, and -1 is refused because one failing record is
  // enough.
  struct Case {
    int apply;
    float x, y, angle;
    int axis;
    int refused;
  } cases[] = {
      {0, 9.0f, 9.0f, 180.0f, -1, 0},  // not applied: anything goes
      {1, 1.5f, 5.0f, 45.0f, -1, 0},   {1, 1.0f, 5.0f, 0.0f, -1, 0},  {1, 2.0f, 5.0f, 89.0f, -1, 0},
      {1, 1.5f, 5.001f, 45.0f, 0, 1},  {1, 1.5f, 4.999f, 45.0f, 0, 1}, {1, 1.5f, 5.001f, 45.0f, 2, 0},
      {1, 1.5f, 5.001f, 45.0f, -1, 1}, {1, 2.5f, 5.0f, 45.0f, 2, 1},   {1, 2.5f, 5.0f, 45.0f, 1, 0},
      {1, 1.5f, 5.0f, 100.0f, 1, 1},   {1, 1.5f, 5.0f, 100.0f, 0, 0},  {1, 1.5f, 5.0f, -1.0f, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "apply " << c.apply << " at " << c.x << ", " << c.y << ", " << c.angle
                                      << " moving axis " << c.axis);
    MotionControl_Settings().applyMovementConditions = c.apply;
    MotionControl_StoreAxisPosition(0, c.x);
    MotionControl_StoreAxisPosition(1, c.y);
    MotionControl_StoreAxisPosition(2, c.angle);
    // A known line is posted before each check, so an allowed move can be shown to leave the
    // status line untouched and a refused one to replace it.
    StatusBox_PostMessage("before");
    EXPECT_EQ(MotionControl_CheckMovementConditions(c.axis), c.refused);
    EXPECT_EQ(StatusBox_CurrentLine(),
              c.refused ? u"Motion Control 'Axis Movement Conditions' are preventing movement on this axis"
                        : u"before");
  }
  // The start-up clears the records and keeps the count.
  MotionControl_ClearMovementConditions();
  // The records are zeroed but the count of 3 stays: record 1 had a minimum of 0.005 before the
  // clear.
  EXPECT_EQ(table.count, 3);
  EXPECT_EQ(table.records[1].minimum, 0.0f);
}

TEST_F(MovementConditionsTest, TheDialogEditsACopyInTheUnitsOfTheTestedAxis) {
  t::OnDialog("Setup Axis Movement Conditions", [](Window* d) {
    EXPECT_EQ(Text(d, kMcoCount), "0");
    EXPECT_EQ(Text(d, kMcoCondition), "- - -");
    EXPECT_EQ(Text(d, kMcoMaximum), "- - -");
    // The first step from a count of 0 creates condition 1 and shows it. Axis numbers appear
    // one-based, so the stored index 0 reads "1".
    Spin(d, kMcoCountSpin, true);
    EXPECT_EQ(Text(d, kMcoCondition), "1");
    EXPECT_EQ(Text(d, kMcoAppliesTo), "1");
    EXPECT_EQ(Text(d, kMcoTestedAxis), "1");
    EXPECT_EQ(Text(d, kMcoMaximumLabel), "Maximum Position (millimeter):");
    EXPECT_EQ(Text(d, kMcoMaximum), "0.0000");
    // The smaller becomes the minimum.
    Type(d, kMcoMaximum, "1");
    // The maximum was typed as 1 and the minimum as 5. The pair is put in order when the dialog
    // moves on to another condition, not while it is being typed.
    Type(d, kMcoMinimum, "5");
    Spin(d, kMcoCountSpin, true);
    Spin(d, kMcoConditionSpin, true);
    EXPECT_EQ(Text(d, kMcoCondition), "2");
    // Three steps up from 1 would give 4, but the number stops at 3.
    for (int i = 0; i < 3; ++i) Spin(d, kMcoAppliesToSpin, true);
    EXPECT_EQ(Text(d, kMcoAppliesTo), "3") << "kept within the configured axes";
    // Two steps take the tested axis from 1 to 3, the rotary one, and the label changes to degrees
    // with it.
    Spin(d, kMcoTestedAxisSpin, true);
    Spin(d, kMcoTestedAxisSpin, true);
    EXPECT_EQ(Text(d, kMcoMinimumLabel), "Minimum Position (Degrees):");
    Type(d, kMcoMaximum, "-10");
    Type(d, kMcoMinimum, "30");
    // Going back to condition 1 proves that its typed values were taken over and swapped, 1 to 5
    // instead of 5 to 1.
    Spin(d, kMcoConditionSpin, false);
    EXPECT_EQ(Text(d, kMcoMinimum), "1.0000");
    EXPECT_EQ(Text(d, kMcoMaximum), "5.0000");
    // An axis change shows the stored values, not what was typed.
    Type(d, kMcoMaximum, "77");
    // This step also moves condition 1 from axis 1 to axis 2, which the table shows as index 1
    // after "OK". The typed 77 is lost, so the stored maximum stays 5 mm.
    Spin(d, kMcoAppliesToSpin, true);
    EXPECT_EQ(Text(d, kMcoMaximum), "5.0000");
    Spin(d, kMcoConditionSpin, true);
    EXPECT_EQ(Text(d, kMcoMinimum), "-10.0000");
    Click(d, plat::kIdOk);
  });
  MotionControl_ShowMovementConditionsDialog(nullptr, main);
  const MovementConditions& table = MotionControl_MovementConditions();
  ASSERT_EQ(table.count, 2);
  // The table holds zero-based axes and base units: 1 mm is stored as 0.001, and -10 and 30
  // degrees as about -0.1745 and 0.5236 radians.
  EXPECT_EQ(table.records[0].appliesToAxis, 1);
  EXPECT_EQ(table.records[0].testedAxis, 0);
  EXPECT_FLOAT_EQ(table.records[0].minimum, 0.001f);
  EXPECT_FLOAT_EQ(table.records[0].maximum, 0.005f);
  EXPECT_EQ(table.records[1].appliesToAxis, 2);
  EXPECT_EQ(table.records[1].testedAxis, 2);
  EXPECT_FLOAT_EQ(table.records[1].minimum, -10.0f * kRadiansPerDegree);
  EXPECT_FLOAT_EQ(table.records[1].maximum, 30.0f * kRadiansPerDegree);

  // Cancel keeps the table; the dialog opens on the condition shown last.
  t::OnDialog("Setup Axis Movement Conditions", [](Window* d) {
    EXPECT_EQ(Text(d, kMcoCondition), "2");
    // The removal empties only the dialog's copy. The count reads 0 here, and the table still has
    // 2 conditions after "Cancel".
    Click(d, kMcoRemoveAll);
    EXPECT_EQ(Text(d, kMcoCount), "0");
    EXPECT_EQ(Text(d, kMcoCondition), "- - -");
    Click(d, plat::kIdCancel);
  });
  MotionControl_ShowMovementConditionsDialog(nullptr, main);
  EXPECT_EQ(table.count, 2);
}

TEST_F(MovementConditionsTest, TheRetractionDialogOffersAllTwentyAxes) {
  // Axis 2 becomes rotary and axis 3 linear, so stepping through the numbers crosses from linear
  // to rotary and back, and each crossing converts the shown position.
  MotionControl_AxisRecord(1).rotary = 1;
  MotionControl_AxisRecord(2).rotary = 0;
  // The setting is a zero-based axis and a position in metres; 0.002 is shown as 2.0000 mm.
  MotionControl_Retraction() = {0, 0.002f};
  t::OnDialog("Setup Axis Retraction Parameters", [](Window* d) {
    EXPECT_EQ(Text(d, kRetAxisNumber), "1");
    EXPECT_EQ(Text(d, kRetAxisName), "X");
    EXPECT_EQ(Text(d, kRetPositionLabel), "Retracted position (millimeter):");
    EXPECT_EQ(Text(d, kRetPosition), "2.0000");
    Type(d, kRetPosition, "3");
    Click(d, plat::kIdCancel);
  });
  MotionControl_ShowRetractionDialog(nullptr, main);
  EXPECT_EQ(MotionControl_GetRetractPosition(), 0.002f);

  t::OnDialog("Setup Axis Retraction Parameters", [](Window* d) {
    Spin(d, kRetAxisNumberSpin, true);
    EXPECT_EQ(Text(d, kRetPositionLabel), "Retracted position (Degrees):");
    // For a rotary axis the stored value is shown multiplied by 39.37008: 0.002 gives 0.0787.
    EXPECT_EQ(Text(d, kRetPosition), "0.0787") << "the rotary axis' degrees";
    Type(d, kRetPosition, "90");
    // The step stores the typed 90 as 90 / 39.37008 = 2.286, which the linear axis 3 then shows as
    // 2286.0000 mm. Unlike in the conditions dialog, an axis change here keeps what was typed.
    Spin(d, kRetAxisNumberSpin, true);
    EXPECT_EQ(Text(d, kRetPosition), "2286.0000");
    for (int i = 0; i < 25; ++i) Spin(d, kRetAxisNumberSpin, true);
    EXPECT_EQ(Text(d, kRetAxisNumber), "20") << "past the configured axes, up to 20";
    Click(d, plat::kIdOk);
  });
  MotionControl_ShowRetractionDialog(nullptr, main);
  // The number 20 in the dialog is index 19 in the setting.
  EXPECT_EQ(MotionControl_GetRetractAxis(), 19);
  EXPECT_NEAR(MotionControl_GetRetractPosition(), 90.0 / 39.37008, 1e-4);
}

}  // namespace
}  // namespace motiontest
}  // namespace app
