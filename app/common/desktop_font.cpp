/*
 * Measures the stock system font on a screen device context and turns the result into a layout
 * cell.
 */
#include "common/desktop_font.h"

namespace app {

plat::Font* App_DesktopFont() { return static_cast<plat::Font*>(plat::GetStockObject(plat::kSystemFont)); }

DesktopFontMetrics App_MeasureDesktopFont() {
  plat::Dc* screen = plat::GetDc(nullptr);
  plat::GdiObject* previous = plat::SelectObject(screen, App_DesktopFont());
  plat::TextMetrics tm;
  plat::GetTextMetrics(screen, &tm);
  // The previous font must be selected back before the context is released.
  plat::SelectObject(screen, previous);
  plat::ReleaseDc(nullptr, screen);
  return {tm.aveCharWidth, tm.height};
}

CharacterCell App_DesktopCharacterCell() {
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  CharacterCell c;
  // Both sizes must be positive, otherwise the default pair stays whole.
  if (m.charWidth > 0 && m.height > 0) c.cw = m.charWidth, c.ch = m.height;
  return c;
}

}  // namespace app
