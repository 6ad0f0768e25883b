// What the radial and non-uniform calibration windows share: their class,
// size and placement, and child controls laid out in character units.
#include "common/desktop_font.h"
#include "common/ids.h"
#include "common/session.h"
#include "correction/distortion_internal.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/uidraw.h"

namespace app {

// Registers the class, then creates and shows the window. A null return means creation failed and
// the class is already unregistered again; after success the class stays registered until
// DistortionCorrection_DestroyCalibrationWindow is called with the same class name.
plat::Window* DistortionCorrection_CreateCalibrationWindow(const CalibrationWindowSpec& spec, plat::Window* owner) {
  plat::WindowClass cls;
  cls.name = spec.className;
  cls.proc = spec.proc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  // Widths scale with the desktop font: 40 characters of 8 pixels with a 4-pixel frame give 2 * 4
  // + 320 = 328. The height is the same for each spec, ten text lines plus frame and menu metrics.
  const int width = 2 * plat::GetSystemMetrics(plat::kSmCxFrame) + static_cast<int>(spec.widthInChars * m.charWidth);
  const int height = plat::GetSystemMetrics(plat::kSmCyFrame) + 10 * m.height + 2 * plat::GetSystemMetrics(plat::kSmCyMenu);
  plat::Window* window =
      plat::CreateWindowEx(plat::kWsExControlParent, spec.className, spec.title, plat::kWsCaption | plat::kWsSysMenu,
                           plat::kUseDefault, plat::kUseDefault, width, height, owner, 0, plat::GetModuleInstance(), nullptr);
  if (!window) {
    plat::UnregisterClass(spec.className);
    return nullptr;
  }
  plat::ShowWindow(window, plat::kSwShowNormal);
  plat::UpdateWindow(window);
  // Showing the window activates it, so the keyboard focus is handed back to the owner.
  if (owner) plat::SetFocus(owner);
  return window;
}

// Fractions of a character are allowed; the pixel result is cut, not rounded: x = 1.3 at 8 pixels
// per character gives 10.
plat::Window* DistortionCorrection_AddControl(plat::Window* parent, const char* className, unsigned style, int id,
                                              const char* text, float x, float y, float w, float h) {
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  plat::Window* control = plat::CreateWindowEx(0, className, text, plat::kWsChild | plat::kWsVisible | style,
                                               static_cast<int>(x * m.charWidth), static_cast<int>(y * m.height),
                                               static_cast<int>(w * m.charWidth), static_cast<int>(h * m.height), parent,
                                               id, nullptr, nullptr);
  if (control) plat::SendMessage(control, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
  return control;
}

void DistortionCorrection_DestroyCalibrationWindow(plat::Window* window, const char* className) {
  // The window must go first: a class cannot be unregistered while a window of it exists. A null
  // or already closed window is skipped.
  if (window && plat::IsWindow(window)) plat::DestroyWindow(window);
  plat::UnregisterClass(className);
}

}  // namespace app
