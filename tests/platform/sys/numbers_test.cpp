/*
 * Checks that number formatting and parsing use a decimal point whatever LC_NUMERIC says. The
 * first test covers the plain results and the malformed input; the second switches the process to
 * a locale with a decimal comma, shows that snprintf follows it, and repeats the main calls.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "platform/process.h"
#include "temp_folder.h"

namespace {

TEST(Numbers, FormatAndParseInTheCLocale) {
  EXPECT_EQ(plat::FormatC("%.3f,%d,%s", 1.5, 7, "x"), "1.500,7,x");
  EXPECT_EQ(plat::FormatC("%s", std::string(1000, 'a').c_str()).size(), 1000u);  // longer than the first buffer
  EXPECT_EQ(plat::FormatDouble(0.1), "0.1");
  EXPECT_EQ(plat::FormatDouble(-2.5e-7), "-2.5e-07");

  double a = 0, b = 0;
  EXPECT_EQ(plat::ScanC("3.25 -1e2", "%lf %lf", &a, &b), 2);
  EXPECT_EQ(a, 3.25);
  EXPECT_EQ(b, -100);
  // Blanks before the number and text after it are passed over. No number and null both give 0, so
  // a caller cannot tell them from a real zero.
  EXPECT_EQ(plat::AtofC("  2.75mm"), 2.75);
  EXPECT_EQ(plat::AtofC("mm"), 0);
  EXPECT_EQ(plat::AtofC(nullptr), 0);

  // ParseDouble takes the whole text or nothing: blanks around it are fine, but "2x" and "1,5"
  // give no value, nor does 1e999, which is beyond the range of a double.
  struct Case { const char* text; std::optional<double> value; };
  for (const Case& c : {Case{"1.5", 1.5}, Case{" -0.25 ", -0.25}, Case{"+3", 3.0}, Case{"1e3", 1000.0},
                        Case{"1,5", std::nullopt}, Case{"", std::nullopt}, Case{"2x", std::nullopt},
                        Case{"+-1", std::nullopt}, Case{"1e999", std::nullopt}})
    EXPECT_EQ(plat::ParseDouble(c.text), c.value) << c.text;
}

// Switches LC_NUMERIC to a locale with a decimal comma: an installed one,
// else one compiled into a temporary folder; false when neither is possible.
bool UseDecimalCommaLocale(const TempFolder& tmp) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) return true;
  // The slash in the last argument makes localedef write to that folder instead of the system's
  // locale archive.
  auto localedef = plat::Process::Start({"localedef", "-i", "de_DE", "-f", "UTF-8", tmp / "de_DE.UTF-8"});
  if (!localedef.ok()) return false;
  auto done = localedef->Wait(30000);
  if (!done.ok()) {
    localedef->Kill();
    // Waiting after the kill collects the child, so it is not left writing into a folder about to
    // be removed.
    localedef->Wait(5000);
    return false;
  }
  ::setenv("LOCPATH", tmp.path().c_str(), 1);
  // LOCPATH is needed only while setlocale loads the files, and the result of that load decides
  // success.
  bool ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  ::unsetenv("LOCPATH");
  return ok;
}

TEST(Numbers, UserLocaleWithDecimalCommaDoesNotLeakIn) {
  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string that saved points to.
  std::string restore = saved ? saved : "C";
  TempFolder tmp;
  if (!UseDecimalCommaLocale(tmp)) GTEST_SKIP() << "no locale with a decimal comma can be had";
  char plain[16];
  std::snprintf(plain, sizeof plain, "%.2f", 0.5);
  EXPECT_STREQ(plain, "0,50");  // the trap the helpers avoid
  EXPECT_EQ(plat::FormatC("%.2f", 0.5), "0.50");
  EXPECT_EQ(plat::AtofC("0.5"), 0.5);
  double v = 0;
  EXPECT_EQ(plat::ScanC("0.5", "%lf", &v), 1);
  EXPECT_EQ(v, 0.5);
  // The locale belongs to the whole process, so later tests would inherit the comma. The checks
  // above are EXPECTs, which let a failing run still get here.
  std::setlocale(LC_NUMERIC, restore.c_str());
}

}  // namespace
