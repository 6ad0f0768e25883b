// The Overlay Toolbox's presets: 40 buttons, each a drawing with everything
// that places it on the image, an optional stage position and an optional
// ancillary file; the first `pinned` keep their place, the others stand in
// most-recently-used order. Also the toolbox's settings, what its window
// registers to be refreshed, and what the Program Toolbox registers for
// the ".PRG" ancillary files. The files are overlay_toolbox_file.h.
//
// Threads: GUI thread only (the toolbox state is read and written there).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/window.h"

namespace app {

inline constexpr int kToolboxButtonCount = 40;
// Limits of the stored texts, in their own units, without the terminator.
inline constexpr std::size_t kToolboxNameLimit = 79;
inline constexpr std::size_t kToolboxPathLimit = 1023;
inline constexpr std::size_t kToolboxAncillaryLimit = 2047;

struct OverlayToolboxButton {
  std::u16string name;  // empty: an empty button
  std::u16string dxfFile;
  float translationX = 0, translationY = 0;
  float rotation = 0;
  float translationRefX = 0, translationRefY = 0;
  float rotationRef = 0;
  std::array<float, 6> magnificationTranslations{};  // x, y for magnifications 1, 2, 3
  std::int32_t mirrored = 0;
  float stageOffsetX = 0, stageOffsetY = 0;
  std::int32_t centreMode = 1;
  float userCentreX = 0, userCentreY = 0;
  std::int32_t stageLocked = 0;
  float stageX = 0, stageY = 0, stageZ = 0;
  std::int32_t hasAncillary = 0;
  std::string ancillaryFile;  // or "NONE"
  std::int32_t ancillaryX = 0, ancillaryY = 0, ancillaryWidth = 0, ancillaryHeight = 0;

  bool operator==(const OverlayToolboxButton&) const = default;
};

struct ToolboxPlacementSlot {
  float translationX = 0, translationY = 0, rotation = 0;
  bool operator==(const ToolboxPlacementSlot&) const = default;
};

struct OverlayToolboxState {
  std::array<OverlayToolboxButton, kToolboxButtonCount> buttons;
  std::int32_t displayed = 10;  // 10, 20 or 40 (two pages of 20)
  std::int32_t pinned = 0;
  std::int32_t page = 0;  // 0 or 20, while 40 are displayed
  std::int32_t active = -1;
  ToolboxPlacementSlot crosshair;
  ToolboxPlacementSlot second;  // bull's eye and overlay image
  std::u16string currentDxfPath;
  std::int32_t loadIntoPinned = 0;
  std::int32_t loadIntoPinnedPosition = 1;  // 1-based
};
// The one toolbox state.
OverlayToolboxState& DXFOverlayToolbox_State();

// The settings the setup file keeps (the toolbox's dialogs edit them). The
// last six, from `readToleranceBands`, are how tolerance bands are read in
// with the nominal drawing. Setup-file labels, in order:
//   "DXF Overlay Toolbox - Enable Correspondence file functionality: "
//   "DXF Overlay Toolbox - Correspondence file name: "
//   "DXF Overlay Toolbox - Use Correspondence file name as Quick Save file name: "
//   "DXF Overlay Toolbox File Load Delay: "
//   "Overlay Toolbox | Settings - Display button numbers: "
//   "DXF Overlay Toolbox - Settings - Advanced - Read-in tolerances flag: "
//   "DXF Overlay Toolbox - Settings - Advanced - Apply Maximum Tolerance Criterion flag: "
//   "DXF Overlay Toolbox - Settings - Advanced - Maximum Tolerance Criterion (in meters): "
//   "DXF Overlay Toolbox - Settings - Advanced - Decimation: "
//   "DXF Overlay Toolbox - Settings - Advanced - Same Entity Type Flag: "
//   "DXF Overlay Toolbox - Settings - Advanced - 1-2-1 Entity Type Correspondence Flag: "
struct CadBandSettings {
  std::int32_t readToleranceBands = 0;
  std::int32_t applyMaximumTolerance = 1;
  float maximumTolerance = 0.00127f;  // metres
  float decimation = 3.0f;            // 1 or more
  std::int32_t sameEntityType = 1;
  std::int32_t oneToOneCorrespondence = 1;
};
inline constexpr std::size_t kCorrespondencePathLimit = 2047;
struct OverlayToolboxSettings {
  std::int32_t correspondenceEnabled = 1;
  std::string correspondenceFile;  // set at start-up in the DXF overlay folder
  std::int32_t keyAsQuickSaveName = 0;
  std::int32_t ancillaryDelayMs = 1000;
  std::int32_t displayButtonNumbers = 1;
  CadBandSettings bands;
};
OverlayToolboxSettings DXFOverlayToolbox_GetSettings();
void DXFOverlayToolbox_SetSettings(const OverlayToolboxSettings& settings);
CadBandSettings DXFOverlayToolbox_GetBandSettings();

// What the toolbox window registers: each refresh is skipped while it is
// not registered (the window is closed). `refreshMirrorBox` returns whether
// the window's controls exist.
// Filled by cad (the Overlay Toolbox window).
struct OverlayToolboxWindowHooks {
  std::function<void()> repaint;         // the active button changed
  std::function<void()> refreshButtons;  // texts, "Lock" boxes and their enabling
  std::function<void()> relayout;        // the page changed
  std::function<bool(bool enabled, bool checked)> refreshMirrorBox;
};
void DXFOverlayToolbox_SetWindowHooks(OverlayToolboxWindowHooks hooks);

// What the Program Toolbox (above this folder) registers at start-up for
// ancillary ".PRG" files.
// Filled by runtime (the Program Toolbox).
struct OverlayToolboxProgramHooks {
  std::function<int()> runState;  // 0 stopped
  std::function<bool()> hasUnsavedChanges;
  std::function<int(plat::Window* owner)> saveAs;  // 1 saved
  std::function<int(plat::Window* owner, const std::string& path)> load;  // 1 loaded
  std::function<bool()> runAfterLoad;
  std::function<void(plat::Window* owner)> run;
};
void DXFOverlayToolbox_SetProgramHooks(OverlayToolboxProgramHooks hooks);

// What the tool windows (above this folder) register at start-up: a Quick
// Load line's Measurement Toolbox file read into that toolbox's buttons (1
// read), the line's key as the first part of quick-save names, and the
// magnification the current Settings Toolbox set-up selects (-1 none), whose
// translation a recalled preset takes.
// Filled by toolwindows (the Measurement Toolbox, Extended Quick Save and Settings Toolbox).
struct OverlayToolboxToolWindowHooks {
  std::function<int(plat::Window* owner, const std::u16string& path)> readMeasurementToolbox;
  std::function<void(const std::string& key)> setQuickSaveName;
  std::function<int()> activeMagnification;
};
void DXFOverlayToolbox_SetToolWindowHooks(OverlayToolboxToolWindowHooks hooks);
const OverlayToolboxToolWindowHooks& DXFOverlayToolbox_GetToolWindowHooks();

// 1 when `text` is exactly NONE in any case.
int DXFOverlayToolbox_IsNone(const char* text);
int DXFOverlayToolbox_IsNoneW(const char16_t* text);

// The operations on the buttons (indexes 0-39).
void DXFOverlayToolbox_ApplyButton(plat::Window* owner, int index);
void DXFOverlayToolbox_RemoveButton(int index);
void DXFOverlayToolbox_CopyButton(int from, int to);
void DXFOverlayToolbox_ClearButton(int index);
void DXFOverlayToolbox_ClearAllButtons();
// Opens an ancillary file beside the overlay and moves its window to the
// rectangle; a ".PRG" goes to the Program Toolbox.
void DXFOverlayToolbox_StartAncillaryFile(plat::Window* owner, const std::string& file, int x, int y, int width,
                                          int height);
// A click on the button at position index (row + page).
void DXFOverlayToolbox_PressButton(plat::Window* owner, int index);
// The window's "Crosshair", "Bull's eye" and "None": kind 1, 2 or 0.
void DXFOverlayToolbox_SelectOverlay(plat::Window* owner, int kind);
// "Browse" and "Load Pinned Button" (pinnedPosition 1-based, 0 to insert).
void DXFOverlayToolbox_Browse(plat::Window* owner, int pinnedPosition);
// Asks for the nominal, positive- and negative-tolerance drawings; 0 when
// no nominal drawing was chosen.
int DXFOverlayToolbox_BrowseToleranceDrawings(plat::Window* owner);

}  // namespace app
