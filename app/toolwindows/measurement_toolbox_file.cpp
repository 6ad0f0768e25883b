// The Measurement Toolbox's text file ("MeasurementToolbox.sav", "*.mtb"):
// the product and version lines, twenty blocks of 153 lines (caption, a
// whole measurement settings record field by field, the label parts), then
// the number of tools and snap mode. Each line of a block appeared in some
// release; the reader takes it only from a file of that release on. One
// walk over a block (`Block`) serves the writer and the reader, so the two
// cannot drift apart.
#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "measure/measure.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "settings/snap_mode.h"
#include "toolwindows/measurement_toolbox.h"
#include "toolwindows/measurement_toolbox_state.h"

namespace app {
namespace {

// A line other than a list is cut here and its rest skipped.
constexpr size_t kLineLimit = 255;
constexpr size_t kTextLimit = 79;
// The release from which the trailer holds snap mode, and from which a
// missing version test skips only its own lines instead of ending the block.
constexpr double kLabelPartsVersion = 15.43;

enum class FloatFormat { kFixed30, kWidth10, kPlain, kFixed20 };

std::string FormatFloat(float value, FloatFormat format) {
  const double v = value;
  switch (format) {
    case FloatFormat::kFixed30: return plat::FormatC("%.30f", v);
    case FloatFormat::kWidth10: return plat::FormatC("%10f", v);
    case FloatFormat::kPlain: return plat::FormatC("%f", v);
    case FloatFormat::kFixed20: return plat::FormatC("%.20f", v);
  }
  return {};
}

// The leading integer of a line as the C library's conversion takes it
// (blanks, a sign, digits; 0 for none), held within int.
int IntOf(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\v' || s[i] == '\f')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long value = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = std::min<long long>(value * 10 + (s[i] - '0'), 1LL << 32);
  value = negative ? -value : value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// A double conversion narrowed to float; what no float holds becomes 0.
float FloatOf(const std::string& s) {
  const double v = plat::AtofC(s.c_str());
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return 0.0f;
  return static_cast<float>(v);
}

// The lines of a file: a line ends at LF, and a CR right before it belongs
// to the line end. A line without a line end (the last of a cut file) keeps
// every character.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}
  // False at the end of the text. The line is cut to `limit` bytes on a
  // character boundary; its rest is skipped.
  bool Next(std::string* line, size_t limit) {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    std::string_view content;
    if (end == std::string_view::npos) {
      content = text_.substr(pos_);
      pos_ = text_.size();
    } else {
      content = text_.substr(pos_, end - pos_);
      if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
      pos_ = end + 1;
    }
    *line = CutText(content, limit);
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

std::string Trimmed(std::string s) {
  String_Trim(s);
  return s;
}

// The writer: every line, in block order.
class Writer {
 public:
  bool Gate(double) { return true; }
  bool Has(double) { return true; }
  bool Reading() { return true; }
  void BeginSilent() {}
  void EndSilent() {}
  void Int(int& v) { Put(plat::FormatC("%d", v)); }
  void Float(float& v, FloatFormat f) { Put(FormatFloat(v, f)); }
  void AfterMaximum(MeasurementSettings&) {}
  void Caption(std::u16string& c) { Put(Utf16ToUtf8(c)); }
  void NarrowText(char (&t)[kSettingsTextBytes]) { Put(std::string(t, strnlen(t, sizeof t))); }
  void WideText(std::u16string& t) { Put(Utf16ToUtf8(t)); }
  template <size_t N>
  void List(int& count, std::int32_t (&entries)[N]) {
    const int n = std::clamp(count, 0, static_cast<int>(N));
    std::string line;
    for (int i = 0; i < n; ++i) line += plat::FormatC(" %d", entries[i]);
    Put(line);
  }
  void Order(std::array<int, 4>& order) {
    std::string line;
    for (int kind : order) line += plat::FormatC("%d ", kind);
    Put(line);
  }
  void DefinitionFlag(int&) { Put("0"); }
  void FirstLine(int&) { Put("1"); }
  void Ignored(int& v) { Int(v); }

  std::string text;

 private:
  void Put(const std::string& line) { text += line + "\n"; }
};

// The reader: a line is read only from the release that wrote it on. After
// a missing line every further call does nothing and `status` says how the
// block ended.
class Reader {
 public:
  enum Status { kReading, kStopped, kBroken };

  Reader(LineCursor& lines, double version) : lines_(lines), version_(version) {}

  bool Present(double from) const { return version_ > from - 0.005; }
  // A test of a release before the label parts: when it fails the block ends
  // here, and the next line is the next block's caption.
  bool Gate(double from) { return status == kReading && Present(from); }
  // A later test skips only its own lines.
  bool Has(double from) { return status == kReading && Present(from); }
  bool Reading() const { return status == kReading; }
  // Lines 76 to 84: a file that ends there ends without a message.
  void BeginSilent() { silent_ = true; }
  void EndSilent() { silent_ = false; }

  void Int(int& v) {
    if (Line(kLineLimit)) v = IntOf(line_);
  }
  void Float(float& v, FloatFormat) {
    if (Line(kLineLimit)) v = FloatOf(line_);
  }
  // Line 6 sets the nominal to the middle of the tolerances; a later line
  // 28 replaces it.
  void AfterMaximum(MeasurementSettings& s) {
    if (status == kReading) s.nominal = (s.toleranceMinimum + s.toleranceMaximum) / 2;
  }
  void Caption(std::u16string& c) {
    if (Line(kLineLimit)) c = CutText(Utf8ToUtf16(line_), kMeasurementToolCaptionLimit);
  }
  void NarrowText(char (&t)[kSettingsTextBytes]) {
    if (!Line(kLineLimit)) return;
    const std::string text = CutText(Trimmed(line_), kTextLimit);
    std::memset(t, 0, sizeof t);
    std::memcpy(t, text.data(), text.size());
  }
  void WideText(std::u16string& t) {
    if (Line(kLineLimit)) t = CutText(Utf8ToUtf16(Trimmed(line_)), kTextLimit);
  }
  // A list line is read whole: a datum list of this program may hold 500
  // entries, far past the line limit. A count above the list's capacity is
  // held to it, so no later loop reads past the list.
  template <size_t N>
  void List(int& count, std::int32_t (&entries)[N]) {
    if (status != kReading) return;
    count = std::clamp(count, 0, static_cast<int>(N));
    if (!Line(std::string::npos)) return;
    std::string_view rest = line_;
    for (int i = 0; i < count; ++i) {
      const size_t start = rest.find_first_not_of(" \t");
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      entries[i] = IntOf(rest);
      const size_t end = rest.find_first_of(" \t");
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    }
  }
  void Order(std::array<int, 4>& order) {
    if (!Line(kLineLimit)) return;
    std::string_view rest = line_;
    for (int& kind : order) {
      const size_t start = rest.find_first_not_of(" \t");
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      kind = IntOf(rest);
      const size_t end = rest.find_first_of(" \t");
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    }
  }
  // Lines 59 and 60: a marker's definition type is 1 only for a line of 1.
  void DefinitionFlag(int& v) {
    if (Line(kLineLimit)) v = IntOf(line_) == 1 ? 1 : 0;
  }
  // Lines 74 and 75: the first entry of a marker's line list.
  void FirstLine(int& v) { Int(v); }

  Status status = kReading;

 private:
  bool Line(size_t limit) {
    if (status != kReading) return false;
    if (lines_.Next(&line_, limit)) return true;
    status = silent_ ? kStopped : kBroken;
    return false;
  }

  LineCursor& lines_;
  double version_;
  bool silent_ = false;
  std::string line_;
};

// The 153 lines of one button, in file order.
template <class V>
void Block(V& v, MeasurementToolboxButton& b) {
  MeasurementSettings& s = b.settings;
  ToolboxLabelSettings& p = b.labelParts;
  v.Caption(b.caption);
  v.Int(s.mode);
  v.Int(s.applyTolerances);
  if (v.Has(8.17)) v.Int(s.multipleMeasurements);
  else if (v.Reading()) s.multipleMeasurements = 0;
  v.Float(s.toleranceMinimum, FloatFormat::kFixed30);
  v.Float(s.toleranceMaximum, FloatFormat::kFixed30);
  v.AfterMaximum(s);
  v.Int(s.numberOfPoints);
  v.Int(s.leaveOnImage);
  v.Int(s.allowUserToConfirm);
  if (!v.Gate(7.41)) return;
  v.Int(s.marker1Kind);
  v.Int(s.marker1ThresholdMin);
  v.Int(s.marker1ThresholdMax);
  v.Int(s.marker2Kind);
  v.Int(s.marker2ThresholdMin);
  v.Int(s.marker2ThresholdMax);
  v.Int(s.primaryMeasurement);
  if (!v.Gate(7.68)) return;
  v.Float(s.marker1MinimumEdgeMagnitude, FloatFormat::kFixed30);
  v.Float(s.marker2MinimumEdgeMagnitude, FloatFormat::kFixed30);
  if (!v.Gate(7.70)) return;
  v.Int(s.marker1NumberOfPoints);
  v.Int(s.marker2NumberOfPoints);
  if (!v.Gate(7.97)) return;
  v.Int(s.sendToDataGroup);
  v.Int(s.dataGroupNumber);
  if (!v.Gate(8.75)) return;
  v.Float(s.minimumEdgeMagnitude, FloatFormat::kWidth10);
  if (!v.Gate(8.82)) return;
  v.Int(s.traceWidthEdgeFlag);
  if (!v.Gate(9.57)) return;
  v.Int(s.laserProfilingTool);
  v.Float(s.laserMinimumGrayscale, FloatFormat::kWidth10);
  v.Float(s.laserMaximumGrayscale, FloatFormat::kWidth10);
  if (!v.Gate(10.22)) return;
  v.Float(s.nominal, FloatFormat::kFixed30);
  if (!v.Gate(10.28)) return;
  v.Float(s.circleMinimumGrayscale, FloatFormat::kWidth10);
  v.Float(s.circleMaximumGrayscale, FloatFormat::kWidth10);
  if (!v.Gate(10.77)) return;
  v.Int(s.circleSaveAsDatum);
  v.Int(s.circleDatumNumber);
  v.Int(s.marker1SaveAsDatum);
  v.Int(s.marker1DatumNumber);
  v.Int(s.marker2SaveAsDatum);
  v.Int(s.marker2DatumNumber);
  v.Int(s.marker1NumberOfDatums);
  v.List(s.marker1NumberOfDatums, s.marker1Datums);
  v.Int(s.marker2NumberOfDatums);
  v.List(s.marker2NumberOfDatums, s.marker2Datums);
  if (!v.Gate(11.28)) return;
  v.Float(s.thresholdedObjectMinimumGrayscale, FloatFormat::kWidth10);
  v.Float(s.thresholdedObjectMaximumGrayscale, FloatFormat::kWidth10);
  if (!v.Gate(11.30)) return;
  v.Int(s.angleQuadrant);
  if (!v.Gate(11.74)) return;
  v.Int(s.m2mUserCoordinatesType);
  v.NarrowText(s.m2mUserCoordinateX);
  v.NarrowText(s.m2mUserCoordinateY);
  if (!v.Gate(12.98)) return;
  v.Int(s.m2mAngleType);
  if (!v.Gate(13.01)) return;
  v.Int(s.miscDefineUsingDatums);
  v.Int(s.miscNumberOfDatums);
  v.List(s.miscNumberOfDatums, s.miscDatums);
  if (!v.Gate(13.19)) return;
  v.Float(s.rollPinRadius, FloatFormat::kFixed30);
  v.Int(s.rollPinReturnResult);
  v.Int(s.rollPinSavePointsAsDatums);
  v.Int(s.rollPinResultDatum1);
  v.Int(s.rollPinResultDatum2);
  if (!v.Gate(13.25)) return;
  v.Int(s.generalDefineUsingDatums);
  v.Int(s.generalNumberOfDatums);
  v.List(s.generalNumberOfDatums, s.generalDatums);
  v.DefinitionFlag(s.marker1DefinitionType);
  v.DefinitionFlag(s.marker2DefinitionType);
  if (!v.Gate(14.09)) return;
  v.Int(s.useAngleDirection);
  v.Int(s.angleDirection);
  v.Int(s.angleHalfAxis);
  v.Int(s.twoPointAngleType);
  if (!v.Gate(14.73)) return;
  v.Int(s.saveResultAsDatum);
  v.Int(s.resultDatumNumber);
  v.Int(s.saveResultAsLine);
  if (v.Has(15.65)) v.Int(s.lineApplyIterativeRefinement);
  v.Int(s.resultLineNumber);
  v.Float(s.lineMinimumEdgeMagnitude, FloatFormat::kFixed30);
  v.Float(s.edgeBreakThreshold, FloatFormat::kFixed30);
  if (!v.Gate(14.76)) return;
  v.Int(s.marker1DefinitionType);
  v.Int(s.marker2DefinitionType);
  v.FirstLine(s.marker1Lines[0]);
  v.FirstLine(s.marker2Lines[0]);
  if (v.Has(kLabelPartsVersion)) {
    v.BeginSilent();
    v.Int(p.customize);
    v.Int(p.userLabelOn);
    v.WideText(p.userLabel);
    v.Int(p.stringVariableOn);
    v.Int(p.stringVariableNumber);
    v.Int(p.numericalVariableOn);
    v.Int(p.numericalVariableNumber);
    v.Int(p.buttonLabelOn);
    v.Order(p.order);
    v.EndSilent();
  }
  if (v.Has(15.68)) {
    v.Int(s.marker1NumberOfLines);
    v.List(s.marker1NumberOfLines, s.marker1Lines);
    v.Int(s.marker2NumberOfLines);
    v.List(s.marker2NumberOfLines, s.marker2Lines);
  }
  if (v.Has(15.74)) {
    v.Int(s.generalDefineUsingLines);
    v.Int(s.generalNumberOfLines);
    v.List(s.generalNumberOfLines, s.generalLines);
    v.Int(s.miscDefineUsingLines);
    v.Int(s.miscNumberOfLines);
    v.List(s.miscNumberOfLines, s.miscLines);
  }
  if (v.Has(15.84)) v.Int(s.rs232DeviceNumber);
  if (v.Has(15.90)) {
    v.Int(s.useProjectedPointMethod);
    v.Float(s.projectedPointDistance, FloatFormat::kPlain);
  }
  if (v.Has(16.08)) {
    v.Float(s.threadsMinimumEdgeMagnitude, FloatFormat::kFixed20);
    for (ThreadResultOutput& r : s.threadResults) {
      v.Int(r.report);
      v.Int(r.applyTolerances);
      v.Float(r.toleranceMinimum, FloatFormat::kFixed20);
      v.Float(r.toleranceMaximum, FloatFormat::kFixed20);
      v.Float(r.nominal, FloatFormat::kFixed20);
      v.Int(r.sendToDataGroup);
      v.Int(r.dataGroupNumber);
    }
    for (ThreadDatumOutput& d : s.threadDatums) {
      v.Int(d.saveAsDatum);
      v.Int(d.datumNumber);
    }
  }
  if (v.Has(16.36)) v.Int(s.threadsOrientation);
}

void SayError(plat::Window* owner, const char16_t* what, const std::u16string& path) {
  const std::u16string text = std::u16string(what) + u" " + path;
  App_MessageBoxW(owner, text.c_str(), u"ERROR!", 0);
}

}  // namespace

std::string MeasurementToolbox_WriteText() {
  MeasurementToolboxState& st = MeasurementToolbox_State();
  std::lock_guard guard(st.lock);
  Writer w;
  w.text = std::string(kProductLine) + "\n" + App_VersionLine() + "\n";
  for (MeasurementToolboxButton& b : st.buttons) {
    // The writer only reads; the walk is shared with the reader.
    MeasurementToolboxButton copy = b;
    Block(w, copy);
  }
  w.text += plat::FormatC("%d\n%d\n%d\n", st.toolCount, SnapMode_IsEnabled(), SnapMode_GetRadius());
  return w.text;
}

int MeasurementToolbox_ReadText(std::string_view text) {
  MeasurementToolboxState& st = MeasurementToolbox_State();
  std::lock_guard guard(st.lock);
  LineCursor lines(text);
  std::string line;
  if (!lines.Next(&line, kLineLimit) || line.rfind(kProductLine, 0) != 0) return 0;
  if (!lines.Next(&line, kLineLimit)) return 0;
  Reader reader(lines, App_ParseFileVersion(line));
  for (MeasurementToolboxButton& b : st.buttons) {
    Block(reader, b);
    Measure_TerminateTexts(&b.settings);
    if (reader.status == Reader::kBroken) return 0;
    if (reader.status == Reader::kStopped) return 1;
  }
  if (!lines.Next(&line, kLineLimit)) return 1;
  const int count = IntOf(line);
  if (count == 10 || count == 20) st.toolCount = count;
  if (!reader.Present(kLabelPartsVersion)) return 1;
  if (!lines.Next(&line, kLineLimit)) return 1;
  const int snap = IntOf(line);
  if (snap == 0 || snap == 1) SnapMode_SetEnabled(snap);
  if (!lines.Next(&line, kLineLimit)) return 1;
  const int radius = IntOf(line);
  if (radius > 0) SnapMode_SetRadius(radius);
  return 1;
}

int MeasurementToolbox_ReadFile(plat::Window* owner, const std::u16string& path) {
  plat::Result<std::string> text = plat::ReadFile(Utf16ToUtf8(path));
  if (!text) {
    SayError(owner, u"Cannot open file", path);
    return 0;
  }
  if (MeasurementToolbox_ReadText(*text) == 1) return 1;
  SayError(owner, u"Error reading file", path);
  return 0;
}

int MeasurementToolbox_WriteFile(plat::Window* owner, const std::u16string& path) {
  if (plat::SafeSave(Utf16ToUtf8(path), MeasurementToolbox_WriteText())) return 1;
  SayError(owner, u"Cannot open file", path);
  return 0;
}

}  // namespace app
