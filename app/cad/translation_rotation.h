// The "Overlay Translation / Rotation" tool window: press-and-hold arrows
// that shift and turn the live overlay at one of three speeds, readouts and
// targets relative to a zero the operator sets, the centre of rotation
// (drawing origin, drawing centre or a point picked on the image),
// re-centring at the stage position, the auto-align buttons, "Output", the
// overlay image's mode, transparency and scaling, and the settings dialog.
// Also the joysticks' control of the overlay, which steps through the same
// auto-repeat timers.
//
// The window lives with live video: live video opens it when the live
// overlay can be moved and closes it when it stops; its close box stops live
// video. Everything it changes lives in `CadOverlayPlacement` and in the
// overlay image's settings.
//
// Threads: GUI thread only (window procedure, timers, mouse hook). The
// live-video thread reads the placement through its lock.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

// Timers of the window: the three auto-repeat timers and the readouts'.
inline constexpr std::uintptr_t kTimerMoveX = 9119, kTimerMoveY = 9120, kTimerRotate = 9121;
inline constexpr std::uintptr_t kTimerReadouts = 9140;

// Start-up: the degrees-to-radians factor and the full turn; returns the factor.
double DXFOverlay_InitAngleConstants();
double DXFOverlay_DegreesToRadians();
double DXFOverlay_FullTurn();

// Opens the window when closed; when open, stops live video (if on) and closes it.
void DXFOverlay_ToggleTranslationRotation(plat::Window* owner);
// When open: stops live video if on, then closes the window.
void DXFOverlay_CloseTranslationRotation();
plat::Window* DXFOverlay_GetTranslationRotationWindow();
// Repaints the window when it exists (after a preset recall or a program step
// changed the placement).
void DXFOverlay_RepaintTranslationRotation();
// The buttons' checks and the overlay image's controls from the settings.
void DXFOverlay_UpdateTranslationRotationButtons();
// Current increments := those of the current period's speed (any other
// period changes nothing); after a setup is restored and after the settings.
void DXFOverlay_ApplySpeedIncrements();
// A speed (kSpeedSlow, kSpeedMedium, kSpeedFast): the period and the
// current increments, then the buttons refreshed.
void DXFOverlay_SetSpeed(int speed);
// The saved screen position, x in the low 32 bits and y in the high; a
// position whose x and y are both non-zero is used at the next opening.
std::int64_t DXFOverlay_GetTranslationRotationWindowPos();
void DXFOverlay_SetTranslationRotationWindowPos(std::int64_t packed);
// The auto-align buttons idle (1) or running (0).
void DXFOverlay_SetAutoAlignButtons(int enable);
// What the CAD overlay asks the tool presetter (it sits above this folder):
// whether a tool shape is its drawing (the rotation controls and modes are
// disabled then, the entity results not drawn) and whether a tool is being
// checked (auto-align then runs on the live image). Filled by the frame
// (frame/register.cpp), whole; an unset field answers 0.
struct PresetterQueries {
  int (*toolShapeDefined)() = nullptr;
  int (*toolCheckInProgress)() = nullptr;
};
void DXFOverlay_SetPresetterQueries(const PresetterQueries& queries);
// 1 while the tool presetter has a tool shape as its drawing (through the query).
int DXFOverlay_IsToolShapeDefined();
// 1 while the tool presetter checks a tool (through the query).
int DXFOverlay_IsToolCheckInProgress();
// Live video's start: opens the window when the live overlay can be moved.
void DXFOverlay_OpenWithLiveVideo(plat::Window* owner);
// The window's menu and its settings dialog.
void DXFOverlay_RegisterTranslationRotationTemplates();

// The auto-repeat steps: each ignores ids but its own.
void DXFOverlay_MoveXTimerProc(plat::Window* window, unsigned message, std::uintptr_t id, std::uint32_t time);
void DXFOverlay_MoveYTimerProc(plat::Window* window, unsigned message, std::uintptr_t id, std::uint32_t time);
void DXFOverlay_RotateTimerProc(plat::Window* window, unsigned message, std::uintptr_t id, std::uint32_t time);

// The joysticks: x and y of joystick 1 or 2 (x low word, y high word), their
// z (nothing), and either joystick's button word.
void DXFOverlay_JoystickMoveXY(plat::LParam position);
void DXFOverlay_Joystick2MoveXY(plat::LParam position);
void DXFOverlay_JoystickRotate(plat::LParam position);
void DXFOverlay_Joystick2Rotate(plat::LParam position);
void DXFOverlay_JoystickButton(plat::WParam buttons);

// Test seam: how the auto-repeat timers start and stop (a fake clock in
// tests); null functions restore the platform's timers.
struct TranslationRotationTimers {
  std::uintptr_t (*start)(plat::Window* window, std::uintptr_t id, unsigned periodMs, plat::TimerProc proc) = nullptr;
  bool (*kill)(plat::Window* window, std::uintptr_t id) = nullptr;
};
void DXFOverlay_SetTranslationRotationTimersForTest(const TranslationRotationTimers& timers);

}  // namespace app
