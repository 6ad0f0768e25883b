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

// "x y w h" of a control at (x, y), w x h characters, for region().
inline std::string TranslationRotationArea(double x, double y, double w, double h) {
  plat::InitWindowing();
  const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
  const double cw = m.charWidth > 0 && m.height > 0 ? m.charWidth : 8;
  const double ch = m.charWidth > 0 && m.height > 0 ? m.height : 16;
  const int top = plat::GetSystemMetrics(plat::kSmCyMenu);
  return std::to_string(static_cast<int>(x * cw)) + " " + std::to_string(static_cast<int>(y * ch) + top) + " " +
         std::to_string(static_cast<int>(w * cw)) + " " + std::to_string(static_cast<int>(h * ch));
}

// The controls the end-to-end tests press.
inline std::string TranslationRotationFast() { return TranslationRotationPoint(29, 3.9, 10, 1.3); }
inline std::string TranslationRotationMedium() { return TranslationRotationPoint(29, 2.5, 10, 1.3); }
inline std::string TranslationRotationAutoAlign() { return TranslationRotationPoint(22, 10.2, 10, 1.6); }
inline std::string TranslationRotationAutoAlignArea() { return TranslationRotationArea(22, 10.2, 10, 1.6); }
inline std::string TranslationRotationRight() { return TranslationRotationPoint(15, 3, 7, 2.2); }
inline std::string TranslationRotationTurnPlus() { return TranslationRotationPoint(3, 9.5, 7, 2.2); }
// The angle readout, which shows each turn the rotate buttons make.
inline std::string TranslationRotationReadAngle() { return TranslationRotationArea(9.5, 17.3, 14, 1.4); }
inline std::string TranslationRotationReset() { return TranslationRotationPoint(26, 6.1, 8, 1.6); }
// The X readout, which shows each step the arrows make.
inline std::string TranslationRotationReadX() { return TranslationRotationArea(9.5, 14.3, 14, 1.4); }

// Shell lines that hold the right arrow of window "$t" down until its X
// readout has shown a step, then let go: a press and release read in one go
// by a busy program would start and stop the repeat without a step.
inline std::string TranslationRotationHoldRight() {
  const std::string readX = TranslationRotationReadX();
  return "  await \"$event_wait\" 'the X readout drawn' dark_in " + readX + " \"$t\"\n"
         "  rx=$(settled_region \"$t\" " + readX + ")\n"
         "  xdotool mousemove --window \"$t\" " + TranslationRotationRight() + " mousedown 1\n"
         "  await \"$event_wait\" 'the X readout to show a step' region_differs \"$rx\" \"$t\" " + readX + "\n"
         "  xdotool mouseup 1\n";
}

}  // namespace qntest
