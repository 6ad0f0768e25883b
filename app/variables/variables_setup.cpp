// "Numerical Variables : Settings": the kind and digits of one numerical
// variable at a time, chosen with two spins; and the templates of the two
// tables' menus and of this dialog.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/placement.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "variables/ids.h"
#include "variables/variables.h"

namespace app {
namespace {

// Runs a modal dialog that edits the variable store directly: a radio click or a spin step goes
// through Variables_SetNumericalKind at once, so there is no pending copy to apply or throw away.
// SetupProc receives the messages, hands spin notifications to OnSpin, and ShowNumber and ShowKind
// then refresh the controls from the store. The number shown lives in S(), which outlasts the
// dialog. The templates must be registered before the dialog is opened, since it is looked up by
// its id.
constexpr int kTextSettings = 5, kTextOk = 128, kTextCancel = 129, kTextSignificantDigits = 150,
              kTextNumericalTitle = 166, kTextVariableNumber = 168, kTextNumberType = 169, kTextInteger = 170,
              kTextReal = 171;
// Upper limit for both the digits spin and the value ShowKind writes back; it matches the 0-13
// range of Variables_SetNumericalKind.
constexpr int kMaxDigits = 13;

// Shared by the handlers below and by successive openings: a dialog closed at variable 7 opens at
// variable 7 again.
struct SetupState {
  int number = 1;  // the variable shown, kept until the program ends
  WindowPlacement placement;
};

SetupState& S() {
  static SetupState state;
  return state;
}

void Enable(plat::Window* d, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(d, id), on); }

// The edit's number as typed (at most 19 characters, decimal): only the
// starting point of the next spin step.
int TypedNumber(plat::Window* d, int id) {
  // Text without a leading number reads as 0 and "12abc" as 12. Nineteen digits can exceed a long
  // long, where strtoll saturates; the clamp to a million then makes the cast to int and the
  // caller's added step free of overflow.
  std::string text = plat::GetDlgItemText(d, id).substr(0, 19);
  return static_cast<int>(std::clamp(std::strtoll(text.c_str(), nullptr, 10), -1000000LL, 1000000LL));
}

// Brings the kind controls in line with the store, and also writes back: an integer gets 0 digits,
// a real its digits clamped to 0-13. Merely stepping to a variable therefore normalises what it
// holds.
void ShowKind(plat::Window* d) {
  const int n = S().number;
  float value = 0;
  int real = 0, digits = 0;
  NumericalVariables_Get(n, &value, &real, &digits);
  if (real == 0) {
    plat::CheckRadioButton(d, kVarSetupInteger, kVarSetupReal, kVarSetupInteger);
    Variables_SetNumericalKind(n, 0, 0);
    plat::SetDlgItemText(d, kVarSetupDigits, "0");
    // An integer has no decimals to choose, so the digits edit and its spin are both locked until
    // Real is picked.
    Enable(d, kVarSetupDigits, false);
    Enable(d, kVarSetupDigitsSpin, false);
  } else {
    plat::CheckRadioButton(d, kVarSetupInteger, kVarSetupReal, kVarSetupReal);
    digits = std::clamp(digits, 0, kMaxDigits);
    Variables_SetNumericalKind(n, 1, digits);
    plat::SetDlgItemText(d, kVarSetupDigits, plat::FormatC("%d", digits));
    Enable(d, kVarSetupDigits, true);
    Enable(d, kVarSetupDigitsSpin, true);
  }
}

// Rewriting the edit replaces whatever was typed with the clamped number: 50 typed and stepped up
// becomes 21 or more, is held at 20, and 20 is shown.
void ShowNumber(plat::Window* d) {
  plat::SetDlgItemText(d, kVarSetupNumber, plat::FormatC("%d", S().number));
  ShowKind(d);
}

void SetTexts(plat::Window* d) {
  plat::SetWindowText(d, Utf16ToUtf8(UiText_Get(kTextNumericalTitle)) + " : " +
                             Utf16ToUtf8(UiText_Get(kTextSettings)));
  UiText_SetDlgItemLabel(d, kVarSetupNumberLabel, kTextVariableNumber);
  UiText_SetDlgItemLabel(d, kVarSetupKindLabel, kTextNumberType);
  UiText_SetDlgItemLabel(d, kVarSetupDigitsLabel, kTextSignificantDigits);
  UiText_SetDlgItemText(d, kVarSetupInteger, kTextInteger);
  UiText_SetDlgItemText(d, kVarSetupReal, kTextReal);
  UiText_SetDlgItemText(d, plat::kIdOk, kTextOk);
  UiText_SetDlgItemText(d, plat::kIdCancel, kTextCancel);
}

// The first opening after program start comes up over the numerical table;
// later ones where the dialog was last closed.
void Place(plat::Window* d) {
  WindowPlacement& p = S().placement;
  if (p.firstPlacement) {
    plat::Rect table;
    // When the table is closed or its rectangle cannot be read, the flag stays set here and
    // App_PlaceWindow gets the placement unchanged.
    if (plat::Window* w = Variables_GetNumericalWindow(); w && plat::GetWindowRect(w, &table)) {
      p.left = table.left;
      p.top = table.top;
      p.firstPlacement = 0;
    }
  }
  App_PlaceWindow(d, p);
}

// An arrow of a spin: the step from the edit's typed number, which the
// dialog writes itself (the control's own move is refused).
bool OnSpin(plat::Window* d, plat::LParam lParam) {
  auto* step = reinterpret_cast<const plat::NmUpDown*>(lParam);
  const int delta = step->delta < 1 ? 1 : -1;  // the up arrow arrives as -1
  if (step->hdr.idFrom == static_cast<std::uintptr_t>(kVarSetupNumberSpin)) {
    // The number becomes current before ShowNumber runs, because ShowKind reads S().number. An
    // empty edit counts as 0, so either arrow leads to variable 1.
    S().number = std::clamp(TypedNumber(d, kVarSetupNumber) + delta, 1, kVariableCount);
    ShowNumber(d);
  } else if (step->hdr.idFrom == static_cast<std::uintptr_t>(kVarSetupDigitsSpin)) {
    const int digits = std::clamp(TypedNumber(d, kVarSetupDigits) + delta, 0, kMaxDigits);
    float value = 0;
    int real = 0, old = 0;
    // Read only to pass the present kind on unchanged, since the setter takes kind and digits
    // together. With 13 typed, the up arrow gives 14, clamped back to 13.
    NumericalVariables_Get(S().number, &value, &real, &old);
    Variables_SetNumericalKind(S().number, real, digits);
    plat::SetDlgItemText(d, kVarSetupDigits, plat::FormatC("%d", digits));
  } else {
    return false;
  }
  // A dialog procedure's return value only says the message was handled; the notification's own
  // answer goes through this slot, and nonzero there stops the control from moving itself.
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
  return true;
}

std::intptr_t SetupProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      Place(d);
      SetTexts(d);
      ShowNumber(d);
      return 1;
    case plat::kWmNotify: {
      if (!lParam) return 0;
      auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      // The code is tested before OnSpin because only this notification carries the NmUpDown
      // structure OnSpin casts to.
      return header->code == plat::kUdnDeltaPos && OnSpin(d, lParam) ? 1 : 0;
    }
    // Runs after OK and Cancel alike, so the position is remembered either way.
    case plat::kWmDestroy: App_RememberPlacement(d, S().placement); return 0;
    case plat::kWmCommand: break;
    default: return 0;
  }
  // Only the control id is looked at. Typing in an edit falls to the default case and stores
  // nothing until an arrow is pressed.
  switch (plat::LoWord(wParam)) {
    case kVarSetupInteger:
      Variables_SetNumericalKind(S().number, 0, 0);
      // The setter is called first, as ShowKind rereads the store to pick the radio button and
      // lock the digits.
      ShowKind(d);
      return 1;
    case kVarSetupReal: {
      float value = 0;
      int real = 0, digits = 0;
      NumericalVariables_Get(S().number, &value, &real, &digits);
      // Keeps the stored digits, but passing through Integer has set them to 0: a real with 3
      // digits switched to Integer and back shows 0.
      Variables_SetNumericalKind(S().number, 1, digits);
      ShowKind(d);
      return 1;
    }
    case plat::kIdOk:
      // Kinds and digits are already stored by now; what OK adds is rewriting the table's cells in
      // their new format.
      Variables_ShowNumericalValues();
      if (plat::Window* table = Variables_GetNumericalWindow()) plat::SetFocus(table);
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel:
      // Kinds and digits changed here stay changed; only the cells are not
      // rewritten.
      plat::EndDialog(d, 0);
      return 1;
    default: return 0;
  }
}

}  // namespace

int Variables_ShowSetupDialog(plat::Window* owner) {
  // A result other than 1 counts as Cancel, including a dialog that could not be created.
  return plat::DialogBox(nullptr, kVariablesSetupDialog, owner, &SetupProc) == 1 ? 1 : 0;
}

// The ids given here are what SetupProc and the text setters address, so a control and its handler
// must change together. The dialog's English captions are replaced by SetTexts when it opens. Each
// spin starts where its edit ends: 20 + 30 = 50 for the number, 90 + 26 = 116 for the digits.
void Variables_RegisterTemplates() {
  using namespace plat;
  RegisterMenuTemplate(kNumericalVariablesMenu,
                       {MenuItemDecl("File", {{"Save as", kVarNumSaveAs}, {"Load", kVarNumLoad}, {"Print", kVarNumPrint}}),
                        {"Settings", kVarNumSettings}});
  RegisterMenuTemplate(kStringVariablesMenu,
                       {MenuItemDecl("File", {{"Save as", kVarStrSaveAs}, {"Load", kVarStrLoad}, {"Print", kVarStrPrint}})});
  RegisterDialogTemplate(
      kVariablesSetupDialog,
      ModalDialogTemplate("Numerical Variables : Settings", 150, 140,
                          {LeftText(kVarSetupNumberLabel, "Setup Numerical Variable Number:", 7, 7, 136, 10),
                           EditBox(kVarSetupNumber, "", 20, 19, 30, 12),
                           UpDown(kVarSetupNumberSpin, 50, 19, 10, 12),
                           LeftText(kVarSetupKindLabel, "Number Type:", 7, 38, 100, 10),
                           RadioButton(kVarSetupInteger, "Integer", 20, 50, 60, 10),
                           RadioButton(kVarSetupReal, "Real", 20, 62, 60, 10),
                           LeftText(kVarSetupDigitsLabel, "Significant Digits:", 7, 82, 80, 10),
                           EditBox(kVarSetupDigits, "", 90, 80, 26, 12),
                           UpDown(kVarSetupDigitsSpin, 116, 80, 10, 12),
                           DefaultButton(kIdOk, "OK", 18, 115, 50, 14),
                           PushButton(kIdCancel, "Cancel", 82, 115, 50, 14)}));
}

}  // namespace app
