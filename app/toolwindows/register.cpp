// The folder's registration at start-up (register.h).
#include "toolwindows/register.h"

#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/measurement_toolbox.h"

namespace app {

// Connects the tool windows to the rest of the program by running their registration functions one
// after another, with no state or result of its own. A new registration function takes effect only
// once it is called from here or from another start-up path.
void ToolWindows_Register() {
  ToolWindows_RegisterCommands();
  CoordinateToolbox_RegisterDisplayHooks();
  CountingAndSizing_RegisterOverlayRow();
  ExtendedQuickSave_RegisterCarryoverWindow();
  ExtendedQuickSave_RegisterDdeHooks();
  FocusBlending_RegisterOverlayRow();
  FocusBlending_RegisterSliceCaptureAbort();
  ToolWindows_RegisterMeasureHooks();
  ToolWindows_RegisterOverlayToolboxHooks();
  SettingsToolbox_RegisterCalibrationListener();
  SettingsToolbox_RegisterMotionSettingsHook();
  SettingsToolbox_RegisterDataGroupsQuery();
  SettingsToolbox_RegisterCarryoverWindow();
  MeasurementToolbox_RegisterHooks();
  AnnotationToolbox_RegisterHooks();
}

}  // namespace app
