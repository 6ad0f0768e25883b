// Placeholder bodies: setup files (".SET", the start-up and carry-over setups), until it is built.
#include "setupfiles/setupfiles.h"

#include "operatormode/operatormode.h"

namespace app {

void SetupFile_Open() { OperatorMode_BeginSetupFile(); }  // placeholder: reads nothing, so no file carried the operator-mode flag
void SetupFile_SaveAs() {}  // placeholder: does nothing
void SetupFile_LoadStartup() { OperatorMode_BeginSetupFile(); }  // placeholder: reads nothing, so no file carried the operator-mode flag
void SetupFile_LoadCarryoverStartup() { OperatorMode_BeginSetupFile(); }  // placeholder: reads nothing, so no file carried the operator-mode flag
void SetupFile_SaveCarryoverStartup() {}  // placeholder: does nothing

}  // namespace app
