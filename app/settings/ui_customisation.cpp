// User-interface customisation: its settings, and the dialog until it is built.
#include "settings/ui_customisation.h"

namespace app {

UiCustomisationSettings& UiCustomisation_Settings() {
  static UiCustomisationSettings settings;
  return settings;
}

void UiCustomisation_ShowDialog() {}  // placeholder: does nothing

}  // namespace app
