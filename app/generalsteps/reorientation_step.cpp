// The Part Reorientation step: its operations on the one reorientation of
// the application, the correction a target move takes from it, and the
// queries the correction-coefficients window makes through its hooks.
#include "generalsteps/reorientation_step.h"

#include <cmath>
#include <mutex>

#include "generalsteps/run_hooks.h"
#include "motion/reorientation_window.h"
#include "stagestate/stage_model.h"
#include "settings/units.h"
#include "motion/five_axis.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"
#include "variables/variables.h"

namespace app {
namespace {

// Keeps six correction coefficients, three offsets and three angles, that program steps compute
// from measured errors and that five-axis target moves are corrected by. A step run checks and
// reads its variables, then Perform changes the shared state under its lock. Readers take a
// snapshot under the same lock and work on the copy. Offsets are stored independently of the
// display unit: they are divided by the length factor when computed and multiplied by it when
// applied, while angles are kept in radians. The scheme of the last compute operation decides how
// a move is corrected.
constexpr float kMetresPerInch = 39.37008f;

// state may be touched only while lock is held. The lock is not recursive, so code holding it must
// not call the snapshot or limit functions below.
struct Shared {
  std::mutex lock;
  PartReorientation state;
};

// Built on first use, which C++ makes safe between threads and independent of the order in which
// other statics are set up.
Shared& R() {
  static Shared shared;
  return shared;
}

// Limits apply to the value handed out, never to the stored one, so switching them off brings the
// full coefficient back. With limits -0.01 and 0.01, a stored 0.03 is returned as 0.01.
float Limited(const PartReorientation& p, int i) {
  const auto k = static_cast<size_t>(i);
  const float v = p.coefficients[k];
  if (p.limitsOn != 1) return v;
  if (v < p.lower[k]) return p.lower[k];
  if (v > p.upper[k]) return p.upper[k];
  return v;
}

// What one compute operation reads: the errors of the step's variables
// (current length unit) and its datum rows in the current length unit.
struct Inputs {
  // Indexed by Error, in the order st.variables() lists the numbers. The values stay in the
  // current length unit, which is why results that become offsets are divided by f.
  std::array<float, 8> e{};
  float f = 1;
  float x[6] = {}, y[6] = {}, z[6] = {}, r[6] = {};
  std::array<float, 6> factors{};
};
enum Row : int { kA1 = 0, kA2, kA3, kB1, kB2, kC1 };
// The order is that of the step's variables, not of the digits: P5 comes third. The first three
// must stay in line with rows A1, A2 and A3, because TiltAcross uses a row number as an index into
// the errors.
enum Error : int { kP1 = 0, kP2, kP5, kP3, kP4, kP6, kP2X, kP4Y };

// Expects variable numbers already checked to lie in 1 to kVariableCount; the executor does that
// before calling.
Inputs Read(const ReorientationStep& st) {
  Inputs in;
  in.f = Units_GetLinearFactor(Units_GetLinearUnit());
  const std::array<int, 8> numbers = st.variables();
  for (size_t i = 0; i < numbers.size(); ++i) {
    int real = 0, decimals = 0;
    NumericalVariables_Get(numbers[i], &in.e[i], &real, &decimals);
  }
  for (int row = 0; row < 6; ++row) {
    in.x[row] = st.datum(row, 0) * in.f;
    in.y[row] = st.datum(row, 1) * in.f;
    in.z[row] = st.datum(row, 2) * in.f;
    // Distance of the datum from the Z axis: x = 3 and y = 4 give 5.
    in.r[row] = std::sqrt(in.x[row] * in.x[row] + in.y[row] * in.y[row]);
  }
  in.factors = st.correctionFactors();
  return in;
}

// Among A1, A2, A3: the row with the smallest (or largest) of `v`, the
// earlier row winning a tie.
int Extreme(const float* v, bool largest) {
  int best = kA1;
  for (int row = kA2; row <= kA3; ++row)
    if (largest ? v[row] > v[best] : v[row] < v[best]) best = row;
  return best;
}

float TiltAcross(const Inputs& in, const float* axis) {
  const int low = Extreme(axis, false), high = Extreme(axis, true);
  return std::atan2(in.e[static_cast<size_t>(low)] - in.e[static_cast<size_t>(high)], (in.r[high] + in.r[low]) / 2);
}

// The operations on the coefficients c (Dx Dy Dz Rx Ry Rz); the error of
// row A1 is e[kP1] and so on, as the variables are numbered.
void ComputeA(const Inputs& in, int scheme, std::array<float, 6>& c) {
  // Mean of the three A errors, brought to the stored unit: errors 3, 6 and 9 with a factor of
  // 1000 give 0.006.
  const float mean = (in.e[kP1] + in.e[kP2] + in.e[kP5]) / (3 * in.f);
  if (scheme == 0) {
    // The offset is replaced while the angles are added to, so running the operation again sets Dx
    // afresh but builds on the earlier Ry and Rz.
    c[kReoDx] = mean;
    c[kReoRy] += TiltAcross(in, in.y);
    c[kReoRz] += TiltAcross(in, in.x);
  } else if (scheme == 1) {
    // Compares the error at A3 with the mean of A1 and A2. The base length is the mean radius of
    // A1 and A2 plus the radius of A3, in the same unit as the errors, so the unit cancels out of
    // the angle.
    c[kReoRx] += std::atan2(in.e[kP5] - (in.e[kP1] + in.e[kP2]) / 2, (in.r[kA1] + in.r[kA2]) / 2 + in.r[kA3]);
    c[kReoRy] += TiltAcross(in, in.y);
    c[kReoDz] -= mean;
  }
}

void ComputeB(const Inputs& in, int scheme, std::array<float, 6>& c) {
  if (scheme == 0) {
    // Half the gap between the mean of P3 and P4 and the value of P6: with 4, 6, 1 and a factor of
    // 1, Dz grows by (5 - 1) * 0.5 = 2.
    c[kReoDz] += ((in.e[kP3] + in.e[kP4]) / (2 * in.f) - in.e[kP6] / in.f) * 0.5f;
    const float rho = std::sqrt(in.y[kB1] * in.y[kB1] + in.z[kB1] * in.z[kB1]);
    // Rx is replaced by the mean of two angles, both taken over the distance of B1 from the X
    // axis.
    c[kReoRx] = (std::atan2(in.e[kP4], rho) + std::atan2(in.e[kP3], rho)) * 0.5f;
  } else if (scheme == 1) {
    c[kReoDx] = (in.e[kP3] + in.e[kP4]) / (2 * in.f);
    c[kReoRz] += std::atan2(in.e[kP4] - in.e[kP3], (in.r[kB1] + in.r[kB2]) / 2);
  }
}

// Scheme 0 adds to Dy the same quantity ComputeB adds to Dz. Scheme 1 replaces Dy, taking the mean
// of the three A errors in place of P3 and P4.
void ComputeC(const Inputs& in, int scheme, std::array<float, 6>& c) {
  if (scheme == 0) {
    c[kReoDy] += ((in.e[kP3] + in.e[kP4]) / (2 * in.f) - in.e[kP6] / in.f) * 0.5f;
  } else if (scheme == 1) {
    c[kReoDy] = ((in.e[kP1] + in.e[kP2] + in.e[kP5]) / (3 * in.f) - in.e[kP6] / in.f) * 0.5f;
  }
}

void ComputeCorrections(const Inputs& in, int scheme, std::array<float, 6>& c) {
  // One inch in the current length unit, as a metre has 39.37 inches: a factor of 1000 gives 25.4.
  // The angles below use it as their base length, so it must be in the unit of the errors.
  const float inch = in.f / kMetresPerInch;
  if (scheme == 2) {
    c[kReoDx] += in.e[kP2X] / in.f;
    c[kReoDy] += in.e[kP4Y] / in.f;
    c[kReoDz] += in.e[kP6] / in.f;
    c[kReoRx] -= 0.5f * std::atan2((in.e[kP3] + in.e[kP4]) / 2, 4 * inch);
    c[kReoRz] -= std::atan2(in.e[kP2] - in.e[kP5], inch);
  } else if (scheme == 3) {
    // Scheme 3 weights each correction with the step's own factor, so a factor of 0 leaves that
    // coefficient unchanged. Ry is not touched by either scheme.
    const std::array<float, 6>& cf = in.factors;
    c[kReoDx] += in.e[kP2X] / in.f * cf[kReoDx];
    c[kReoDy] += in.e[kP4Y] / in.f * cf[kReoDy];
    c[kReoDz] += in.e[kP6] / in.f * cf[kReoDz];
    c[kReoRx] += std::atan2(in.e[kP3] - in.e[kP4], inch) * cf[kReoRx];
    c[kReoRz] -= std::atan2(in.e[kP2] - in.e[kP5], inch) * cf[kReoRz];
  }
}

// Decides whether variables are checked and read at all. An operation that uses Inputs but is
// missing here would work on the defaults, with all errors 0.
bool IsCompute(int operation) {
  return operation == kReoComputeA || operation == kReoComputeB || operation == kReoComputeC ||
         operation == kReoComputeCorrections;
}

// The operation on the state; compute operations take their inputs read
// beforehand, outside the lock.
void Perform(PartReorientation& p, int operation, const ReorientationStep& st, const Inputs& in) {
  std::array<float, 6>& c = p.coefficients;
  switch (operation) {
    // Clears the coefficients and ends calculating; the correction switch, the limits and the
    // scheme in force stay as they are.
    case kReoReset:
      c.fill(0);
      p.calculating = 0;
      return;
    case kReoComputeA: ComputeA(in, st.scheme(), c); break;
    case kReoComputeB: ComputeB(in, st.scheme(), c); break;
    case kReoComputeC: ComputeC(in, st.scheme(), c); break;
    case kReoComputeCorrections: ComputeCorrections(in, st.scheme(), c); break;
    case kReoStartCalculations: p.calculating = 1; return;
    case kReoFinishCalculations: p.calculating = 0; return;
    case kReoEnable: p.correctionOn = 1; return;
    case kReoDisable: p.correctionOn = 0; return;
    case kReoLimitsOn: p.limitsOn = 1; return;
    case kReoLimitsOff: p.limitsOn = 0; return;
    // Adds without unit conversion, so the offsets must be in the stored units. Each run adds them
    // again.
    case kReoAddOffsets: {
      const std::array<float, 6> offsets = st.offsets();
      for (size_t i = 0; i < c.size(); ++i) c[i] += offsets[i];
      return;
    }
    default: return;
  }
  // Reached only by the compute operations, which break out of the switch; the others return, so
  // switching or resetting does not change how moves are corrected.
  p.schemeInForce = st.scheme();
}

}  // namespace

// Returns a copy, so a caller sees coefficients, limits and switches from one moment and holds no
// lock while using them.
PartReorientation ProgTbxStep_PartReorientationSnapshot() {
  std::lock_guard<std::mutex> hold(R().lock);
  return R().state;
}

void ProgTbxStep_ResetPartReorientationForTest() {
  std::lock_guard<std::mutex> hold(R().lock);
  R().state = PartReorientation{};
}

// Gives the limited values, whereas the snapshot holds the full ones. The caller's array must have
// room for all six.
void ProgTbxStep_GetPartReorientation(float coefficients[6], int* scheme) {
  const PartReorientation p = ProgTbxStep_PartReorientationSnapshot();
  for (int i = 0; i < kReoCount; ++i) coefficients[i] = Limited(p, i);
  *scheme = p.schemeInForce;
}

int ProgTbxStep_IsPartReorientationOn() { return ProgTbxStep_PartReorientationSnapshot().correctionOn; }

float ProgTbxStep_GetReorientationLimit(int coefficient, int upper) {
  if (coefficient < 0 || coefficient >= kReoCount) return 0;
  const PartReorientation p = ProgTbxStep_PartReorientationSnapshot();
  const auto k = static_cast<size_t>(coefficient);
  return upper ? p.upper[k] : p.lower[k];
}

// An unknown coefficient is ignored, just as the getter answers 0 for one. The order of lower and
// upper is not checked here.
void ProgTbxStep_SetReorientationLimit(int coefficient, int upper, float value) {
  if (coefficient < 0 || coefficient >= kReoCount) return;
  std::lock_guard<std::mutex> hold(R().lock);
  const auto k = static_cast<size_t>(coefficient);
  (upper ? R().state.upper : R().state.lower)[k] = value;
}

void ProgTbxStep_ExecutePartReorientation(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const ReorientationStep st{ProgTbx_Program().steps[static_cast<size_t>(index)].settings.reorientation};
  const int operation = st.operation();
  Inputs in;
  if (IsCompute(operation)) {
    // Only a program file written elsewhere can hold such a number: the
    // step then computes nothing rather than read a variable that is none.
    for (int number : st.variables()) {
      // All eight numbers are checked, also those the chosen scheme does not use, and one bad
      // number stops the operation before any coefficient changes.
      if (number < 1 || number > kVariableCount) {
        ProgTbx_ReportStepError("Invalid numerical variable number");
        MotionControl_RefreshReorientationWindow();
        return;
      }
    }
    in = Read(st);
  }
  {
    // The block releases the lock before the window is refreshed. The window's queries take the
    // same lock, so one made on this thread during the refresh would otherwise never return.
    std::lock_guard<std::mutex> hold(R().lock);
    Perform(R().state, operation, st, in);
  }
  MotionControl_RefreshReorientationWindow();
}

// Corrects targets given in the current units, in place, and only for a five-axis machine with the
// correction switched on. Elements beyond the first five are not touched.
void ProgTbxStep_ApplyPartReorientation(float targets[20]) {
  if (MotionControl_ConfiguredAxisCount() != 5) return;
  const PartReorientation p = ProgTbxStep_PartReorientationSnapshot();
  if (p.correctionOn != 1) return;
  const FiveAxisSettings five = MotionControl_CopyFiveAxisSettings();
  const float f = Units_GetLinearFactor(Units_GetLinearUnit());
  const float a = Units_GetAngleFactor(Units_GetAngleUnit());
  const auto add = [&](const std::array<float, 6>& c) {
    targets[0] += f * c[kReoDx];
    targets[1] += f * c[kReoDy];
    targets[2] += f * c[kReoDz];
    targets[3] += a * c[kReoRx];
    targets[4] += a * c[kReoRz];  // Ry is not applied
  };
  switch (p.schemeInForce) {
    case 0:
    case 1: {
      // A vane target below the fixture is left alone, except while the
      // corrections are being measured.
      if (p.calculating != 1 && targets[2] < f * static_cast<float>(five.fixtureHeight)) return;
      // Schemes 0 and 1 add the limited coefficients; schemes 2 and 3 below work with the stored
      // ones.
      std::array<float, 6> limited{};
      for (int i = 0; i < kReoCount; ++i) limited[static_cast<size_t>(i)] = Limited(p, i);
      add(limited);
      return;
    }
    case 2:
    case 3: {
      // While calculating, the plain coefficients are added; otherwise only Dx and Dy count,
      // scaled by their multipliers and turned with the two rotary targets.
      if (p.calculating == 1) {
        add(p.coefficients);
        return;
      }
      const float dX = f * p.coefficients[kReoDx] * static_cast<float>(five.reorientationMultipliers[kReoDx]);
      const float dY = f * p.coefficients[kReoDy] * static_cast<float>(five.reorientationMultipliers[kReoDy]);
      // Dividing by the angle factor gives the radians that cos and sin need. At theta = 90
      // degrees and phi = 0, dX = 0.1 with dY = 0 leaves the first target alone and takes 0.1 from
      // the second.
      const float theta = targets[4] / a, phi = targets[3] / a;
      targets[0] -= std::cos(theta) * dX - std::sin(theta) * dY;
      targets[1] -= (std::sin(theta) * dX + std::cos(theta) * dY) * std::cos(phi);
      return;
    }
    default: return;
  }
}

void ProgTbxStep_RegisterPartReorientation() {
  // Hands the motion side its two queries and a function that marks the program as unsaved, so
  // that code need not know the program record.
  MotionControl_SetReorientationHooks({&ProgTbxStep_GetPartReorientation, &ProgTbxStep_IsPartReorientationOn,
                                       [] { ProgTbx_Program().unsaved = 1; }});
}

}  // namespace app
