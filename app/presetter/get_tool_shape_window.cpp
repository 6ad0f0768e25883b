// The Get Tool Shape window: the main window in tracing mode while it is
// open (its mouse hook adds clicks and follows the cursor, snap mode on
// with the presetter's radius), its four buttons and menu, its settings
// dialog, and the display hub's tool shape row. GUI thread only.
#include <algorithm>
#include <string>

#include "acquisition/acquisition.h"
#include "common/desktop_font.h"
#include "common/dialogs.h"
#include "common/help.h"
#include "common/ids.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "platform/uidraw.h"
#include "presetter/ids.h"
#include "presetter/presetter.h"
#include "presetter/register.h"
#include "presetter/settings_files.h"
#include "presetter/tool_shape.h"
#include "settings/snap_mode.h"

namespace app {
namespace {

// Lets the user trace a tool's outline by clicking on the main image. Opening drops the former
// shape and tracing, creates the window, then saves the program's snap mode and sets its own;
// closing restores that mode and frees the tracing data. Meanwhile the mouse handler turns the
// main window's mouse messages into image points, snaps them to an edge, hands them to the tracing
// functions and refreshes the display. One static state holds the window, the placements, the
// saved snap mode and the settings dialog's value.
constexpr int kDefaultSnapRadius = 25;
constexpr char kTracingHint[] =
    "Click points along the tool's edge in the image, then Accept the traced outline.";

struct ShapeWindow {
  // Marks tracing mode, apart from the window pointer: set before the window is created and
  // cleared after it is destroyed.
  int open = 0;
  plat::Window* window = nullptr;
  plat::Window* buttons[4] = {};
  int cw = 0, ch = 0;
  // Both placements outlast their windows: they are stored on destruction and used at the next
  // creation.
  WindowPlacement placement;
  WindowPlacement settingsPlacement;
  int settingsRadius = 0;  // the settings dialog's edit value
  // The program's snap mode while the window is not open.
  int savedSnapEnabled = 0, savedSnapRadius = 0;
};

ShapeWindow& Win() {
  static ShapeWindow state;
  return state;
}

// Gives null while there is no window, which turns Enable into a no-op then.
plat::Window* Button(unsigned id) {
  return Win().window ? plat::GetDlgItem(Win().window, static_cast<int>(id)) : nullptr;
}

void Enable(unsigned id, bool on) {
  if (plat::Window* b = Button(id)) plat::EnableWindow(b, on);
}

int Ask(const char* text) {
  return App_MessageBox(Win().window, text, "Confirm", plat::kMbYesNo | plat::kMbIconQuestion);
}

// ---- commands ----------------------------------------------------------------------

void OnStartOver() {
  if (Ask("Are you sure that you want to Start Over?") != plat::kIdYes) return;
  QNPS_StartShapeOver();
  Display_RefreshImage();
}

void OnCancel() {
  if (Ask("Are you sure that you want to cancel?") == plat::kIdYes) QNPS_CloseGetToolShapeWindow();
}

void OnAccept() {
  if (Ask("Do you want to use this tool profile?") == plat::kIdNo) return;
  // A result other than 0 keeps the window open with the tracing still there to work on.
  if (QNPS_AcceptToolShape() == 0) QNPS_CloseGetToolShapeWindow();
}

// True means handled; on false the window procedure passes the message to the default handling.
bool OnCommand(unsigned id) {
  plat::Window* window = Win().window;
  switch (id) {
    case kGtsUndo:
      QNPS_UndoShapeSegment();
      Display_RefreshImage();
      return true;
    case kGtsStartOver: OnStartOver(); return true;
    case kGtsCancel: OnCancel(); return true;
    case kGtsAccept: OnAccept(); return true;
    case kGtsSettings: QNPS_ShowGetToolShapeSettingsDialog(window); return true;
    case kMmMenuHelp:
    case kMmMenuHowToUseHelp: App_ShowHelp(window, 0, 0); return true;
    case kMmMenuAbout: App_ShowAboutDialog(App_Instance(), window); return true;
    // Takes the same path as the window's own close message and so, unlike Cancel, asks nothing.
    case kGtsClose: plat::SendMessage(window, plat::kWmClose, 0, 0); return true;
    default: return false;
  }
}

void PlaceOnCreate(plat::Window* window) {
  ShapeWindow& w = Win();
  plat::Rect r;
  plat::GetWindowRect(window, &r);
  if (w.placement.firstPlacement) {
    // Between the image and the main window's right edge, below its menu.
    plat::Rect main{};
    if (plat::Window* m = App_MainWindow()) plat::GetWindowRect(m, &main);
    const int width = r.right - r.left;
    // Centres the window on the midpoint between the two edges: with dw 1280, a right edge at 1920
    // and a width of 400, left is 1600 - 200 = 1400.
    w.placement.left = (Display_GetImageView().dw + main.right) / 2 - width / 2;
    w.placement.top = main.top + plat::GetSystemMetrics(plat::kSmCyMenu) + plat::GetSystemMetrics(plat::kSmCyBorder) +
                      plat::GetSystemMetrics(plat::kSmCyCaption);
    w.placement.firstPlacement = 0;
  }
  int x = w.placement.left, y = w.placement.top;
  // A remembered place may lie off the desktop after a screen change, so the copies x and y are
  // adjusted before the move.
  App_KeepWindowOnDesktop(&x, &y, r);
  plat::SetWindowPos(window, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
}

plat::LResult ShapeWindowProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmCreate: PlaceOnCreate(window); return 0;
    // Uses the window passed in, because closing has already cleared Win().window when this
    // message arrives.
    case plat::kWmDestroy: App_RememberPlacement(window, Win().placement); return 0;
    case plat::kWmClose: QNPS_CloseGetToolShapeWindow(); return 0;
    case plat::kWmCommand:
      if (OnCommand(plat::LoWord(wParam))) return 0;
      break;
    default: break;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

void CreateShapeWindow(plat::Window* main) {
  plat::WindowClass cls;
  cls.name = kGetToolShapeClass;
  cls.proc = &ShapeWindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = kGetToolShapeMenu;
  // Registered at each opening, to match the unregistering at each close.
  plat::RegisterClass(cls);
  ShapeWindow& w = Win();
  const DesktopFontMetrics font = App_MeasureDesktopFont();
  w.cw = font.charWidth;
  w.ch = font.height;
  // The 43 character widths follow from the button row: Cancel covers 5 to 19 and Accept 24 to 38,
  // which leaves 5 on either side. Undo and Start Over, 14 wide from 14.5, sit in the middle.
  const int width = 2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 43 * w.cw;
  // Two lines below the buttons say what to do: until the first clicks the
  // buttons are grey and the work is on the image.
  const int height = static_cast<int>(13.6 * w.ch);
  // The position of 0, 0 is provisional: the create message arrives inside this call, before
  // w.window is assigned, and PlaceOnCreate moves the window then.
  w.window = plat::CreateWindowEx(plat::kWsExControlParent, kGetToolShapeClass, "Get Tool Shape",
                                  plat::kWsPopup | plat::kWsCaption, 0, 0, width, height, main, 0, App_Instance(),
                                  nullptr);
  if (!w.window) return;
  struct Spec {
    unsigned id;
    const char* text;
    // Position in character widths and font heights, turned into pixels when the button is
    // created.
    float x, y;
    bool enabled;
  };
  // Only Cancel starts enabled, as nothing has been traced yet; QNPS_EnableShapeButtons switches
  // the other three.
  const Spec specs[4] = {{kGtsUndo, "Undo", 14.5f, 1, false},
                         {kGtsStartOver, "Start Over", 14.5f, 3.4f, false},
                         {kGtsCancel, "Cancel", 5, 5.8f, true},
                         {kGtsAccept, "Accept", 24, 5.8f, false}};
  for (int i = 0; i < 4; ++i) {
    const Spec& s = specs[i];
    plat::Window* b = plat::CreateWindowEx(
        0, plat::kButtonClass, s.text, plat::kWsChild | plat::kWsVisible | plat::kBsPushButton | plat::kWsTabStop,
        static_cast<int>(s.x * w.cw), static_cast<int>(s.y * w.ch), 14 * w.cw, static_cast<int>(1.4 * w.ch), w.window,
        s.id, App_Instance(), nullptr);
    if (b) {
      plat::SendMessage(b, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
      plat::EnableWindow(b, s.enabled);
    }
    w.buttons[i] = b;
  }
  if (plat::Window* hint = plat::CreateWindowEx(0, plat::kStaticClass, kTracingHint,
                                                plat::kWsChild | plat::kWsVisible | plat::kSsCenter, w.cw,
                                                static_cast<int>(7.8 * w.ch), 41 * w.cw,
                                                static_cast<int>(2.6 * w.ch), w.window, kGtsHint, App_Instance(),
                                                nullptr))
    plat::SendMessage(hint, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
  plat::ShowWindow(w.window, plat::kSwShowNormal);
  plat::SetFocus(w.window);
  // The clicks go to the image in the main window, so that window is brought back to the front.
  if (main) plat::SetForegroundWindow(main);
}

// ---- the settings dialog -------------------------------------------------------------

void ShowRadius(plat::Window* dialog) {
  plat::SetDlgItemText(dialog, kGsRadius, plat::FormatC("%d", Win().settingsRadius));
}

void PlaceSettings(plat::Window* dialog) { App_PlaceWindowAtThird(dialog, Win().settingsPlacement); }

std::intptr_t SettingsProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  ShapeWindow& w = Win();
  switch (message) {
    case plat::kWmInitDialog:
      PlaceSettings(dialog);
      // The dialog edits this copy. The presetter's value and the snap mode change only on OK, so
      // Cancel needs nothing undone.
      w.settingsRadius = QNPS_OutsideValues().snapRadius;
      ShowRadius(dialog);
      return 1;
    case plat::kWmDestroy: App_RememberPlacement(dialog, w.settingsPlacement); return 0;
    case plat::kWmNotify: {
      const auto* step = reinterpret_cast<const plat::NmUpDown*>(lParam);
      if (!step || step->hdr.code != plat::kUdnDeltaPos || step->hdr.idFrom != kGsRadiusSpin) return 0;
      // Starts from the number shown in the field rather than the stored copy. The clamp comes
      // before the cast, since converting a double outside the range of int is undefined.
      const int shown = static_cast<int>(std::clamp(plat::AtofC(plat::GetDlgItemText(dialog, kGsRadius).c_str()), -1e6, 1e6));
      // Only the sign of the step counts, and the radius never falls below 1: from 25, a delta of
      // -1 gives 26 and a delta of 1 gives 24; from 1, a delta of 1 stays at 1.
      w.settingsRadius = std::max(1, step->delta < 1 ? shown + 1 : shown - 1);
      ShowRadius(dialog);
      // The dialog procedure's return value only says that the message was handled; the answer to
      // the notification has to go through this slot.
      plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);  // the up-down's own position is refused
      return 1;
    }
    // The one message that reaches the command switch below; the other cases have returned.
    case plat::kWmCommand: break;
    default: return 0;
  }
  switch (plat::LoWord(wParam)) {
    case kGsResetDefaults:
      w.settingsRadius = kDefaultSnapRadius;
      ShowRadius(dialog);
      return 1;
    case plat::kIdOk:
      QNPS_OutsideValues().snapRadius = w.settingsRadius;
      // Needed beside the stored value, because opening the window reads that value only once;
      // this makes the new radius count for the tracing in progress.
      SnapMode_SetRadius(w.settingsRadius);
      plat::EndDialog(dialog, 1);
      return 1;
    case plat::kIdCancel: plat::EndDialog(dialog, 0); return 1;
    case kGsHelp: App_ShowHelp(dialog, 0, 0); return 1;
    default: return 0;
  }
}

}  // namespace

// The hub's row: the tracing over the image while the window is open.
void QNPS_RegisterToolShapeRow() {
  OverlayRow row;
  row.holds = &QNPS_IsGetToolShapeWindowOpen;
  row.pen = OverlayPen::kPrimary;
  row.draw = &QNPS_DrawToolShapeOverlay;
  Display_RegisterOverlayRow(OverlayOrder::kToolShape, row);
}

void QNPS_OpenGetToolShapeWindow(plat::Window* owner) {
  ShapeWindow& w = Win();
  if (w.open == 1) return;
  // Tracing needs a still image; the mouse handler ignores moves while live video is on.
  if (Acquisition_IsLiveVideoOn() != 0) Acquisition_StopLiveVideo();
  // The question comes before the tracing state is touched, so a No leaves the defined shape as it
  // was.
  if (QNPS_IsToolShapeDefined() == 1) {
    if (App_MessageBox(owner, "Are you sure that you want to discard the current Tool Shape?", "Confirm",
                       plat::kMbYesNo | plat::kMbIconQuestion) == plat::kIdNo)
      return;
    QNPS_DiscardToolShape();
  }
  QNPS_PrepareShapeSnakes(owner);  // a failure is shown; tracing then appends nothing
  QNPS_ResetTracing();
  QNPS_SetSnakeTraced(0);
  QNPS_ClearCursorTracking();
  w.open = 1;
  CreateShapeWindow(App_MainWindow());
  // The program's snap mode has to be read before the next two calls replace it; otherwise closing
  // would restore the tracing mode instead.
  w.savedSnapEnabled = SnapMode_IsEnabled();
  w.savedSnapRadius = SnapMode_GetRadius();
  SnapMode_SetEnabled(1);
  SnapMode_SetRadius(QNPS_OutsideValues().snapRadius);
}

void QNPS_CloseGetToolShapeWindow() {
  ShapeWindow& w = Win();
  // Without this check a second close would put back an outdated snap mode over the program's
  // current one.
  if (w.open != 1) return;
  SnapMode_SetEnabled(w.savedSnapEnabled);
  SnapMode_SetRadius(w.savedSnapRadius);
  QNPS_DestroyShapeSnakesImage();
  // Taken by reference, so that the stored pointers are cleared and none outlives its button.
  for (plat::Window*& b : w.buttons) {
    if (b) plat::DestroyWindow(b);
    b = nullptr;
  }
  if (w.window) {
    plat::Window* window = w.window;
    // Cleared before the destruction, so code that runs during it finds no window or buttons
    // through Win().
    w.window = nullptr;
    plat::DestroyWindow(window);
  }
  // Possible only now that the window is gone; the next opening registers the class again.
  plat::UnregisterClass(kGetToolShapeClass);
  if (plat::Window* main = App_MainWindow()) plat::SetForegroundWindow(main);
  // Cleared before the refresh, so that the hub's row no longer holds and the tracing leaves the
  // image. The polylines are freed after that refresh.
  w.open = 0;
  Display_RefreshImage();
  QNPS_FreeShapePolylines();
}

int QNPS_IsGetToolShapeWindowOpen() { return Win().open; }

plat::Window* QNPS_GetToolShapeWindow() { return Win().window; }

// Cancel is not among the switches: it stays enabled from the window's creation.
void QNPS_EnableShapeButtons(bool undo, bool startOver, bool accept) {
  Enable(kGtsUndo, undo);
  Enable(kGtsStartOver, startOver);
  Enable(kGtsAccept, accept);
}

// Gives 1 after OK and 0 after Cancel, the values passed to EndDialog.
int QNPS_ShowGetToolShapeSettingsDialog(plat::Window* owner) {
  return static_cast<int>(
      plat::DialogBoxParam(App_Instance(), kGetToolShapeSettingsDialog, owner, &SettingsProc, 0));
}

// Returns 1 for a message it takes and 0 for one it leaves alone; with the window closed that is 0
// throughout.
int QNPS_GetToolShapeMouseHandler(plat::Window* main, unsigned message, plat::WParam, plat::LParam lParam) {
  if (Win().open != 1) return 0;
  switch (message) {
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmClose:
    case plat::kWmKeyDown: return 1;
    case plat::kWmMouseMove: {
      if (Acquisition_IsLiveVideoOn() != 0) return 1;
      if (Display_IsPointInImageArea(lParam) != 1) {
        // Takes the cursor out of the tracing, and the refresh redraws the image without waiting
        // for the next move inside it.
        QNPS_SetCursorInImage(0);
        Display_RefreshImage();
        return 1;
      }
      NXR_POINT_2Df p{};
      Display_MouseToImagePoint(App_CurrentImage(), lParam, &p.x, &p.y);
      // Snapping changes p in place and works on image coordinates, so it has to stand between the
      // conversion and the use of the point.
      SnapMode_SnapToEdge(main, App_CurrentImage(), &p);
      QNPS_MoveShapeCursor(p);
      Display_RefreshImage();
      return 1;
    }
    case plat::kWmLButtonDown: {
      // A click outside the image adds no point and is left alone with 0, whereas a move outside
      // is taken with 1.
      if (Display_IsPointInImageArea(lParam) != 1) {
        QNPS_SetCursorInImage(0);
        return 0;
      }
      QNPS_SetCursorInImage(1);
      NXR_POINT_2Df p{};
      Display_MouseToImagePoint(App_CurrentImage(), lParam, &p.x, &p.y);
      // Snapped in the same way as a move, so the click lands on the edge point the cursor was
      // following.
      SnapMode_SnapToEdge(main, App_CurrentImage(), &p);
      QNPS_AddShapeClick(p);
      Display_RefreshImage();
      return 1;
    }
    default: return 0;
  }
}

}  // namespace app
