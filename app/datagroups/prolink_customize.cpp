// "Customize Data Transfer to ProLink": the data output mode, what happens
// to unsent data when a program starts or stops, and the two data-group
// options. The dialog edits a working copy; OK applies it in a fixed order.
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "datagroups/data_file.h"
#include "datagroups/ids.h"
#include "datagroups/prolink_ids.h"
#include "datagroups/program_hooks.h"
#include "datagroups/prolink_state.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"

namespace app {
namespace {

// Lets the user edit the ProLink transfer options in a modal dialog and stores them on OK. Opening
// the dialog loads the stored options into a working copy in gCustomize; button clicks change only
// that copy and regrey the dependent controls. OK runs Apply, which compares the copy with the
// stored options and saves the differences step by step, while Cancel simply closes. The placement
// lives in the same static object, so it lasts from one opening to the next. The template must be
// registered before the dialog is first shown.
struct CustomizeDialog {
  ProLinkTransferOptions work;
  WindowPlacement placement;
};
CustomizeDialog gCustomize;

constexpr const char* kProgramRunning = "You cannot carry out this operation while a program is running.";

void Check(plat::Window* d, int id, bool on) { plat::CheckDlgButton(d, id, on ? plat::kBstChecked : plat::kBstUnchecked); }
void Enable(plat::Window* d, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(d, id), on); }

// The action and the manual-output box matter only on command; clearing a
// group only when its values go out from the group's window.
void EnableCustomizeControls(plat::Window* d) {
  const bool onCommand = gCustomize.work.mode == kProLinkOnCommand;
  // Walks the controls by id, so whatever depends on the on-command mode needs an id between these
  // two, and nothing else may have one there.
  for (int id = kPlActionLabel; id <= kPlManualOutput; ++id) Enable(d, id, onCommand);
  // Needs both conditions: on command with manual output 0 leaves the box grey, and so does real
  // time with manual output 1. Only the enabling changes; the chosen value stays in the working
  // copy.
  Enable(d, kPlClearAfterOutput, onCommand && gCustomize.work.manualOutput == 1);
}

void ShowWorkingCopy(plat::Window* d) {
  const ProLinkTransferOptions& w = gCustomize.work;
  plat::CheckRadioButton(d, kPlRealTime, kPlOnCommand, w.mode == kProLinkOnCommand ? kPlOnCommand : kPlRealTime);
  const int action[3] = {kPlPrompt, kPlSendAutomatically, kPlDiscardAutomatically};
  // A stored action outside 0 to 2, say 3 or -1, shows as the prompt choice instead of indexing
  // past the array.
  plat::CheckRadioButton(d, kPlPrompt, kPlDiscardAutomatically, action[w.unsentAction >= 0 && w.unsentAction <= 2 ? w.unsentAction : 0]);
  Check(d, kPlManualOutput, w.manualOutput == 1);
  Check(d, kPlClearAfterOutput, w.clearAfterOutput == 1);
  EnableCustomizeControls(d);
}

// OK: false keeps the dialog open.
bool Apply(plat::Window* d) {
  const ProLinkTransferOptions work = gCustomize.work;
  // Read once for both checks below. A changed mode is refused first while a program runs, so the
  // later refusal of a changed action can only come when the mode was left alone. Either way,
  // false means that nothing has been stored.
  const bool running = Session_RunState() == kRunRunning;
  ProLinkTransferOptions stored = ProLink_GetTransferOptions();
  if (work.mode != stored.mode) {
    if (running) {
      App_MessageBox(d, kProgramRunning, "ERROR!", plat::kMbOk);
      return false;
    }
    // The user can still back out here, before the output is stopped or any option changes.
    if (ProLink_IsOutputSelected() == 1) {
      if (App_MessageBox(d, "The ProLink Data File is currently opened and will be closed to change the ProLink Data "
                            "Output Mode.",
                         "Warning!", plat::kMbOkCancel) != plat::kIdOk)
        return false;
      DataFile_StopOutput();
    }
    // Unsent data goes by the mode it was collected in.
    ProLink_HandlePendingDataAtProgramStartStop(d);
    // The new mode is stored only now because the call above acts only while the stored mode is on
    // command: with real time saved first, it would return at once and leave the collected
    // results. It also goes by the stored action, not the one just picked, which is saved further
    // down.
    stored = ProLink_GetTransferOptions();
    stored.mode = work.mode;
    ProLink_SetTransferOptions(stored);
    // The hook is optional; unregistered, no open step dialog is told.
    if (auto enable = DataPack_GetStepHooks().enableDataFileProLinkOptions) enable();
  }
  if (work.unsentAction != stored.unsentAction) {
    if (running) {
      App_MessageBox(d, kProgramRunning, "ERROR!", plat::kMbOk);
      return false;
    }
    stored.unsentAction = work.unsentAction;
    ProLink_SetTransferOptions(stored);
  }
  if (work.manualOutput != stored.manualOutput) {
    stored.manualOutput = work.manualOutput;
    ProLink_SetTransferOptions(stored);
    DataFile_UpdateMenuItems();
  }
  // Stored without a running check, so this option and manual output can be changed during a
  // program.
  stored.clearAfterOutput = work.clearAfterOutput;
  ProLink_SetTransferOptions(stored);
  ProLink_RefreshOpenTables();
  return true;
}

std::intptr_t CustomizeDialogProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, gCustomize.placement);
    // Reloaded at each opening, so edits dropped by an earlier Cancel do not come back.
    gCustomize.work = ProLink_GetTransferOptions();
    ShowWorkingCopy(d);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  ProLinkTransferOptions& w = gCustomize.work;
  switch (plat::LoWord(wParam)) {
    case kPlRealTime: w.mode = kProLinkRealTime; break;
    case kPlOnCommand: w.mode = kProLinkOnCommand; break;
    case kPlPrompt: w.unsentAction = kProLinkPrompt; break;
    case kPlSendAutomatically: w.unsentAction = kProLinkSendAutomatically; break;
    case kPlDiscardAutomatically: w.unsentAction = kProLinkDiscardAutomatically; break;
    // Uses the same test for 1 as ShowWorkingCopy, so a value shown as unticked always becomes 1
    // on the first click.
    case kPlManualOutput: w.manualOutput = w.manualOutput == 1 ? 0 : 1; break;
    case kPlClearAfterOutput: w.clearAfterOutput = w.clearAfterOutput == 1 ? 0 : 1; break;
    case kDpDialogReset:
      // Reset goes back to the stored options, not to factory defaults, and keeps the dialog open.
      w = ProLink_GetTransferOptions();
      ShowWorkingCopy(d);
      return 1;
    case plat::kIdOk:
      // After a refusal the working copy keeps its edits, so the user can alter them or cancel.
      if (!Apply(d)) return 1;
      App_RememberPlacement(d, gCustomize.placement);
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(d, gCustomize.placement);
      plat::EndDialog(d, 0);
      return 1;
    case kDpDialogHelp: App_ShowHelp(d, 0, 0); return 1;
    default: return 0;
  }
  // Reached only by the option buttons, whose cases break; the others have returned by now.
  EnableCustomizeControls(d);
  return 1;
}

}  // namespace

int ProLink_ShowCustomizeDialog(plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(App_Instance(), kProLinkCustomizeDialog, owner, &CustomizeDialogProc));
}

void ProLink_RegisterCustomizeTemplate() {
  using namespace plat;
  // kWsGroup starts a new group at the first button of each radio set, which keeps the arrow keys
  // from moving between the mode and the action choices.
  DialogTemplate t = ModalDialogTemplate(
      "Customize Data Transfer to ProLink", 260, 170,
      {GroupBox(-1, "Data Output Mode", 8, 6, 244, 30),
       RadioButton(kPlRealTime, "Real-Time", 16, 18, 80, 10, kWsGroup),
       RadioButton(kPlOnCommand, "Output on Command", 110, 18, 120, 10),
       LeftText(kPlActionLabel, "Action for data unsent to ProLink when starting/stopping a program:", 8, 42, 244, 10),
       RadioButton(kPlPrompt, "Prompt user to send data to ProLink", 16, 54, 220, 10, kWsGroup),
       RadioButton(kPlSendAutomatically, "Automatically send data to ProLink", 16, 66, 220, 10),
       RadioButton(kPlDiscardAutomatically, "Automatically discard data", 16, 78, 220, 10),
       CheckBox(kPlManualOutput, "Output manual measurements directly from Data Groups", 8, 96, 244, 10, kWsGroup),
       CheckBox(kPlClearAfterOutput, "Automatically clear a Data Group after output to ProLink", 20, 110, 232, 10),
       DefaultButton(kIdOk, "OK", 8, 146, 50, 14), PushButton(kIdCancel, "Cancel", 64, 146, 50, 14),
       PushButton(kDpDialogReset, "Reset", 120, 146, 50, 14), PushButton(kDpDialogHelp, "Help", 202, 146, 50, 14)});
  RegisterDialogTemplate(kProLinkCustomizeDialog, t);
}

}  // namespace app
