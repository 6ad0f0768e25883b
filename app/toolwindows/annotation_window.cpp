// The Annotation Toolbox window: a column of seventeen buttons, the
// preferences and every tool, the three double arrows only here. Operator
// mode may hold it where it stands and keep it open.
#include "common/desktop_font.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/placement.h"
#include "common/session.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/uidraw.h"
#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/ids.h"

namespace app {
namespace {

// Runs a popup window whose push buttons start the annotation tools. Toggling creates it; during
// creation it places itself, notes its position and builds the buttons from a static table, and
// each click comes back as a command id that is handed on to the tools. Everything it remembers
// lives in one WindowState behind S(). While operator mode forbids moving, a move is undone by
// going back to the noted position, and a forbidden close is ignored. The class has to be
// registered before the first toggle, and shutdown destroys the window before it unregisters the
// class.
constexpr int kButtonCount = 17;

struct Button {
  double y;  // in character heights from the top
  const char* text;
  unsigned command;
};
constexpr Button kButtons[kButtonCount] = {
    {0.5, "Preferences", kCmdAnnotationPreferences},
    {2.5, "Text", kCmdAnnotationText},
    {4.0, "Label", kCmdAnnotationLabel},
    {6.0, "Arrow", 10015},
    {7.5, "Auto arrow", 10016},
    {9.0, "Line arrow", 10017},
    {11.0, "Double Arrow", kCmdAnnotationDoubleArrow},
    {12.5, "Double Auto Arrow", kCmdAnnotationDoubleAutoArrow},
    {14.0, "Double Line Arrow", kCmdAnnotationDoubleLineArrow},
    {16.0, "Line", 10013},
    {17.5, "Free-hand", 10014},
    {19.0, "Rectangle", 10018},
    {20.5, "Filled rectangle", 10019},
    {22.0, "Circle", 10020},
    {23.5, "Filled circle", 10021},
    {25.0, "Ellipse", 10022},
    {26.5, "Filled ellipse", 10023},
};

struct WindowState {
  int open = 0;
  plat::Window* window = nullptr;
  plat::Window* buttons[kButtonCount] = {};
  // Set at the end of creation. Until then moves are not undone, so the initial placing can go
  // through before the lock position is known.
  int created = 0;
  WindowPlacement placement;  // the remembered left and top, and the first opening
  plat::Point lock{};          // where operator mode holds it
  int classRegistered = 0;
};

WindowState& S() {
  static WindowState state;
  return state;
}

// The command id is passed as the child's control id, which is how a click arrives in the window
// procedure with the right command.
void CreateButtons(plat::Window* w) {
  const CharacterCell c = App_DesktopCharacterCell();
  for (int i = 0; i < kButtonCount; ++i)
    S().buttons[i] = plat::CreateWindowEx(
        0, plat::kButtonClass, kButtons[i].text, plat::kWsChild | plat::kWsVisible | plat::kWsTabStop | plat::kBsPushButton,
        static_cast<int>(1.7 * c.cw), static_cast<int>(kButtons[i].y * c.ch), static_cast<int>(19.8 * c.cw),
        static_cast<int>(1.35 * c.ch), w, kButtons[i].command, nullptr, nullptr);
}

// Null handles are skipped, so this also serves after a failed creation or when nothing is open.
// Clearing open lets the next toggle create the window again.
void DestroyWindowAndButtons() {
  for (plat::Window*& button : S().buttons) {
    if (button) plat::DestroyWindow(button);
    button = nullptr;
  }
  if (S().window) plat::DestroyWindow(S().window);
  S().window = nullptr;
  S().open = 0;
}

void TakeLock(plat::Window* w) {
  plat::Rect r{};
  plat::GetWindowRect(w, &r);
  S().lock = {r.left, r.top};
}

// Outside operator mode nothing is forbidden and the permission is not even asked.
bool OperatorForbids(bool (*permitted)(int)) {
  return Session_IsOperatorModeOn() && !permitted(kOmAnnotationToolbox);
}
bool MayMove(int window) { return OperatorMode_MayMove(window) == 1; }
bool MayOpenOrClose(int window) { return OperatorMode_MayOpenOrClose(window) == 1; }

}  // namespace

plat::LResult AnnotationToolbox_WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate:
      S().window = w;
      App_PlaceWindow(w, S().placement);
      // Has to follow the placing, or the lock would hold the position from before it.
      TakeLock(w);
      CreateButtons(w);
      S().created = 1;
      return 0;
    case plat::kWmDestroy:
      S().created = 0;
      // The window still exists at this point, so its position can still be read for the next
      // opening.
      App_RememberPlacement(w, S().placement);
      return 0;
    case plat::kWmMove:
      if (S().created && S().window == w && OperatorForbids(&MayMove))
        plat::SetWindowPos(w, nullptr, S().lock.x, S().lock.y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      break;
    case kMsgRememberPosition: TakeLock(w); return 0;
    // Returning 0 in both cases keeps the default procedure from destroying the window itself,
    // which would leave the menu's check mark and the state behind.
    case plat::kWmClose:
      if (!OperatorForbids(&MayOpenOrClose)) AnnotationToolbox_CloseWindow();
      return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      plat::BeginPaint(w, &ps);
      plat::EndPaint(w, &ps);
      return 0;
    }
    case plat::kWmCommand: {
      const unsigned id = plat::LoWord(wp);
      if (id == kCmdAnnotationPreferences) AnnotationToolbox_ShowPreferencesDialog(w);
      else AnnotationToolbox_StartToolByCommand(w, id);
      return 0;
    }
    default: break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

void AnnotationToolbox_RegisterClass() {
  plat::WindowClass cls;
  cls.name = kAnnotationToolboxClass;
  cls.proc = &AnnotationToolbox_WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  S().classRegistered = plat::RegisterClass(cls) ? 1 : 0;
}

void AnnotationToolbox_ToggleWindow(plat::Window* owner) {
  if (S().open) return AnnotationToolbox_CloseWindow();
  if (!owner) owner = App_MainWindow();
  App_CheckMenuCommand(kCmdAnnotationToolbox, true);
  const CharacterCell c = App_DesktopCharacterCell();
  // The buttons start at 1.7 character widths and are 19.8 wide, so they end at 21.5 of the 23 and
  // leave 1.5 on the right.
  const int width = static_cast<int>(23 * c.cw) + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  const int height = static_cast<int>(27.3 * c.ch) + plat::GetSystemMetrics(plat::kSmCyFrame) +
                     2 * plat::GetSystemMetrics(plat::kSmCyMenu);
  // Set before the window exists. If creation fails, CloseWindow takes back both this and the
  // menu's check mark.
  S().open = 1;
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kAnnotationToolboxClass, "Annotation Toolbox",
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, width, height,
                                         owner, 0, App_Instance(), nullptr);
  if (!w) {
    AnnotationToolbox_CloseWindow();
    return;
  }
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
}

void AnnotationToolbox_CloseWindow() {
  App_CheckMenuCommand(kCmdAnnotationToolbox, false);
  DestroyWindowAndButtons();
}

void AnnotationToolbox_Shutdown() {
  // The window goes first, because a class cannot be unregistered while a window of it exists.
  DestroyWindowAndButtons();
  if (S().classRegistered) plat::UnregisterClass(kAnnotationToolboxClass);
  S().classRegistered = 0;
}

plat::Window* AnnotationToolbox_GetWindow() { return S().window; }
int AnnotationToolbox_IsWindowOpen() { return S().open; }

}  // namespace app
