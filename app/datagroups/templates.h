// Dialog and menu templates of the data groups. The program registers them at
// start-up, before any window opens, rather than when its library loads: a
// library that a test links but calls nothing in may never be loaded.
#pragma once

namespace app {

// Registers them all (App_RegisterResources calls it at start-up).
void DataPack_RegisterTemplates();

// Each file's own.
void DataPack_RegisterDialogTemplates();  // dialogs.cpp
void DataPack_RegisterLabelTemplates();  // label_dialog.cpp
void DataPack_RegisterTableWindowTemplates();  // table_window.cpp
void DataPack_RegisterReasonTemplates();  // reason_dialogs.cpp
void DDEServer_RegisterTemplates();  // dde_measurement_window.cpp

}  // namespace app
