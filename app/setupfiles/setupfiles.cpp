// Neutral behaviour of setup files while it is not built.
#include "setupfiles/setupfiles.h"

namespace app {

void SetupFile_Open() {}
void SetupFile_SaveAs() {}
void SetupFile_LoadStartup() {}
void SetupFile_LoadCarryoverStartup() {}
void SetupFile_SaveCarryoverStartup() {}

}  // namespace app
