// Neutral behaviour of data groups and data output while it is not built.
#include "datagroups/datagroups.h"

namespace app {

// Gives a fixed 1 without prompting or reading any state; it is the one function here that returns
// a value, so a caller can branch on it.
int DataPack_ConfirmUnsavedData() { return 1; }
void DataPack_ShowSetupDialog(plat::Instance, plat::Window*) {}
void DataPack_ShowManageDialog(plat::Instance, plat::Window*) {}
void DataPack_OpenAllDataGroupWindows() {}
void DataPack_CloseAllDataGroupWindows() {}
void DataPack_ToggleDataGroupWindow(plat::Window*, int) {}
void DataFile_StartOutput() {}
void DataFile_StopOutput() {}
void ProLink_SendAccumulatedDataCommand() {}
void ExcelDDE_ShowCustomizeDialog() {}
void ProLink_ShowCustomizeDialog() {}
void DdeServer_Start() {}
void ExcelDDE_Initialize() {}
void DataFile_InitializeOutput() {}
// Allocates nothing, so DataPack_FreeDataGroups has nothing to release, and either may run
// repeatedly or without the other.
void DataPack_InitializeDataGroups() {}
void DataPack_FreeDataGroups() {}
void ProLink_FreeDatabases() {}
void ExcelDDE_Shutdown() {}
void DdeServer_Stop() {}

}  // namespace app
