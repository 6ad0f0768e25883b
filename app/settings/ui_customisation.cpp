// Placeholder bodies: user-interface customisation, until it is built.
#include "settings/ui_customisation.h"

namespace app {

void UiCustomisation_ShowDialog() {}  // placeholder: does nothing

}  // namespace app
