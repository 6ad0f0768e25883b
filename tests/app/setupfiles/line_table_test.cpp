// The line table's engine on small hand-made tables: the bytes of each
// form, the reading rules, gates, runs that exist only above a version,
// repeats, actions, blocks, missing lines, and the parsers underneath.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>
#include <vector>

#include "setupfiles/line_table.h"
#include "value_slot.h"

namespace app {
namespace {

// Returns the bytes the table writes for the values its bindings hold at the moment of the call,
// so a slot changed afterwards does not alter a string already taken.
std::string Write(const SetupLines& lines) {
  SetupWriter out;
  SetupFile_WriteLines(lines, out);
  return out.Bytes();
}

// Reads the bytes through the table as a file of the given version. The default 17.06 lies above
// the gates and run versions used in these tests, so a call without a version reads to the end of
// the table unless a line is missing. The path "test.set" reaches the table's actions through the
// context.
SetupReadResult Read(const SetupLines& lines, const std::string& bytes, double version = 17.06) {
  SetupReader in(bytes, {version, nullptr, "test.set"});
  return SetupFile_ReadLines(lines, in);
}

// A binding that records every value set.
struct Recorder {
  // In the order the setter was called. A test that checks single entries has to clear it between
  // reads.
  std::vector<SetupValue> values;
  SetupBinding Binding() {
    // The getter gives a default value, so a form that starts from the current value starts from
    // zeros. The setter captures this recorder, which must therefore outlive the lines made with
    // its binding, and it drops the repeat index.
    return {[](int) { return SetupValue{}; }, [this](const SetupValue& v, int) { values.push_back(v); }};
  }
};

TEST(SetupLineTable, EachFormWritesItsBytes) {
  auto number = SlotInt(-42);
  // The fourth number is no part of a colour: both colour forms write only 7, 128 and 255. The
  // rectangle below writes its four.
  auto colour = SlotNumbers({7, 128, 255, 0});
  auto rect = SlotNumbers({1, -2, 300, 4});
  auto real = SlotReal(3.0);
  // Twenty decimals show that this value is written as a double: 0.1 gives 0.10000000000000000555,
  // where a float would give 0.10000000149011611938.
  auto precise = SlotReal(0.1);
  auto text = SlotText("100% ok");
  auto empty = SlotText("");
  // Held as UTF-16 and written as UTF-8, so U+00E9 becomes the two bytes C3 A9.
  auto wide = SlotWide(u"Book1 \u00e9");
  SetupLine noBlank = SetupInt("Flag:", number->Binding());
  // By default a blank stands between label and value, in addition to any blank that ends the
  // label. Without it the line is "Flag:-42" rather than "Flag: -42".
  noBlank.separator = "";
  // Labels ending in a blank give two blanks before the value, as in "Region:  1", and the
  // iterations label, which has none, gives one. The three-column colour also pads its numbers to
  // width three, so 7 follows four blanks. Obsolete lines have no binding: they write zeros in
  // their form, or nothing after the blanks for text.
  const SetupLines lines = {
      SetupColour3("Status box text color (R, G, B): ", colour->Binding()),
      SetupColour("Plain colour (R, G, B): ", colour->Binding()),
      SetupRect("Region: ", rect->Binding()),
      SetupInt("Program Toolbox Iterations flag:", number->Binding()),
      noBlank,
      SetupReal("Axis velocity: ", 10, real->Binding()),
      SetupBareReal(20, precise->Binding(), true),
      SetupText("Name: ", 64, text->Binding()),
      SetupText("Empty: ", 64, empty->Binding()),
      SetupWide("Workbook: ", 32, wide->Binding()),
      SetupBareInt(number->Binding()),
      SetupObsolete("Old colour: ", SetupForm::kColour3),
      SetupObsolete("Old real: ", SetupForm::kReal, 4),
      SetupObsolete("Old text: ", SetupForm::kText),
      SetupLabelOnly("Illumination:"),
      SetupEmpty(),
  };
  // Built from a bare integer by changing its form; the only difference in the output is the blank
  // after the number, "-42 " instead of "-42".
  SetupLine blankAfter = SetupBareInt(number->Binding());
  blankAfter.form = SetupForm::kIntBlank;
  SetupLines all = lines;
  all.push_back(blankAfter);
  // Comparing one string for the whole table checks the order of the lines and their CR LF ends
  // along with the values.
  EXPECT_EQ(Write(all),
            "Status box text color (R, G, B):    7 128 255\r\n"
            "Plain colour (R, G, B):  7 128 255\r\n"
            "Region:  1 -2 300 4\r\n"
            "Program Toolbox Iterations flag: -42\r\n"
            "Flag:-42\r\n"
            "Axis velocity:  3.0000000000\r\n"
            "0.10000000000000000555\r\n"
            "Name:  100% ok\r\n"
            "Empty:  \r\n"
            "Workbook:  Book1 \xC3\xA9\r\n"
            "-42\r\n"
            "Old colour:    0   0   0\r\n"
            "Old real:  0.0000\r\n"
            "Old text:  \r\n"
            "Illumination:\r\n"
            "\r\n"
            "-42 \r\n");
}

// Write, overwrite the slots, read, write again: the values must come back from the bytes, and the
// second writing must equal the first.
TEST(SetupLineTable, WrittenValuesReadBackAfterTheyChanged) {
  auto number = SlotInt(5);
  auto colour = SlotNumbers({10, 20, 30, 0});
  auto rect = SlotNumbers({1, 2, 3, 4});
  auto real = SlotReal(1.5);
  auto text = SlotText("  kept blanks ");
  auto trimmed = SlotText("name");
  auto wide = SlotWide(u"Sheet\u00e91 ");
  const SetupLines lines = {
      SetupInt("Number: ", number->Binding()),
      SetupColour3("Colour (R, G, B): ", colour->Binding()),
      SetupRect("Rect: ", rect->Binding()),
      SetupReal("Real: ", 4, real->Binding()),
      SetupText("Kept: ", 64, text->Binding(), SetupRule::kTextKeepBlanks),
      SetupText("Trimmed: ", 64, trimmed->Binding()),
      SetupWide("Wide: ", 32, wide->Binding()),
  };
  // Taken before the slots are changed below; afterwards these bytes are the only place that still
  // holds the original values.
  const std::string bytes = Write(lines);
  auto change = [&](ValueSlot& held, SetupValue v) { held.Binding().set(v, 0); };
  // One value with its number, real, text and wide fields filled serves slots of different kinds.
  // Its contents differ from the originals, so a line that failed to set its slot would show.
  SetupValue other;
  other.n = {99, 98, 97, 96};
  other.real = 7.25;
  other.text = "other";
  other.wide = u"other";
  for (auto* held : {number.get(), colour.get(), rect.get(), real.get(), text.get(), trimmed.get(), wide.get()})
    change(*held, other);
  ASSERT_EQ(Read(lines, bytes), kSetupReadEnd);
  EXPECT_EQ(number->At(0).n[0], 5);
  EXPECT_EQ(colour->At(0).n, (std::array<long long, 4>{10, 20, 30, 0}));
  EXPECT_EQ(rect->At(0).n, (std::array<long long, 4>{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(real->At(0).real, 1.5);
  // The line holds three blanks after "Kept:". One belongs to the label and one is the separator,
  // so reading must remove exactly those and leave the two that begin the value.
  EXPECT_EQ(text->At(0).text, "  kept blanks ");
  EXPECT_EQ(trimmed->At(0).text, "name");
  // Wide text keeps its trailing blank without a special rule, whereas plain text is trimmed
  // unless told to keep its blanks.
  EXPECT_EQ(wide->At(0).wide, u"Sheet\u00e91 ");
  EXPECT_EQ(Write(lines), bytes);
}

// Reads a one-line table per case and looks at what reached the recorder: whether the setter was
// called, and with which value.
TEST(SetupLineTable, ValuesAreTakenByTheLinesRule) {
  struct Case {
    const char* name;
    SetupLine line;
    const char* text;
    // Whether the setter is called at all. An integer line on which nothing parses still sets 0,
    // but a colour line without a colon sets nothing and leaves the old value.
    bool applied;
    std::array<long long, 4> numbers;
    double real;
    const char* value;
  };
  Recorder r;
  auto text = [&](SetupRule rule, size_t capacity = 64) { return SetupText("Name: ", capacity, r.Binding(), rule); };
  // "Counts: " has eight characters, so "Count: 123" loses its 1 and gives 23. Colour parts keep
  // their low 8 bits: 300 becomes 44 and -1 becomes 255. With capacity 5, "ab" and one two-byte
  // character make four bytes; the second would need six, so it is dropped whole.
  const Case cases[] = {
      // The label's characters are never compared, only its length counts.
      {"other label, same length", SetupInt("Count: ", r.Binding()), "Xxxxx:  12", true, {12}, 0, ""},
      {"label one longer swallows a digit", SetupInt("Counts: ", r.Binding()), "Count: 123", true, {23}, 0, ""},
      {"malformed is what parses", SetupInt("Count: ", r.Binding()), "Count:  12abc", true, {12}, 0, ""},
      {"nothing parses", SetupInt("Count: ", r.Binding()), "Count:  abc", true, {0}, 0, ""},
      {"line shorter than the label", SetupInt("Count: ", r.Binding()), "Co", true, {0}, 0, ""},
      {"colour low 8 bits", SetupColour3("C (R, G, B): ", r.Binding()), "C (R, G, B):  300  -1  20", true,
       {44, 255, 20}, 0, ""},
      {"colour found by its colon", SetupColour("Longer label (R, G, B): ", r.Binding()), "C: 1 2 3", true,
       {1, 2, 3}, 0, ""},
      // The recorder's colour is black: the missing blue stays 0.
      {"colour short of numbers takes those it has", SetupColour3("C: ", r.Binding()), "C:  1 2", true, {1, 2, 0}, 0,
       ""},
      {"colour without colon", SetupColour3("C: ", r.Binding()), "C  1 2 3", false, {}, 0, ""},
      {"int by colon", SetupInt("Width: ", r.Binding(), SetupRule::kByColon), "Width:  4", true, {4}, 0, ""},
      {"rect", SetupRect("R: ", r.Binding()), "R:  -1 2 3 4 5", true, {-1, 2, 3, 4}, 0, ""},
      {"bare int", SetupBareInt(r.Binding()), " -7", true, {-7}, 0, ""},
      {"real", SetupReal("V: ", 4, r.Binding()), "V:  -2.5000", true, {}, -2.5, ""},
      {"real nan", SetupReal("V: ", 4, r.Binding()), "V:  nan", true, {}, 0, ""},
      {"real saturates at float", SetupReal("V: ", 4, r.Binding()), "V:  1e39", true, {}, FLT_MAX, ""},
      {"real as double", SetupReal("V: ", 4, r.Binding(), true), "V:  1e39", true, {}, 1e39, ""},
      {"text trimmed", text(SetupRule::kText), "Name:    a b  ", true, {}, 0, "a b"},
      {"text keeps blanks", text(SetupRule::kTextKeepBlanks), "Name:   a b ", true, {}, 0, " a b "},
      {"text cut on a character", text(SetupRule::kText, 5), "Name:  ab\xC3\xA9\xC3\xA9", true, {}, 0,
       "ab\xC3\xA9"},
      {"bare text", SetupBareText(64, r.Binding()), "  whole line ", true, {}, 0, "whole line"},
      // Written back as a blank anyway, a lone CR is one when read.
      {"lone CR trimmed as a blank", text(SetupRule::kText), "Name: \ra\rb", true, {}, 0, "a b"},
      {"ignored", SetupObsolete("Old: "), "Old:  5", false, {}, 0, ""},
  };
  for (const Case& c : cases) {
    // Without this, values[0] below would still be the value of an earlier case.
    r.values.clear();
    // Reading reaches the end in these cases even when the line sets nothing: text that does not
    // parse is not a reading error.
    ASSERT_EQ(Read({c.line}, std::string(c.text) + "\r\n"), kSetupReadEnd) << c.name;
    ASSERT_EQ(r.values.size(), c.applied ? 1u : 0u) << c.name;
    if (!c.applied) continue;
    const SetupValue& v = r.values[0];
    if (c.line.form == SetupForm::kReal) {
      EXPECT_DOUBLE_EQ(v.real, c.real) << c.name;
    } else if (c.line.form == SetupForm::kText) {
      EXPECT_EQ(v.text, c.value) << c.name;
    } else {
      // One number is compared for an integer, four for a rectangle and three for a colour, whose
      // fourth number goes unchecked.
      for (int i = 0; i < (c.line.form == SetupForm::kInt ? 1 : c.line.form == SetupForm::kRect ? 4 : 3); ++i)
        EXPECT_EQ(v.n[i], c.numbers[i]) << c.name << " #" << i;
    }
  }
}

TEST(SetupLineTable, ParsersAreDecimalAndSaturate) {
  struct IntCase {
    const char* text;
    long long value;
  };
  // Parsing takes leading blanks, a sign and decimal digits, and stops at the first other
  // character: "0x1A" gives the 0 before the x, and "- 3" gives 0 because no digit follows the
  // sign. Values beyond int are held at INT_MAX or INT_MIN instead of wrapping.
  for (const IntCase& c : std::initializer_list<IntCase>{{"  -12abc", -12},
                                                        {"+7", 7},
                                                        {"0x1A", 0},
                                                        {"", 0},
                                                        {"- 3", 0},
                                                        {"99999999999", INT_MAX},
                                                        {"-99999999999999999999999", INT_MIN},
                                                        {"2147483647", INT_MAX}})
    EXPECT_EQ(SetupFile_ParseInt(c.text), c.value) << c.text;
  struct RealCase {
    const char* text;
    // Chooses the limit at which large values are held: FLT_MAX when false, DBL_MAX when true. The
    // result is a double either way.
    bool asDouble;
    double value;
  };
  // Written infinities and NaNs give 0, while a number too large for the type is held at its
  // limit, so "inf" and "-1e39" end differently. Only large values are limited: 1e-50 is below
  // what a float can hold but is returned unchanged.
  for (const RealCase& c : std::initializer_list<RealCase>{{" 2.5e", false, 2.5},
                                                          {".5", false, 0.5},
                                                          {"5.", false, 5},
                                                          {"-1.25e2x", false, -125},
                                                          {"inf", false, 0},
                                                          {"-nan", true, 0},
                                                          {"0x1p3", false, 0},
                                                          {"-1e39", false, -FLT_MAX},
                                                          {"1e400", true, DBL_MAX},
                                                          {"1e-400", true, 0},
                                                          {"1e-50", false, 1e-50}})
    EXPECT_DOUBLE_EQ(SetupFile_ParseReal(c.text, c.asDouble), c.value) << c.text;
  // The second argument is the most numbers taken, so further ones on the line are ignored.
  // Numbers are returned as written: 300 is not yet reduced to a colour's 8 bits here.
  EXPECT_EQ(SetupFile_ParseAfterColon("Colour (R, G, B):  300   0  20", 3), (std::vector<long long>{300, 0, 20}));
  EXPECT_EQ(SetupFile_ParseAfterColon("A: 1 2 3 4", 2), (std::vector<long long>{1, 2}));
  EXPECT_EQ(SetupFile_ParseAfterColon("A:1 2", 3), (std::vector<long long>{2}));  // ":1" is the colon's piece
  EXPECT_TRUE(SetupFile_ParseAfterColon("no colon 1 2", 2).empty());
  EXPECT_EQ(SetupFile_Trim("  a b \n"), "a b");
  // Three bytes would end inside the second two-byte character, so the cut falls back to two.
  EXPECT_EQ(SetupFile_CutUtf8("\xC3\xA9\xC3\xA9", 3), "\xC3\xA9");
}

TEST(SetupLineTable, LinesEndAtLineFeedAndValuesCannotBreakThem) {
  // CR and LF inside a value are each written as a blank, so CR LF becomes two and the value
  // cannot start a new line in the file.
  auto text = SlotText("one\r\ntwo\rthree\n");
  auto after = SlotInt(8);
  const std::string longText(5000, 'x');
  auto big = SlotText(longText);
  // Capacity 0 sets no limit here: the 5000 characters are written and read back whole.
  const SetupLines lines = {SetupText("T: ", 0, text->Binding()), SetupText("Long: ", 0, big->Binding()),
                            SetupInt("After: ", after->Binding())};
  const std::string bytes = Write(lines);
  EXPECT_TRUE(bytes == "T:  one  two three \r\nLong:  " + longText + "\r\nAfter:  8\r\n");
  after->Binding().set(SetupValue{}, 0);
  ASSERT_EQ(Read(lines, bytes), kSetupReadEnd);
  // The blanks that replaced the inner line ends stay, and the one from the final LF is trimmed,
  // so this text does not come back as it was set.
  EXPECT_EQ(text->At(0).text, "one  two three");
  EXPECT_EQ(big->At(0).text, longText);  // read whole, the next line in place
  EXPECT_EQ(after->At(0).n[0], 8);
  // LF alone ends lines too; the last line needs no line end.
  after->Binding().set(SetupValue{}, 0);
  // One blank after the label, instead of the two that writing gives, is enough for the values to
  // be read.
  ASSERT_EQ(Read(lines, "T: a\nLong: b\nAfter: 3"), kSetupReadEnd);
  EXPECT_EQ(after->At(0).n[0], 3);
}

TEST(SetupLineTable, GatesEndReadingAtOrBelowTheirVersion) {
  auto before = SlotInt(0);
  auto behind = SlotInt(0);
  auto last = SlotInt(0);
  const SetupLines lines = {SetupInt("A: ", before->Binding()), SetupGate(2.045),
                            SetupInt("B: ", behind->Binding()), SetupGate(7.4315, true),
                            SetupInt("C: ", last->Binding())};
  // Gates act only on reading: they add no line, and writing carries on past them.
  EXPECT_EQ(Write(lines), "A:  0\r\nB:  0\r\nC:  0\r\n");
  struct Case {
    float version;
    SetupReadResult result;
    long long a, b, c;
  };
  // Version 2.05 passes the gate at 2.045 and sets B, then stops at 7.4315 with C still 0. Version
  // 7.4315 stops there too, since a gate also holds back a file of its own version.
  for (const Case& c : {Case{2.04f, kSetupReadGate, 1, 0, 0}, Case{2.05f, kSetupReadGate, 1, 2, 0},
                        Case{7.43f, kSetupReadGate, 1, 2, 0}, Case{7.4315f, kSetupReadGate, 1, 2, 0},
                        Case{7.44f, kSetupReadEnd, 1, 2, 3}}) {
    for (auto* h : {before.get(), behind.get(), last.get()}) h->Reset();
    // The file's version is a float widened to double.
    EXPECT_EQ(Read(lines, "A: 1\r\nB: 2\r\nC: 3\r\n", static_cast<double>(c.version)), c.result) << c.version;
    EXPECT_EQ(before->At(0).n[0], c.a) << c.version;
    EXPECT_EQ(behind->At(0).n[0], c.b) << c.version;
    EXPECT_EQ(last->At(0).n[0], c.c) << c.version;
  }
}

TEST(SetupLineTable, RunsSinceAVersionAndRepeatsWithTheirIndex) {
  auto count = SlotInt(3);
  // Four elements for a count of three: the last keeps its initial -1 and shows that reading does
  // not go past the count.
  auto ids = SlotInt(-1, 4);
  auto speeds = SlotReal(3.0, 4);
  auto tail = SlotInt(0);
  for (int i = 0; i < 3; ++i) {
    SetupValue v;
    v.n[0] = 10 + i;
    v.real = 0.5 * i;
    ids->Binding().set(v, i);
    speeds->Binding().set(v, i);
  }
  const SetupLines lines = {
      SetupInt("Count: ", count->Binding()),
      SetupRepeat(3, [&](double) { return static_cast<int>(count->At(0).n[0]); }),
      SetupBareInt(ids->Binding()),
      SetupSince(3.55, 1),
      SetupBareReal(2, speeds->Binding()),
      SetupInt("Tail: ", tail->Binding()),
  };
  const std::string bytes = Write(lines);
  EXPECT_EQ(bytes, "Count:  3\r\n10\r\n0.00\r\n11\r\n0.50\r\n12\r\n1.00\r\nTail:  0\r\n");

  // Back to -1 and 3.0, so the values checked next must have come from the bytes.
  ids->Reset();
  speeds->Reset();
  ASSERT_EQ(Read(lines, bytes), kSetupReadEnd);
  EXPECT_EQ(ids->At(2).n[0], 12);
  EXPECT_FLOAT_EQ(speeds->At(1).real, 0.5);
  EXPECT_EQ(ids->At(3).n[0], -1);  // beyond the count: untouched

  // An older file has no speed lines; the speeds keep theirs.
  ids->Reset();
  speeds->Reset();
  // At version 3.50 the speed entry takes no line, so 5 and 6 are consecutive ids and "Tail: 9" is
  // still read in its place.
  ASSERT_EQ(Read(lines, "Count: 2\r\n5\r\n6\r\nTail: 9\r\n", 3.50), kSetupReadEnd);
  EXPECT_EQ(ids->At(0).n[0], 5);
  EXPECT_EQ(ids->At(1).n[0], 6);
  EXPECT_FLOAT_EQ(speeds->At(0).real, 3.0);
  EXPECT_EQ(tail->At(0).n[0], 9);

  // A count from the file is trusted only as far as lines remain.
  ASSERT_EQ(Read(lines, "Count: 2000000000\r\n1\r\n2\r\n", 3.50), kSetupReadMissing);
  // The first two repeats are applied before the third finds no line and ends the reading.
  EXPECT_EQ(ids->At(1).n[0], 2);
}

TEST(SetupLineTable, ActionsRunWhereReadingReachesThem) {
  auto value = SlotInt(0);
  std::vector<long long> seen;
  const SetupLines lines = {SetupInt("V: ", value->Binding()),
                            SetupApply([&](const SetupReadContext& c) {
                              EXPECT_EQ(c.path, "test.set");
                              // Recording the slot's value at this moment shows that the line
                              // above was already applied when the action ran.
                              seen.push_back(value->At(0).n[0]);
                            }),
                            SetupGate(5.005), SetupApply([&](const SetupReadContext&) { seen.push_back(-1); })};
  // Writing must not run the actions. The list is not cleared before the next check, so a value
  // recorded here would make that check fail.
  EXPECT_EQ(Write(lines), "V:  0\r\n");
  // 5.0 is below the gate at 5.005, so the action behind it does not run and -1 is absent. At 5.01
  // both actions run, in table order.
  EXPECT_EQ(Read(lines, "V: 4\r\n", 5.0), kSetupReadGate);
  EXPECT_EQ(seen, (std::vector<long long>{4}));
  seen.clear();
  EXPECT_EQ(Read(lines, "V: 6\r\n", 5.01), kSetupReadEnd);
  EXPECT_EQ(seen, (std::vector<long long>{6, -1}));
}

TEST(SetupLineTable, BlocksWriteAndReadTheirOwnLines) {
  std::vector<std::string> got;
  const SetupLines lines = {SetupBlock(
                                [](SetupWriter& out) {
                                  out.Line("Block: 2");
                                  out.WideLine(u"w\u00e9");
                                },
                                [&](SetupReader& in) {
                                  std::string line;
                                  // A block must take exactly as many lines as it writes. Taking
                                  // one more or one fewer would shift the entries after it onto
                                  // the wrong lines.
                                  for (int i = 0; i < 2; ++i) {
                                    // Returning false ends the whole reading as kSetupReadMissing,
                                    // as the one-line file at the end of this test shows.
                                    if (!in.Next(&line)) return false;
                                    got.push_back(line);
                                  }
                                  return true;
                                }),
                            SetupEmpty()};
  const std::string bytes = Write(lines);
  EXPECT_EQ(bytes, "Block: 2\r\nw\xC3\xA9\r\n\r\n");
  EXPECT_EQ(Read(lines, bytes), kSetupReadEnd);
  EXPECT_EQ(got, (std::vector<std::string>{"Block: 2", "w\xC3\xA9"}));
  EXPECT_EQ(Read(lines, "Block: 2\r\n"), kSetupReadMissing);
}

TEST(SetupLineTable, AMissingLineStopsReadingWithTheLinesBeforeApplied) {
  auto a = SlotInt(0);
  auto b = SlotInt(0);
  auto c = SlotInt(0);
  // The first empty line is unchecked and may be absent; the second must exist. Neither has its
  // content compared.
  const SetupLines lines = {SetupInt("A: ", a->Binding()), SetupEmpty(true), SetupInt("B: ", b->Binding()),
                            SetupEmpty(), SetupInt("C: ", c->Binding())};
  struct Case {
    const char* bytes;
    SetupReadResult result;
    long long a, b;
  };
  // In the first case the absent empty line is passed and B is the line found missing. In the
  // second B is applied before the checked empty line is missing. In the third "not empty" is
  // accepted as the empty line, and C is read without a line end.
  for (const Case& k : {Case{"A: 1\r\n", kSetupReadMissing, 1, 0},  // the unchecked empty line passes
                        Case{"A: 1\r\n\r\nB: 2\r\n", kSetupReadMissing, 1, 2},
                        Case{"A: 1\r\nnot empty\r\nB: 2\r\n\r\nC: 3", kSetupReadEnd, 1, 2}}) {
    a->Reset();
    b->Reset();
    EXPECT_EQ(Read(lines, k.bytes), k.result) << k.bytes;
    EXPECT_EQ(a->At(0).n[0], k.a) << k.bytes;
    EXPECT_EQ(b->At(0).n[0], k.b) << k.bytes;
  }
}

}  // namespace
}  // namespace app
