// The folder's registration at start-up (register.h).
#include "settingsdialogs/register.h"

namespace app {

void SettingsDialogs_Register() {
  SettingsDialogs_RegisterCommands();
}

}  // namespace app
