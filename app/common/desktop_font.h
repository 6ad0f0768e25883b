// The desktop font the program's own notice and calibration windows use,
// and its size.
#pragma once

#include "platform/gdi.h"

namespace app {

struct DesktopFontMetrics {
  int charWidth = 0;  // average character width
  int height = 0;
};

plat::Font* App_DesktopFont();
DesktopFontMetrics App_MeasureDesktopFont();

// The character cell windows lay their controls out on: the desktop font's
// average width and height, or 8 x 16 when it cannot be measured.
struct CharacterCell {
  double cw = 8, ch = 16;
};
CharacterCell App_DesktopCharacterCell();

}  // namespace app
