// The tool windows' part in the CAD Overlay Toolbox below them, registered
// as the program loads: a Quick Load line's Measurement Toolbox file and
// quick-save name, and the Settings Toolbox's magnification.
#include "cad/overlay_toolbox_presets.h"
#include "toolwindows/extended_quick_save.h"
#include "toolwindows/ids.h"
#include "toolwindows/measurement_toolbox.h"
#include "toolwindows/register.h"
#include "toolwindows/settings_toolbox.h"

namespace app {
namespace {

// The file's tools replace the buttons' and none of them is active.
int ReadMeasurementToolbox(plat::Window* owner, const std::u16string& path) {
  if (MeasurementToolbox_ReadFile(owner, path) != 1) return 0;
  if (MeasurementToolbox_IsWindowOpen() == 1) {
    MeasurementToolbox_ShowCaptions();
    MeasurementToolbox_Relayout();
  }
  MeasurementToolbox_SetActiveButton(kMtbxNoButton);
  return 1;
}

}  // namespace

void ToolWindows_RegisterOverlayToolboxHooks() {
  DXFOverlayToolbox_SetToolWindowHooks(
      {&ReadMeasurementToolbox, &ExtendedQuickSave_SetFirstNamePart, &SettingsToolbox_GetActiveMagnification});
}
}  // namespace app
