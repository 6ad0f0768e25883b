// Quick save and the Extended Quick Save Tool: two one-action ways to write
// the current image to a file. The quick save names the file from General
// Preferences (name, numbering, type) in the image folder; the tool window
// composes folder, two name parts, an optional number and a type.
//
// Threads: the quick save also runs on the DDE server's thread. It copies
// the current image under the display hub's lock, and one lock covers the
// numbering search, the write and the last quick-save path, so two quick
// saves at once never take the same number. Everything else (the window,
// its settings) is GUI thread only.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

// The tool's settings, kept for the whole run; the setup file saves and
// restores every field.
struct ExtendedQuickSaveSettings {
  std::string folder;            // at most 2047 bytes
  std::string firstPart;         // at most 2047 bytes
  std::string secondPart;        // at most 2047 bytes
  int addNumber = 0;             // append "-" and the number
  int number = 1;                // 0 or more
  int fileType = 0;              // 0 BMP, 1 JPEG, 2 TIFF (any other value saves as BMP)
  std::string firstLabel = "Filename (1st part):";   // at most 1023 bytes
  std::string secondLabel = "Filename (2nd part):";  // at most 1023 bytes
  int showConfirmation = 0;      // a message box after a successful save
};
// A copy of the settings; the setter cuts texts to their limits and writes
// the open window's fields.
ExtendedQuickSaveSettings ExtendedQuickSave_GetSettings();
void ExtendedQuickSave_SetSettings(const ExtendedQuickSaveSettings& settings);

// The quick save of File > Image > Quick save image and of the DDE server's
// "QuickSave" request: 1 when the image was written. Errors are shown with
// `owner`.
int ExtendedQuickSave_QuickSaveImage(plat::Window* owner);
// The path the last quick save wrote; empty before the first and after a
// failed one.
std::string ExtendedQuickSave_GetLastQuickSavePath();

// The window.
void ExtendedQuickSave_ToggleWindow(plat::Window* owner);
plat::Window* ExtendedQuickSave_GetWindow();
int ExtendedQuickSave_IsWindowOpen();
// Start-up: the two labels get their initial texts.
void ExtendedQuickSave_InitLabels();
// Shut-down, before the settings are saved: the open window's fields.
void ExtendedQuickSave_CaptureSettings();
// Shut-down: closes the window.
void ExtendedQuickSave_Shutdown();
// Folder, name parts and number from the window's fields.
void ExtendedQuickSave_ReadControls();
// The settings into the window's fields.
void ExtendedQuickSave_ShowSettings();
// The Save button: 1 when the image was written.
int ExtendedQuickSave_SaveImage(plat::Window* owner);
// The folder chooser: 1 and the chosen folder in *folder when one was chosen.
int ExtendedQuickSave_BrowseFolder(plat::Window* owner, std::string* folder);
// "Extended Quick Save: Settings": 1 on OK, 0 on Cancel.
int ExtendedQuickSave_ShowSettingsDialog(plat::Instance instance, plat::Window* owner);
void ExtendedQuickSave_SetLabelTexts();

// The overlay toolbox's Quick Load writes the first name part (the open
// window's field is not refreshed: its text wins at the next Save).
void ExtendedQuickSave_SetFirstNamePart(const std::string& name);

void ExtendedQuickSave_RegisterTemplates();

}  // namespace app
