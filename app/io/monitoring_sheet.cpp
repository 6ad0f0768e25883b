// The "Setup IO Monitoring/Conditions" sheet: input monitoring on one page,
// the output conditions with the in-position check on the other. The pages
// edit working copies that reach the live settings only with OK; monitoring
// is stopped while the sheet is open.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/msgbox.h"
#include "common/session.h"
#include "io/digital_io.h"
#include "io/ids.h"
#include "io/io_monitoring.h"
#include "io/output_conditions.h"
#include "io/register.h"
#include "io/settings_file.h"
#include "io/templates.h"
#include "stagestate/machine_coordinates.h"
#include "stagestate/stage_readers.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

// Lets the user edit input monitoring and output conditions through two property pages built from
// tables. Opening the sheet stops monitoring and copies the live settings into working copies;
// each page fills its controls from them on creation and reads them back when the sheet applies,
// and OK then stores both copies before monitoring is restarted. Names, member pointers and
// control ids share one row index, so the tables must stay in step. The page templates have to be
// registered before the sheet is shown.
constexpr const char* kActionNames[] = {"Load Program",        "Start Program",          "Stop Program", "Pause Program",
                                        "Clear Program Errors", "Check Software Status", "Stop Motion"};
// Same order as kActionNames: row a takes its label from there and its values through this table,
// so index 2 is both "Stop Program" and stopProgram. Reordering only one of them would save
// settings under the wrong label.
constexpr InputAction InputMonitoringSettings::*kActions[] = {
    &InputMonitoringSettings::loadProgram,  &InputMonitoringSettings::startProgram,
    &InputMonitoringSettings::stopProgram,  &InputMonitoringSettings::pauseProgram,
    &InputMonitoringSettings::clearErrors,  &InputMonitoringSettings::checkStatus,
    &InputMonitoringSettings::stopMotion};
constexpr const char* kConditionNames[] = {"Program Ready To Run", "Program Running", "Program Paused",
                                           "Program Error",        "Program Completed", "Program Result",
                                           "Silent Mode Enabled",  "In-Position",       "Emergency Stop Enabled"};
// Parallel to kConditionNames in the same way; index 7 is "In-Position" and inPosition.
constexpr OutputCondition OutputConditionSlots::*kConditions[] = {
    &OutputConditionSlots::ready,     &OutputConditionSlots::running,    &OutputConditionSlots::paused,
    &OutputConditionSlots::error,     &OutputConditionSlots::completed,  &OutputConditionSlots::result,
    &OutputConditionSlots::silentMode, &OutputConditionSlots::inPosition, &OutputConditionSlots::emergencyStop};
// Loop bounds for the tables above; a new row needs its name, its member pointer and the count
// changed together.
constexpr int kActionCount = 7, kConditionCount = 9;

// Working copies, refilled from the live settings each time the sheet opens, so edits dropped by
// Cancel don't come back.
InputMonitoringSettings gIn;
OutputConditionSlots gOut;
// Zero-based program slot and axis now shown. The path and axis controls are shared by all slots
// and axes, so these say where their contents belong.
int gSlot = 0, gAxis = 0;
// Set only while the output page exists; the unit label update does nothing when it is null.
Window* gOutputPage = nullptr;

// Gives the fallback when the text isn't accepted as a number from lo to hi. With 1 to 60000 and a
// previous interval of 100, typing 0 keeps 100.
int Int(Window* d, int id, int lo, int hi, int fallback) {
  int v = 0;
  return IoSettings_ReadInt(plat::GetDlgItemText(d, id), lo, hi, &v) ? v : fallback;
}
float Float(Window* d, int id, float fallback) {
  float v = 0;
  return IoSettings_ReadFloat(plat::GetDlgItemText(d, id), -1e9, 1e9, &v) ? v : fallback;
}
void SetInt(Window* d, int id, int v) { plat::SetDlgItemText(d, id, std::to_string(v)); }
// Low is added first and High second, so the list index equals the level. The strings are
// appended, so this may run only once per combo box.
void FillLevels(Window* d, int id, int level) {
  for (const char* n : {"Low", "High"}) plat::SendDlgItemMessage(d, id, plat::kCbAddString, 0, reinterpret_cast<LParam>(n));
  plat::SendDlgItemMessage(d, id, plat::kCbSetCurSel, level ? 1 : 0, 0);
}
// No selection gives an index other than 1 and so reads as Low.
int Level(Window* d, int id) { return plat::SendDlgItemMessage(d, id, plat::kCbGetCurSel, 0, 0) == 1 ? 1 : 0; }
int Checked(Window* d, int id) { return plat::IsDlgButtonChecked(d, id) ? 1 : 0; }
// Here selected is a list index, not the number displayed: with first 1, index 0 shows "1".
void FillNumbers(Window* d, int id, int first, int count, int selected) {
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(first + i);
    plat::SendDlgItemMessage(d, id, plat::kCbAddString, 0, reinterpret_cast<LParam>(n.c_str()));
  }
  plat::SendDlgItemMessage(d, id, plat::kCbSetCurSel, static_cast<WParam>(selected), 0);
}
// A combo box without a selection reports -1, which becomes 0 so that the result can index an
// array.
int Selected(Window* d, int id) {
  return std::max(0, static_cast<int>(plat::SendDlgItemMessage(d, id, plat::kCbGetCurSel, 0, 0)));
}
// The wide range lets a number beyond the device's channels through to the clamp, which adjusts
// it, while text that isn't a number keeps the previous channel.
int InputChannel(Window* d, int id, int fallback) {
  int ch = Int(d, id, -1000000, 1000000, fallback);
  DigitalIO_ClampInputChannel(&ch);
  return ch;
}
int OutputChannel(Window* d, int id, int fallback) {
  int ch = Int(d, id, -1000000, 1000000, fallback);
  DigitalIO_ClampOutputChannel(&ch);
  return ch;
}

// ---- input monitoring page ------------------------------------------------------

void ShowInputs(Window* d) {
  plat::CheckDlgButton(d, kImMaster, gIn.master ? 1 : 0);
  for (int a = 0; a < kActionCount; ++a) {
    const InputAction& x = gIn.*kActions[a];
    // Each row owns four consecutive ids: check box, level, channel, interval. Row 2 therefore
    // uses kImActionBase + 8 to + 11, the same layout AddRows creates.
    const int base = kImActionBase + 4 * a;
    plat::CheckDlgButton(d, base, x.enabled ? 1 : 0);
    FillLevels(d, base + 1, x.level);
    SetInt(d, base + 2, x.channel);
    SetInt(d, base + 3, x.intervalMs);
  }
  SetInt(d, kImFirstSelection, gIn.firstSelectionChannel);
  FillNumbers(d, kImSlot, 0, kProgramSlots, gSlot);
  // One edit box serves all 32 slots, so only the chosen slot's path is displayed.
  plat::SetDlgItemText(d, kImPath, gIn.programPaths[static_cast<size_t>(gSlot)]);
  FillLevels(d, kImReplyLevel, gIn.replyLevel);
  SetInt(d, kImReplyChannel, gIn.replyChannel);
  plat::CheckDlgButton(d, kImReplyReserved, gIn.replyReserved ? 1 : 0);
  SetInt(d, kImReplyPulse, gIn.replyPulseMs);
  plat::CheckDlgButton(d, kImStopMotionPauses, gIn.stopMotionPausesPrograms ? 1 : 0);
}

void ReadInputs(Window* d) {
  gIn.master = Checked(d, kImMaster);
  for (int a = 0; a < kActionCount; ++a) {
    InputAction& x = gIn.*kActions[a];
    const int base = kImActionBase + 4 * a;
    x.enabled = Checked(d, base);
    x.level = Level(d, base + 1);
    // The value already in the working copy is the fallback, so an unreadable entry leaves that
    // field as it was.
    x.channel = InputChannel(d, base + 2, x.channel);
    x.intervalMs = Int(d, base + 3, 1, 60000, x.intervalMs);
  }
  gIn.firstSelectionChannel = InputChannel(d, kImFirstSelection, gIn.firstSelectionChannel);
  // Stores just the slot on display; paths of slots shown earlier were stored when the selection
  // changed. The cut matches the limit IOMonitoring_SetSettings applies.
  gIn.programPaths[static_cast<size_t>(gSlot)] = plat::GetDlgItemText(d, kImPath).substr(0, kProgramPathLimit);
  gIn.replyLevel = Level(d, kImReplyLevel);
  gIn.replyChannel = OutputChannel(d, kImReplyChannel, gIn.replyChannel);
  gIn.replyReserved = Checked(d, kImReplyReserved);
  gIn.replyPulseMs = Int(d, kImReplyPulse, 1, 60000, gIn.replyPulseMs);
  gIn.stopMotionPausesPrograms = Checked(d, kImStopMotionPauses);
}

// The message and a non-null lParam are checked before the header is read, since other messages
// carry something else in lParam.
bool Applied(unsigned message, LParam lParam) {
  return message == plat::kWmNotify && lParam &&
         reinterpret_cast<const plat::NotifyHeader*>(lParam)->code == plat::kPsnApply;
}

std::intptr_t InputPageProc(Window* d, unsigned message, WParam wParam, LParam lParam) {
  if (message == plat::kWmInitDialog) {
    ShowInputs(d);
    return 1;
  }
  if (Applied(message, lParam)) {
    ReadInputs(d);
    // A dialog procedure passes a notification's result through this window slot; returning 1 only
    // says the message was handled.
    plat::SetWindowLongPtr(d, plat::kDwlMsgResult, plat::kPsnRetNoError);
    return 1;
  }
  // Another program number: keep the path typed for the one shown.
  if (message == plat::kWmCommand && plat::LoWord(wParam) == kImSlot && plat::HiWord(wParam) == plat::kCbnSelChange) {
    // The edit box still holds the old slot's path, so it is stored before gSlot changes. Going
    // from 3 to 5 saves the text in slot 3, then shows slot 5.
    gIn.programPaths[static_cast<size_t>(gSlot)] = plat::GetDlgItemText(d, kImPath).substr(0, kProgramPathLimit);
    gSlot = Selected(d, kImSlot);
    plat::SetDlgItemText(d, kImPath, gIn.programPaths[static_cast<size_t>(gSlot)]);
    return 1;
  }
  return 0;
}

// ---- output conditions page -----------------------------------------------------

void ShowAxis(Window* d) {
  const size_t a = static_cast<size_t>(gAxis);
  plat::CheckDlgButton(d, kOcInclude, gOut.axisIncluded[a] ? 1 : 0);
  plat::SetDlgItemText(d, kOcTarget, plat::FormatC("%.4f", gOut.axisTarget[a]));
  plat::SetDlgItemText(d, kOcError, plat::FormatC("%.4f", gOut.axisError[a]));
  // The unit depends on whether the axis is rotary, so the label is refreshed with each axis
  // shown.
  OutputConditions_UpdateUnitLabel();
}

void ReadAxis(Window* d) {
  const size_t a = static_cast<size_t>(gAxis);
  gOut.axisIncluded[a] = Checked(d, kOcInclude);
  gOut.axisTarget[a] = Float(d, kOcTarget, gOut.axisTarget[a]);
  // The error is kept as a magnitude: -0.05 is stored as 0.05.
  gOut.axisError[a] = std::fabs(Float(d, kOcError, gOut.axisError[a]));
}

void ShowOutputs(Window* d) {
  plat::CheckDlgButton(d, kOcMaster, gOut.master ? 1 : 0);
  for (int c = 0; c < kConditionCount; ++c) {
    const OutputCondition& x = gOut.*kConditions[c];
    const int base = kOcBase + 4 * c;
    plat::CheckDlgButton(d, base, x.enabled ? 1 : 0);
    FillLevels(d, base + 1, x.level);
    SetInt(d, base + 2, x.channel);
    plat::CheckDlgButton(d, base + 3, x.reserved ? 1 : 0);
  }
  // Groups are stored from 0 and shown from 1, so a stored 0 appears as 1.
  SetInt(d, kOcResultGroup, gOut.resultGroup + 1);
  SetInt(d, kOcInterval, gOut.inPositionIntervalMs);
  // Axis numbers likewise start at 1 on screen, while gAxis is the zero-based index.
  FillNumbers(d, kOcAxis, 1, kInPositionAxes, gAxis);
  ShowAxis(d);
}

void ReadOutputs(Window* d) {
  gOut.master = Checked(d, kOcMaster);
  for (int c = 0; c < kConditionCount; ++c) {
    OutputCondition& x = gOut.*kConditions[c];
    const int base = kOcBase + 4 * c;
    x.enabled = Checked(d, base);
    x.level = Level(d, base + 1);
    x.channel = OutputChannel(d, base + 2, x.channel);
    x.reserved = Checked(d, base + 3);
  }
  // Undoes the shift made for display: 3 is stored as 2. The fallback is shifted too, so
  // unreadable text with a stored 2 gives 3 - 1 and leaves it at 2.
  gOut.resultGroup = Int(d, kOcResultGroup, 1, 1000, gOut.resultGroup + 1) - 1;
  gOut.inPositionIntervalMs = Int(d, kOcInterval, 1, 60000, gOut.inPositionIntervalMs);
  // Covers the axis on display; the others were stored when the selection left them.
  ReadAxis(d);
}

// The stage's present machine coordinate becomes the axis's target;
// without the machine coordinate system it may not be the one meant, and
// the user is told so.
void LoadCurrentPosition(Window* d) {
  // The warning doesn't stop the load: once it is dismissed, the coordinate is still filled in.
  if (!MotionControl_AreMachineCoordinatesValid()) {
    const std::string text = std::string("The Machine Coordinate System has not been initialized (either by homing the "
                                         "system or during 2D XY Mapping).") +
                             " " + "The In-Position stage values will not be correct.";
    App_MessageBox(d, text.c_str(), "Warning", 0);
  }
  // Only the edit box changes here; the value reaches the working copy when ReadAxis next runs, on
  // an axis change or on OK.
  plat::SetDlgItemText(d, kOcTarget, plat::FormatC("%.4f", MotionControl_GetMachineCoordinate(gAxis)));
}

std::intptr_t OutputPageProc(Window* d, unsigned message, WParam wParam, LParam lParam) {
  if (message == plat::kWmInitDialog) {
    // Must precede ShowOutputs, which ends by updating the unit label through this pointer;
    // otherwise the label would stay empty until the next update.
    gOutputPage = d;
    ShowOutputs(d);
    return 1;
  }
  if (message == plat::kWmDestroy) {
    // Later unit switches then find no page and leave the label alone.
    gOutputPage = nullptr;
    return 0;
  }
  if (Applied(message, lParam)) {
    ReadOutputs(d);
    plat::SetWindowLongPtr(d, plat::kDwlMsgResult, plat::kPsnRetNoError);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id == kOcAxis && plat::HiWord(wParam) == plat::kCbnSelChange) {
    // Saves the shared controls under the old axis before gAxis moves on; swapping these steps
    // would write one axis's target and error into another.
    ReadAxis(d);
    gAxis = std::clamp(Selected(d, kOcAxis), 0, kInPositionAxes - 1);
    ShowAxis(d);
    return 1;
  }
  if (id == kOcLoadPosition) {
    LoadCurrentPosition(d);
    return 1;
  }
  return 0;
}

// Rows of a page: a named check box, the level, the channel, then what
// each page adds.
void AddRows(std::vector<plat::DialogItem>* items, int base, const char* const* names, int count, bool interval) {
  using namespace plat;
  items->push_back(LeftText(-1, "Level", 120, 22, 45, 9));
  items->push_back(LeftText(-1, "Channel", 170, 22, 40, 9));
  items->push_back(LeftText(-1, interval ? "Interval (ms)" : "Block Signal Reset", 215, 22, 80, 9));
  for (int r = 0; r < count; ++r) {
    // Rows are 15 units apart from 34, so the ninth condition row sits at 34 + 8 * 15 = 154, clear
    // of the controls that start at 172.
    const int y = 34 + r * 15, id = base + 4 * r;
    items->push_back(CheckBox(id, names[r], 7, y + 1, 110, 10));
    // The height of 60 includes the dropped-down list, not just the closed box.
    items->push_back(ComboBox(id + 1, 120, y, 45, 60));
    items->push_back(EditBox(id + 2, "", 170, y, 35, 12));
    // The fourth id is an interval edit box on the input page and a check box on the output page,
    // which is why ReadInputs parses it and ReadOutputs reads its checked state.
    items->push_back(interval ? EditBox(id + 3, "", 215, y, 40, 12) : CheckBox(id + 3, "", 215, y + 1, 12, 10));
  }
}

// Both pages share one width; only the height follows the content.
plat::DialogTemplate Page(const char* caption, int cy, std::vector<plat::DialogItem> items) {
  plat::DialogTemplate t;
  t.caption = caption;
  t.cx = 330;
  t.cy = cy;
  t.items = std::move(items);
  return t;
}

}  // namespace

// Registers both page templates under the names IOMonitoring_ShowSetupSheet refers to. Control ids
// here must match those the Show and Read functions use.
void Io_RegisterMonitoringSheetTemplates() {
  using namespace plat;
  std::vector<DialogItem> in = {CheckBox(kImMaster, "Enable input monitoring", 7, 7, 150, 10)};
  AddRows(&in, kImActionBase, kActionNames, kActionCount, true);
  for (const DialogItem& item :
       {LeftText(-1, "First program selection channel:", 7, 147, 120, 9), EditBox(kImFirstSelection, "", 130, 145, 30, 12),
        LeftText(-1, "Program number:", 7, 164, 70, 9), ComboBox(kImSlot, 80, 162, 40, 120),
        EditBox(kImPath, "", 125, 162, 198, 12), LeftText(-1, "Status reply:", 7, 182, 55, 9),
        ComboBox(kImReplyLevel, 65, 180, 45, 60), LeftText(-1, "Channel:", 115, 182, 35, 9),
        EditBox(kImReplyChannel, "", 150, 180, 30, 12), CheckBox(kImReplyReserved, "Block Signal Reset", 186, 181, 90, 10),
        LeftText(-1, "Pulse (ms):", 7, 199, 50, 9), EditBox(kImReplyPulse, "", 60, 197, 40, 12),
        CheckBox(kImStopMotionPauses, "Stop Motion pauses programs", 110, 198, 150, 10)})
    in.push_back(item);
  RegisterDialogTemplate(kIoInputMonitoringPage, Page("Input Monitoring", 216, std::move(in)));

  std::vector<DialogItem> out = {CheckBox(kOcMaster, "Enable output conditions", 7, 7, 150, 10)};
  AddRows(&out, kOcBase, kConditionNames, kConditionCount, false);
  for (const DialogItem& item :
       {LeftText(-1, "Result data group:", 7, 174, 70, 9), EditBox(kOcResultGroup, "", 80, 172, 30, 12),
        LeftText(-1, "Interval (ms):", 120, 174, 55, 9), EditBox(kOcInterval, "", 178, 172, 40, 12),
        LeftText(-1, "Axis:", 7, 192, 25, 9), ComboBox(kOcAxis, 35, 190, 35, 120),
        CheckBox(kOcInclude, "Include", 75, 191, 45, 10), LeftText(-1, "Target:", 122, 192, 30, 9),
        EditBox(kOcTarget, "", 152, 190, 45, 12), LeftText(-1, "Error:", 200, 192, 25, 9),
        EditBox(kOcError, "", 226, 190, 40, 12), LeftText(kOcUnit, "", 270, 192, 55, 9),
        PushButton(kOcLoadPosition, "Load Current Position", 7, 208, 100, 14)})
    out.push_back(item);
  RegisterDialogTemplate(kIoOutputConditionsPage, Page("Output Conditions", 228, std::move(out)));
}

namespace {

// In-position targets and errors are lengths (angles on rotary axes) in
// the current units: a unit switch rescales them and relabels the page.
const UnitsListener kUnitsListener = {
    [](float linearRatio, float angleRatio) {
      OutputConditionSlots s = OutputConditions_GetSlots();
      for (int a = 0; a < kInPositionAxes; ++a) {
        // Rotary axes scale by the angle ratio, the rest by the linear one. With a linear ratio of
        // 25.4, a target of 2 on a linear axis becomes 50.8, and its error grows by the same
        // factor.
        const float r = MotionControl_IsRotaryAxis(a) ? angleRatio : linearRatio;
        s.axisTarget[static_cast<size_t>(a)] *= r;
        s.axisError[static_cast<size_t>(a)] *= r;
      }
      OutputConditions_SetSlots(s);
    },
    [](Window*, float, float) { OutputConditions_UpdateUnitLabel(); }};

}  // namespace

void IOMonitoring_RegisterSheetUnitsListener() {
  // The listener has static storage, so the pointer handed over stays valid for the whole run.
  Units_RegisterListener(&kUnitsListener);
}

void OutputConditions_UpdateUnitLabel() {
  if (!gOutputPage) return;
  const int kind = MotionControl_IsRotaryAxis(gAxis) ? kKindAngle : kKindLength;
  plat::SetDlgItemText(gOutputPage, kOcUnit, plat::FormatC("(%s)", Units_GetUnitName(kind, 0).c_str()));
}

void IOMonitoring_ShowSetupSheet() {
  // Joins the monitoring thread, so no input fires an action while its settings are being edited.
  IOMonitoring_Stop();
  gIn = IOMonitoring_GetSettings();
  gOut = OutputConditions_GetSlots();
  // Each opening starts at the first program slot and first axis.
  gSlot = gAxis = 0;
  plat::PropSheetHeader header;
  // Without an Apply button, the pages' apply notification comes from OK alone.
  header.flags = plat::kPshNoApplyNow;
  header.owner = App_MainWindow();
  header.instance = App_Instance();
  header.caption = "Setup IO Monitoring/Conditions";
  for (auto [name, proc] : {std::pair{kIoInputMonitoringPage, &InputPageProc}, std::pair{kIoOutputConditionsPage, &OutputPageProc}}) {
    plat::PropSheetPage page;
    page.templateName = name;
    page.proc = proc;
    header.pages.push_back(page);
  }
  // By the time this returns 1, the pages have read their controls into gIn and gOut; on Cancel
  // both copies are ignored.
  if (plat::PropertySheet(header) == 1) {
    IOMonitoring_SetSettings(gIn);
    OutputConditions_SetSlots(gOut);
    // Follows OutputConditions_SetSlots so that the table is built with the new slots in place.
    OutputConditions_BuildReservedChannelTable();
  }
  // Runs after OK and Cancel alike; it starts nothing if no device is present or the I/O
  // monitoring switch is off.
  IOMonitoring_Restart();
}

}  // namespace app
