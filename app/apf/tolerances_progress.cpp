// The "Pre-Computing Coefficients" window shown while the bands are read in
// from the tolerance drawings: four centred texts, the third the percentage
// done, refreshed by a private message. Its screen place is remembered for
// the run (centred the first time). GUI thread only.
#include <array>

#include "apf/cad_bands.h"
#include "apf/ids.h"
#include "common/desktop_font.h"
#include "common/ids.h"
#include "common/placement.h"
#include "common/session.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"

namespace app {
namespace {

// Shows one window with the percentage done while a long computation runs. Opening sets the
// percentage to zero and creates the window, whose procedure adds the texts. Each progress call
// stores the new value and sends a private message, which makes the procedure rewrite the third
// text. Closing sends the close message, so the procedure destroys the window and remembers its
// place. The steps share a single static record, and opening twice or closing without an open
// window does nothing.
constexpr unsigned kIgnoredCommand = 200;

struct ProgressWindow {
  // Becomes 1 even when the window could not be created; `window` is then null, so both are tested
  // before sending.
  int open = 0;
  float percent = 0;
  plat::Window* window = nullptr;
  plat::Window* percentText = nullptr;
  WindowPlacement placement;  // unset the first time: centred
  int cw = 0, ch = 0;
  int width = 0, height = 0;
};

ProgressWindow& State() {
  static ProgressWindow w;
  return w;
}

// The percent sign travels in the `%s` argument, so the format does not parse it: 12.5 gives
// "12.500% done".
std::string PercentText(float percent) { return plat::FormatC("%.3f%s", percent, "% done"); }

// With 16 pixel characters h is 20; in a 284 pixel high window the texts start at 66, 96, 126 and
// 176.
void CreateTexts(plat::Window* window, ProgressWindow& s) {
  const int w = 50 * s.cw;
  const int h = static_cast<int>(1.3 * s.ch);
  const int x = (s.width - w) / 2;
  const int top = (s.height - h) / 4;
  struct Line {
    int id;
    std::string text;
    int y;
  };
  const std::array<Line, 4> lines{{{kTpReading, "The system is reading in the tolerances from CAD", top},
                                   {kTpCoefficients, "and pre-computing various coefficients.",
                                    top + static_cast<int>(1.5 * h)},
                                   {kTpPercent, PercentText(s.percent), top + 3 * h},
                                   {kTpPleaseWait, "Please Wait...", (s.height - h) * 2 / 3}}};
  for (const Line& l : lines) {
    plat::Window* text = plat::CreateWindowEx(0, plat::kStaticClass, l.text.c_str(),
                                              plat::kWsChild | plat::kWsVisible | plat::kSsCenter, x, l.y, w, h, window,
                                              static_cast<unsigned>(l.id), App_Instance(), nullptr);
    plat::SendMessage(text, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
    if (l.id == kTpPercent) s.percentText = text;
  }
}

plat::LResult Proc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  ProgressWindow& s = State();
  switch (message) {
    case plat::kWmCreate:
      App_PlaceWindow(window, s.placement);
      CreateTexts(window, s);
      return 0;
    case kTpShowPercent:
      if (s.percentText != nullptr) plat::SetWindowText(s.percentText, PercentText(s.percent));
      return 0;
    case plat::kWmClose: plat::DestroyWindow(window); return 0;
    case plat::kWmDestroy:
      App_RememberPlacement(window, s.placement);
      // The text control goes with its parent, so a late percent message must find null here.
      s.percentText = nullptr;
      return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      // Nothing is drawn, but the pair validates the window; without it paint messages would keep
      // coming.
      plat::BeginPaint(window, &ps);
      plat::EndPaint(window, &ps);
      return 0;
    }
    case plat::kWmCommand:
      if (plat::LoWord(wParam) == kIgnoredCommand) return 0;
      break;
    default: break;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

void Create(plat::Window* owner) {
  ProgressWindow& s = State();
  const DesktopFontMetrics font = App_MeasureDesktopFont();
  s.cw = font.charWidth;
  s.ch = font.height;
  const int menu = plat::GetSystemMetrics(plat::kSmCyMenu);
  s.width = 2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 70 * s.cw;
  s.height = plat::GetSystemMetrics(plat::kSmCyFrame) + 15 * s.ch + 2 * menu;
  // Places the window just right of the image, or at 2 when there is none.
  int x = 2;
  if (ImageBuffer* image = App_CurrentImage()) {
    int status = 0;
    x = NXR_GetImageWidth(image, &status) + 2;
  }
  const int screen = plat::GetSystemMetrics(plat::kSmCxScreen);
  // Pulls the window back onto the screen: at x 642, 568 wide on a 1024 pixel screen, it moves to
  // 455.
  if (x + s.width > screen - 1) x = screen - s.width - 1;
  s.window = plat::CreateWindowEx(plat::kWsExControlParent, kTolerancesProgressClass, "Pre-Computing Coefficients",
                                  plat::kWsCaption | plat::kWsSysMenu | plat::kWsThickFrame, x, 2 * menu + 2, s.width,
                                  s.height, owner, 0, App_Instance(), nullptr);
  if (s.window == nullptr) return;
  plat::ShowWindow(s.window, plat::kSwShowNormal);
  plat::UpdateWindow(s.window);
}

}  // namespace

void APF_RegisterTolerancesProgressClass() {
  plat::WindowClass cls;
  cls.name = kTolerancesProgressClass;
  cls.proc = &Proc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
}

void APF_UnregisterTolerancesProgressClass() {
  // A window class cannot be unregistered while a window of it exists, hence the close first.
  APF_CloseTolerancesProgressWindow();
  plat::UnregisterClass(kTolerancesProgressClass);
}

void APF_OpenTolerancesProgressWindow(plat::Window* owner) {
  ProgressWindow& s = State();
  if (s.open == 1) return;
  // Must precede `Create`, which formats the first percentage from it.
  s.percent = 0;
  Create(owner);
  s.open = 1;
}

void APF_SetTolerancesProgress(float percent) {
  ProgressWindow& s = State();
  s.percent = percent;
  // Sent, not posted, so the text has changed before the computation goes on.
  if (s.open == 1 && s.window != nullptr) plat::SendMessage(s.window, kTpShowPercent, 0, 0);
}

void APF_CloseTolerancesProgressWindow() {
  ProgressWindow& s = State();
  if (s.open != 1) return;
  // The destroy handler runs inside this call, so the placement is saved before the pointer is
  // cleared.
  if (s.window != nullptr) plat::SendMessage(s.window, plat::kWmClose, 0, 0);
  s.window = nullptr;
  if (plat::Window* main = App_MainWindow()) plat::SetForegroundWindow(main);
  s.open = 0;
}

plat::Window* APF_TolerancesProgressWindow() { return State().open == 1 ? State().window : nullptr; }

}  // namespace app
