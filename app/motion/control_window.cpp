// The Motion Control window itself: its class and life cycle, the display
// settings it keeps, its read-outs, the enabling by mode, by program run and
// by operator mode, and the drawing of the press-and-hold buttons. What its
// buttons and menus do is control_commands.cpp's; the layouts are
// control_window_layout.cpp's.
//
// Threads: the window, its controls and its menus belong to the GUI thread.
// The read-outs and the run hooks may be called from the move workers, the
// controllers and the run thread: those hand their work to the window by a
// message (posted, or sent where the caller needs the answer or the effect
// before it goes on) and never touch a control themselves.
#include "motion/control_window.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include "buttons/buttons.h"
#include "common/desktop_font.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/placement.h"
#include "common/session.h"
#include "io/ids.h"
#include "io/output_conditions.h"
#include "motion/autofocus.h"
#include "motion/config_file.h"
#include "motion/control_window_hooks.h"
#include "motion/control_window_layout.h"
#include "motion/coordinate_systems.h"
#include "motion/dc_motor.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/joystick.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/register.h"
#include "motion/reorientation_window.h"
#include "motion/skew.h"
#include "stagestate/stage_model.h"
#include "operatormode/operatormode.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/printing.h"
#include "platform/uidraw.h"
#include "settings/units.h"

namespace app {
namespace {

// The window's own requests from other threads (above the operator-mode
// pair, user + 2 and + 3).
constexpr unsigned kMsgShowPositionsHere = plat::kWmUser + 20;
// Carries no data: the numbers wait in pendingTargets, because a posted message outlives the call
// and must not point into the caller's array.
constexpr unsigned kMsgShowTargetsHere = plat::kWmUser + 21;
// Has to be sent, not posted: the array belongs to the caller and is filled in place before the
// send returns.
constexpr unsigned kMsgReadTargetsHere = plat::kWmUser + 22;  // lParam: float[20]
constexpr unsigned kMsgRefreshHere = plat::kWmUser + 23;
constexpr unsigned kMsgProgramStarted = plat::kWmUser + 24;
constexpr unsigned kMsgProgramEnded = plat::kWmUser + 25;

// The longest go-to text read; a longer one is cut there.
constexpr std::size_t kGoToTextLimit = 79;

// One instance serves the whole module. The atomics may be read from any thread, pendingTargets
// only under pendingLock; the plain fields have no protection of their own and belong to the GUI
// thread.
struct WindowState {
  std::atomic<plat::Window*> window{nullptr};
  // Set before the window is created and cleared before it is destroyed, so it covers a slightly
  // different span than window and created do.
  std::atomic<int> open{0};
  std::atomic<plat::Window*> created{nullptr};  // between the create and destroy messages
  MotionControlDisplaySettings display;  // its jogSpeed unused: see jogSpeed
  std::atomic<int> jogSpeed{0};          // the joysticks read it on their threads
  int cw = 8, ch = 16;
  WindowPlacement placement;
  // Screen position of the top left corner that kWmMove returns the window to while operator mode
  // forbids moving it.
  plat::Point locked{};
  // Owns the loaded menu; floating is merely its first submenu, so this one alone is destroyed and
  // floating is just forgotten.
  plat::Menu* popupRoot = nullptr;
  plat::Menu* floating = nullptr;
  // The "Lock" labels draw with it, so it has to outlive them: it is deleted after the window is
  // destroyed.
  plat::Font* lockFont = nullptr;
  MotionControlLockLabels labels;
  int runDisabled = 0;  // a program run has the run controls
  MotionControlWindowValues values;
  // The read-out guard, and one pending post of each kind at a time.
  std::atomic<int> showingPositions{0};
  // 1 while a post is on its way, so that a fast stream of position updates from a worker cannot
  // fill the message queue.
  std::atomic<int> positionsPosted{0};
  std::atomic<int> refreshPosted{0};
  std::mutex pendingLock;
  float pendingTargets[kMaxAxes] = {};
};

WindowState& S() {
  static WindowState state;
  return state;
}

// Null both when there is no window and when the present layout has no such control; callers must
// allow for either.
plat::Window* Control(int id) {
  plat::Window* w = S().window.load();
  return w ? plat::GetDlgItem(w, id) : nullptr;
}

// Ids that the layout lacks are passed over, which lets the section functions below run through
// all kMaxAxes rows whatever number is configured.
void Enable(int id, bool on) {
  if (plat::Window* c = Control(id)) plat::EnableWindow(c, on);
}

// The calling thread is not the window's: its work goes by message.
bool OffWindowThread(plat::Window* w) { return plat::GetCurrentThreadId() != plat::GetWindowThreadId(w); }

// Put together afresh at each call from the configuration and the display settings. The window
// size and the controls both come from it, so a changed setting takes effect only when both are
// made again, as MotionControl_RelayoutWindow does.
MotionControlLayout CurrentLayout() {
  MotionControlLayout l;
  l.axisCount = MotionControl_ConfiguredAxisCount();
  l.anyAutoFocus = MotionControl_AnyAxisCanAutoFocus() == 1 ? 1 : 0;
  l.expanded = S().display.expanded ? 1 : 0;
  l.lockColumn = S().display.lockColumn ? 1 : 0;
  l.cw = S().cw;
  l.ch = S().ch;
  return l;
}

// The character metrics of the desktop font (8 x 16 if it cannot be
// measured).
void ReadCharacterMetrics() {
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  // Width and height fall back together: a measured width of 7 with a height of 0 gives 8 x 16,
  // never 7 x 16.
  S().cw = m.charWidth > 0 && m.height > 0 ? m.charWidth : 8;
  S().ch = m.charWidth > 0 && m.height > 0 ? m.height : 16;
}

// Bold 8-point "Arial" for the "Lock" labels.
plat::Font* CreateLockFont() {
  plat::Dc* screen = plat::GetDc(nullptr);
  int perInch = screen ? plat::GetDeviceCaps(screen, plat::kLogPixelsY) : 0;
  if (screen) plat::ReleaseDc(nullptr, screen);
  if (perInch <= 0) perInch = 96;
  plat::LogFont f;
  // A negative height asks for the character height without the internal leading. At 96 dots per
  // inch 8 points are 10.67 pixels, so -11; at 120 they are 13.33, so -13.
  f.height = -static_cast<int>(std::lround(8.0 * perInch / 72.0));
  f.weight = 700;
  std::snprintf(f.faceName, sizeof f.faceName, "%s", "Arial");
  return plat::CreateFontIndirect(f);
}

// Operator mode may take "Go All" and "Home All" away.
bool GoAllAllowed() { return !(Session_IsOperatorModeOn() && OperatorMode_State().permissions.disableGoAll == 1); }
bool HomeAllAllowed() {
  return !(Session_IsOperatorModeOn() && OperatorMode_State().permissions.disableHomeAll == 1);
}

bool Running() { return Session_RunState() == kRunRunning; }

// The controls of one section, with what each needs to be enabled.
void EnableContinuousSection(bool on, bool runControls) {
  // The group and the axis letters follow the mode alone; the buttons and lock boxes below also
  // need that no program is running.
  Enable(kMcwContinuousGroup, on);
  for (int k = 1; k <= kMaxAxes; ++k) Enable(kMcwLetterBase + k, on);
  for (int k = 1; k <= kMaxAxes; ++k)
    for (int base : {kMcwForwardBase, kMcwReverseBase, kMcwStopBase, kMcwContinuousLockBase})
      Enable(base + k, on && runControls);
}

// During a program run the positions, the go-to fields and the speed choice stay enabled in this
// mode; whatever moves, sets or locks an axis is greyed.
void EnablePointSection(bool on, bool runControls) {
  for (int id : {kMcwPositionGroup, kMcwMoveGroup, kMcwGoToGroup, kCmdWinSlow, kCmdWinMedium, kCmdWinFast}) Enable(id, on);
  for (int k = 1; k <= kMaxAxes; ++k) {
    Enable(kMcwPositionBase + k, on);
    Enable(kMcwTargetBase + k, on);
    for (int base : {kMcwPlusBase, kMcwMinusBase, kMcwGoBase, kMcwFocusBase, kMcwRowButtonBase, kMcwPointLockBase})
      Enable(base + k, on && runControls);
  }
  for (int id : {kCmdWinSetZero, kCmdWinSet, kCmdWinOutput}) Enable(id, on && runControls);
  // The operator's permissions are asked here too, since each pass through ApplyEnabling would
  // otherwise hand back a button that ApplyOperatorModeExtras had taken away.
  Enable(kCmdWinGoAll, on && runControls && GoAllAllowed());
  Enable(kCmdWinHomeAll, on && runControls && HomeAllAllowed());
}

// Works everything out again from display.continuous and runDisabled, so it can be called after
// either changes and in any order. At most one of the two sections is enabled at a time.
void ApplyEnabling() {
  const bool continuous = S().display.continuous != 0;
  const bool running = S().runDisabled != 0;
  EnableContinuousSection(continuous, !running);
  EnablePointSection(!continuous, !running);
  // Greyed in just one of the four cases: point-to-point mode during a program run. In continuous
  // mode it stays enabled even then.
  Enable(kCmdWinStopAll, continuous || !running);
  // Both sections' "Lock" labels share one id.
  if (S().labels.continuous) plat::EnableWindow(S().labels.continuous, continuous && !running);
  if (S().labels.point) plat::EnableWindow(S().labels.point, !continuous && !running);
}

// Every control again, with its initial state.
void BuildControls() {
  // Used both on opening and after a relayout. The controls are new each time, so everything they
  // show has to be put back from the kept state.
  plat::Window* w = S().window.load();
  if (!w) return;
  S().labels = MotionControl_CreateLayoutControls(w, CurrentLayout(), S().lockFont);
  // Asked anew rather than kept: a window opened in the middle of a run was not there to receive
  // the message that the program started. It must be known before MotionControl_EnableModeControls
  // uses it.
  S().runDisabled = Running() ? 1 : 0;
  MotionControl_EnableModeControls();
  MotionControl_ShowJogSpeed(w, S().jogSpeed.load());
  // The fields are filled from the stored targets, so text typed into the old fields comes back
  // only if it was stored there first.
  MotionControl_ShowGoToTargets(S().values.goToTargets);
  MotionControl_ShowPositions();
  MotionControl_ShowLockBoxes();
  plat::PostMessage(w, kMsgApplyOperatorModeExtras, 0, 0);
}

// Takes a plain function pointer, so a lambda passed here cannot capture anything and has to fetch
// its state through S(). Without a window both menus are null and nothing is called.
void ForBothMenus(void (*f)(plat::Menu*)) {
  const MotionControlMenus menus = MotionControl_GetWindowMenus();
  for (plat::Menu* menu : {menus.bar, menus.floating})
    if (menu) f(menu);
}

void ApplyMenuStates() {
  MotionControl_ShowDisplayChecks();
  ForBothMenus([](plat::Menu* menu) {
    // Both five-axis items need at least five configured axes: with 4 they are greyed, with 5
    // enabled.
    const unsigned fiveAxis = MotionControl_ConfiguredAxisCount() < 5 ? plat::kMfGrayed : plat::kMfEnabled;
    plat::EnableMenuItem(menu, kCmdWinFiveAxisTransforms, plat::kMfByCommand | fiveAxis);
    plat::EnableMenuItem(menu, kCmdWinCorrectionCoefficients, plat::kMfByCommand | fiveAxis);
    // The coefficients window may have opened before these menus existed.
    const bool coefficients = MotionControl_IsReorientationWindowOpen() == 1;
    plat::CheckMenuItem(menu, kCmdWinCorrectionCoefficients,
                        plat::kMfByCommand | (coefficients ? plat::kMfChecked : plat::kMfUnchecked));
    plat::EnableMenuItem(menu, kCmdWinLec, plat::kMfByCommand | plat::kMfGrayed);
    plat::EnableMenuItem(menu, kCmdWinSquareness, plat::kMfByCommand | plat::kMfGrayed);
  });
  MotionControl_UpdateSkewMenus();
  MotionControl_UpdateCoordinateSystemMenus();
  // A change to an item does not repaint the bar by itself.
  if (plat::Window* w = S().window.load()) plat::DrawMenuBar(w);
}

// The text of a "Go To..." field as a target: degrees/minutes/seconds for
// a rotary axis while the angle unit is d/m/s, else a decimal number; in
// the C locale either way. Nothing when the text is no number.
std::optional<float> ParseTarget(int axis, std::string text) {
  if (text.size() > kGoToTextLimit) text.resize(kGoToTextLimit);
  if (MotionControl_AxisRecord(axis).rotary == 1 && Units_GetAngleUnit() == kAngleDms) {
    // Up to three numbers between slashes; the missing ones count 0.
    std::size_t start = 0;
    // Tells a text with at least one number from one of blanks and slashes only: "//" is refused
    // instead of being read as 0.
    bool any = false;
    // The loop only checks the form. "12/30/15" passes, and so does "12//15" with its empty middle
    // part; "1/2/3/4" fails because a slash still follows the third part. The value itself comes
    // from Units_ParseDegreesMinutesSeconds, which gets the whole text.
    for (int part = 0; part < 3; ++part) {
      const std::size_t slash = text.find('/', start);
      const std::string token = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (token.find_first_not_of(" \t") != std::string::npos) {
        if (!plat::ParseDouble(token)) return std::nullopt;
        any = true;
      }
      if (slash == std::string::npos) break;
      if (part == 2) return std::nullopt;  // a fourth part
      start = slash + 1;
    }
    if (!any) return std::nullopt;
    return Units_ParseDegreesMinutesSeconds(text.c_str());
  }
  const std::optional<double> value = plat::ParseDouble(text);
  // Finiteness is tested after narrowing to float: 1e39 is an ordinary double but lies beyond the
  // float range of about 3.4e38.
  if (!value || !std::isfinite(static_cast<float>(*value))) return std::nullopt;
  return static_cast<float>(*value);
}

// A field that is missing or reads as no number leaves its entry as it was, so the caller must
// fill the array with sensible values beforehand.
void ReadTargetsHere(float* targets) {
  for (int k = 1; k <= MotionControl_ConfiguredAxisCount(); ++k) {
    plat::Window* field = Control(kMcwTargetBase + k);
    if (!field) continue;
    if (const std::optional<float> value = ParseTarget(k - 1, plat::GetWindowText(field))) targets[k - 1] = *value;
  }
}

// Control ids count the axes from 1 and the arrays from 0, hence the k - 1 here and in the other
// loops over k.
void ShowTargetsHere(const float* targets) {
  for (int k = 1; k <= MotionControl_ConfiguredAxisCount(); ++k)
    if (plat::Window* field = Control(kMcwTargetBase + k))
      plat::SetWindowText(field, MotionControl_FormatAxisValue(MotionControl_AxisRecord(k - 1).rotary, targets[k - 1]));
}

void ShowPositionsHere() {
  // A call that arrives while the loop below is still at work returns at once instead of starting
  // a second pass inside the first.
  if (S().showingPositions.exchange(1) == 1) return;
  // With pixels as the linear unit every axis shows dashes, the rotary ones included.
  const bool pixels = Units_GetLinearUnit() == kUnitPixel;
  for (int k = 1; k <= MotionControl_ConfiguredAxisCount(); ++k)
    if (plat::Window* field = Control(kMcwPositionBase + k))
      plat::SetWindowText(field, pixels ? std::string("- - -")
                                        : MotionControl_FormatAxisValue(MotionControl_AxisRecord(k - 1).rotary,
                                                                        MotionControl_GetAxisPosition(k - 1)));
  S().showingPositions.store(0);
}

void RememberLockPosition(plat::Window* w) {
  plat::Rect r{};
  plat::GetWindowRect(w, &r);
  S().locked = {r.left, r.top};
}

// Operator mode's extras: "Go All" and "Home All" unless it disables them
// (and as the mode and a run allow).
void ApplyOperatorModeExtras() {
  // The same condition that EnablePointSection applies to these two buttons, so it does not matter
  // which of the two runs last.
  const bool pointSection = S().display.continuous == 0 && S().runDisabled == 0;
  Enable(kCmdWinGoAll, pointSection && GoAllAllowed());
  Enable(kCmdWinHomeAll, pointSection && HomeAllAllowed());
}

// Operator mode can refuse a close asked for by kWmClose. MotionControl_ShutdownWindow calls
// MotionControl_CloseWindowNow directly and is not held up by that.
void CloseRequest() {
  if (Session_IsOperatorModeOn() && !OperatorMode_MayOpenOrClose(kOmMotionControl)) return;
  MotionControl_CloseWindowNow();
}

void PopUpFloatingMenu(plat::Window* w, plat::LParam lp) {
  if (!S().floating) return;
  plat::Point at{plat::SignedX(lp), plat::SignedY(lp)};
  // The mouse message gives client coordinates, while the menu is placed in screen coordinates.
  plat::ClientToScreen(w, &at);
  plat::TrackPopupMenu(S().floating, plat::kTpmLeftAlign | plat::kTpmRightButton, at.x, at.y, 0, w, nullptr);
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate:
      // Stored here already, because this message arrives before CreateWindowEx returns and the
      // handle is known to OpenWindow.
      S().window = w;
      App_PlaceWindow(w, S().placement);
      RememberLockPosition(w);
      // Set only after the window is placed and that place remembered. Set earlier, a kWmMove
      // caused by the placing could put the window back to the old locked position while operator
      // mode forbids moving.
      S().created = w;
      S().popupRoot = plat::LoadMenu(App_Instance(), kMotionControlFloatingMenu);
      S().floating = S().popupRoot ? plat::GetSubMenu(S().popupRoot, 0) : nullptr;
      return 0;
    case plat::kWmClose:
      CloseRequest();
      return 0;
    case plat::kWmDestroy:
      App_RememberPlacement(w, S().placement);
      if (plat::Window* main = App_MainWindow()) plat::SetFocus(main);
      S().created = nullptr;
      S().floating = nullptr;
      if (S().popupRoot) plat::DestroyMenu(S().popupRoot);
      S().popupRoot = nullptr;
      return 0;
    case plat::kWmMove:
      if (S().created.load() == w && Session_IsOperatorModeOn() && !OperatorMode_MayMove(kOmMotionControl))
        plat::SetWindowPos(w, nullptr, S().locked.x, S().locked.y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      break;
    // Makes the present place the one a forbidden move returns to, for use after the window has
    // been moved on purpose.
    case kMsgRememberPosition:
      RememberLockPosition(w);
      return 0;
    case kMsgApplyOperatorModeExtras:
      ApplyOperatorModeExtras();
      return 0;
    case plat::kWmRButtonDown:
      PopUpFloatingMenu(w, lp);
      return 0;
    case plat::kWmLButtonDown:
    case plat::kWmMButtonDown:
      return 0;
    case plat::kWmPaint:
      // Marks the window as painted without drawing anything; otherwise the area would stay
      // invalid and paint messages would keep coming.
      plat::ValidateRect(w, nullptr);
      return 0;
    case plat::kWmCommand:
      MotionControl_OnWindowCommand(w, plat::LoWord(wp));
      return 0;
    case plat::kWmDrawItem:
      if (lp) MotionControl_OnJogButtonDraw(w, *reinterpret_cast<const plat::DrawItemStruct*>(lp));
      return 1;
    case kMsgShowPositionsHere:
      // Cleared before the positions are read: a change that comes in during the read-out then
      // posts a new message. Cleared afterwards, that last change could go unshown.
      S().positionsPosted.store(0);
      ShowPositionsHere();
      return 0;
    case kMsgShowTargetsHere: {
      float targets[kMaxAxes];
      {
        // Copied out under the lock and shown after it is released, so a worker calling
        // MotionControl_ShowGoToTargets does not wait for the controls to be updated.
        std::lock_guard hold(S().pendingLock);
        std::copy(std::begin(S().pendingTargets), std::end(S().pendingTargets), targets);
      }
      ShowTargetsHere(targets);
      return 0;
    }
    case kMsgReadTargetsHere:
      // The pointer stays good for the whole call, since the sending thread waits in SendMessage
      // until this returns.
      if (lp) ReadTargetsHere(reinterpret_cast<float*>(lp));
      return 0;
    case kMsgRefreshHere:
      // Cleared first for the same reason as positionsPosted.
      S().refreshPosted.store(0);
      MotionControl_RefreshWindowReadouts();
      return 0;
    case kMsgProgramStarted:
      MotionControl_EndButtonJogs();
      MotionControl_EnableWindowForRun(1);
      return 0;
    case kMsgProgramEnded:
      MotionControl_EnableWindowForRun(0);
      return 0;
    default:
      break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

void OpenWindow(plat::Window* owner) {
  // The class is registered at each opening and unregistered at each close or failure, so the two
  // always have to come in pairs.
  if (S().open.load() == 1) return;
  S().open = 1;
  plat::WindowClass cls;
  cls.name = kMotionControlWindowClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = kMotionControlMenu;
  plat::RegisterClass(cls);
  // Has to come before CurrentLayout, which takes the character size from the state to work out
  // the window size.
  ReadCharacterMetrics();
  const plat::Size size = MotionControl_LayoutWindowSize(CurrentLayout());
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kMotionControlWindowClass, "Motion control",
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, size.cx, size.cy,
                                         owner, 0, nullptr, nullptr);
  if (!w) {
    S().open = 0;
    // kWmCreate may have stored a handle before the creation failed, so it is cleared here as well
    // as open.
    S().window = nullptr;
    plat::UnregisterClass(kMotionControlWindowClass);
    return;
  }
  S().window = w;
  // Needed before BuildControls, which passes the font on to the labels.
  S().lockFont = CreateLockFont();
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
  BuildControls();
  App_CheckMenuCommand(kCmdMotionControl, true);
  // Comes after the creation, since the floating menu is loaded in kWmCreate.
  ApplyMenuStates();
}

// The first callback converts stored positions to the new unit, the second only shows the values
// again. The object is registered by address and so must last as long as the program.
const UnitsListener kUnitsListener{
    [](float linearRatio, float angleRatio) { MotionControl_RescaleUnencodedPositions(linearRatio, angleRatio); },
    [](plat::Window*, float, float) { MotionControl_RefreshWindowReadouts(); }};

}  // namespace

void MotionControl_RegisterWindowUnitsListener() {
  Units_RegisterListener(&kUnitsListener);
}

MotionControlDisplaySettings MotionControl_GetDisplaySettings() {
  MotionControlDisplaySettings settings = S().display;
  // The jogSpeed inside display can be out of date, because MotionControl_SetJogSpeedSelection
  // changes only the atomic one.
  settings.jogSpeed = S().jogSpeed.load();
  return settings;
}

// Stores the settings and nothing more; an open window keeps its look until it is laid out again.
void MotionControl_SetDisplaySettings(const MotionControlDisplaySettings& settings) {
  S().display = settings;
  S().jogSpeed.store(settings.jogSpeed);
}

int MotionControl_GetJogSpeedSelection() { return S().jogSpeed.load(); }
void MotionControl_SetJogSpeedSelection(int speed) { S().jogSpeed.store(speed); }

plat::Window* MotionControl_GetWindow() { return S().window.load(); }
int MotionControl_IsWindowOpen() { return S().open.load(); }
plat::Window* MotionControl_GetCreatedWindow() { return S().created.load(); }
int MotionControl_IsWindowCreated() { return S().created.load() != nullptr ? 1 : 0; }

MotionControlMenus MotionControl_GetWindowMenus() {
  plat::Window* w = S().window.load();
  if (!w) return {};
  return {plat::GetMenu(w), S().floating};
}

// An axis outside 0 to kMaxAxes - 1 gives 0, so no speed is looked up beyond the table.
float MotionControl_GetJogVelocity(int axis) {
  if (axis < 0 || axis >= kMaxAxes) return 0.0f;
  const AxisMotionSettings& s = MotionControl_ActiveAxisSettings(axis);
  switch (S().jogSpeed.load()) {
    case 1: return s.jogMedium;
    case 2: return s.jogFast;
    default: return s.jogSlow;  // a hand-edited selection outside 0-2 too
  }
}

void MotionControl_ShowJogSpeed(plat::Window* window, int speed) {
  if (!window) return;
  // A speed outside 0-2 gives id 0, which matches no radio button and leaves all three unchecked;
  // speed 1 checks "Medium" and clears the other two.
  const int id = speed == 2 ? kCmdWinFast : speed == 1 ? kCmdWinMedium : speed == 0 ? kCmdWinSlow : 0;
  for (int radio : {kCmdWinSlow, kCmdWinMedium, kCmdWinFast})
    plat::CheckDlgButton(window, radio, radio == id ? plat::kBstChecked : plat::kBstUnchecked);
}

void MotionControl_ShowPositions() {
  plat::Window* w = S().window.load();
  if (!w) return;
  if (OffWindowThread(w)) {
    // Only the caller that turns the flag from 0 to 1 posts. If the post fails the flag goes back
    // to 0, or no later update from another thread would ever be posted.
    if (S().positionsPosted.exchange(1) == 0 && !plat::PostMessage(w, kMsgShowPositionsHere, 0, 0))
      S().positionsPosted.store(0);
    return;
  }
  ShowPositionsHere();
}

// Off the GUI thread this waits until the window has answered, so the caller must not hold
// anything the GUI thread may be waiting for.
void MotionControl_ReadGoToTargets(float* targets) {
  plat::Window* w = S().window.load();
  if (!w || !targets) return;
  if (OffWindowThread(w)) {
    plat::SendMessage(w, kMsgReadTargetsHere, 0, reinterpret_cast<plat::LParam>(targets));
    return;
  }
  ReadTargetsHere(targets);
}

// A negative axis checks every configured one, otherwise just that axis: 2 checks the field
// kMcwTargetBase + 3. It stops at the first refused field, tells the operator and returns 0.
// Fields that do not exist are skipped, so without any the result is 1.
int MotionControl_CheckGoToFields(plat::Window* owner, int axis) {
  const int first = axis < 0 ? 0 : axis, last = axis < 0 ? MotionControl_ConfiguredAxisCount() - 1 : axis;
  for (int i = first; i <= last; ++i) {
    plat::Window* field = Control(kMcwTargetBase + i + 1);
    if (!field) continue;
    std::string text = plat::GetWindowText(field);
    const std::optional<float> value = ParseTarget(i, text);
    if (value && MotionControl_IsTargetWithinTravel(i, *value) == 1) continue;
    // Cut to the length ParseTarget judged, so the message shows the text that was really refused.
    if (text.size() > kGoToTextLimit) text.resize(kGoToTextLimit);
    MotionControl_SayTargetRefused(owner, i, text);
    return 0;
  }
  return 1;
}

void MotionControl_ShowGoToTargets(const float* targets) {
  plat::Window* w = S().window.load();
  if (!w || !targets) return;
  if (OffWindowThread(w)) {
    {
      std::lock_guard hold(S().pendingLock);
      // Copies kMaxAxes values however many axes are configured, so the caller's array must have
      // that full size.
      std::copy(targets, targets + kMaxAxes, S().pendingTargets);
    }
    // If several of these are waiting, each shows the newest targets, since a later call
    // overwrites the pending ones.
    plat::PostMessage(w, kMsgShowTargetsHere, 0, 0);
    return;
  }
  ShowTargetsHere(targets);
}

void MotionControl_RefreshWindowReadouts() {
  plat::Window* w = S().window.load();
  // open is tested as well as the handle, because during closing it goes to 0 while the window
  // still exists.
  if (!w || S().open.load() != 1) return;
  if (OffWindowThread(w)) {
    if (S().refreshPosted.exchange(1) == 0 && !plat::PostMessage(w, kMsgRefreshHere, 0, 0)) S().refreshPosted.store(0);
    return;
  }
  ShowTargetsHere(S().values.goToTargets);
  ShowPositionsHere();
}

void MotionControl_InitWindowModule() {
  MotionControl_InitPositionPolling();
  MotionControl_ResetAutoFocusRoi();
}

void MotionControl_ShutdownWindow() {
  if (S().open.load() == 1) MotionControl_CloseWindowNow();
}

void MotionControl_ToggleWindow(plat::Instance, plat::Window* owner) {
  if (S().open.load() == 1) MotionControl_CloseWindowNow();
  else OpenWindow(owner);
}

// Only takes things away: it greys entries according to the configuration and never enables one
// again.
void MotionControl_UpdateMainMenu(plat::Window*) {
  const MotionControlConfig& c = MotionControl_Config();
  if (MotionControl_IsPresent() == 1 && c.hardwarePresent == 1 && c.axisCount > 0) {
    if (MotionControl_HasDcMotorAxes() == 1) App_EnableMenuCommand(kCmdIllumination, false);
    return;
  }
  App_EnableMenuCommand(kCmdMotionSettings, false);
  App_EnableMenuCommand(kCmdMotionControl, false);
  App_DisableMotionControlButton();
}

void MotionControl_RescaleUnencodedPositions(float linearRatio, float angleRatio) {
  for (int axis = 0; axis < MotionControl_ConfiguredAxisCount(); ++axis) {
    const StageAxisRecord& r = MotionControl_AxisRecord(axis);
    // Axes with an encoder are left alone. For the others the stored number is multiplied: a
    // linear axis at 2 with a ratio of 25.4 becomes 50.8, and a rotary axis uses the angle ratio
    // instead.
    if (r.hasEncoder == 1) continue;
    MotionControl_StoreAxisPosition(axis, MotionControl_GetAxisPosition(axis) * (r.rotary == 1 ? angleRatio : linearRatio));
  }
}

void MotionControl_OnProgramStart() {
  const MotionWindowStepHooks steps = MotionControl_WindowStepHooks();
  steps.clearLastMoveTargets();
  steps.clearAxisMoveState();
  MotionControl_ClearAutoFocusAbort();
  // While the stop-motion input is active the abort flags stay as they are, so starting a program
  // does not wipe out a stop that still holds.
  if (InputMonitoring_IsStopMotionActive() != 1) {
    MotionControl_ClearDisplacementAbortFlag();
    MotionControl_ClearAbortFlag();
  }
  // A jog held on a button stops before the program moves anything (a
  // closed window has ended its jogs already).
  plat::Window* w = S().window.load();
  if (!w) return;
  // Sent, so the run thread goes on only after the window has handled the start; on the GUI thread
  // the direct call has the same effect.
  if (OffWindowThread(w)) plat::SendMessage(w, kMsgProgramStarted, 0, 0);
  else WindowProc(w, kMsgProgramStarted, 0, 0);
}

void MotionControl_OnProgramEnd() {
  MotionControl_WindowStepHooks().endMoveThreads();
  plat::Window* w = S().window.load();
  if (!w) return;
  // Posted, as nothing after it depends on the controls being enabled again.
  if (OffWindowThread(w)) plat::PostMessage(w, kMsgProgramEnded, 0, 0);
  else MotionControl_EnableWindowForRun(0);
}

// The live values, not a copy: what the set dialog writes through this reference is what it shows
// the next time.
MotionControlWindowValues& MotionControl_WindowValues() { return S().values; }

// The order matters: the running procedures are ended while the window still exists, then open is
// cleared so that other threads stop asking for refreshes, then the controls and the window go.
// Calling it with nothing open does nothing.
void MotionControl_CloseWindowNow() {
  if (S().open.load() != 1 && !S().window.load()) return;
  MotionControl_EndButtonJogs();
  MotionControl_EndZeroOnCenterPoint();
  MotionControl_EndSkewCorrection();
  S().open = 0;
  plat::Window* w = S().window.load();
  if (w) {
    MotionControl_DestroyLayoutControls(w);
    plat::DestroyWindow(w);
  }
  S().labels = {};
  S().window = nullptr;
  // Only now are the labels that used the font gone.
  if (S().lockFont) plat::DeleteObject(S().lockFont);
  S().lockFont = nullptr;
  // A class can be unregistered only when no window of it is left, so this follows the destroying.
  plat::UnregisterClass(kMotionControlWindowClass);
  App_CheckMenuCommand(kCmdMotionControl, false);
}

void MotionControl_RelayoutWindow() {
  plat::Window* w = S().window.load();
  if (!w) return;
  plat::Rect r{};
  plat::GetWindowRect(w, &r);
  const plat::Size size = MotionControl_LayoutWindowSize(CurrentLayout());
  plat::SetWindowPos(w, nullptr, 0, 0, size.cx, size.cy, plat::kSwpNoMove | plat::kSwpNoZOrder);
  MotionControl_DestroyLayoutControls(w);
  // The old label handles died with the controls and must not be used before BuildControls stores
  // the new ones.
  S().labels = {};
  BuildControls();
  MotionControl_ShowDisplayChecks();
}

void MotionControl_EnableModeControls() {
  plat::Window* w = S().window.load();
  if (!w) return;
  const bool continuous = S().display.continuous != 0;
  plat::CheckDlgButton(w, kCmdWinContinuous, continuous ? plat::kBstChecked : plat::kBstUnchecked);
  plat::CheckDlgButton(w, kCmdWinPointToPoint, continuous ? plat::kBstUnchecked : plat::kBstChecked);
  ApplyEnabling();
}

void MotionControl_EnableWindowForRun(int running) {
  // Kept even without a window, though BuildControls asks for the run state again when one opens.
  S().runDisabled = running ? 1 : 0;
  if (S().window.load()) ApplyEnabling();
}

void MotionControl_ShowLockBoxes() {
  plat::Window* w = S().window.load();
  if (!w) return;
  for (int k = 1; k <= MotionControl_ConfiguredAxisCount(); ++k) {
    const unsigned check = MotionControl_IsAxisLocked(k - 1) == 1 ? plat::kBstChecked : plat::kBstUnchecked;
    // Each axis can have a lock box in both sections; the two show the same lock, and a layout
    // without the lock column may have neither.
    for (int base : {kMcwContinuousLockBase, kMcwPointLockBase})
      if (plat::GetDlgItem(w, base + k)) plat::CheckDlgButton(w, base + k, check);
  }
}

void MotionControl_DrawJogButton(const plat::DrawItemStruct& item) {
  if (!item.dc) return;
  const unsigned id = item.ctlId;
  // The ids start one above the base, so kMcwPlusBase + 1 is the plus button of axis 0. Any id
  // outside the plus range is taken as a minus button.
  const bool plus = id > kMcwPlusBase && id <= kMcwPlusBase + kMaxAxes;
  const int axis = static_cast<int>(id - (plus ? kMcwPlusBase : kMcwMinusBase)) - 1;
  // Rows 3-10 are the joysticks' third axis choices: all but the chosen
  // one are drawn white when there are more than three axes.
  plat::Color colour = plat::Rgb(0, 0, 0);
  // Continuous mode wins over the white of the unchosen axes: there all signs are grey.
  if (S().display.continuous != 0) colour = plat::Rgb(0x80, 0x80, 0x80);
  else if (MotionControl_ConfiguredAxisCount() > 3 && axis >= 2 && axis <= 9 && axis != Joystick_GetZAxis())
    colour = plat::Rgb(0xff, 0xff, 0xff);
  const plat::Rect& rc = item.rcItem;
  // The face under the sign is the window's own, so a white sign shows.
  plat::FillRect(item.dc, rc, plat::GetSysColorBrush(plat::kColorBtnFace));
  plat::SetBkMode(item.dc, plat::kTransparent);
  plat::SetTextColor(item.dc, colour);
  const unsigned oldAlign = plat::SetTextAlign(item.dc, plat::kTaCenter | plat::kTaBaseline);
  // The sign is centred across and its baseline sits five sixths of the way down: in a rectangle
  // from 0,0 to 30,24 it is drawn at 15,20.
  plat::TextOut(item.dc, (rc.left + rc.right) / 2, 5 * (rc.top + rc.bottom) / 6, plus ? "+" : "-", 1);
  plat::SetTextAlign(item.dc, oldAlign);
  plat::FrameRect(item.dc, rc, plat::GetStockObject(plat::kBlackBrush));
  if (item.itemState & plat::kOdsSelected) plat::DrawFocusRect(item.dc, rc);
}

void MotionControl_ShowDisplayChecks() {
  ForBothMenus([](plat::Menu* menu) {
    // "Standard" and "Expanded" exclude each other, so both are set from the one flag; "Lock
    // Settings" is independent of them.
    const bool expanded = S().display.expanded != 0;
    plat::CheckMenuItem(menu, kCmdWinStandard, plat::kMfByCommand | (expanded ? plat::kMfUnchecked : plat::kMfChecked));
    plat::CheckMenuItem(menu, kCmdWinExpanded, plat::kMfByCommand | (expanded ? plat::kMfChecked : plat::kMfUnchecked));
    plat::CheckMenuItem(menu, kCmdWinLockSettings,
                        plat::kMfByCommand | (S().display.lockColumn ? plat::kMfChecked : plat::kMfUnchecked));
  });
  if (plat::Window* w = S().window.load()) plat::DrawMenuBar(w);
}

}  // namespace app
