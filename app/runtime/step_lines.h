// The step block of the program file as data: for every line, when it is
// present, how long it may be and how often it repeats; for every value on
// it, the field it holds, its written form, the file versions that carry it
// and its default. The writer, the reader (and its dry run) and the record
// reset all walk this one table, so a field cannot be written one way and
// read or reset another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/options.h"
#include "runtime/step_record.h"

namespace app {

enum class FieldType : std::uint8_t { kInt, kByte, kFloat, kDouble, kNarrow, kWide, kChar };

// Where a value lives, with its type; texts carry their width (bytes or
// UTF-16 units including the terminator of the fixed-size original).
struct FieldRef {
  FieldType type;
  void* at;
  int width;
};
inline FieldRef Ref(std::int32_t& v) { return {FieldType::kInt, &v, 0}; }
inline FieldRef Ref(std::uint8_t& v) { return {FieldType::kByte, &v, 0}; }
inline FieldRef Ref(float& v) { return {FieldType::kFloat, &v, 0}; }
inline FieldRef Ref(double& v) { return {FieldType::kDouble, &v, 0}; }
inline FieldRef Ref(char16_t& v) { return {FieldType::kChar, &v, 0}; }
inline FieldRef RefText(std::string& v, int width) { return {FieldType::kNarrow, &v, width}; }
inline FieldRef RefText(std::u16string& v, int width) { return {FieldType::kWide, &v, width}; }
template <std::size_t N>
FieldRef RefText(std::array<char16_t, N>& v, int width) {
  return {FieldType::kWide, v.data(), -width};  // negative width: a fixed array
}

// Values of the program, not of a step, that every step block carries; the
// last step read sets them.
struct StepWideValues {
  std::int32_t watchdogLevel = 0;
  std::int32_t watchdogChannel = 0;
  std::int32_t silentMode = 0;
  // Where the options and undefined-value text that some old files carry
  // inside a step go; null: they are read and dropped.
  ProgTbxOptions* options = nullptr;
};

struct StepIo {
  ProgTbxStepRecord& rec;
  StepWideValues& wide;
};

using FieldAt = FieldRef (*)(StepIo& io, int index);

enum DefaultKind : std::uint8_t {
  kNumber,             // `number`
  kImageWidthMinus1,   // of the main image at reset time
  kImageHeightMinus1,
  kDefaultText,        // `text`
  kSystemFont,         // the system font's field (`number` is its place)
  kLineColour,         // component `number` (0 red, 1 green, 2 blue) of the line colour
  kIndexPlus1,         // a list entry's own number: 1 for the first, 2 for the second...
};

struct ValueDesc {
  FieldAt at;              // null: a reserved value
  const char* format;      // printf form of a number; null for a text
  double newerThan;        // read only from files newer than this; below 0 whenever the line is
  DefaultKind defaultKind;
  double number;
  const char* text;        // UTF-8 default text
  const char* reserved;    // what a reserved value is written as
  bool viaDouble;          // an integer read through the float conversion, truncated
  bool writeZero;          // read into its field but always written 0
};

enum LineShape : std::uint8_t {
  kValues,       // blank-separated values, `values` in order
  kText,         // one text, `values[0]`
  kChar,         // one UTF-16 character, untrimmed
  kList,         // `count` (or `repeat`) values of `values[0]` on one line
  kCountedList,  // the same with the count first on the line
  kReserved,     // written as `literal`, read and discarded
  kPointCount,   // rows of the motion-control point series
  kPointRows,    // one line of 20 floats per row
  kLegacyLists,  // read only from the files that had it, never written
};

enum LineSpecial : std::uint8_t {
  kNone,
  kDisplayName,     // the display name, with the narrow name derived from it
  kSkippedPoints,   // a flag and a count of further lines to skip
  kLibraryCounts,   // library-call input and output counts within their lists
  kOldValueLists,   // the first entries of both value lists, alternating
  kOldOptions,      // options and undefined-value text after the third value
};

struct LineDesc {
  LineShape shape;
  double newerThan;        // present in files newer than this; below 0 always
  int readBuffer;          // characters of the reader's line buffer
  const ValueDesc* values;
  std::size_t valueCount;
  int repeat;              // fixed number of lines (or list entries)
  FieldAt count;           // when set, the number of lines or entries
  int capacity;            // the most lines or entries
  int group;               // this line and the next group-1 repeat together
  bool blankAfterEach;     // every value followed by a blank
  int legacyCount;         // entries of a list in files up to `legacyUpTo`
  double legacyUpTo;
  LineSpecial special;
  const char* literal;
};

extern const LineDesc kStepLines[];
extern const std::size_t kStepLineCount;

// A step setting that has no line in the step block: the block of step
// settings after the trailer (program_file_extras.h) carries it by name.
// The reset takes its default from here too.
struct StepExtra {
  const char* name;  // as the block names it; an array's entries are name[1]..name[entries]
  int entries;       // 1, or the entries of a per-test array
  FieldAt at;        // the field of entry k (0-based)
  double number;     // the default of a number; a text's default is empty
  double minimum;    // the values the reader takes: a number within these,
  double maximum;    // a text within its field's width
};

extern const StepExtra kStepExtras[];
extern const std::size_t kStepExtraCount;

}  // namespace app
