// The program file's numbers: the direct conversions of the common forms
// must give what the C conversions give (strtod, strtoll, printf), bit for
// bit, and refuse what they refused.
#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "runtime/step_block.h"

namespace app {
namespace {

// The reading as it was done with the C conversions alone.
bool ReferenceDouble(const std::string& token, double* out) {
  // strtod on its own would read hexadecimal, so any x is refused beforehand. Tokens of more than
  // 400 characters are refused too; the token list holds one of 400 and one of 401.
  if (token.empty() || token.size() > 400 || token.find_first_of("xX") != std::string::npos) return false;
  char* end = nullptr;
  const double v = std::strtod(token.c_str(), &end);
  // The end pointer refuses trailing characters, as in "12a", and tokens without digits. The
  // finite check refuses "nan", "-inf" and overflows such as "1e400", while "1e-400" passes as a
  // value too small to hold.
  if (end != token.c_str() + token.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool ReferenceInteger(const std::string& token, long long* out) {
  if (token.empty() || token.size() > 400) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(token.c_str(), &end, 10);
  if (end == token.c_str() + token.size() && errno == 0) {
    *out = v;
    return true;
  }
  double d = 0;
  // Reached by forms such as "1e3" and by integers too large for strtoll. The bound of 9.2e18 lies
  // just under the long long limit of about 9.223e18, so the cast below cannot overflow.
  if (!ReferenceDouble(token, &d) || d >= 9.2e18 || d <= -9.2e18) return false;
  *out = static_cast<long long>(d);
  return true;
}

std::string Printf(const char* format, double v) {
  // Large enough for the longest case: DBL_MAX with "%.15f" needs 309 digits, a point, 15 decimals
  // and a sign.
  char text[512];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

std::vector<std::string> Tokens() {
  std::vector<std::string> tokens = {
      "0", "-0", "7", "-7", "639", "0.0", "-0.0", "5.", ".5", "-.5", ".", "-", "+5", "+-5", "--5", "5-",
      "1.2.3", "1e3", "1E-3", "-2.5e+2", "1e", "1e400", "-1e400", "1e-400", "4.9e-324", "0x10", "0X1p3",
      "nan", "-inf", "infinity", "nan(1)", "\v5", "5\f", "12a", "٣",
      "999999999999999999", "-999999999999999999", "9223372036854775807", "9223372036854775808",
      "-9223372036854775809", "99999999999999999999", "2147483647", "2147483648", "-2147483649",
      "9007199254740992", "9007199254740993", "9007199254740993.0", "0.0000000000000000000001",
      "0.00000000000000000000001", "1234567890123456789", "12345678901234567890", "0.1234567890123456789",
      "0.12345678901234567890", "179769313486231570000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
      "000000000000000000000000000000000000000000000000000000000000000.0",
      std::string(401, '1'), std::string(400, '1')};
  // A fixed seed gives the same tokens on every run with the same library, so a failure can be
  // repeated.
  std::mt19937_64 rng(57);
  const char* formats[] = {"%.3f", "%.5f", "%.6f", "%.8f", "%.9f", "%.10f", "%.12f", "%.15f", "%.17g", "%.0f", "%e"};
  for (int i = 0; i < 5000; ++i) {
    const double mantissa = std::uniform_real_distribution<double>(-1, 1)(rng);
    const int exponent = std::uniform_int_distribution<int>(-30, 30)(rng);
    const double v = mantissa * std::pow(10.0, exponent);
    tokens.push_back(Printf(formats[i % std::size(formats)], v));
    // The random shift of 0 to 63 bits spreads the integers over all lengths instead of nearly all
    // having 19 digits.
    tokens.push_back(std::to_string(static_cast<long long>(rng() >> (rng() % 64))));
  }
  return tokens;
}

TEST(StepNumbers, ReadAsTheCConversionsReadThem) {
  for (const std::string& token : Tokens()) {
    SCOPED_TRACE(token);
    double expectedDouble = 0, gotDouble = 0;
    const bool doubleOk = ReferenceDouble(token, &expectedDouble);
    ASSERT_EQ(ProgFile_StoreNumber(token, Ref(gotDouble), false), doubleOk);
    if (doubleOk) {
      // Compared byte by byte because == would take -0.0 and 0.0 as equal.
      EXPECT_EQ(std::memcmp(&expectedDouble, &gotDouble, sizeof gotDouble), 0) << gotDouble;
    }

    float gotFloat = 0;
    // A number that is fine as a double but beyond FLT_MAX must be refused for a float, not stored
    // as infinity.
    const bool floatOk = doubleOk && std::fabs(expectedDouble) <= FLT_MAX;
    ASSERT_EQ(ProgFile_StoreNumber(token, Ref(gotFloat), false), floatOk);
    if (floatOk) {
      EXPECT_EQ(gotFloat, static_cast<float>(expectedDouble));
    }

    // The last argument chooses the route to an integer: directly, or through a double that is
    // then cut towards zero. Either way a value outside 32 bits is refused and not wrapped, so
    // 2147483647 is stored and 2147483648 is not.
    for (const bool viaDouble : {false, true}) {
      long long expected = 0;
      const bool ok = viaDouble ? (doubleOk && expectedDouble < 9.2e18 && expectedDouble > -9.2e18)
                                : ReferenceInteger(token, &expected);
      if (viaDouble && ok) expected = static_cast<long long>(expectedDouble);
      const bool fits = ok && expected >= INT32_MIN && expected <= INT32_MAX;
      std::int32_t got = 0;
      ASSERT_EQ(ProgFile_StoreNumber(token, Ref(got), viaDouble), fits) << "via double " << viaDouble;
      if (fits) {
        EXPECT_EQ(got, expected);
      }
    }
  }
}

TEST(StepNumbers, WrittenAsPrintfWritesThem) {
  std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, 1e-7, 5e-11, 0.0000000005,
                                0.00000000005, 1e15, 1e22, 1e300, -1e300, DBL_MAX, -DBL_MAX, DBL_MIN, 4.9e-324,
                                0.009999999776483, 0.000254, 123456.5, 9.9999999995, INFINITY, -INFINITY, NAN};
  std::mt19937_64 rng(19);
  for (int i = 0; i < 5000; ++i) {
    std::uint64_t bits = rng();
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    // Random bits often give huge or non-finite doubles. Those are replaced by a small integer
    // divided by a power of two, for instance 5 / 8 = 0.625, which binary holds exactly and which
    // can therefore hit rounding ties.
    values.push_back(std::isfinite(v) && std::fabs(v) < 1e40 ? v : std::ldexp(static_cast<double>(bits % 100000), -static_cast<int>(bits % 40)));
    values.push_back(std::uniform_real_distribution<double>(-1000, 1000)(rng));
  }
  const char* formats[] = {"%f", "%.3f", "%.5f", "%.6f", "%.8f", "%.9f", "%.10f", "%.12f", "%.15f", "%10f"};
  for (double v : values) {
    for (const char* format : formats) {
      std::string text;
      ProgFile_AppendNumber(text, Ref(v), format);
      EXPECT_EQ(text, Printf(format, v)) << format;
      float f = static_cast<float>(v);
      text.clear();
      ProgFile_AppendNumber(text, Ref(f), format);
      // printf receives a float as a double, so the expected text is that of the widened float and
      // not of the original v.
      EXPECT_EQ(text, Printf(format, static_cast<double>(f))) << format;
    }
  }
  for (const std::int32_t n : {0, -1, 7, 639, INT32_MAX, INT32_MIN}) {
    std::int32_t v = n;
    // Starting with "x" shows that the number is appended and the text already there is kept.
    std::string text = "x";
    ProgFile_AppendNumber(text, Ref(v), "%d");
    EXPECT_EQ(text, "x" + std::to_string(n));
  }
  // 255 must come out as an unsigned value; read as a signed byte it would print as -1.
  std::uint8_t byte = 255;
  std::string text;
  ProgFile_AppendNumber(text, Ref(byte), "%d");
  EXPECT_EQ(text, "255");
}

}  // namespace
}  // namespace app
