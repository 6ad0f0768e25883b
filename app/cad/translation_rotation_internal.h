// What the Translation / Rotation window's files share: the window state,
// the auto-repeat timers and the steps, the readouts and targets, and the
// centre-of-rotation changes that keep the overlay in place.
#pragma once

#include <cstdint>
#include <string>

#include "common/placement.h"
#include "drawing/cad_drawing.h"
#include "platform/window.h"

namespace app {
namespace translation_rotation {

// Control and command ids of the window and its settings dialog.
enum : int {
  kUp = 9110, kDown = 9111, kLeft = 9112, kRight = 9113, kReset = 9114, kSpeedGroup = 9115,
  kSlow = 9116, kMedium = 9117, kFast = 9118, kTurnMinus = 9122, kTurnPlus = 9123,
  kSetX = 9124, kReadX = 9125, kSetY = 9126, kReadY = 9127, kSetAngle = 9128, kReadAngle = 9129,
  kGoX = 9130, kTargetX = 9131, kGoY = 9132, kTargetY = 9133, kGoAngle = 9134, kTargetAngle = 9135,
  kDisengage = 9136,
  kImageGroup = 9141, kImageDifference = 9142, kSuperimpose = 9143, kTransparencyLabel = 9144,
  kTransparency = 9145, kTransparencySpin = 9146, kScalingBar = 9147, kScaling = 9148, kScalingLabel = 9149,
  kScalingHigh = 9150, kScalingLow = 9151, kTransparency0 = 9152, kTransparencyHalf = 9153, kTransparency1 = 9154,
  kSectionGroup = 9155, kAnalysis = 9156, kReport = 9157,
  kOutput = 9179, kCentre = 9180, kAutoAlign = 9181, kFit = 9182, kModeXY = 9183, kModeR = 9184,
  kModeX = 9185, kModeY = 9186,
  kCentreGroup = 9196, kCentreMode1 = 9197, kCentreMode2 = 9198, kCentreMode0 = 9199,
  kMenuSettings = 9400,
  // The settings dialog.
  kSetRot0 = 9403, kSetRot1 = 9405, kSetRot2 = 9407, kSetTrans0 = 9410, kSetTrans1 = 9412, kSetTrans2 = 9414,
  kSetMovesOverlay = 9416, kSetMovesView = 9417, kSetOk = 9418, kSetReset = 9419, kSetCancel = 9420,
  kSetOrigin = 9421, kSetDrawingCentre = 9422, kSetBilinear = 9425, kSetNearest = 9426, kSetUserPoint = 9428,
  kSetUserXLabel = 9429, kSetUserX = 9430, kSetUserYLabel = 9431, kSetUserY = 9432, kSetMarker = 9433,
  kSetAudible = 9434,
};

inline constexpr const char* kClassName = "DXFTranslationRotationClass";
inline constexpr const char* kMenuName = "DXF_TranslationRotation_Menu";
inline constexpr const char* kSettingsDialog = "DXF_TRANSLATIONROTATION_SETTINGS";
inline constexpr const char* kCaption = "Overlay Translation / Rotation";
// The auto-align buttons' state, posted by a thread other than the window's.
inline constexpr unsigned kMsgAutoAlignButtons = plat::kWmApp + 1;
inline constexpr const char* kWaitForAutoAlign =
    "You must wait for the Auto-Align operation to complete\nbefore carrying out this operation.";

// One auto-repeat timer: whether it runs and the direction it steps in
// (1 x-, 2 x+, 3 y+, 4 y-, 5 angle-, 6 angle+).
struct RepeatTimer {
  int active = 0;
  int code = 0;
  int idle = 1;  // 0 while its step runs
};

struct State {
  int open = 0;
  plat::Window* window = nullptr;  // while it exists
  int cw = 8, ch = 16;             // the desktop font's average width and height
  int x = 0, y = 0, firstShow = 1;
  WindowPlacement settingsPlacement;
  RepeatTimer timers[3];  // x, y, rotation
  int refreshIdle = 1;
  int refreshRunning = 0;
  int frozen = 0;  // "Disengage Image Capture" held
  // Placing the user centre with the mouse.
  int placing = 0;
  double hover[2] = {0, 0}, hoverMirrored[2] = {0, 0};
  double placingStart[2] = {0, 0};
  int placingStartValid = 0;
};
State& S();

// Timers through the test seam.
void StartTimer(std::uintptr_t id, unsigned periodMs, plat::TimerProc proc);
void StopTimer(std::uintptr_t id);
// The timer of a direction code (0 x, 1 y, 2 rotation) and its procedure.
int TimerSlot(int code);
plat::TimerProc TimerProcOf(int slot);

bool AutoAlignRuns();
// Refuses a command with the auto-align message while a run is active.
bool RefusedDuringAutoAlign(plat::Window* owner);
bool IsCadOverlay();
bool ToolShapeDefined();

// Pixels of a length in metres with the pixel size s (0 for a size below 1e-10).
double PixelsOf(double metres, double s);
void PixelSize(float* sx, float* sy);
// The overlay-shifted image centre of the current image; false without one.
bool ShiftedImageCentre(double point[2]);
// A measurement in progress takes the overlay-shifted centre as its point.
void UpdateMeasurementPoint();

// The readouts and the target fields of the window.
void RefreshReadouts();
void WriteTargets();
void ReadTargets();
// A text as a finite number (anything else 0).
double FiniteNumber(const std::string& text);

// The image position of the drawing's centre; false without a drawing,
// image or mapping.
bool DrawingCentreOnImage(double point[2]);
// The translation moved by the drawing centre's shift since p0.
void KeepInPlace(const double p0[2]);
// Centre-of-rotation mode change (with the user centre for mode 2) that
// keeps the overlay where it is.
void ChangeCentreMode(int mode, const double* userCentre);
void BeginPlacing();
void EndPlacing();

// Window side (translation_rotation_window.cpp).
void UpdateButtons();
void RunSettingsDialog(plat::Window* owner);
void OnCommand(plat::Window* window, unsigned id, unsigned code);

}  // namespace translation_rotation
}  // namespace app
