// Placeholder bodies: extended quick save, until it is built.
#include "toolwindows/extended_quick_save.h"

namespace app {

void ExtendedQuickSave_QuickSaveImage() {}  // placeholder: does nothing
void ExtendedQuickSave_ToggleWindow() {}  // placeholder: does nothing
void ExtendedQuickSave_InitDefaults() {}  // placeholder: does nothing
void ExtendedQuickSave_SaveSettingsIfOpen() {}  // placeholder: does nothing
void ExtendedQuickSave_Shutdown() {}  // placeholder: does nothing
void ExtendedQuickSave_SetFirstNamePart(const std::string&) {}  // placeholder: the name is not kept (issue 101)

}  // namespace app
