// Managing data groups: the dialog that appends, removes and changes
// groups while the program holds them, and the dialog that sets up the
// whole set at once. GUI thread only.
#pragma once

#include "platform/window.h"

namespace app {

// The manage dialog's three buttons, given the dialog: 1 when the table
// changed (the dialog is then reset), else 0.
int DataPack_AppendDataGroups(plat::Window* dialog);
int DataPack_RemoveSelectedDataGroup(plat::Window* dialog);
int DataPack_ModifyDataGroups(plat::Window* dialog);
// Drops every edit and shows the groups as the table holds them.
void DataPack_ResetManageDialog(plat::Window* dialog);

// 1 when the data-group module is initialised, else 0.
int DataPack_IsInitialized();

void DataPack_RegisterManageTemplates();  // manage_dialog.cpp
void DataPack_RegisterSetupTemplates();   // setup_dialog.cpp

}  // namespace app
