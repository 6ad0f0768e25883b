// What the Motion Control window's buttons and menus do: the guards every
// stage command passes, each command, press-and-hold jogging on the "+"
// and "-" buttons, the stage auto-focus of "Focus", setting positions and
// their output, and the window's two menus. The window decides only
// whether an action may start; the dispatch, the move workers and the
// auto-focus do it. "Set current position" is in control_set_dialog.cpp,
// zero on centre point in zero_on_center.cpp.
//
// Threads: the GUI thread, except `MotionControl_EndButtonJogs`, which a
// program start calls from the run thread. The jogs the buttons started
// are kept under a lock; the button-jog flag is an atomic, since the
// joysticks read it from their own thread.
#include <atomic>
#include <mutex>
#include <string>

#include "acquisition/acquisition.h"
#include "common/dialogs.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "imagecmds/imagecmds.h"
#include "io/output_conditions.h"
#include "motion/autofocus.h"
#include "motion/control_window.h"
#include "motion/control_window_hooks.h"
#include "motion/coordinate_systems.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "motion/five_axis.h"
#include "motion/ids.h"
#include "motion/joystick.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/reorientation_window.h"
#include "motion/movement_conditions.h"
#include "motion/settings_dialog.h"
#include "motion/skew.h"
#include "motion/tracking_axes.h"
#include "stagestate/stage_model.h"
#include "nxr/focus.h"
#include "operatormode/operatormode.h"
#include "platform/menus.h"
#include "security/security.h"
#include "settings/units.h"
#include "settingsdialogs/dialogs.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

using plat::Window;

// The refusal texts of the stage commands. `kRun` and `kAlign` are the defaults of `GuardsPass`;
// `kLock`, `kOperatorMode` and `kOperatorModeSome` go to the status box only, the other refusals
// to an error box.
constexpr const char* kRun = "You must first stop the program before giving any motion control commands.";
constexpr const char* kAlign =
    "You must wait for the Auto-Align operation to complete\nbefore giving any motion control commands.";
constexpr const char* kFocus = "You cannot carry out this operation while the system is Auto-Focusing.";
constexpr const char* kHome = "You cannot carry out this operation while the system is homing.";
constexpr const char* kMoving = "You cannot carry out this operation during a move operation.";
constexpr const char* kIo = "I/O Conditions are currently preventing stage motion.";
constexpr const char* kLock = "Manual Axis Lock is enabled for this axis and prevents this operation.";
constexpr const char* kOperatorMode = "Operator Mode is enabled and prohibits this operation.";
constexpr const char* kOperatorModeSome =
    "Operator Mode is enabled and prohibits this operation for at least one axis.";
constexpr const char* kAutoFocusLocked = "Auto-Focus cannot be activated because this axis has been locked.";
constexpr const char* kAutoFocusStructure = "Error creating the AutoFocus structure.";
// Not a refusal: `ToggleLock` shows it as a warning after the lock has already changed.
constexpr const char* kRetract =
    "The current Motion Control Settings require this axis to retract before moving other axes. For safety "
    "reasons, this axis will still be able to move during certain operations.";

// The settings commands' own refusals while a program or an auto-align runs.
constexpr const char* kRunSettings = "You must first stop the program\nto modify the Motion Control settings.";
constexpr const char* kAlignSettings =
    "You must wait for the Auto-Align operation to complete\nbefore modifying the Motion Control settings.";
// Has no auto-align text beside it: the commands that use it pass the general `kAlign`.
constexpr const char* kRunUnits = "You must first stop the program before changing the units.";
constexpr const char* kRunDiagnostics = "You must stop the program to be able to carry out this operation.";
constexpr const char* kAlignDiagnostics =
    "You must wait for the Auto-Align operation to complete\nbefore carrying out this operation.";
constexpr const char* kRunTransforms = "You must first stop the program\nto modify these settings.";
constexpr const char* kAlignTransforms =
    "You must wait for the Auto-Align operation to complete\nbefore modifying these settings.";

// The class passed to the password check for zeroing, setting, output, homing, axis locks and
// coordinate systems. The settings dialogs that ask for a password pass 0 instead.
constexpr int kProtectedClass = 4;

// The press-and-hold jogs: which axes the buttons set moving, and the
// window they were started for.
struct ButtonJogs {
  // Guards `moving` and `owner`. `active` is written while it is held but read without it.
  std::mutex lock;
  bool moving[kMaxAxes] = {};
  // The window of the latest jog start, kept because `MotionControl_EndButtonJogs` is given no
  // window of its own to pass to the stop.
  Window* owner = nullptr;
  std::atomic<int> active{0};
};

// A function-local static is constructed once even if two threads get here first together, so
// neither the GUI thread nor the run thread needs to set it up.
ButtonJogs& Jogs() {
  static ButtonJogs jogs;
  return jogs;
}

void Error(Window* window, const char* text) { App_MessageBox(window, text, "ERROR!", 0); }
// Returns false so that a guard can show its text and fail in one statement.
bool Refuse(Window* window, const char* text) {
  Error(window, text);
  return false;
}

void Status(const char* text) {
  StatusBox_PostMessage(text);
  StatusBox_Paint();
}

bool ProgramRuns() { return Session_RunState() == kRunRunning; }
bool AutoAlignRuns() { return MotionControl_WindowOverlayHooks().isAutoAlignRunning() != 0; }
// Covers both sources of a jog, the window's buttons and the joysticks. It is not a step of
// `GuardsPass`, so a command that must not start during a jog has to ask for it itself.
bool AnyJogRuns() { return MotionControl_IsButtonJogActive() != 0 || Joystick_IsJogActive() != 0; }

// Steps `first` to `last` of the guard sequence every stage command passes
// (1 a program runs, 2 an auto-align, 3 the stage auto-focus, 4 homing, 5 a
// move, which refuses silently); true when none refused.
bool GuardsPass(Window* window, int first = 1, int last = 5, const char* runText = kRun,
                const char* alignText = kAlign) {
  // Both ends count: 1 to 4 runs every step except the move test, which is how a command stays
  // usable during a move or gives its own answer to one.
  const auto applies = [&](int step) { return first <= step && step <= last; };
  // The order decides which text appears when several states hold at once, since the first refusal
  // returns and at most one box is shown.
  if (applies(1) && ProgramRuns()) return Refuse(window, runText);
  if (applies(2) && AutoAlignRuns()) return Refuse(window, alignText);
  if (applies(3) && MotionControl_IsAutoFocusRunning() != 0) return Refuse(window, kFocus);
  if (applies(4) && MotionControl_IsHoming() != 0) return Refuse(window, kHome);
  // No box here. A caller that wants the user told about a move stops at step 4 and tests the move
  // itself, as `ToggleLock` does.
  return !(applies(5) && MotionControl_IsMoving() != 0);
}

// The cross-section windows of CAD auto pass/fail close before most
// commands.
void CloseCrossSectionWindows() { MotionControl_WindowCrossSectionHooks().closeWindows(); }

// Any result other than 1 counts as not given, and the callers then drop the command without a
// further message.
bool PasswordGiven(Window* window, int protectionClass) {
  return SecurityManager_CheckPassword(window, protectionClass) == 1;
}

// The movement conditions post their own status line.
bool ConditionsForbid(int axis) { return MotionControl_CheckMovementConditions(axis) == 1; }

bool StopMotionInputActive() { return InputMonitoring_IsStopMotionActive() != 0; }
// The variant with an error box, for commands given by a click. The jog press uses
// `StopMotionInputActive` directly, so no box opens while the button is held down.
bool InputsStopMotion(Window* window) {
  if (!StopMotionInputActive()) return false;
  Error(window, kIo);
  return true;
}

bool AxisLocked(int axis) { return MotionControl_IsAxisLocked(axis) != 0; }

// Tests first, so live video that is already on is left as it is.
void StartLiveVideo() {
  if (!Acquisition_IsLiveVideoOn()) Acquisition_StartLiveVideo();
}
void StopLiveVideo() {
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
}

bool OperatorModeOn() { return OperatorMode_IsEnabled() != 0; }
// Three things must hold together: the mode is on, `restrictAxes` is set and the axis has no
// permit. With `restrictAxes` at 0 the permits have no effect. `axis` indexes the permits
// unchecked, so callers pass a configured axis only.
bool OperatorDeniesAxis(int axis) {
  const OperatorModePermissions& p = OperatorMode_State().permissions;
  return OperatorModeOn() && p.restrictAxes != 0 && p.axisPermit[static_cast<size_t>(axis)] == 0;
}

// Before axes are zeroed: each tracking axis among them adds its position
// to the overlay's stage offset, so the overlay stays on the part.
void KeepOverlayOnPart(const bool (&zeroing)[kMaxAxes]) {
  const MotionWindowOverlayHooks h = MotionControl_WindowOverlayHooks();
  // The range test comes before the index, since a tracking axis that is not set must not reach
  // `zeroing`.
  const auto zeroes = [&](int axis) { return axis >= 0 && axis < MotionControl_ConfiguredAxisCount() && zeroing[axis]; };
  const int x = MotionControl_GetOverlayTrackingAxisX(), y = MotionControl_GetOverlayTrackingAxisY();
  const bool alongX = zeroes(x), alongY = zeroes(y);
  // Reads the positions as they stand, so it has to run before the zeroing. With X tracking an
  // axis at 2.5 and Y one at -1.0, zeroing both adds (2.5, -1.0); zeroing the X axis alone adds
  // 2.5 along X and leaves Y untouched.
  if (alongX && alongY) h.addStageOffset(MotionControl_GetAxisPosition(x), MotionControl_GetAxisPosition(y));
  else if (alongX) h.addStageOffsetX(MotionControl_GetAxisPosition(x));
  else if (alongY) h.addStageOffsetY(MotionControl_GetAxisPosition(y));
}

// Works in two passes, because the overlay needs the whole set of axes to be zeroed before the
// first position changes.
void ZeroAllAxes(Window* window) {
  bool zeroing[kMaxAxes] = {};
  bool skipped = false;
  for (int a = 0; a < MotionControl_ConfiguredAxisCount(); ++a) {
    zeroing[a] = !OperatorDeniesAxis(a);
    // Remembers that at least one axis was denied. The permitted axes are still zeroed and the
    // status line follows once, at the end.
    skipped = skipped || !zeroing[a];
  }
  KeepOverlayOnPart(zeroing);
  for (int a = 0; a < MotionControl_ConfiguredAxisCount(); ++a)
    if (zeroing[a]) MotionControl_ZeroAxisPosition(window, a);
  if (skipped) Status(kOperatorModeSome);
}

// Does not ask about operator mode; `OnAxisCommand` has done so before the call.
void ZeroOneAxis(Window* window, int axis) {
  bool zeroing[kMaxAxes] = {};
  zeroing[axis] = true;
  KeepOverlayOnPart(zeroing);
  MotionControl_ZeroAxisPosition(window, axis);
}

// The search range of the stage auto-focus is the axis' range either side
// of where it stands.
void StartStageAutoFocus(Window* window, int axis) {
  // Live video is held, switched on if it was off, and its grabbing suspended before the current
  // image is fetched and handed to the auto-focus.
  Acquisition_HoldLiveVideo();
  StartLiveVideo();
  Acquisition_SuspendLiveVideoGrabbing();
  ImageBuffer* image = App_CurrentImage();
  int status = 0;
  if (NXR_AutoFocusIsStructurePresent(image, &status) != 1 && NXR_AutoFocusCreateStructure(image) != 0)
    Error(window, kAutoFocusStructure);
  const AxisMotionSettings& s = MotionControl_ActiveAxisSettings(axis);
  const float f = Units_GetLinearFactor(Units_GetLinearUnit());
  const float p = MotionControl_GetAxisPosition(axis);
  // The range setting is scaled by the current linear unit's factor before it meets the position.
  // A range of 0.5 with a factor of 2 gives a reach of 1, so an axis at 10 is searched from 9 to
  // 11.
  const float reach = s.autoFocusRange * f;
  // Both flags are cleared before the start, since one left set by an earlier stop would still
  // stand when the new search begins.
  MotionControl_ClearAbortFlag();
  MotionControl_ClearAutoFocusAbort();
  MotionControl_StartAutoFocus(window, axis, image, image, s.autoFocusRoi.data(),
                               MotionControl_Settings().autoFocusRoiAtRuntime, p - reach, p + reach, 1, 1);
}

// Guard step 5 is left out and the move tested separately, so that a lock click during a move gets
// a message instead of silence.
void ToggleLock(Window* window, int axis) {
  if (!GuardsPass(window, 1, 4)) return;
  if (MotionControl_IsMoving() != 0) return Error(window, kMoving);
  if (!PasswordGiven(window, kProtectedClass)) return;
  MotionControl_SetAxisLocked(axis, AxisLocked(axis) ? 0 : 1);
  MotionControl_ShowLockBoxes();
  // Tested after the toggle and without regard to its direction, so the warning appears on
  // unlocking the retract axis as well as on locking it.
  if (MotionControl_Settings().alwaysRetract == 1 && axis == MotionControl_GetRetractAxis())
    App_MessageBox(window, kRetract, "Warning!", 0);
}

void SetMode(Window* window, int continuous) {
  MotionControlDisplaySettings d = MotionControl_GetDisplaySettings();
  // Compared as on or off, not as numbers. Choosing the mode already in force returns here, before
  // the stop below, and so does not interrupt a motion.
  if ((d.continuous != 0) == (continuous != 0)) return;
  // Motion started in the old mode is stopped before the new one is stored; the controls are
  // refreshed last, from the stored settings.
  MotionControl_StopAllMotion(window);
  d.continuous = continuous;
  MotionControl_SetDisplaySettings(d);
  MotionControl_EnableModeControls();
  MotionControl_EnableWindowForRun(ProgramRuns() ? 1 : 0);
}

// Changes the display only, so it passes no guard and asks for no password; it can be used while a
// program runs.
void SetLayout(int expanded) {
  MotionControlDisplaySettings d = MotionControl_GetDisplaySettings();
  if (d.expanded == expanded) return;
  d.expanded = expanded;
  MotionControl_SetDisplaySettings(d);
  MotionControl_ShowDisplayChecks();
  MotionControl_RelayoutWindow();
}

// Asks for a password but passes no guard, so the column can be shown or hidden during a run.
void ToggleLockColumn(Window* window) {
  if (!PasswordGiven(window, kProtectedClass)) return;
  MotionControlDisplaySettings d = MotionControl_GetDisplaySettings();
  d.lockColumn = d.lockColumn != 0 ? 0 : 1;
  MotionControl_SetDisplaySettings(d);
  MotionControl_ShowDisplayChecks();
  MotionControl_RelayoutWindow();
}

// The settings commands of the window's "Settings" menu that stop at a
// program run or an auto-align with their own texts.
bool SettingsGuardsPass(Window* window, const char* runText, const char* alignText) {
  return GuardsPass(window, 1, 5, runText, alignText);
}

// The commands of one axis: `base` is the id of axis 0's.
bool AxisCommand(unsigned id, unsigned base, int* axis) {
  // Accepts a block of `kMaxAxes` ids, which can be more than the configured axes, so callers
  // still compare the result with the configured count. `base + 2` gives axis 2; `*axis` is left
  // alone when the id is outside the block.
  if (id < base || id >= base + kMaxAxes) return false;
  *axis = static_cast<int>(id - base);
  return true;
}

// Tries the id blocks one after another; the first that matches handles the command and returns.
// An id in none of them does nothing.
void OnAxisCommand(Window* window, unsigned id) {
  int axis = 0;
  if (AxisCommand(id, kCmdWinZeroAxisBase, &axis)) {
    // An axis beyond the configured ones is dropped before any guard can show a box.
    if (axis >= MotionControl_ConfiguredAxisCount() || !GuardsPass(window)) return;
    CloseCrossSectionWindows();
    // Asked before the password, so the user is not prompted for something operator mode prohibits
    // anyway.
    if (OperatorDeniesAxis(axis)) return Status(kOperatorMode);
    if (!PasswordGiven(window, kProtectedClass)) return;
    return ZeroOneAxis(window, axis);
  }
  if (AxisCommand(id, kCmdWinPlusBase, &axis) || AxisCommand(id, kCmdWinMinusBase, &axis)) {
    // Jogging happens on press and release; the click only reports.
    if (axis < MotionControl_ConfiguredAxisCount() && GuardsPass(window) && AxisLocked(axis)) Status(kLock);
    return;
  }
  if (AxisCommand(id, kCmdWinGoBase, &axis)) {
    if (axis >= MotionControl_ConfiguredAxisCount() || !GuardsPass(window)) return;
    // A jog or a displacement under way makes "Go" do nothing, without a message.
    if (AnyJogRuns() || MotionControl_IsDisplacementRunning() != 0) return;
    // The two differ in how they report: the conditions through their own status line, the inputs
    // through an error box.
    if (ConditionsForbid(axis) || InputsStopMotion(window)) return;
    if (AxisLocked(axis)) return Status(kLock);
    if (MotionControl_CheckGoToFields(window, axis) != 1) return;
    StartLiveVideo();
    // The displacement has an abort flag of its own, so this start clears two flags where "Go All"
    // clears one.
    MotionControl_ClearDisplacementAbortFlag();
    MotionControl_ClearAbortFlag();
    return MotionControl_StartSingleAxisGoTo(window, axis, 1, 0.0f, 0);
  }
  if (AxisCommand(id, kCmdWinForwardBase, &axis) || AxisCommand(id, kCmdWinReverseBase, &axis)) {
    if (axis >= MotionControl_ConfiguredAxisCount() || !GuardsPass(window) || ConditionsForbid(axis)) return;
    CloseCrossSectionWindows();
    if (InputsStopMotion(window)) return;
    if (AxisLocked(axis)) return Status(kLock);
    // Only ids of the two blocks get here, so one below the Reverse base is a Forward one. This
    // holds as long as the Reverse ids are numbered above the Forward ids.
    const int forward = id < kCmdWinReverseBase ? 1 : 0;
    // Uses the velocity from the axis' active settings, unlike the "+" and "-" buttons, which take
    // `MotionControl_GetJogVelocity`.
    return MotionControl_StartContinuousMotion(window, axis, MotionControl_ActiveAxisSettings(axis).velocity, forward);
  }
  if (AxisCommand(id, kCmdWinStopBase, &axis)) {
    // A running move does not hold back the stop of one axis.
    if (axis >= MotionControl_ConfiguredAxisCount() || !GuardsPass(window, 1, 4)) return;
    return MotionControl_StopContinuousMotion(window, axis);
  }
  if (AxisCommand(id, kCmdWinFocusBase, &axis)) {
    // The jog test stands before the guards, so during a jog the click is dropped before a guard
    // can open a box.
    if (axis >= MotionControl_ConfiguredAxisCount() || AnyJogRuns() || !GuardsPass(window)) return;
    CloseCrossSectionWindows();
    if (ConditionsForbid(axis) || InputsStopMotion(window)) return;
    // An error box here, where "Go" and the continuous commands only post a status line for a
    // locked axis.
    if (AxisLocked(axis)) return Error(window, kAutoFocusLocked);
    return StartStageAutoFocus(window, axis);
  }
  // Two blocks of ids lead to the same toggle.
  if (AxisCommand(id, kCmdWinLockBase, &axis) || AxisCommand(id, kCmdWinLockColumnBase, &axis)) {
    if (axis < MotionControl_ConfiguredAxisCount()) ToggleLock(window, axis);
    return;
  }
  // Here the offset is the number of a coordinate system, not an axis, so it is not compared with
  // the configured axis count.
  if (AxisCommand(id, kCmdCoordinateSystemBase, &axis)) {
    if (!GuardsPass(window)) return;
    CloseCrossSectionWindows();
    if (PasswordGiven(window, kProtectedClass)) MotionControl_SelectCoordinateSystem(window, axis);
  }
}

}  // namespace

// Handles the commands that belong to no single axis and leaves the rest to `OnAxisCommand`. Each
// case carries its own guards, because what may run during a move, a jog or a program differs from
// command to command.
void MotionControl_OnWindowCommand(Window* window, unsigned id) {
  switch (id) {
    case kCmdWinClose:
      // The targets typed into the fields are stored before the window goes, while the fields can
      // still be read.
      MotionControl_ReadGoToTargets(MotionControl_WindowValues().goToTargets);
      return MotionControl_CloseWindowNow();
    case kCmdWinHelp:
    case kCmdWinHelpItem: App_ShowHelp(window, 11, 0); return;
    case kCmdWinHowToUseHelp: App_ShowHelp(window, 4, 0); return;
    case kCmdWinAbout: App_ShowAboutDialog(App_Instance(), window); return;
    case kCmdWinStopAll:
      // The only guard is a running program: homing, auto-focus, auto-align and moves must not
      // hold back a stop.
      if (ProgramRuns()) return Error(window, kRun);
      return MotionControl_StopAllMotion(window);
    case kCmdWinGoAll:
      // -1 is passed in place of an axis number, here and in the field check below, because the
      // command concerns no single axis.
      if (!GuardsPass(window) || ConditionsForbid(-1)) return;
      CloseCrossSectionWindows();
      if (InputsStopMotion(window) || AnyJogRuns()) return;
      if (OperatorModeOn() && OperatorMode_State().permissions.disableGoAll != 0) return Status(kOperatorMode);
      if (MotionControl_CheckGoToFields(window, -1) != 1) return;
      MotionControl_ClearAbortFlag();
      StartLiveVideo();
      return MotionControl_StartGoToPosition(window, 1, nullptr, 0, 1);
    case kCmdWinSetZero:
    case kCmdWinSet:
      if (!GuardsPass(window)) return;
      CloseCrossSectionWindows();
      if (!PasswordGiven(window, kProtectedClass)) return;
      // Both commands share the guards and the password above; only the last step differs.
      return id == kCmdWinSetZero ? ZeroAllAxes(window) : MotionControl_ShowSetDialog(window);
    case kCmdWinOutput:
      if (GuardsPass(window) && PasswordGiven(window, kProtectedClass)) MotionControl_OutputPositions(window);
      return;
    case kCmdWinHomeAll:
      if (!GuardsPass(window) || ConditionsForbid(-1)) return;
      CloseCrossSectionWindows();
      if (InputsStopMotion(window)) return;
      // Operator mode is asked before the password, as for zeroing one axis.
      if (OperatorModeOn() && OperatorMode_State().permissions.disableHomeAll != 0) return Status(kOperatorMode);
      if (!PasswordGiven(window, kProtectedClass)) return;
      MotionControl_ClearAbortFlag();
      return MotionControl_StartHoming(window, 1, 1, 1);
    case kCmdWinContinuous: return SetMode(window, 1);
    case kCmdWinPointToPoint: return SetMode(window, 0);
    case kCmdWinSlow:
    case kCmdWinMedium:
    case kCmdWinFast: {
      // The selection is the id's distance from `kCmdWinSlow`, so Slow is 0 and renumbering the
      // three ids would change the value stored. No guard applies: the speed can be chosen at any
      // time.
      const int speed = static_cast<int>(id - kCmdWinSlow);
      MotionControl_SetJogSpeedSelection(speed);
      return MotionControl_ShowJogSpeed(window, speed);
    }
    case kCmdMotionSettings:
      // The guards come first, so the password is asked for only when the dialog could really
      // open.
      if (!SettingsGuardsPass(window, kRunSettings, kAlignSettings) || !PasswordGiven(window, 0)) return;
      // Live video is stopped for the dialog and not started again here.
      StopLiveVideo();
      CloseCrossSectionWindows();
      return MotionControl_OpenSettingsDialog(window);
    case kCmdWinStandard: return SetLayout(0);
    case kCmdWinExpanded: return SetLayout(1);
    case kCmdWinLockSettings: return ToggleLockColumn(window);
    case kCmdWinEditSystemNames:
    case kCmdSkew:
    case kCmdWinZeroOnCenter:
      if (!GuardsPass(window)) return;
      CloseCrossSectionWindows();
      if (!PasswordGiven(window, kProtectedClass)) return;
      if (id == kCmdWinEditSystemNames) return MotionControl_ShowCoordinateSystemNamesDialog(window);
      if (id == kCmdSkew) return MotionControl_StartSkewCorrection(window);
      return MotionControl_StartZeroOnCenterPoint(window);
    case kCmdUnskew:
      if (!GuardsPass(window, 1, 4)) return;
      CloseCrossSectionWindows();
      // The move is tested after the windows have closed: during a move they still close, but the
      // un-skew is silently left out.
      if (MotionControl_IsMoving() == 0) MotionControl_Unskew();
      return;
    case kCmdWinStartup:
    case kCmdWinFovZeroOffsets:
    case kCmdWinUnits:
      if (!SettingsGuardsPass(window, kRunUnits, kAlign)) return;
      CloseCrossSectionWindows();
      // Units is the one of the three that needs no password.
      if (id != kCmdWinUnits && !PasswordGiven(window, 0)) return;
      if (id == kCmdWinStartup) MotionControl_ShowStartupSettingsDialog(App_Instance(), window);
      if (id == kCmdWinFovZeroOffsets) App_ShowFovZeroOffsetsDialog();
      if (id == kCmdWinUnits) Units_ShowSettingsDialog();
      return;
    case kCmdWinLimits:
      if (GuardsPass(window)) MotionControl_ShowLimitsDialog(App_Instance(), window);
      return;
    case kCmdWinDiagnostics:
      if (!SettingsGuardsPass(window, kRunDiagnostics, kAlignDiagnostics) || !PasswordGiven(window, 0)) return;
      StopLiveVideo();
      CloseCrossSectionWindows();
      return MotionControl_ShowDiagnostics(window);
    case kCmdWinFiveAxisTransforms:
      if (SettingsGuardsPass(window, kRunTransforms, kAlignTransforms) && PasswordGiven(window, 0))
        MotionControl_Show5AxisTransformsSettings(App_Instance(), window);
      return;
    // Shows or hides a window without passing any guard.
    case kCmdWinCorrectionCoefficients: return MotionControl_ToggleReorientationWindow();
    case kCmdWinLec:
    // Caught here so that these two ids do not go on to the axis blocks.
    case kCmdWinSquareness: return;
    default: return OnAxisCommand(window, id);
  }
}

// The "+" and "-" buttons act on their draw requests: the press starts the
// jog, the release stops it; the click that follows the release runs the
// command, which reports a refusal.
void MotionControl_OnJogButtonDraw(Window* window, const plat::DrawItemStruct& item) {
  // Serves every draw request of the buttons: a change of selection may start or stop a jog, and
  // each request ends in the drawing at the bottom.
  int axis = 0;
  const bool plus = AxisCommand(item.ctlId, kCmdWinPlusBase, &axis);
  const bool jogButton = plus || AxisCommand(item.ctlId, kCmdWinMinusBase, &axis);
  if (jogButton && axis < MotionControl_ConfiguredAxisCount() && item.itemAction == plat::kOdaSelect) {
    // The button jog itself is not part of `busy`, only the joystick's; otherwise a jog started by
    // the press would count against its own release.
    const bool busy = ProgramRuns() || AutoAlignRuns() || Joystick_IsJogActive() != 0 ||
                      MotionControl_IsAutoFocusRunning() != 0 || MotionControl_IsHoming() != 0 ||
                      MotionControl_IsMoving() != 0;
    ButtonJogs& jogs = Jogs();
    // A release is recognised by a state of focus and nothing else; any other state that comes
    // with a selection change is taken as a press.
    if (item.itemState != plat::kOdsFocus) {
      // A refused press opens no box and leaves `moving` unset, so the matching release has
      // nothing to stop.
      if (!busy && !ConditionsForbid(axis) && !StopMotionInputActive() && !AxisLocked(axis)) {
        StartLiveVideo();
        // Noted in the same hold as the start: a program starting meanwhile
        // waits for it and then stops this jog too.
        std::lock_guard<std::mutex> hold(jogs.lock);
        MotionControl_StartContinuousMotion(window, axis, MotionControl_GetJogVelocity(axis), plus ? 1 : 0);
        jogs.moving[axis] = true;
        jogs.owner = window;
        jogs.active.store(1);
      }
    } else {
      bool started = false;
      {
        std::lock_guard<std::mutex> hold(jogs.lock);
        // False when the press was refused, and also when `MotionControl_EndButtonJogs` has taken
        // the jog over meanwhile; in both cases the release sends no stop.
        started = jogs.moving[axis];
        jogs.moving[axis] = false;
        jogs.active.store(0);
      }
      // Runs after the lock is released, so the stop is not carried out while the run thread waits
      // for it.
      if (!busy && started) MotionControl_StopContinuousMotion(window, axis);
    }
  }
  MotionControl_DrawJogButton(item);
}

// Takes the jogs over under the lock and stops them after letting go of it. A button release that
// comes later finds `moving` cleared and does not stop the axis a second time.
void MotionControl_EndButtonJogs() {
  ButtonJogs& jogs = Jogs();
  bool moving[kMaxAxes] = {};
  Window* owner = nullptr;
  {
    std::lock_guard<std::mutex> hold(jogs.lock);
    // Copies and clears all axes in one hold, so a jog belongs either to this call or to the
    // button's release, not to both.
    for (int a = 0; a < kMaxAxes; ++a) moving[a] = jogs.moving[a], jogs.moving[a] = false;
    owner = jogs.owner;
    jogs.owner = nullptr;
    jogs.active.store(0);
  }
  for (int a = 0; a < kMaxAxes; ++a)
    if (moving[a]) MotionControl_StopContinuousMotion(owner, a);
}

// Reads the atomic without the lock, so a thread that polls it is not held up by a jog being
// started.
int MotionControl_IsButtonJogActive() { return Jogs().active.load(); }

void MotionControl_SetSelectedAxisPositions(Window* owner, const float* values, const int* selected,
                                            int trackOverlay) {
  // A copy, because the entries of tracking axes that are not selected are replaced below and the
  // caller's array is const.
  float v[kMaxAxes];
  for (int a = 0; a < kMaxAxes; ++a) v[a] = values[a];
  const MotionWindowOverlayHooks h = MotionControl_WindowOverlayHooks();
  const int tracking[2] = {MotionControl_GetOverlayTrackingAxisX(), MotionControl_GetOverlayTrackingAxisY()};
  const auto exists = [](int axis) { return axis >= 0 && axis < kMaxAxes; };
  // A tracking axis that is not set keeps its place.
  for (int axis : tracking)
    if (exists(axis) && selected[axis] == 0) v[axis] = MotionControl_GetAxisPosition(axis);
  // Runs before the positions are set, as the shift is the present position less the new one. An
  // axis at 5 that is set to 2 adds 3 to the offset; a tracking axis that is not selected adds 0.
  // Setting to 0 adds the whole position, the same as `KeepOverlayOnPart`.
  if (trackOverlay == 1) {
    const auto shift = [&](int axis) { return MotionControl_GetAxisPosition(axis) - v[axis]; };
    if (exists(tracking[0]) && exists(tracking[1])) h.addStageOffset(shift(tracking[0]), shift(tracking[1]));
    else if (exists(tracking[0])) h.addStageOffsetX(shift(tracking[0]));
    else if (exists(tracking[1])) h.addStageOffsetY(shift(tracking[1]));
  }
  // Goes over the configured axes only, so `values` and `selected` entries beyond them are not set
  // on the stage, though both arrays are indexed up to `kMaxAxes` above.
  for (int a = 0; a < MotionControl_ConfiguredAxisCount(); ++a)
    if (selected[a] != 0) MotionControl_SetAxisPosition(owner, a, v[a], v[1], 1, 0);
}

void MotionControl_OutputPositions(Window* owner) {
  const MotionWindowDataFileHooks h = MotionControl_WindowDataFileHooks();
  // Without an open data file nothing is formatted; the user gets the message and the call ends.
  if (h.isOpen() == 0)
    return Error(owner, "To output the current stage position,\nyou must first open a data file.");
  std::string line;
  for (int a = 0; a < MotionControl_ConfiguredAxisCount(); ++a) {
    // The blank goes before each value but the first, so three axes give one line such as "1.0 2.0
    // 3.0" with none at the end.
    if (a > 0) line += ' ';
    line += MotionControl_FormatAxisValue(MotionControl_IsRotaryAxis(a), MotionControl_GetAxisPosition(a));
  }
  h.appendLine(owner, line.c_str());
}

void MotionControl_RegisterWindowMenus() {
  using plat::MenuItemDecl;
  // Built apart from the rest, as its entries come from a loop. The ids count up from
  // `kCmdCoordinateSystemBase`, which `OnAxisCommand` subtracts again to find the system, so order
  // and numbering must match.
  std::vector<MenuItemDecl> systems;
  for (int s = 0; s < kCoordinateSystemCount; ++s)
    systems.emplace_back(MotionControl_DefaultCoordinateSystemName(s),
                         kCmdCoordinateSystemBase + static_cast<unsigned>(s));
  systems.emplace_back("Edit Coordinate System Names", kCmdWinEditSystemNames);
  const std::vector<MenuItemDecl> popups = {
      {"Settings",
       {{"&Motion Control...", kCmdMotionSettings},
        {"&Transforms", {{"&5-Axis Transforms Settings...", kCmdWinFiveAxisTransforms}}},
        {"&Part Reorientation", {{"&Corrrection Coefficients...", kCmdWinCorrectionCoefficients}}},
        {"Units...", kCmdWinUnits},
        {"FOV zero offsets...", kCmdWinFovZeroOffsets},
        {"&Startup", kCmdWinStartup}}},
      {"&Display",
       {{"&Standard", kCmdWinStandard}, {"&Expanded", kCmdWinExpanded}, {"&Lock Settings", kCmdWinLockSettings}}},
      {"Coordinate System", systems},
      {"Command",
       {{"&Skew...", kCmdSkew},
        {"&Un-Skew", kCmdUnskew},
        {"&Zero on Center Point...", kCmdWinZeroOnCenter},
        // No action behind them on this stage.
        {"&LEC...", kCmdWinLec, plat::kMfGrayed},
        {"&XY Squareness Correction...", kCmdWinSquareness, plat::kMfGrayed},
        {"Enable/Disable limits", kCmdWinLimits},
        {"Diagnostics", kCmdWinDiagnostics}}},
      {"Help", {{"Help", kCmdWinHelpItem}, {"How to use help", kCmdWinHowToUseHelp}, {"About...", kCmdWinAbout}}},
  };
  plat::RegisterMenuTemplate(kMotionControlMenu, popups);
  // The floating menu reuses the same popups under a single root entry, so an item added above
  // appears in both menus.
  plat::RegisterMenuTemplate(kMotionControlFloatingMenu, {{"Motion Control", popups}});
}

}  // namespace app
