// Neutral behaviour of session carry-over while it is not built.
#include "carryover/carryover.h"

namespace app {

int Carryover_CheckInterruptedSave() { return 0; }
void Carryover_Save(plat::Window*, int) {}
void Carryover_RestoreWindows() {}

}  // namespace app
