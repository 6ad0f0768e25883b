// Where the Overlay Translation / Rotation window puts its controls, in
// pixels of the window's X window (the client below the menu band),
// computed from the desktop font's metrics as the window computes them.
#pragma once

#include <string>

#include "common/desktop_font.h"
#include "platform/window.h"

namespace qntest {

// "x y" of the centre of a control at (x, y), w x h characters.
inline std::string TranslationRotationPoint(double x, double y, double w, double h) {
  plat::InitWindowing();
  const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
  const double cw = m.charWidth > 0 && m.height > 0 ? m.charWidth : 8;
  const double ch = m.charWidth > 0 && m.height > 0 ? m.height : 16;
  const int top = plat::GetSystemMetrics(plat::kSmCyMenu);
  return std::to_string(static_cast<int>((x + w / 2) * cw)) + " " +
         std::to_string(static_cast<int>((y + h / 2) * ch) + top);
}

// The controls the end-to-end tests press.
inline std::string TranslationRotationFast() { return TranslationRotationPoint(29, 3.9, 10, 1.3); }
inline std::string TranslationRotationRight() { return TranslationRotationPoint(15, 3, 7, 2.2); }
inline std::string TranslationRotationReset() { return TranslationRotationPoint(26, 6.1, 8, 1.6); }

}  // namespace qntest
