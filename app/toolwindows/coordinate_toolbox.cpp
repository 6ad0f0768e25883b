// Placeholder bodies: the coordinate toolbox, until it is built.
#include "toolwindows/coordinate_toolbox.h"

namespace app {

int CoordinateToolbox_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void CoordinateToolbox_Toggle() {}  // placeholder: does nothing
void CoordinateToolbox_Close() {}  // placeholder: does nothing

}  // namespace app
