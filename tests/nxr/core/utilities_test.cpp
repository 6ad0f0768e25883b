/*
 * Runs the small angle, number and text helpers through their exports, mostly from tables of
 * inputs and expected results. The helpers write their results through pointers or rewrite the
 * caller's text in place, so the tests hand them local variables and writable arrays. The return
 * value is a status code for the conversions and text helpers, the answer itself for the
 * finite-number checks, and the new angle for the normalisers.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "nxr/nxr_test_support.h"

namespace {

using Utilities = nxrtest::Library;

TEST_F(Utilities, AngleConversions) {
  float r = 0, d = 0, m = 0, s = 0, x = 0;
  ASSERT_EQ(NXR_ConvertDecimalDegreesToRadians(180.0f, &r), 0);
  EXPECT_FLOAT_EQ(r, 3.1415927f);
  ASSERT_EQ(NXR_ConvertRadiansToDecimalDegrees(1.5707964f, &d), 0);
  EXPECT_FLOAT_EQ(d, 90.0f);

  // Degrees are rounded down, not toward zero, so that minutes and seconds count upward from them:
  // -1.5 becomes -2 degrees and 30 minutes.
  struct Case { float in, degrees, minutes, seconds; };
  for (Case c : {Case{10.5f, 10, 30, 0}, Case{-1.5f, -2, 30, 0}, Case{0.25f, 0, 15, 0}}) {
    ASSERT_EQ(NXR_ConvertDecimalDegreesToDegreesMinutesSecondsFormat(c.in, &d, &m, &s), 0);
    EXPECT_EQ(d, c.degrees) << c.in;
    EXPECT_EQ(m, c.minutes) << c.in;
    EXPECT_NEAR(s, c.seconds, 1e-3) << c.in;
  }
  // 10 + 30/60 + 36/3600 = 10.51.
  ASSERT_EQ(NXR_ConvertDegreesMinutesSecondsToDecimalDegrees(10, 30, 36, &x), 0);
  EXPECT_FLOAT_EQ(x, 10.51f);
}

TEST_F(Utilities, AngleNormalisers) {
  using Fn = float (*)(float*);
  struct Case { Fn fn; float in, out; };
  const float pi = 3.1415927f, twoPi = 6.2831855f;
  // The cases fix which ends belong to a range: 360 and two pi wrap to 0, while minus pi and plus
  // pi both stay as they are. The zero-to-pi form wraps by pi, not by a full turn, so pi + 1
  // becomes 1.
  const Case cases[] = {
      {NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360, -30.0f, 330.0f},
      {NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360, 720.0f, 0.0f},
      {NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360, 360.0f, 0.0f},
      {NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToTwoPi, -pi, pi},
      {NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToTwoPi, twoPi, 0.0f},
      {NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToPi, pi + 1.0f, 1.0f},
      {NXR_MakeSureAngleExpressedInRadiansIsWidthinMinusPiToPlusPi, -pi, -pi},
      {NXR_MakeSureAngleExpressedInRadiansIsWidthinMinusPiToPlusPi, pi, pi},
      {NXR_MakeSureAngleExpressedInRadiansIsWidthinMinusPiToPlusPi, 3 * pi / 2, -pi / 2},
  };
  for (const Case& c : cases) {
    float a = c.in;
    float returned = c.fn(&a);
    EXPECT_NEAR(a, c.out, 1e-5) << c.in;
    // The angle is given back twice, as the return value and through the pointer, and the two must
    // be exactly equal.
    EXPECT_EQ(returned, a);
  }
  // Angles too large to step through come back in range, and infinity
  // does not hang.
  float big = 1e30f;
  // Neighbouring floats near 1e30 lie about 7.6e22 apart, so taking 360 away gives the same number
  // again and repeated subtraction would never end. Only the range is checked here, not a
  // particular angle.
  NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360(&big);
  EXPECT_GE(big, 0.0f);
  EXPECT_LT(big, 360.0f);
  float inf = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(std::isinf(NXR_MakeSureAngleExpressedInRadiansIsWidthinZeroToPi(&inf)));
}

TEST_F(Utilities, FiniteNumbers) {
  int status = -1;
  const double dmax = std::numeric_limits<double>::max();
  EXPECT_EQ(NXR_IsDoubleAValidFiniteNumber(dmax, &status), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(NXR_IsDoubleAValidFiniteNumber(-dmax, &status), 1);
  EXPECT_EQ(NXR_IsDoubleAValidFiniteNumber(std::numeric_limits<double>::infinity(), &status), 0);
  EXPECT_EQ(NXR_IsDoubleAValidFiniteNumber(-std::numeric_limits<double>::infinity(), &status), 0);
  EXPECT_EQ(NXR_IsDoubleAValidFiniteNumber(std::nan(""), &status), 0);
  // The largest finite float, the last value before infinity, still counts as valid.
  EXPECT_EQ(NXR_IsFloatAValidFiniteNumber(3.4028235e38f, &status), 1);
  EXPECT_EQ(NXR_IsFloatAValidFiniteNumber(std::numeric_limits<float>::infinity(), &status), 0);
  EXPECT_EQ(NXR_IsFloatAValidFiniteNumber(std::nanf(""), &status), 0);
}

TEST_F(Utilities, Trimming) {
  using Fn = int (*)(char*);
  struct Case { Fn fn; const char* in; const char* out; };
  // Trimming is uneven by design of these cases: a text of blanks loses them all from the right,
  // but from the left one blank remains. A newline at the end goes, while a carriage return at the
  // end and a tab at the start stay.
  const Case cases[] = {
      {NXR_RemoveLeadingAndTrailingWhiteSpacesFromString, "  abc  ", "abc"},
      {NXR_RemoveTrailingWhiteSpacesFromString, " ", ""},
      {NXR_RemoveLeadingWhiteSpacesFromString, " ", " "},
      {NXR_RemoveLeadingWhiteSpacesFromString, "   ", " "},
      {NXR_RemoveTrailingWhiteSpacesFromString, "abc \n", "abc"},
      {NXR_RemoveTrailingWhiteSpacesFromString, "abc\r", "abc\r"},
      {NXR_RemoveLeadingWhiteSpacesFromString, "\tabc", "\tabc"},
      {NXR_RemoveLeadingWhiteSpacesFromString, "  a b", "a b"},
      {NXR_RemoveNonAlphaNumericCharsFromString, "a-b c_1", "abc1"},
      {NXR_RemoveNonAlphaNumericCharsFromString, "", ""},
  };
  for (const Case& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.in);
    EXPECT_EQ(c.fn(buffer), 0) << '"' << c.in << '"';
    EXPECT_STREQ(buffer, c.out) << '"' << c.in << '"';
  }
  char16_t wide[] = u"  wide \n";
  EXPECT_EQ(NXR_RemoveLeadingAndTrailingWhiteSpacesFromStringW(wide), 0);
  EXPECT_EQ(std::u16string(wide), u"wide");
}

TEST_F(Utilities, UpperCase) {
  char text[] = "abc xyz 1 \xc3\xa9t\xc3\xa9";  // "été" in UTF-8
  EXPECT_EQ(NXR_ConvertStringToUppercase(text), 0);
  // Each accented letter keeps its two bytes, c3 a9 becoming c3 89, so the text can be converted
  // in place without growing.
  EXPECT_STREQ(text, "ABC XYZ 1 \xc3\x89T\xc3\x89");
  char16_t wide[] = u"straße é";
  EXPECT_EQ(NXR_ConvertStringToUppercaseW(wide), 0);
  // The sharp s stays as it is; written as SS it would need one more character than the buffer
  // holds.
  EXPECT_EQ(std::u16string(wide), u"STRAßE É");
  char c = 'q';
  EXPECT_EQ(NXR_ConvertCharToUppercase(&c), 0);
  EXPECT_EQ(c, 'Q');
  char broken[] = "a\xff";
  // The byte ff cannot occur in UTF-8, so the call fails with 28. The letter before it is already
  // converted by then, so a failed call may leave the text changed.
  EXPECT_EQ(NXR_ConvertStringToUppercase(broken), 28);
  EXPECT_EQ(broken[0], 'A');
}

}  // namespace
