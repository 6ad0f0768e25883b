// The image display mode the view and the hub read, its settings dialog, and
// the full-screen display of the current image.
//
// Full screen: the library draws the image on the platform's screen
// surface; a frameless window of the screen's size shows that surface while
// the flag is set and hands its keys and clicks to the main window's
// procedure, whose hook ends the display.
#include <atomic>

#include "buttons/buttons.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "display/ids.h"
#include "display/templates.h"
#include "nxr/display.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Atomic because layouts and refreshes on worker threads read it while the dialog's OK writes it.
std::atomic<int> gDisplayMode{0};
// The choice ticked in the open dialog. It reaches gDisplayMode on OK, so Cancel leaves the
// display as it was.
int gPendingMode = 0;
WindowPlacement gDisplaySettingsPlacement;

constexpr const char* kFullScreenClass = "qnZozuzaFullScreen";
std::atomic<int> gFullScreen{0};
plat::Window* gFullScreenWindow = nullptr;  // GUI thread

// Relies on the buttons having consecutive ids: mode 3 gives 497 + 3 = 500, the quarter button. A
// mode outside 1-4 ticks the full one, in line with Display_GetReductionFactor.
int ButtonOfMode(int mode) { return mode >= 1 && mode <= 4 ? kDisplayFull + mode : kDisplayFull; }

std::intptr_t DisplaySettingsProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gDisplaySettingsPlacement);
    gPendingMode = gDisplayMode.load();
    plat::CheckRadioButton(dialog, kDisplayFull, kDisplayFifth, ButtonOfMode(gPendingMode));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  // The reverse of ButtonOfMode: id 499 stores mode 2, a reduction by three.
  if (id >= kDisplayFull && id <= kDisplayFifth) {
    gPendingMode = id - kDisplayFull;
    plat::CheckRadioButton(dialog, kDisplayFull, kDisplayFifth, id);
    return 1;
  }
  switch (id) {
    case plat::kIdOk:
      // Stored before the layout, which reads it for the shown size. Force 1 lays out anew even
      // when the same mode was picked again; reset 1 starts new bars at offset 0, because the old
      // offsets count shown pixels at the previous reduction.
      gDisplayMode = gPendingMode;
      App_RememberPlacement(dialog, gDisplaySettingsPlacement);
      plat::EndDialog(dialog, 1);
      Display_LayoutImageView(1, 1);
      Display_RefreshImage();
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gDisplaySettingsPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    case kDisplayHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    default:
      return 0;
  }
}

bool IsUserInput(unsigned message) {
  switch (message) {
    case plat::kWmKeyDown:
    case plat::kWmKeyUp:
    case plat::kWmSysKeyDown:
    case plat::kWmSysKeyUp:
    case plat::kWmLButtonDown:
    case plat::kWmLButtonUp:
    case plat::kWmRButtonDown:
    case plat::kWmRButtonUp:
    case plat::kWmMouseMove:
      return true;
    default:
      return false;
  }
}

// Paints by copying the screen surface, and passes input to the main window. Everything else gets
// the default handling.
plat::LResult FullScreenProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmPaint) {
    plat::PaintStruct paint;
    plat::Dc* dc = plat::BeginPaint(window, &paint);
    plat::Dc* screen = plat::GetDc(nullptr);
    plat::Rect r;
    plat::GetClientRect(window, &r);
    // Source and target both start at 0, 0 because the window was created in the screen's corner
    // with the screen's size.
    if (dc && screen) plat::BitBlt(dc, 0, 0, r.right, r.bottom, screen, 0, 0, plat::kSrcCopy);
    if (screen) plat::ReleaseDc(nullptr, screen);
    plat::EndPaint(window, &paint);
    return 0;
  }
  if (IsUserInput(message)) {
    // Sent, not posted: the hook may destroy this very window before the call returns, so nothing
    // touches `window` afterwards. Mouse coordinates go over unchanged and therefore count from
    // the screen's corner.
    if (plat::Window* main = App_MainWindow()) return plat::SendMessage(main, message, wParam, lParam);
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

void Display_RegisterTemplates() {
  // The radio buttons need consecutive ids in the order of the modes, since the dialog converts
  // between the two by adding or subtracting kDisplayFull.
  plat::RegisterDialogTemplate(
      kImageDisplaySettingsDialog,
      plat::ModalDialogTemplate("Image Display Settings", 180, 120,
                                {plat::GroupBox(kDisplayResolutionGroup, "Display Resolution", 7, 7, 110, 80),
                                 plat::RadioButton(kDisplayFull, "Full (1:1) resolution", 14, 19, 100, 10, plat::kWsGroup),
                                 plat::RadioButton(kDisplayFull + 1, "Half (1:2) resolution", 14, 32, 100, 10),
                                 plat::RadioButton(kDisplayFull + 2, "Third (1:3) resolution", 14, 45, 100, 10),
                                 plat::RadioButton(kDisplayFull + 3, "Quarter (1:4) resolution", 14, 58, 100, 10),
                                 plat::RadioButton(kDisplayFifth, "Fifth (1:5) resolution", 14, 71, 100, 10),
                                 plat::DefaultButton(plat::kIdOk, "OK", 125, 7, 48, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 125, 25, 48, 14),
                                 plat::PushButton(kDisplayHelp, "Help", 125, 43, 48, 14)}));
}

namespace {

void EndFullScreen() {
  // Cleared first: the repaint below reaches the hook again.
  gFullScreen = 0;
  if (gFullScreenWindow) plat::DestroyWindow(gFullScreenWindow);
  gFullScreenWindow = nullptr;
  plat::InvalidateRect(nullptr, nullptr, true);
  if (plat::Window* main = App_MainWindow()) {
    // UpdateWindow paints at once instead of leaving the paint in the queue, so the normal window
    // is back before the hook returns.
    plat::InvalidateRect(main, nullptr, true);
    plat::UpdateWindow(main);
  }
}

// True when the pointer stays well inside the image area, where small
// moves of the hand must not end the display.
bool InsideImageArea(plat::Window* main, plat::LParam lParam) {
  plat::Rect r;
  plat::GetWindowRect(main, &r);
  const int x = plat::LoWord(static_cast<plat::WParam>(lParam)), y = plat::HiWord(static_cast<plat::WParam>(lParam));
  // With the window at 100, 50, the button column at 800 and the status box at 600, x from 106 to
  // 899 and y from 56 to 649 count as inside. The coordinates of a forwarded move are screen
  // coordinates, hence the window rectangle.
  return x > r.left + 5 && x < r.left + App_GetButtonColumnLeft() && y > r.top + 5 &&
         y < r.top + StatusBox_GetArea().top;
}

}  // namespace

int Display_GetImageDisplayMode() { return gDisplayMode.load(); }
// Stores the mode and nothing more: the shown size and the bars follow at the next layout. Values
// outside 1-4 are accepted and read as full size.
void Display_SetImageDisplayMode(int mode) { gDisplayMode.store(mode); }

float Display_GetReductionFactor() {
  // Loaded once, so the range test and the conversion see the same mode even if another thread
  // changes it between them. Mode 2 gives 3.0.
  int mode = gDisplayMode.load();
  return mode >= 1 && mode <= 4 ? static_cast<float>(mode + 1) : 1.0f;
}

void Display_ShowImageDisplaySettings() {
  // The dialog's result isn't needed, because the OK branch has already applied the mode by the
  // time this returns.
  plat::DialogBox(App_Instance(), kImageDisplaySettingsDialog, App_MainWindow(), DisplaySettingsProc);
}

int Display_IsFullScreen() { return gFullScreen.load(); }

void Display_ShowFullScreen() {
  plat::Window* main = App_MainWindow();
  gFullScreen = 1;
  // The static's initializer runs once per process, so showing full screen again doesn't register
  // the class a second time. The window, in contrast, is made anew after each EndFullScreen.
  static const bool classRegistered = [] {
    plat::WindowClass cls;
    cls.name = kFullScreenClass;
    cls.proc = &FullScreenProc;
    return plat::RegisterClass(cls);
  }();
  (void)classRegistered;
  if (!gFullScreenWindow) {
    gFullScreenWindow =
        plat::CreateWindowEx(plat::kWsExTopMost | plat::kWsExToolWindow, kFullScreenClass, "", plat::kWsPopup, 0, 0,
                             plat::GetSystemMetrics(plat::kSmCxScreen), plat::GetSystemMetrics(plat::kSmCyScreen), main,
                             0, nullptr, nullptr);
  }
  // Drawn before the window is shown, because the window's paint copies whatever the screen
  // surface holds at that moment.
  if (NXR_DisplayImageToFullScreen(main, App_CurrentImage()) != 0)
    App_MessageBox(main, "An error occured when attempting to display the image in Full Screen mode.", "ERROR!", 0);
  // Tested again: a message that reaches the main window while the error box is open can end the
  // display through the hook, which leaves this null.
  if (gFullScreenWindow) {
    // Shown without activation. Activating it would take the activation from the main window, and
    // the resulting message would make the hook end the display straight away.
    plat::ShowWindow(gFullScreenWindow, plat::kSwShowNa);
    plat::InvalidateRect(gFullScreenWindow, nullptr, false);
    plat::UpdateWindow(gFullScreenWindow);
  }
}

int Display_FullScreenMessageHook(plat::Window* window, unsigned message, plat::WParam, plat::LParam lParam) {
  // Outside full screen every message passes untouched. During it, a message that ends the display
  // is consumed, so the key or click that closes the picture doesn't also start a command.
  if (!gFullScreen) return 0;
  switch (message) {
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmActivate:
    case plat::kWmKillFocus:
    case plat::kWmEnable:
    case plat::kWmPaint:
    case plat::kWmClose:
    case plat::kWmShowWindow:
    case plat::kWmActivateApp:
    case plat::kWmCancelMode:
    case plat::kWmMouseActivate:
    case plat::kWmNcPaint:
    case plat::kWmNcMouseMove:
    case plat::kWmNcLButtonDown:
    case plat::kWmKeyDown:
    case plat::kWmKeyUp:
    case plat::kWmSysKeyDown:
    case plat::kWmSysKeyUp:
    case plat::kWmCommand:
    case plat::kWmMenuSelect:
    case plat::kWmLButtonDown:
    case plat::kWmLButtonUp:
    case plat::kWmRButtonDown:
    case plat::kWmRButtonUp:
    case plat::kWmCaptureChanged:
      break;
    case plat::kWmMouseMove:
      // Passed on without ending the display; a move outside this area falls through to
      // EndFullScreen.
      if (InsideImageArea(window, lParam)) return 0;
      break;
    default:
      return 0;
  }
  EndFullScreen();
  return 1;
}

}  // namespace app
