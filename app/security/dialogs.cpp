// The security manager's dialogs: the password prompt, the setup of a new
// protection and the management of one in force. Templates beside their
// procedures. Typed passwords are wiped from the edits and from memory as
// soon as they are taken.
#include <string>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "security/ids.h"
#include "security/password_hash.h"
#include "security/security.h"
#include "security/security_dialogs.h"
#include "security/templates.h"

namespace app {
namespace {

constexpr size_t kTypedLimit = 255;

WindowPlacement gPromptPlacement, gSetupPlacement, gManagePlacement;
// Where PromptProc leaves the typed password. It points at the caller's string only while the
// modal prompt is up, because the dialog procedure is handed no pointer of its own.
std::string* gTyped = nullptr;

// Takes an edit's text (at most 255 characters) and empties the edit.
std::string TakeEdit(plat::Window* dialog, int id) {
  // Two strings hold the password for a moment: the full text, wiped here, and the shortened copy,
  // which goes to the caller still in clear.
  std::string text = plat::GetDlgItemText(dialog, id);
  std::string taken = text.substr(0, kTypedLimit);
  PasswordHash_Wipe(text);
  plat::SetDlgItemText(dialog, id, "");
  return taken;
}

// The position is remembered before the dialog ends, while there is still a window to ask. The
// matching procedure hands it to App_PlaceWindow the next time the dialog opens.
void Close(plat::Window* dialog, WindowPlacement& placement, int result) {
  App_RememberPlacement(dialog, placement);
  plat::EndDialog(dialog, result);
}

std::intptr_t PromptProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gPromptPlacement);
    plat::SetFocus(plat::GetDlgItem(dialog, kPromptPassword));
    // 0 tells the dialog manager to leave the focus where it was just set. ManageProc returns 1
    // instead and takes the default control.
    return 0;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk:
      *gTyped = TakeEdit(dialog, kPromptPassword);
      Close(dialog, gPromptPlacement, plat::kIdOk);
      return 1;
    case plat::kIdCancel:
      plat::SetDlgItemText(dialog, kPromptPassword, "");
      Close(dialog, gPromptPlacement, plat::kIdCancel);
      return 1;
    case kSecurityHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    default:
      return 0;
  }
}

// The two new-password edits, validated as both dialogs do: a record of the
// password, or empty after the message saying what is wrong.
std::string NewPasswordRecord(plat::Window* dialog, int specifyId, int confirmId) {
  // Blanks around either entry do not count here: "abc " and "abc" match and the record is made
  // from "abc", while an entry of blanks alone is refused as empty. Both edits are emptied by the
  // reading, so after any message the user types both again.
  std::string specified = SecurityManager_Trim(TakeEdit(dialog, specifyId));
  std::string confirmed = SecurityManager_Trim(TakeEdit(dialog, confirmId));
  const char* problem = nullptr;
  if (specified.empty()) problem = "Invalid specified password";
  else if (confirmed.empty()) problem = "Invalid confirmed password";
  else if (specified != confirmed) problem = "The specified and confirmed passwords do not match";
  std::string record;
  if (!problem) {
    // Reached only with two equal, non-empty entries. An empty record at this point means the
    // random source or the hash failed, and it gets its own message so that the caller never sees
    // an unexplained empty result.
    record = PasswordHash_Make(specified);
    if (record.empty()) problem = "The password could not be stored.";
  }
  PasswordHash_Wipe(specified);
  PasswordHash_Wipe(confirmed);
  // Shown only after both trimmed copies are wiped, because the message box stays up for as long
  // as the user leaves it.
  if (problem) App_MessageBox(dialog, problem, "ERROR!", 0);
  return record;
}

void ReadAccessBoxes(plat::Window* dialog, SecurityManagerState* state) {
  // Box c belongs to class c + 1. Box 15021, at index 2, sets operatorAccess[2], which is the flag
  // SecurityManager_CheckPassword looks at for class 3.
  for (int c = 0; c < 6; ++c) state->operatorAccess[c] = plat::IsDlgButtonChecked(dialog, kAccessBoxes[c]) ? 1 : 0;
}

std::intptr_t SetupProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gSetupPlacement);
    plat::SetFocus(plat::GetDlgItem(dialog, kSetupSpecify));
    return 0;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      // Changes go into a copy. The live state is replaced only by SecurityManager_Commit after
      // the file is written, so a refused password leaves everything as it was.
      SecurityManagerState next = SecurityManager_State();
      next.passwordRecord = NewPasswordRecord(dialog, kSetupSpecify, kSetupConfirm);
      // NewPasswordRecord has already told the user why; the dialog stays open for another try.
      if (next.passwordRecord.empty()) return 1;
      ReadAccessBoxes(dialog, &next);
      next.temporarilyDisabled = 0;
      next.protectionOn = 1;
      // When the write fails the commit has shown its own message and returned 0. The dialog then
      // stays open with its boxes as ticked, but the password edits are empty by now.
      if (SecurityManager_Commit(dialog, next)) Close(dialog, gSetupPlacement, plat::kIdOk);
      return 1;
    }
    case plat::kIdCancel:
      Close(dialog, gSetupPlacement, plat::kIdCancel);
      return 1;
    case kSecurityHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    default:
      return 0;
  }
}

// While the protection is suspended nothing else may change; otherwise the
// new-password controls follow "Change Password:".
void UpdateManageControls(plat::Window* dialog) {
  const bool suspended = plat::IsDlgButtonChecked(dialog, kManageTemporarilyDisable) != 0;
  // Suspending wins over a ticked "Change Password:". That box keeps its tick while greyed, so
  // clearing the suspension brings the password edits back without another click.
  const bool change = !suspended && plat::IsDlgButtonChecked(dialog, kManageChangePassword) != 0;
  auto enable = [dialog](int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); };
  enable(kManageChangePassword, !suspended);
  enable(kManageAllowLabel, !suspended);
  for (int id : kAccessBoxes) enable(id, !suspended);
  for (int id : {kManageSpecifyLabel, kManageSpecify, kManageConfirmLabel, kManageConfirm}) enable(id, change);
}

std::intptr_t ManageProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  // A reference to the live state, not a copy, so each message sees what the last commit left. The
  // cases that change something copy it into next first.
  const SecurityManagerState& state = SecurityManager_State();
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gManagePlacement);
    for (int c = 0; c < 6; ++c) plat::CheckDlgButton(dialog, kAccessBoxes[c], state.operatorAccess[c] == 1 ? 1 : 0);
    plat::CheckDlgButton(dialog, kManageChangePassword, 0);
    plat::CheckDlgButton(dialog, kManageTemporarilyDisable, state.temporarilyDisabled ? 1 : 0);
    UpdateManageControls(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kManageTemporarilyDisable:
    case kManageChangePassword:
      UpdateManageControls(dialog);
      return 1;
    case kManageRemove: {
      if (App_MessageBox(dialog, "Are you sure that you want to permanently\nremove password protection?", "Confirm",
                         plat::kMbYesNo | plat::kMbIconQuestion) != plat::kIdYes)
        return 1;
      // The hashed password and the class flags stay in the file.
      SecurityManagerState next = state;
      // With protectionOn at 0, the next call of SecurityManager_ShowSetupDialog opens the setup
      // dialog, where a new password replaces the record kept here.
      next.protectionOn = 0;
      next.temporarilyDisabled = 0;
      if (SecurityManager_Commit(dialog, next)) Close(dialog, gManagePlacement, plat::kIdOk);
      return 1;
    }
    case plat::kIdOk: {
      SecurityManagerState next = state;
      // Suspending ends the dialog without a write and ignores the other boxes. Only the flag in
      // memory is set, and the reset at the start of SecurityManager_Load clears it.
      if (plat::IsDlgButtonChecked(dialog, kManageTemporarilyDisable)) {
        SecurityManager_SuspendForThisRun();
        Close(dialog, gManagePlacement, plat::kIdOk);
        return 1;
      }
      // Without this tick next keeps the present record, so the operator's access can be changed
      // without entering a new password.
      if (plat::IsDlgButtonChecked(dialog, kManageChangePassword)) {
        next.passwordRecord = NewPasswordRecord(dialog, kManageSpecify, kManageConfirm);
        if (next.passwordRecord.empty()) return 1;
      }
      ReadAccessBoxes(dialog, &next);
      // OK with the suspension box clear also ends a suspension. This is the way back to asking
      // for the password within the same run.
      next.temporarilyDisabled = 0;
      if (SecurityManager_Commit(dialog, next)) Close(dialog, gManagePlacement, plat::kIdOk);
      return 1;
    }
    case plat::kIdCancel:
      Close(dialog, gManagePlacement, plat::kIdCancel);
      return 1;
    case kSecurityHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    default:
      return 0;
  }
}

std::vector<plat::DialogItem> AccessBoxes(int x, int y) {
  // These captions follow the class order of kAccessBoxes. Moving one without its id would show
  // the user one class and grant another.
  const char* names[6] = {"Program Toolbox", "Setup Data Groups", "Image Capture Device Properties/Format",
                          "Motion Control Window", "Live Image Overlay Settings", "Measurement Toolbox Open menu"};
  std::vector<plat::DialogItem> items;
  // One box every 12 units. From y = 72 the last starts at 72 + 12 * 5 = 132 and ends at 142,
  // above the setup buttons at 150; from y = 90 it ends at 160, above the Remove button at 166. A
  // seventh box would need both layouts moved.
  for (int c = 0; c < 6; ++c) items.push_back(plat::CheckBox(kAccessBoxes[c], names[c], x, y + 12 * c, 170, 10));
  return items;
}

}  // namespace

// Must run before any of the dialogs is opened, since plat::DialogBox is given only a template's
// name.
void Security_RegisterTemplates() {
  plat::RegisterDialogTemplate(
      kPasswordPromptDialog,
      plat::ModalDialogTemplate("Enter Password", 200, 62,
                                {plat::LeftText(-1, "Password:", 7, 10, 45, 10),
                                 plat::EditBox(kPromptPassword, "", 55, 8, 138, 12, plat::kEsPassword),
                                 plat::DefaultButton(plat::kIdOk, "OK", 7, 40, 50, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 75, 40, 50, 14),
                                 plat::PushButton(kSecurityHelp, "Help", 143, 40, 50, 14)}));

  std::vector<plat::DialogItem> setup = {
      plat::LeftText(-1, "Create Password:", 7, 7, 100, 10),
      plat::LeftText(-1, "Specify Password:", 14, 22, 70, 10),
      plat::EditBox(kSetupSpecify, "", 90, 20, 120, 12, plat::kEsPassword),
      plat::LeftText(-1, "Confirm Password:", 14, 38, 70, 10),
      plat::EditBox(kSetupConfirm, "", 90, 36, 120, 12, plat::kEsPassword),
      plat::LeftText(-1, "Allow Operator Access:", 7, 58, 100, 10)};
  for (auto& item : AccessBoxes(14, 72)) setup.push_back(item);
  setup.push_back(plat::DefaultButton(plat::kIdOk, "OK", 7, 150, 50, 14));
  setup.push_back(plat::PushButton(plat::kIdCancel, "Cancel", 87, 150, 50, 14));
  setup.push_back(plat::PushButton(kSecurityHelp, "Help", 167, 150, 50, 14));
  plat::RegisterDialogTemplate(kSecuritySetupDialog, plat::ModalDialogTemplate(
                                                         "Security Manager: Setup Password Protection", 224, 172, setup));

  // The labels here carry real ids, unlike the -1 of the other templates, because
  // UpdateManageControls greys them together with their edits.
  std::vector<plat::DialogItem> manage = {
      plat::CheckBox(kManageTemporarilyDisable, "Temporarily Disable Password Protection", 7, 7, 200, 10),
      plat::CheckBox(kManageChangePassword, "Change Password:", 7, 24, 100, 10),
      plat::LeftText(kManageSpecifyLabel, "Specify New Password:", 14, 40, 80, 10),
      plat::EditBox(kManageSpecify, "", 98, 38, 120, 12, plat::kEsPassword),
      plat::LeftText(kManageConfirmLabel, "Confirm New Password:", 14, 56, 80, 10),
      plat::EditBox(kManageConfirm, "", 98, 54, 120, 12, plat::kEsPassword),
      plat::LeftText(kManageAllowLabel, "Allow Operator Access:", 7, 76, 100, 10)};
  for (auto& item : AccessBoxes(14, 90)) manage.push_back(item);
  manage.push_back(plat::PushButton(kManageRemove, "Remove Password Protection", 7, 166, 120, 14));
  manage.push_back(plat::DefaultButton(plat::kIdOk, "OK", 7, 188, 50, 14));
  manage.push_back(plat::PushButton(plat::kIdCancel, "Cancel", 87, 188, 50, 14));
  manage.push_back(plat::PushButton(kSecurityHelp, "Help", 167, 188, 50, 14));
  plat::RegisterDialogTemplate(kSecurityManageDialog, plat::ModalDialogTemplate(
                                                          "Security Manager: Manage Password Protection", 226, 210, manage));
}

// True only for OK, and an empty password counts as OK too. The text then sits in typed in clear,
// for the caller to check and wipe; after Cancel typed is unchanged.
bool SecurityManager_PromptForPassword(plat::Window* owner, std::string* typed) {
  gTyped = typed;
  const std::intptr_t result = plat::DialogBox(App_Instance(), kPasswordPromptDialog, owner, &PromptProc);
  // The string belongs to the caller, so the pointer must not outlive this call.
  gTyped = nullptr;
  return result == plat::kIdOk;
}

void SecurityManager_ShowSetupDialog(plat::Window* owner) {
  if (!SecurityManager_IsProtectionOn()) {
    plat::DialogBox(App_Instance(), kSecuritySetupDialog, owner, &SetupProc);
    return;
  }
  // Class 0 lies outside 1 to 6, so no operator-access flag can open this dialog: the password is
  // asked for unless the protection is suspended.
  if (SecurityManager_CheckPassword(owner, 0) != 1) return;
  plat::DialogBox(App_Instance(), kSecurityManageDialog, owner, &ManageProc);
}

}  // namespace app
