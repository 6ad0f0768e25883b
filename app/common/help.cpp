// Help viewer and please-wait window.
#include "common/desktop_font.h"
#include "common/help.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "common/folders.h"
#include "common/ids.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/product.h"
#include "nxr/lifecycle.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "platform/process.h"
#include "platform/shell.h"

namespace app {
namespace {

constexpr const char* kMessageWindowClass = "GeneralPurposeMessageWindowWindowClass";

HelpStarter gHelpStarter = nullptr;  // GUI thread only; null starts the viewer for real

// Start results from here on mean the viewer started; below are the failures.
constexpr int kFirstStartedResult = 31;

constexpr const char* kViewerError = "Error loading loading HTML help file viewer.";
constexpr const char* kViewerErrorCaption = "ERROR!";

// The opener starts even where no browser is there to show the page; it
// then ends with a failure status soon after. It is looked at on the GUI
// thread's timer until it ends, or for at most a minute: one that runs
// that long is the browser itself, showing the page.
struct OpenerWatch {
  plat::Process opener;
  plat::Window* owner = nullptr;
  std::uint64_t startedMs = 0;
  std::uintptr_t timer = 0;
};
std::vector<std::unique_ptr<OpenerWatch>> gOpeners;  // GUI thread only
constexpr unsigned kOpenerPollMs = 100;
constexpr std::uint64_t kOpenerWatchMs = 60000;

void CheckOpener(plat::Window*, unsigned, std::uintptr_t timer, std::uint32_t) {
  auto it = std::find_if(gOpeners.begin(), gOpeners.end(), [timer](const auto& w) { return w->timer == timer; });
  if (it == gOpeners.end()) return;
  OpenerWatch& watch = **it;
  auto ended = watch.opener.Wait(0);
  const bool running = !ended && watch.opener.started();
  if (running && plat::GetTickCount64() - watch.startedMs < kOpenerWatchMs) return;
  plat::KillTimer(nullptr, timer);
  // Ended without opening the page: said as a viewer that did not start.
  const bool failed = ended && !(ended.value().exited && ended.value().code == 0);
  plat::Window* owner = plat::IsWindow(watch.owner) ? watch.owner : nullptr;
  gOpeners.erase(it);  // a running opener is left to run, and reaped when it ends
  if (failed) App_MessageBox(owner, kViewerError, kViewerErrorCaption, 0);
}

// Starts the opener and watches it: a start result.
int StartAndWatchOpener(plat::Window* owner, const std::vector<std::string>& argv) {
  int spawnError = 0;
  auto started = plat::Process::Start(argv, "", &spawnError);
  if (!started) return spawnError == ENOENT ? plat::kStartFileNotFound : plat::kStartAccessDenied;
  auto watch = std::make_unique<OpenerWatch>();
  watch->opener = std::move(started.value());
  watch->owner = owner;
  watch->startedMs = plat::GetTickCount64();
  watch->timer = plat::SetTimer(nullptr, 0, kOpenerPollMs, &CheckOpener);
  if (watch->timer) gOpeners.push_back(std::move(watch));
  return plat::kStartDone;
}

struct MessageWindowState {
  int open = 0;
  plat::Window* window = nullptr;
  plat::Window* line1Window = nullptr;
  plat::Window* line2Window = nullptr;
  std::string line1, line2, title;
  WindowPlacement placement;
  int charWidth = 0, textHeight = 0;  // of the desktop font
};
MessageWindowState gMessageWindow;  // GUI thread only

constexpr int kMessageLine1 = 15100;
constexpr int kMessageLine2 = 15101;

plat::LResult MessageWindowProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmCreate: {
      gMessageWindow.window = window;
      App_PlaceWindow(window, gMessageWindow.placement);
      plat::Rect client;
      plat::GetClientRect(window, &client);
      int w = 60 * gMessageWindow.charWidth, h = gMessageWindow.textHeight * 13 / 10;
      int x = (client.right - w) / 2;
      int height = client.bottom - client.top;
      gMessageWindow.line1Window = plat::CreateWindowEx(0, plat::kStaticClass, gMessageWindow.line1,
                                                        plat::kWsChild | plat::kWsVisible | plat::kSsCenter, x,
                                                        (height - h) / 3, w, h, window, kMessageLine1, nullptr, nullptr);
      gMessageWindow.line2Window = plat::CreateWindowEx(0, plat::kStaticClass, gMessageWindow.line2,
                                                        plat::kWsChild | plat::kWsVisible | plat::kSsCenter, x,
                                                        2 * (height - h) / 3, w, h, window, kMessageLine2, nullptr, nullptr);
      // The lines draw in the font the window was measured with, so the
      // texts fit whatever the dialog font is.
      for (plat::Window* line : {gMessageWindow.line1Window, gMessageWindow.line2Window})
        plat::SendMessage(line, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
      return 0;
    }
    case plat::kWmClose:
      return 0;  // only the program closes it
    case plat::kWmCommand:
      if (plat::LoWord(wParam) == 200) return 0;
      break;
    case plat::kWmPaint:
      plat::ValidateRect(window, nullptr);
      return 0;
    case plat::kWmDestroy:
      App_RememberPlacement(window, gMessageWindow.placement);
      return 0;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

int App_ShowHelp(plat::Window* owner, int, int) {
  // The viewer gets the page as one argument: no shell, no quoting.
  const std::string page = plat::JoinPath(App_Folders().help, kHelpStartPage);
  int result = plat::kStartFileNotFound;
  if (plat::FileExists(page)) {
    const std::vector<std::string> argv = {kHelpViewer, page};
    result = gHelpStarter ? gHelpStarter(argv) : StartAndWatchOpener(owner, argv);
  }
  if (result < kFirstStartedResult) return App_MessageBox(owner, kViewerError, kViewerErrorCaption, 0);
  return result;
}

void App_SetHelpStarterForTest(HelpStarter starter) { gHelpStarter = starter; }

void App_ShowMessageWindow(plat::Window* owner, const std::string& line1, const std::string& line2,
                           const std::string& title) {
  if (gMessageWindow.open) return;
  gMessageWindow.line1 = line1.substr(0, 255);
  gMessageWindow.line2 = line2.substr(0, 255);
  gMessageWindow.title = title.substr(0, 255);
  plat::WindowClass cls;
  cls.name = kMessageWindowClass;
  cls.proc = &MessageWindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = static_cast<plat::Brush*>(plat::GetStockObject(plat::kLightGrayBrush));
  plat::RegisterClass(cls);
  const DesktopFontMetrics font = App_MeasureDesktopFont();
  gMessageWindow.charWidth = font.charWidth;
  gMessageWindow.textHeight = font.height;
  int frame = plat::GetSystemMetrics(plat::kSmCxFrame), frameY = plat::GetSystemMetrics(plat::kSmCyFrame);
  int width = 70 * gMessageWindow.charWidth + 2 * frame;
  int height = 15 * gMessageWindow.textHeight + frameY + 2 * plat::GetSystemMetrics(plat::kSmCyMenu);
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kMessageWindowClass, gMessageWindow.title,
                                         plat::kWsCaption | plat::kWsSysMenu | plat::kWsThickFrame, plat::kUseDefault,
                                         plat::kUseDefault, width, height, owner, 0, plat::GetModuleInstance(), nullptr);
  if (!w) {
    plat::UnregisterClass(kMessageWindowClass);
    return;
  }
  gMessageWindow.window = w;
  gMessageWindow.open = 1;
  plat::ShowWindow(w, plat::kSwShowNormal);
  // Its lines too are drawn now: the caller goes on to keep this thread
  // busy (connecting to drives, shutting down), so no paint message of
  // theirs would come until it is done.
  plat::RedrawWindow(w, nullptr, nullptr, plat::kRdwUpdateNow | plat::kRdwAllChildren);
  plat::SetFocus(w);
}

void App_CloseMessageWindow() {
  if (!gMessageWindow.open) return;
  gMessageWindow.open = 0;
  plat::DestroyWindow(gMessageWindow.window);
  gMessageWindow.window = gMessageWindow.line1Window = gMessageWindow.line2Window = nullptr;
  plat::UnregisterClass(kMessageWindowClass);
}

plat::Window* App_MessageWindow() { return gMessageWindow.open ? gMessageWindow.window : nullptr; }

}  // namespace app
