// Program entry and the main window's life.
#include "frame/entry.h"

#include "carryover/carryover.h"
#include "common/ids.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "frame/dispatch.h"
#include "frame/hooks.h"
#include "frame/instance.h"
#include "frame/mainwindow.h"
#include "common/placement.h"
#include "frame/resources.h"
#include "frame/startup.h"
#include "io/remote_comm.h"
#include "operatormode/operatormode.h"
#include "nxr/lifecycle.h"
#include "platform/crash_stop.h"
#include "platform/menus.h"
#include "runtime/toolbox.h"

namespace app {

MainWindowState& App_MainWindowState() {
  static MainWindowState state;
  return state;
}

int App_Main(int argc, char** argv) { return App_MainWithSocket(argc, argv, App_InstanceSocketPath()); }

int App_MainWithSocket(int argc, char** argv, const std::string& socketPath) {
  // Every folder's registrations come first: whatever start-up does next
  // (the status lines, the main window, its menus, column and operator
  // mode) may call through them.
  App_RegisterHooks();
  SingleInstance instance;
  if (!instance.Acquire(socketPath)) return 0;

  plat::InitWindowing(argc, argv);
  // A crash must not leave an axis running to its target: every stage
  // controller's port, as it opens, keeps the bytes that stop it, and these
  // handlers send them when the process dies (after the toolkit's set-up,
  // before the main window opens the ports).
  plat::EnableStopOnCrash();
  // The image library's own boxes (timing results, test messages) go
  // through the program's message-box service, logged like every other.
  NXR_RegisterMessageSink([](void* owner, const char* text, const char* caption, unsigned flags) {
    return App_MessageBox(static_cast<plat::Window*>(owner), text, caption, flags);
  });
  App_RegisterResources();
  plat::WindowClass cls;
  cls.name = kMainWindowClass;
  cls.proc = &App_MainWindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetStockObject(plat::kWhiteBrush);
  cls.menuName = kMainMenuName;
  if (!plat::RegisterClass(cls)) return 0;

  MainWindowState& state = App_MainWindowState();
  state.initialisationComplete.store(0);
  plat::Window* main = plat::CreateWindowEx(plat::kWsExControlParent, kMainWindowClass, kMainWindowClass,
                                            plat::kWsOverlappedWindow, plat::kUseDefault, plat::kUseDefault,
                                            plat::kUseDefault, plat::kUseDefault, nullptr, 0,
                                            plat::GetModuleInstance(), nullptr);
  if (main && !plat::IsWindow(main)) main = nullptr;
  Session_SetMainWindow(main, App_Instance());
  if (main) {
    // The desktop session ending (SIGTERM, or SIGHUP when the terminal goes)
    // arrives as the end-session messages, so the marker and the logs are
    // written before the process ends. Taken over before the window shows:
    // a session that ends the moment the window appears must not kill the
    // program unrecorded; the previous session's marker is noted first, as
    // this session's end may write its own before it is reported.
    App_TakeShutdownMarker();
    plat::EnableSessionEndMessages(main);
    if (App_IsMultiMonitorDesktop()) App_MaximizeOnDesktop(main);
    else plat::ShowWindow(main, plat::kSwShowMaximized);
    plat::UpdateWindow(main);
    // The keyboard goes to the new window, so its accelerators work before
    // the first click.
    plat::SetFocus(main);
    instance.Serve([main] { plat::PostMessage(main, kMsgActivateInstance, 0, 0); });
  }
  App_CheckShutdownEvent();
  if (main && state.initialisationComplete.load()) {
    Display_RefreshImage();
    if (App_IsCarryoverOn()) Carryover_RestoreWindows();
    ApplyOperatorMode(main, 1);
    ProgTbx_ReadCarryoverFile();
    // Only now may a peer drive the program.
    RemoteComm_SetStartupComplete(true);
  }

  int code = plat::RunMessageLoop(state.accelerators, main);
  plat::EnableSessionEndMessages(nullptr);
  instance.Release();
  if (state.accelerators) plat::DestroyAcceleratorTable(state.accelerators);
  if (state.floatingMenuResource) plat::DestroyMenu(state.floatingMenuResource);
  state.accelerators = nullptr;
  state.floatingMenuResource = state.floatingMenu = nullptr;
  App_SetMainMenus(nullptr, nullptr);
  Session_SetMainWindow(nullptr, nullptr);
  plat::UnregisterClass(kMainWindowClass);
  return code;
}

}  // namespace app
