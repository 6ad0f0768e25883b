// The motion start-up settings: the warning and message before the
// start-up homing, retraction of axes before it, the Settings Toolbox
// button whose motion settings it borrows, the other axes it homes, the
// motor-error display and the restoring of the axis locks. Kept in
// "qnZoZuza.mcs" in the program's root folder and edited in "Motion Control
// Startup Settings" (the Motion Control window's "&Startup").
//
// GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace app {

// One axis to retract before homing: the side of its limit (0 positive,
// 1 negative), whether it returns afterwards, and its axis number (1-20).
struct MotionRetractEntry {
  int32_t limitSide = 0;
  int32_t returnAfterHoming = 0;
  int32_t axisNumber = 1;
};

struct MotionStartupSettings {
  int32_t warnBeforeHoming = 1;
  int32_t customizeHomingMessage = 0;
  std::string homingMessage;  // UTF-8; line breaks are CR LF
  int32_t retractBeforeHoming = 0;
  int32_t retractSimultaneously = 1;
  int32_t retractCount = 1;
  MotionRetractEntry retractEntries[20];  // axisNumber = entry number at start-up
  int32_t useSettingsToolboxForHoming = 0;
  int32_t settingsToolboxButton = 1;  // 1-20
  int32_t displayMotorErrors = 1;
  int32_t restoreAxisLock = 0;
  int32_t homeOtherAxesDuring2DMapping = 0;
  int32_t homeAxisDuring2DMapping[20] = {1, 1};
  int32_t loaded = 0;               // 1 after the file was read completely
  int32_t mapStartupDisabled = 0;   // 1 while a file is read and after a failed read
  MotionStartupSettings();
};

// The module's settings (start-up values until the file is read).
MotionStartupSettings& MotionControl_StartupSettings();
// Start-up, before the file is read: the retract entries only.
void MotionControl_ResetStartupSettings();
// Reads "qnZoZuza.mcs" (when the stage hardware is there, its controller is
// not "None" and it has axes); 1 when read, else 0. Messages go to owner.
int MotionControl_LoadStartupSettings(plat::Window* owner);
// Writes "qnZoZuza.mcs" through the safe save; a failure shows its message.
void MotionControl_SaveStartupSettings(plat::Window* owner);
// "Motion Control Startup Settings", modal, unless already open.
void MotionControl_ShowStartupSettingsDialog(plat::Instance instance, plat::Window* owner);

}  // namespace app
