// Placeholder bodies: units and number formatting, until it is built.
#include "settings/units.h"

namespace app {

void Units_ShowSettingsDialog() {}  // placeholder: does nothing
void Units_InitAngleConstants() {}  // placeholder: does nothing

}  // namespace app
