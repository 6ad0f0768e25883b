// The runtime's settings dialogs that steps and the options dialog open:
// error settings, the emergency-stop watchdog and a step's output triggers.
#pragma once

#include "platform/window.h"
#include "runtime/output_triggers.h"

namespace app {

// The seven error settings as the options dialog hands them over.
struct ProgTbxErrorSettings {
  int silenceNonCriticalErrors = 0;
  int stopOnError = 1;
  int setResultOnError = 0;
  int errorResultVariable = 1;
  int errorResultValue = 0;
  int jumpOnError = 0;
  int errorJumpStep = 1;
};

// "Program Toolbox Options - Error Settings" on *settings: 1 on OK (then
// updated), 0 on Cancel (unchanged).
int ProgTbx_ShowErrorSettings(plat::Window* owner, ProgTbxErrorSettings* settings);
// "Watchdog Signal Settings": on OK the options' watchdog source, level and
// channel change at once; 1 on OK.
int ProgTbx_ShowWatchdogSettings(plat::Window* owner);
// "Output settings" on a step's triggers: 1 on OK (then updated), 0 on Cancel.
int ProgTbx_ShowOutputTriggers(plat::Window* owner, OutputTriggerSettings* settings);
// The data-group part alone (the Wait step's settings); 1 on OK, 0 on Cancel.
int ProgTbx_ShowDataGroupOutput(plat::Window* owner, OutputTriggerSettings* settings);

}  // namespace app
