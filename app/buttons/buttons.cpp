// Neutral behaviour of the button column while it is not built.
#include "buttons/buttons.h"

namespace app {

void App_ComputeButtonMetrics() {}
void App_CreateButtonColumn(plat::Window*) {}
void App_RebuildButtonColumn(plat::Window*) {}
void App_DestroyAllButtons() {}

}  // namespace app
