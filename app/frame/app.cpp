// The main window: its class, its procedure and the message loop.
#include "frame/app.h"

#include "platform/window.h"

namespace app {
namespace {

// Opens a single maximised window with a plain grey client area and keeps it alive until it is
// destroyed. RunMainWindow registers the class, creates and shows the window, then blocks in the
// message loop. App_MainWindowProc ends that loop by posting quit code 0 on destruction. One
// string serves as both class name and caption, so registering, creating and unregistering must
// all use it.
constexpr const char* kMainTitle = "Quarnel(r) ZoZuza";

plat::LResult App_MainWindowProc(plat::Window* window, unsigned message, plat::WParam wParam,
                                 plat::LParam lParam) {
  switch (message) {
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      plat::Rect client;
      plat::Dc* dc = plat::BeginPaint(window, &ps);
      plat::GetClientRect(window, &client);
      plat::FillRect(dc, client, plat::GetStockObject(plat::kLightGrayBrush));
      plat::EndPaint(window, &ps);
      return 0;
    }
    case plat::kWmDestroy:
      plat::PostQuitMessage(0);
      return 0;
    default:
      return plat::DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

int RunMainWindow(int argc, char** argv) {
  plat::InitWindowing(argc, argv);
  plat::WindowClass cls;
  cls.name = kMainTitle;
  cls.proc = &App_MainWindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetStockObject(plat::kWhiteBrush);
  if (!plat::RegisterClass(cls)) return 0;
  plat::Window* main = plat::CreateWindowEx(
      plat::kWsExControlParent, kMainTitle, kMainTitle, plat::kWsOverlappedWindow, plat::kUseDefault,
      plat::kUseDefault, plat::kUseDefault, plat::kUseDefault, nullptr, 0, plat::GetModuleInstance(), nullptr);
  plat::ShowWindow(main, plat::kSwShowMaximized);
  // Paints the window at once instead of waiting for the loop to find its queue idle.
  plat::UpdateWindow(main);
  int code = plat::RunMessageLoop();
  plat::UnregisterClass(kMainTitle);
  return code;
}

}  // namespace app
