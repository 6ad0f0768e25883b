// The menu commands of the settings commands: guards and actions.
#include "common/commands.h"
#include "common/session.h"
#include "settings/general_preferences.h"
#include "settings/ids.h"
#include "settings/snap_mode.h"
#include "settings/ui_customisation.h"
#include "settings/units.h"
#include "settingsdialogs/dialogs.h"
#include "settingsdialogs/register.h"

namespace app {

// Adds the settings commands to the application's command table. Each row joins a command id and
// its guards to a small action that opens the matching dialog. The Units action ignores the window
// it is handed, because Units_ShowSettingsDialog asks for the main window itself and uses that as
// the owner.
void SettingsDialogs_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdUiCustomisation, kCmdUiCustomisation, {Password(0)}, [](plat::Window* main, unsigned) { UiCustomisation_ShowDialog(main); }},
      {kCmdUnits, kCmdUnits, {LiveVideoOff, ProgramStopped, NotAutoFocusing}, [](plat::Window*, unsigned) { Units_ShowSettingsDialog(); }},
      {kCmdSnapMode, kCmdSnapMode, {ProgramStoppedOrPaused}, [](plat::Window* main, unsigned) { SnapMode_ShowDialog(main); }},
      {kCmdGeneralPreferences, kCmdGeneralPreferences, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing, Password(0)},
       [](plat::Window* main, unsigned) { GeneralPreferences_ShowDialog(App_Instance(), main); }},
  });
}

}  // namespace app
