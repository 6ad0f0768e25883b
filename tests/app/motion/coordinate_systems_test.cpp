// The 20 coordinate systems on a stage without controller (type "None",
// whose set and zero store the position): switching re-expresses the
// positions, the origins stay put through a unit change, zero and set move
// only the current origin, and the names dialog edits a scratch copy.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "motion/coordinate_systems.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "settings/units.h"

namespace app {
namespace {

namespace t = plat::test;
using plat::Window;

// Drives the coordinate system calls and the names dialog through process-wide motion and unit
// settings, which the fixture sets to a known state before a test and resets after it. A position
// is held in display units relative to the current system's origin, while the origins are held in
// base units. The position tests store a value, then zero, set or switch, and check what is read
// against the origins; Common adds the two parts up. The dialog tests register their clicks first,
// then open the dialog, and read the names once it has closed.
constexpr int kDeadlineMs = 30000;
constexpr const char* kNamesCaption = "Edit Coordinate System Names";

class CoordinateSystems : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::InitWindowing(); }
  void SetUp() override {
    // A complaint from the responder becomes a non-fatal failure of the running test, so TearDown
    // still restores the shared settings.
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    // Saved before the next call replaces them, because the units outlive the test and TearDown
    // has to put them back.
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    MotionControl_SetDefaultStageModel();
    MotionControl_ResetDerivedAxisFlagsForTest();
    // Comes after the default stage model is loaded, so that this choice is the one the test runs
    // with.
    MotionControl_Config().controllerType = kControllerNone;
    MotionControl_ResetCoordinateSystems();
  }
  void TearDown() override {
    MotionControl_ResetCoordinateSystems();
    MotionControl_SetDefaultStageModel();
    Units_SetUnits(linearUnit, angleUnit);
    t::DisableResponder();
  }

  static float Position(int axis) { return MotionControl_GetAxisPosition(axis); }
  // Where the axis is in the frame all systems share (base units).
  static float Common(int axis) {
    // Dividing by the unit factor brings the displayed value to base units before the origin is
    // added. With X at 3 mm and origin 0 this gives 3 / 1000 + 0 = 0.003; after a zero it is 0 +
    // 0.003, the same place.
    return Position(axis) / MotionControl_UnitFactor(axis) + MotionControl_GetCoordinateOffset(axis);
  }

  int linearUnit = 0, angleUnit = 0;
};

// System 2's origin is where system 1's was before the zero, whatever unit
// the positions are read in meanwhile.
TEST_F(CoordinateSystems, ASwitchShowsEachSystemsOwnOriginAcrossAUnitChange) {
  for (bool unitChange : {false, true}) {
    SCOPED_TRACE(unitChange ? "inches after the first switch" : "millimetres throughout");
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    // The second pass needs this: the first one ends in system 2 and leaves system 1 with an
    // origin at 5 mm.
    MotionControl_ResetCoordinateSystems();
    MotionControl_StoreAxisPosition(0, 5.0f);
    MotionControl_StoreAxisPosition(1, 2.0f);
    MotionControl_ZeroAxisPosition(nullptr, 0);
    // Fatal, since the switches below prove nothing unless the zero moved system 1's origin to 5
    // mm.
    ASSERT_EQ(Position(0), 0.0f);

    // Systems are numbered from 0 here, so 1 is system 2. Its origin is still 0, so X goes from 0
    // above an origin of 0.005 to (0 + 0.005 - 0) * 1000 = 5 mm.
    MotionControl_SelectCoordinateSystem(nullptr, 1);
    EXPECT_EQ(MotionControl_GetCoordinateSystem(), 1);
    EXPECT_NEAR(Position(0), 5.0f, 1e-4f);
    EXPECT_NEAR(Position(1), 2.0f, 1e-6f) << "an axis with the same origin in both systems";

    float scale = 1.0f;
    // The unit change leaves the stored positions alone, so the test converts them itself, as a
    // stage reporting in the new unit would. X becomes 5 / 25.4 = 0.19685 inches; the origins need
    // no conversion.
    if (unitChange) {
      Units_SetUnits(kUnitInch, kAngleDegrees);
      scale = 1.0f / 25.4f;
      // The stage now reports in inches.
      MotionControl_StoreAxisPosition(0, Position(0) * scale);
      MotionControl_StoreAxisPosition(1, Position(1) * scale);
    }
    // X is now 0.19685 inches, or 0.005 in base units, minus system 1's origin of 0.005: again 0.
    // An origin kept in display units would miss this after the change to inches.
    MotionControl_SelectCoordinateSystem(nullptr, 0);
    EXPECT_EQ(MotionControl_GetCoordinateSystem(), 0);
    EXPECT_NEAR(Position(0), 0.0f, 1e-5f);
    EXPECT_NEAR(Position(1), 2.0f * scale, 1e-5f);
    MotionControl_SelectCoordinateSystem(nullptr, 1);
    EXPECT_NEAR(Position(0), 5.0f * scale, 1e-4f);
  }
}

// Zeroing, setting with the offsets kept and switching leave every axis
// where it is in the common frame, linear and rotary alike; a set without
// the keep flag is what moves it.
TEST_F(CoordinateSystems, ZeroSetAndSwitchKeepTheCommonFrame) {
  MotionControl_Config().axisCount = 2;
  // Set before Common is first taken, because the axis' unit factor enters that sum and must be
  // the same in the reference and in the later checks.
  MotionControl_AxisRecord(1).rotary = 1;
  MotionControl_StoreAxisPosition(0, 3.0f);
  MotionControl_StoreAxisPosition(1, 45.0f);
  const float common[2] = {Common(0), Common(1)};
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  // The fifth argument of the sets, 1, is the keep flag. X starts at 3 and its zero puts system
  // 1's origin at 0.003. System 4 then shows 3, and setting 7 there moves its origin to 0.003 -
  // 0.007 = -0.004. Back in system 1 X reads 0, and the last switch gives (0.003 + 0.004) * 1000 =
  // 7. The rotary axis is set and zeroed in system 1 alone, so system 4 still reads 45.
  const Step steps[] = {
      {"zero X", [] { MotionControl_ZeroAxisPosition(nullptr, 0); }},
      {"set the rotary axis to 10, offsets kept", [] { MotionControl_SetAxisPosition(nullptr, 1, 10.0f, 0, 1, 0); }},
      {"switch to system 4", [] { MotionControl_SelectCoordinateSystem(nullptr, 3); }},
      {"set X to 7, offsets kept", [] { MotionControl_SetAxisPosition(nullptr, 0, 7.0f, 0, 1, 0); }},
      {"switch back to system 1", [] { MotionControl_SelectCoordinateSystem(nullptr, 0); }},
      {"zero the rotary axis", [] { MotionControl_ZeroAxisPosition(nullptr, 1); }},
      {"switch to system 4 again", [] { MotionControl_SelectCoordinateSystem(nullptr, 3); }},
  };
  // Checked after each step, so that two errors that cancel out cannot pass and the message names
  // the step at fault.
  for (const Step& step : steps) {
    step.run();
    EXPECT_NEAR(Common(0), common[0], 1e-7f) << step.name;
    EXPECT_NEAR(Common(1), common[1], 1e-6f) << step.name;
  }
  EXPECT_NEAR(Position(0), 7.0f, 1e-4f) << "system 4's X origin, moved by the set made there";
  EXPECT_NEAR(Position(1), 45.0f, 1e-4f) << "system 4's rotary origin, never moved";

  // With the keep flag 0 the origin stays at -0.004 and only the position goes from 7 to 1. The
  // common value becomes 0.001 - 0.004 = -0.003, which is 0.006 below the 0.003 it started from.
  MotionControl_SetAxisPosition(nullptr, 0, 1.0f, 0, 0, 0);
  EXPECT_NEAR(Common(0), common[0] - 6.0f / 1000.0f, 1e-7f) << "a set without the keep flag";
}

TEST_F(CoordinateSystems, OffsetsForAllSystemsNamesAndReset) {
  MotionControl_StoreAxisPosition(2, 1.5f);
  // Gives all systems the same origin for Z, 10 mm, without touching the position of 1.5 mm. The
  // loop samples the first, a middle and the last system.
  MotionControl_SetCoordinateOffsetAllSystems(2, 0.01f);
  for (int n : {0, 7, 19}) {
    MotionControl_SelectCoordinateSystem(nullptr, n);
    EXPECT_EQ(MotionControl_GetCoordinateOffset(2), 0.01f) << "system " << n;
    EXPECT_NEAR(Position(2), 1.5f, 1e-6f) << "the same origin everywhere";
  }
  // Valid numbers run from 0 to 19; the loop above left 19 current, and that is what must remain.
  MotionControl_SelectCoordinateSystem(nullptr, 20);
  EXPECT_EQ(MotionControl_GetCoordinateSystem(), 19) << "a number out of range switches nothing";

  // Names are cut to 29 characters. Writing a name beyond the last system has no effect, and
  // reading one gives an empty string.
  MotionControl_SetCoordinateSystemName(4, std::string(40, 'n'));
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(4), std::string(29, 'n'));
  MotionControl_SetCoordinateSystemName(20, "beyond");
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(20), "");
  EXPECT_EQ(MotionControl_IsCoordinateSystemSwitching(), 0);

  MotionControl_ResetCoordinateSystems();
  EXPECT_EQ(MotionControl_GetCoordinateSystem(), 0);
  EXPECT_EQ(MotionControl_GetCoordinateOffset(2), 0.0f);
  // The reset clears the position instead of re-expressing it: with the old origin of 10 mm
  // removed, a mere switch would have shown 11.5.
  EXPECT_EQ(Position(2), 0.0f);
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(0), "Coordinate System #1");
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(4), "Coordinate System #5");
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(19), "Coordinate System #20");
}

// ---- the names dialog ----------------------------------------------------------

Window* Item(Window* dialog, int id) { return t::Control(dialog, id); }
std::string Text(Window* dialog, int id) { return t::Text(Item(dialog, id)); }
void Arrow(Window* dialog, bool up) { t::UpDown(Item(dialog, kCsNamesNumberSpin), up); }

// The script has to be registered before the dialog opens, as the call returns after the dialog
// has closed. Each script therefore ends with a click on OK or Cancel.
void RunNamesDialog(std::function<void(Window*)> script) {
  t::OnDialog(kNamesCaption, std::move(script));
  MotionControl_ShowCoordinateSystemNamesDialog(nullptr);
}

TEST_F(CoordinateSystems, NamesDialogAppliesItsScratchCopyOnlyOnOk) {
  // The blanks tell the two copies apart: the dialog shows the name trimmed, while the stored one
  // must keep its blanks after Cancel.
  MotionControl_SetCoordinateSystemName(0, "  Fixture  ");
  RunNamesDialog([](Window* d) {
    EXPECT_EQ(Text(d, kCsNamesNumber), "1");
    EXPECT_EQ(Text(d, kCsNamesName), "Fixture") << "names are shown trimmed";
    t::Type(Item(d, kCsNamesName), "Left vise");
    Arrow(d, true);
    EXPECT_EQ(Text(d, kCsNamesNumber), "2");
    t::Type(Item(d, kCsNamesName), "Right vise");
    t::Click(Item(d, plat::kIdCancel));
  });
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(0), "  Fixture  ") << "Cancel keeps the names";
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(1), "Coordinate System #2");

  // Moving down to 1 and up again proves that both names survive in the scratch copy. The blanks
  // typed around the first are gone when it is shown again and when OK applies it.
  RunNamesDialog([](Window* d) {
    t::Type(Item(d, kCsNamesName), "  Left vise ");
    Arrow(d, true);
    t::Type(Item(d, kCsNamesName), "Right vise");
    Arrow(d, false);
    EXPECT_EQ(Text(d, kCsNamesName), "Left vise") << "the arrow stored the field before moving";
    Arrow(d, true);
    EXPECT_EQ(Text(d, kCsNamesName), "Right vise");
    t::Click(Item(d, plat::kIdOk));
  });
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(0), "Left vise");
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(1), "Right vise");

  // Pressed while number 2 is shown, so the return to number 1 is visible as well. The loop then
  // checks all 20 names, including those the dialog never displayed.
  RunNamesDialog([](Window* d) {
    Arrow(d, true);
    t::Click(Item(d, kCsNamesReset));
    EXPECT_EQ(Text(d, kCsNamesNumber), "1");
    EXPECT_EQ(Text(d, kCsNamesName), "Coordinate System #1");
    t::Click(Item(d, plat::kIdOk));
  });
  for (int n = 0; n < kCoordinateSystemCount; ++n)
    EXPECT_EQ(MotionControl_GetCoordinateSystemName(n), "Coordinate System #" + std::to_string(n + 1));
}

TEST_F(CoordinateSystems, NamesDialogNumberStaysWithin1To20AndNamesWithin29Characters) {
  RunNamesDialog([](Window* d) {
    Arrow(d, false);
    EXPECT_EQ(Text(d, kCsNamesNumber), "1") << "down on 1";
    // From 1, 19 steps reach 20; one more must neither pass the end nor wrap to 1.
    for (int i = 0; i < 19; ++i) Arrow(d, true);
    EXPECT_EQ(Text(d, kCsNamesNumber), "20");
    Arrow(d, true);
    EXPECT_EQ(Text(d, kCsNamesNumber), "20") << "up on 20";
    EXPECT_EQ(Text(d, kCsNamesName), "Coordinate System #20");
    // The field itself stops at 29 characters. OK follows with no arrow in between, so OK too must
    // store the field being edited; the neighbour, number 19, keeps its default name.
    t::Type(Item(d, kCsNamesName), std::string(40, 'x'));
    EXPECT_EQ(Text(d, kCsNamesName).size(), 29u);
    t::Click(Item(d, plat::kIdOk));
  });
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(19), std::string(29, 'x'));
  EXPECT_EQ(MotionControl_GetCoordinateSystemName(18), "Coordinate System #19");
}

}  // namespace
}  // namespace app
