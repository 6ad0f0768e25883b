// The ".APF" file beside a drawing: its control sections, their defaults for
// new sections, the CAD overlay's default auto-align mode and "hide all
// control sections". Text, one item a line, numbers in the C locale, written
// with CR LF through the safe save and read with either line end.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

// The product's own ".APF" version, as the writer stamps it.
inline constexpr const char* kApfFileVersion = "Version 17.06(r)";
inline constexpr const char* kApfFileVersionDate = "21/May./2025";

// 1 when the whole file was read into new global sets, else 0 with a box; a
// failed read leaves empty sets or sets made for this file.
int APF_ReadApfFile(plat::Window* owner, const char16_t* path);
// 1 when written; 0 with a box and the old file untouched.
int APF_WriteApfFile(plat::Window* owner, const char16_t* path);
// The control-section file of the loaded drawing; empty while its path was
// not usable (a write then fails with "Cannot open file" and the drawing).
std::u16string APF_GetControlSectionFilePath();
// The drawing path the file path was asked for last.
std::u16string APF_GetControlSectionDrawingPath();

}  // namespace app
