// The commands that open or close the windows operator mode restricts,
// registered with it at start-up (frame/register.cpp): their owners sit above it.
#include "cad/ids.h"
#include "datagroups/ids.h"
#include "frame/register.h"
#include "io/ids.h"
#include "motion/ids.h"
#include "operatormode/operatormode.h"
#include "runtime/ids.h"
#include "toolwindows/ids.h"

namespace app {

void App_RegisterOperatorModeCommands() {
  // Each row ties a range of command ids to one restricted window. Both ends belong to the range,
  // so a single command repeats its id as first and last. The data groups take three rows, as
  // their commands lie in separate ranges that share kOmDataGroups.
  const struct {
    unsigned first, last;
    int window;
  } rows[] = {
      {kCmdProgramToolbox, kCmdProgramToolbox, kOmProgramToolbox},
      {kCmdIllumination, kCmdIllumination, kOmIllumination},
      {kCmdZoomFocus, kCmdZoomFocus, kOmZoomFocus},
      {kCmdMotionControl, kCmdMotionControl, kOmMotionControl},
      {kCmdSettingsToolbox, kCmdSettingsToolbox, kOmSettingsToolbox},
      {kCmdMeasurementToolbox, kCmdMeasurementToolbox, kOmMeasurementToolbox},
      {kCmdOverlayToolbox, kCmdOverlayToolbox, kOmOverlayToolbox},
      {kCmdAnnotationToolbox, kCmdAnnotationToolbox, kOmAnnotationToolbox},
      {kCmdOpenAllDataGroups, kCmdCloseAllDataGroups, kOmDataGroups},
      {kCmdFirstDataGroup, kCmdLastDataGroup, kOmDataGroups},
      {kCmdOpenAllDataGroupsButton, kCmdOpenAllDataGroupsButton, kOmDataGroups},
  };
  // The ranges rely on the numbering in the ids headers: a command given a number between first
  // and last falls under that row's window too.
  for (const auto& row : rows) OperatorMode_SetCommandWindows(row.first, row.last, row.window);
}
}  // namespace app
