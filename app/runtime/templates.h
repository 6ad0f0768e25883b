// Dialog and menu templates of the Program Toolbox. The program registers them
// at start-up, before any window opens, rather than when its library loads: a
// library that a test links but calls nothing in may never be loaded.
#pragma once

namespace app {

// Registers them all (App_RegisterResources calls it at start-up).
void ProgTbx_RegisterTemplates();

// Each file's own.
void ProgTbx_RegisterDialogTemplates();  // dialogs.cpp
void ProgTbx_RegisterKindSelectorTemplates();  // kind_selector.cpp
void ProgTbx_RegisterOptionsTemplates();  // options_dialog.cpp
void ProgTbx_RegisterSettingsTemplates();  // settings_dialogs.cpp
void ProgTbx_RegisterToolboxWindowTemplates();  // toolbox_window.cpp

}  // namespace app
