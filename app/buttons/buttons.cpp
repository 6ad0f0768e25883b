// Placeholder bodies: the button column, until it is built.
#include "buttons/buttons.h"

namespace app {

void App_ComputeButtonMetrics() {}  // placeholder: does nothing
void App_CreateButtonColumn(plat::Window*) {}  // placeholder: does nothing
void App_RebuildButtonColumn(plat::Window*) {}  // placeholder: does nothing
void App_DestroyAllButtons() {}  // placeholder: does nothing

}  // namespace app
