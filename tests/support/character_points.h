// Where a window built in character units of the desktop font puts a
// control, in pixels of its client, as the window itself computes it.
#pragma once

#include <string>

#include "common/desktop_font.h"
#include "platform/window.h"

namespace qntest {

// "x y" of the centre of the control at (x, y), w x h characters.
inline std::string CharacterCentre(double x, double y, double w, double h) {
  plat::InitWindowing();
  const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
  const double cw = m.charWidth > 0 && m.height > 0 ? m.charWidth : 8;
  const double ch = m.charWidth > 0 && m.height > 0 ? m.height : 16;
  return std::to_string(static_cast<int>((x + w / 2) * cw)) + " " + std::to_string(static_cast<int>((y + h / 2) * ch));
}

}  // namespace qntest
