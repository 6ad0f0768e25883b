// The motorized zoom and focus lens: two encoded servo modules on an LDCN
// network (address 1 the zoom, address 2 the focus) driven through the
// vendor's library "LDCNLIB-X64.DLL", loaded by name at start-up. Positions
// are given in percent of each lens' full travel (0 at home, 100 at the far
// limit, both measured at every start-up). Every position update sets the
// image calibration from the zoom-dependent calibration table, which
// optics_calibration.cpp reads, writes and fills.
//
// Threads: no lock and no thread of its own. The window and the start-up
// call it on the GUI thread, the Set Motorized Optics step on the run thread;
// the window refuses its motions while a program runs, which keeps the two
// apart. Every operation blocks its caller until the lens has arrived
// (status polls and short sleeps, bounded by the stage wait limit).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "motion/motorized_optics.h"
#include "nxr/calibration.h"
#include "platform/window.h"

namespace app {

// Filled from "qnZoZuza.mo" at start-up.
inline constexpr int32_t kOpticsHm100 = 0, kOpticsBriskStepper = 1, kOpticsEncodedServo = 2;
struct MotorizedOpticsConfig {
  int32_t present = 0;
  int32_t comPort = 1;  // 1-8
  int32_t controllerKind = kOpticsEncodedServo;
  int32_t limitSwitches = 1;  // 1 single, 2 double
  int32_t zoomPolarity = 0;   // 0 forward, 1 reverse
};

// One lens: the zoom (module 1) or the focus (module 2). Steps are pulses.
struct LensDriveSettings {
  float velocityCoefficient = 1.0f;
  int32_t velocity = 0;  // trunc(coefficient x the lens' base velocity)
  int32_t direction = 1;
  int32_t homingBackwardStep = 0;
  int32_t homingForwardStep = 0;
  int32_t farLimitBackwardStep = 0;
  int32_t fullTravel = 1;  // counts from home to the far limit
  float positionPercent = 0;
};

inline constexpr int32_t kZoomModule = 1, kFocusModule = 2;
inline constexpr int32_t kZoomBaseVelocity = 200000, kFocusBaseVelocity = 500000;
inline constexpr int32_t kLensAcceleration = 20000;
inline constexpr unsigned kLdcnBaudRate = 19200;

// What the Options dialog edits and a complete setup saves. The step sizes
// are those of the two LensDriveSettings.
struct MotorizedOpticsOptions {
  int32_t startFromHome = 0;
  int32_t setInitialPosition = 0;
  float initialZoomPercent = 0, initialFocusPercent = 0;
  float lowestZoomPercent = 0, highestZoomPercent = 100;
  float lowestFocusPercent = 0, highestFocusPercent = 100;
  int32_t zoomHomingBackwardStep = 10000, zoomHomingForwardStep = 8000, zoomFarLimitBackwardStep = 4000;
  int32_t focusHomingBackwardStep = 0, focusHomingForwardStep = 180000, focusFarLimitBackwardStep = 4000;
};

struct LensVelocityCoefficients {
  float zoom = 1.0f, focus = 1.0f;
};

// Rows in increasing zoomPercent; the first `calibrationPointCount` count.
inline constexpr int kZoomCalibrationRows = 50;
inline constexpr int kMinCalibrationPoints = 5, kMaxCalibrationPoints = 50;
struct ZoomCalibrationRow {
  float scaleX = 0, scaleY = 0, zoomPercent = 0;
};
struct ZoomCalibrationTable {
  ZoomCalibrationRow rows[kZoomCalibrationRows] = {};
  int32_t calibrationPointCount = 10;
};

// ---- Configuration, options and state ----
MotorizedOpticsConfig MotorizedOptics_GetConfig();
void MotorizedOptics_SetConfig(const MotorizedOpticsConfig& config);
MotorizedOpticsOptions MotorizedOptics_GetOptions();
// Stores the options as given (the dialog checks them first).
void MotorizedOptics_SetOptions(const MotorizedOpticsOptions& options);
LensVelocityCoefficients MotorizedOptics_GetVelocityCoefficients();
// Stores both coefficients and the velocities they give:
// trunc(zoom x 200000) and trunc(focus x 500000), in single precision.
void MotorizedOptics_SetVelocityCoefficients(float zoomCoefficient, float focusCoefficient);
LensDriveSettings MotorizedOptics_GetZoomDrive();
LensDriveSettings MotorizedOptics_GetFocusDrive();
// The number of modules the library found at start-up (0: nothing moves).
int MotorizedOptics_GetModuleCount();
int MotorizedOptics_HasZoomModule();
int MotorizedOptics_HasFocusModule();
float MotorizedOptics_GetFocusPercent();
// "%.2f" of the position, "0.00" without the lens' module.
std::string MotorizedOptics_FormatZoomPercent();
std::string MotorizedOptics_FormatFocusPercent();
// Sets the Zoom & Focus window's read-outs; nothing while it is closed.
void MotorizedOptics_ShowPositions(const std::string& zoomText, const std::string& focusText);
// While set, position updates leave the image calibration alone.
void MotorizedOptics_SetLensCalibrationInProgress(int inProgress);
int MotorizedOptics_IsLensCalibrationInProgress();

// ---- The library ----
// Loads, binds and initialises the modules; 1 on success, 0 after a
// reported failure (missing library, no module, a module of another type).
int MotorizedOptics_LoadLdcnLibrary(plat::Window* owner);
void MotorizedOptics_UnloadLdcnLibrary(plat::Window* owner);
// Test seams: the name loaded instead of "LDCNLIB-X64.DLL" (messages still
// name that file), empty restoring it; the driver back to its start-up
// state (the library unloaded first).
void MotorizedOptics_SetLibraryNameForTest(const std::string& name);
void MotorizedOptics_ResetDriverForTest();

// ---- One module (address 1 or 2) ----
int MotorizedOptics_IsModuleOk(int address);
int MotorizedOptics_ResetModule(int address);
void MotorizedOptics_MoveModule(int address, int32_t position, int32_t velocity, int32_t acceleration);
void MotorizedOptics_HomeModule(int address, int32_t velocity, int32_t direction, int32_t backwardStep,
                                int32_t forwardStep);
void MotorizedOptics_SeekFarLimit(int address, int32_t velocity, int32_t direction, int32_t farLimitBackwardStep);

// ---- Both lenses ----
// MotorizedOptics_GoToZoomFocus and MotorizedOptics_GetLimits: motorized_optics.h.
void MotorizedOptics_HomeZoomFocus();
void MotorizedOptics_CalibrateTravel();
void MotorizedOptics_CalibrateZoomTravel();
void MotorizedOptics_CalibrateFocusTravel();
void MotorizedOptics_StartZoomIn();
void MotorizedOptics_StartZoomOut();
void MotorizedOptics_StartFocusUp();
void MotorizedOptics_StartFocusDown();
void MotorizedOptics_StopZoom();
void MotorizedOptics_StopFocus();
void MotorizedOptics_UpdatePositions();
// The scale (length per pixel) at that zoom, interpolated in the table.
CalibrationCoefficients MotorizedOptics_LookupZoomCalibration(float zoomPercent);

// ---- Zoom-dependent calibration (optics_calibration.cpp) ----
ZoomCalibrationTable MotorizedOptics_GetCalibrationTable();
// 1 once "EncodedServo.cal" was read at start-up.
int MotorizedOptics_IsCalibrationTableRead();
// The file "EncodedServo.cal" in the Setups folder. A missing file changes
// nothing; a refused one is reported ("ERROR!") and leaves the table.
void MotorizedOptics_ReadCalibrationFile(plat::Window* owner);
// The default table (50 rows of scale 1, 1) unless the file was read.
void MotorizedOptics_SetDefaultCalibration();
// 1 written, 0 not (nothing reported).
int MotorizedOptics_WriteCalibrationFile(plat::Window* owner);
// The point-count dialog; 1 with a count chosen for the next calibration.
int MotorizedOptics_ChooseCalibrationPointCount(plat::Window* owner);
int MotorizedOptics_GetChosenCalibrationPointCount();
// Visits the chosen number of zoom positions, asking the operator to
// calibrate at each; the table and file change only when all are done.
void MotorizedOptics_CalibrateLens(plat::Window* owner);
// The window's "Optical Calibration..." command: program check, password,
// point count, live video, travel measurement, then the calibration.
void MotorizedOptics_OpticalCalibrationCommand(plat::Window* owner);
// The point-count dialog's and the point box's templates.
void MotorizedOptics_RegisterCalibrationTemplates();
// Test seams: a table as if calibrated; back to the start-up state; a
// call with each point's box (0-based point) as soon as it shows.
void MotorizedOptics_SetCalibrationTableForTest(const ZoomCalibrationTable& table);
void MotorizedOptics_ResetCalibrationForTest();
void MotorizedOptics_SetCalibrationPointObserverForTest(std::function<void(plat::Window*, int)> observer);

}  // namespace app
