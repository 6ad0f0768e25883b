// The Part Reorientation step: the one reorientation of the part on a
// five-axis stage that its operations compute and every later target move
// of a Motion Control step applies, and the record fields its settings use.
//
// Threads: the executor and the target correction run on the run thread,
// the settings dialog, the window's queries and the setup lines on the GUI
// thread. The state is read and written only under its own lock, held for
// a copy or one operation's few assignments, never across a call out.
#pragma once

#include <array>

#include "runtime/step_settings.h"

namespace app {

enum ReorientationCoefficient : int { kReoDx = 0, kReoDy, kReoDz, kReoRx, kReoRy, kReoRz, kReoCount };

// The operations, as the step's settings number them.
enum ReorientationOperation : int {
  kReoReset = 0,
  kReoComputeA = 1,
  kReoComputeB = 2,
  kReoComputeC = 3,
  kReoStartCalculations = 4,
  kReoFinishCalculations = 5,
  kReoEnable = 6,
  kReoDisable = 7,
  kReoLimitsOn = 8,
  kReoLimitsOff = 9,
  kReoComputeCorrections = 10,
  kReoAddOffsets = 11,
};

// Schemes 0 and 1 are for vanes, 2 and 3 for blades.
inline constexpr int kReoSchemeCount = 4;

struct PartReorientation {
  std::array<float, kReoCount> coefficients{};  // Dx Dy Dz (metres), Rx Ry Rz (radians)
  int calculating = 0;
  int limitsOn = 0;
  int correctionOn = 1;
  int schemeInForce = 2;
  std::array<float, kReoCount> lower{-0.001f, -0.001f, -0.001f, -0.00175f, -0.00175f, -0.00175f};
  std::array<float, kReoCount> upper{0.001f, 0.001f, 0.001f, 0.00175f, 0.00175f, 0.00175f};
};

// A copy of the state as it stands.
PartReorientation ProgTbxStep_PartReorientationSnapshot();
// Back to the state of start-up (tests).
void ProgTbxStep_ResetPartReorientationForTest();

// The six coefficients, each held within its limits while the limits are
// on, and the scheme in force (0-based).
void ProgTbxStep_GetPartReorientation(float coefficients[6], int* scheme);
// 1 while the reorientation is applied to target moves.
int ProgTbxStep_IsPartReorientationOn();

// The twelve limits the complete setup file keeps: coefficient 0-5 (Dx to
// Rz), upper 0 for the lower limit, 1 for the upper one; metres or radians.
float ProgTbxStep_GetReorientationLimit(int coefficient, int upper);
void ProgTbxStep_SetReorientationLimit(int coefficient, int upper, float value);

// Fills the correction-coefficients window's hooks (start-up).
void ProgTbxStep_RegisterPartReorientation();

// Which fields of the kind's record block hold what, for the executor and
// the dialog alike (runtime/step_settings.h gives the reasons).
struct ReorientationStep {
  const StepReorientationSettings& s;
  int operation() const { return s.partReorientationSetting; }
  int scheme() const { return s.correctionSchemeSelector; }
  // Numerical variables of A1 / P1, A2 / P2, A3 / P5, B1 / P3, B2 / P4,
  // C1 / P6, P2X and P4Y, in that order.
  std::array<int, 8> variables() const {
    return {s.datumNumberA1P1Error, s.datumNumberA1A2P2, s.datumNumberA1A3P5, s.datumNumberA1B1P3,
            s.datumNumberA1B2P4,    s.datumNumberA1C1P6, s.datumNumberP2xError, s.datumNumberP4yError};
  }
  // Row A1, A2, A3, B1, B2, C1; column the stage axis 1-5.
  float datum(int row, int column) const { return s.referenceTable[static_cast<size_t>(row * 5 + column)]; }
  std::array<float, 6> offsets() const {
    return {s.reorientationValue1, s.reorientationValue2, s.reorientationValue3,
            s.reorientationValue4, s.reorientationValue5, s.reorientationValue6};
  }
  std::array<float, 6> correctionFactors() const {
    return {s.correctionFactor1, s.correctionFactor2, s.correctionFactor3,
            s.correctionFactor4, s.correctionFactor5, s.correctionFactor6};
  }
};

}  // namespace app
