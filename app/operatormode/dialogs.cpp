// Operator mode's setup dialog and its four additional-settings dialogs.
// All of them edit one working copy, which reaches the live state only when
// the setup dialog is closed with "Close".
#include <algorithm>
#include <span>
#include <string>

#include "common/help.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "operatormode/ids.h"
#include "operatormode/operatormode.h"
#include "operatormode/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "security/security.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Filled from the live state when the setup dialog opens and shared by the four small dialogs, so
// an edit made in one of those survives its closing and is dropped if the setup dialog is then
// cancelled.
OperatorModePermissions gWork;
// Counts from 1, so the permit of the shown axis is axisPermit[gAxis - 1]. It must stay within 1
// to 20 for that index to hold.
int gAxis = 1;  // the motion dialog's axis number
WindowPlacement gSetupPlacement, gMotionPlacement, gDataGroupPlacement, gMeasurementPlacement, gOverlayPlacement;

void Check(plat::Window* d, int id, int on) { plat::CheckDlgButton(d, id, on == 1 ? 1 : 0); }
int Checked(plat::Window* d, int id) { return plat::IsDlgButtonChecked(d, id) ? 1 : 0; }
void Enable(plat::Window* d, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(d, id), on); }

// ---- additional settings: a table of check boxes bound to working flags -------------

struct FlagBox {
  int id;
  // A pointer to member names the field without an object, so the same loops can show, store and
  // reset any row against gWork.
  int OperatorModePermissions::*flag;
};

// In this and the three tables below a ticked box means the action is disabled or restricted, so 0
// is the permissive value.
constexpr FlagBox kDataGroupBoxes[] = {{kOmDgClear, &OperatorModePermissions::disableDataGroupClear},
                                       {kOmDgRemove, &OperatorModePermissions::disableDataGroupRemove},
                                       {kOmDgLabels, &OperatorModePermissions::disableLabelEditing}};
constexpr FlagBox kMeasurementBoxes[] = {{kOmMeasValue, &OperatorModePermissions::disableValueEditing}};
constexpr FlagBox kOverlayBoxes[] = {{kOmOvConfigure, &OperatorModePermissions::disableConfigurePinned},
                                     {kOmOvRemove, &OperatorModePermissions::disableRemoveButton},
                                     {kOmOvPin, &OperatorModePermissions::disablePinButton},
                                     {kOmOvLoad, &OperatorModePermissions::disableLoadPinned},
                                     {kOmOvClearAll, &OperatorModePermissions::disableClearAll}};
// A row added here also needs the row count raised where SetupProc names this table: the count is
// written by hand, and a smaller one would leave the new box unbound.
constexpr FlagBox kMotionBoxes[] = {{kOmGoAll, &OperatorModePermissions::disableGoAll},
                                    {kOmHomeAll, &OperatorModePermissions::disableHomeAll},
                                    {kOmRestrictAxes, &OperatorModePermissions::restrictAxes}};

bool FlagBoxCommand(plat::Window* d, int id, std::span<const FlagBox> boxes) {
  for (const FlagBox& b : boxes)
    if (b.id == id) {
      gWork.*b.flag = Checked(d, id);
      return true;
    }
  return false;
}

void ShowFlagBoxes(plat::Window* d, std::span<const FlagBox> boxes) {
  for (const FlagBox& b : boxes) Check(d, b.id, gWork.*b.flag);
}

// A missing hook counts as no axes, and the upper limit of 20 matches the twenty permits that
// operator mode stores in its file.
int AxisCount() {
  const auto& hooks = OperatorMode_Hooks();
  return std::clamp(hooks.axisCount ? hooks.axisCount() : 0, 0, 20);
}

// Redraws the axis part from gWork and gAxis. The permits keep their values while the controls are
// greyed, so clearing the restriction and setting it again brings them back.
void ShowAxis(plat::Window* d) {
  const bool restricted = gWork.restrictAxes == 1;
  for (int id : {kOmAxisLabel, kOmAxisNumber, kOmAxisSpin, kOmAxisNameLabel, kOmAxisName, kOmPermitLabel, kOmAxisAllow,
                 kOmAxisDeny})
    Enable(d, id, restricted);
  plat::SetDlgItemText(d, kOmAxisNumber, plat::FormatC("%d", gAxis));
  const auto& hooks = OperatorMode_Hooks();
  // The name is asked for when the number is a configured axis. With no axes gAxis is still 1 and
  // the test 0 >= 1 fails, so a blank is shown.
  const char name = hooks.axisName && AxisCount() >= gAxis ? hooks.axisName(gAxis) : ' ';
  plat::SetDlgItemText(d, kOmAxisName, std::string(1, name));
  plat::CheckRadioButton(d, kOmAxisAllow, kOmAxisDeny, gWork.axisPermit[gAxis - 1] == 1 ? kOmAxisAllow : kOmAxisDeny);
}

// One procedure for the four small dialogs: which boxes it holds and, for
// the motion dialog, the axis controls.
template <const FlagBox* Boxes, size_t N, WindowPlacement* Placement, bool Motion>
std::intptr_t AdditionalProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  // The table, its size and the placement are template arguments, so each dialog gets its own
  // plain function to pass to DialogBox and needs no state looked up per window.
  const std::span<const FlagBox> boxes(Boxes, N);
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, *Placement);
    gAxis = 1;
    ShowFlagBoxes(d, boxes);
    if (Motion) ShowAxis(d);
    return 1;
  }
  if (Motion && message == plat::kWmNotify && lParam) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code != plat::kUdnDeltaPos || header->idFrom != kOmAxisSpin) return 0;
    // An up-down control reports the proposed change: a delta of -1 counts as up and takes axis 3
    // to 4, while a delta of 1 takes it to 2.
    const bool up = reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 1;
    // With no configured axis the number stays at 1.
    gAxis = std::clamp(gAxis + (up ? 1 : -1), 1, std::max(1, AxisCount()));
    ShowAxis(d);
    // A dialog procedure hands back a notification's result through this slot. A result of 1
    // refuses the control's own position change, so its position stays put and gAxis alone holds
    // the number.
    plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (FlagBoxCommand(d, id, boxes)) {
    if (Motion) ShowAxis(d);
    return 1;
  }
  switch (id) {
    case kOmAxisAllow:
    case kOmAxisDeny:
      if (Motion) gWork.axisPermit[gAxis - 1] = id == kOmAxisAllow ? 1 : 0;
      return 1;
    case kOmReset:
      for (const FlagBox& b : boxes) gWork.*b.flag = 0;
      if (Motion) {
        // Permits run the other way from the flags above: 1 allows, so the permissive reset is 1
        // here and 0 there.
        gWork.axisPermit.fill(1);
        gAxis = 1;
      }
      ShowFlagBoxes(d, boxes);
      if (Motion) ShowAxis(d);
      return 1;
    case kOmHelp: App_ShowHelp(d, 0, 0); return 1;
    case plat::kIdOk:
    case plat::kIdCancel:
      // Both ways out do the same: the edits are already in gWork, so Escape here undoes nothing.
      // Cancelling the setup dialog is what drops them.
      App_RememberPlacement(d, *Placement);
      plat::EndDialog(d, id);
      return 1;
    default: return 0;
  }
}

// ---- the setup dialog ------------------------------------------------------------------

constexpr int kAccessButtons[] = {kOmMeasurementLabel, kOmMotionSettings, kOmMeasurementSettings, kOmDataGroupSettings,
                                  kOmOverlaySettings, kOmAllowAllMove,    kOmDenyAllMove,         kOmAllowAllOpen,
                                  kOmDenyAllOpen,     kOmAccessGroup,     kOmMoveTitle,           kOmOpenCloseTitle};

// Redraws every box from gWork rather than changing single controls, so the bulk buttons and Reset
// merely change the copy and call this. With the mode off the list is greyed but its values are
// kept.
void ShowSetup(plat::Window* d) {
  Check(d, kOmEnable, gWork.configured);
  const bool on = gWork.configured == 1;
  for (int w = 0; w < kOmWindowCount; ++w) {
    Check(d, kOmMoveBoxes[w], gWork.move[w]);
    Check(d, kOmMoveBoxes[w] + 1, gWork.openClose[w]);
    // The three ids of a row are the label, the move box and the open/close box, for example
    // 20114, 20115 and 20116 for the first window.
    for (int id : {kOmMoveBoxes[w] - 1, kOmMoveBoxes[w], kOmMoveBoxes[w] + 1}) Enable(d, id, on);
  }
  for (int id : kAccessButtons) Enable(d, id, on);
}

// Close: the working copy becomes the live state, the open windows learn
// their new rules, and the file is written.
void CloseSetup(plat::Window* d) {
  OperatorModeState& live = OperatorMode_MutableState();
  // Must come first: ApplyOperatorMode and OperatorMode_WriteFile below both work from the live
  // state, not from gWork.
  live.permissions = gWork;
  for (int w = 0; w < kOmWindowCount; ++w) {
    // Data groups may have several windows, which are reached through the hook below instead of
    // through one window handle.
    if (w == kOmDataGroups) continue;
    if (plat::Window* window = OperatorMode_ToolWindow(w)) plat::PostMessage(window, kMsgRememberPosition, 0, 0);
  }
  const auto& hooks = OperatorMode_Hooks();
  if (live.permissions.configured == 1 && hooks.postToDataGroupWindows) hooks.postToDataGroupWindows(kMsgRememberPosition);
  for (int w : {kOmMotionControl, kOmOverlayToolbox})
    if (plat::Window* window = OperatorMode_ToolWindow(w)) plat::PostMessage(window, kMsgApplyOperatorModeExtras, 0, 0);
  plat::Window* owner = plat::GetParent(d) ? plat::GetParent(d) : d;
  // Zero skips the start-up check, which compares the configured flag with the marker of the last
  // file read. That marker is still the old one here, so switching the mode on could look like
  // corruption.
  ApplyOperatorMode(owner, 0);
  OperatorMode_WriteFile(d);
  if (!OperatorMode_IsEnabled()) {
    StatusBox_PostMessage("Operator Mode is disabled.");
    StatusBox_Paint();
  } else if (!SecurityManager_IsProtectionOn()) {
    App_MessageBox(d,
                   "Operator Mode is enabled, but password protection is disabled in the Security Manager. For "
                   "additional security, please enable password protection.",
                   "Warning!", 0);
  }
}

void RunAdditional(plat::Window* d, const char* name, plat::DlgProc proc) {
  plat::DialogBox(App_Instance(), name, d, proc);
}

std::intptr_t SetupProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, gSetupPlacement);
    // Each opening starts from the live state again, which discards whatever a cancelled session
    // left in gWork.
    gWork = OperatorMode_State().permissions;
    ShowSetup(d);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  // Ids are matched against the rows before the switch. Id 20118 is kOmMoveBoxes[1] and stores
  // move[1]; 20119 is one above it and stores openClose[1]. The continue keeps a row that does not
  // match from reaching the return.
  for (int w = 0; w < kOmWindowCount; ++w) {
    if (id == kOmMoveBoxes[w]) gWork.move[w] = Checked(d, id);
    else if (id == kOmMoveBoxes[w] + 1) gWork.openClose[w] = Checked(d, id);
    else continue;
    return 1;
  }
  switch (id) {
    case kOmEnable:
      gWork.configured = Checked(d, id);
      ShowSetup(d);
      return 1;
    case kOmAllowAllMove: gWork.move.fill(1); ShowSetup(d); return 1;
    case kOmDenyAllMove: gWork.move.fill(0); ShowSetup(d); return 1;
    case kOmAllowAllOpen: gWork.openClose.fill(1); ShowSetup(d); return 1;
    case kOmDenyAllOpen: gWork.openClose.fill(0); ShowSetup(d); return 1;
    case kOmReset:
      // The extras of data groups, measurement mode and the Overlay Toolbox
      // stay as they are.
      gWork.configured = 0;
      // 0 denies in these two arrays, so after Reset All no window may be moved, opened or closed
      // if the mode is then enabled, while the axis permits below are open.
      gWork.move.fill(0);
      gWork.openClose.fill(0);
      gWork.disableGoAll = gWork.disableHomeAll = gWork.restrictAxes = 0;
      gWork.axisPermit.fill(1);
      ShowSetup(d);
      return 1;
    case kOmMotionSettings:
      // The number after each table is its row count and must not exceed it, since the span built
      // from the two would then read past the table.
      RunAdditional(d, kOmMotionDialog, &AdditionalProc<kMotionBoxes, 3, &gMotionPlacement, true>);
      return 1;
    case kOmDataGroupSettings:
      RunAdditional(d, kOmDataGroupsDialog, &AdditionalProc<kDataGroupBoxes, 3, &gDataGroupPlacement, false>);
      return 1;
    case kOmMeasurementSettings:
      RunAdditional(d, kOmMeasurementDialog, &AdditionalProc<kMeasurementBoxes, 1, &gMeasurementPlacement, false>);
      return 1;
    case kOmOverlaySettings:
      RunAdditional(d, kOmOverlayDialog, &AdditionalProc<kOverlayBoxes, 5, &gOverlayPlacement, false>);
      return 1;
    case kOmHelp: App_ShowHelp(d, 0, 0); return 1;
    case plat::kIdOk:  // "Close"
      CloseSetup(d);
      App_RememberPlacement(d, gSetupPlacement);
      plat::EndDialog(d, plat::kIdOk);
      return 1;
    case plat::kIdCancel:  // Escape discards the working copy
      App_RememberPlacement(d, gSetupPlacement);
      plat::EndDialog(d, plat::kIdCancel);
      return 1;
    default: return 0;
  }
}

std::vector<plat::DialogItem> CloseResetHelp(int y) {
  return {plat::DefaultButton(plat::kIdOk, "Close", 7, y, 50, 14), plat::PushButton(kOmReset, "Reset", 67, y, 50, 14),
          plat::PushButton(kOmHelp, "Help", 127, y, 50, 14)};
}

// Stacks the boxes 14 units apart and sizes the dialog to fit. Three boxes sit at 8, 22 and 36,
// which leaves y at 50, so the buttons go at 58 and the height is 80, with 8 units left under the
// buttons.
plat::DialogTemplate Boxes(const char* caption, std::vector<std::pair<int, const char*>> boxes) {
  std::vector<plat::DialogItem> items;
  int y = 8;
  for (auto [id, text] : boxes) {
    items.push_back(plat::CheckBox(id, text, 7, y, 220, 10));
    y += 14;
  }
  for (auto& item : CloseResetHelp(y + 8)) items.push_back(item);
  return plat::ModalDialogTemplate(caption, 234, y + 30, items);
}

}  // namespace

void OperatorMode_RegisterTemplates() {
  // The order is that of the window numbers: names[w] labels the row whose boxes store move[w] and
  // openClose[w], so a name out of place would mislabel a permission.
  const char* names[kOmWindowCount] = {"Status Box",          "Program Toolbox",     "Computer Controlled Illumination",
                                       "Zoom and Focus",      "Motion Control Toolbox", "Settings Toolbox",
                                       "Measurement Toolbox", "Overlay Toolbox",     "Annotation Toolbox",
                                       "Data Groups"};
  std::vector<plat::DialogItem> items = {
      plat::CheckBox(kOmEnable, "Enable Operator Mode?", 7, 7, 120, 10),
      plat::GroupBox(kOmAccessGroup, "Operator Mode Access-Control List", 7, 22, 306, 196),
      plat::CenterText(kOmMoveTitle, "Move Window", 140, 32, 60, 10),
      plat::CenterText(kOmOpenCloseTitle, "Open/Close Window", 205, 32, 70, 10)};
  for (int w = 0; w < kOmWindowCount; ++w) {
    const int y = 46 + 14 * w;
    items.push_back(plat::LeftText(kOmMoveBoxes[w] - 1, names[w], 14, y, 120, 10));
    items.push_back(plat::CheckBox(kOmMoveBoxes[w], "", 165, y, 12, 10));
    items.push_back(plat::CheckBox(kOmMoveBoxes[w] + 1, "", 235, y, 12, 10));
  }
  items.push_back(plat::LeftText(kOmMeasurementLabel, "Measurement Mode", 14, 186, 120, 10));
  // The four buttons are placed by fixed numbers, 2 units above the row they belong to: window 4
  // has its row at 46 + 14 * 4 = 102 and its button at 100. Moving a window in the list means
  // moving its button too.
  items.push_back(plat::PushButton(kOmMotionSettings, "Additional Settings", 247, 100, 60, 12));
  items.push_back(plat::PushButton(kOmOverlaySettings, "Additional Settings", 247, 142, 60, 12));
  items.push_back(plat::PushButton(kOmDataGroupSettings, "Additional Settings", 247, 170, 60, 12));
  items.push_back(plat::PushButton(kOmMeasurementSettings, "Additional Settings", 247, 184, 60, 12));
  items.push_back(plat::PushButton(kOmAllowAllMove, "Allow All", 140, 200, 30, 12));
  items.push_back(plat::PushButton(kOmDenyAllMove, "Deny All", 172, 200, 30, 12));
  items.push_back(plat::PushButton(kOmAllowAllOpen, "Allow All", 210, 200, 30, 12));
  items.push_back(plat::PushButton(kOmDenyAllOpen, "Deny All", 242, 200, 30, 12));
  items.push_back(plat::DefaultButton(plat::kIdOk, "Close", 7, 226, 50, 14));
  items.push_back(plat::PushButton(kOmReset, "Reset All", 67, 226, 50, 14));
  items.push_back(plat::PushButton(kOmHelp, "Help", 127, 226, 50, 14));
  plat::RegisterDialogTemplate(kOperatorModeDialog, plat::ModalDialogTemplate("Setup Operator Mode", 320, 248, items));

  std::vector<plat::DialogItem> motion = {
      plat::CheckBox(kOmGoAll, "Disable Go All Button", 7, 8, 200, 10),
      plat::CheckBox(kOmHomeAll, "Disable Home All Button", 7, 22, 200, 10),
      plat::CheckBox(kOmRestrictAxes, "Disable Setting Stage DRO Position (Per Axis)", 7, 36, 220, 10),
      plat::LeftText(kOmAxisLabel, "Axis #", 14, 54, 30, 10),
      plat::EditBox(kOmAxisNumber, "1", 46, 52, 24, 12, plat::kEsReadOnly),
      plat::UpDown(kOmAxisSpin, 70, 52, 10, 12),
      plat::LeftText(kOmAxisNameLabel, "Axis Name:", 90, 54, 45, 10),
      plat::LeftText(kOmAxisName, "", 137, 54, 20, 10),
      plat::LeftText(kOmPermitLabel, "Permit Setting Axis Stage DRO Position:", 14, 72, 150, 10),
      plat::RadioButton(kOmAxisAllow, "Allow", 166, 71, 30, 10, plat::kWsGroup),
      plat::RadioButton(kOmAxisDeny, "Deny", 198, 71, 30, 10)};
  for (auto& item : CloseResetHelp(94)) motion.push_back(item);
  plat::RegisterDialogTemplate(kOmMotionDialog,
                               plat::ModalDialogTemplate("Motion Control Toolbox Additional Operator Mode Settings", 234,
                                                         116, motion));
  plat::RegisterDialogTemplate(kOmDataGroupsDialog, Boxes("Data Groups Additional Operator Mode Settings",
                                                          {{kOmDgClear, "Disable 'Clear' Button"},
                                                           {kOmDgRemove, "Disable 'Remove' Button"},
                                                           {kOmDgLabels, "Disable Editing Labels"}}));
  plat::RegisterDialogTemplate(kOmMeasurementDialog,
                               Boxes("Measurement Mode Additional Operator Mode Settings",
                                     {{kOmMeasValue, "Disable Editing Value When Confirming Measurements"}}));
  plat::RegisterDialogTemplate(kOmOverlayDialog, Boxes("Overlay Toolbox Additional Operator Mode Settings",
                                                       {{kOmOvConfigure, "Disable 'Configure Pinned Buttons' Menu Option"},
                                                        {kOmOvRemove, "Disable 'Remove Button' Option"},
                                                        {kOmOvPin, "Disable 'Pin Button' Menu Option"},
                                                        {kOmOvLoad, "Disable 'Load Pinned Button' Menu Option"},
                                                        {kOmOvClearAll, "Disable 'Clear All' Menu Option"}}));
}

void OperatorMode_ShowSetupDialog(plat::Window* owner) {
  // DialogBox is modal, so this returns once the setup dialog is closed. Its result is not needed,
  // because Close has applied the settings and written the file by then.
  plat::DialogBox(App_Instance(), kOperatorModeDialog, owner, &SetupProc);
}

}  // namespace app
