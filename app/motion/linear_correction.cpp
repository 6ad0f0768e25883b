// "qnZoZuza.lec": the simple and the versioned linear error correction.
#include "motion/linear_correction.h"

#include <array>
#include <atomic>
#include <cmath>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "common/strings.h"
#include "motion/correction_lines.h"
#include "stagestate/stage_model.h"
#include "platform/files.h"

namespace app {
namespace {

// Turns a text file of scale factors into per-axis multipliers for stage positions. The first line
// of the text picks the form: a simple list ends up in `simple` and is handed out by the getter,
// while the versioned form fills `axes` and raises `enabled`, which the apply function checks
// first. Both share one static state of atomics whose scales start at 1.0, so positions pass
// unchanged until a read succeeds.
constexpr const char* kFileName = "qnZoZuza.lec";
constexpr size_t kLineLimit = 255;
constexpr size_t kProductCompared = 21;
constexpr double kLowestVersion = 11.615;  // a file must be newer than this
constexpr const char* kErrorReading = "Error reading file";

struct AxisCorrection {
  std::atomic<int> type{0};  // 0 none, 1 one scale, 2 by side
  std::atomic<float> scale{1.0f}, negative{1.0f}, positive{1.0f};
};

struct LinearCorrection {
  std::array<std::atomic<float>, kMaxAxes> simple;
  std::atomic<int> enabled{0};
  std::array<AxisCorrection, kMaxAxes> axes;
  // The scales have to start at 1.0, the factor that changes nothing; a zero here would turn the
  // product into 0 for an axis the file has not set.
  LinearCorrection() {
    for (std::atomic<float>& s : simple) s.store(1.0f);
  }
};

LinearCorrection& State() {
  static LinearCorrection state;
  return state;
}

bool InRange(int axis) { return axis >= 0 && axis < kMaxAxes; }

// Clamped to 1 through kMaxAxes, so the loops below ask for at least one axis line and stay inside
// the arrays: a count of 0 is read as 1.
int ConfiguredAxes() {
  const int count = MotionControl_Config().axisCount;
  return count < 1 ? 1 : count > kMaxAxes ? kMaxAxes : count;
}

// A scale is kept as a float; one beyond its range is no scale.
bool FitsFloat(double value) { return std::isfinite(static_cast<float>(value)); }

// The next line, trimmed of blanks at both ends as the file's lines are.
bool NextTrimmed(CorrectionLines& lines, std::string* line) {
  if (!lines.Next(line)) return false;
  String_TrimRight(*line);
  const size_t begin = line->find_first_not_of(" \t");
  // A line of nothing but blanks becomes an empty string and still counts as read; the false above
  // is reserved for the end of the text.
  line->erase(0, begin == std::string::npos ? line->size() : begin);
  return true;
}

// `first` was already taken from `lines` by the caller and holds axis 0's scale, so the loop
// fetches a new line from axis 1 on. Values collect in a local array and reach the state after the
// last line has passed, which keeps the old scales on an error.
LinearCorrectionOutcome ReadSimple(CorrectionLines& lines, const std::string& first) {
  std::array<float, kMaxAxes> scales{};
  std::string line = first;
  for (int axis = 0; axis < ConfiguredAxes(); ++axis) {
    if (axis > 0 && !NextTrimmed(lines, &line)) return {kErrorReading, 0};
    double scale = 0.0;
    if (!CorrectionLines_FirstReal(line, &scale) || !FitsFloat(scale)) return {kErrorReading, 0};
    scales[static_cast<size_t>(axis)] = static_cast<float>(scale);
  }
  for (int axis = 0; axis < ConfiguredAxes(); ++axis)
    State().simple[static_cast<size_t>(axis)].store(scales[static_cast<size_t>(axis)]);
  return {};
}

// The tokens of an axis line after its type; false when one is missing.
bool ReadScales(std::string_view rest, int count, float* out) {
  for (int i = 0; i < count; ++i) {
    double value = 0.0;
    // `rest` is both input and output, so each turn carries on behind the number just read.
    if (!CorrectionLines_FirstReal(rest, &value, &rest) || !FitsFloat(value)) return false;
    out[i] = static_cast<float>(value);
  }
  return true;
}

LinearCorrectionOutcome ReadVersioned(CorrectionLines& lines) {
  std::string line;
  // rfind with position 0 is a starts-with test, so text behind the marker is accepted.
  if (!NextTrimmed(lines, &line) || line.rfind("LEC File", 0) != 0) return {kErrorReading, 2};
  if (!NextTrimmed(lines, &line)) return {kErrorReading, 3};
  double version = 0.0;  // no number reads as version 0, which is too old
  CorrectionLines_FirstReal(line, &version);
  // The bound itself is refused: 11.615 fails and 11.62 passes.
  if (version <= kLowestVersion) return {"Incorrect version number in file", 3};
  for (int axis = 0; axis < ConfiguredAxes(); ++axis) {
    const int lineNumber = axis + 4;
    if (!NextTrimmed(lines, &line) || line.empty()) return {kErrorReading, lineNumber};
    AxisCorrection& a = State().axes[static_cast<size_t>(axis)];
    // For "2 0.5 1.5" the type is 2 and `rest` is " 0.5 1.5". Without a blank the whole line is
    // the type and `rest` stays empty, which is enough for type 0.
    const size_t end = line.find_first_of(" \t");
    const int type = CorrectionLines_Integer(std::string_view(line).substr(0, end));
    a.type.store(type);
    const std::string_view rest = end == std::string::npos ? std::string_view() : std::string_view(line).substr(end);
    float scales[2] = {};
    if (type == 1) {
      if (!ReadScales(rest, 1, scales)) return {kErrorReading, lineNumber};
      a.scale.store(scales[0]);
    } else if (type == 2) {
      if (!ReadScales(rest, 2, scales)) return {kErrorReading, lineNumber};
      a.negative.store(scales[0]);
      a.positive.store(scales[1]);
    } else if (type != 0) {
      return {kErrorReading, lineNumber};
    }
  }
  // Stored last, so on a first read a worker that sees 1 also finds the axis values in place.
  State().enabled.store(1);
  return {};
}

}  // namespace

std::string MotionControl_LinearErrorCorrectionPath() { return plat::JoinPath(App_Folders().root, kFileName); }

LinearCorrectionOutcome MotionControl_ReadLinearErrorCorrectionText(const std::string& text) {
  CorrectionLines lines(text, kLineLimit);
  std::string first;
  if (!NextTrimmed(lines, &first)) return {kErrorReading, 1};
  const std::string product(kProductLine);
  // A first line without the product text is no header but already the first scale, so it is
  // passed on.
  if (first.substr(0, kProductCompared) != product.substr(0, kProductCompared)) return ReadSimple(lines, first);
  return ReadVersioned(lines);
}

void MotionControl_LoadLinearErrorCorrection() {
  // A name that leads out of the root folder or reaches no regular file is
  // refused at once and named.
  const RootFileRead file = App_ReadRootFile(kFileName, plat::kReadFileLimit);
  // Having no file is normal and raises no message.
  if (!file.present) return;
  LinearCorrectionOutcome outcome;
  if (file.error.empty()) outcome = MotionControl_ReadLinearErrorCorrectionText(file.text);
  else outcome = {"Cannot open file", 0};
  if (outcome.message == nullptr) return;
  std::string text = std::string(outcome.message) + " \"" + file.path + "\"";
  if (outcome.line > 0) text += " - Line # " + std::to_string(outcome.line);
  App_MessageBox(App_MainWindow(), text.c_str(), "ERROR!", 0);
}

void MotionControl_ApplyLinearErrorCorrection(int axis, float* value) {
  if (!InRange(axis) || State().enabled.load() == 0) return;
  const AxisCorrection& a = State().axes[static_cast<size_t>(axis)];
  switch (a.type.load()) {
    case 1:
      *value *= a.scale.load();
      break;
    // With scales 0.5 and 2.0, a position of -10 becomes -5 and 10 becomes 20.
    case 2:
      *value *= *value <= 0.0f ? a.negative.load() : a.positive.load();
      break;
    default:
      break;
  }
}

int MotionControl_IsLinearErrorCorrectionOn() { return State().enabled.load(); }

float MotionControl_GetLinearScale(int axis) {
  return InRange(axis) ? State().simple[static_cast<size_t>(axis)].load() : 1.0f;
}

void MotionControl_ResetLinearErrorCorrectionForTest() {
  LinearCorrection& s = State();
  for (std::atomic<float>& v : s.simple) v.store(1.0f);
  s.enabled.store(0);
  for (AxisCorrection& a : s.axes) {
    a.type.store(0);
    a.scale.store(1.0f);
    a.negative.store(1.0f);
    a.positive.store(1.0f);
  }
}

}  // namespace app
