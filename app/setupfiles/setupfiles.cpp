// Placeholder bodies: setup files (".SET", the start-up and carry-over setups), until it is built.
#include "setupfiles/setupfiles.h"

namespace app {

void SetupFile_Open() {}  // placeholder: does nothing
void SetupFile_SaveAs() {}  // placeholder: does nothing
void SetupFile_LoadStartup() {}  // placeholder: does nothing
void SetupFile_LoadCarryoverStartup() {}  // placeholder: does nothing
void SetupFile_SaveCarryoverStartup() {}  // placeholder: does nothing

}  // namespace app
