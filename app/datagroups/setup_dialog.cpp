// "Setup Data Groups": the whole set of groups at once, as a program file
// carries it. The dialog edits the number of groups and, one group at a
// time, its name, maximum and kind over a working copy of the definitions;
// OK applies them with DataPack_ApplyDataGroupDefinitions, which keeps the
// groups' values when only options would change and otherwise makes them
// anew. The groups' options stay with their own options dialog.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/strings.h"
#include "datagroups/data_pack.h"
#include "datagroups/definitions.h"
#include "datagroups/ids.h"
#include "datagroups/manage.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"

namespace app {
namespace {

constexpr const char* kEmptyField = "- - -";
constexpr int kNewMaximum = 1000;
// In bytes, as it is compared with std::string's size.
constexpr std::size_t kNameLimit = 254;

// State of the one open dialog. The anonymous namespace keeps it apart from the SetupState and
// gSetup of the same names in reason_dialogs.cpp.
struct SetupState {
  std::vector<DataGroupDefinition> definitions;  // the working copy; its size is the group count
  int index = 0;                                 // 1-based, 0 without groups
  // Setting an edit field's text sends its change notification before the call returns. This flag
  // lets SetupProc tell that from typing; otherwise each write would be taken as new input and
  // call back into the code that made it.
  bool writing = false;                          // the dialog is writing a field itself
  WindowPlacement placement;
};
SetupState gSetup;

// Reads up to the first character that is not part of a number: "12a" gives 12, while an empty
// field or the placeholder gives 0. A number too large for int, such as 99999999999, becomes
// INT_MAX instead of wrapping.
int ReadNumber(plat::Window* dialog, int field) {
  std::string text = plat::GetDlgItemText(dialog, field);
  String_Trim(text);
  const long long n = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

void Write(plat::Window* dialog, int field, const std::string& text) {
  gSetup.writing = true;
  plat::SetDlgItemText(dialog, field, text);
  gSetup.writing = false;
}
void WriteNumber(plat::Window* dialog, int field, int n) { Write(dialog, field, plat::FormatC("%d", n)); }

int Count() { return static_cast<int>(gSetup.definitions.size()); }

// Copies the fields into the group numbered `index`. SetCount, MoveIndex and Apply call it first,
// before the index or list changes, so that edits go to the group they were typed for.
void Store(plat::Window* dialog) {
  // Without groups the index is 0 and the fields hold placeholders, which must not be stored.
  if (gSetup.index < 1 || gSetup.index > Count()) return;
  DataGroupDefinition& d = gSetup.definitions[static_cast<std::size_t>(gSetup.index - 1)];
  std::string name = plat::GetDlgItemText(dialog, kSetupName);
  if (name.size() > kNameLimit) name = DataPack_CutText(name, kNameLimit);
  // Trimmed after the cut, so blanks that the cut leaves at the end go too. Leading blanks are
  // kept.
  String_TrimRight(name);
  d.name = name;
  // A group must be able to hold a value.
  d.maximumValues = std::max(1, ReadNumber(dialog, kSetupMaximum));
  // Pass / fail is the fallback when neither of the other two buttons is checked; Show uses the
  // same fallback in the other direction.
  d.kind = plat::IsDlgButtonChecked(dialog, kSetupNumerical) == plat::kBstChecked ? kKindNumerical
           : plat::IsDlgButtonChecked(dialog, kSetupStrings) == plat::kBstChecked ? kKindStrings
                                                                                  : kKindPassFail;
}

void Show(plat::Window* dialog) {
  // SetCount and MoveIndex keep the index between 1 and the count, or at 0 without groups, so this
  // test is enough before indexing the list.
  const bool any = gSetup.index >= 1;
  for (int id : {kSetupIndex, kSetupIndexSpin, kSetupName, kSetupMaximum, kSetupMaximumSpin, kSetupNumerical,
                 kSetupStrings, kSetupPassFail})
    plat::EnableWindow(plat::GetDlgItem(dialog, id), any);
  if (!any) {
    for (int id : {kSetupIndex, kSetupName, kSetupMaximum}) Write(dialog, id, kEmptyField);
    return;
  }
  // The index field is rewritten only when it does not already hold the right number, because
  // setting its text while the user types would move the caret.
  if (ReadNumber(dialog, kSetupIndex) != gSetup.index || plat::GetDlgItemText(dialog, kSetupIndex) == kEmptyField)
    WriteNumber(dialog, kSetupIndex, gSetup.index);
  const DataGroupDefinition& d = gSetup.definitions[static_cast<std::size_t>(gSetup.index - 1)];
  Write(dialog, kSetupName, d.name);
  WriteNumber(dialog, kSetupMaximum, d.maximumValues);
  const int button = d.kind == kKindNumerical ? kSetupNumerical
                     : d.kind == kKindStrings ? kSetupStrings
                                              : kSetupPassFail;
  // Checks one button and clears the others in the id range, so the three ids must stay
  // consecutive, with kSetupNumerical first and kSetupPassFail last.
  plat::CheckRadioButton(dialog, kSetupNumerical, kSetupPassFail, button);
}

// New groups are proposed numerical, of 1000 values, with a fresh group's
// options.
bool SetCount(plat::Window* dialog, int count) {
  // The shown group is saved before the resize, which may remove it.
  Store(dialog);
  count = std::clamp(count, 0, kMaxDataGroups);
  try {
    // Groups are added and removed at the end. If memory runs out the list keeps its old size, and
    // false tells the arrow's handler not to write a new count.
    gSetup.definitions.resize(static_cast<std::size_t>(count),
                              DataPack_NewGroupDefinition("", kNewMaximum, kKindNumerical));
  } catch (const std::bad_alloc&) {
    App_MessageBox(dialog, "Memory Allocation Error.", "ERROR!", 0);
    return false;
  }
  // Keeps the index valid: going from 0 groups to 1 selects group 1, cutting 5 groups to 3 with
  // group 5 shown selects 3, and no groups gives 0.
  gSetup.index = count < 1 ? 0 : std::clamp(std::max(gSetup.index, 1), 1, count);
  return true;
}

// Numbers outside the range go to the nearest group, so an emptied field, read as 0, selects group
// 1.
void MoveIndex(plat::Window* dialog, int index) {
  Store(dialog);
  gSetup.index = Count() < 1 ? 0 : std::clamp(index, 1, Count());
}

// OK: false keeps the dialog open with its edits.
bool Apply(plat::Window* dialog) {
  Store(dialog);
  // The user is asked before anything is touched. Any answer but Yes leaves the groups alone and
  // the working copy intact.
  const int losing = DataPack_CountGroupsLosingValues(gSetup.definitions);
  if (losing > 0) {
    const std::string question = plat::FormatC(
        "%s %d %s", "You are about to make changes to", losing,
        "Data Groups. The data in these Data Groups may be lost. Are you sure that you want to continue?");
    if (App_MessageBox(dialog, question.c_str(), "Confirm", plat::kMbYesNo) != plat::kIdYes) return false;
  }
  // This must be asked before the definitions are applied, while the existing groups can still be
  // compared with the new ones.
  const bool rebuilt = !DataPack_DefinitionsKeepGroups(gSetup.definitions);
  DataPack_ApplyDataGroupDefinitions(dialog, gSetup.definitions);
  // The carry-over rows were the old groups'.
  if (rebuilt) DataPack_DeleteCarryoverFiles(dialog, 1);
  return true;
}

std::intptr_t SetupProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gSetup.placement);
    gSetup.index = Count() > 0 ? 1 : 0;
    WriteNumber(dialog, kSetupCount, Count());
    Show(dialog);
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code != plat::kUdnDeltaPos) return 0;
    const auto* step = reinterpret_cast<const plat::NmUpDown*>(lParam);
    const int by = step->delta <= 0 ? 1 : -1;
    switch (header->idFrom) {
      case kSetupCountSpin:
        // When the resize fails the count field is left showing the old, still correct number.
        if (SetCount(dialog, Count() + by)) WriteNumber(dialog, kSetupCount, Count());
        Show(dialog);
        break;
      case kSetupIndexSpin:
        MoveIndex(dialog, gSetup.index + by);
        Show(dialog);
        break;
      case kSetupMaximumSpin: {
        // Added in long long so that a step up from INT_MAX cannot overflow. Only the field
        // changes here; Store takes the value over later.
        const long long n = static_cast<long long>(ReadNumber(dialog, kSetupMaximum)) + by;
        WriteNumber(dialog, kSetupMaximum, static_cast<int>(std::clamp<long long>(n, 1, INT_MAX)));
        break;
      }
      default:
        return 0;
    }
    // The dialog wrote the field itself, so the arrow's own move is refused;
    // set last, as the field's own notifications reset it.
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  switch (id) {
    case kSetupCount:
    case kSetupIndex: {
      // Passes over the dialog's own writes and every notification other than a text change.
      if (plat::HiWord(wParam) != plat::kEnChange || gSetup.writing) return 0;
      const int typed = ReadNumber(dialog, id);
      if (id == kSetupCount) SetCount(dialog, typed);
      else MoveIndex(dialog, typed);
      // Reads back what was accepted, which differs from what was typed when the number was out of
      // range or the resize failed.
      const int taken = id == kSetupCount ? Count() : gSetup.index;
      Show(dialog);
      // With 3 groups, a typed index of 9 ends as 3. A cleared count field reads as 0, equal to
      // the count taken, so it is left empty for further typing; a placeholder is not replaced by
      // 0 either.
      if (taken != typed && !(taken == 0 && plat::GetDlgItemText(dialog, id) == kEmptyField))
        WriteNumber(dialog, id, taken);
      return 1;
    }
    case plat::kIdOk:
      if (!Apply(dialog)) return 1;
      // The position is read while the window still exists, and on Cancel as well, so the next
      // opening uses it either way.
      App_RememberPlacement(dialog, gSetup.placement);
      plat::EndDialog(dialog, plat::kIdOk);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gSetup.placement);
      plat::EndDialog(dialog, plat::kIdCancel);
      return 1;
    case kDpDialogHelp:
      App_ShowHelp(dialog, 11, 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

void DataPack_ShowSetupDialog(plat::Instance instance, plat::Window* owner) {
  try {
    // Every opening starts from the groups as they are now, so edits from a cancelled dialog do
    // not come back.
    gSetup.definitions = DataPack_GetDataGroupDefinitions();
  } catch (const std::bad_alloc&) {
    App_MessageBox(owner, "Memory Allocation Error.", "ERROR!", 0);
    return;
  }
  plat::DialogBox(instance, kSetupDataGroupsDialog, owner, &SetupProc);
  // Swapping with an empty vector releases the memory, which clear() would keep. The placement
  // stays for the next opening.
  std::vector<DataGroupDefinition>().swap(gSetup.definitions);
}

void DataPack_RegisterSetupTemplates() {
  // The digits-only style restricts typing but not pasting, so ReadNumber must still cope with
  // other text. The group style on the first radio button marks where the set of three begins.
  plat::RegisterDialogTemplate(
      kSetupDataGroupsDialog,
      plat::ModalDialogTemplate(
          "Setup Data Groups", 220, 176,
          {plat::LeftText(-1, "Number of Data Groups:", 10, 12, 104, 10),
           plat::EditBox(kSetupCount, "0", 120, 10, 50, 12, plat::kEsNumber),
           plat::UpDown(kSetupCountSpin, 170, 10, 10, 12),
           plat::GroupBox(-1, "Data Group", 6, 30, 208, 118),
           plat::LeftText(-1, "Data group #", 14, 46, 104, 10), plat::EditBox(kSetupIndex, "", 120, 44, 50, 12),
           plat::UpDown(kSetupIndexSpin, 170, 44, 10, 12),
           plat::LeftText(-1, "Name:", 14, 62, 192, 10),
           plat::EditBox(kSetupName, "", 14, 73, 192, 12, plat::kEsAutoHScroll),
           plat::LeftText(-1, "Maximum number of values:", 14, 93, 104, 10),
           plat::EditBox(kSetupMaximum, "", 120, 91, 50, 12, plat::kEsNumber),
           plat::UpDown(kSetupMaximumSpin, 170, 91, 10, 12),
           plat::RadioButton(kSetupNumerical, "Numerical and Pass / Fail values", 14, 108, 192, 10, plat::kWsGroup),
           plat::RadioButton(kSetupStrings, "Character Strings and Pass / Fail values", 14, 120, 192, 10),
           plat::RadioButton(kSetupPassFail, "Pass / Fail values only", 14, 132, 192, 10),
           plat::DefaultButton(plat::kIdOk, "OK", 10, 156, 60, 14),
           plat::PushButton(plat::kIdCancel, "Cancel", 80, 156, 60, 14),
           plat::PushButton(kDpDialogHelp, "Help", 150, 156, 60, 14)}));
}

}  // namespace app
