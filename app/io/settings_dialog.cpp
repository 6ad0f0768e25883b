// The button row of the hardware settings dialogs.
#include "io/settings_dialog.h"

#include "common/help.h"

namespace app {

// Gives the settings dialogs one button row and one handler for its ids, so that a dialog supplies
// only its own controls, a placement and a `take` callback.
void IoSettingsDialog_AddButtons(std::vector<plat::DialogItem>& items, int y, int helpX) {
  items.push_back(plat::DefaultButton(plat::kIdOk, "OK", 7, y, 50, 14));
  items.push_back(plat::PushButton(plat::kIdCancel, "Cancel", 67, y, 50, 14));
  items.push_back(plat::PushButton(plat::kIdHelp, "Help", helpX, y, 50, 14));
}

bool IoSettingsDialog_Command(plat::Window* dialog, int id, WindowPlacement& placement,
                              const std::function<bool()>& take) {
  switch (id) {
    case plat::kIdOk:
      // A refusal still counts as handled: the dialog stays open with what the operator typed.
      if (!take()) return true;
      // The place is read from the window, so this comes before the dialog is ended.
      App_RememberPlacement(dialog, placement);
      plat::EndDialog(dialog, plat::kIdOk);
      return true;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, placement);
      plat::EndDialog(dialog, plat::kIdCancel);
      return true;
    case plat::kIdHelp:
      App_ShowHelp(dialog, 0, 0);
      return true;
    default:
      return false;
  }
}

}  // namespace app
