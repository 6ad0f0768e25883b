// The setup file's body as one table in file order. Every line of the file
// is an entry here; the writer walks the table and writes each line, the
// reader walks it again and takes each line back positionally, so the table
// is the one authority on order, labels and forms. A table is built from the
// segments in line_table.cpp, each segment a function returning its entries
// in file order.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace app {

// How a value is written after its label (the label, one blank, the value,
// unless `separator` says otherwise).
enum class SetupForm : std::uint8_t {
  kInt,         // "%d"
  kColour3,     // "%3d %3d %3d"
  kColour,      // "%d %d %d"
  kRect,        // "%d %d %d %d"
  kReal,        // "%.<decimals>f"
  kText,        // "%s", narrow (UTF-8) text
  kWide,        // "%ls", UTF-16 text
  kIntBlank,    // "%d " (unlabelled number followed by a blank)
};

// How the reader takes the value back from its line.
enum class SetupRule : std::uint8_t {
  kByLabel,       // skip the label's length, parse the rest
  kByColon,       // numbers after the first ':' (colours, rectangles, single numbers)
  kWhole,         // unlabelled: parse from the first character
  kText,          // the text after the label (or the whole line), trimmed
  kTextKeepBlanks,  // the text after the label with only its line end removed
  kIgnored,       // read, nothing taken
};

// One value as the table moves it: numbers (an int, a colour's three, a
// rectangle's four), a real, or a text.
struct SetupValue {
  std::array<long long, 4> n{};
  double real = 0;
  std::string text;      // narrow (UTF-8)
  std::u16string wide;   // UTF-16
};

// What the reader knows while it walks the table: the file's version, the
// owner window and the path (for messages).
struct SetupReadContext {
  double version = 0;
  plat::Window* owner = nullptr;
  std::string path;
};

// Access to the field a line carries. `index` is the repetition number
// (0-based) inside a repeated run, 0 elsewhere.
struct SetupBinding {
  std::function<SetupValue(int index)> get;
  std::function<void(const SetupValue& value, int index)> set;
};

// The writer's output: whole lines, each ended with CR LF by the writer. A
// CR or LF inside a value is written as a blank, so a value can never shift
// the lines after it.
class SetupWriter {
 public:
  void Line(std::string_view narrow);
  void WideLine(std::u16string_view wide);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// The reader's input: the file's lines one by one (LF ends a line, a CR
// before it is dropped, any other CR reads as the blank the writer would
// write). Next() is false at the end of the file.
class SetupReader {
 public:
  explicit SetupReader(std::string_view bytes, SetupReadContext context);
  bool Next(std::string* line);
  bool AtEnd() const;
  const SetupReadContext& Context() const { return context_; }
  // A block whose line is missing may name it by a number, which the
  // message of the failed read then carries after the path (0: none).
  void NoteMissingLine(int number) { missingLine_ = number; }
  int MissingLineNote() const { return missingLine_; }

 private:
  std::string_view rest_;
  SetupReadContext context_;
  int missingLine_ = 0;
};

// Parsing as the file's rules say: a decimal integer with optional sign and
// leading blanks, stopping at the first non-digit, saturating at the 32-bit
// range (0 when nothing parses); a decimal real ("nan", "inf" and hex give
// 0), saturating at the float range unless `asDouble`.
long long SetupFile_ParseInt(std::string_view text);
double SetupFile_ParseReal(std::string_view text, bool asDouble = false);
// The numbers after the first ':' of the line, at most `count`; fewer when
// the line holds fewer (none without a ':').
std::vector<long long> SetupFile_ParseAfterColon(std::string_view line, int count);
// String_Trim: trailing blanks and line ends, then leading blanks.
std::string SetupFile_Trim(std::string_view text);
// `text` cut to at most `bytes` bytes on a UTF-8 character boundary.
std::string SetupFile_CutUtf8(std::string_view text, size_t bytes);

// One entry of the table.
struct SetupLine {
  enum class Op : std::uint8_t {
    kValue,     // a labelled or unlabelled value line
    kEmpty,     // an empty line
    kLabel,     // a label alone on its line (read and ignored)
    kGate,      // reading ends here when the file's version <= `version`
    kSince,     // the next `count` entries exist only when version > `version`
    kRepeat,    // the next `count` entries repeated `times(version)` times, index 0..
    kApply,     // reading only: `apply` runs when the reader reaches it
    kBlock,     // a run of lines with its own writer and reader
  };
  Op op = Op::kEmpty;
  std::string_view label;  // kValue, kLabel: written character for character
  SetupForm form = SetupForm::kInt;
  int decimals = 0;        // kReal
  SetupRule rule = SetupRule::kByLabel;
  std::string_view separator = " ";  // between the label and the value
  size_t capacity = 0;     // kText/kWide: the field's size in bytes (UTF-16 units), terminator included
  bool asDouble = false;   // kReal stored as a double
  bool unchecked = false;  // read without testing that a line was obtained
  SetupBinding binding;    // kValue
  double version = 0;      // kGate, kSince
  bool gateInFloat = false;  // the gate compares in single precision
  int count = 0;           // kSince, kRepeat: entries covered
  // kRepeat: how many times, for the file's version when reading (the
  // writer passes the running version).
  std::function<int(double version)> times;
  std::function<void(const SetupReadContext&)> apply;  // kApply
  // kBlock: writes its lines; reads them back, false on a read failure
  // (a missing line), which the reader then reports.
  std::function<void(SetupWriter&)> writeBlock;
  std::function<bool(SetupReader&)> readBlock;
};

using SetupLines = std::vector<SetupLine>;

// ---- building entries ---------------------------------------------------

SetupLine SetupInt(std::string_view label, SetupBinding binding, SetupRule rule = SetupRule::kByLabel);
SetupLine SetupReal(std::string_view label, int decimals, SetupBinding binding, bool asDouble = false);
SetupLine SetupColour3(std::string_view label, SetupBinding binding);  // "%3d %3d %3d", by colon
SetupLine SetupColour(std::string_view label, SetupBinding binding);   // "%d %d %d", by colon
SetupLine SetupRect(std::string_view label, SetupBinding binding);     // "%d %d %d %d", by colon
SetupLine SetupText(std::string_view label, size_t capacity, SetupBinding binding,
                    SetupRule rule = SetupRule::kText);
SetupLine SetupWide(std::string_view label, size_t capacity, SetupBinding binding,
                    SetupRule rule = SetupRule::kTextKeepBlanks);
// Unlabelled lines, read from their first character.
SetupLine SetupBareInt(SetupBinding binding);
SetupLine SetupBareReal(int decimals, SetupBinding binding, bool asDouble = false);
SetupLine SetupBareText(size_t capacity, SetupBinding binding, SetupRule rule = SetupRule::kText);
// Obsolete: written as the constant of its form (0, 0.0 with its decimals,
// three zeros, an empty text), read and ignored.
SetupLine SetupObsolete(std::string_view label, SetupForm form = SetupForm::kInt, int decimals = 0);
SetupLine SetupEmpty(bool unchecked = false);
SetupLine SetupLabelOnly(std::string_view label);
SetupLine SetupGate(double version, bool inFloat = false);
SetupLine SetupSince(double version, int count);
SetupLine SetupRepeat(int count, std::function<int(double version)> times);
SetupLine SetupApply(std::function<void(const SetupReadContext&)> apply);
SetupLine SetupBlock(std::function<void(SetupWriter&)> write, std::function<bool(SetupReader&)> read);

// ---- the segments, in file order ---------------------------------------
// Each lives in its own file; line_table.cpp joins them.

SetupLines SetupLines_DisplayUnitsOptics();        // first body line to "Stop program on error: "
SetupLines SetupLines_DataGroups();                // the data-group block
SetupLines SetupLines_MotionCaptureIllumination(); // to "Value to return in the case of undefined measurements: "
SetupLines SetupLines_AutoFocusOverlaySmart();     // the auto-focus block to the smart cameras
SetupLines SetupLines_QuickSaveToAnnotation();
SetupLines SetupLines_LiveVideoToPassFailText();
SetupLines SetupLines_VariablesToMarkers();
SetupLines SetupLines_SnapToFolders();
SetupLines SetupLines_FiltersToMovementConditions();
SetupLines SetupLines_PassFailOutputToRetraction();
SetupLines SetupLines_NavigatorToDisplayOptions();
SetupLines SetupLines_IoMonitoring();
SetupLines SetupLines_ReferencesToProLink();
SetupLines SetupLines_CadPassFailToReport();
SetupLines SetupLines_LineReferencesToEnd();

// The whole table, built once.
const SetupLines& SetupFile_Table();

// Walking a table: the writer's lines, and the reader taking them back and
// applying each value at once. Read result: kSetupReadEnd (all lines read),
// kSetupReadGate (a gate ended reading), kSetupReadMissing (a line was
// missing: the caller reports "Error reading file").
enum SetupReadResult { kSetupReadEnd = 0, kSetupReadGate = 1, kSetupReadMissing = -1 };
void SetupFile_WriteLines(const SetupLines& lines, SetupWriter& out);
SetupReadResult SetupFile_ReadLines(const SetupLines& lines, SetupReader& in);

}  // namespace app
