// The overlay toolbox, as the rest of the program calls it. Its presets and
// files are overlay_toolbox_presets.cpp and overlay_toolbox_file.cpp, its
// window overlay_toolbox_window*.cpp.
#pragma once

#include "platform/window.h"

namespace app {

// Opens the window, or closes it when open; ticks the menus' item 3600.
void DXFOverlayToolbox_Toggle();
// The window, null while closed.
plat::Window* DXFOverlayToolbox_GetWindow();
// Start-up: the window's menus and dialogs, and its carry-over record and
// refresh hooks.
void DXFOverlayToolbox_RegisterTemplates();
void DXFOverlayToolbox_RegisterHooks();
// Shut-down: closes the window.
void DXFOverlayToolbox_Close();
void DXFOverlayToolbox_SetDefaultCorrespondenceFile();
void DXFOverlayToolbox_Load();
void DXFOverlayToolbox_Save();
// The button whose drawing is the overlay; -1 none.
void DXFOverlayToolbox_SetActiveButton(int button);
// The window's mirror check box shows the placement's mirror flag.
void DXFOverlayToolbox_RefreshMirrorCheckbox();
// The active button; -1 none.
int DXFOverlayToolbox_GetActiveButton();
// The pinned button a drawing being browsed for is to replace (0-based);
// -1 when the drawing is to be inserted as a new button.
int DXFOverlayToolbox_GetPinnedLoadIndex();
// Stores a drawing as a button (index -1 inserts it after the pinned ones),
// with its ancillary file and that file's window, and makes it active.
void DXFOverlayToolbox_SetButton(const char16_t* dxfPath, int hasAncillary, const char* ancillaryFile, int x, int y,
                                 int width, int height, int index);
// The auto pass/fail controls are enabled only when `enable` is 1.
void DXFOverlayToolbox_EnableAutoPassFailButton(int enable);
// The window's CAD Navigator items are ticked while the navigator is enabled.
void DXFOverlayToolbox_RefreshCadNavigatorCheck();

}  // namespace app
