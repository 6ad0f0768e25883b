// Placeholder bodies: snap mode, until it is built.
#include "settings/snap_mode.h"

namespace app {

void SnapMode_ShowDialog() {}  // placeholder: does nothing

}  // namespace app
