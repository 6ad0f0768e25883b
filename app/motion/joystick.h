// The joysticks: joystick 1 jogs the stage (X handle axis 0, Y handle axis 1,
// Z handle `JoystickZAxis`) or, without a stage that can jog, moves the CAD
// overlay; joystick 2 moves the overlay. The calibration (extreme and rest
// readings, "qnZoZuza.joy" in the root folder), the start and stop
// thresholds derived from it, the per-handle jog states and the buttons live
// here. GUI thread only: the main window's filter chain offers every message
// to the two handlers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace app {

// Raw coordinates as the device reports them. minusReading may lie above
// plusReading (a handle whose coordinate falls toward its plus extreme).
struct JoystickCalibration {
  int32_t minusReading[3] = {};  // X, Y, Z
  int32_t plusReading[3] = {};
  int32_t restX = 0, restY = 0, restZ = 0;
};

struct JoystickThresholds {
  int32_t startMinus[3] = {};
  int32_t startPlus[3] = {};
  int32_t stopMinus[3] = {};
  int32_t stopPlus[3] = {};
};

// Handle states: 0 idle, 1 jogging with direction flag 1, 2 jogging with
// direction flag 0. The overlay's joystick handlers use the same states and
// thresholds while a handle moves the overlay.
inline constexpr int kJoystickIdle = 0;
inline constexpr int kJoystickJogDirection1 = 1;
inline constexpr int kJoystickJogDirection0 = 2;

// Start-up: reads the calibration (or asks for it), sets each joystick's
// movement threshold and captures it. Its outcome is not looked at.
void Joystick_Initialize(plat::Window* mainWindow);
// Stops the jogs that run, then releases the captures.
void Joystick_Shutdown();

// 1 when the message was a joystick message of that joystick and was
// consumed; 0 otherwise, and always while the joystick is absent or not
// captured.
int Joystick_HandleJoystick1Message(plat::Window*, unsigned, plat::WParam, plat::LParam);
int Joystick_HandleJoystick2Message(plat::Window*, unsigned, plat::WParam, plat::LParam);

// 1 while a handle of joystick 1 jogs; other moves are not started meanwhile.
int Joystick_IsJogActive();
// Joystick 1 or 2. The thresholds are computed again from the calibration
// and the two fractions of the motion settings.
void Joystick_ComputeThresholds(int joystick);
int Joystick_IsPresent(int joystick);
int Joystick_IsCaptured(int joystick);
void Joystick_Capture(int joystick);
void Joystick_ReleaseCapture(int joystick);
// The seven prompts; 1 when complete. The readings taken stay either way.
int Joystick_Calibrate(plat::Window* owner, int joystick);
// 1 when all eight lines of "qnZoZuza.joy" were read.
int Joystick_ReadCalibrationFile();
void Joystick_WriteCalibrationFile(plat::Window* owner);

// The selected third axis (`JoystickZAxis`, 0-based, 2-9; 2 at start-up).
int Joystick_GetZAxis();

// The state the overlay's handlers read and change: joystick 1 or 2, handle
// 0 X, 1 Y, 2 Z.
int Joystick_GetHandleState(int joystick, int handle);
void Joystick_SetHandleState(int joystick, int handle, int state);
JoystickThresholds& Joystick_Thresholds(int joystick);
JoystickCalibration& Joystick_CalibrationOf(int joystick);

// The calibration file's text: parsed into both joysticks (zeroed first; 1
// when all eight lines held their numbers) and written from them.
int Joystick_ParseCalibrationText(std::string_view text, JoystickCalibration* joystick1,
                                  JoystickCalibration* joystick2);
std::string Joystick_CalibrationText(const JoystickCalibration& joystick1, const JoystickCalibration& joystick2);
std::string Joystick_CalibrationPath();

// Where the messages go that move the CAD overlay (it sits above motion).
// Filled by cad (the overlay's translation and rotation); an empty field
// consumes the message and does nothing.
struct JoystickOverlayHooks {
  void (*moveXY)(plat::LParam lParam) = nullptr;           // joystick 1 X and Y
  void (*rotate)(plat::LParam lParam) = nullptr;           // joystick 1 Z
  void (*joystick2MoveXY)(plat::LParam lParam) = nullptr;  // joystick 2 X and Y
  void (*joystick2Rotate)(plat::LParam lParam) = nullptr;  // joystick 2 Z
  void (*button)(plat::WParam wParam) = nullptr;           // either joystick's buttons
};
void Joystick_SetOverlayHooks(const JoystickOverlayHooks& hooks);

}  // namespace app
