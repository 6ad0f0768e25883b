// The Overlay Toolbox window's own operations, shared by its files
// (overlay_toolbox_window.cpp: the window, its controls, painting and
// commands; overlay_toolbox_quick_load.cpp: the Quick Load field;
// overlay_toolbox_window_dialogs.cpp: its five dialogs) and their tests.
//
// GUI thread only.
#pragma once

#include <string>

#include "platform/menus.h"
#include "platform/window.h"

namespace app {

// The five dialogs. Each edits copies and commits only on OK: 1, else 0.
int DXFOverlayToolbox_ShowSettingsDialog(plat::Window* owner);
int DXFOverlayToolbox_ShowAdvancedSettingsDialog(plat::Window* owner);
// 1 when the pinned count was set (the caller lays the window out again).
int DXFOverlayToolbox_ShowConfigurePinnedDialog(plat::Window* owner);
// 1 with the chosen pinned position (1-based) in *position.
int DXFOverlayToolbox_ShowPinSelectedDialog(plat::Window* owner, int* position);
// 1 after emptying the chosen position (counted over all 40 presets).
int DXFOverlayToolbox_ShowRemoveButtonDialog(plat::Window* owner);
void DXFOverlayToolbox_RegisterDialogTemplates();

// The Quick Load field's text changed: loads the preset of the key once a
// correspondence line matches it.
void DXFOverlayToolbox_QuickLoad(plat::Window* window);
// The field's text, at most this many characters (a scanner may send more).
inline constexpr int kQuickLoadLimit = 254;

// Re-creates the controls for the buttons displayed, pinned count and page.
void DXFOverlayToolbox_Relayout();
// Texts, "Lock" boxes and their enabling, and the Quick Load field's.
void DXFOverlayToolbox_RefreshButtons();
// Lays the window out again after the pinned count fell from `before`,
// first removing the empty positions that are no longer pinned.
void DXFOverlayToolbox_PinnedCountChanged(int before);
// The right-click pop-up of the preset at `index` (0-39), its items greyed
// as the button, the pinned count and operator mode say; null while closed.
plat::Menu* DXFOverlayToolbox_PrepareButtonPopup(int index);
// The window's floating pop-up (the same items as its menu); null while closed.
plat::Menu* DXFOverlayToolbox_GetFloatingPopup();

// Stops live video and closes the cross-section windows when they run.
void DXFOverlayToolbox_StopLiveVideoAndCrossSections();

}  // namespace app
