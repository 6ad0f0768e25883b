// The readers of outside text: command templates and the terminator,
// controller replies, the idle pattern, "SerialStageCtl.cfg" and
// "Quarnel.gsf".
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"
#include "stage/gantry/replies.h"
#include "stage/gantry/settings.h"
#include "stage/orbit/replies.h"
#include "stage/serial/config.h"
#include "stage/serial/templates.h"
#include "stage_test_support.h"

namespace {

using namespace serialstage;

// The terminator comes in its escaped form, as it stands in a configuration file, and is expanded
// here, so a test writes "\\r" and the marks hold the single byte CR. With integers set, '#' is
// written as a whole number, otherwise with six decimals.
TemplateMarks Marks(const std::string& terminator, bool integers = true) {
  return TemplateMarks{'$', '#', integers, ExpandTerminator(terminator)};
}

// Each factor turns metres into the unit of that code: 0.5 m is 500 under code 2. Code 4 and codes
// outside the table, here -1 and 99, give 1, so an unknown code leaves the value in metres.
TEST(StageUnitsSelector, FactorsPerMetre) {
  struct Case { StageUnits units; double factor; };
  for (const Case& c : {Case{0, 39.3700787402}, Case{1, 39370.0787402}, Case{2, 1000}, Case{3, 1000000},
                        Case{4, 1}, Case{-1, 1}, Case{99, 1}}) {
    EXPECT_DOUBLE_EQ(StageUnitFactor(c.units), c.factor) << c.units;
  }
}

TEST(Terminator, EscapesBecomeControlCharacters) {
  struct Case { const char* text; std::string bytes; };
  // A character with no special meaning after '\' or '^' stands for itself and the mark is
  // dropped, so "^A" is the letter A and not a control code. A mark at the very end has nothing to
  // act on and is kept.
  for (const Case& c : {Case{"\\r\\n", "\r\n"}, Case{"\\r", "\r"}, Case{"^J", "\n"}, Case{"\\f", "\f"},
                        Case{"\\x", "x"}, Case{"^A", "A"}, Case{"ab\\", "ab\\"}, Case{"ab^", "ab^"}, Case{"", ""}}) {
    EXPECT_EQ(ExpandTerminator(c.text), c.bytes) << c.text;
  }
}

// '^' inside a template is replaced by the whole terminator, and one more terminator closes the
// text. "1MR#^1GO" with 25 therefore becomes two commands, "1MR25\r" and "1GO\r", in one string.
TEST(CommandTemplate, PlaceholdersCaretAndTerminator) {
  EXPECT_EQ(ExpandForAxis("VX=#", Marks("\\r\\n"), "X", 1500), "VX=1500\r\n");
  EXPECT_EQ(ExpandForAxis("1MR#^1GO", Marks("\\r"), "X", 25), "1MR25\r1GO\r");
  EXPECT_EQ(ExpandForAxis("$SP=#", Marks("\\r"), "AXIS1", -7.9), "AXIS1SP=-7\r");  // truncated toward zero
  EXPECT_EQ(ExpandForAxis("V=#", Marks("\\r", false), "X", 1.5), "V=1.500000\r");
  // Out-of-range numbers saturate instead of overflowing the integer.
  EXPECT_EQ(ExpandForAxis("#", Marks(""), "X", 1e300), "2147483647");
}

// The first '$' takes the first name and the first '#' the first step, and so on, so both lists
// must be in the same axis order. Steps lose their fraction here too: 157.48 goes out as 157.
TEST(CommandTemplate, GoToLinesTakeAxesInPlaceholderOrder) {
  const std::vector<std::string> names = {"X", "Y"};
  const std::vector<double> steps = {78.74, 157.48};
  EXPECT_EQ(ExpandForAxes("MOVE $=# $=#", Marks("\\r\\n"), names, steps), "MOVE X=78 Y=157\r\n");
  // More placeholders than axes: empty names and zeros, never a read past the lists.
  EXPECT_EQ(ExpandForAxes("$#$#$#", Marks(""), names, steps), "X78Y157" "0");
}

// The reply is matched against the template up to '#'. Plain characters must agree, '$' skips
// nameLength characters without comparing them, and '#' reads the number. For "XX=55" with length
// 2, "XX" is skipped, '=' agrees and 55 is read. Text after the number does not have to match, so
// a trailing CR LF is accepted although "$=#" ends at the number.
TEST(ReplyParsing, CountsFromReplies) {
  struct Case { const char* tmpl; const char* reply; size_t nameLength; std::optional<double> count; };
  const Case cases[] = {
      {"X=#", "X=-1234", 1, -1234},
      {"POS # \\r", "POS -20 \r", 1, -20},
      {"$=#", "X=55\r\n", 1, 55},
      {"$=#", "XX=55", 2, 55},           // the axis name is skipped by its length
      {"A#", "A+5", 1, 5},               // sign before the number
      {"X=#", "X = 5", 1, std::nullopt},  // departs from the template
      {"X=#", "Y=5", 1, std::nullopt},
      {"X=#", "X=", 1, std::nullopt},     // ends before the number
      {"X=#", "", 1, std::nullopt},
      {"X=#", "X=abc", 1, std::nullopt},  // no number
      {"$=#", "X", 5, std::nullopt},      // a name longer than the reply
      {"P\\n#", "P\n7", 1, 7},
  };
  for (const Case& c : cases) {
    // The result is compared as an optional, so a reply that cannot be read stays distinct from a
    // count of 0.
    EXPECT_EQ(ParseReplyCount(c.reply, c.tmpl, Marks(""), c.nameLength), c.count) << c.tmpl << " / " << c.reply;
  }
  // A number text longer than the room for one is no number.
  EXPECT_EQ(ParseReplyCount("X=" + std::string(80, '1'), "X=#", Marks(""), 1), std::nullopt);
  // With the check above this fixes the limit from both sides: 79 digits pass, 80 do not. Only the
  // presence of a value is checked.
  EXPECT_TRUE(ParseReplyCount("X=" + std::string(79, '1'), "X=#", Marks(""), 1).has_value());
}

TEST(IdlePattern, TrueSubstringSearch) {
  EXPECT_TRUE(ContainsIdlePattern("ok\nthere", "\\n"));
  EXPECT_TRUE(ContainsIdlePattern("XREADY", "READY"));
  // After the first R matches and the second fails against E, the search has to try that second R
  // as a new start. A search that moved on past it would miss the pattern.
  EXPECT_TRUE(ContainsIdlePattern("RREADY", "READY"));  // an overlapping start still matches
  EXPECT_FALSE(ContainsIdlePattern("READ", "READY"));
  EXPECT_FALSE(ContainsIdlePattern("BUSY\r\n", "READY"));
  EXPECT_TRUE(ContainsIdlePattern("X READY\r\n", "READY\\r"));
}

// A version 1.3 configuration for two axes, line by line.
std::vector<std::string> Config13() {
  // The order is the format, and other tests replace entries by index: 8 is the terminator, 9 the
  // count of startup lines, 15 the first jog template. A line inserted before these shifts them.
  // Lists such as "1", "INIT" carry their count in front, while axis names and limit pairs have
  // none and follow the axis count given to the parser.
  return {"1.3", "9600", "2", "8", "0", "$", "#", "I", "\\r\\n",
          "1", "INIT", "1", "BYE", "X", "Y", "JOG $+#", "JOG $-#",
          "1", "MOVE $=# $=#", "200",
          "V$=#", "1000", "5", "0.1", "4", "0.2",
          "AC$=#", "100", "50", "0", "50", "0",
          "DC$=#", "100", "50", "0", "50", "0",
          "STOP $", "STOP", "POS $", "$=#", "SET $=#", "STAT $", "READY",
          "1", "U1", "1", "U2"};
}

TEST(SerialStageConfigFile, ReadsEveryLineInOrder) {
  stagetest::EnsureImageLibrary();
  const ConfigRead read = ParseSerialStageConfig(stagetest::Lines(Config13()), 2);
  // Later lines index into lists that a failed read may have left short, so the test stops here on
  // failure.
  ASSERT_EQ(read.failedLine, 0);
  const SerialStageConfig& c = read.config;
  EXPECT_EQ(c.parity, 2);
  // The parser keeps the terminator as written; ExpandTerminator turns it into bytes later.
  EXPECT_EQ(c.terminator, "\\r\\n");
  EXPECT_EQ(c.startup, std::vector<std::string>{"INIT"});
  EXPECT_EQ(c.axisNames, (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(c.gotoLines, std::vector<std::string>{"MOVE $=# $=#"});
  // Each axis has its maximum before its minimum, so axis 1 gets the second pair, "4" and "0.2".
  EXPECT_FLOAT_EQ(c.velocity.limits[1].maximum, 4);
  EXPECT_FLOAT_EQ(c.velocity.limits[1].minimum, 0.2f);
  EXPECT_EQ(c.idlePattern, "READY");
  // This is the last line of the file. One line skipped or read twice anywhere before it would
  // shift this value.
  EXPECT_EQ(c.userDefined2, std::vector<std::string>{"U2"});
}

TEST(SerialStageConfigFile, VersionGates) {
  stagetest::EnsureImageLibrary();
  // Per version: whether the go-to count line, per-axis limits and the
  // user-defined lists are present. 1.15 as a 32-bit float is below the
  // gate 1.15 and so has no go-to count.
  struct Case { const char* version; bool gotoCount, perAxis, userLists; };
  for (const Case& v : {Case{"1.0", false, false, false}, Case{"1.1", false, false, true},
                        Case{"1.15", false, false, true}, Case{"1.2", true, false, true},
                        Case{"1.3", true, true, true}}) {
    // The two counts of "0" leave both lists before the axis names empty, so "X" follows them
    // directly.
    std::vector<std::string> lines = {v.version, "9600", "2", "8", "0", "$", "#", "I", "\\r",
                                      "0", "0", "X", "J+", "J-"};
    // Without the count line exactly one go-to line is read, so "G1" must not be taken for a
    // count.
    if (v.gotoCount) lines.insert(lines.end(), {"2", "G1", "G2"}); else lines.push_back("G1");
    lines.push_back("200");
    for (const char* ramp : {"V", "A", "D"}) {
      // With one axis the same four lines, template, number, maximum and minimum, fit each version
      // tested. With two axes, version 1.3 takes a pair for each, as in Config13.
      lines.insert(lines.end(), {ramp, "10", "3", "1"});
    }
    lines.insert(lines.end(), {"S", "SA", "R", "X=#", "E", "Q", "I"});
    if (v.userLists) lines.insert(lines.end(), {"1", "U1", "0"});
    const ConfigRead read = ParseSerialStageConfig(stagetest::Lines(lines), 1);
    EXPECT_EQ(read.failedLine, 0) << v.version;
    EXPECT_EQ(read.config.gotoLines.size(), v.gotoCount ? 2u : 1u) << v.version;
    EXPECT_EQ(read.config.userDefined1.size(), v.userLists ? 1u : 0u) << v.version;
    // Deceleration is the last ramp, so its minimum is right only if the go-to lines before it
    // were counted correctly.
    EXPECT_FLOAT_EQ(read.config.deceleration.limits[0].minimum, 1) << v.version;
  }
}

TEST(SerialStageConfigFile, EarlyEndAndOverlongLinesNameTheLine) {
  stagetest::EnsureImageLibrary();
  std::vector<std::string> lines = Config13();
  lines.resize(9);
  EXPECT_EQ(ParseSerialStageConfig(stagetest::Lines(lines), 2).failedLine, 10);

  lines = Config13();
  lines[8] = std::string(20, 'x');  // the terminator has room for 19
  EXPECT_EQ(ParseSerialStageConfig(stagetest::Lines(lines), 2).failedLine, 9);
  lines = Config13();
  lines[15] = std::string(1024, 'x');
  EXPECT_EQ(ParseSerialStageConfig(stagetest::Lines(lines), 2).failedLine, 16);

  // A count far beyond the file only reaches its end.
  lines = Config13();
  lines[9] = "2000000000";
  // The exact number depends on where the file ends, so only a line after the count itself is
  // required.
  EXPECT_GT(ParseSerialStageConfig(stagetest::Lines(lines), 2).failedLine, 10);
  // CR LF line ends read as LF.
  std::string crlf;
  for (const std::string& l : Config13()) crlf += l + "\r\n";
  EXPECT_EQ(ParseSerialStageConfig(crlf, 2).failedLine, 0);
}

// Each reply goes through both parsers, because the two controllers answer differently: orbit
// needs ":A " before the number, while gantry takes a bare number and refuses that prefix. A
// gantry reply may end in a ':' after the line end.
TEST(ControllerReplies, CountsOfOrbitAndGantryReplies) {
  struct Case { const char* reply; std::optional<double> orbit, gantry; };
  const Case cases[] = {
      {":A 12345", 12345, std::nullopt},
      {":A -20 \r\n", -20, std::nullopt},
      {" 400\r\n", std::nullopt, 400},
      {" 1.0000\r\n:", std::nullopt, 1},
      {":N -1", std::nullopt, std::nullopt},
      {":E", std::nullopt, std::nullopt},
      {":A ", std::nullopt, std::nullopt},
      {":A x1", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    double value = 0;
    // The parsers report success by their return value and write the number through the pointer.
    // Folding both into an optional ignores the number on failure.
    EXPECT_EQ(orbitstage::ParseOrbitCount(c.reply, &value) ? std::optional<double>(value) : std::nullopt, c.orbit)
        << c.reply;
    EXPECT_EQ(gantrystage::ReplyNumber(c.reply, &value) ? std::optional<double>(value) : std::nullopt, c.gantry)
        << c.reply;
  }
  double value = 0;
  EXPECT_FALSE(orbitstage::ParseOrbitCount(":A " + std::string(80, '7'), &value));
  EXPECT_FALSE(gantrystage::ReplyNumber(std::string(80, '7'), &value));
}

// Switches LC_NUMERIC to a locale with a decimal comma, as the GUI toolkit
// does on a station set up for such a language: an installed one, else one
// compiled into a temporary folder. False when neither can be had.
bool UseDecimalCommaLocale(const std::filesystem::path& folder) {
  // setlocale returns null and changes nothing when a locale is not installed, so the next name
  // can simply be tried.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) return true;
  auto localedef = plat::Process::Start({"localedef", "-i", "de_DE", "-f", "UTF-8", (folder / "de_DE.UTF-8").string()});
  if (!localedef.ok()) return false;
  if (!localedef->Wait(30000).ok()) {
    // The child is killed and then waited for, so that it does not go on writing into the
    // temporary folder.
    localedef->Kill();
    localedef->Wait(5000);
    return false;
  }
  ::setenv("LOCPATH", folder.c_str(), 1);
  // LOCPATH is needed only while the locale is loaded; it stays in force after the variable is
  // removed.
  const bool ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  ::unsetenv("LOCPATH");
  return ok;
}

// Replies and commands keep '.' as the decimal point whatever the process
// locale: read in the user's, "-5.5" would come back as -5 and a velocity
// would go out as "1,500000".
TEST(ControllerReplies, DecimalPointWhateverTheUserLocale) {
  const char* saved = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale call may overwrite the string returned by the query, so the name is copied
  // first.
  const std::string restore = saved ? saved : "C";
  stagetest::WorkingFolder folder;
  if (!UseDecimalCommaLocale(plat::CurrentDirectory())) GTEST_SKIP() << "no locale with a decimal comma can be had";
  double value = 0;
  EXPECT_TRUE(orbitstage::ParseOrbitCount(":A -5.5\r", &value));
  EXPECT_EQ(value, -5.5);
  EXPECT_TRUE(gantrystage::ReplyNumber(" 1.25\r\n:", &value));
  EXPECT_EQ(value, 1.25);
  EXPECT_EQ(ExpandForAxis("V=#", Marks("\\r", false), "X", 1.5), "V=1.500000\r");
  // The locale belongs to the whole process, so later tests would inherit it. The checks above are
  // EXPECT and not ASSERT so that a failure still reaches this line.
  std::setlocale(LC_NUMERIC, restore.c_str());
}

// The keyed layout has nine lines per axis, the bare one seven, without the two dual encoder
// lines; dualResolution has no effect there.
std::vector<std::string> GantryAxisLines(bool keyed, const char* dualResolution = "0.0000001") {
  if (!keyed) return {"4000", "5000", "100000", "100", "1000", "0.1", "500"};
  return {"MOTOR ENCODER (COUNTS/REVOLUTION): 4000", "DUAL ENCODER?: 0",
          std::string("DUAL ENCODER RESOLUTION (METERS): ") + dualResolution, "MAX SAFE SPEED (COUNTS/SEC): 5000",
          "MAX ACCELERATION (COUNTS/SEC*2): 100000", "LIMIT SWITCH OFFSET (COUNTS): 100",
          "HOMING SPEED (COUNTS/SEC): 1000", "AXIS TRAVEL LENGTH (METERS): 0.1",
          "HOMING STEP OFF DISTANCE (COUNTS): 500"};
}

TEST(GantrySettingsFile, LayoutsByFirstLine) {
  using gantrystage::GantrySettings;
  struct Case { std::vector<std::string> head; bool keyed; float version; int homing; int type; };
  // A version key gives the version as written, "HOME AXIS?" as the first key means 1.1, and a
  // bare number means 1.0, where that number is the homing flag and the switch type keeps its
  // default of 1.
  const Case cases[] = {
      {{"FILE VERSION NUMBER: 1.2", "HOME AXIS?: 1", "LIMITSWITCH TYPE: -1"}, true, 1.2f, 1, -1},
      {{"HOME AXIS?: 1", "LIMITSWITCH TYPE: 2"}, true, 1.1f, 1, 1},  // 2 is no type: 1 stays
      {{"1"}, false, 1.0f, 1, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = c.head;
    for (int axis = 0; axis < 2; ++axis) {
      auto more = GantryAxisLines(c.keyed);
      lines.insert(lines.end(), more.begin(), more.end());
    }
    // A fresh object for each case matters: the -1 read in the first would otherwise hide whether
    // the later ones really leave the default.
    GantrySettings s;
    ASSERT_TRUE(gantrystage::ParseGantrySettings(stagetest::Lines(lines), 2, &s)) << c.head[0];
    EXPECT_FLOAT_EQ(s.version, c.version);
    EXPECT_EQ(s.homing, c.homing);
    EXPECT_EQ(s.limitSwitchType, c.type);
    ASSERT_EQ(s.axes.size(), 2u);
    // The second axis is checked because its values are right only if the first consumed exactly
    // its own lines.
    EXPECT_EQ(s.axes[1].countsPerRevolution, 4000);
    EXPECT_EQ(s.axes[1].homingStepOff, 500);
    EXPECT_FLOAT_EQ(s.axes[1].travelLength, 0.1f);
  }
}

TEST(GantrySettingsFile, RefusesMissingKeysEarlyEndAndZeroDualResolution) {
  gantrystage::GantrySettings s;
  std::vector<std::string> lines = {"HOME AXIS?: 0", "LIMITSWITCH TYPE: 1"};
  auto axis = GantryAxisLines(true, "0");  // refused even without a dual encoder
  lines.insert(lines.end(), axis.begin(), axis.end());
  EXPECT_FALSE(gantrystage::ParseGantrySettings(stagetest::Lines(lines), 1, &s));

  lines = {"HOME AXIS?: 0", "LIMITSWITCH TYPE: 1"};
  axis = GantryAxisLines(true);
  // The number of lines is still right and only the key differs, so this shows that keys are
  // compared and not skipped.
  axis[3] = "MAX SPEED: 5000";
  lines.insert(lines.end(), axis.begin(), axis.end());
  EXPECT_FALSE(gantrystage::ParseGantrySettings(stagetest::Lines(lines), 1, &s));

  lines = {"HOME AXIS?: 0", "LIMITSWITCH TYPE: 1"};
  axis = GantryAxisLines(true);
  // Leaving out the last line ends the file one value early.
  lines.insert(lines.end(), axis.begin(), axis.end() - 1);
  EXPECT_FALSE(gantrystage::ParseGantrySettings(stagetest::Lines(lines), 1, &s));
  EXPECT_FALSE(gantrystage::ParseGantrySettings("", 1, &s));
  // With 0 axes no axis lines are required, so the refusal comes from the overlong first line.
  EXPECT_FALSE(gantrystage::ParseGantrySettings(std::string(300, '1'), 0, &s));
}

}  // namespace
