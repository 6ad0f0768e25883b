// The multi-magnification lens: a motorized turret on one stage axis that
// selects one of three magnifications by turning its motor to a stored
// position (revolutions counted from where homing leaves it). Its settings
// live in "qnZoZuza.mml" of the root folder; "Multi-Mag Lens Control"
// (command 11300) jogs, homes and turns it and stores the three positions and
// their names. The settings and the moves are in multi_mag.cpp, the window in
// multi_mag_window.cpp, the file's text in multi_mag_file.cpp.
//
// The window, the menu command and the poll hook run on the GUI thread;
// MultiMag_Home and MultiMag_MoveToPosition block their caller's thread (the
// GUI thread or the program's run thread) while the displacement worker
// turns the lens. The settings record has no lock: only the start-up read
// and the window change it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace app {

inline constexpr int kMultiMagPositionCount = 3;
inline constexpr int kMultiMagNameLimit = 79;     // characters a position name keeps
inline constexpr int kMultiMagAddressLimit = 19;  // characters of the drive's IP address

// The window's controls.
enum MultiMagControlId : unsigned {
  kMmlOk = 11301,
  kMmlCancel = 11302,
  kMmlHelp = 11303,
  kMmlStop = 11304,
  kMmlReadingLabel = 11305,
  kMmlReading = 11306,
  kMmlMoveLabel = 11307,
  kMmlPlus = 11308,
  kMmlMinus = 11309,
  kMmlSlow = 11310,
  kMmlMedium = 11311,
  kMmlFast = 11312,
  kMmlHome = 11313,
  kMmlSetFirst = 11314,   // "Set" of magnifications 0-2: 11314-11316
  kMmlNameFirst = 11317,  // the name edits: 11317-11319
  kMmlGoFirst = 11320,    // "Go": 11320-11322
  kMmlGoTo = 11323,
  kMmlTarget = 11324,
};
inline constexpr const char* kMultiMagClass = "MultiMag_WindowClass";
inline constexpr const char* kMultiMagTitle = "Multi-Mag Lens Control";

// The one process-wide record, fields in the file's order.
struct MultiMagLensSettings {
  int32_t enabled = 0;
  char axisLetter = 'A';
  std::string driveIpAddress = "0.0.0.0";
  int32_t axisIndex = 3;       // 0-based stage axis that turns the lens
  int32_t encoderChannel = 3;  // its channel on the encoder board
  float motorPolarity = 1.0f;
  float encoderPolarity = 1.0f;
  double countsPerRevolution = 200.0;
  float threadsPerInch = 12800.0f;
  float velocity = 0.5f;  // rev/s
  float jogFast = 0.5f;
  float jogMedium = 0.1f;
  float jogSlow = 0.01f;
  float convergenceTolerance = 2.0f;
  float initialVelocityPercent = 100.0f;
  float holdCurrentPercent = 30.0f;
  float runCurrentPercent = 90.0f;
  int32_t rampUpSteps = 1;
  int32_t rampDownSteps = 1;
  float acceleration = 100.0f;  // rev/s²
  float deceleration = 100.0f;
  std::string positionNames[kMultiMagPositionCount] = {"Pos 0", "Pos 1", "Pos 2"};
  float positions[kMultiMagPositionCount] = {};  // revolutions from the homed position
};

// The record the settings toolbox, the parcentrality correction and the
// servo drives read.
MultiMagLensSettings& MultiMag_Settings();

// Start-up, after the settings toolbox is loaded: defaults, the
// parcentrality records, the file, and the lens axis when the file was read
// completely. Returns 1.
int MultiMag_Initialize();
// Shut-down: the parcentrality correction's, then the window closes.
void MultiMag_Shutdown();
// Enables command 11300 in both main menus when the lens is enabled.
void MultiMag_InitializeMenu();
// Command 11300: closes the window, or opens it unless a program runs.
void MultiMag_ToggleWindow();
plat::Window* MultiMag_GetWindow();
int MultiMag_IsWindowOpen();
void MultiMag_CloseWindow();
// Carry-over record 16 (start-up's hooks).
void MultiMag_RegisterCarryoverWindow();

// Turns the lens to `target` revolutions: nothing while a displacement runs,
// an "ERROR!" box while the stop-motion input holds the stage. With
// waitForStop 1 returns when the turn ends or is aborted.
void MultiMag_MoveToPosition(plat::Window* owner, float target, int waitForStop);
// Turns the lens 1000 revolutions back, waits, and zeroes its axis there.
void MultiMag_Home(plat::Window* owner);

// Each tick of the position poll: reads the lens' axis and shows its reading
// when the lens is enabled.
void MultiMag_RefreshFromEncoder();
// Shows the current reading in the open window's read-out.
void MultiMag_ShowReading();
// The lens position in revolutions (the raw count when countsPerRevolution
// is 0), as the last read of its axis left it.
float MultiMag_CurrentReading();

void MultiMag_SetDefaults();
// 1 when "qnZoZuza.mml" was read completely, else 0 (missing file included).
int MultiMag_LoadSettings(plat::Window* owner);
// 1 written through the safe save; else "Cannot open file" and the path.
int MultiMag_SaveSettings(plat::Window* owner);
// Configures the lens axis in the stage records (the file's set-up step).
void MultiMag_ApplyAxisSettings();

// The lens' own networked servo drive, which the drives' keep-alive, Stop
// All and session close also serve: whether the lens control is enabled,
// and the 0-based stage axis index of its drive (may lie beyond the
// configured axes, or outside 0-19 after a failed read), as the start-up
// left them. Safe from any thread.
int MultiMag_IsLensControlEnabled();
int MultiMag_LensAxisIndex();

}  // namespace app
