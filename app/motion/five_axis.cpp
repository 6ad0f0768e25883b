// Five-axis stages: the program and machine settings of the transforms, the
// correction table "qnZozuza.5ac" and the three transforms. The settings
// dialog is five_axis_dialog.cpp.
#include "motion/five_axis.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "motion/correction_lines.h"
#include "motion/encoder_readout.h"
#include "motion/program_hooks.h"
#include "stagestate/stage_model.h"
#include "nxr/numerics.h"
#include "nxr/utilities.h"
#include "platform/files.h"
#include "settings/units.h"

namespace app {
namespace {

constexpr const char* kFileName = "qnZozuza.5ac";
// Lines are read into a buffer of 1024 characters with its terminator.
constexpr size_t kLineLimit = 1023;
// The file sets no limit; a table of more points than this is refused as
// memory the program will not give it (three floats a point).
constexpr std::int64_t kMaxPoints = 1000000;
constexpr const char* kErrorReading = "Error reading 5-Axis Correction file; line #";
constexpr const char* kCorrectionError = "Error carrying out 5-Axis Correction";

struct FiveAxisState {
  std::mutex lock;  // the settings, between the GUI thread's writers and the transforms
  FiveAxisSettings program;
  FiveAxisMachineSettings machine;
  FiveAxisCorrectionTable table;  // written at start-up and shut-down only
};

FiveAxisState& State() {
  static FiveAxisState state;
  return state;
}

FiveAxisSettings ProgramSettings() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().program;
}

FiveAxisMachineSettings MachineSettings() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().machine;
}

// ---- reading the file ------------------------------------------------------------

// The next line trimmed of blanks and its line end; false at the end.
bool NextTrimmed(CorrectionLines& lines, std::string* line) {
  if (!lines.Next(line)) return false;
  String_Trim(*line);
  return true;
}

// A real token scaled into a float; a token that is no number, or a value
// that is not finite once scaled, is no value (the line counts as missing).
bool ScaledReal(std::string_view text, double scale, float* out, std::string_view* rest = nullptr) {
  double value = 0.0;
  if (!CorrectionLines_FirstReal(text, &value, rest)) return false;
  const float scaled = static_cast<float>(value * scale);
  if (!std::isfinite(scaled)) return false;
  *out = scaled;
  return true;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : lines_(text, kLineLimit) {}

  FiveAxisCorrectionRead Run() {
    try {
      Read();
    } catch (const std::bad_alloc&) {
      Fail("5-Axis Correction startup procedure - Memory Allocation Error.");
    } catch (const std::length_error&) {
      Fail("5-Axis Correction startup procedure - Memory Allocation Error.");
    }
    return std::move(result_);
  }

 private:
  FiveAxisCorrectionTable& T() { return result_.table; }
  void Fail(std::string message) { result_.message = std::move(message); }
  void Missing(int line) { Fail(kErrorReading + std::to_string(line)); }

  // Lines 3-5: a real, unscaled.
  bool Real(int number, float* out) {
    std::string line;
    if (NextTrimmed(lines_, &line) && ScaledReal(line, 1.0, out)) return true;
    Missing(number);
    return false;
  }

  void Read() {
    std::string line;
    if (!NextTrimmed(lines_, &line)) return Missing(1);
    T().fileOn = CorrectionLines_Integer(line);
    if (T().fileOn != 1) return;  // the file is switched off: nothing to say
    if (!NextTrimmed(lines_, &line)) return Missing(2);  // read, no effect
    if (!Real(3, &T().lengthScale) || !Real(4, &T().xScale) || !Real(5, &T().yScale)) return;
    if (!NextTrimmed(lines_, &line)) return Missing(6);
    const int nZ = CorrectionLines_Integer(line);
    if (nZ < 1) return Fail("5-Axis Correction: Invalid number of Z curves");
    if (nZ > kMaxPoints) throw std::bad_alloc();
    T().z.reserve(static_cast<size_t>(nZ));
    if (!NextTrimmed(lines_, &line)) return Missing(7);
    const int nA = CorrectionLines_Integer(line);
    if (nA < 2) return Fail("5-Axis Correction: Invalid number of angular points");
    if (std::int64_t{nZ} * nA > kMaxPoints) throw std::bad_alloc();
    T().curves.resize(static_cast<size_t>(nZ));
    for (FiveAxisCurve& c : T().curves) {
      c.angles.reserve(static_cast<size_t>(nA));
      c.dx.reserve(static_cast<size_t>(nA));
      c.dy.reserve(static_cast<size_t>(nA));
    }
    int number = 8;
    for (FiveAxisCurve& curve : T().curves) {
      float z = 0.0f;
      if (!NextTrimmed(lines_, &line) || !ScaledReal(line, T().lengthScale, &z)) return Missing(number);
      if (!T().z.empty() && !(z > T().z.back()))
        return Fail("The 5-Axis Correction data is not in order of increasing Z values; line #" +
                    std::to_string(number));
      T().z.push_back(z);
      ++number;
      for (int j = 0; j < nA; ++j, ++number) {
        float a = 0.0f, dx = 0.0f, dy = 0.0f;
        std::string_view rest;
        if (!NextTrimmed(lines_, &line) || !ScaledReal(line, 1.0, &a, &rest) ||
            !ScaledReal(rest, T().lengthScale, &dx, &rest) || !ScaledReal(rest, T().lengthScale, &dy))
          return Missing(number);
        if (!curve.angles.empty() && !(a > curve.angles.back()))
          return Fail("The 5-Axis Correction data is not in order of increasing A values; line #" +
                      std::to_string(number));
        curve.angles.push_back(a);
        curve.dx.push_back(dx);
        curve.dy.push_back(dy);
      }
    }
    T().loaded = 1;
  }

  CorrectionLines lines_;
  FiveAxisCorrectionRead result_;
};

// ---- the transforms -------------------------------------------------------------

// A rotary target in metre-equivalents as radians: the angle is taken in
// degrees whatever the angle unit, since the conversion that follows
// expects degrees. False (reported) when the library cannot convert.
bool Radians(float metres, float* radians) {
  const float degrees = metres * Units_GetRotaryAxisFactor(kAngleDegrees);
  if (NXR_ConvertDecimalDegreesToRadians(degrees, radians) == 0) return true;
  MotionControl_ReportStepError("Error converting degrees to radians.");
  return false;
}

// One error component at (angle, z): each curve interpolated at the angle,
// then the curves' values over Z. False when an interpolation failed; the
// value is then what the library returned.
bool Interpolate(const FiveAxisCorrectionTable& t, std::vector<float> FiveAxisCurve::*component, float angle,
                 float z, float* out) {
  bool ok = true;
  std::vector<float> perCurve(t.curves.size());
  for (size_t i = 0; i < t.curves.size(); ++i) {
    const FiveAxisCurve& c = t.curves[i];
    int status = 0;
    perCurve[i] = NXR_InterpolateLinearlyInOrderedIncreasingVector(c.angles.data(), (c.*component).data(),
                                                                    static_cast<int>(c.angles.size()), angle, &status);
    ok = ok && status == 0;
  }
  int status = 0;
  *out = NXR_InterpolateLinearlyInOrderedIncreasingVector(t.z.data(), perCurve.data(),
                                                         static_cast<int>(perCurve.size()), z, &status);
  return ok && status == 0;
}

}  // namespace

// ---- settings ---------------------------------------------------------------------

FiveAxisSettings MotionControl_CopyFiveAxisSettings() { return ProgramSettings(); }

void MotionControl_StoreFiveAxisSettings(const FiveAxisSettings& program) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().program = program;
}

void MotionControl_StoreReorientationMultipliers(const std::array<double, 6>& multipliers) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().program.reorientationMultipliers = multipliers;
}

FiveAxisMachineSettings& MotionControl_FiveAxisMachineSettings() { return State().machine; }

FiveAxisMachineSettings MotionControl_CopyFiveAxisMachineSettings() { return MachineSettings(); }

void MotionControl_StoreFiveAxisMachineSettings(const FiveAxisMachineSettings& machine) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().machine = machine;
}

void MotionControl_ResetFiveAxisTransforms() {
  std::lock_guard<std::mutex> hold(State().lock);
  FiveAxisSettings& p = State().program;
  const std::array<double, 6> multipliers = p.reorientationMultipliers;
  p = FiveAxisSettings{};
  p.reorientationMultipliers = multipliers;
}

void MotionControl_StoreFiveAxisSettings(const FiveAxisSettings& program, const FiveAxisMachineSettings& machine) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().program = program;
  State().machine = machine;
}

int MotionControl_AreManualTransformsOn() {
  return ProgramSettings().apply == 1 && MachineSettings().transformsManual == 1 ? 1 : 0;
}
int MotionControl_IsManualRotationTransformOn() { return MachineSettings().corManual == 1 ? 1 : 0; }
int MotionControl_AreManualCorrectionsOn() { return MachineSettings().correctionsManual == 1 ? 1 : 0; }
float MotionControl_GetChuckOffset() { return MachineSettings().chuckOffset; }
int MotionControl_AreProgramTransformsOn() { return ProgramSettings().apply == 1 ? 1 : 0; }

// ---- the table ---------------------------------------------------------------------

FiveAxisCorrectionRead MotionControl_ReadFiveAxisCorrectionText(std::string_view text) { return Reader(text).Run(); }

std::string MotionControl_FiveAxisCorrectionPath() { return App_PathInRoot(kFileName); }

void MotionControl_LoadFiveAxisCorrection() {
  if (MotionControl_Config().axisCount < 5) return;
  const std::string path = MotionControl_FiveAxisCorrectionPath();
  if (!plat::FileExists(path)) return;
  auto text = plat::ReadFile(path);
  if (!text) return;  // a file that cannot be opened is left alone
  FiveAxisCorrectionRead read = MotionControl_ReadFiveAxisCorrectionText(*text);
  State().table = std::move(read.table);
  if (!read.message.empty()) App_MessageBox(App_MainWindow(), read.message.c_str(), "ERROR!", 0);
}

void MotionControl_FreeFiveAxisCorrection() { State().table = FiveAxisCorrectionTable{}; }

int MotionControl_IsFiveAxisCorrectionLoaded() { return State().table.loaded; }

void MotionControl_SetFiveAxisCorrectionForTest(const FiveAxisCorrectionTable& table) { State().table = table; }

void MotionControl_ApplyFiveAxisCorrection(float z, float targets[20]) {
  const FiveAxisCorrectionTable& t = State().table;
  if (t.fileOn != 1 || MachineSettings().correctionsOn != 1 || t.loaded != 1) return;
  const float angle = targets[3] * Units_GetRotaryAxisFactor(Units_GetAngleUnit());
  float dx = 0.0f, dy = 0.0f;
  const bool xOk = Interpolate(t, &FiveAxisCurve::dx, angle, z, &dx);
  const bool yOk = Interpolate(t, &FiveAxisCurve::dy, angle, z, &dy);
  if (!xOk || !yOk) {
    if (Session_RunState() != kRunRunning) {
      App_MessageBox(nullptr, kCorrectionError, "ERROR!", 0);
      return;
    }
    MotionControl_ReportStepError(kCorrectionError);
  }
  targets[0] -= t.xScale * dx;
  targets[1] -= t.yScale * dy;
}

void MotionControl_ApplyRotationTransform(float targets[20]) {
  const FiveAxisSettings p = ProgramSettings();
  if (p.applyFixtureOffset != 1) return;
  const FiveAxisMachineSettings m = MachineSettings();
  float theta = 0.0f;
  if (!Radians(targets[4], &theta)) return;
  const double c = std::cos(static_cast<double>(theta)), s = std::sin(static_cast<double>(theta));
  // The difference between turning the point about (corX, corY) and about
  // the origin.
  const double dX = p.rotationOffsetX * (1.0 - c) - s * p.rotationOffsetY;
  const double dY = p.rotationOffsetY * (1.0 - c) + s * p.rotationOffsetX;
  targets[0] = static_cast<float>(targets[0] - dX * (m.reverseYXCrossPolarity == 1 ? -1.0 : 1.0));
  targets[1] = static_cast<float>(targets[1] - dY * (m.reverseXYCrossPolarity == 1 ? -1.0 : 1.0));
}

void MotionControl_ApplyChuckOffsetTransform(float targets[20]) {
  const FiveAxisSettings p = ProgramSettings();
  const double h = p.fixtureHeight + MachineSettings().chuckOffset;
  float theta = 0.0f;
  if (!Radians(targets[3], &theta)) return;
  double dY = 0.0, dZ = 0.0;
  if (p.applyToPart == 1) {
    // The part's point (Y, Z) turned by theta about the chuck's axis
    // (0, -h). The image library's point rotation mirrors the offset along
    // its first coordinate (a turn by 0 would move Y), so the turn is
    // computed here.
    const double c = std::cos(static_cast<double>(theta)), s = std::sin(static_cast<double>(theta));
    const double dy = targets[1], dz = targets[2] + h;
    dY = (dy * c - dz * s) - targets[1];
    dZ = (-h + dy * s + dz * c) - targets[2];
  } else {
    dY = MotionControl_GetAxisDirectionSign(1) * std::sin(static_cast<double>(theta)) * h;
    dZ = (1.0 - std::cos(static_cast<double>(theta))) * h;
  }
  targets[1] = static_cast<float>(p.firstAxisReverse == 1 ? targets[1] + dY : targets[1] - dY);
  targets[2] = static_cast<float>(p.secondAxisReverse == 1 ? targets[2] + dZ : targets[2] - dZ);
}

}  // namespace app
