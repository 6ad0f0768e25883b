// The Set Numerical & String Variables settings dialog: template beside the
// procedure. The choices live in a working copy while the dialog is open;
// the record takes them at OK.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "common/folders.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "generalsteps/current_step.h"
#include "generalsteps/ids.h"
#include "generalsteps/set_variables.h"
#include "generalsteps/step_hooks.h"
#include "generalsteps/templates.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Edits the settings of a variables step. Open copies the record into gWorking and fills the
// controls from it. Radio choices and variable numbers then go into gWorking as they change,
// through Choose, Correct and Spin, while texts, delimiters, include boxes and the data group
// number stay in their controls until Commit collects them. ApplyEnabling runs after each choice
// so that the usable controls follow it. Commit writes gWorking to the record in one assignment.
// The state is shared by the whole file, so it serves one open dialog at a time.
StepDialogMemory gMemory;
// The dialog's working copy of the choices and numbers, and whether it has
// finished opening (the number fields are corrected as typed only then).
StepVariablesSettings gWorking;
bool gInitialized = false;

// The view holds a reference to gWorking, so a copy of it, even a const one, still reads and
// writes the working copy itself.
SetVariablesFields<StepVariablesSettings> W() { return SetVariablesFields{gWorking}; }

// A radio's position in its table is the value stored in the record, so the order must match the
// enums in set_variables.h: kVarAppend stands at index 2, which is kVarOpAppend. Reordering a
// table would change what existing steps mean.
constexpr int kOperationRadios[] = {kVarSetValue, kVarCombine, kVarAppend, kVarClear, kVarSave, kVarLoad};
constexpr int kSourceRadios[] = {kVarSetDirectly, kVarFromGroup, kVarDateTime, kVarIncrement};
constexpr int kAppendRadios[] = {kVarAppendText, kVarAppendString, kVarAppendDateTime, kVarAppendNumerical};
// These two tables are indexed by the date/time format number and list date, time and both in the
// same order, so one number means the same format in either place.
constexpr int kDateTimeRadios[] = {kVarDate, kVarTime, kVarBoth};
constexpr int kAppendDateTimeRadios[] = {kVarAppendDate, kVarAppendTime, kVarAppendBoth};

// The variable-number fields with their spins and the record field each edits.
struct NumberField {
  int edit, spin;
  // Returns a reference into gWorking, so the same entry serves to read the number in Open and to
  // store it in Correct and Spin.
  std::int32_t& (*field)();
};
// Correct and Spin hold the numbers listed here to 1-20. The data group number is not among them
// because it has only a lower limit in this dialog.
const NumberField kVariableFields[] = {
    {kVarNumber, kVarNumberSpin, []() -> std::int32_t& { return W().variable(); }},
    {kVarFirst, kVarFirstSpin, []() -> std::int32_t& { return W().firstVariable(); }},
    {kVarSecond, kVarSecondSpin, []() -> std::int32_t& { return W().secondVariable(); }},
    {kVarAppendStringNumber, kVarAppendStringSpin, []() -> std::int32_t& { return W().appendStringVariable(); }},
    {kVarAppendNumericalNumber, kVarAppendNumericalSpin, []() -> std::int32_t& { return W().appendNumericalVariable(); }},
};

void Check(plat::Window* d, int id, bool on) { plat::CheckDlgButton(d, id, on ? plat::kBstChecked : plat::kBstUnchecked); }
bool Checked(plat::Window* d, int id) { return plat::IsDlgButtonChecked(d, id) == plat::kBstChecked; }
void Enable(plat::Window* d, std::initializer_list<int> ids, bool on) {
  for (int id : ids) plat::EnableWindow(plat::GetDlgItem(d, id), on);
}
template <size_t N>
void CheckOne(plat::Window* d, const int (&ids)[N], int chosen) {
  // An index outside the table clears every radio in it. With kSourceRadios, 2 checks kVarDateTime
  // and clears the other three.
  for (size_t i = 0; i < N; ++i) Check(d, ids[i], static_cast<int>(i) == chosen);
}
template <size_t N>
int IndexOf(const int (&ids)[N], int id) {
  for (size_t i = 0; i < N; ++i)
    if (ids[i] == id) return static_cast<int>(i);
  // The -1 lets Choose try one table after another until one of them knows the id.
  return -1;
}

// Which controls the choices leave enabled.
void ApplyEnabling(plat::Window* d) {
  const bool string = W().type() != 0;
  const int op = W().operation();
  // The operation radios are refreshed here, which is why Choose stores a new operation without
  // checking its radio itself.
  CheckOne(d, kOperationRadios, op);
  // Disabling does not undo a choice: with Combine chosen, a switch to numerical keeps it in
  // gWorking, and Commit refuses that pair.
  Enable(d, {kVarCombine, kVarAppend}, string);
  // Relies on the enum's order: Set Value, Combine and Append (0-2) work on one variable, while
  // Clear, Save and Load (3-5) take a whole type.
  Enable(d, {kVarNumberLabel, kVarNumber, kVarNumberSpin}, op <= kVarOpAppend);

  const bool set = op == kVarOpSetValue;
  const int source = W().source();
  Enable(d, {kVarSetDirectly, kVarFromGroup}, set);
  // Date and time can only go into a string and an increment only into a number, the same pairs
  // that SetVariables_ConfigurationError accepts.
  Enable(d, {kVarDateTime}, set && string);
  Enable(d, {kVarIncrement}, set && !string);
  Enable(d, {kVarValueText}, set && source == kVarFromDirectly);
  Enable(d, {kVarGroupLabel, kVarGroup, kVarGroupSpin}, set && source == kVarFromDataGroup);
  // The type is tested again because the date/time source can still be chosen after a switch to
  // numerical.
  Enable(d, {kVarDate, kVarTime, kVarBoth}, set && source == kVarFromDateTime && string);

  const bool combine = op == kVarOpCombine && string;
  Enable(d, {kVarCombineInclude, kVarFirstLabel, kVarFirst, kVarFirstSpin, kVarWithLabel, kVarSecondLabel, kVarSecond,
             kVarSecondSpin},
         combine);
  // The box is read from the control, since gWorking gets the include flags only at Commit. The
  // append delimiter below works the same way.
  Enable(d, {kVarCombineDelimiter}, combine && Checked(d, kVarCombineInclude));

  const bool append = op == kVarOpAppend && string;
  const int what = W().appendWhat();
  Enable(d, {kVarAppendInclude, kVarAppendText, kVarAppendString, kVarAppendDateTime, kVarAppendNumerical}, append);
  Enable(d, {kVarAppendDelimiter}, append && Checked(d, kVarAppendInclude));
  // Of the append fields, just those of the chosen kind are open; the others keep their contents.
  Enable(d, {kVarAppendTextEdit}, append && what == kVarAppendsText);
  Enable(d, {kVarAppendStringLabel, kVarAppendStringNumber, kVarAppendStringSpin}, append && what == kVarAppendsString);
  Enable(d, {kVarAppendNumericalLabel, kVarAppendNumericalNumber, kVarAppendNumericalSpin},
         append && what == kVarAppendsNumerical);
  Enable(d, {kVarAppendDate, kVarAppendTime, kVarAppendBoth}, append && what == kVarAppendsDateTime);

  Enable(d, {kVarSaveLabel, kVarSavePath, kVarSaveBrowse}, op == kVarOpSave);
  Enable(d, {kVarLoadLabel, kVarLoadPath, kVarLoadBrowse}, op == kVarOpLoad);
}

void SetText(plat::Window* d, int id, const std::u16string& text) { plat::SetDlgItemText(d, id, Utf16ToUtf8(text)); }
// A blank delimiter shows as an empty field.
std::u16string DelimiterText(char16_t c) { return c == 0 || c == u' ' ? std::u16string() : std::u16string(1, c); }

void Open(plat::Window* d) {
  // Filling an edit field sends a change message as typing does. With the flag off, Correct
  // ignores those messages and cannot alter gWorking while the dialog is being filled.
  gInitialized = false;
  ProgTbxStep_PlaceSettingsDialog(d, gMemory);
  // Has to precede everything below, as both `w` and the number table read from gWorking.
  gWorking = GeneralSteps_CurrentStep().settings.variables;
  const auto w = W();
  Check(d, kVarNumerical, w.type() == 0);
  Check(d, kVarString, w.type() != 0);
  CheckOne(d, kSourceRadios, w.source());
  CheckOne(d, kDateTimeRadios, w.dateTimeFormat());
  CheckOne(d, kAppendRadios, w.appendWhat());
  CheckOne(d, kAppendDateTimeRadios, w.appendDateTimeFormat());
  Check(d, kVarCombineInclude, w.combineInclude() == 1);
  Check(d, kVarAppendInclude, w.appendInclude() == 1);
  for (const NumberField& f : kVariableFields) plat::SetDlgItemInt(d, f.edit, f.field(), true);
  plat::SetDlgItemInt(d, kVarGroup, w.group(), true);
  SetText(d, kVarValueText, w.valueText());
  SetText(d, kVarAppendTextEdit, w.appendText());
  SetText(d, kVarCombineDelimiter, DelimiterText(w.combineDelimiter()));
  SetText(d, kVarAppendDelimiter, DelimiterText(w.appendDelimiter()));
  SetText(d, kVarSavePath, w.savePath());
  SetText(d, kVarLoadPath, w.loadPath());
  // Comes after the include boxes are set, because the delimiter fields are enabled from the
  // boxes' state on screen.
  ApplyEnabling(d);
  gInitialized = true;
}

// An edit's text, at most `limit` UTF-16 units, trimmed.
std::u16string TrimmedText(plat::Window* d, int id, size_t limit) {
  // The cut comes before the trim, so leading blanks use up part of the limit: 3 blanks and 260
  // letters with a limit of 255 leave 252 letters.
  std::u16string text = CutText(Utf8ToUtf16(plat::GetDlgItemText(d, id)), limit);
  String_TrimW(text);
  return text;
}

int Commit(plat::Window* d) {
  const auto w = W();
  // Type, operation and source are already current in gWorking, so the pair can be judged before
  // any field is read. A refusal leaves the record untouched.
  if (const char* error = SetVariables_ConfigurationError(w.type(), w.operation(), w.source())) {
    App_MessageBox(d, error, "ERROR!", plat::kMbOk);
    return false;
  }
  // The record's texts hold 255 and 2047 characters.
  w.valueText() = TrimmedText(d, kVarValueText, 255);
  w.appendText() = TrimmedText(d, kVarAppendTextEdit, 255);
  w.savePath() = TrimmedText(d, kVarSavePath, 2047);
  w.loadPath() = TrimmedText(d, kVarLoadPath, 2047);
  // Only the lower limit is applied here. Whether the group exists is checked against the data
  // group table when the step runs.
  w.group() = std::max(plat::GetDlgItemInt(d, kVarGroup, nullptr, true), 1);
  const std::u16string combine = Utf8ToUtf16(plat::GetDlgItemText(d, kVarCombineDelimiter));
  const std::u16string append = Utf8ToUtf16(plat::GetDlgItemText(d, kVarAppendDelimiter));
  // Just the first UTF-16 unit is kept, and an empty field is stored as 0. The executor turns 0
  // into a blank, so with the delimiter included "AB" and "CD" combine to "AB CD".
  w.combineDelimiter() = combine.empty() ? 0 : combine[0];
  w.appendDelimiter() = append.empty() ? 0 : append[0];
  w.combineInclude() = Checked(d, kVarCombineInclude) ? 1 : 0;
  w.appendInclude() = Checked(d, kVarAppendInclude) ? 1 : 0;
  // The single write to the record, made after all fields are collected; it also carries the radio
  // choices and variable numbers gathered while the dialog was open.
  GeneralSteps_CurrentStep().settings.variables = gWorking;
  return true;
}

// A typed variable number becomes 1-20 at once; a data group number at least 1.
void Correct(plat::Window* d, int id) {
  if (!gInitialized) return;
  const int typed = plat::GetDlgItemInt(d, id, nullptr, true);
  if (id == kVarGroup) {
    // Nothing is stored for the data group here, because Commit reads this field itself.
    if (typed < 1) plat::SetDlgItemInt(d, id, 1, true);
    return;
  }
  for (const NumberField& f : kVariableFields)
    if (f.edit == id) {
      const int number = std::clamp(typed, 1, 20);
      // Stored at once, so Spin can step from it and Commit need not read the number fields again.
      f.field() = number;
      // Comparing the text as well catches forms such as "05", which reads as 5 but is rewritten
      // as "5". Rewriting sends another change message, so it is done only when needed: 25 is
      // replaced by 20, the second call finds "20" in order, and the exchange ends there.
      if (number != typed || plat::GetDlgItemText(d, id) != std::to_string(number)) plat::SetDlgItemInt(d, id, number, true);
    }
}

// A delimiter keeps no blanks around it: a typed blank leaves it empty.
void TrimDelimiter(plat::Window* d, int id) {
  std::u16string text = Utf8ToUtf16(plat::GetDlgItemText(d, id));
  std::u16string trimmed = text;
  String_TrimW(trimmed);
  // Setting the text brings the change message back here. The comparison stops that second pass,
  // since trimmed text has nothing left to trim.
  if (trimmed != text) SetText(d, id, trimmed);
}

int Spin(plat::Window* d, const plat::NmUpDown* spin) {
  // The up arrow reports a negative delta, which counts as plus one.
  const int step = spin->delta < 0 ? 1 : -1;
  if (spin->hdr.idFrom == kVarGroupSpin) {
    // The upper bound leaves room for adding 1 without overflow. Stepping down from 1 gives 0,
    // which the next line raises to 1 again.
    const int value = std::clamp(plat::GetDlgItemInt(d, kVarGroup, nullptr, true), 0, INT32_MAX - 1);
    plat::SetDlgItemInt(d, kVarGroup, std::max(value + step, 1), true);
    plat::SetFocus(plat::GetDlgItem(d, kVarGroup));
  } else {
    for (const NumberField& f : kVariableFields)
      if (static_cast<int>(spin->hdr.idFrom) == f.spin) {
        // Steps from the working copy rather than the field; Correct keeps the two in line while
        // the user types. At 20 the up arrow changes nothing, and at 1 neither does the down
        // arrow.
        f.field() = std::clamp(f.field() + step, 1, 20);
        plat::SetDlgItemInt(d, f.edit, f.field(), true);
      }
  }
  // Returned through the dialog's result slot, the 1 keeps the spin from moving its own position,
  // as the number has already been set here.
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
  return 1;
}

void Browse(plat::Window* d, bool save) {
  plat::FileDialogRecord record;
  record.owner = d;
  record.filter = "Text files (*.TXT)|*.txt|All files (*.*)|*.*|";
  // Saving and loading start in the same folder, whatever path the field holds.
  record.initialDir = App_Folders().misc;
  if (save) {
    record.title = "Save File As";
    // Without a file chosen, the path field keeps its text.
    if (!plat::GetSaveFileName(record)) return;
  } else {
    record.title = "Open a Numerical Variables File";
    record.defaultExt = "TXT";
    record.flags = plat::kOfnFileMustExist;
    if (!plat::GetOpenFileName(record)) return;
  }
  // Only the field changes; the path reaches gWorking at Commit, trimmed and cut like a typed one.
  plat::SetDlgItemText(d, save ? kVarSavePath : kVarLoadPath, record.fileName);
}

// A click on one of the choices.
bool Choose(plat::Window* d, int id) {
  // True means the id was one of the choices and has been dealt with; false lets SetVariablesProc
  // go on to the buttons.
  const auto w = W();
  int i = -1;
  if (id == kVarNumerical || id == kVarString) {
    // Operation and source stay as they are when the type changes, so a pair that no longer fits
    // remains until the user picks another or Commit refuses it.
    w.type() = id == kVarString ? 1 : 0;
    Check(d, kVarNumerical, id == kVarNumerical);
    Check(d, kVarString, id == kVarString);
  } else if ((i = IndexOf(kOperationRadios, id)) >= 0) {
    w.operation() = i;
  } else if ((i = IndexOf(kSourceRadios, id)) >= 0) {
    w.source() = i;
    CheckOne(d, kSourceRadios, i);
  } else if ((i = IndexOf(kAppendRadios, id)) >= 0) {
    w.appendWhat() = i;
    CheckOne(d, kAppendRadios, i);
  } else if ((i = IndexOf(kDateTimeRadios, id)) >= 0) {
    w.dateTimeFormat() = i;
    CheckOne(d, kDateTimeRadios, i);
  } else if ((i = IndexOf(kAppendDateTimeRadios, id)) >= 0) {
    w.appendDateTimeFormat() = i;
    CheckOne(d, kAppendDateTimeRadios, i);
  } else if (id != kVarCombineInclude && id != kVarAppendInclude) {
    // The two include boxes skip this return: they have nothing to store yet, but their delimiter
    // fields must be enabled or disabled below.
    return false;
  }
  ApplyEnabling(d);
  return true;
}

std::intptr_t SetVariablesProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy:
      // Cleared with the window, so that late change messages no longer reach gWorking.
      gInitialized = false;
      ProgTbxStep_ForgetSettingsDialog(d, gMemory);
      return 0;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      // Other notifications are left alone; past this test the record is known to come from a
      // spin, so Spin may read it as one.
      if (!header || header->code != plat::kUdnDeltaPos) return 0;
      return Spin(d, reinterpret_cast<const plat::NmUpDown*>(lParam));
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  // Change messages are sorted out first, by the code in the high word, because their low word is
  // just the edit field's id. Correct does nothing for fields that are neither the data group nor
  // in its table, such as the value text and the paths.
  if (plat::HiWord(wParam) == plat::kEnChange) {
    if (id == kVarCombineDelimiter || id == kVarAppendDelimiter) TrimDelimiter(d, id);
    else Correct(d, id);
    return 1;
  }
  if (Choose(d, id)) return 1;
  switch (id) {
    case kVarSaveBrowse:
    case kVarLoadBrowse: Browse(d, id == kVarSaveBrowse); return 1;
    case kVarHelp: App_ShowHelp(d, 0, 0); return 1;
    // Whatever is left, the OK and Cancel buttons included, goes to the shared routine, which is
    // given Commit to store the settings.
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Commit);
  }
}

}  // namespace

void GeneralSteps_RegisterSetVariablesTemplates() {
  using namespace plat;
  // Every radio is a group of its own: the procedure checks and clears them.
  auto radio = [](int id, const char* text, int x, int y, int cx) { return RadioButton(id, text, x, y, cx, 10, kWsGroup); };
  // Builds a label, number field and spin as one unit placed from x and y. At 190, 14 the label
  // stands at 190, 16, the field at 254, 14 and the spin at 284, 14, touching the field's right
  // edge. The label has an id of its own so that ApplyEnabling can disable it with the field.
  auto number = [](int label, const char* text, int edit, int spin, int x, int y) {
    return std::vector<DialogItem>{LeftText(label, text, x, y + 2, 62, 10), EditBox(edit, "", x + 64, y, 30, 12, kEsNumber),
                                   UpDown(spin, x + 94, y, 10, 12)};
  };
  std::vector<DialogItem> items = {
      GroupBox(-1, "Variable Information", 6, 4, 328, 30),
      radio(kVarNumerical, "Numerical Variable", 12, 16, 90),
      radio(kVarString, "String Variable", 106, 16, 80),
  };
  // Items are appended in the order the Tab key visits them, so the order of these calls matters
  // as well as the coordinates.
  auto add = [&](std::vector<DialogItem> more) { items.insert(items.end(), more.begin(), more.end()); };
  add(number(kVarNumberLabel, "Variable #", kVarNumber, kVarNumberSpin, 190, 14));
  // The six operations stand at x = 8 and the controls belonging to them at 20 or further right,
  // so the indentation shows which operation a control serves.
  add({radio(kVarSetValue, "Set Value", 8, 40, 80), radio(kVarSetDirectly, "Set Directly", 20, 54, 70),
       EditBox(kVarValueText, "", 92, 52, 150, 12), radio(kVarFromGroup, "Most recent Data Group value", 20, 68, 130)});
  add(number(kVarGroupLabel, "Data Group #", kVarGroup, kVarGroupSpin, 156, 66));
  add({radio(kVarDateTime, "Date / Time", 20, 82, 60), radio(kVarDate, "Date", 92, 82, 40),
       radio(kVarTime, "Time", 136, 82, 40), radio(kVarBoth, "Both", 180, 82, 40),
       radio(kVarIncrement, "Increment by 1", 20, 96, 80), radio(kVarCombine, "Combine String Variables", 8, 112, 120),
       CheckBox(kVarCombineInclude, "Include Delimiting Character", 20, 126, 120, 10),
       EditBox(kVarCombineDelimiter, "", 144, 124, 14, 12)});
  add(number(kVarFirstLabel, "String Variable #", kVarFirst, kVarFirstSpin, 20, 140));
  add({LeftText(kVarWithLabel, "with", 128, 142, 18, 10)});
  add(number(kVarSecondLabel, "String Variable #", kVarSecond, kVarSecondSpin, 148, 140));
  add({radio(kVarAppend, "Append", 8, 158, 60), CheckBox(kVarAppendInclude, "Include Delimiting Character", 20, 172, 120, 10),
       EditBox(kVarAppendDelimiter, "", 144, 170, 14, 12), radio(kVarAppendText, "Append Text", 20, 186, 62),
       EditBox(kVarAppendTextEdit, "", 92, 184, 150, 12), radio(kVarAppendString, "Append String Variable", 20, 200, 110)});
  add(number(kVarAppendStringLabel, "Variable #", kVarAppendStringNumber, kVarAppendStringSpin, 136, 198));
  add({radio(kVarAppendNumerical, "Append Numerical Variable", 20, 214, 110)});
  add(number(kVarAppendNumericalLabel, "Variable #", kVarAppendNumericalNumber, kVarAppendNumericalSpin, 136, 212));
  add({radio(kVarAppendDateTime, "Append Date/Time", 20, 228, 70), radio(kVarAppendDate, "Date", 92, 228, 40),
       radio(kVarAppendTime, "Time", 136, 228, 40), radio(kVarAppendBoth, "Both", 180, 228, 40),
       radio(kVarClear, "Clear Variables", 8, 244, 80), radio(kVarSave, "Save Variables", 8, 258, 80),
       LeftText(kVarSaveLabel, "Filepath:", 20, 274, 34, 10), EditBox(kVarSavePath, "", 56, 272, 226, 12),
       PushButton(kVarSaveBrowse, "Browse", 286, 271, 44, 14), radio(kVarLoad, "Load Variables", 8, 290, 80),
       LeftText(kVarLoadLabel, "Filepath:", 20, 306, 34, 10), EditBox(kVarLoadPath, "", 56, 304, 226, 12),
       PushButton(kVarLoadBrowse, "Browse", 286, 303, 44, 14),
       DefaultButton(kIdOk, "OK", 8, 326, 58, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 72, 326, 58, 14),
       PushButton(kIdCancel, "Cancel", 136, 326, 58, 14), PushButton(kStepCancelAll, "Cancel All", 200, 326, 58, 14),
       PushButton(kVarHelp, "Help", 272, 326, 58, 14)});
  // Registered under the id that ProgTbxStep_ShowSetVariablesSettings opens, so this has to run
  // before the dialog is first shown.
  RegisterDialogTemplate(kSetVariablesDialog, ModalDialogTemplate("Numerical And String Variables", 340, 348, items));
}

// Blocks until the dialog closes; any changes are then already in the current step, stored by
// Commit.
int ProgTbxStep_ShowSetVariablesSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kSetVariablesDialog, owner, &SetVariablesProc));
}

}  // namespace app
