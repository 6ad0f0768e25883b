// The Measurement Toolbox: 20 buttons that each hold a whole copy of the
// measurement settings under a caption, with the label parts of the results
// measured with it; the window that stores and recalls them; and their text
// file ("MeasurementToolbox.sav" in the Setups folder, "*.mtb" files).
//
// Threads: the window and the current measurement settings belong to the GUI
// thread. The Program Toolbox's run thread reads files into the buttons,
// sets the active button and recalls buttons: one lock guards the buttons,
// the number of tools and the active button, and a recall asked on another
// thread is carried out on the GUI thread (through the main window), so the
// current settings are written only there.
#pragma once

#include <string>
#include <string_view>

#include "datagroups/labels.h"
#include "measure/settings_record.h"
#include "platform/window.h"

namespace app {

inline constexpr int kMeasurementToolboxButtons = 20;
inline constexpr size_t kMeasurementToolCaptionLimit = 79;  // characters
inline constexpr size_t kMeasurementToolCaptionEntry = 19;  // typed into the caption dialog

// One stored measurement tool. An empty caption: the button holds no tool.
struct MeasurementToolboxButton {
  std::u16string caption;
  MeasurementSettings settings;
  ToolboxLabelSettings labelParts;
};

// ---- the window (measurement_toolbox_window.cpp) ------------------------------
void MeasurementToolbox_ToggleWindow();
plat::Window* MeasurementToolbox_GetWindow();
int MeasurementToolbox_IsWindowOpen();
void MeasurementToolbox_CloseWindow();
// Shut-down: closes the window.
void MeasurementToolbox_Shutdown();
// The Snap box follows snap mode while the window is open; with `save` 1
// the buttons are then written to "MeasurementToolbox.sav".
void MeasurementToolbox_SyncSnapCheckbox(int save);
// Rewrites the tool buttons' captions ("%d: %ls", nothing for an empty one).
void MeasurementToolbox_ShowCaptions();
void MeasurementToolbox_UpdateMenuChecks();
// The window's height for the current number of tools.
int MeasurementToolbox_GetWindowHeight();
void MeasurementToolbox_Relayout();
// File > Open: the dialog, then the file into the buttons.
void MeasurementToolbox_OpenFile(plat::Window* owner);
// The carry-over record and the snap-mode dialog's listener.
void MeasurementToolbox_RegisterHooks();
void MeasurementToolbox_RegisterTemplates();

// ---- the buttons (measurement_toolbox_state.cpp) ------------------------------
// A copy of button `index` (0..19, clamped).
MeasurementToolboxButton MeasurementToolbox_GetButton(int index);
void MeasurementToolbox_SetButton(int index, const MeasurementToolboxButton& button);
int MeasurementToolbox_GetToolCount();  // 10 or 20
void MeasurementToolbox_SetToolCount(int count);  // other values give 10
// Every button empty, with default settings and label parts; no active button.
void MeasurementToolbox_ClearAllButtons();
// 10350..10369 recall button 1..20 (abort first, even for an empty one);
// other values do nothing.
void MeasurementToolbox_RecallButton(unsigned command);
// 10349 no button, 10350 + k button k + 1; repaints an open window.
void MeasurementToolbox_SetActiveButton(unsigned command);
int MeasurementToolbox_GetActiveButton();  // 0 none, 1..20
// 1 and the active button's caption; 0 (and nothing written) when none.
int MeasurementToolbox_GetActiveCaption(std::u16string* caption);
int MeasurementToolbox_GetLabelParts(int index, ToolboxLabelSettings* parts);
int MeasurementToolbox_SetLabelParts(int index, const ToolboxLabelSettings& parts);
void MeasurementToolbox_ResetLabelParts(ToolboxLabelSettings* parts);
// Button `index` takes the current measurement settings and `parts`, its
// caption becomes `caption` and it becomes the active button.
void MeasurementToolbox_StoreCurrentSettings(int index, const std::u16string& caption,
                                             const ToolboxLabelSettings& parts);
// The data-group label of a result measured now; empty with no active button.
std::u16string MeasurementToolbox_ComposeActiveLabel();
// Start-up: every button cleared, then "MeasurementToolbox.sav" read when it
// exists: the reader's result, or 0 without the file.
int MeasurementToolbox_LoadSavFile(plat::Window* owner);
// Writes "MeasurementToolbox.sav": 1, or 0 after "Cannot open file". A file
// start-up refused is not written over: it stays as long as the toolbox is
// as start-up left it, and the first save of a change keeps it aside as
// "MeasurementToolbox-unread<n>.sav".
int MeasurementToolbox_SaveSavFile(plat::Window* owner);
std::string MeasurementToolbox_SavFilePath();

// ---- the file (measurement_toolbox_file.cpp) ----------------------------------
// The whole file as text, from the buttons, the number of tools and snap mode.
std::string MeasurementToolbox_WriteText();
// Reads a file's text into the buttons (without clearing them first), the
// number of tools and snap mode: 1 read (a file that ends inside a block's
// label parts or in the trailer included), 0 for a file that is not one or
// lacks a line; what was read before stays.
int MeasurementToolbox_ReadText(std::string_view text);
// 1, or 0 after "Cannot open file <path>" / "Error reading file <path>".
int MeasurementToolbox_ReadFile(plat::Window* owner, const std::u16string& path);
// Through the safe save: 1, or 0 after "Cannot open file <path>".
int MeasurementToolbox_WriteFile(plat::Window* owner, const std::u16string& path);

}  // namespace app
