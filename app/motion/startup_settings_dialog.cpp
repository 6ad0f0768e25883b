// "Motion Control Startup Settings": edits a working copy of the start-up
// settings, one retract entry shown at a time, and on OK takes it over and
// writes "qnZoZuza.mcs". Without a stage that can move (no hardware, the
// controller "None", no axes) every setting is shown but disabled and
// nothing is written.
//
// The template holds a box per axis from 3 to 20 for the homing during 2D
// XY mapping, five to a row below everything else; the boxes of axes not
// configured are destroyed and the dialog loses 20 pixels for each row left
// empty.
//
// GUI thread; modal.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/help.h"
#include "common/placement.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "display/display.h"
#include "motion/ids.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "motion/startup_settings.h"
#include "motion/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app {
namespace {

using plat::Window;

// Sizes retractEntries and homeAxisDuring2DMapping and is also the highest Settings Toolbox
// button; the clamps in Shown and Step rely on it to stay inside the arrays.
constexpr int kEntries = 20;
// The same limit the file reader puts on the message line, counted on the UTF-16 text rather than
// on UTF-8 bytes.
constexpr int kMessageChars = 1024;
constexpr int kFirstBoxAxis = 2;  // X and Y have no box
constexpr int kBoxesPerRow = 5;
constexpr int kBoxRows = 4;
// Pixels, unlike the pitch and top below, which are dialog units.
constexpr int kShrinkPerRow = 20;
// Dialog units: at least 21 pixels with any dialog font (13 or more pixels
// to 8 units), so removing a row's 20 pixels never cuts into a box that
// stays.
constexpr int kBoxPitch = 13;
constexpr int kBoxTop = 213;

// One instance lives as long as the program, so the placement carries over from one opening to the
// next, while InitDialog refills work and entry each time.
struct StartupDialogState {
  WindowPlacement placement;
  bool open = false;
  MotionStartupSettings work;
  int entry = 1;  // the retract entry shown, 1-based
};

StartupDialogState& S() {
  static StartupDialogState state;
  return state;
}

// The same test MotionControl_LoadStartupSettings makes before it reads the file. Keep the two
// alike, so that the dialog edits and writes settings only for a stage whose file would also be
// read.
bool StageReady() {
  const MotionControlConfig& config = MotionControl_Config();
  return config.hardwarePresent == 1 && config.controllerType != kControllerNone && config.axisCount > 0;
}

int AxisCount() { return MotionControl_ConfiguredAxisCount(); }
// The axis counts from 0 and the ids run on without gaps from the base; the range test in
// StartupSettingsProc depends on both.
int Box(int axis) { return kSsHomeAxisBoxBase + axis; }
bool Checked(Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked; }
// Only 1 ticks the box. A value such as 2 from a hand-edited file shows unticked and stays 2 in
// the working copy until the box is clicked.
void Check(Window* dialog, int id, int on) {
  plat::CheckDlgButton(dialog, id, on == 1 ? plat::kBstChecked : plat::kBstUnchecked);
}
// A control that is not there is passed over.
void Enable(Window* dialog, int id, bool on) {
  if (Window* control = plat::GetDlgItem(dialog, id)) plat::EnableWindow(control, on);
}

// A reference into the working copy, so the radio buttons, the return box and the axis spin write
// straight into the entry on view and nothing has to be stored when another entry is shown. The
// clamp keeps the index within 0 to 19.
MotionRetractEntry& Shown() { return S().work.retractEntries[std::clamp(S().entry, 1, kEntries) - 1]; }

// The edit shows the message's lines with plain line feeds; the setting
// keeps CR LF.
std::string ForEdit(const std::string& message) {
  std::string out;
  for (char c : message)
    if (c != '\r') out += c;
  return out;
}

// Cuts and trims before the breaks are rewritten, so blank lines at either end go too. Each CR LF,
// lone CR or lone LF then becomes one CR LF: "a\nb\r\nc" gives "a\r\nb\r\nc".
std::string FromEdit(const std::string& text) {
  std::u16string wide = CutText(Utf8ToUtf16(text), kMessageChars);
  String_TrimW(wide);
  std::string narrow = Utf16ToUtf8(wide), out;
  for (size_t i = 0; i < narrow.size(); ++i) {
    const char c = narrow[i];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      // Steps over the LF of a pair, which would otherwise count as a second break.
      if (c == '\r' && i + 1 < narrow.size() && narrow[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Rows needed for axisCount - 2 boxes at five to a row: 7 axes have 5 boxes and fill one row, 8
// have 6 and need two, 13 have 11 and need three, 18 have 16 and need four. With no box at all one
// row still stays. Change the limits together with kBoxesPerRow and kFirstBoxAxis.
int Rows(int axisCount) {
  if (axisCount >= 18) return 4;
  if (axisCount >= 13) return 3;
  if (axisCount >= 8) return 2;
  return 1;
}

void ShowRetractNumbers(Window* dialog) {
  StartupDialogState& s = S();
  if (!StageReady()) {
    for (int id : {kSsCount, kSsEntry, kSsAxis}) plat::SetDlgItemText(dialog, id, "-");
    return;
  }
  plat::SetDlgItemText(dialog, kSsCount, plat::FormatC("%d", s.work.retractCount));
  plat::SetDlgItemText(dialog, kSsEntry, plat::FormatC("%d", s.entry));
  // Axis numbers in the entries count from 1, MotionControl_GetAxisName from 0.
  plat::SetDlgItemText(dialog, kSsAxis, plat::FormatC("%c", MotionControl_GetAxisName(Shown().axisNumber - 1)));
}

void ShowEntry(Window* dialog) {
  const MotionRetractEntry& e = Shown();
  plat::CheckRadioButton(dialog, kSsPositive, kSsNegative, e.limitSide == 1 ? kSsNegative : kSsPositive);
  Check(dialog, kSsReturn, e.returnAfterHoming);
  ShowRetractNumbers(dialog);
}

// Leaves out the message and the boxes per axis: their controls hold the current value until
// Accept reads them, so a caller that changes the message in the working copy must also set the
// edit, as InitDialog and Reset do.
void ShowAll(Window* dialog) {
  const MotionStartupSettings& w = S().work;
  Check(dialog, kSsWarn, w.warnBeforeHoming);
  Check(dialog, kSsCustomize, w.customizeHomingMessage);
  Check(dialog, kSsRetract, w.retractBeforeHoming);
  plat::CheckRadioButton(dialog, kSsSimultaneously, kSsOneAtATime,
                         w.retractSimultaneously == 1 ? kSsSimultaneously : kSsOneAtATime);
  Check(dialog, kSsUseToolbox, w.useSettingsToolboxForHoming);
  plat::SetDlgItemText(dialog, kSsButton, plat::FormatC("%d", w.settingsToolboxButton));
  Check(dialog, kSsMotorErrors, w.displayMotorErrors);
  Check(dialog, kSsAxisLock, w.restoreAxisLock);
  Check(dialog, kSsHomeOther, w.homeOtherAxesDuring2DMapping);
  ShowEntry(dialog);
}

// Works from the working copy, not from the boxes, so a changed field must be stored before this
// runs. A control that hangs on another follows the whole chain: the message edit needs the stage,
// the warning and the customizing.
void EnableControls(Window* dialog) {
  const MotionStartupSettings& w = S().work;
  const bool ready = StageReady();
  const bool warn = ready && w.warnBeforeHoming == 1;
  const bool retract = ready && w.retractBeforeHoming == 1;
  // X and Y are not offered as other axes, so a third axis is needed.
  const bool homeOther = ready && AxisCount() > 2;
  const bool toolbox = ready && w.useSettingsToolboxForHoming == 1;
  for (int id : {kSsWarn, kSsRetract, kSsUseToolbox, kSsMotorErrors, kSsAxisLock}) Enable(dialog, id, ready);
  Enable(dialog, kSsCustomize, warn);
  Enable(dialog, kSsMessage, warn && w.customizeHomingMessage == 1);
  for (int id : {kSsCountLabel, kSsCount, kSsCountSpin, kSsEntryLabel, kSsEntry, kSsEntrySpin, kSsAxisLabel, kSsAxis,
                 kSsAxisSpin, kSsPositive, kSsNegative, kSsReturn, kSsTogetherLabel, kSsSimultaneously,
                 kSsOneAtATime})
    Enable(dialog, id, retract);
  Enable(dialog, kSsHomeOther, homeOther);
  // Stops at the configured axes, since InitDialog has destroyed the boxes beyond them.
  for (int axis = kFirstBoxAxis; axis < AxisCount(); ++axis)
    Enable(dialog, Box(axis), homeOther && w.homeOtherAxesDuring2DMapping == 1);
  for (int id : {kSsButtonLabel, kSsButton, kSsButtonSpin}) Enable(dialog, id, toolbox);
}

void InitDialog(Window* dialog) {
  StartupDialogState& s = S();
  const int axes = AxisCount();
  // With fewer than two axes the loop still starts at the third, because X and Y have no box to
  // destroy.
  for (int axis = std::max(axes, kFirstBoxAxis); axis < kMaxAxes; ++axis)
    plat::DestroyWindow(plat::GetDlgItem(dialog, Box(axis)));
  plat::Rect r;
  plat::GetWindowRect(dialog, &r);
  // Takes the pixels off the outer height, which shortens the client area by as much. With 10 axes
  // two rows stay and the window loses 20 * (4 - 2) = 40 pixels. This comes before the placing, so
  // the window is placed at its final size.
  plat::SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left,
                     r.bottom - r.top - kShrinkPerRow * (kBoxRows - Rows(axes)),
                     plat::kSwpNoMove | plat::kSwpNoZOrder);
  App_PlaceWindow(dialog, s.placement);
  const MotionStartupSettings& settings = MotionControl_StartupSettings();
  for (int axis = kFirstBoxAxis; axis < axes; ++axis) {
    plat::SetDlgItemText(dialog, Box(axis), plat::FormatC(" %c", MotionControl_AxisRecord(axis).name));
    Check(dialog, Box(axis), settings.homeAxisDuring2DMapping[axis]);
  }
  // Edits go to this copy, so Cancel has nothing to undo.
  s.work = settings;
  s.entry = 1;
  if (!StageReady()) s.work.retractCount = 0;
  plat::SetDlgItemText(dialog, kSsMessage, ForEdit(s.work.homingMessage));
  ShowAll(dialog);
  EnableControls(dialog);
}

// Touches only the working copy and the controls; the settings in force change at OK. It is not
// the same as assigning a fresh MotionStartupSettings, in which warnBeforeHoming is 1.
void Reset(Window* dialog) {
  MotionStartupSettings& w = S().work;
  w.warnBeforeHoming = 0;
  w.customizeHomingMessage = 0;
  w.homingMessage.clear();
  w.retractBeforeHoming = 0;
  w.retractCount = 1;
  w.retractSimultaneously = 1;
  w.homeOtherAxesDuring2DMapping = 0;
  w.useSettingsToolboxForHoming = 0;
  w.settingsToolboxButton = 1;
  w.displayMotorErrors = 1;
  w.restoreAxisLock = 0;
  for (int i = 0; i < kEntries; ++i) w.retractEntries[i] = MotionRetractEntry{0, 0, i + 1};
  if (!StageReady()) w.retractCount = 0;
  S().entry = 1;
  plat::SetDlgItemText(dialog, kSsMessage, "");
  ShowAll(dialog);
  EnableControls(dialog);
}

void Accept(Window* dialog) {
  MotionStartupSettings& settings = MotionControl_StartupSettings();
  MotionStartupSettings taken = S().work;
  // These two tell how reading the file went and are no choice of the user, so the values in force
  // are kept rather than those copied when the dialog opened.
  taken.loaded = settings.loaded;
  taken.mapStartupDisabled = settings.mapStartupDisabled;
  taken.homingMessage = FromEdit(plat::GetDlgItemText(dialog, kSsMessage));
  // X, Y and axes beyond the configured ones have no box; their entries pass through as they were
  // loaded, so a file written with fewer axes keeps them.
  for (int axis = kFirstBoxAxis; axis < AxisCount(); ++axis)
    taken.homeAxisDuring2DMapping[axis] = Checked(dialog, Box(axis)) ? 1 : 0;
  settings = std::move(taken);
  // Comes after the assignment, because the save writes the module's settings and not a copy
  // handed to it. If writing fails the new settings still hold in memory.
  if (StageReady()) MotionControl_SaveStartupSettings(dialog);
}

// The up arrow increases. Each number stays within its range; a count that
// drops below the entry shown shows the last entry.
void Step(Window* dialog, int id, int step) {
  StartupDialogState& s = S();
  MotionStartupSettings& w = s.work;
  const int axes = AxisCount();
  // Handled ahead of the stage test and without ShowEntry, since the button number has nothing to
  // do with the retract entries.
  if (id == kSsButtonSpin) {
    w.settingsToolboxButton = std::clamp(w.settingsToolboxButton + step, 1, kEntries);
    plat::SetDlgItemText(dialog, kSsButton, plat::FormatC("%d", w.settingsToolboxButton));
    return;
  }
  if (!StageReady()) return;
  if (id == kSsCountSpin) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. With 4 entries and the fourth shown, a step down leaves 3 and shows the third.
    w.retractCount = std::clamp(w.retractCount + step, 1, std::max(axes, 1));
    if (s.entry > w.retractCount) s.entry = w.retractCount;
  } else if (id == kSsEntrySpin) {
    // The count is clamped as well because the file may hold 0, which would put the upper bound
    // below 1.
    s.entry = std::clamp(s.entry + step, 1, std::clamp(w.retractCount, 1, kEntries));
  } else if (id == kSsAxisSpin) {
    Shown().axisNumber = std::clamp(Shown().axisNumber + step, 1, std::max(axes, 1));
  }
  ShowEntry(dialog);
}

void End(Window* dialog, int result) {
  // Needs the window, so it runs before EndDialog.
  App_RememberPlacement(dialog, S().placement);
  S().open = false;
  plat::EndDialog(dialog, result);
  Display_RefreshImage();
}

std::intptr_t StartupSettingsProc(Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  StartupDialogState& s = S();
  if (message == plat::kWmInitDialog) {
    InitDialog(dialog);
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    const int id = static_cast<int>(header->idFrom);
    // The code is tested before the cast below: only this notification carries the up-down
    // structure with its delta.
    if (header->code != plat::kUdnDeltaPos ||
        (id != kSsCountSpin && id != kSsEntrySpin && id != kSsAxisSpin && id != kSsButtonSpin))
      return 0;
    // The up arrow comes as a delta below 1; the number is written here,
    // not by the up-down.
    Step(dialog, id, reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 1 ? 1 : -1);
    // A dialog procedure hands back a notification's result through this slot; its return value
    // only says that the message was handled. A nonzero result stops the up-down from moving its
    // own position, so it cannot run to an end and the next click still reports a step.
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  MotionStartupSettings& w = s.work;
  // Copies the box's state instead of flipping the field, so field and box cannot drift apart.
  const auto toggle = [&](int32_t* field) {
    *field = Checked(dialog, id) ? 1 : 0;
    EnableControls(dialog);
    return 1;
  };
  if (id >= Box(kFirstBoxAxis) && id < Box(kMaxAxes)) return 1;  // read at OK
  switch (id) {
    case kSsWarn: return toggle(&w.warnBeforeHoming);
    case kSsCustomize: return toggle(&w.customizeHomingMessage);
    case kSsRetract: return toggle(&w.retractBeforeHoming);
    case kSsUseToolbox: return toggle(&w.useSettingsToolboxForHoming);
    case kSsMotorErrors: return toggle(&w.displayMotorErrors);
    case kSsAxisLock: return toggle(&w.restoreAxisLock);
    case kSsHomeOther: return toggle(&w.homeOtherAxesDuring2DMapping);
    case kSsReturn: return toggle(&Shown().returnAfterHoming);
    case kSsPositive:
    // Either button of the pair ends here, and reading one of them settles both cases.
    case kSsNegative: Shown().limitSide = Checked(dialog, kSsNegative) ? 1 : 0; return 1;
    case kSsSimultaneously:
    case kSsOneAtATime: w.retractSimultaneously = Checked(dialog, kSsSimultaneously) ? 1 : 0; return 1;
    case kSsReset: Reset(dialog); return 1;
    case kSsHelp: App_ShowHelp(dialog, 0, 0); return 1;
    case plat::kIdOk:
      // Reads the edit and the boxes and may show a write error over the dialog, so it must run
      // while the dialog still exists.
      Accept(dialog);
      End(dialog, 1);
      return 1;
    case plat::kIdCancel: End(dialog, 0); return 1;
    default: return 0;
  }
}

}  // namespace

void MotionControl_ShowStartupSettingsDialog(plat::Instance instance, Window* owner) {
  if (S().open) return;
  // Set before the call, because the modal loop serves messages and a second request could arrive
  // while the dialog is up.
  S().open = true;
  plat::DialogBox(instance, kStartupSettingsDialog, owner, &StartupSettingsProc);
  // End has normally cleared this already; it matters when the dialog could not be created, where
  // a flag left set would block every later opening.
  S().open = false;
}

void MotionControl_RegisterStartupSettingsDialogTemplates() {
  using namespace plat;
  // The group style starts a radio pair and, on the check box after it, ends the pair, so keep it
  // when items are moved. The number edits are read-only: their values change through the spins,
  // where Step keeps the ranges.
  std::vector<DialogItem> items = {
      CheckBox(kSsWarn, "Warn before homing the stage on startup", 7, 7, 220, 10),
      CheckBox(kSsCustomize, "Customize the Startup Homing Message", 17, 21, 210, 10),
      EditBox(kSsMessage, "", 17, 34, 210, 36, kEsMultiLine | kEsWantReturn | kEsAutoVScroll),
      CheckBox(kSsRetract, "Retract axes before homing on startup", 7, 77, 220, 10),
      LeftText(kSsCountLabel, "Number of Axes to Retract:", 17, 93, 100, 9),
      EditBox(kSsCount, "", 120, 91, 24, 12, kEsReadOnly),
      UpDown(kSsCountSpin, 144, 91, 10, 12),
      LeftText(kSsEntryLabel, "Axis No.:", 17, 109, 36, 9),
      EditBox(kSsEntry, "", 56, 107, 24, 12, kEsReadOnly),
      UpDown(kSsEntrySpin, 80, 107, 10, 12),
      LeftText(kSsAxisLabel, "is Axis:", 98, 109, 32, 9),
      EditBox(kSsAxis, "", 132, 107, 20, 12, kEsReadOnly),
      UpDown(kSsAxisSpin, 152, 107, 10, 12),
      RadioButton(kSsPositive, "Positive Limit", 175, 108, 70, 10, kWsGroup),
      RadioButton(kSsNegative, "Negative Limit", 250, 108, 70, 10),
      CheckBox(kSsReturn, "Return axis to original position after homing", 17, 124, 220, 10, kWsGroup),
      LeftText(kSsTogetherLabel, "Retract and return axes:", 17, 140, 90, 9),
      RadioButton(kSsSimultaneously, "Simultaneously", 110, 139, 70, 10, kWsGroup),
      RadioButton(kSsOneAtATime, "One at a time", 185, 139, 70, 10),
      CheckBox(kSsUseToolbox, "Use motion control settings from Settings Toolbox to home the stage", 7, 156, 313, 10,
               kWsGroup),
      LeftText(kSsButtonLabel, "Settings Toolbox Button #", 17, 172, 95, 9),
      EditBox(kSsButton, "", 115, 170, 24, 12, kEsReadOnly),
      UpDown(kSsButtonSpin, 139, 170, 10, 12),
      CheckBox(kSsMotorErrors, "Display motor errors on startup", 7, 187, 150, 10),
      CheckBox(kSsAxisLock, "Restore Axis Lock on startup", 165, 187, 150, 10),
      CheckBox(kSsHomeOther, "Home other axes during 2D XY Mapping", 7, 200, 220, 10),
      DefaultButton(kIdOk, "OK", 262, 7, 58, 14),
      PushButton(kIdCancel, "Cancel", 262, 24, 58, 14),
      PushButton(kSsReset, "Reset", 262, 41, 58, 14),
      PushButton(kSsHelp, "Help", 262, 58, 58, 14),
  };
  for (int axis = kFirstBoxAxis; axis < kMaxAxes; ++axis) {
    // The tenth axis, index 9, has slot 7, which is the third column of the second row: x = 17 + 2
    // * 40 = 97 and y = 213 + 13 = 226.
    const int slot = axis - kFirstBoxAxis;
    items.push_back(CheckBox(Box(axis), "", 17 + (slot % kBoxesPerRow) * 40, kBoxTop + (slot / kBoxesPerRow) * kBoxPitch,
                             36, 10));
  }
  // Room for all four rows plus a box height of 10 and a margin of 7, 269 units in all; InitDialog
  // takes off what the stage does not need.
  const int height = kBoxTop + (kBoxRows - 1) * kBoxPitch + 10 + 7;
  RegisterDialogTemplate(kStartupSettingsDialog,
                         ModalDialogTemplate("Motion Control Startup Settings", 327, height, std::move(items)));
}

}  // namespace app
