// Calls the program makes into data groups and data output, with the behaviour that holds
// while that subsystem is not part of the program: no data group exists and no data output is open.
#pragma once

#include "platform/window.h"

namespace app {

int DataPack_ConfirmUnsavedData();
void DataPack_ShowSetupDialog(plat::Instance, plat::Window*);
void DataPack_ShowManageDialog(plat::Instance, plat::Window*);
void DataPack_OpenAllDataGroupWindows();
void DataPack_CloseAllDataGroupWindows();
void DataPack_ToggleDataGroupWindow(plat::Window*, int);
void DataFile_StartOutput();
void DataFile_StopOutput();
void ProLink_SendAccumulatedDataCommand();
void ExcelDDE_ShowCustomizeDialog();
void ProLink_ShowCustomizeDialog();
void DdeServer_Start();
void ExcelDDE_Initialize();
void DataFile_InitializeOutput();
void DataPack_InitializeDataGroups();
void DataPack_FreeDataGroups();
void ProLink_FreeDatabases();
void ExcelDDE_Shutdown();
void DdeServer_Stop();

}  // namespace app
