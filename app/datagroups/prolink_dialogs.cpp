// The two ProLink settings dialogs: the 15 text and 15 numeric factors of a
// database ("Configure ProLink Factors") and what one result producer sends
// ("Configure ProLink Data Output"). Each edits a working copy; OK hands it
// to the caller's record.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/ids.h"
#include "datagroups/prolink_ids.h"
#include "datagroups/prolink_state.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"

namespace app {

// Two modal dialogs are driven by file-wide state objects, because a dialog procedure gets no
// pointer to its caller's data. A Show function puts the caller's record in `exchange`, runs the
// dialog and clears the pointer again. In between, the procedure changes `work`, and the Show and
// Enable helpers redraw the controls from it, so `work` and not the controls decides what is on.
// Typed text lives only in the edit boxes until a store step reads it back, so that step has to
// come before a redraw. The templates at the end supply the controls and are registered under the
// numbers the Show functions use.
void ProLink_RegisterCustomizeTemplate();

namespace {

// These limits apply when a field is read back, not while the user types, so a longer text stays
// visible until it is next stored.
constexpr size_t kFactorTextBytes = 31, kOutputTextBytes = 79, kNumberBytes = 19;
constexpr int kVariableLast = 20;

std::string Text(plat::Window* d, int id) { return plat::GetDlgItemText(d, id); }
void SetNumber(plat::Window* d, int id, int n) { plat::SetDlgItemText(d, id, plat::FormatC("%d", n)); }
void Check(plat::Window* d, int id, bool on) { plat::CheckDlgButton(d, id, on ? plat::kBstChecked : plat::kBstUnchecked); }
void Enable(plat::Window* d, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(d, id), on); }

// A spin press on this dialog: +1 for the up arrow, -1 for the down one
// (only the delta's sign counts), 0 for anything else. The dialog writes
// the field itself, so the arrow's own move is refused.
int SpinDirection(plat::Window* d, unsigned message, plat::LParam lParam, int* id) {
  // A zero lParam is turned away before it is read as a notification header.
  if (message != plat::kWmNotify || !lParam) return 0;
  const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  if (header->code != plat::kUdnDeltaPos) return 0;
  // The answer to a notification travels in the window's message result: the 1 refuses the arrow's
  // move, and it counts only if the procedure itself also returns nonzero.
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
  *id = static_cast<int>(header->idFrom);
  // The sign is turned round: a delta of -1 gives +1, so the up arrow raises the number. `id` is
  // written only on this path, where the result is nonzero.
  return reinterpret_cast<const plat::NmUpDown*>(lParam)->delta > 0 ? -1 : 1;
}

// A number field stepped by one and clamped; an empty field keeps the
// stored number.
int Stepped(plat::Window* d, int field, int stored, int direction, int last) {
  const std::string typed = Text(d, field);
  // The text in the field wins over the stored number. With 3 stored and 12 typed, an up press
  // gives 13; with the field empty it gives 4.
  const int from = typed.empty() ? stored : std::atoi(typed.c_str());
  // The number stops at the ends and does not wrap: with last = 20, 20 stepped up stays 20, 1
  // stepped down stays 1, and a typed 50 stepped down becomes 20.
  return std::clamp(from + direction, 1, last);
}

// ---- factors ---------------------------------------------------------------------------------

struct FactorsDialog {
  // Holds all factors, not just the two on screen, so edits to several of them last until OK or
  // Cancel.
  ProLinkFactorSet work;
  // Borrowed from the caller and set only while ProLink_ShowFactorsDialog runs; null otherwise.
  ProLinkFactorSet* exchange = nullptr;
  // Counted from 1, as the user sees them, and each kept within 1..15 by Stepped.
  int shownText = 1, shownNumeric = 1;
  // 1 from the end of the dialog's set-up until its window is destroyed.
  int open = 0;
  // Lives on between runs, so the next opening can use the place remembered by OK or Cancel.
  WindowPlacement placement;
};
FactorsDialog gFactors;

// Turns the shown number into an index, so factor 15 is element 14. A shown number of 0 would wrap
// to a huge index, hence the lower bound of 1 in Stepped.
ProLinkFactor& ShownText() { return gFactors.work.text[static_cast<size_t>(gFactors.shownText - 1)]; }
ProLinkFactor& ShownNumeric() { return gFactors.work.numeric[static_cast<size_t>(gFactors.shownNumeric - 1)]; }

// Works from the stored choices, so it must run after they change. With text factors on and a user
// value chosen, the value box is enabled and the three variable controls are not; with text
// factors off, both are disabled.
void EnableFactorControls(plat::Window* d) {
  const ProLinkFactorSet& w = gFactors.work;
  const bool text = w.textOn == 1, numeric = w.numericOn == 1;
  // Walks the control numbers from the label to the last radio button, so those ids must stay
  // consecutive and hold nothing from the numeric half.
  for (int id = kPfTextLabel; id <= kPfTextUser; ++id) Enable(d, id, text);
  const bool textVariable = text && ShownText().source != kProLinkUserValue;
  for (int id : {kPfTextVariableLabel, kPfTextVariable, kPfTextVariableSpin}) Enable(d, id, textVariable);
  Enable(d, kPfTextValue, text && !textVariable);
  for (int id = kPfNumericLabel; id <= kPfNumericUser; ++id) Enable(d, id, numeric);
  const bool numericVariable = numeric && ShownNumeric().source != kProLinkUserValue;
  for (int id : {kPfNumericVariableLabel, kPfNumericVariable, kPfNumericVariableSpin}) Enable(d, id, numericVariable);
  Enable(d, kPfNumericValue, numeric && !numericVariable);
}

// Refills both halves of the dialog from `work`. Text that was typed but not stored is
// overwritten, so callers run StoreShownFactors first unless they mean to drop it.
void ShowFactors(plat::Window* d) {
  const ProLinkFactorSet& w = gFactors.work;
  Check(d, kPfTextOn, w.textOn == 1);
  Check(d, kPfNumericOn, w.numericOn == 1);
  const ProLinkFactor& t = ShownText();
  SetNumber(d, kPfTextNumber, gFactors.shownText);
  plat::SetDlgItemText(d, kPfTextName, t.label);
  Check(d, kPfTextString, t.source == kProLinkStringVariable);
  Check(d, kPfTextNumerical, t.source == kProLinkNumericalVariable);
  Check(d, kPfTextUser, t.source == kProLinkUserValue);
  SetNumber(d, kPfTextVariable, t.variable);
  plat::SetDlgItemText(d, kPfTextValue, t.value);
  const ProLinkFactor& n = ShownNumeric();
  SetNumber(d, kPfNumericNumber, gFactors.shownNumeric);
  plat::SetDlgItemText(d, kPfNumericName, n.label);
  // The numeric half has only two choices, so every source other than a user value is shown as a
  // numerical variable.
  Check(d, kPfNumericNumerical, n.source != kProLinkUserValue);
  Check(d, kPfNumericUser, n.source == kProLinkUserValue);
  SetNumber(d, kPfNumericVariable, n.variable);
  plat::SetDlgItemText(d, kPfNumericValue, n.value);
  EnableFactorControls(d);
}

// What was typed for the two shown factors, before another one is shown.
void StoreShownFactors(plat::Window* d) {
  // The variable number is not read here because the spin branch writes it straight into the
  // factor.
  ProLinkFactor& t = ShownText();
  t.label = CutText(Text(d, kPfTextName), kFactorTextBytes);
  t.value = CutText(Text(d, kPfTextValue), kFactorTextBytes);
  ProLinkFactor& n = ShownNumeric();
  n.label = CutText(Text(d, kPfNumericName), kFactorTextBytes);
  n.value = CutText(Text(d, kPfNumericValue), kFactorTextBytes);
}

std::intptr_t FactorsDialogProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, gFactors.placement);
    // Set before ShowFactors, which uses both numbers to pick the factors it displays.
    gFactors.shownText = gFactors.shownNumeric = 1;
    ShowFactors(d);
    gFactors.open = 1;
    return 1;
  }
  if (message == plat::kWmDestroy) {
    gFactors.open = 0;
    return 0;
  }
  int spin = 0;
  if (const int direction = SpinDirection(d, message, lParam, &spin)) {
    switch (spin) {
      case kPfTextSpin:
      case kPfNumericSpin: {
        // Must come before the shown number changes, or the typed label and value would land in
        // the next factor. Both halves are stored because ShowFactors refills both.
        StoreShownFactors(d);
        const bool text = spin == kPfTextSpin;
        int& shown = text ? gFactors.shownText : gFactors.shownNumeric;
        shown = Stepped(d, text ? kPfTextNumber : kPfNumericNumber, shown, direction, kProLinkFactorCount);
        ShowFactors(d);
        return 1;
      }
      case kPfTextVariableSpin:
      case kPfNumericVariableSpin: {
        const bool text = spin == kPfTextVariableSpin;
        ProLinkFactor& f = text ? ShownText() : ShownNumeric();
        const int field = text ? kPfTextVariable : kPfNumericVariable;
        f.variable = Stepped(d, field, f.variable, direction, kVariableLast);
        // Only this one field is refreshed, so a label or value being typed stays untouched
        // without being stored.
        SetNumber(d, field, f.variable);
        return 1;
      }
      default: return 0;
    }
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  ProLinkFactorSet& w = gFactors.work;
  switch (id) {
    case kPfTextOn:
    case kPfNumericOn:
    case kPfTextString:
    case kPfTextNumerical:
    case kPfTextUser:
    case kPfNumericNumerical:
    case kPfNumericUser:
      StoreShownFactors(d);
      // The switch is flipped in `work` and ShowFactors then sets the check mark to match; the
      // mark itself is never read.
      if (id == kPfTextOn) w.textOn = w.textOn == 1 ? 0 : 1;
      else if (id == kPfNumericOn) w.numericOn = w.numericOn == 1 ? 0 : 1;
      else if (id == kPfTextString) ShownText().source = kProLinkStringVariable;
      else if (id == kPfTextNumerical) ShownText().source = kProLinkNumericalVariable;
      else if (id == kPfTextUser) ShownText().source = kProLinkUserValue;
      else ShownNumeric().source = id == kPfNumericUser ? kProLinkUserValue : kProLinkNumericalVariable;
      ShowFactors(d);
      return 1;
    case kDpDialogReset:
      // Goes to a default-built set, not to what the dialog opened with. The caller's record
      // changes only if OK follows.
      w = ProLinkFactorSet();
      gFactors.shownText = gFactors.shownNumeric = 1;
      ShowFactors(d);
      return 1;
    case plat::kIdOk:
      // The two factors on screen may hold text that has not reached `work` yet, so it is
      // collected before the copy.
      StoreShownFactors(d);
      if (gFactors.exchange) *gFactors.exchange = w;
      App_RememberPlacement(d, gFactors.placement);
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(d, gFactors.placement);
      plat::EndDialog(d, 0);
      return 1;
    default: return 0;
  }
}

// ---- output --------------------------------------------------------------------------------------

struct OutputFieldIds {
  // A pointer to member names which part of the settings a row edits, so the same loops serve all
  // three rows.
  ProLinkOutputField ProLinkOutputSettings::*field;
  int on, numerical, string, user, variableLabel, variable, spin, text;
};
// The row order matters: RegisterOutputTemplate pairs its titles with these rows by index.
constexpr OutputFieldIds kOutputFields[3] = {
    {&ProLinkOutputSettings::source, kPoSourceOn, kPoSourceNumerical, kPoSourceString, kPoSourceUser,
     kPoSourceVariableLabel, kPoSourceVariable, kPoSourceVariableSpin, kPoSourceText},
    {&ProLinkOutputSettings::extra, kPoExtraOn, kPoExtraNumerical, kPoExtraString, kPoExtraUser,
     kPoExtraVariableLabel, kPoExtraVariable, kPoExtraVariableSpin, kPoExtraText},
    {&ProLinkOutputSettings::note, kPoNoteOn, kPoNoteNumerical, kPoNoteString, kPoNoteUser, kPoNoteVariableLabel,
     kPoNoteVariable, kPoNoteVariableSpin, kPoNoteText},
};

struct OutputDialog {
  // Loaded from `exchange` when the dialog is set up, so edits left over from a cancelled run are
  // replaced.
  ProLinkOutputSettings work;
  ProLinkOutputSettings* exchange = nullptr;
  WindowPlacement placement;
};
OutputDialog gOutput;

// Three levels decide: sending, then the row's own switch, then its kind. With sending off even
// the row switches are disabled, but their stored values remain and apply again once sending is
// turned on.
void EnableOutputControls(plat::Window* d) {
  const bool send = gOutput.work.send == 1;
  for (const OutputFieldIds& f : kOutputFields) {
    const ProLinkOutputField& field = gOutput.work.*f.field;
    const bool on = send && field.on == 1;
    const bool variable = on && field.kind != kProLinkUserValue;
    Enable(d, f.on, send);
    for (int id : {f.numerical, f.string, f.user}) Enable(d, id, on);
    for (int id : {f.variableLabel, f.variable, f.spin}) Enable(d, id, variable);
    Enable(d, f.text, on && !variable);
  }
}

// Overwrites the typed numbers and texts, so it is used only at opening and on Reset.
void ShowOutput(plat::Window* d) {
  Check(d, kPoSend, gOutput.work.send == 1);
  for (const OutputFieldIds& f : kOutputFields) {
    const ProLinkOutputField& field = gOutput.work.*f.field;
    Check(d, f.on, field.on == 1);
    Check(d, f.numerical, field.kind == kProLinkNumericalVariable);
    Check(d, f.string, field.kind == kProLinkStringVariable);
    Check(d, f.user, field.kind == kProLinkUserValue);
    SetNumber(d, f.variable, field.variable);
    plat::SetDlgItemText(d, f.text, field.text);
  }
  EnableOutputControls(d);
}

// OK: every variable number must be 1..20, used or not.
bool StoreOutput(plat::Window* d) {
  // All three numbers are checked before any is stored. With 5, 7 and 21 the third fails, and
  // `work` keeps its old numbers and texts.
  int numbers[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::string typed = CutText(Text(d, kOutputFields[i].variable), kNumberBytes);
    // An empty field reads as 0 and so fails the range check below.
    numbers[i] = std::atoi(typed.c_str());
    if (numbers[i] < 1 || numbers[i] > kVariableLast) {
      App_MessageBox(d, "Invalid Variable Number", "ERROR!", plat::kMbOk);
      return false;
    }
  }
  for (int i = 0; i < 3; ++i) {
    ProLinkOutputField& field = gOutput.work.*kOutputFields[i].field;
    field.variable = numbers[i];
    field.text = CutText(Text(d, kOutputFields[i].text), kOutputTextBytes);
  }
  // Reached only with three valid numbers, so a refused OK changes neither the caller's record nor
  // the settings passed on in the next line.
  if (gOutput.exchange) *gOutput.exchange = gOutput.work;
  ProLink_SetOutputSettings(gOutput.work);
  return true;
}

std::intptr_t ConfigureOutputDialogProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, gOutput.placement);
    if (gOutput.exchange) gOutput.work = *gOutput.exchange;
    ShowOutput(d);
    return 1;
  }
  int spin = 0;
  if (const int direction = SpinDirection(d, message, lParam, &spin)) {
    for (const OutputFieldIds& f : kOutputFields) {
      if (spin != f.spin) continue;
      ProLinkOutputField& field = gOutput.work.*f.field;
      // This field can be typed in, so the step starts from what it shows, even if that was never
      // stored.
      field.variable = Stepped(d, f.variable, field.variable, direction, kVariableLast);
      SetNumber(d, f.variable, field.variable);
      return 1;
    }
    return 0;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  for (const OutputFieldIds& f : kOutputFields) {
    ProLinkOutputField& field = gOutput.work.*f.field;
    if (id == f.on) field.on = field.on == 1 ? 0 : 1;
    else if (id == f.numerical) field.kind = kProLinkNumericalVariable;
    else if (id == f.string) field.kind = kProLinkStringVariable;
    else if (id == f.user) field.kind = kProLinkUserValue;
    else continue;
    // ShowOutput would wipe typed numbers and texts here, since they reach `work` only on OK;
    // enabling and disabling leaves them alone.
    EnableOutputControls(d);
    return 1;
  }
  switch (id) {
    case kPoSend:
      gOutput.work.send = gOutput.work.send == 1 ? 0 : 1;
      EnableOutputControls(d);
      return 1;
    case kDpDialogReset:
      // Back to what the dialog opened with.
      if (gOutput.exchange) gOutput.work = *gOutput.exchange;
      ShowOutput(d);
      return 1;
    case plat::kIdOk:
      // Returns without EndDialog, so the dialog stays open with the user's entries for
      // correction.
      if (!StoreOutput(d)) return 1;
      App_RememberPlacement(d, gOutput.placement);
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(d, gOutput.placement);
      plat::EndDialog(d, 0);
      return 1;
    default: return 0;
  }
}

// ---- templates -------------------------------------------------------------------------------------

void RegisterFactorsTemplate() {
  using namespace plat;
  // Read-only leaves the arrows as the user's way to change these numbers, which keeps them inside
  // the range Stepped allows.
  const unsigned number = kEsReadOnly | kEsNumber;
  DialogTemplate t = ModalDialogTemplate(
      "Configure ProLink Factors", 330, 200,
      {GroupBox(-1, "Text Factors", 6, 4, 156, 170),
       CheckBox(kPfTextOn, "Configure Text Factors", 12, 16, 140, 10),
       LeftText(kPfTextLabel, "Text Factor # (1-15):", 12, 32, 80, 10),
       EditBox(kPfTextNumber, "", 96, 30, 30, 12, number), UpDown(kPfTextSpin, 126, 30, 10, 12),
       LeftText(kPfTextNameLabel, "Label:", 12, 48, 30, 10), EditBox(kPfTextName, "", 44, 46, 110, 12),
       RadioButton(kPfTextString, "Use String Variable", 12, 64, 140, 10, kWsGroup),
       RadioButton(kPfTextNumerical, "Use Numerical Variable", 12, 76, 140, 10),
       RadioButton(kPfTextUser, "User-Selected Text", 12, 88, 140, 10),
       EditBox(kPfTextValue, "", 24, 100, 130, 12),
       LeftText(kPfTextVariableLabel, "Variable #:", 12, 120, 50, 10),
       EditBox(kPfTextVariable, "", 64, 118, 30, 12, number), UpDown(kPfTextVariableSpin, 94, 118, 10, 12),
       GroupBox(-1, "Numeric Factors", 168, 4, 156, 170),
       CheckBox(kPfNumericOn, "Configure Numeric Factors", 174, 16, 140, 10),
       LeftText(kPfNumericLabel, "Numeric Factor # (1-15):", 174, 32, 84, 10),
       EditBox(kPfNumericNumber, "", 260, 30, 30, 12, number), UpDown(kPfNumericSpin, 290, 30, 10, 12),
       LeftText(kPfNumericNameLabel, "Label:", 174, 48, 30, 10), EditBox(kPfNumericName, "", 206, 46, 110, 12),
       RadioButton(kPfNumericNumerical, "Use Numerical Variable", 174, 64, 140, 10, kWsGroup),
       RadioButton(kPfNumericUser, "User-Selected Number", 174, 76, 140, 10),
       EditBox(kPfNumericValue, "", 186, 88, 130, 12, kEsNumber),
       LeftText(kPfNumericVariableLabel, "Variable #:", 174, 120, 50, 10),
       EditBox(kPfNumericVariable, "", 226, 118, 30, 12, number), UpDown(kPfNumericVariableSpin, 256, 118, 10, 12),
       DefaultButton(kIdOk, "OK", 6, 180, 50, 14), PushButton(kDpDialogReset, "Reset", 62, 180, 50, 14),
       PushButton(kIdCancel, "Cancel", 118, 180, 50, 14)});
  RegisterDialogTemplate(kProLinkFactorsDialog, t);
}

void RegisterOutputTemplate() {
  using namespace plat;
  std::vector<DialogItem> items = {CheckBox(kPoSend, "Send result to active ProLink database", 8, 6, 200, 10)};
  const char* titles[3] = {"Add data to Source field", "Add data to Extra field", "Add Note"};
  for (int i = 0; i < 3; ++i) {
    const OutputFieldIds& f = kOutputFields[i];
    // Rows start at 22, 84 and 146. The last text box ends at 146 + 34 + 12 = 192, above the
    // buttons at 212; a taller row would need those and the dialog height moved.
    const int y = 22 + i * 62;
    items.push_back(CheckBox(f.on, titles[i], 8, y, 160, 10, kWsGroup));
    // The group flag on the first radio button starts a fresh set, so a choice in one row does not
    // clear another row's.
    items.push_back(RadioButton(f.numerical, "Use Numerical Variable", 20, y + 12, 110, 10, kWsGroup));
    items.push_back(RadioButton(f.string, "Use String Variable", 20, y + 24, 110, 10));
    items.push_back(RadioButton(f.user, "User-Selected Text:", 20, y + 36, 80, 10));
    items.push_back(LeftText(f.variableLabel, "Variable:", 140, y + 12, 36, 10));
    // Unlike the factor dialog's number boxes this one accepts typing, and the digits-only style
    // does not limit the size, which is why StoreOutput checks the range.
    items.push_back(EditBox(f.variable, "", 178, y + 10, 30, 12, kEsNumber));
    items.push_back(UpDown(f.spin, 208, y + 10, 10, 12));
    items.push_back(EditBox(f.text, "", 102, y + 34, 150, 12));
  }
  items.push_back(DefaultButton(kIdOk, "OK", 8, 212, 50, 14));
  items.push_back(PushButton(kDpDialogReset, "Reset", 64, 212, 50, 14));
  items.push_back(PushButton(kIdCancel, "Cancel", 120, 212, 50, 14));
  RegisterDialogTemplate(kProLinkOutputDialog, ModalDialogTemplate("Configure ProLink Data Output", 262, 232, items));
}

}  // namespace

// Returns 1 only after OK; a null record, Cancel or any other dialog result gives 0. The caller's
// record must stay alive for the whole call, since OK writes through the pointer.
int ProLink_ShowFactorsDialog(plat::Window* owner, ProLinkFactorSet* factors) {
  if (!factors) return 0;
  gFactors.exchange = factors;
  // Copied before the dialog starts, because the procedure's set-up step displays `work` without
  // loading it.
  gFactors.work = *factors;
  const int result = static_cast<int>(plat::DialogBox(App_Instance(), kProLinkFactorsDialog, owner, &FactorsDialogProc));
  gFactors.exchange = nullptr;
  return result == 1 ? 1 : 0;
}

int ProLink_ShowOutputDialog(plat::Window* owner, ProLinkOutputSettings* settings) {
  if (!settings) return 0;
  gOutput.exchange = settings;
  const int result =
      static_cast<int>(plat::DialogBox(App_Instance(), kProLinkOutputDialog, owner, &ConfigureOutputDialogProc));
  // Cleared once the modal call is over, so no pointer to the caller's record is kept.
  gOutput.exchange = nullptr;
  return result == 1 ? 1 : 0;
}

// Has to run before either dialog is shown, as they are opened by template number alone.
void ProLink_RegisterDialogTemplates() {
  ProLink_RegisterCustomizeTemplate();
  RegisterFactorsTemplate();
  RegisterOutputTemplate();
}

}  // namespace app
