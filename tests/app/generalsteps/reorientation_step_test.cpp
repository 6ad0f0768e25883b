// The Part Reorientation step: its operations on the application's one
// reorientation, checked against the formulas evaluated here in double
// precision, the limits the window and vane moves see, and how a target of
// a five-axis stage is corrected (and that no other stage's is).
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "general_steps_fixture.h"
#include "generalsteps/reorientation_step.h"
#include "generalsteps/run_hooks.h"
#include "stagestate/stage_model.h"
#include "settings/units.h"
#include "runtime/program_wide.h"
#include "variables/variables.h"

namespace app {
namespace {

using ::testing::ElementsAre;

using Targets = std::array<float, 20>;

// Fixture for tests that drive the step mostly by calling its executor, then read the program-wide
// reorientation back as a snapshot or through a corrected target. Offsets are lengths in metres
// followed by tilts in radians, while targets carry millimetres, hence the factor 1000 in the
// expectations.
class Reorientation : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    // Units and axis count outlive a test, so the values found here are kept and TearDown puts
    // them back. They must be read before the two calls below change them.
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitMillimeter, kAngleRadians);
    axisCount = MotionControl_Config().axisCount;
    MotionControl_Config().axisCount = 5;
    ProgTbx_ResetFiveAxisSettings();
    ProgTbxStep_ResetPartReorientationForTest();
    // Variables are numbered from 1 to 20. Each becomes a real with six decimals and the value 0,
    // so an error that a test does not set counts as none.
    for (int n = 1; n <= 20; ++n) {
      Variables_SetNumericalKind(n, 1, 6);
      Variables_SetNumericalVariable(n, 0.0f);
    }
    MakeProgram(1, kStepPartReorientation);
    S() = StepReorientationSettings{};
    // The pointers lead into step 0 of the current program, so this has to follow MakeProgram and
    // the reset of the settings. Position i gets variable i + 1: A1/P1 reads variable 1, B1/P3
    // variable 4 and B2/P4 variable 5.
    const std::array<std::int32_t*, 8> numbers = Variables();
    for (int i = 0; i < 8; ++i) *numbers[static_cast<size_t>(i)] = i + 1;
  }
  void TearDown() override {
    MotionControl_Config().axisCount = axisCount;
    Units_SetUnits(linearUnit, angleUnit);
    ProgTbx_ResetFiveAxisSettings();
    ProgTbxStep_ResetPartReorientationForTest();
    GeneralStepTest::TearDown();
  }
  static StepReorientationSettings& S() { return ProgTbx_Program().steps[0].settings.reorientation; }
  static std::array<std::int32_t*, 8> Variables() {
    StepReorientationSettings& s = S();
    return {&s.datumNumberA1P1Error, &s.datumNumberA1A2P2, &s.datumNumberA1A3P5, &s.datumNumberA1B1P3,
            &s.datumNumberA1B2P4,    &s.datumNumberA1C1P6, &s.datumNumberP2xError, &s.datumNumberP4yError};
  }
  // Runs the step as operation `operation` under scheme `scheme`.
  static void Do(int operation, int scheme = 0) {
    S().partReorientationSetting = operation;
    S().correctionSchemeSelector = scheme;
    ProgTbxStep_ExecutePartReorientation(0);
  }
  // Only fills in the step's settings. The coefficients change when kReoAddOffsets is executed
  // afterwards.
  static void Offsets(std::array<float, 6> o) {
    S().reorientationValue1 = o[0], S().reorientationValue2 = o[1], S().reorientationValue3 = o[2];
    S().reorientationValue4 = o[3], S().reorientationValue5 = o[4], S().reorientationValue6 = o[5];
  }
  static std::array<float, 6> Coefficients() { return ProgTbxStep_PartReorientationSnapshot().coefficients; }
  // The target is taken by value, so the caller's array stays as it was and can be compared with
  // the result.
  static Targets Corrected(Targets t) {
    ProgTbxStep_ApplyPartReorientation(t.data());
    return t;
  }

  int linearUnit = 0, angleUnit = 0, axisCount = 0;
};

TEST_F(Reorientation, ResetZeroesTheCoefficientsAndCalculationOnly) {
  // Limits on, correction off and calculation on: three flags moved from where they start, so the
  // checks show that Reset clears the last one and leaves the other two.
  Do(kReoLimitsOn);
  Do(kReoDisable);
  Do(kReoStartCalculations);
  ProgTbxStep_SetReorientationLimit(kReoDx, 1, 0.004f);
  Offsets({0.001f, 0.002f, 0.003f, 0.01f, 0.02f, 0.03f});
  Do(kReoAddOffsets);
  Do(kReoReset);
  const PartReorientation p = ProgTbxStep_PartReorientationSnapshot();
  EXPECT_EQ(p.coefficients, (std::array<float, 6>{}));
  EXPECT_EQ(p.calculating, 0);
  EXPECT_EQ(p.limitsOn, 1);
  EXPECT_EQ(p.correctionOn, 0);
  EXPECT_FLOAT_EQ(ProgTbxStep_GetReorientationLimit(kReoDx, 1), 0.004f);
  EXPECT_FLOAT_EQ(ProgTbxStep_GetReorientationLimit(kReoRz, 0), -0.00175f);
}

TEST_F(Reorientation, LimitsHoldWhatTheWindowAndVaneMovesSeeButNotABladeMoveInCalculation) {
  Offsets({0.002f, -0.003f, 0, 0.01f, 0, 0});
  Do(kReoAddOffsets);
  Do(kReoLimitsOn);
  float c[6];
  int scheme = -1;
  // The window gets a limited copy: 0.002 is held to 0.001, -0.003 to -0.001 and the 0.01 tilt to
  // 0.00175. The stored coefficients keep their full values, as the check on Coefficients() shows.
  ProgTbxStep_GetPartReorientation(c, &scheme);
  EXPECT_FLOAT_EQ(c[kReoDx], 0.001f);
  EXPECT_FLOAT_EQ(c[kReoDy], -0.001f);
  EXPECT_FLOAT_EQ(c[kReoRx], 0.00175f);
  EXPECT_EQ(scheme, 2);  // the scheme in force at start-up

  Do(kReoComputeCorrections, 0);  // a vane scheme comes into force, nothing else changes
  EXPECT_FLOAT_EQ(Coefficients()[kReoDx], 0.002f);
  const Targets vane = Corrected({100, 50, 0, 0.5f, 0.25f});
  // The limited 0.001 m is 1 mm, so X goes from 100 to 101 and Y from 50 to 49.
  EXPECT_FLOAT_EQ(vane[0], 100 + 1000 * 0.001f);
  EXPECT_FLOAT_EQ(vane[1], 50 - 1000 * 0.001f);
  EXPECT_FLOAT_EQ(vane[3], 0.5f + 0.00175f);

  Do(kReoComputeCorrections, 2);  // errors all 0: a blade scheme, coefficients unchanged
  Do(kReoStartCalculations);
  const Targets blade = Corrected({100, 50, 0, 0.5f, 0.25f});
  // Limits are still on, but this move takes the stored values: X becomes 102, Y 47 and the tilt
  // 0.51.
  EXPECT_FLOAT_EQ(blade[0], 100 + 1000 * 0.002f);
  EXPECT_FLOAT_EQ(blade[1], 50 - 1000 * 0.003f);
  EXPECT_FLOAT_EQ(blade[3], 0.5f + 0.01f);
}

TEST_F(Reorientation, AVaneTargetBelowTheFixtureIsCorrectedOnlyWhileCalculating) {
  FiveAxisSettings five = ProgTbx_FiveAxisSettings();
  five.fixtureHeight = 0.010;  // 10 mm
  ProgTbx_StoreFiveAxisSettings(five);
  Offsets({0.001f, 0, 0.0005f, 0, 0, 0});
  Do(kReoAddOffsets);
  Do(kReoComputeA, 1);  // scheme 2 (vane); errors 0 change nothing
  // Z 5 lies below the 10 mm fixture height, so X stays 1. Z 10 is exactly at that height and
  // already counts as above it: 0.5 mm is added.
  EXPECT_EQ(Corrected({1, 2, 5, 0, 0})[0], 1.0f);
  EXPECT_FLOAT_EQ(Corrected({1, 2, 10, 0, 0})[2], 10.5f);
  Do(kReoStartCalculations);
  EXPECT_FLOAT_EQ(Corrected({1, 2, 5, 0, 0})[0], 2.0f);
}

TEST_F(Reorientation, SchemeOneAssignsTheMeanOffsetAndAccumulatesTheTilts) {
  // Errors (mm) of A1, A2, A3 and where the three datums lie (metres).
  const double e[3] = {0.02, -0.01, 0.05};
  const double x[3] = {0.010, -0.020, 0.005}, y[3] = {0.030, 0.030, -0.015};
  for (int i = 0; i < 3; ++i) {
    Variables_SetNumericalVariable(i + 1, static_cast<float>(e[i]));
    // Each datum has a row of five values in the reference table, with X first and Y second; A2
    // therefore sits at indexes 5 and 6.
    S().referenceTable[static_cast<size_t>(i * 5)] = static_cast<float>(x[i]);
    S().referenceTable[static_cast<size_t>(i * 5 + 1)] = static_cast<float>(y[i]);
  }
  const double f = 1000;
  double r[3];
  // Distance of each datum from the origin in millimetres: about 31.6 for A1, 36.1 for A2 and 15.8
  // for A3. A tilt is the error difference over the mean distance of its two datums, so ry is
  // atan2(0.03, 23.7), about 0.00127.
  for (int i = 0; i < 3; ++i) r[i] = std::hypot(x[i] * f, y[i] * f);
  // Lowest y is A3, highest y A1 (A1 wins the tie with A2); lowest x A2, highest x A1.
  const double ry = std::atan2(e[2] - e[0], (r[0] + r[2]) / 2);
  const double rz = std::atan2(e[1] - e[0], (r[0] + r[1]) / 2);
  // Selectors count from 0, so scheme one is selector 0. Running it twice tells assigning from
  // adding: Dx is 0.00002 m after both runs, while the tilts double.
  Do(kReoComputeA, 0);
  Do(kReoComputeA, 0);
  const std::array<float, 6> c = Coefficients();
  EXPECT_NEAR(c[kReoDx], (e[0] + e[1] + e[2]) / (3 * f), 1e-9);
  EXPECT_NEAR(c[kReoRy], 2 * ry, 1e-6);
  EXPECT_NEAR(c[kReoRz], 2 * rz, 1e-6);
  EXPECT_EQ(ProgTbxStep_PartReorientationSnapshot().schemeInForce, 0);
}

TEST_F(Reorientation, SchemeThreeTiltsRxByHalfTheAngleOfTheMeanP3P4ErrorOverFourInches) {
  Units_SetUnits(kUnitInch, kAngleRadians);
  Variables_SetNumericalVariable(4, 0.001f);  // B1 / P3
  Variables_SetNumericalVariable(5, 0.001f);  // B2 / P4
  // A starting tilt of 0.1 shows that the scheme subtracts from what is there instead of replacing
  // it. The mean error 0.001 over 4 gives half an angle of 0.000125, leaving 0.099875.
  Offsets({0, 0, 0, 0.1f, 0, 0});
  Do(kReoAddOffsets);
  Do(kReoComputeCorrections, 2);
  EXPECT_NEAR(Coefficients()[kReoRx], 0.1 - 0.5 * std::atan2(0.001, 4.0), 1e-7);
  EXPECT_EQ(ProgTbxStep_PartReorientationSnapshot().schemeInForce, 2);
}

TEST_F(Reorientation, AddOffsetsAddsUnderEveryScheme) {
  Offsets({0.001f, 0.002f, 0.003f, 0.004f, 0.005f, 0.006f});
  for (int scheme = 0; scheme < 4; ++scheme) {
    // With all errors at 0 this only brings the scheme into force, so what adds up comes from the
    // offsets alone: after four rounds Dx is 0.004 and the last tilt 0.024.
    Do(kReoComputeCorrections, scheme);
    Do(kReoAddOffsets);
  }
  const std::array<float, 6> c = Coefficients();
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(c[static_cast<size_t>(i)], 4 * 0.001 * (i + 1), 1e-7) << i;
}

TEST_F(Reorientation, ABladeTargetOutsideCalculationTurnsTheScaledOffsetsWithTheRotaryAxes) {
  MotionControl_StoreReorientationMultipliers({2, 3, 1, 1, 1, 1});
  Offsets({0.001f, 0.002f, 0.5f, 0.5f, 0, 0.5f});
  Do(kReoAddOffsets);
  Do(kReoComputeCorrections, 3);
  const double theta = 0.3, phi = 0.2;
  const Targets t = Corrected({10, 20, 30, static_cast<float>(phi), static_cast<float>(theta)});
  // The multipliers make the shifts 2 mm and 6 mm. Turned by theta, and the Y part shortened by
  // cos(phi), they are subtracted: X ends near 9.862 and Y near 13.803.
  const double dX = 1000 * 0.001 * 2, dY = 1000 * 0.002 * 3;
  EXPECT_NEAR(t[0], 10 - (std::cos(theta) * dX - std::sin(theta) * dY), 1e-4);
  EXPECT_NEAR(t[1], 20 - (std::sin(theta) * dX + std::cos(theta) * dY) * std::cos(phi), 1e-4);
  EXPECT_EQ(t[2], 30.0f);  // Dz and the rotations are not applied
  EXPECT_FLOAT_EQ(t[3], static_cast<float>(phi));
  EXPECT_FLOAT_EQ(t[4], static_cast<float>(theta));
}

TEST_F(Reorientation, OnlyAFiveAxisStageWithTheCorrectionOnIsCorrected) {
  Offsets({0.001f, 0.001f, 0.001f, 0.001f, 0.001f, 0.001f});
  Do(kReoAddOffsets);
  Do(kReoStartCalculations);
  const Targets t{1, 2, 3, 4, 5, 6};
  // The axis counts on either side of five must leave all twenty values exactly as they were,
  // although coefficients and calculation are set.
  for (int axes : {4, 6}) {
    MotionControl_Config().axisCount = axes;
    EXPECT_EQ(Corrected(t), t) << axes << " axes";
  }
  MotionControl_Config().axisCount = 5;
  EXPECT_NE(Corrected(t), t);
  // Disable wins over a calculation in progress: the coefficients are still there, but the target
  // passes through unchanged.
  Do(kReoDisable);
  EXPECT_EQ(Corrected(t), t);
  EXPECT_EQ(ProgTbxStep_IsPartReorientationOn(), 0);
}

TEST_F(Reorientation, AVariableNumberOutsideTheTableIsAStepErrorAndChangesNothing) {
  Variables_SetNumericalVariable(1, 0.5f);
  *Variables()[0] = 21;  // only a program file written elsewhere holds it
  S().partReorientationSetting = kReoComputeA;
  // This goes through a whole run instead of Do, because the error is expected as a message box.
  EXPECT_THAT(RunForBoxes(), ElementsAre("Invalid numerical variable number"));
  EXPECT_EQ(Coefficients(), (std::array<float, 6>{}));
  // Still the start-up scheme: the refused step brought none into force.
  EXPECT_EQ(ProgTbxStep_PartReorientationSnapshot().schemeInForce, 2);
}

}  // namespace
}  // namespace app
