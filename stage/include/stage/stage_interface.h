// What crosses the boundary between the motion-control host and a stage
// plug-in: the unit selector, the host's axis record (field order is the
// host's own layout, which plug-ins read directly), and the callback types
// some operations take. Every plug-in export returns a signed 32-bit status,
// 0 for success, and takes the owner window of its message boxes first.
#pragma once

#include <cstdint>

namespace plat {
struct Window;
}

#define STAGE_API extern "C" __attribute__((visibility("default")))

// Unit of every position crossing the boundary: 0 inch, 1 mil,
// 2 millimetre, 3 micrometre, anything else metre (so the host's pixel
// code 4 selects metres).
typedef int32_t StageUnits;

// Factor per metre of a unit: metres x factor = value in the unit.
inline double StageUnitFactor(StageUnits units) {
  switch (units) {
    case 0: return 39.3700787402;
    case 1: return 39370.0787402;
    case 2: return 1000.0;
    case 3: return 1000000.0;
    default: return 1.0;
  }
}

// Inches per metre, used by every lead-screw conversion.
inline constexpr double kStageInchesPerMetre = 39.3700787402;

// One axis of the stage as the host keeps it; 20 of them, element 0 is
// axis 1.
struct StageAxisRecord {
  char name;                  // axis letter, upper case
  int32_t motorized;
  int32_t rotary;
  float threadsPerInch;       // drive revolutions per inch of travel
  float motorPolarity;        // +1 or -1
  int32_t canAutoFocus;
  int32_t dcMotor;            // 1: moved through digital outputs, no commands
  int32_t dcForwardChannel;
  int32_t dcReverseChannel;
  int32_t velocityControl;
  int32_t velocityChannel;
  int32_t hasEncoder;
  int32_t encoderChannel;
  double encoderResolution;   // metres per count
  float encoderPolarity;      // +1 or -1
  int32_t homePolarity;
  char driveIpAddress[20];
  int32_t driveSocket;
  int32_t limitSwitches;
};

inline constexpr int kStageMaxAxes = 20;

// Generic go-to: refreshes the host's external position of an axis before
// the plug-in reads it (called with flag 0).
typedef void (*StagePositionReaderProc)(int32_t axis, int32_t flag);
// Galil: offset for axis 1 from the position of axis 2.
typedef float (*StageXCorrectionProc)(float axis2Position);
// Galil: corrects the positions of axes 1 and 2 in place.
typedef void (*StagePairCorrectionProc)(float* positions);
