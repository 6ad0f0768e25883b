// Placeholder bodies: session carry-over, until it is built.
#include "carryover/carryover.h"

namespace app {

int Carryover_CheckInterruptedSave() { return 0; }  // placeholder: nothing was interrupted
void Carryover_Save(plat::Window*, int) {}  // placeholder: does nothing
void Carryover_RestoreWindows() {}  // placeholder: does nothing

}  // namespace app
