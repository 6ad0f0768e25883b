// Extended quick save, as the rest of the program calls it. Until it is built
// the window is closed and nothing is saved; each body in
// extended_quick_save.cpp says what it does meanwhile.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

void ExtendedQuickSave_QuickSaveImage();
void ExtendedQuickSave_ToggleWindow();
void ExtendedQuickSave_InitDefaults();
void ExtendedQuickSave_SaveSettingsIfOpen();
void ExtendedQuickSave_Shutdown();
// The first part of the name the next Extended Quick Save file takes.
void ExtendedQuickSave_SetFirstNamePart(const std::string& name);

}  // namespace app
