// The Motion Toolbox: a small tool window of 10 or 20 labelled buttons, each
// holding a stage position; one click sends every axis there. The entries
// persist in "MotionToolbox.sav" of the settings folder (rewritten after
// every change) and in "*.ntb" files. The window, its menus and the label
// dialog are in motion_toolbox.cpp; the entries, the file format and the
// start-up choice of file in motion_toolbox_file.cpp.
//
// GUI thread only; the move itself runs on the go-to worker.
#pragma once

#include <string>
#include <string_view>

#include "platform/window.h"

namespace app {

inline constexpr int kToolboxEntryCount = 20;
inline constexpr int kToolboxLabelLimit = 79;  // characters a label keeps

// One button: the position of every axis (axis 1 first) in the units
// current when it was stored, rotary axes in the angle unit. An empty label
// marks a button not in use.
struct MotionToolboxEntry {
  float values[kToolboxEntryCount] = {};
  std::string label;
};

// The window's commands and controls.
enum MotionToolboxId : unsigned {
  kMtbOpen = 10601,
  kMtbSaveAs = 10602,
  kMtbSetFirst = 10603,     // "Button #&1" ... "Button #&20": 10603-10622
  kMtbButtonFirst = 10623,  // the push buttons: 10623-10642
  kMtbClearAll = 10643,
  kMtbTenButtons = 10644,
  kMtbTwentyButtons = 10645,
  kMtbLabelText = 10646,
  kMtbLabelField = 10647,
  kMtbExit = 200,
  kMtbHelp = 3290,
  kMtbHowToUseHelp = 3291,
  kMtbAbout = 3292,
  kMtbReset = 3310,
};
inline constexpr const char* kMotionToolboxClass = "MotionToolboxWindowClass";
inline constexpr const char* kMotionToolboxMenu = "MotionToolboxMenu";
inline constexpr const char* kMotionToolboxFloatingMenu = "MotionToolboxFloatingPopupMenu";
inline constexpr const char* kMotionToolboxLabelDialog = "MotionToolboxGetParametersDialogBox";

// ---- the window (motion_toolbox.cpp) ----------------------------------------

// Main-menu command 10600 and the carry-over: closes the window when open,
// else opens it with a check mark on the command.
void MotionToolbox_ToggleWindow(plat::Window* owner = nullptr);
plat::Window* MotionToolbox_GetWindow();
// Enables 10600 in the main menus: the toolbox is there whatever the stage
// (a click does nothing without stage hardware).
void MotionToolbox_UpdateMainMenu(plat::Window* mainWindow = nullptr);
// Shut-down: closes the window; every change has been written already.
void MotionToolbox_Shutdown();
// The menus and the label dialog's template.
void MotionToolbox_RegisterTemplates();
// Carry-over record 15 (start-up's hooks).
void MotionToolbox_RegisterCarryoverWindow();

// Copies the 20 current axis positions unchanged into entry `index`.
void MotionToolbox_StoreCurrentPosition(int index);
// Sends the stage to entry `index` (the checks in order; nothing without a
// label or stage hardware) and highlights its button.
void MotionToolbox_GoToButton(plat::Window* owner, int index);
// "&Open..." and "&Save as...": the file dialogs start in, and remember,
// App_Folders().motionToolbox.
void MotionToolbox_OpenFile(plat::Window* owner);
void MotionToolbox_SaveFileAs(plat::Window* owner);

// ---- the entries and their files (motion_toolbox_file.cpp) ------------------

MotionToolboxEntry& MotionToolbox_Entry(int index);  // 0-19
int MotionToolbox_ButtonCount();                     // 10 or 20
void MotionToolbox_SetButtonCount(int count);
int MotionToolbox_Highlight();  // -1: none
void MotionToolbox_SetHighlight(int index);
void MotionToolbox_ClearEntries();

// Start-up: empties the entries, then reads "MotionToolbox.sav" from the
// settings folder or the folder of the last opened setup file, whichever
// is newer.
void MotionToolbox_Load(plat::Window* owner = nullptr);
// Writes "MotionToolbox.sav" of the settings folder (safe save).
void MotionToolbox_Save(plat::Window* owner = nullptr);
// The folder of the last opened setup file (the settings folder until one
// is opened).
void MotionToolbox_SetSetupFolder(const std::string& folder);
// The version in the header of one of the program's settings files: 0.0
// without the product line; "Cannot open file" / "Error reading file".
float MotionToolbox_ReadFileVersion(plat::Window* owner, const std::string& path);

// Reads a toolbox file's text into the entries; 0 after "Error reading
// file" (entries read before the error keep their new contents, the count
// its old value), 1 when whole.
int MotionToolbox_ReadText(std::string_view text);
// The 423 lines of the file.
std::string MotionToolbox_WriteText();
// Reads / writes a file with the messages "Cannot open file" and "Error
// reading file" ("ERROR!"); 1 on success.
int MotionToolbox_ReadFile(plat::Window* owner, const std::string& path);
int MotionToolbox_WriteFile(plat::Window* owner, const std::string& path);

}  // namespace app
