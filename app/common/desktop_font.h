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

}  // namespace app
