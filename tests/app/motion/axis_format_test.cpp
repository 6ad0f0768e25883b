// The text of a stage coordinate: degrees/minutes/seconds with their
// carries, the fixed decimals of the units, and each linear unit's own
// decimals.
#include <gtest/gtest.h>

#include <string>

#include "motion/motion_control.h"
#include "nxr/lifecycle.h"
#include "settings/units.h"

namespace app {
namespace {

// Formats stage values under chosen unit and decimal settings and compares the resulting text and
// decimal counts with tables. The settings outlive a test, so the fixture saves all four before
// each one and puts them back afterwards. Each table row sets all four itself, so no row depends
// on the one before it.
class AxisFormat : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { NXR_Initialize(); }
  void SetUp() override {
    linear = Units_GetLinearUnit();
    angle = Units_GetAngleUnit();
    fixed = Units_GetFixedDecimals();
    decimals = Units_GetNumberOfDecimals();
  }
  void TearDown() override {
    Units_SetUnits(linear, angle);
    Units_SetDecimals(fixed, decimals);
  }
  int linear = 0, angle = 0, fixed = 0, decimals = 0;
};

TEST_F(AxisFormat, ValuesReadInTheCurrentUnitsAndDecimals) {
  struct Case {
    const char* what;
    // fixedDecimals counts only while fixedOn is 1. The rows expect 0, 2 and 8 to be used as
    // given, and both 12 and -1 to give nine decimals.
    int rotary, linearUnit, angleUnit, fixedOn, fixedDecimals;
    float value;
    const char* text;
  };
  // Carry example: 12.99999 degrees is 12 degrees, 59 minutes and about 59.96 seconds. The seconds
  // round to 60 and carry into the minutes, which then reach 60 and carry into the degrees, giving
  // 13/0/0.
  const Case cases[] = {
      {"seconds and minutes carried", 1, kUnitMillimeter, kAngleDms, 0, 0, 12.99999f, "13/0/0"},
      {"seconds carried alone", 1, kUnitMillimeter, kAngleDms, 0, 0, 10.016666f, "10/1/0"},
      {"half a degree", 1, kUnitMillimeter, kAngleDms, 0, 0, 12.5f, "12/30/0"},
      {"fixed decimals leave D/M/S alone", 1, kUnitMillimeter, kAngleDms, 1, 3, 12.5f, "12/30/0"},
      {"a linear axis ignores D/M/S", 0, kUnitMillimeter, kAngleDms, 0, 0, 12.5f, "12.5000"},
      {"degrees: 4 decimals whatever the linear unit", 1, kUnitMicron, kAngleDegrees, 0, 0, 1.234567f, "1.2346"},
      {"radians with fixed decimals", 1, kUnitMicron, kAngleRadians, 1, 2, 1.234567f, "1.23"},
      {"inch", 0, kUnitInch, kAngleDegrees, 0, 0, 0.123456789f, "0.123457"},
      {"mil", 0, kUnitMil, kAngleDegrees, 0, 0, 12.345678f, "12.3457"},
      {"millimetre", 0, kUnitMillimeter, kAngleDegrees, 0, 0, 1.234567f, "1.2346"},
      {"micron", 0, kUnitMicron, kAngleDegrees, 0, 0, 1234.56f, "1234.6"},
      {"pixel", 0, kUnitPixel, kAngleDegrees, 0, 0, 312.26f, "312.3"},
      {"fixed 0", 0, kUnitInch, kAngleDegrees, 1, 0, 7.6f, "8"},
      {"fixed 8", 0, kUnitMicron, kAngleDegrees, 1, 8, 1.5f, "1.50000000"},
      {"fixed 12 writes 9", 0, kUnitMillimeter, kAngleDegrees, 1, 12, 1.5f, "1.500000000"},
      {"fixed -1 writes 9", 1, kUnitMillimeter, kAngleDegrees, 1, -1, 1.5f, "1.500000000"},
  };
  for (const Case& c : cases) {
    Units_SetUnits(c.linearUnit, c.angleUnit);
    Units_SetDecimals(c.fixedOn, c.fixedDecimals);
    EXPECT_EQ(MotionControl_FormatAxisValue(c.rotary, c.value), c.text) << c.what;
  }
}

TEST_F(AxisFormat, LinearDecimalsFollowTheUnitUnlessFixed) {
  struct Case {
    int unit, fixedOn, fixedDecimals, expected;
  };
  // The rows without fixed decimals still pass 2, which is no unit's own count, so a stray use of
  // it would show. The last row expects 12 back unchanged, although the formatted text stops at
  // nine decimals.
  const Case cases[] = {{kUnitInch, 0, 2, 6},      {kUnitMil, 0, 2, 4},  {kUnitMillimeter, 0, 2, 4},
                        {kUnitMicron, 0, 2, 1},    {kUnitPixel, 0, 2, 1}, {kUnitInch, 1, 2, 2},
                        {kUnitMicron, 1, 12, 12}};
  for (const Case& c : cases) {
    Units_SetUnits(c.unit, kAngleDegrees);
    Units_SetDecimals(c.fixedOn, c.fixedDecimals);
    EXPECT_EQ(MotionControl_GetLinearDecimals(), c.expected) << "unit " << c.unit << " fixed " << c.fixedOn;
  }
}

}  // namespace
}  // namespace app
