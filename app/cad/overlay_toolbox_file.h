// The Overlay Toolbox's two files: "DXFOverlayToolbox.sav" in the DXF
// overlay folder (the 40 presets, the buttons displayed, the crosshair and
// second placements, the pinned count and the page), read at start-up and
// written at shut-down; and the correspondence file the Quick Load field
// looks a key up in.
//
// Threads: GUI thread (the toolbox state is its own).
#pragma once

#include <string>
#include <string_view>

#include "platform/window.h"

namespace app {

// The .sav's text into the toolbox state, from its two-line header (a file
// without one is read from its first line as the first name): 1 when read
// to its end; 0 at the first missing line or a displayed count other than
// 10, 20 or 40, what was read until then kept.
int DXFOverlayToolbox_ReadText(std::string_view text);
// The state as the .sav's text: UTF-8 with BOM, CR LF lines, 1571 lines.
std::string DXFOverlayToolbox_WriteText();
// The same on files, with "Cannot open file <path>" and "Error reading file
// <path>" under "ERROR!"; 1 when read or written.
int DXFOverlayToolbox_ReadFile(plat::Window* owner, const std::string& path);
int DXFOverlayToolbox_WriteFile(plat::Window* owner, const std::string& path);
std::string DXFOverlayToolbox_SavePath();

// A variable action of a correspondence line.
inline constexpr int kActionString = 0, kActionNumber = 1, kActionFile = 2, kActionNothing = 3;
struct CorrespondenceAction {
  int action = kActionNothing;
  int number = 0;       // 1-20; 0 for a number out of range
  std::u16string text;  // the value, or the variables file's name
  bool operator==(const CorrespondenceAction&) const = default;
};
struct CorrespondenceMatch {
  std::u16string dxfFile;  // "NONE" (any case) for none
  int hasAncillary = 0;
  std::string ancillaryFile;
  int x = 0, y = 0, width = 0, height = 0;
  int hasMeasurementToolbox = 0;
  std::u16string measurementToolboxFile;
  CorrespondenceAction actions[2];
};
// The first line of `text` whose key matches `key` (blanks around either
// and letter case ignored): 1 with `out` holding what the line gives, else
// 0. A blank line ends the search. `screenWidth`/`Height` preset the
// window rectangle's size (less one).
int DXFOverlayToolbox_LookUpCorrespondenceText(std::string_view text, const std::string& key, int screenWidth,
                                               int screenHeight, CorrespondenceMatch* out);
// The same in the settings' correspondence file; 0 when it cannot be read.
int DXFOverlayToolbox_LookUpCorrespondence(const std::string& key, CorrespondenceMatch* out);
// One variable action field as the look-up reads it.
CorrespondenceAction DXFOverlayToolbox_ParseVariableAction(std::string_view field);

}  // namespace app
