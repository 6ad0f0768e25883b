// The toolbox's dialogs: Run to, the registration settings of a step, the
// block copy and the carry-over settings, templates beside their procedures.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/textconv.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/commondlg.h"
#include "runtime/carryover.h"
#include "runtime/editing.h"
#include "runtime/ids.h"
#include "runtime/run_state.h"
#include "runtime/run_to.h"
#include "runtime/step_record.h"
#include "runtime/templates.h"

namespace app {
namespace {

// A dialog's placement is stored when it closes through OK or Cancel and applied again at its next
// opening, so both ways out have to call App_RememberPlacement before EndDialog.
WindowPlacement gRunToPlacement, gRegistrationPlacement;

// Reads the live program on each call, so the limits in the procedures below follow the program as
// it stands at that message.
int StepCount() { return ProgTbx_Program().stepCount; }

// An up-down arrow: the delta is negative for the up arrow.
bool UpArrow(plat::LParam lParam) { return reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 0; }

// The low limit is tested first and the two limits are not compared with each other: Clamp(1, 1,
// 0) gives 0. A caller whose upper limit can fall below the lower one, as with an empty program,
// has to raise it first.
int Clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// Modal procedure of "Run to...". The line lives only in the edit field until OK parses and checks
// it; ProgTbx_SetRunToStep is reached on that path alone, so Cancel leaves the earlier run-to step
// as it was.
std::intptr_t RunToProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gRunToPlacement);
    // The stored step may lie past the end after steps were deleted, so the smaller of the two is
    // shown: a stored 12 in a program of 8 steps appears as 8.
    const int shown = ProgTbx_GetRunToStep() < StepCount() ? ProgTbx_GetRunToStep() : StepCount();
    plat::SetDlgItemText(dialog, kRunToLine, std::to_string(shown));
    plat::SetFocus(plat::GetDlgItem(dialog, kRunToLine));
    // Zero tells the dialog manager that the focus has been set here; a nonzero result would let
    // it move the focus to its own default control.
    return 0;
  }
  if (message == plat::kWmNotify && lParam) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code != plat::kUdnDeltaPos || header->idFrom != kRunToSpin) return 0;
    int line = std::atoi(plat::GetDlgItemText(dialog, kRunToLine).c_str());
    // An empty program would give an upper limit of 0, hence the floor of 1. With 8 steps, the up
    // arrow at 8 stays at 8 and the down arrow at 1 stays at 1.
    line = Clamp(line + (UpArrow(lParam) ? 1 : -1), 1, StepCount() < 1 ? 1 : StepCount());
    plat::SetDlgItemText(dialog, kRunToLine, std::to_string(line));
    // A dialog procedure hands back a notification's result through this slot. Nonzero refuses the
    // up-down control's own position change, so the number in the field remains the only state and
    // just the sign of the delta counts.
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      const int line = std::atoi(plat::GetDlgItemText(dialog, kRunToLine).c_str());
      // Typed text is not limited by the arrows, so the range is checked here. On a refusal the
      // dialog stays open with the text as typed, and neither the step nor the placement is
      // stored.
      const std::string refusal = ProgTbx_CheckRunToLine(line, StepCount());
      if (!refusal.empty()) {
        App_MessageBox(dialog, refusal.c_str(), "ERROR!", plat::kMbOk);
        return 1;
      }
      ProgTbx_SetRunToStep(line);
      App_RememberPlacement(dialog, gRunToPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gRunToPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    case kRunToHelp:
      App_ShowHelp(dialog, 11, 0);
      return 1;
    default: return 0;
  }
}

// ---- registration settings --------------------------------------------------

RegistrationSettings gEdited;  // the dialog's own copy

// The ids have to belong to controls of this dialog; each handle is looked up anew, so nothing is
// cached between openings.
void EnableAll(plat::Window* dialog, std::initializer_list<int> ids, bool on) {
  for (int id : ids) plat::EnableWindow(plat::GetDlgItem(dialog, id), on);
}

// Redraws all of the dialog from gEdited: the radio buttons, which fields are enabled, and the
// numbers. Handlers change gEdited and then call this, so the controls are never the source of a
// value.
void RefreshRegistration(plat::Window* dialog) {
  // A type that matches none of the three datum kinds falls through to "No registration", so one
  // button is always chosen.
  const int checked = gEdited.type == kRegistrationOneDatum         ? kRegOneDatum
                      : gEdited.type == kRegistrationOneDatumRotated ? kRegRotated
                      : gEdited.type == kRegistrationTwoDatums       ? kRegTwoDatums
                                                                     : kRegNone;
  // The buttons are set one by one, with exactly one checked, since the choice comes from
  // gEdited.type and not from the buttons' own grouping.
  for (int id : {kRegNone, kRegOneDatum, kRegRotated, kRegTwoDatums})
    plat::CheckDlgButton(dialog, id, id == checked ? plat::kBstChecked : plat::kBstUnchecked);
  EnableAll(dialog, {kRegOneDatumLabel, kRegOneDatumField, kRegOneDatumSpin}, gEdited.type == kRegistrationOneDatum);
  EnableAll(dialog, {kRegRotatedLabel, kRegRotatedField, kRegRotatedSpin}, gEdited.type == kRegistrationOneDatumRotated);
  EnableAll(dialog, {kRegDatum1Label, kRegDatum1Field, kRegDatum1Spin, kRegDatum2Label, kRegDatum2Field, kRegDatum2Spin},
            gEdited.type == kRegistrationTwoDatums);
  plat::SetDlgItemText(dialog, kRegOneDatumField, std::to_string(gEdited.datum));
  // Both single-datum fields show the same number, so switching between the two single-datum types
  // keeps the datum already chosen.
  plat::SetDlgItemText(dialog, kRegRotatedField, std::to_string(gEdited.datum));
  plat::SetDlgItemText(dialog, kRegDatum1Field, std::to_string(gEdited.datum1));
  plat::SetDlgItemText(dialog, kRegDatum2Field, std::to_string(gEdited.datum2));
}

// Modal procedure for the registration settings of a step. It works on gEdited alone;
// ProgTbx_ShowRegistrationDialog fills that copy before the dialog opens and takes it back only
// when the dialog ends with 1.
std::intptr_t RegistrationProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gRegistrationPlacement);
    RefreshRegistration(dialog);
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code != plat::kUdnDeltaPos) return 0;
    // Each arrow is mapped to the number it changes, and the shared step below keeps that number
    // within 1 to 500: 500 with the up arrow stays 500. An unknown id leaves before the pointer is
    // used.
    int* number = nullptr;
    switch (header->idFrom) {
      case kRegOneDatumSpin:
      case kRegRotatedSpin: number = &gEdited.datum; break;
      case kRegDatum1Spin: number = &gEdited.datum1; break;
      case kRegDatum2Spin: number = &gEdited.datum2; break;
      default: return 0;
    }
    *number = Clamp(*number + (UpArrow(lParam) ? 1 : -1), 1, 500);
    RefreshRegistration(dialog);
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kRegNone: gEdited.type = kRegistrationNone; break;
    case kRegOneDatum: gEdited.type = kRegistrationOneDatum; break;
    case kRegRotated: gEdited.type = kRegistrationOneDatumRotated; break;
    case kRegTwoDatums: gEdited.type = kRegistrationTwoDatums; break;
    case plat::kIdOk:
      // The datum numbers are checked only at OK. With Datum #2 at 3, stepping Datum #1 from 2 to
      // 4 passes through an equal pair, which has to be possible while editing.
      if (const char* refusal = ProgTbx_CheckRegistrationSettings(gEdited)) {
        App_MessageBox(dialog, refusal, "ERROR!", plat::kMbOk);
        return 1;
      }
      App_RememberPlacement(dialog, gRegistrationPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gRegistrationPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    // Writing the edit fields in RefreshRegistration makes them send commands of their own. These
    // end here, before the refresh below, which would otherwise set off further ones without end.
    default: return 0;
  }
  // Only the four radio buttons get this far; the other commands have returned. The refresh moves
  // the check mark and enables the fields that belong to the new type.
  RefreshRegistration(dialog);
  return 1;
}

// ---- block copy -----------------------------------------------------------------

WindowPlacement gCopyPlacement;
StepBlockCopy gCopyRemembered;  // first, last and copies; the target is not kept

// Text that does not start with a number gives 0, which ProgTbx_CheckStepBlockCopy refuses for
// each of the four fields.
int Field(plat::Window* dialog, int id) { return std::atoi(plat::GetDlgItemText(dialog, id).c_str()); }

// Modal procedure of the block copy. Unlike the other dialogs here it carries out the work itself
// at OK, so its caller has nothing to take back from it.
std::intptr_t CopyProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  const int n = StepCount();
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gCopyPlacement);
    if (gCopyRemembered.first > n) gCopyRemembered.first = n;
    if (gCopyRemembered.last > n) gCopyRemembered.last = n;
    plat::SetDlgItemText(dialog, kCopyFirst, std::to_string(gCopyRemembered.first));
    plat::SetDlgItemText(dialog, kCopyLast, std::to_string(gCopyRemembered.last));
    plat::SetDlgItemText(dialog, kCopyCount, std::to_string(gCopyRemembered.copies));
    // The proposed target is the line after the last one, so accepting it appends the copies and
    // overwrites nothing.
    plat::SetDlgItemText(dialog, kCopyTarget, std::to_string(n + 1));
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code != plat::kUdnDeltaPos) return 0;
    // The limits start as those of a source line, 1 to n, and the cases below widen them: the
    // number of copies may reach kMaxSteps and the target n + 1. Whether the values fit together
    // is left to the check at OK.
    int field = 0, low = 1, high = n;
    switch (header->idFrom) {
      case kCopyFirstSpin: field = kCopyFirst; break;
      case kCopyLastSpin: field = kCopyLast; break;
      case kCopyCountSpin: field = kCopyCount; high = kMaxSteps; break;
      case kCopyTargetSpin: field = kCopyTarget; high = n + 1; break;
      default: return 0;
    }
    // With 10 steps the up arrow takes a last line of 10 to 11 and back to 10, while the target
    // may go on to 11. An upper limit below 1 is raised to 1 first, as Clamp needs.
    const int value = Clamp(Field(dialog, field) + (UpArrow(lParam) ? 1 : -1), low, high < low ? low : high);
    plat::SetDlgItemText(dialog, field, std::to_string(value));
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      StepBlockCopy copy;
      copy.first = Field(dialog, kCopyFirst);
      copy.last = Field(dialog, kCopyLast);
      copy.copies = Field(dialog, kCopyCount);
      copy.target = Field(dialog, kCopyTarget);
      // The check has to come before the overwrite question, so that the operator is asked only
      // about a copy that can be carried out.
      const std::string refusal = ProgTbx_CheckStepBlockCopy(copy, n);
      if (!refusal.empty()) {
        App_MessageBox(dialog, refusal.c_str(), "ERROR!", plat::kMbOk);
        return 1;
      }
      // A target within the program replaces existing lines: with 10 steps, target 8 asks and
      // target 11 does not. Answering No goes back to the open dialog with its fields unchanged.
      if (copy.target <= n &&
          App_MessageBox(dialog, "You are about to overwrite some lines in the program.\nDo you want to proceed?",
                         "ERROR!", plat::kMbYesNo | plat::kMbIconWarning) == plat::kIdNo)
        return 1;
      // Stored only for an accepted copy, so a refused or cancelled entry does not become the next
      // proposal. The target goes in as well, but the next opening sets its own.
      gCopyRemembered = copy;
      App_RememberPlacement(dialog, gCopyPlacement);
      // Runs while the dialog is still open, so that a message of the copy has it as its owner
      // window. The result needs no test, as the same check has just passed.
      ProgTbx_CopyStepBlock(dialog, copy);
      plat::EndDialog(dialog, 1);
      return 1;
    }
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gCopyPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    case kCopyHelp:
      App_ShowHelp(dialog, 11, 0);
      return 1;
    default: return 0;
  }
}

// ---- carry-over settings ----------------------------------------------------------

WindowPlacement gCarryoverPlacement;
// Edited in place of the live settings; ProgTbx_ShowSettingsDialog fills it before the dialog
// opens and copies it back after OK only.
ProgTbxCarryoverSettings gCarryoverEdited;

// Carry-over takes precedence over auto-load: while it is on, the auto-load box and the file
// controls are disabled. The autoLoad flag itself is not cleared, so turning carry-over off brings
// the earlier choice back.
void EnableCarryoverControls(plat::Window* dialog) {
  const bool carryover = gCarryoverEdited.carryover == 1;
  plat::EnableWindow(plat::GetDlgItem(dialog, kCoAutoLoad), !carryover);
  // The file name can be edited only when carry-over is off and auto-load is on; the other three
  // combinations disable the label, the field and the Browse button.
  EnableAll(dialog, {kCoFileLabel, kCoFile, kCoBrowse}, !carryover && gCarryoverEdited.autoLoad == 1);
}

// Modal procedure of the carry-over settings. The two flags follow each click into
// gCarryoverEdited, whereas the file name stays in its field until OK reads it.
std::intptr_t CarryoverProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gCarryoverPlacement);
    plat::CheckDlgButton(dialog, kCoCarryover, gCarryoverEdited.carryover == 1 ? plat::kBstChecked : plat::kBstUnchecked);
    plat::CheckDlgButton(dialog, kCoAutoLoad, gCarryoverEdited.autoLoad == 1 ? plat::kBstChecked : plat::kBstUnchecked);
    plat::SetDlgItemText(dialog, kCoFile, gCarryoverEdited.autoLoadFile);
    EnableCarryoverControls(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kCoCarryover:
      // The flag is flipped in the copy and not read back from the box. A value other than 1
      // counts as off, both here and when the box is first set, so it turns into 1.
      gCarryoverEdited.carryover = gCarryoverEdited.carryover == 1 ? 0 : 1;
      EnableCarryoverControls(dialog);
      return 1;
    case kCoAutoLoad:
      gCarryoverEdited.autoLoad = gCarryoverEdited.autoLoad == 1 ? 0 : 1;
      EnableCarryoverControls(dialog);
      return 1;
    case kCoBrowse: {
      plat::FileDialogRecord record;
      record.owner = dialog;
      record.filter = "Program Toolbox files (*.PRG)|*.prg|All files (*.*)|*.*|";
      record.title = "Open a Program file";
      record.defaultExt = "prg";
      record.flags = plat::kOfnExplorer | plat::kOfnPathMustExist | plat::kOfnHideReadOnly;
      // The chosen name goes only into the field, where it can still be edited; a cancelled file
      // dialog leaves the present text alone.
      if (plat::GetOpenFileName(record)) plat::SetDlgItemText(dialog, kCoFile, record.fileName);
      return 1;
    }
    case plat::kIdOk:
      // The cut keeps the name within the 1022 bytes that ProgTbxCarryoverSettings allows. The
      // field is read even when it is disabled, so a name survives while carry-over is on.
      gCarryoverEdited.autoLoadFile = CutText(plat::GetDlgItemText(dialog, kCoFile), kCarryoverFieldLimit);
      App_RememberPlacement(dialog, gCarryoverPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gCarryoverPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    default: return 0;
  }
}

// Read-only because RegistrationProc never reads these fields: text typed there would be lost at
// the next refresh. The numbers change through the arrows alone.
constexpr std::uint32_t kNumberField = plat::kEsNumber | plat::kEsReadOnly;

}  // namespace

// Ties each dialog id to its layout, so it has to run before the first of these dialogs is shown.
// The control ids here have to match those the procedures above handle.
void ProgTbx_RegisterDialogTemplates() {
  // Each arrow stands at the right edge of its field: the field starts at 75 and is 40 wide, so
  // the arrow is at 115. A field that is moved or widened needs its arrow moved too.
  plat::RegisterDialogTemplate(
      kRunToDialog, plat::ModalDialogTemplate("Run to...", 160, 70,
                                              {plat::LeftText(-1, "Run to line #:", 10, 12, 60, 10),
                                               plat::EditBox(kRunToLine, "", 75, 10, 40, 12, plat::kEsNumber),
                                               plat::UpDown(kRunToSpin, 115, 10, 10, 12),
                                               plat::DefaultButton(plat::kIdOk, "OK", 5, 45, 45, 14),
                                               plat::PushButton(plat::kIdCancel, "Cancel", 57, 45, 45, 14),
                                               plat::PushButton(kRunToHelp, "Help", 109, 45, 45, 14)}));
  // The datum labels have ids of their own, unlike the -1 labels of the other dialogs, because
  // RefreshRegistration greys them with their fields. The doubled && in the notes shows as one
  // ampersand.
  plat::RegisterDialogTemplate(
      kRegistrationDialog,
      plat::ModalDialogTemplate(
          "Registration Settings", 240, 180,
          {plat::RadioButton(kRegNone, "No registration", 10, 8, 220, 10, plat::kWsGroup),
           plat::RadioButton(kRegOneDatum, "Register using the displacement of a single datum", 10, 24, 220, 10),
           plat::LeftText(kRegOneDatumNote, "(i.e. translation-only registration)", 22, 35, 150, 9),
           plat::LeftText(kRegOneDatumLabel, "Datum #:", 22, 47, 35, 10),
           plat::EditBox(kRegOneDatumField, "", 60, 45, 35, 12, kNumberField),
           plat::UpDown(kRegOneDatumSpin, 95, 45, 10, 12),
           plat::RadioButton(kRegRotated, "Register using the displacement and rotation of a single datum", 10, 63, 225, 10),
           plat::LeftText(kRegRotatedNote, "(i.e. translation && rotation registration)", 22, 74, 160, 9),
           plat::LeftText(kRegRotatedLabel, "Datum #:", 22, 86, 35, 10),
           plat::EditBox(kRegRotatedField, "", 60, 84, 35, 12, kNumberField),
           plat::UpDown(kRegRotatedSpin, 95, 84, 10, 12),
           plat::RadioButton(kRegTwoDatums, "Register using the displacement of two datums", 10, 102, 220, 10),
           plat::LeftText(kRegTwoDatumsNote, "(i.e. translation && rotation registration)", 22, 113, 160, 9),
           plat::LeftText(kRegDatum1Label, "Datum #1:", 22, 125, 35, 10),
           plat::EditBox(kRegDatum1Field, "", 60, 123, 35, 12, kNumberField),
           plat::UpDown(kRegDatum1Spin, 95, 123, 10, 12),
           plat::LeftText(kRegDatum2Label, "Datum #2:", 120, 125, 35, 10),
           plat::EditBox(kRegDatum2Field, "", 158, 123, 35, 12, kNumberField),
           plat::UpDown(kRegDatum2Spin, 193, 123, 10, 12),
           plat::DefaultButton(plat::kIdOk, "OK", 60, 155, 50, 14),
           plat::PushButton(plat::kIdCancel, "Cancel", 130, 155, 50, 14)}));
  plat::RegisterDialogTemplate(
      kCopyDialog,
      plat::ModalDialogTemplate("Copy a group of instructions", 170, 110,
                                {plat::LeftText(-1, "First line to copy:", 10, 10, 80, 10),
                                 plat::EditBox(kCopyFirst, "", 95, 8, 40, 12, plat::kEsNumber),
                                 plat::UpDown(kCopyFirstSpin, 135, 8, 10, 12),
                                 plat::LeftText(-1, "Last line to copy:", 10, 26, 80, 10),
                                 plat::EditBox(kCopyLast, "", 95, 24, 40, 12, plat::kEsNumber),
                                 plat::UpDown(kCopyLastSpin, 135, 24, 10, 12),
                                 plat::LeftText(-1, "Number of copies:", 10, 42, 80, 10),
                                 plat::EditBox(kCopyCount, "", 95, 40, 40, 12, plat::kEsNumber),
                                 plat::UpDown(kCopyCountSpin, 135, 40, 10, 12),
                                 plat::LeftText(-1, "Copy to line:", 10, 58, 80, 10),
                                 plat::EditBox(kCopyTarget, "", 95, 56, 40, 12, plat::kEsNumber),
                                 plat::UpDown(kCopyTargetSpin, 135, 56, 10, 12),
                                 plat::DefaultButton(plat::kIdOk, "OK", 8, 86, 45, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 62, 86, 45, 14),
                                 plat::PushButton(kCopyHelp, "Help", 116, 86, 45, 14)}));
  plat::RegisterDialogTemplate(
      kCarryoverDialog,
      plat::ModalDialogTemplate(
          "Program Toolbox Settings", 300, 110,
          {plat::CheckBox(kCoCarryover, "Carryover program toolbox contents from session to session", 10, 8, 280, 10),
           plat::CheckBox(kCoAutoLoad, "Automatically load program on startup", 10, 26, 280, 10),
           plat::LeftText(kCoFileLabel, "Program Filename:", 22, 44, 70, 10),
           plat::EditBox(kCoFile, "", 22, 56, 220, 12),
           plat::PushButton(kCoBrowse, "Browse", 246, 55, 45, 14),
           plat::DefaultButton(plat::kIdOk, "OK", 90, 86, 50, 14),
           plat::PushButton(plat::kIdCancel, "Cancel", 160, 86, 50, 14)}));
}

// Without steps there is no source line to choose, so the dialog does not open.
void ProgTbx_ShowCopyDialog(plat::Window* window) {
  if (StepCount() < 1) return;
  plat::DialogBox(App_Instance(), kCopyDialog, window, &CopyProc);
}

// Changes the settings in memory only; they reach the carry-over file when a shut-down writes it.
// A result other than 1 counts as cancelled and leaves the live settings untouched.
int ProgTbx_ShowSettingsDialog(plat::Window* owner) {
  gCarryoverEdited = ProgTbx_CarryoverSettings();
  if (plat::DialogBox(App_Instance(), kCarryoverDialog, owner, &CarryoverProc) != 1) return 0;
  ProgTbx_CarryoverSettings() = gCarryoverEdited;
  return 1;
}

// An empty string means accepted. With no steps every line is refused, since none is both at least
// 1 and at most 0.
std::string ProgTbx_CheckRunToLine(int line, int stepCount) {
  if (line >= 1 && line <= stepCount) return {};
  char message[160];
  std::snprintf(message, sizeof message, "%s %d", "The line # must be greater or equal to 1\nand less than or equal to",
                stepCount);
  return message;
}

// Returns 1 only after OK has stored the step, so a caller can start the run on that result and
// read the line from ProgTbx_GetRunToStep.
int ProgTbx_ShowRunToDialog(plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(App_Instance(), kRunToDialog, owner, &RunToProc)) == 1 ? 1 : 0;
}

// Null means accepted; otherwise the result is a string literal that nobody has to free. Equal
// datum numbers matter only for the two-datum type, so a step of another type may hold them.
const char* ProgTbx_CheckRegistrationSettings(const RegistrationSettings& s) {
  if (s.type == kRegistrationTwoDatums && s.datum1 == s.datum2)
    return "Error: in the case of the registration approach that uses the displacement of two datums,\nyou must "
           "specify two distinct datum numbers.";
  return nullptr;
}

// `settings` is read before the dialog opens and so must not be null. It is written only after OK;
// on Cancel the caller's record keeps its values.
int ProgTbx_ShowRegistrationDialog(plat::Window* owner, RegistrationSettings* settings) {
  gEdited = *settings;
  if (plat::DialogBox(App_Instance(), kRegistrationDialog, owner, &RegistrationProc) != 1) return 0;
  *settings = gEdited;
  return 1;
}

}  // namespace app
