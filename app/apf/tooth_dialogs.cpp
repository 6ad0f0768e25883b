// The tooth checker's two dialogs, "Setup Entities: Tooth-Checker Settings"
// and its "Configure Label for Data Group", and the label they set up.
//
// Each dialog edits a copy: the settings dialog copies the committed
// settings and label settings, the label dialog copies the settings
// dialog's label copy and hands it back on OK. Only the settings dialog's
// OK commits, so its Cancel also drops what the label dialog accepted.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

#include "apf/ids.h"
#include "apf/templates.h"
#include "apf/tooth_checker.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "variables/variables.h"

namespace app {
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

// Runs two nested modal dialogs on the copies in `gTooth` and builds the label text they
// configure. Button and spin messages change a copy at once and refresh the controls that depend
// on it; the threshold stays in its field until OK, when it is checked. The label is a sequence of
// part codes, packed at the front of an array with zeros behind. `Join` walks that sequence for
// both the label sent with a point and the preview, and the two callers supply different texts for
// the parts.
constexpr int kHelpTopic = 11;
constexpr float kDefaultThreshold = 0.25f;
constexpr int kLeastVariable = 1, kMostVariable = 20;
// The threshold is read from a buffer of 80 characters.
constexpr std::size_t kMostThresholdChars = 79;

// Indexed by profile - 1 and then by kind, so roots come before crests, unlike in the order of the
// lists.
constexpr const char16_t* kPointTexts[2][2] = {{u"Profile #1 - Root Point #", u"Profile #1 - Crest Point #"},
                                               {u"Profile #2 - Root Point #", u"Profile #2 - Crest Point #"}};
// Indexed by list number, so the order must match that of the checker's lists.
constexpr const char* kOutputTexts[kToothListCount] = {
    "Profile #1 Crests to Data Group #", "Profile #1 Roots to Data Group #", "Profile #2 Crests to Data Group #",
    "Profile #2 Roots to Data Group #"};

// At most `room` units, never ending inside a surrogate pair.
std::u16string Cut(std::u16string text, std::size_t room) {
  if (text.size() <= room) return text;
  std::size_t end = room;
  // A high surrogate as the last kept unit would lose its partner. With room 3, two letters
  // followed by a surrogate pair are cut to the two letters.
  if (end > 0 && text[end - 1] >= 0xD800 && text[end - 1] <= 0xDBFF) --end;
  text.resize(end);
  return text;
}

bool PartOn(const ToothCheckerLabelSettings& label, std::int32_t code) {
  switch (code) {
    case kToothLabelText: return label.useLabelText == 1;
    case kToothLabelStringVariable: return label.appendStringVariable == 1;
    case kToothLabelNumericalVariable: return label.appendNumericalVariable == 1;
    // Stands for the point numbers: `Join` has turned away codes outside 1 to 4 before asking.
    default: return label.appendPointNumbers == 1;
  }
}

// The parts switched on, in their order, each's text from `part`; joined
// by one blank, trimmed, and cut to the label's room.
template <class Part>
std::u16string Join(const ToothCheckerLabelSettings& label, Part part) {
  std::u16string text;
  bool first = true;
  for (std::int32_t code : label.partOrder) {
    // A 0 marks the end of the order, and any other code out of range ends the label in the same
    // way.
    if (code < kToothLabelText || code > kToothLabelPointNumbers) break;
    // The order may hold a part whose box is off; it adds neither text nor a blank.
    if (!PartOn(label, code)) continue;
    const std::u16string piece = part(code);
    // The flag, not an empty text, decides on the blank, so an empty first piece is still followed
    // by one, which the trimming takes off.
    text = first ? piece : text + u" " + piece;
    first = false;
  }
  // Trimmed before the cut, so that blanks at the start do not use up the room.
  String_TrimW(text);
  text = Cut(std::move(text), kToothLabelMostChars);
  // The cut may fall right after a blank, hence the second trimming.
  String_TrimW(text);
  return text;
}

std::u16string Number(int n) { return Utf8ToUtf16(std::to_string(n)); }

// GUI thread only; the placements outlive the dialogs.
struct ToothDialogs {
  WindowPlacement settingsPlacement, labelPlacement;
  ToothCheckerSettings settings;         // the settings dialog's copy
  ToothCheckerLabelSettings label;       // ... of the label settings
  ToothCheckerLabelSettings labelWork;   // the label dialog's copy of that
  // Writing an edit field makes it send a change notice while the call is still running;
  // `LabelProc` ignores commands while this is set.
  bool filling = false;                  // the label dialog writes its own fields
};
ToothDialogs gTooth;

void Enable(Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }
bool Checked(Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked; }
void Check(Window* dialog, int id, bool on) {
  plat::CheckDlgButton(dialog, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}
// The spin direction of an up-down notice: a delta of 0 or less steps up.
int SpinStep(LParam lParam) { return reinterpret_cast<const plat::NmUpDown*>(lParam)->delta <= 0 ? 1 : -1; }

// ---- "Configure Label for Data Group" ----------------------------------------------

void EnableLabelControls(Window* d) {
  // Works on two levels: the part boxes need customizing switched on, and a part's fields need its
  // own box as well. Disabled controls keep their values.
  const ToothCheckerLabelSettings& w = gTooth.labelWork;
  const bool on = w.customizeLabel == 1;
  for (int id : {kTlUseText, kTlString, kTlNumerical, kTlPointNumbers}) Enable(d, id, on);
  Enable(d, kTlText, on && w.useLabelText == 1);
  for (int id : {kTlStringNumber, kTlStringSpin}) Enable(d, id, on && w.appendStringVariable == 1);
  for (int id : {kTlNumericalNumber, kTlNumericalSpin}) Enable(d, id, on && w.appendNumericalVariable == 1);
}

// The preview also appears while customizing is off, because composing it does not test that
// switch.
void ShowPreview(Window* d) {
  plat::SetDlgItemText(d, kTlPreview, Utf16ToUtf8(APF_PreviewToothCheckerLabel(gTooth.labelWork)));
}

// Clears the flag on leaving, so it must not be called while `FillLabel` is filling; that function
// writes its fields directly.
void SetOwnText(Window* d, int id, const std::string& text) {
  gTooth.filling = true;
  plat::SetDlgItemText(d, id, text);
  gTooth.filling = false;
}

void FillLabel(Window* d) {
  const ToothCheckerLabelSettings& w = gTooth.labelWork;
  // Covers all the fields at once, as a notice from the first would otherwise be handled while the
  // later ones still show old values.
  gTooth.filling = true;
  Check(d, kTlCustomize, w.customizeLabel == 1);
  Check(d, kTlUseText, w.useLabelText == 1);
  Check(d, kTlString, w.appendStringVariable == 1);
  Check(d, kTlNumerical, w.appendNumericalVariable == 1);
  Check(d, kTlPointNumbers, w.appendPointNumbers == 1);
  plat::SetDlgItemText(d, kTlText, Utf16ToUtf8(w.labelText));
  plat::SetDlgItemText(d, kTlStringNumber, plat::FormatC("%d", w.stringVariableNumber));
  plat::SetDlgItemText(d, kTlNumericalNumber, plat::FormatC("%d", w.numericalVariableNumber));
  // The preview written below needs no flag, since `LabelProc` has no case for its notices.
  gTooth.filling = false;
  EnableLabelControls(d);
  ShowPreview(d);
}

// A typed variable number is held within 1 to 20 and shown so at once; an
// empty field keeps the number the spin control starts from.
void ReadVariableNumber(Window* d, int id, std::int32_t* number) {
  const std::string text = plat::GetDlgItemText(d, id);
  if (text.empty()) return;
  // "0" becomes 1 and "25" becomes 20. Text without digits reads as 0 and so becomes 1, and a
  // number too long for the type saturates and ends at 20.
  const long long typed = std::strtoll(text.c_str(), nullptr, 10);
  *number = static_cast<std::int32_t>(std::clamp<long long>(typed, kLeastVariable, kMostVariable));
  const std::string shown = plat::FormatC("%d", *number);
  // Rewritten only when it differs, as "007" does from "7"; setting the text on each key would
  // move the caret.
  if (text != shown) SetOwnText(d, id, shown);
}

// Changes the flag and the order together, so a part just switched on has a place in the label.
void TogglePart(Window* d, int id, std::int32_t* flag, std::int32_t code) {
  *flag = Checked(d, id) ? 1 : 0;
  if (*flag == 1)
    APF_AddToothLabelPart(gTooth.labelWork, code);
  else
    APF_RemoveToothLabelPart(gTooth.labelWork, code);
}

std::intptr_t LabelProc(Window* d, unsigned message, WParam wParam, LParam lParam) {
  // An alias of the working copy: every assignment to `w` below changes `gTooth.labelWork`.
  ToothCheckerLabelSettings& w = gTooth.labelWork;
  switch (message) {
    case plat::kWmInitDialog:
      App_PlaceWindow(d, gTooth.labelPlacement);
      // Each opening starts from what the settings dialog holds now, including a label accepted
      // earlier but not yet committed.
      w = gTooth.label;
      FillLabel(d);
      return 1;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      if (header == nullptr || header->code != plat::kUdnDeltaPos) return 0;
      const int id = static_cast<int>(header->idFrom);
      // Null for any other up-down control, whose notice is then left unhandled.
      std::int32_t* number = id == kTlStringSpin      ? &w.stringVariableNumber
                             : id == kTlNumericalSpin ? &w.numericalVariableNumber
                                                      : nullptr;
      if (number == nullptr) return 0;
      *number = std::clamp(*number + SpinStep(lParam), kLeastVariable, kMostVariable);
      // Goes through `SetOwnText`, so the new number does not come back as if it had been typed.
      SetOwnText(d, id == kTlStringSpin ? kTlStringNumber : kTlNumericalNumber, plat::FormatC("%d", *number));
      ShowPreview(d);
      // A dialog procedure hands its result over in this slot. A nonzero answer to the notice
      // keeps the control from moving its own position; the number here is the one that counts.
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmDestroy:
      App_RememberPlacement(d, gTooth.labelPlacement);
      return 0;
    case plat::kWmCommand:
      break;
    default:
      return 0;
  }
  // Must come before the switch, as the dialog's own writes arrive here as ordinary commands.
  if (gTooth.filling) return 0;
  const int id = plat::LoWord(wParam);
  switch (id) {
    case kTlCustomize:
      // Switching off leaves the parts and their order alone, so switching on again brings the
      // same label back.
      w.customizeLabel = Checked(d, id) ? 1 : 0;
      break;
    case kTlUseText:
      TogglePart(d, id, &w.useLabelText, kToothLabelText);
      break;
    case kTlString:
      TogglePart(d, id, &w.appendStringVariable, kToothLabelStringVariable);
      break;
    case kTlNumerical:
      TogglePart(d, id, &w.appendNumericalVariable, kToothLabelNumericalVariable);
      break;
    case kTlPointNumbers:
      TogglePart(d, id, &w.appendPointNumbers, kToothLabelPointNumbers);
      break;
    case kTlText: {
      // Edit fields report focus and other events under the same id; just a change of text matters
      // here.
      if (plat::HiWord(wParam) != plat::kEnChange) return 0;
      std::u16string text = Cut(Utf8ToUtf16(plat::GetDlgItemText(d, kTlText)), kToothLabelMostChars);
      // The stored text is trimmed, but the field is not rewritten; otherwise a blank typed
      // between two words would vanish before the second word.
      String_TrimW(text);
      w.labelText = std::move(text);
      break;
    }
    case kTlStringNumber:
    case kTlNumericalNumber:
      if (plat::HiWord(wParam) != plat::kEnChange) return 0;
      ReadVariableNumber(d, id, id == kTlStringNumber ? &w.stringVariableNumber : &w.numericalVariableNumber);
      break;
    case kTlReset:
      // Goes back to the settings dialog's copy, the state at opening, not to fixed defaults.
      w = gTooth.label;
      FillLabel(d);
      return 1;
    case kTlOk:
      // Hands the label to the settings dialog; it takes effect when that dialog commits.
      gTooth.label = w;
      plat::EndDialog(d, 1);
      return 1;
    case kTlCancel:
      plat::EndDialog(d, 0);
      return 1;
    case kTlHelp:
      App_ShowHelp(d, kHelpTopic, 0);
      return 1;
    default:
      return 0;
  }
  // Reached after a change to the working copy; the cases that return earlier have refreshed the
  // dialog themselves or need no refresh.
  EnableLabelControls(d);
  ShowPreview(d);
  return 1;
}

// ---- "Setup Entities: Tooth-Checker Settings" --------------------------------------

void EnableOutput(Window* d, int k) {
  // The four outputs use consecutive control ids, so adding the list number finds the field and
  // the spin control.
  const bool on = gTooth.settings.outputEnabled[k] == 1;
  Enable(d, kTcGroup + k, on);
  Enable(d, kTcGroupSpin + k, on);
}

void ShowSettings(Window* d) {
  const ToothCheckerSettings& s = gTooth.settings;
  plat::SetDlgItemText(d, kTcThreshold, plat::FormatC("%.3f", s.thresholdCoefficient));
  // Here any nonzero value counts as on, while the outputs below must be exactly 1.
  Check(d, kTcDisplayPoints, s.displayPoints != 0);
  for (int k = 0; k < kToothListCount; ++k) {
    Check(d, kTcOutput + k, s.outputEnabled[k] == 1);
    plat::SetDlgItemText(d, kTcGroup + k, plat::FormatC("%d", s.dataGroupNumber[k]));
    EnableOutput(d, k);
  }
}

void CommitSettings(Window* d) {
  std::string text = plat::GetDlgItemText(d, kTcThreshold);
  if (text.size() > kMostThresholdChars) text.resize(kMostThresholdChars);
  const std::optional<double> typed = plat::ParseDouble(text);
  // NaN and text that is no number are refused with the out-of-range ones.
  if (!typed || !(*typed >= 0.0 && *typed <= 1.0)) {
    App_MessageBox(d, "Invalid Tooth Checker threshold coefficient.", "ERROR!", 0);
    // The dialog stays open with its entries, and nothing has been committed.
    return;
  }
  // The threshold enters this copy once it has passed the check; the other settings were kept up
  // to date by the dialog's messages.
  ToothCheckerSettings committed = gTooth.settings;
  // Two fields carry the threshold, and both must get the same value.
  committed.thresholdCoefficient = committed.thresholdCoefficientCopy = static_cast<float>(*typed);
  // Settings and label are handed over in one call, so a label accepted earlier is committed along
  // with them.
  APF_CommitToothCheckerSettings(committed, gTooth.label);
  plat::EndDialog(d, 1);
}

std::intptr_t SettingsProc(Window* d, unsigned message, WParam wParam, LParam lParam) {
  ToothCheckerSettings& s = gTooth.settings;
  switch (message) {
    case plat::kWmInitDialog:
      App_PlaceWindow(d, gTooth.settingsPlacement);
      // Read again at every opening, which is what drops the changes left behind by a Cancel.
      s = APF_GetToothCheckerSettings();
      gTooth.label = APF_GetToothCheckerLabelSettings();
      ShowSettings(d);
      return 1;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      if (header == nullptr || header->code != plat::kUdnDeltaPos) return 0;
      // The list number is recovered from the control id, and the range test turns away other
      // up-down controls.
      const int k = static_cast<int>(header->idFrom) - kTcGroupSpin;
      if (k < 0 || k >= kToothListCount) return 0;
      // Never below 1; the top is only the number's own.
      const std::int64_t next = std::int64_t{s.dataGroupNumber[k]} + SpinStep(lParam);
      // The step is added in 64 bits, so going up from INT_MAX does not overflow but stays there;
      // going down from 1 gives 0 and is held at 1.
      s.dataGroupNumber[k] = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 1, INT_MAX));
      // Needs no guard like the label dialog's, as no case below reads this field back.
      plat::SetDlgItemText(d, kTcGroup + k, plat::FormatC("%d", s.dataGroupNumber[k]));
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmDestroy:
      App_RememberPlacement(d, gTooth.settingsPlacement);
      return 0;
    case plat::kWmCommand:
      break;
    default:
      return 0;
  }
  const int id = plat::LoWord(wParam);
  // Handles the four output boxes as a range of ids, before the switch on single ids.
  if (id >= kTcOutput && id < kTcOutput + kToothListCount) {
    const int k = id - kTcOutput;
    s.outputEnabled[k] = Checked(d, id) ? 1 : 0;
    EnableOutput(d, k);
    return 1;
  }
  switch (id) {
    case kTcDisplayPoints:
      s.displayPoints = Checked(d, id) ? 1 : 0;
      return 1;
    // Resets the display box and the threshold field, leaving the outputs, the group numbers and
    // the label as they are. Still needs OK to be committed.
    case kTcReset:
      s.displayPoints = 0;
      Check(d, kTcDisplayPoints, false);
      plat::SetDlgItemText(d, kTcThreshold, plat::FormatC("%.3f", kDefaultThreshold));
      return 1;
    case kTcConfigureLabel:
      // Returns when the label dialog has closed. Its result is not needed, because an accepted
      // label is already in `gTooth.label`.
      plat::DialogBoxParam(App_Instance(), kToothLabelDialog, d, &LabelProc, 0);
      return 1;
    case kTcOk:
      // May leave the dialog open when the threshold is refused.
      CommitSettings(d);
      return 1;
    case kTcCancel:
      plat::EndDialog(d, 0);
      return 1;
    case kTcHelp:
      App_ShowHelp(d, kHelpTopic, 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// With the order 1, 4, 0, 0, both parts on and the text "Left", point 3 of profile 1's crests
// becomes "Left Profile #1 - Crest Point #3".
std::u16string APF_ComposeToothCheckerLabel(const ToothCheckerLabelSettings& label, int profile, int kind,
                                                int point) {
  if (label.customizeLabel != 1) return {};
  return Join(label, [&](std::int32_t code) -> std::u16string {
    switch (code) {
      case kToothLabelText: return label.labelText;
      // Variables are looked up while composing, so each label carries the values of that moment.
      case kToothLabelStringVariable: return StringVariables_Get(label.stringVariableNumber);
      case kToothLabelNumericalVariable: return Utf8ToUtf16(NumericalVariables_Text(label.numericalVariableNumber));
      default:
        if ((profile == 1 || profile == 2) && (kind == 0 || kind == 1))
          return kPointTexts[profile - 1][kind] + Number(point);
        // An unknown profile or kind adds no text, which also keeps the table index in range.
        return {};
    }
  });
}

// Variable number 5 followed by the point numbers shows as "[STRING VAR#5] [PROFILE CREST/ROOT
// #]". The variables themselves are not read.
std::u16string APF_PreviewToothCheckerLabel(const ToothCheckerLabelSettings& label) {
  return Join(label, [&](std::int32_t code) -> std::u16string {
    switch (code) {
      case kToothLabelText: return label.labelText.empty() ? u"[USER-DEFINED LABEL]" : label.labelText;
      case kToothLabelStringVariable: return u"[STRING VAR#" + Number(label.stringVariableNumber) + u"]";
      case kToothLabelNumericalVariable: return u"[NUM. VAR#" + Number(label.numericalVariableNumber) + u"]";
      default: return u"[PROFILE CREST/ROOT #]";
    }
  });
}

void APF_AddToothLabelPart(ToothCheckerLabelSettings& label, std::int32_t code) {
  auto& order = label.partOrder;
  // A part already in the order (a file may hold one whose box is off)
  // keeps its place rather than appearing twice.
  if (std::find(order.begin(), order.end(), code) != order.end()) return;
  const auto free = std::find(order.begin(), order.end(), 0);
  // With no 0 left the order stays as it is.
  if (free != order.end()) *free = code;
}

void APF_RemoveToothLabelPart(ToothCheckerLabelSettings& label, std::int32_t code) {
  auto& order = label.partOrder;
  // Removing 3 from 1, 3, 4, 0 gives 1, 4, 0, 0. The zeros must refill the tail, because `Join`
  // and the search for a free place both take 0 for unused.
  std::fill(std::remove(order.begin(), order.end(), code), order.end(), 0);
}

// Blocks until the dialog closes; on 1 the settings have already been committed.
int CADAutoPassFail_SetupEntitiesToothCheckerSettingsDialogBox(Window* owner) {
  return static_cast<int>(plat::DialogBoxParam(App_Instance(), kToothSettingsDialog, owner, &SettingsProc, 0));
}

// Has to run before either dialog is opened, since both are looked up by their template id.
void APF_RegisterToothCheckerTemplates() {
  using namespace plat;
  std::vector<DialogItem> items = {
      LeftText(kTcThresholdLabel, "Threshold Coefficient (0.0 - 1.0):", 7, 9, 125, 9),
      EditBox(kTcThreshold, "", 135, 7, 50, 12),
      CheckBox(kTcDisplayPoints, "Display Crest and Root points", 7, 26, 200, 10),
      GroupBox(kTcOutputGroup, "Data Groups", 7, 42, 236, 76)};
  // Builds one row per list at y = 56, 71, 86 and 101. The base id plus k is what `SettingsProc`
  // uses to tell the rows apart.
  for (int k = 0; k < kToothListCount; ++k) {
    const int y = 56 + 15 * k;
    items.push_back(CheckBox(kTcOutput + k, kOutputTexts[k], 15, y + 1, 150, 10));
    // Read-only, so the number changes through the spin control alone and needs no check of typed
    // text.
    items.push_back(EditBox(kTcGroup + k, "", 170, y, 30, 12, kEsReadOnly | kEsNumber));
    items.push_back(DialogItem{kUpDownClass, kTcGroupSpin + k, "", 201, y, 10, 12, kUdsArrowKeys, 0});
  }
  // The loop takes a copy of each item because the elements of an initializer list are const and
  // cannot be moved from.
  for (DialogItem item : {PushButton(kTcConfigureLabel, "Configure Label", 7, 124, 70, 14),
                          DefaultButton(kTcOk, "OK", 7, 145, 50, 14), PushButton(kTcCancel, "Cancel", 62, 145, 50, 14),
                          PushButton(kTcHelp, "Help", 117, 145, 50, 14),
                          PushButton(kTcReset, "Reset", 193, 145, 50, 14)})
    items.push_back(std::move(item));
  DialogTemplate settings = ModalDialogTemplate("Setup Entities: Tooth-Checker Settings", 250, 166, std::move(items));
  settings.fontFace = "MS Sans Serif";
  RegisterDialogTemplate(kToothSettingsDialog, std::move(settings));

  DialogTemplate label = ModalDialogTemplate(
      "Configure Label for Data Group", 260, 156,
      {CheckBox(kTlCustomize, "Customize Label Sent to the Data Group", 7, 7, 200, 10),
       CheckBox(kTlUseText, "Configure Label for Data Group", 17, 22, 200, 10),
       EditBox(kTlText, "", 27, 34, 226, 12),
       CheckBox(kTlString, "Append String Variable:", 17, 52, 110, 10),
       EditBox(kTlStringNumber, "", 130, 50, 30, 12, kEsNumber),
       DialogItem{kUpDownClass, kTlStringSpin, "", 161, 50, 10, 12, kUdsArrowKeys, 0},
       CheckBox(kTlNumerical, "Append Numerical Variable:", 17, 68, 110, 10),
       EditBox(kTlNumericalNumber, "", 130, 66, 30, 12, kEsNumber),
       DialogItem{kUpDownClass, kTlNumericalSpin, "", 161, 66, 10, 12, kUdsArrowKeys, 0},
       CheckBox(kTlPointNumbers, "Append Profile and Crest/Root Numbers", 17, 84, 200, 10),
       LeftText(kTlPreviewLabel, "Preview", 7, 102, 50, 9),
       EditBox(kTlPreview, "", 7, 113, 246, 12, kEsReadOnly),
       DefaultButton(kTlOk, "OK", 7, 135, 50, 14),
       PushButton(kTlCancel, "Cancel", 62, 135, 50, 14),
       PushButton(kTlHelp, "Help", 117, 135, 50, 14),
       PushButton(kTlReset, "Reset", 203, 135, 50, 14)});
  label.fontFace = "MS Sans Serif";
  RegisterDialogTemplate(kToothLabelDialog, std::move(label));
}

}  // namespace app
