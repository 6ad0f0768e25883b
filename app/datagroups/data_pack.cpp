// Placeholder bodies: data groups and their windows, until it is built.
#include "datagroups/data_pack.h"

namespace app {

int DataPack_ConfirmUnsavedData() { return 1; }  // placeholder: succeeds, nothing to do
void DataPack_ShowSetupDialog(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void DataPack_ShowManageDialog(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void DataPack_OpenAllDataGroupWindows() {}  // placeholder: does nothing
void DataPack_CloseAllDataGroupWindows() {}  // placeholder: does nothing
void DataPack_ToggleDataGroupWindow(plat::Window*, int) {}  // placeholder: does nothing
void DataPack_InitializeDataGroups() {}  // placeholder: does nothing
void DataPack_SetCarryoverFilePath(const std::string&) {}  // placeholder: does nothing, no data group is carried over
void DataPack_FreeDataGroups() {}  // placeholder: does nothing

}  // namespace app
