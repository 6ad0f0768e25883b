// The stage model: what each of the 20 axes is, which controller drives the
// stage, how every axis moves and where it is now. Plain process-wide
// records: the hardware side is written once at start-up (configuration
// file or dialog), the settings side by the motion settings dialog and the
// setup files, both on the GUI thread; the move workers and the position
// poll read them.
//
// Positions are the exception: every thread reads and writes them, so they
// go through whole-word atomic loads and stores (the pointer getters are
// for the GUI thread's readers, which never race a writer of their own).
//
// Units: distances the model keeps (tolerances, ranges, resolutions) are in
// metres; positions are in the current linear unit for a linear axis and in
// the current angle unit for a rotary one (one inch-equivalent of a rotary
// axis is one degree). `MotionControl_UnitFactor` is the one conversion.
#pragma once

#include <array>
#include <cstdint>

#include "stage/stage_interface.h"
#include "stagestate/stage_readers.h"

namespace app {

inline constexpr int kMaxAxes = kStageMaxAxes;

enum MotionControllerType : int32_t {
  kControllerBuiltInStepper = 0,
  kControllerOrbitPlugin = 1,
  kControllerGalil = 2,
  kControllerSerialPlugin = 3,
  kControllerNone = 4,
  kControllerAmpDrives = 5,
};

// The stage hardware ("qnZoZuza.mc"); the CAD overlay keeps its two
// tracking axes itself.
struct MotionControlConfig {
  int32_t hardwarePresent = 0;
  int32_t motorControllerPresent = 1;
  int32_t controllerType = kControllerAmpDrives;
  int32_t comPort = 1;
  // A station has no encoder board until one is configured: a board that
  // is not there reads 0 for ever, and a move corrected on its word never
  // arrives.
  int32_t encoderBoardPresent = 0;
  int32_t encoderBoardNumber = 0;
  int32_t encoderBoardKind = 0;  // 0 PCI-QUAD04, 1 USB-QUAD08, 2 the controller's own inputs
  int32_t axisCount = 3;
  int32_t emergencyStopPresent = 0;
  int32_t emergencyStopNormallyOpen = 0;
  int32_t ethernet = 0;
  std::array<int32_t, kMaxAxes> axisVelocityLimitOn{};
  std::array<float, kMaxAxes> axisVelocityLimit{};
  int32_t overlayStepAxis = -1;
};

// How one axis moves; velocities in rev/s, accelerations in rev/s²,
// distances in metres.
struct AxisMotionSettings {
  float velocity = 3.0f;
  float acceleration = 250.0f;
  float deceleration = 250.0f;
  float convergenceTolerance = 0.0f;
  float initialVelocityPercent = 100.0f;
  int32_t rampUpSteps = 1;
  int32_t rampDownSteps = 1;
  float holdCurrentPercent = 30.0f;
  float runCurrentPercent = 70.0f;
  std::array<int32_t, 4> autoFocusRoi{100, 380, 540, 100};  // left, top, right, bottom; y up
  float autoFocusRange = 0.01f;
  float autoFocusVelocity = 0.3f;
  float jogSlow = 0.1f;
  float jogMedium = 1.0f;
  float jogFast = 5.0f;
  int32_t joystickPolarity = 0;
};

struct MotionControlSettings {
  int32_t incrementalTargets = 0;
  int32_t alwaysRetract = 0;
  int32_t moveInSequence = 0;
  int32_t autoFocusRoiAtRuntime = 0;
  int32_t applyMovementConditions = 0;
  float encoderRefreshPeriod = 0.1f;  // seconds
  int32_t convergenceIterations = 8;
  float joystickStartThreshold = 0.5f;
  float joystickStopThreshold = 0.3f;
};

// The records themselves. Axis indexes are 0-19; out-of-range indexes are
// the caller's fault and are not checked here.
StageAxisRecord& MotionControl_AxisRecord(int axis);
// The configured axis count kept within 0-20, for walks over the axes.
int MotionControl_ConfiguredAxisCount();
MotionControlConfig& MotionControl_Config();
AxisMotionSettings& MotionControl_ActiveAxisSettings(int axis);
// The copy the motion settings dialog edits and applies over the active one.
AxisMotionSettings& MotionControl_EditedAxisSettings(int axis);
MotionControlSettings& MotionControl_Settings();
// The order of a move one axis at a time.
std::array<int32_t, kMaxAxes>& MotionControl_AxisSequence();
// The servo drives' per-axis connection flag, cleared at start-up.
int MotionControl_IsDriveConnected(int axis);
void MotionControl_SetDriveConnected(int axis, int connected);

// Start-up defaults of every record, positions and locks; points the
// overlay's positions at the live ones. Called once before the
// configuration is read.
void MotionControl_SetDefaultStageModel();
// The defaults of the 20 active motion settings (also the motion settings
// dialog's "Reset").
void MotionControl_SetDefaultAxisMotionSettings();

// The velocity limit of that axis alone; a velocity is only ever lowered.
float MotionControl_ClampVelocity(int axis, float velocity);
float MotionControl_GetAxisVelocity(int axis);

int MotionControl_IsAxisLocked(int axis);
void MotionControl_SetAxisLocked(int axis, int locked);

// Positions, atomically per axis.
float MotionControl_GetAxisPosition(int axis);
void MotionControl_StoreAxisPosition(int axis, float position);
// The positions the CAD overlay follows: the live ones unless an overlay
// step points them at a stored copy for the length of its work (nullptr
// points them back).
const float* MotionControl_GetOverlayAxisPositions();
void MotionControl_SetOverlayAxisPositions(const float* positions);

// Metres to the current unit of the axis' kind (linear factor, or the
// rotary-axis factor of the angle unit for a rotary axis).
float MotionControl_UnitFactor(int axis);

// The configuration's consequences, computed once it is read: any of the 20
// records may auto-focus; DC-motor axes among the configured ones (raised,
// never cleared, when the stage hardware is present and a configured axis
// is a DC motor; read with MotionControl_HasDcMotorAxes, stage_readers.h).
void MotionControl_UpdateDerivedAxisFlags();
int MotionControl_AnyAxisCanAutoFocus();
// Test seam: both derived flags down again, as before the configuration is
// read (the DC-motor flag is otherwise only ever raised).
void MotionControl_ResetDerivedAxisFlagsForTest();

// 1 when the quadrature encoder board counts this axis (board present, kind
// 0 or 1, the axis has an encoder, and the board has not been found to read
// nothing for it).
int MotionControl_BoardCountsAxis(int axis);

// An encoder board that is configured but reads nothing for an axis (its
// library is missing, or its count stood still while the controller moved
// the axis): from then on the axis' read-out comes from the controller and
// no move is corrected on the board's word. Cleared with the stage model's
// defaults.
int MotionControl_IsBoardSilent(int axis);
void MotionControl_SetBoardSilent(int axis, int silent);

}  // namespace app
