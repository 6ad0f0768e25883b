// Placeholder bodies: the counting and sizing window, until it is built.
#include "toolwindows/counting_and_sizing.h"

namespace app {

int CountingAndSizing_MouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void CountingAndSizing_Toggle() {}  // placeholder: does nothing
int CountingAndSizing_IsActive() { return 0; }  // placeholder: not active
void CountingAndSizing_Initialize() {}  // placeholder: does nothing
void CountingAndSizing_Shutdown() {}  // placeholder: does nothing

}  // namespace app
