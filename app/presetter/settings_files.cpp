// The presetter's options and machine files: line tables, defaults, the
// version gates and the texts' limits.
#include "presetter/settings_files.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr const char* kBom = "\xEF\xBB\xBF";
// Six header-and-options lines plus five per machine, each at most a
// field's worth: no file of the program comes near this.
constexpr std::uint64_t kFileLimit = 4u << 20;

// The labels; a value is read from the position just after its label.
struct Label {
  const char* text;
  std::size_t valueAt;
};
constexpr Label kAutoGenerate{"Auto-generate new toolset name: ", 32};
constexpr Label kDateEditable{"New toolset date can be edited: ", 32};
constexpr Label kTimeEditable{"New toolset time can be edited: ", 32};
constexpr Label kOperatorEditable{"New toolset operator can be edited: ", 36};
constexpr Label kSnapRadius{"Check toolset - Get Tool Shape Snap Radius (in pixels): ", 56};
constexpr Label kDrawSearchRange{"Check toolset - Draw Search Range: ", 35};
constexpr Label kShowMaterial{"Check toolset - Show Material: ", 31};
constexpr Label kMaterialMode{"Check toolset - Show Material Drawing Mode: ", 44};
// Has no position, because the colour is found by searching its line for the first ':'.
constexpr const char* kMaterialColor = "Check toolset - Show Material Drawing Color (r,g,b): ";
constexpr Label kMachineCount{"Machine Manager - Number of Machines: ", 38};
constexpr Label kZOffset{"Machine Manager - Z-Offset: ", 28};

// Ties each position to its label at compile time: rewording a label without correcting its number
// stops the build instead of shifting the value that is read.
constexpr bool At(const Label& l) { return std::char_traits<char>::length(l.text) == l.valueAt; }
static_assert(At(kAutoGenerate) && At(kDateEditable) && At(kTimeEditable) && At(kOperatorEditable) &&
              At(kSnapRadius) && At(kDrawSearchRange) && At(kShowMaterial) && At(kMaterialMode) &&
              At(kMachineCount) && At(kZOffset));

// Lines of files written before these versions end earlier.
constexpr float kSnapRadiusVersion = 16.665f;
constexpr float kMaterialVersion = 16.765f;

// The runtime's integer conversion from the label's end: blanks skipped,
// the longest number read, 0 for none; nothing is read past the line.
std::int32_t IntAt(const std::string& line, std::size_t at) {
  if (at >= line.size()) return 0;
  const long long value = std::strtoll(line.c_str() + at, nullptr, 10);
  // Narrowing without the clamp could turn a large number into an unrelated one; here 9999999999
  // becomes 2147483647.
  return static_cast<std::int32_t>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The floating conversion alike; a value beyond a float is held at its
// limit, and one that is no number gives 0.
float FloatAt(const std::string& line, std::size_t at) {
  if (at >= line.size()) return 0;
  const double value = plat::AtofC(line.c_str() + at);
  // Must come before the clamp: comparisons with NaN are false, so std::clamp would pass it
  // through unchanged.
  if (std::isnan(value)) return 0;
  return static_cast<float>(std::clamp<double>(value, -FLT_MAX, FLT_MAX));
}

// The label already ends in a blank and the format adds another, so valueAt lands on the second
// blank, which the integer conversion skips.
std::string ValueLine(const Label& l, int value) { return plat::FormatC("%s %d", l.text, value); }

// The lines of a file and the place of the next one; a missing line ends
// the reading with status 2, the values read before it kept.
class Lines {
 public:
  explicit Lines(std::string_view text) : lines_(plat::SplitTextLines(text)) {}
  bool Has(std::size_t count) const { return lines_.size() >= count; }
  // Line n, counted from 1.
  const std::string& operator[](std::size_t n) const { return lines_[n - 1]; }

 private:
  std::vector<std::string> lines_;
};

bool Newer(float fileVersion) {
  // The margin absorbs rounding in the float versions: a file 0.003 ahead of the program is still
  // read, while one 0.01 ahead is refused.
  return static_cast<double>(fileVersion) - 0.005 > static_cast<double>(App_RunningVersion());
}

std::string PathOf(const char* name) { return App_Folders().root + "/" + name; }

// Reads the file with `parse`; shows what went wrong.
int ReadFileWith(plat::Window* owner, const char* name, const char* kind, int (*parse)(std::string_view)) {
  const std::string path = PathOf(name);
  // A file that does not exist is reported by the status alone, without a message box.
  if (!plat::FileExists(path)) return kPresetterNoFile;
  plat::Result<std::string> text = plat::ReadFile(path, kFileLimit);
  // A file that cannot be read gets the same status, and so the same message, as one that ends too
  // early.
  const int status = text ? parse(*text) : kPresetterLineMissing;
  if (status == kPresetterNewerVersion)
    App_CheckFileVersion(owner, App_ParseFileVersion(Lines(*text)[3]), kind, "Invalid File");
  else if (status == kPresetterLineMissing)
    App_MessageBox(owner, plat::FormatC("%s %s", "Error reading file", path.c_str()).c_str(), "ERROR!", 0);
  return status;
}

int WriteFileWith(plat::Window* owner, const char* name, const std::string& text) {
  const std::string path = PathOf(name);
  if (plat::SafeSave(path, text)) return 0;
  App_MessageBox(owner, plat::FormatC("%s %s", "Cannot open file", path.c_str()).c_str(), "ERROR!", 0);
  return 1;
}

std::string FileText(const std::vector<std::string>& lines) {
  std::string text = std::string(kBom) + App_FileHeader(kLineEnd);
  for (const std::string& line : lines) text += line + kLineEnd;
  return text;
}

}  // namespace

PresetterSettings& QNPS_Settings() {
  static PresetterSettings settings;
  return settings;
}

PresetterOutsideValues& QNPS_OutsideValues() {
  static PresetterOutsideValues values;
  return values;
}

PresetterMachineInfo& QNPS_MachineInfo() {
  static PresetterMachineInfo info;
  return info;
}

// Limits a text to kPresetterTextLimit bytes without splitting a UTF-8 character. If a two-byte
// character straddles the limit, text[end] is its second byte, end steps back by one, and the
// whole character is dropped.
std::string QNPS_FieldText(std::string_view text) {
  if (text.size() <= kPresetterTextLimit) return std::string(text);
  std::size_t end = kPresetterTextLimit;
  // Back off over continuation bytes to the start of the character cut.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

MachineRecord QNPS_DefaultMachine(int k) {
  MachineRecord m;
  m.name = plat::FormatC("%s %d", "Machine #", k);
  m.manufacturer = "Breton";
  m.controller = "Siemens";
  return m;
}

// Resets only this record; the snap radius and the material display values live in
// QNPS_OutsideValues and stay as they are.
void QNPS_SetDefaultSettings() { QNPS_Settings() = PresetterSettings{}; }

void QNPS_SetDefaultMachines() {
  PresetterMachineInfo& info = QNPS_MachineInfo();
  info.machineCount = 1;
  // Fills every slot although one machine counts, so the slots beyond it hold numbered defaults
  // too. k runs from 1 for the names, hence the k - 1 for the index.
  for (int k = 1; k <= kMaxMachines; ++k) info.machines[static_cast<std::size_t>(k - 1)] = QNPS_DefaultMachine(k);
}

// Stores values as it goes, so a missing line leaves the earlier ones new and the later ones
// untouched. A refused version returns before the first store.
int QNPS_ParseSettingsText(std::string_view text) {
  const Lines lines(text);
  if (!lines.Has(3)) return kPresetterLineMissing;
  const float version = App_ParseFileVersion(lines[3]);
  if (Newer(version)) return kPresetterNewerVersion;
  PresetterSettings& s = QNPS_Settings();
  if (!lines.Has(6)) return kPresetterLineMissing;
  s.autoGenerateName = IntAt(lines[6], kAutoGenerate.valueAt);
  if (!lines.Has(7)) return kPresetterLineMissing;
  s.baseToolsetName = QNPS_FieldText(lines[7]);
  if (!lines.Has(8)) return kPresetterLineMissing;
  s.dateEditable = IntAt(lines[8], kDateEditable.valueAt);
  if (!lines.Has(9)) return kPresetterLineMissing;
  s.timeEditable = IntAt(lines[9], kTimeEditable.valueAt);
  if (!lines.Has(10)) return kPresetterLineMissing;
  s.operatorEditable = IntAt(lines[10], kOperatorEditable.valueAt);
  if (version < kSnapRadiusVersion) return kPresetterFileRead;

  PresetterOutsideValues& o = QNPS_OutsideValues();
  if (!lines.Has(11)) return kPresetterLineMissing;
  o.snapRadius = IntAt(lines[11], kSnapRadius.valueAt);
  // Line 12 (the search range's drawing) is held only for its place.
  if (!lines.Has(12)) return kPresetterLineMissing;
  if (version < kMaterialVersion) return kPresetterFileRead;

  if (!lines.Has(13)) return kPresetterLineMissing;
  o.showMaterial = IntAt(lines[13], kShowMaterial.valueAt);
  if (!lines.Has(14)) return kPresetterLineMissing;
  o.materialDrawingMode = IntAt(lines[14], kMaterialMode.valueAt);
  if (!lines.Has(15)) return kPresetterLineMissing;
  // The colour: the blank-separated tokens from the first ':' on, the ':'
  // itself first; a token that is missing leaves its byte.
  const std::string& line = lines[15];
  const std::size_t colon = line.find(':');
  // A line without ':' leaves the colour unchanged and still counts as read.
  if (colon == std::string::npos) return kPresetterFileRead;
  std::vector<std::string> tokens;
  // Collects at most four tokens: a line ending in ":  255 128 0" gives ":", "255", "128" and "0".
  // When no blank follows the last token, find returns npos and the min cuts it at the line's end.
  for (std::size_t at = colon; tokens.size() < 4;) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    const std::size_t end = std::min(line.find(' ', at), line.size());
    tokens.push_back(line.substr(at, end - at));
    at = end;
  }
  // Starts at 1 to pass over the ':' token, so token 1 goes to byte 0. The cast keeps the low
  // eight bits: 300 is stored as 44.
  for (std::size_t i = 1; i < tokens.size(); ++i)
    o.materialColor[i - 1] = static_cast<std::uint8_t>(IntAt(tokens[i], 0));
  return kPresetterFileRead;
}

int QNPS_ParseMachineInfoText(std::string_view text) {
  const Lines lines(text);
  if (!lines.Has(3)) return kPresetterLineMissing;
  if (Newer(App_ParseFileVersion(lines[3]))) return kPresetterNewerVersion;
  PresetterMachineInfo& info = QNPS_MachineInfo();
  if (!lines.Has(6)) return kPresetterLineMissing;
  // The list holds 50: the records of a longer list are not read.
  info.machineCount = std::clamp(IntAt(lines[6], kMachineCount.valueAt), 0, kMaxMachines);
  for (int k = 0; k < info.machineCount; ++k) {
    MachineRecord& m = info.machines[static_cast<std::size_t>(k)];
    const std::size_t first = 7 + 5 * static_cast<std::size_t>(k);
    if (!lines.Has(first)) return kPresetterLineMissing;
    m.name = QNPS_FieldText(lines[first]);
    if (!lines.Has(first + 1)) return kPresetterLineMissing;
    m.manufacturer = QNPS_FieldText(lines[first + 1]);
    if (!lines.Has(first + 2)) return kPresetterLineMissing;
    m.controller = QNPS_FieldText(lines[first + 2]);
    if (!lines.Has(first + 3)) return kPresetterLineMissing;
    m.zOffset = FloatAt(lines[first + 3], kZOffset.valueAt);
    if (!lines.Has(first + 4)) return kPresetterLineMissing;
    m.additionalInfo = QNPS_FieldText(lines[first + 4]);
  }
  return kPresetterFileRead;
}

std::string QNPS_SettingsFileText() {
  const PresetterSettings& s = QNPS_Settings();
  const PresetterOutsideValues& o = QNPS_OutsideValues();
  return FileText({ValueLine(kAutoGenerate, s.autoGenerateName), s.baseToolsetName,
                   ValueLine(kDateEditable, s.dateEditable), ValueLine(kTimeEditable, s.timeEditable),
                   ValueLine(kOperatorEditable, s.operatorEditable), ValueLine(kSnapRadius, o.snapRadius),
                   ValueLine(kDrawSearchRange, 0), ValueLine(kShowMaterial, o.showMaterial),
                   ValueLine(kMaterialMode, o.materialDrawingMode),
                   plat::FormatC("%s %d %d %d", kMaterialColor, o.materialColor[0], o.materialColor[1],
                                 o.materialColor[2])});
}

std::string QNPS_MachineInfoFileText() {
  const PresetterMachineInfo& info = QNPS_MachineInfo();
  std::vector<std::string> lines{ValueLine(kMachineCount, info.machineCount)};
  // Keeps the loop inside the fixed array whatever the stored count says.
  const int count = std::clamp(info.machineCount, 0, kMaxMachines);
  for (int k = 0; k < count; ++k) {
    const MachineRecord& m = info.machines[static_cast<std::size_t>(k)];
    // Adds one machine's five lines, empty texts included, because leaving one out would shift all
    // the lines after it.
    lines.insert(lines.end(), {m.name, m.manufacturer, m.controller,
                               plat::FormatC("%s %.10f", kZOffset.text, static_cast<double>(m.zOffset)),
                               m.additionalInfo});
  }
  return FileText(lines);
}

int QNPS_ReadSettings(plat::Window* owner) {
  return ReadFileWith(owner, kPresetterSettingsFile, "Presetter Settings file", &QNPS_ParseSettingsText);
}

int QNPS_ReadMachineInfo(plat::Window* owner) {
  return ReadFileWith(owner, kPresetterMachineFile, "Presetter Machine Info. file", &QNPS_ParseMachineInfoText);
}

int QNPS_WriteSettings(plat::Window* owner) {
  return WriteFileWith(owner, kPresetterSettingsFile, QNPS_SettingsFileText());
}

int QNPS_WriteMachineInfo(plat::Window* owner) {
  // The text is built in full before the save starts, and a failed save shows a message and
  // returns 1.
  return WriteFileWith(owner, kPresetterMachineFile, QNPS_MachineInfoFileText());
}

}  // namespace app
