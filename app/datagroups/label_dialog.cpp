// The label dialogs: "Configure Label for Data Group" of program steps and
// the Measurement Toolbox's, each on a working copy of the label settings
// with a live preview.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "common/session.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "datagroups/ids.h"
#include "datagroups/labels.h"
#include "datagroups/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Runs two modal dialogs that edit label settings, one for program steps and one for the
// Measurement Toolbox. A show function copies the caller's settings into a global state, opens the
// dialog and copies the state back only when the dialog ends with 1. In between, the dialog
// procedure turns each notification into a change of the working copy, then refreshes the enabled
// controls and the preview from that copy. While a fill routine writes the controls, the state's
// filling flag makes the procedure ignore the notifications this causes. Because the state is
// global, it must be set before the dialog opens.
struct LabelDialogState {
  StepLabelSettings work;
  std::string stepName;
  int stepNumber = 1;
  bool filling = false;  // the dialog writes its own fields
};
LabelDialogState gLabel;

// Gives a bool that the callers store in int fields as 1 or 0, which is what the "== 1" tests
// elsewhere expect.
bool Checked(plat::Window* d, int id) { return plat::IsDlgButtonChecked(d, id) == plat::kBstChecked; }
void Check(plat::Window* d, int id, bool on) { plat::CheckDlgButton(d, id, on ? plat::kBstChecked : plat::kBstUnchecked); }

// Greys what has no effect: everything while customizing is off, and the text field also while the
// custom text is off.
void EnableControls(plat::Window* d) {
  const bool on = gLabel.work.customize == 1;
  // The loop relies on the ids from kLabelStepNumber to kLabelPoint being consecutive; an
  // unrelated id placed in between would be switched along with them.
  for (int id = kLabelStepNumber; id <= kLabelPoint; ++id) plat::EnableWindow(plat::GetDlgItem(d, id), on);
  // Comes after the loop so that this stricter condition decides for the text field.
  plat::EnableWindow(plat::GetDlgItem(d, kLabelText), on && gLabel.work.customizeText == 1);
}

// Composes with iteration 1 and point 1, so both suffixes show as "It.#1" and "Pt.#1" when
// switched on. Writing the read-only preview field raises its own change notification, which
// LabelProc's default case drops.
void ShowPreview(plat::Window* d) {
  plat::SetDlgItemText(d, kLabelPreview, DataPack_ComposeStepLabelFrom(gLabel.work, gLabel.stepName, gLabel.stepNumber, 1, 1));
}

// Copies the working settings into every control. Reset and the spins change the settings first
// and then call this, so the controls never have to be adjusted one by one.
void Fill(plat::Window* d) {
  // Setting the text fields sends change notifications before the calls return; without the flag
  // LabelProc would read half-filled controls back into the settings.
  gLabel.filling = true;
  const StepLabelSettings& w = gLabel.work;
  Check(d, kLabelCustomize, w.customize == 1);
  Check(d, kLabelStepNumber, w.includeStepNumber == 1);
  Check(d, kLabelCustomizeText, w.customizeText == 1);
  Check(d, kLabelStringVariable, w.appendStringVariable == 1);
  Check(d, kLabelNumericalVariable, w.appendNumericalVariable == 1);
  Check(d, kLabelIteration, w.appendIteration == 1);
  Check(d, kLabelPoint, w.appendPoint == 1);
  plat::SetDlgItemText(d, kLabelText, w.text);
  plat::SetDlgItemText(d, kLabelStringNumber, plat::FormatC("%d", w.stringVariableNumber));
  plat::SetDlgItemText(d, kLabelNumericalNumber, plat::FormatC("%d", w.numericalVariableNumber));
  gLabel.filling = false;
  // Runs after the flag is cleared, since neither this nor the preview writes a field that
  // LabelProc reads back.
  EnableControls(d);
  ShowPreview(d);
}

// A typed number is clamped to 1..20 at once; an empty field keeps the number.
void ReadNumber(plat::Window* d, int id, int* number, bool& filling) {
  std::string text = plat::GetDlgItemText(d, id);
  // Lets the user delete the old digits before typing new ones; clamping here would put a 1 back
  // at once.
  if (text.empty()) return;
  // Typing 25 gives 20 and typing 0 gives 1. Text without leading digits counts as 0 and so also
  // gives 1.
  int n = std::clamp(std::atoi(text.c_str()), 1, 20);
  *number = n;
  // Compares text, not numbers, so "07" is rewritten as "7" too. A field that already reads right
  // is left alone, which keeps the caret where the user is typing.
  if (text != std::to_string(n)) {
    // The caller passes its own dialog's flag, so the corrected text does not come back as another
    // change.
    filling = true;
    plat::SetDlgItemText(d, id, std::to_string(n));
    filling = false;
  }
}

// An arrow of one of the two variable numbers' spins steps its number
// within 1..20 (the up arrow lowers it) and marks the notification handled;
// false for any other notification.
bool StepVariableNumber(plat::Window* d, plat::LParam lParam, int stringSpin, int* stringNumber, int numericalSpin,
                        int* numericalNumber) {
  // Only the header may be read until the code is known, because other notifications carry
  // different structures behind it.
  auto* step = reinterpret_cast<const plat::NmUpDown*>(lParam);
  if (step->hdr.code != plat::kUdnDeltaPos) return false;
  // The sender's id decides which number is stepped; a spin that belongs to neither number gives
  // null and the notification is left unhandled.
  int* number = step->hdr.idFrom == static_cast<std::uintptr_t>(stringSpin)      ? stringNumber
                : step->hdr.idFrom == static_cast<std::uintptr_t>(numericalSpin) ? numericalNumber
                                                                                 : nullptr;
  if (!number) return false;
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
  *number = std::clamp(*number + (step->delta > 0 ? -1 : 1), 1, 20);
  // The caller must refill the dialog after true, since only the number in the settings has
  // changed, not the field that shows it. At 20 a further step up stays at 20, and at 1 a step
  // down stays at 1.
  return true;
}

// Cases that end in break fall through to the refresh at the bottom; cases that return have either
// refreshed through Fill, closed the dialog or changed nothing.
std::intptr_t LabelProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  // A reference into the global state, so every assignment below, Reset's included, changes what
  // the preview and OK use.
  StepLabelSettings& w = gLabel.work;
  if (message == plat::kWmInitDialog) {
    Fill(d);
    return 1;
  }
  // For a notification lParam is a pointer to its header, so null is ruled out before it is read.
  if (message == plat::kWmNotify && lParam) {
    if (!StepVariableNumber(d, lParam, kLabelStringSpin, &w.stringVariableNumber, kLabelNumericalSpin,
                            &w.numericalVariableNumber))
      return 0;
    Fill(d);
    return 1;
  }
  // Drops the changes caused by Fill and ReadNumber themselves; only the user's own actions go on.
  if (message != plat::kWmCommand || gLabel.filling) return 0;
  const int id = plat::LoWord(wParam);
  switch (id) {
    case kLabelCustomize: w.customize = Checked(d, id); break;
    case kLabelStepNumber: w.includeStepNumber = Checked(d, id); break;
    case kLabelCustomizeText: w.customizeText = Checked(d, id); break;
    case kLabelStringVariable: w.appendStringVariable = Checked(d, id); break;
    case kLabelNumericalVariable: w.appendNumericalVariable = Checked(d, id); break;
    case kLabelIteration: w.appendIteration = Checked(d, id); break;
    case kLabelPoint: w.appendPoint = Checked(d, id); break;
    case kLabelText:
      // Edit fields also report focus changes and the like through the same command; only a change
      // of text matters here.
      if (plat::HiWord(wParam) != plat::kEnChange) return 0;
      // The cut keeps the limit of 79 bytes that the settings promise for the text.
      w.text = plat::GetDlgItemText(d, kLabelText).substr(0, 79);
      // Trims the stored copy only. The field keeps a blank just typed, so the user can go on with
      // the next word.
      String_Trim(w.text);
      break;
    case kLabelStringNumber:
    case kLabelNumericalNumber:
      if (plat::HiWord(wParam) != plat::kEnChange) return 0;
      ReadNumber(d, id, id == kLabelStringNumber ? &w.stringVariableNumber : &w.numericalVariableNumber, gLabel.filling);
      break;
    case kDpDialogReset:
      // Back to defaults, not to what the caller passed: all switches off and both variable
      // numbers 1.
      w = StepLabelSettings{};
      // The default text is empty, so the step's name is put in as the starting point for a custom
      // text.
      w.text = gLabel.stepName.substr(0, 79);
      Fill(d);
      return 1;
    case plat::kIdOk:
      // The result 1 is what makes the show function store the working copy; Cancel's 0 leaves the
      // caller's settings as they were.
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel:
      plat::EndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
  EnableControls(d);
  ShowPreview(d);
  return 1;
}

// ---- the Measurement Toolbox's label dialog ---------------------------------

struct ToolboxLabelDialogState {
  // Edited while the dialog is open; reaches the caller's settings only after OK.
  ToolboxLabelSettings work;
  ToolboxLabelSettings stored;  // what Reset goes back to
  // The caption used for the preview, both as the plain label and as the button part. The dialog
  // never changes it.
  std::u16string buttonLabel;
  bool filling = false;
};
ToolboxLabelDialogState gToolbox;

// A UI text where the table has one; the template's English text otherwise.
void SetUiText(plat::Window* d, int id, int entry) {
  if (!UiText_Get(entry).empty()) UiText_SetDlgItemText(d, id, entry);
}

// Works in two levels: the customize switch governs the four part switches, and each value field,
// with its spin, also needs its own part switched on.
void EnableToolboxControls(plat::Window* d) {
  const ToolboxLabelSettings& w = gToolbox.work;
  const bool on = w.customize == 1;
  for (int id : {kTbxLabelUser, kTbxLabelString, kTbxLabelNumerical, kTbxLabelButton})
    plat::EnableWindow(plat::GetDlgItem(d, id), on);
  plat::EnableWindow(plat::GetDlgItem(d, kTbxLabelUserText), on && w.userLabelOn == 1);
  for (int id : {kTbxLabelStringNumber, kTbxLabelStringSpin})
    plat::EnableWindow(plat::GetDlgItem(d, id), on && w.stringVariableOn == 1);
  for (int id : {kTbxLabelNumericalNumber, kTbxLabelNumericalSpin})
    plat::EnableWindow(plat::GetDlgItem(d, id), on && w.numericalVariableOn == 1);
}

void ShowToolboxPreview(plat::Window* d) {
  // The toolbox settings hold UTF-16 text while the dialog functions take UTF-8, hence the
  // conversion on every write and its reverse on reading.
  plat::SetDlgItemText(d, kTbxLabelPreview,
                       Utf16ToUtf8(DataPack_ComposeToolboxLabelPreview(gToolbox.work, gToolbox.buttonLabel)));
}

// The toolbox counterpart of Fill: the flag covers the writes, then the enabling and the preview
// follow from the same working copy.
void FillToolbox(plat::Window* d) {
  gToolbox.filling = true;
  const ToolboxLabelSettings& w = gToolbox.work;
  Check(d, kTbxLabelCustomize, w.customize == 1);
  Check(d, kTbxLabelUser, w.userLabelOn == 1);
  Check(d, kTbxLabelString, w.stringVariableOn == 1);
  Check(d, kTbxLabelNumerical, w.numericalVariableOn == 1);
  Check(d, kTbxLabelButton, w.buttonLabelOn == 1);
  plat::SetDlgItemText(d, kTbxLabelUserText, Utf16ToUtf8(w.userLabel));
  plat::SetDlgItemText(d, kTbxLabelStringNumber, plat::FormatC("%d", w.stringVariableNumber));
  plat::SetDlgItemText(d, kTbxLabelNumericalNumber, plat::FormatC("%d", w.numericalVariableNumber));
  gToolbox.filling = false;
  EnableToolboxControls(d);
  ShowToolboxPreview(d);
}

// A part switched on takes the first free slot of the order; switched off it
// leaves the order and the later parts move up.
void SwitchPart(int* flag, int kind, bool on) {
  // Keeps the switch and the order in step, so these flags should be changed through here and not
  // directly.
  ToolboxLabelSettings& w = gToolbox.work;
  *flag = on ? 1 : 0;
  // Done when switching on as well, so that a kind can never stand in the order twice.
  DataPack_RemoveToolboxLabelPart(w, kind);
  if (!on) return;
  // With order {1, 3, 0, 0}, switching on kind 2 gives {1, 3, 2, 0}: a part switched off and on
  // again moves to the end. Four slots are enough for the four kinds because none is repeated.
  for (int& slot : w.order)
    if (slot == 0) {
      slot = kind;
      break;
    }
}

// Differs from LabelProc mainly in its part switches, which go through SwitchPart because the
// order in which they are switched on is the order in the label.
std::intptr_t ToolboxLabelProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  ToolboxLabelSettings& w = gToolbox.work;
  if (message == plat::kWmInitDialog) {
    SetUiText(d, kTbxLabelCustomize, kTextCustomizeLabel);
    SetUiText(d, kTbxLabelUser, kTextUserDefinedLabel);
    SetUiText(d, kTbxLabelString, kTextAppendStringVariable);
    SetUiText(d, kTbxLabelNumerical, kTextAppendNumericalVariable);
    SetUiText(d, kTbxLabelButton, kTextIncludeToolboxLabel);
    SetUiText(d, kTbxLabelPreviewCaption, kTextPreview);
    SetUiText(d, plat::kIdOk, 128);
    SetUiText(d, plat::kIdCancel, 129);
    SetUiText(d, kDpDialogReset, 130);
    // The window title shares its text with the first check box; without a table entry the
    // template's title stays.
    if (!UiText_Get(kTextCustomizeLabel).empty()) plat::SetWindowText(d, Utf16ToUtf8(UiText_Get(kTextCustomizeLabel)));
    // This limits typing only; text set by the program is not held back by it, so the command
    // handler still cuts what it reads.
    plat::SendDlgItemMessage(d, kTbxLabelUserText, plat::kEmLimitText, 79, 0);
    FillToolbox(d);
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    if (!StepVariableNumber(d, lParam, kTbxLabelStringSpin, &w.stringVariableNumber, kTbxLabelNumericalSpin,
                            &w.numericalVariableNumber))
      return 0;
    FillToolbox(d);
    return 1;
  }
  if (message != plat::kWmCommand || gToolbox.filling) return 0;
  const int id = plat::LoWord(wParam);
  switch (id) {
    case kTbxLabelCustomize: w.customize = Checked(d, id); break;
    case kTbxLabelUser: SwitchPart(&w.userLabelOn, 1, Checked(d, id)); break;
    case kTbxLabelString: SwitchPart(&w.stringVariableOn, 2, Checked(d, id)); break;
    case kTbxLabelNumerical: SwitchPart(&w.numericalVariableOn, 3, Checked(d, id)); break;
    case kTbxLabelButton: SwitchPart(&w.buttonLabelOn, 4, Checked(d, id)); break;
    case kTbxLabelUserText: {
      if (plat::HiWord(wParam) != plat::kEnChange) return 0;
      // Converted before the cut, since the limit of 79 counts UTF-16 units and not bytes.
      std::u16string text = CutText(Utf8ToUtf16(plat::GetDlgItemText(d, id)), 79);
      String_TrimW(text);
      w.userLabel = text;
      break;
    }
    case kTbxLabelStringNumber:
    case kTbxLabelNumericalNumber:
      if (plat::HiWord(wParam) != plat::kEnChange) return 0;
      ReadNumber(d, id, id == kTbxLabelStringNumber ? &w.stringVariableNumber : &w.numericalVariableNumber,
                 gToolbox.filling);
      break;
    case kDpDialogReset:
      // Back to the settings as they were when the dialog opened, unlike the step dialog, whose
      // Reset goes to defaults.
      w = gToolbox.stored;
      FillToolbox(d);
      return 1;
    case plat::kIdOk:
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel:
      plat::EndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
  EnableToolboxControls(d);
  ShowToolboxPreview(d);
  return 1;
}

}  // namespace

// Registers both layouts under the ids that the show functions open. The number fields accept
// digits only, but that does not keep out 0 or 25, so ReadNumber still clamps.
void DataPack_RegisterLabelTemplates() {
  plat::DialogTemplate t = plat::ModalDialogTemplate(
      "Configure Label for Data Group", 260, 190,
      {plat::CheckBox(kLabelCustomize, "Customize Label Sent to the Data Group", 10, 8, 200, 10),
       plat::CheckBox(kLabelStepNumber, "Include Step Number", 20, 24, 150, 10),
       plat::CheckBox(kLabelCustomizeText, "Customize the Data Group Label String:", 20, 38, 160, 10),
       plat::EditBox(kLabelText, "", 30, 50, 210, 12),
       plat::CheckBox(kLabelStringVariable, "Append String Variable:", 20, 68, 110, 10),
       plat::EditBox(kLabelStringNumber, "", 135, 66, 30, 12, plat::kEsNumber),
       plat::UpDown(kLabelStringSpin, 165, 66, 10, 12),
       plat::CheckBox(kLabelNumericalVariable, "Append Numerical Variable:", 20, 84, 110, 10),
       plat::EditBox(kLabelNumericalNumber, "", 135, 82, 30, 12, plat::kEsNumber),
       plat::UpDown(kLabelNumericalSpin, 165, 82, 10, 12),
       plat::CheckBox(kLabelIteration, "Append Program Iteration", 20, 100, 150, 10),
       plat::CheckBox(kLabelPoint, "Append Current Motion Control Point for a Series of Points", 20, 114, 230, 10),
       plat::LeftText(kLabelPreviewCaption, "Preview", 10, 132, 50, 10),
       plat::EditBox(kLabelPreview, "", 10, 144, 240, 12, plat::kEsReadOnly),
       plat::DefaultButton(plat::kIdOk, "OK", 10, 168, 50, 14), plat::PushButton(kDpDialogReset, "Reset", 105, 168, 50, 14),
       plat::PushButton(plat::kIdCancel, "Cancel", 200, 168, 50, 14)});
  t.centered = true;
  plat::RegisterDialogTemplate(kConfigureLabelDialog, t);

  // These captions are the fallback for SetUiText, which replaces them when the dialog opens if
  // the UI table has an entry.
  plat::DialogTemplate tb = plat::ModalDialogTemplate(
      "Customize Label Sent to the Data Group", 240, 150,
      {plat::CheckBox(kTbxLabelCustomize, "Customize Label Sent to the Data Group", 10, 8, 200, 10),
       plat::CheckBox(kTbxLabelUser, "User-Defined Label", 20, 24, 100, 10),
       plat::EditBox(kTbxLabelUserText, "", 125, 22, 105, 12, plat::kEsAutoHScroll),
       plat::CheckBox(kTbxLabelString, "Append String Variable", 20, 42, 110, 10),
       plat::EditBox(kTbxLabelStringNumber, "", 135, 40, 30, 12, plat::kEsNumber),
       plat::UpDown(kTbxLabelStringSpin, 165, 40, 10, 12),
       plat::CheckBox(kTbxLabelNumerical, "Append Numerical Variable", 20, 58, 110, 10),
       plat::EditBox(kTbxLabelNumericalNumber, "", 135, 56, 30, 12, plat::kEsNumber),
       plat::UpDown(kTbxLabelNumericalSpin, 165, 56, 10, 12),
       plat::CheckBox(kTbxLabelButton, "Include Current Measurement Toolbox Label", 20, 74, 200, 10),
       plat::LeftText(kTbxLabelPreviewCaption, "Preview", 10, 92, 50, 10),
       plat::EditBox(kTbxLabelPreview, "", 10, 104, 220, 12, plat::kEsReadOnly),
       plat::DefaultButton(plat::kIdOk, "OK", 10, 128, 50, 14),
       plat::PushButton(kDpDialogReset, "Reset", 95, 128, 50, 14),
       plat::PushButton(plat::kIdCancel, "Cancel", 180, 128, 50, 14)});
  tb.centered = true;
  plat::RegisterDialogTemplate(kToolboxLabelDialog, tb);
}

int DataPack_ShowConfigureLabelDialog(plat::Window* owner, StepLabelSettings& settings, const std::string& stepName,
                                      int stepNumber) {
  // Set before the dialog opens, because the init message fills the controls from it.
  gLabel.work = settings;
  gLabel.stepName = stepName;
  gLabel.stepNumber = stepNumber;
  // Any result but 1, be it Cancel or a dialog that could not be opened, leaves the settings
  // untouched.
  if (plat::DialogBox(App_Instance(), kConfigureLabelDialog, owner, &LabelProc) != 1) return 0;
  settings = gLabel.work;
  // Edits made to the text before the custom text was switched off are dropped here.
  if (settings.customizeText != 1) settings.text = stepName.substr(0, 79);
  return 1;
}

int DataPack_ShowToolboxLabelDialog(plat::Window* owner, ToolboxLabelSettings& settings,
                                    const std::u16string& buttonLabel) {
  gToolbox.work = settings;
  // A second copy, because the working one is overwritten by editing and Reset needs the original.
  gToolbox.stored = settings;
  gToolbox.buttonLabel = buttonLabel;
  if (plat::DialogBox(App_Instance(), kToolboxLabelDialog, owner, &ToolboxLabelProc) != 1) return 0;
  settings = gToolbox.work;
  return 1;
}

}  // namespace app
