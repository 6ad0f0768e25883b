// The multi-magnification lens' settings and moves (first bodies: the record
// and its defaults; no lens is configured yet).
#include "motion/multi_mag.h"

#include "common/menu_state.h"
#include "motion/ids.h"

namespace app {

MultiMagLensSettings& MultiMag_Settings() {
  static MultiMagLensSettings settings;
  return settings;
}

void MultiMag_SetDefaults() { MultiMag_Settings() = MultiMagLensSettings{}; }

int MultiMag_Initialize() {
  MultiMag_SetDefaults();
  return 1;
}
void MultiMag_Shutdown() {}
void MultiMag_InitializeMenu() { App_EnableMenuCommand(kCmdMultiMag, false); }
void MultiMag_ToggleWindow() {}
plat::Window* MultiMag_GetWindow() { return nullptr; }
int MultiMag_IsWindowOpen() { return 0; }
void MultiMag_CloseWindow() {}
void MultiMag_MoveToPosition(plat::Window*, float, int) {}
void MultiMag_Home(plat::Window*) {}
void MultiMag_RefreshFromEncoder() {}
float MultiMag_CurrentReading() { return 0.0f; }
int MultiMag_LoadSettings(plat::Window*) { return 0; }
int MultiMag_SaveSettings(plat::Window*) { return 0; }
void MultiMag_ApplyAxisSettings() {}
int MultiMag_IsLensControlEnabled() { return 0; }
int MultiMag_LensAxisIndex() { return MultiMag_Settings().axisIndex; }

}  // namespace app
