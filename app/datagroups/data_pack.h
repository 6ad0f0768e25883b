// Data groups and their windows, as the rest of the program calls it. Until it is
// built no data group exists; each body in data_pack.cpp says what it does meanwhile.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

int DataPack_ConfirmUnsavedData();
void DataPack_ShowSetupDialog(plat::Instance, plat::Window*);
void DataPack_ShowManageDialog(plat::Instance, plat::Window*);
void DataPack_OpenAllDataGroupWindows();
void DataPack_CloseAllDataGroupWindows();
void DataPack_ToggleDataGroupWindow(plat::Window*, int);
void DataPack_InitializeDataGroups();
// An empty name selects the default data-group carry-over file.
void DataPack_SetCarryoverFilePath(const std::string& name);
void DataPack_FreeDataGroups();

}  // namespace app
