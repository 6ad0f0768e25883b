// Reading a data-group file back into a group, and the Open command that
// picks the file. Every line of the file is checked before the group is
// touched, so a file that fails anywhere leaves the group as it was; the
// values are then read a second time and added.
#include <algorithm>
#include <array>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/strings.h"
#include "datagroups/data_file.h"
#include "datagroups/data_pack.h"
#include "datagroups/definitions.h"
#include "datagroups/graph_windows.h"
#include "datagroups/group_file.h"
#include "datagroups/table_layout.h"
#include "motion/config_file.h"
#include "motion/motion_control.h"
#include "platform/commondlg.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

using namespace group_file;

// Lines and columns each version added: a file above the version has it.
constexpr float kLabelFieldAbove = 10.025f;
constexpr float kIncludeLabelsAbove = 10.055f;
constexpr float kNominalsAbove = 10.215f;
constexpr float kAngleUnitAbove = 11.455f;
// Lines between the last value line and the statistics' "Upper limit =":
// three empty lines, the numerical statistics and the capability caption.
constexpr std::size_t kLinesBeforeUserLimits = 16;
// A pixel coordinate farther out than this lies outside any image.
constexpr double kPixelBound = 1 << 28;

constexpr const char* kUnexpected = "Invalid data: the saved data group contains unexpected information.";

enum class Failure { kNone, kCannotOpen, kUnexpected, kReading, kType };

// The file's layout and settings, from its header and column header.
struct FileLayout {
  float version = 0;
  std::string name;
  int kind = 0;
  int includeLabels = 0, includeNominals = 0;
  int linearUnit = kUnitInch, angleUnit = kAngleDegrees;
  std::size_t axisColumns = 0;
  bool axesUnexpected = false;  // the columns are not the configured stage axes
  std::size_t firstValueLine = 0;  // byte offset of the first value line
  std::size_t valueLines = 0;
  std::optional<std::pair<float, float>> userLimits;  // upper, lower
};

// The value one line gives, in the program's current units.
struct FileValue {
  std::string text;
  float value = 0, lower = 0, upper = 0, nominal = 0;
  int passed = 0;
  bool reverse = false;  // the verdict was reversed by the user
  std::array<float, 20> stage{};
  PixelRoi roi;
  std::string label, reason;
  int unitType = 3;
};

// What a line takes over from the line before when its own is not there.
struct Carry {
  int passed = 0;
  bool reverse = false;
  int unitType = 3;
};

// Conversion from the file's units to the current ones.
struct Factors {
  float linear = 1, fileLinear = 1, angle = 1, fileAngle = 1;
  CalibrationCoefficients scale{1, 1};
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// The file's lines one after another (CR LF, LF or CR end one), whole: a
// long line never spills into the next. Lines are views into the file's
// bytes, so a file of empty lines costs no more than its size.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
  }
  bool Next(std::string_view* line) {
    if (at_ >= text_.size()) return false;
    std::size_t end = at_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    *line = text_.substr(at_, end - at_);
    at_ = end;
    if (at_ < text_.size() && text_[at_] == '\r') ++at_;
    if (at_ < text_.size() && text_[at_] == '\n') ++at_;
    return true;
  }
  bool Skip(std::size_t count) {
    std::string_view line;
    for (; count > 0; --count)
      if (!Next(&line)) return false;
    return true;
  }
  std::size_t at() const { return at_; }
  void Seek(std::size_t at) { at_ = at; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// A number as the program reads one: its longest leading number, 0 when
// there is none; nothing when it is no finite float.
std::optional<float> FloatOf(std::string_view text) {
  const double v = plat::AtofC(std::string(text).c_str());
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return std::nullopt;
  return static_cast<float>(v);
}

// Text as the group keeps it: up to a zero byte, which ends any text.
std::string TextOf(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

std::string Trimmed(std::string_view text) {
  std::string s = TextOf(text);
  String_Trim(s);
  return s;
}

// The blank-separated pieces of a line, with where each begins.
class Tokens {
 public:
  explicit Tokens(std::string_view line) : line_(line) {}
  bool Next(std::string_view* token, std::size_t* start = nullptr) {
    while (at_ < line_.size() && IsBlank(line_[at_])) ++at_;
    if (at_ >= line_.size()) return false;
    const std::size_t begin = at_;
    while (at_ < line_.size() && !IsBlank(line_[at_])) ++at_;
    *token = line_.substr(begin, at_ - begin);
    if (start) *start = begin;
    return true;
  }
  // The next token as a number (FloatOf); false when there is none.
  bool Number(float* value, std::size_t* start = nullptr, std::size_t* length = nullptr) {
    std::string_view token;
    if (!Next(&token, start)) return false;
    const std::optional<float> v = FloatOf(token);
    if (!v) return false;
    *value = *v;
    if (length) *length = token.size();
    return true;
  }
  std::size_t at() const { return at_; }
  void Seek(std::size_t at) { at_ = at; }

 private:
  std::string_view line_;
  std::size_t at_ = 0;
};

// The whole number after the first `mark`; false when there is no mark or
// no number.
bool IntegerAfter(std::string_view line, char mark, int* value) {
  const std::size_t at = line.find(mark);
  if (at == std::string_view::npos) return false;
  const std::string text = Trimmed(line.substr(at + 1));
  const char* first = text.data();
  if (!text.empty() && text[0] == '+') ++first;
  return std::from_chars(first, text.data() + text.size(), *value).ec == std::errc();
}

std::optional<std::string> TextAfterColon(std::string_view line) {
  const std::size_t at = line.find(':');
  if (at == std::string_view::npos) return std::nullopt;
  return Trimmed(line.substr(at + 1));
}

int LinearUnitOf(const std::string& name) {
  static constexpr const char* kNames[] = {"inch", "mil", "millimeter", "micron", "pixel"};
  for (int code = 0; code < 5; ++code)
    if (name == kNames[code]) return code;
  return -1;
}

int AngleUnitOf(const std::string& name) {
  if (name == "Degrees") return kAngleDegrees;
  if (name == "Radians") return kAngleRadians;
  if (name == "Deg./Min./Sec." || name == "Degrees (Minutes && Seconds)") return kAngleDms;
  return -1;
}

std::size_t TokenCount(std::string_view text) {
  Tokens t(text);
  std::string_view token;
  std::size_t n = 0;
  while (t.Next(&token)) ++n;
  return n;
}

// The header and column header, the place and number of the value lines
// and the user limits after them.
class HeaderReader {
 public:
  explicit HeaderReader(std::string_view text) : lines_(text) {}

  Failure Read(FileLayout* f) {
    std::string_view line;
    if (!lines_.Next(&line)) return Failure::kReading;
    if (Trimmed(line) != kProductLine) return Failure::kUnexpected;
    if (!lines_.Next(&line)) return Failure::kReading;
    f->version = App_ParseFileVersion(std::string(line));
    if (!lines_.Skip(1) || !lines_.Next(&line) || line.find('#') == std::string_view::npos) return Failure::kReading;
    std::optional<std::string> name;
    if (!lines_.Next(&line) || !(name = TextAfterColon(line))) return Failure::kReading;
    // As the group keeps it: cut to its room, no blank left at its end.
    f->name = DataPack_CutText(*name, kNameBytes);
    String_TrimRight(f->name);
    if (!lines_.Next(&line) || line.find(':') == std::string_view::npos) return Failure::kReading;
    if (!IntegerAfter(line, ':', &f->kind)) f->kind = -1;
    if (f->version > kIncludeLabelsAbove && !Flag(&f->includeLabels)) return Failure::kReading;
    if (f->version > kNominalsAbove && !Flag(&f->includeNominals)) return Failure::kReading;
    if (!lines_.Skip(1)) return Failure::kReading;
    if (f->kind < kKindPassFail || f->kind > kKindStrings) return Failure::kType;
    if (f->kind == kKindNumerical) {
      std::optional<std::string> unit;
      if (!lines_.Next(&line) || !(unit = TextAfterColon(line)) || (f->linearUnit = LinearUnitOf(*unit)) < 0)
        return Failure::kReading;
      if (f->version > kAngleUnitAbove &&
          (!lines_.Next(&line) || !(unit = TextAfterColon(line)) || (f->angleUnit = AngleUnitOf(*unit)) < 0))
        return Failure::kReading;
      if (!lines_.Skip(1)) return Failure::kReading;
    }
    if (Failure failure = Columns(f); failure != Failure::kNone) return failure;
    if (!lines_.Skip(2)) return Failure::kReading;
    f->firstValueLine = lines_.at();
    // The values become one group's: a file with more than a group may keep
    // is refused here, before any is read.
    while (lines_.Next(&line) && !line.empty())
      if (++f->valueLines > static_cast<std::size_t>(kMaxGroupValues)) return Failure::kReading;
    if (f->kind == kKindNumerical) UserLimits(f);
    return Failure::kNone;
  }

 private:
  // An option line: 1 when its number after ":" is 1, else 0.
  bool Flag(int* value) {
    std::string_view line;
    if (!lines_.Next(&line) || line.find(':') == std::string_view::npos) return false;
    int number = 0;
    *value = IntegerAfter(line, ':', &number) && number == 1 ? 1 : 0;
    return true;
  }

  // The first column-header line: the kind's head, one column per stage
  // axis, then the region of interest.
  Failure Columns(FileLayout* f) {
    std::string_view line;
    if (!lines_.Next(&line)) return Failure::kReading;
    Tokens t(line);
    std::string_view token;
    for (std::size_t i = TokenCount(kHead[static_cast<std::size_t>(f->kind)]); i > 0; --i)
      if (!t.Next(&token)) return Failure::kReading;
    const std::vector<StageAxis> axes = ConfiguredStageAxes();
    const bool hardware = MotionControl_IsPresent() == 1;
    for (;;) {
      if (!t.Next(&token)) return Failure::kReading;
      if (token == kRoiToken) break;
      // A value keeps 20 axis positions; no station has more axes.
      if (f->axisColumns == 20) return Failure::kReading;
      if (hardware && (f->axisColumns >= axes.size() || token[0] != axes[f->axisColumns].name))
        f->axesUnexpected = true;
      ++f->axisColumns;
    }
    if (hardware && f->axisColumns > 0 && f->axisColumns != axes.size()) f->axesUnexpected = true;
    return Failure::kNone;
  }

  // "Upper limit =" and "Lower limit =" of the statistics, when the file
  // has them.
  void UserLimits(FileLayout* f) {
    lines_.Seek(f->firstValueLine);
    if (!lines_.Skip(f->valueLines + kLinesBeforeUserLimits)) return;
    float limits[2] = {0, 0};
    for (float& limit : limits) {
      std::string_view line;
      if (!lines_.Next(&line)) return;
      const std::size_t equals = line.find('=');
      if (equals == std::string_view::npos) return;
      const std::optional<float> v = FloatOf(line.substr(equals + 1));
      if (!v) return;
      limit = *v;
    }
    f->userLimits = std::make_pair(limits[0], limits[1]);
  }

  Lines lines_;
};

// One of the four verdicts a value line can show.
bool IsVerdict(std::string_view token) {
  return token == "Pass" || token == "Fail" || token == "(Pass)" || token == "(Fail)";
}

// The character string of a strings group's line, read as the writer laid
// it out, so that it may hold blanks: one blank after the row number, the
// lead, the string padded to its field, then the verdict right-aligned in
// its field. False (the cursor unmoved) when the line is not laid out so.
bool StringField(std::string_view line, std::size_t afterRow, Tokens& t, std::string* text) {
  const std::string lead = std::string(" ") + kStringLead;
  if (line.substr(afterRow, lead.size()) != lead) return false;
  const std::size_t start = afterRow + lead.size();
  for (std::size_t width = StringFieldWidth(0); width <= StringFieldWidth(kSlotTextBytes); ++width) {
    const std::size_t cell = start + width;
    if (cell + kField > line.size()) return false;
    if (line.substr(cell - 2, 2) != "  ") continue;
    std::string_view verdict = line.substr(cell, kField);
    while (!verdict.empty() && verdict.front() == ' ') verdict.remove_prefix(1);
    if (!IsVerdict(verdict)) continue;
    std::string s = TextOf(line.substr(start, width - 2));
    String_TrimRight(s);
    *text = std::move(s);
    t.Seek(cell);
    return true;
  }
  return false;
}

float UnitRatio(const Factors& k, int unitType) {
  const float linear = k.linear / k.fileLinear;
  switch (unitType) {
    case 0: return linear;
    case 1: return k.angle / k.fileAngle;
    case 2: return linear * linear;
    default: return 1.0f;
  }
}

bool Finite(float v) { return std::isfinite(v); }

int Pixel(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::floor(std::clamp(v, -kPixelBound, kPixelBound) + 0.5));
}

// One value line; false when it has too few pieces or a number that is not
// one.
bool ReadValueLine(const FileLayout& f, const Factors& k, std::string_view line, Carry& carry, FileValue* v) {
  const bool numerical = f.kind == kKindNumerical;
  Tokens t(line);
  std::string_view token;
  if (!t.Next(&token)) return false;  // the row number
  if (f.kind == kKindStrings && !StringField(line, t.at(), t, &v->text)) {
    if (!t.Next(&token)) return false;
    v->text = TextOf(token);
  }
  if (numerical && !(t.Number(&v->value) && t.Number(&v->lower) && t.Number(&v->upper))) return false;
  if (!t.Next(&token)) return false;
  if (token == "Pass" || token == "(Fail)") carry.passed = 1;
  if (token == "Fail" || token == "(Pass)") carry.passed = 0;
  if (IsVerdict(token)) carry.reverse = token.front() == '(';
  v->passed = carry.passed;
  v->reverse = carry.reverse;
  for (std::size_t axis = 0; axis < f.axisColumns; ++axis) {
    float p = 0;
    if (!t.Number(&p)) return false;
    v->stage[axis] = numerical ? p * k.linear / k.fileLinear : p * k.linear;
    if (!Finite(v->stage[axis])) return false;
  }
  float roi[4];  // left, right, bottom, top
  std::size_t lastStart = 0, lastLength = 0;
  for (float& r : roi)
    if (!t.Number(&r, &lastStart, &lastLength)) return false;
  const CalibrationCoefficients s = k.scale;
  const double unit = numerical ? k.fileLinear : 1.0;
  v->roi = PixelRoi{Pixel(roi[0] / unit / s.X), Pixel(roi[3] / unit / s.Y), Pixel(roi[1] / unit / s.X),
                    Pixel(roi[2] / unit / s.Y)};
  std::size_t opening = 0;  // the label field's opening blank
  if (numerical && f.version > kNominalsAbove) {
    std::size_t start = 0, length = 0;
    if (!t.Number(&v->nominal, &start, &length)) return false;
    opening = start + NominalFieldWidth(length);
  } else if (numerical) {
    v->nominal = (v->lower + v->upper) / 2;
    opening = lastStart + lastLength + kField;
  } else {
    opening = lastStart - 1 + CoordinateFieldWidth(lastLength);
  }
  if (f.version > kLabelFieldAbove) {
    std::string_view rest = opening + 1 < line.size() ? line.substr(opening + 1) : std::string_view();
    v->label = Trimmed(rest.substr(0, std::min(rest.size(), kSlotTextBytes)));
    rest = rest.size() > kLabelField ? rest.substr(kLabelField) : std::string_view();
    if (numerical && f.version > kAngleUnitAbove) {
      Tokens u(rest);
      std::string_view type;
      if (!u.Next(&type)) carry.unitType = 3;
      for (std::size_t code = 0; code < kUnitTypeNames.size(); ++code)
        if (type == kUnitTypeNames[code]) carry.unitType = static_cast<int>(code);
      rest = rest.substr(u.at());
    } else {
      carry.unitType = 3;
    }
    v->reason = Trimmed(rest);
  } else {
    carry.unitType = 3;
    v->reason = Trimmed(line.substr(t.at()));
  }
  v->unitType = numerical ? carry.unitType : 3;
  if (numerical) {
    const float ratio = UnitRatio(k, v->unitType);
    for (float* x : {&v->value, &v->nominal, &v->lower, &v->upper}) {
      *x *= ratio;
      if (!Finite(*x)) return false;
    }
  }
  return true;
}

// Reads every value line in order; false at the first that does not read.
bool ForEachValue(const FileLayout& f, std::string_view text, const Factors& k,
                  const std::function<bool(const FileValue&)>& use) {
  Lines lines(text);
  lines.Seek(f.firstValueLine);
  Carry carry;
  for (std::size_t i = 0; i < f.valueLines; ++i) {
    std::string_view line;
    FileValue v;
    if (!lines.Next(&line) || !ReadValueLine(f, k, line, carry, &v) || !use(v)) return false;
  }
  return true;
}

// Re-creates the group from a file that was read whole: false when the
// group cannot be made or a value cannot be added.
bool Replace(plat::Window* owner, const FileLayout& f, std::string_view text, const Factors& k, DataGroupTable* table,
             int index) {
  int maximum = 0;
  bool mapWasOpen = false;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (index >= table->count()) return false;
    const DataGroup& g = *table->groups[static_cast<std::size_t>(index)];
    // A file without values says nothing of the size: the group keeps its own.
    maximum = f.valueLines > 0 ? static_cast<int>(f.valueLines) : g.maximumValues;
    mapWasOpen = g.mapViewEnabled == 1 && g.mapOpen == 1;
  }
  // The windows show the group: they close before it is re-created.
  if (mapWasOpen) DataPack_CloseMapViewWindow(table, index);
  DataPack_CloseTableWindow(table, index);
  const bool numerical = f.kind == kKindNumerical;
  if (DataPack_RecreateDataGroup(table, maximum, f.name.c_str(), f.kind, numerical, numerical, 1,
                                 f.kind == kKindStrings, 3, 1, index) != kDpOk)
    return false;
  {
    std::lock_guard guard(DataPack_TableLock());
    DataGroup& g = *table->groups[static_cast<std::size_t>(index)];
    g.includeLabels = f.includeLabels;
    g.includeNominals = numerical ? f.includeNominals : 0;
    // Statistics are computed once after the last value, not after each.
    g.statisticsOn = 0;
  }
  DataPack_UpdateDecimalPlacesForAll(owner, 0);
  int decimals = 3;
  {
    std::lock_guard guard(DataPack_TableLock());
    decimals = table->groups[static_cast<std::size_t>(index)]->decimals;
  }
  bool anyReversed = false;
  const bool added = ForEachValue(f, text, k, [&](const FileValue& v) {
    const int r = DataPack_AddValue(table, index, v.value, v.nominal, v.lower, v.upper, decimals, v.passed,
                                    v.text.c_str(), kAddEvery, nullptr, v.stage.data(), v.roi, 0, -1,
                                    v.reason.c_str(), v.label.c_str(), v.unitType);
    if (r != kDpOk) return false;
    if (v.reverse) {
      // The user's reversal, made again without asking for a reason; the
      // statistics follow once at the end.
      std::lock_guard guard(DataPack_TableLock());
      DataGroup& g = *table->groups[static_cast<std::size_t>(index)];
      const std::size_t slot = static_cast<std::size_t>(g.NewestSlot());
      g.passFail[slot] = g.passFail[slot] == 1 ? 0 : 1;
      g.reversed[slot] = 1;
      anyReversed = true;
    }
    return true;
  });
  {
    std::lock_guard guard(DataPack_TableLock());
    DataGroup& g = *table->groups[static_cast<std::size_t>(index)];
    g.statisticsOn = 1;
    g.reversalEnabled = anyReversed ? 1 : 0;
    g.tableTopRow = DataPack_LastTopRow(g);
  }
  // The windows open on the whole group: while the values were added they
  // were closed, so no value repainted them.
  DataPack_OpenTableWindow(owner, table, index);
  if (mapWasOpen) DataPack_OpenMapViewWindow(table, index);
  DataPack_UpdateStatistics(table, index);
  if (numerical && f.userLimits) DataPack_SetUserLimits(table, index, f.userLimits->first, f.userLimits->second);
  else DataPack_RefreshTableWindow(table, index);
  DataPack_RebuildDataGroupMenuItems();
  return added;
}

void Show(plat::Window* owner, Failure failure, const std::string& path) {
  const char* text = "Error reading file";
  switch (failure) {
    case Failure::kNone: return;
    case Failure::kCannotOpen: text = "Cannot open file"; break;
    case Failure::kUnexpected: text = kUnexpected; break;
    case Failure::kType:
      App_MessageBox(owner, plat::FormatC("%s : %s", "Invalid data group type", path.c_str()).c_str(), "ERROR!", 0);
      return;
    case Failure::kReading: break;
  }
  App_MessageBox(owner, plat::FormatC("%s %s", text, path.c_str()).c_str(), "ERROR!", 0);
}

}  // namespace

int DataPack_ReadDataGroupFile(plat::Window* owner, const std::string& path, DataGroupTable* table, int index) {
  {
    std::lock_guard guard(DataPack_TableLock());
    if (DataPack_CheckInitialized() != kDpOk || !table || index < 0 || index >= table->count()) return 0;
  }
  const plat::Result<std::string> read = plat::ReadFile(plat::NativePath(path));
  if (!read) {
    Show(owner, Failure::kCannotOpen, path);
    return 0;
  }
  const std::string& text = read.value();
  FileLayout f;
  const Failure failure = HeaderReader(text).Read(&f);
  if (failure != Failure::kNone) {
    Show(owner, failure, path);
    return 0;
  }
  if (f.axesUnexpected) Show(owner, Failure::kUnexpected, path);
  Factors k;
  k.linear = Units_GetLinearFactor(Units_GetLinearUnit());
  k.fileLinear = Units_GetLinearFactor(f.linearUnit);
  k.angle = Units_GetAngleFactor(Units_GetAngleUnit());
  k.fileAngle = Units_GetAngleFactor(f.angleUnit);
  k.scale = Units_GetCurrentScale();
  if (!ForEachValue(f, text, k, [](const FileValue&) { return true; }) || !Replace(owner, f, text, k, table, index)) {
    Show(owner, Failure::kReading, path);
    return 0;
  }
  return 1;
}

int DataPack_OpenSavedDataGroup(plat::Window* owner, DataGroupTable* table, int index) {
  bool unsaved = false;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (DataPack_CheckInitialized() != kDpOk) return kDpNotInitialized;
    if (!table) return kDpNoTable;
    if (index < 0 || index >= table->count()) return kDpBadIndex;
    unsaved = table->groups[static_cast<std::size_t>(index)]->unsavedData == 1;
  }
  if (unsaved && DataPack_AskToDiscardUnsavedData(owner) == 0) return kDpOk;
  plat::FileDialogRecord record;
  record.owner = owner;
  record.title = "Open saved data group";
  record.filter = "Text files (*.TXT)|*.txt|Data files (*.DAT)|*.dat|All files (*.*)|*.*|";
  record.filterIndex = 1;
  record.defaultExt = "TXT";
  record.initialDir = DataFile_GetDialogFolder();
  record.flags = plat::kOfnPathMustExist | plat::kOfnFileMustExist | plat::kOfnHideReadOnly | plat::kOfnNoNetworkButton;
  if (!plat::GetOpenFileName(record)) return kDpOk;
  DataPack_ReadDataGroupFile(owner, record.fileName, table, index);
  DataFile_SetDialogFolder(App_GetDirectoryFromPath(record.fileName));
  return kDpOk;
}

}  // namespace app
