// The presetter's two please-wait notices: "The Tool is Being Scanned"
// while a tool is scanned and analysed, and "Pre-Computing Coefficients"
// while the Check Toolset window prepares its records. One pattern, two
// classes, each with its own remembered place for the whole run.
// GUI thread only.
#include <array>
#include <string_view>

#include "common/desktop_font.h"
#include "common/ids.h"
#include "common/placement.h"
#include "common/session.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/uidraw.h"
#include "presetter/notices.h"
#include "presetter/presetter.h"

namespace app {
namespace {

// Shows and closes two small popup windows that share one window procedure and one set of steps. A
// static Notice for each joins its fixed class name and texts to its running state: handle, sizes
// and placement. Show works out the sizes and creates the window, whose creation message places it
// and adds the texts; Close sends the message that destroys it, which also records the placement.
// A window class has to be registered before its notice can be shown, and unregistering it closes
// the notice first.
constexpr unsigned kNoticeIgnoredCommand = 200;

struct NoticeKind {
  const char* className;
  const char* title;
  std::array<const char*, 3> texts;  // 11336, 11337 (or none), 11338
};

constexpr NoticeKind kScanning{"QNPS_CheckToolset_Calculations_NotificationWindowWindowClass",
                               "The Tool is Being Scanned",
                               {"Calculations Are Being Carried Out", nullptr, "Please Wait..."}};
constexpr NoticeKind kPrecomputing{"QNPS_CheckToolset_MemoryAllocation_NotificationWindowWindowClass",
                                   "Pre-Computing Coefficients",
                                   {"The system is pre-computing various coefficients",
                                    "to optimize runtime performance.", "Please Wait..."}};
constexpr std::array<int, 3> kTextIds{11336, 11337, 11338};

struct Notice {
  explicit Notice(const NoticeKind* k) : kind(k) {}
  const NoticeKind* kind;
  int shown = 0;
  plat::Window* window = nullptr;
  WindowPlacement placement;
  int cw = 0, ch = 0;
  int width = 0, height = 0;
};

// Built on first use and kept until the program ends, so the placement outlives each window and is
// there for the next one.
Notice& Scanning() {
  static Notice notice{&kScanning};
  return notice;
}

Notice& Precomputing() {
  static Notice notice{&kPrecomputing};
  return notice;
}

void CreateTexts(plat::Window* window, const Notice& n) {
  const int w = 50 * n.cw;
  const int h = static_cast<int>(1.3 * n.ch);
  const int x = (n.width - w) / 2;
  // The rows divide the height left after one text line. With n.ch 16 and n.height 340, h is 20
  // and 320 is left, so the rows start at 80, 110 and 213.
  const int rows[3] = {(n.height - h) / 4, (n.height - h) / 4 + static_cast<int>(1.5 * h), (n.height - h) * 2 / 3};
  for (std::size_t i = 0; i < 3; ++i) {
    // A null text creates no control but keeps its row, so the last text stays at two thirds of
    // the height in both notices.
    if (!n.kind->texts[i]) continue;
    plat::Window* line =
        plat::CreateWindowEx(0, plat::kStaticClass, n.kind->texts[i], plat::kWsChild | plat::kWsVisible | plat::kSsCenter,
                             x, rows[i], w, h, window, static_cast<unsigned>(kTextIds[i]), App_Instance(), nullptr);
    plat::SendMessage(line, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
  }
}

plat::LResult NoticeProc(Notice& n, plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    // Sent from inside CreateWindowEx, before n.window is assigned, so the code here works with
    // the window argument instead.
    case plat::kWmCreate:
      App_PlaceWindow(window, n.placement);
      CreateTexts(window, n);
      return 0;
    case plat::kWmDestroy: App_RememberPlacement(window, n.placement); return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      // The empty BeginPaint and EndPaint pair marks the area as painted; without it the paint
      // message would keep coming back.
      plat::BeginPaint(window, &ps);
      plat::EndPaint(window, &ps);
      return 0;
    }
    case plat::kWmClose: plat::DestroyWindow(window); return 0;
    case plat::kWmCommand:
      if (plat::LoWord(wParam) == kNoticeIgnoredCommand) return 0;
      break;
    default: break;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// A window procedure receives no Notice, so each class gets its own thin procedure that supplies
// the right one.
plat::LResult ScanningProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return NoticeProc(Scanning(), w, m, wp, lp);
}

plat::LResult PrecomputingProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return NoticeProc(Precomputing(), w, m, wp, lp);
}

void Register(const NoticeKind& kind, plat::WndProc proc) {
  plat::WindowClass cls;
  cls.name = kind.className;
  cls.proc = proc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
}

void Show(Notice& n, plat::Window* owner) {
  if (n.shown) return;
  const DesktopFontMetrics font = App_MeasureDesktopFont();
  // The sizes must be stored before CreateWindowEx, because the creation message already lays out
  // the texts from them.
  n.cw = font.charWidth;
  n.ch = font.height;
  const int menu = plat::GetSystemMetrics(plat::kSmCyMenu);
  n.width = 2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 70 * n.cw;
  n.height = plat::GetSystemMetrics(plat::kSmCyFrame) + 15 * n.ch + 2 * menu;
  int x = 2;
  if (ImageBuffer* image = App_CurrentImage()) {
    int status = 0;
    x = NXR_GetImageWidth(image, &status) + 2;
  }
  const int screen = plat::GetSystemMetrics(plat::kSmCxScreen);
  // Keeps the right edge on the screen. With a screen of 1920, an image 1600 wide and a notice of
  // 568, x starts at 1602, would end at 2170, and becomes 1351.
  if (x + n.width > screen) x = screen - n.width - 1;
  n.window = plat::CreateWindowEx(plat::kWsExControlParent, n.kind->className, n.kind->title,
                                  plat::kWsPopup | plat::kWsCaption | plat::kWsThickFrame, x, 2 * menu + 2, n.width,
                                  n.height, owner, 0, App_Instance(), nullptr);
  // After a failed creation shown stays 0, so the next Show tries again and Close has nothing to
  // do.
  if (!n.window) return;
  plat::ShowWindow(n.window, plat::kSwShowNormal);
  // Paints at once instead of waiting for the message loop, which may not run while the caller is
  // working.
  plat::UpdateWindow(n.window);
  n.shown = 1;
}

void Close(Notice& n) {
  if (!n.shown) return;
  // SendMessage returns after the window is destroyed and its placement stored, so the handle can
  // be cleared on the next line.
  plat::SendMessage(n.window, plat::kWmClose, 0, 0);
  n.window = nullptr;
  if (plat::Window* main = App_MainWindow()) plat::SetForegroundWindow(main);
  n.shown = 0;
}

}  // namespace

void QNPS_RegisterCalculationsNotificationClass() { Register(kScanning, &ScanningProc); }
void QNPS_RegisterMemoryAllocationNotificationClass() { Register(kPrecomputing, &PrecomputingProc); }

void QNPS_UnregisterCalculationsNotificationClass() {
  // Win32 refuses to unregister a class while one of its windows exists, so the notice goes first.
  Close(Scanning());
  plat::UnregisterClass(kScanning.className);
}

void QNPS_UnregisterMemoryAllocationNotificationClass() {
  Close(Precomputing());
  plat::UnregisterClass(kPrecomputing.className);
}

void QNPS_UnregisterWindowClasses() {
  QNPS_UnregisterMemoryAllocationNotificationClass();
  QNPS_UnregisterCalculationsNotificationClass();
  QNPS_UnregisterUnfoldedViewClass();
  QNPS_UnregisterEccentricityViewClass();
}

void QNPS_ShowScanningNotice(plat::Window* owner) { Show(Scanning(), owner); }
void QNPS_ShowPrecomputingNotice(plat::Window* owner) { Show(Precomputing(), owner); }
void QNPS_CloseScanningNotice() { Close(Scanning()); }
void QNPS_ClosePrecomputingNotice() { Close(Precomputing()); }

plat::Window* QNPS_ScanningNoticeWindow() { return Scanning().window; }
plat::Window* QNPS_PrecomputingNoticeWindow() { return Precomputing().window; }

}  // namespace app
