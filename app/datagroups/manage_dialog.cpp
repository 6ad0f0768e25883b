// "Manage Existing Data Groups": appending groups at the end of the table,
// removing one, and changing the name, size or kind of existing ones. The
// three buttons act on the live table at once; the dialog only keeps the
// edits not applied yet.
//
// The dialog never holds the table lock while it opens or closes a window:
// it reads what it needs under the lock, lets go, then acts, and re-checks
// every group index under the lock when it comes back to the table.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "common/help.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/strings.h"
#include "datagroups/data_pack.h"
#include "datagroups/definitions.h"
#include "datagroups/graph_windows.h"
#include "datagroups/ids.h"
#include "datagroups/manage.h"
#include "datagroups/map_view_states.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Drives a modal dialog with three panels that append, remove and modify data groups in the live
// table. Each panel shows one entry at a time; the append and modify panels keep their edits in
// lists of definitions, and the fields on screen are stored into the list before the index moves
// or a button acts. Marks record which existing groups differ from the table, so that Modify
// touches only those. Groups whose windows are affected have them closed before the change and
// opened again after it. Indexes in the dialog state are 1-based with 0 for none, while the table
// and the lists count from 0.
constexpr const char* kEmptyField = "- - -";
constexpr const char* kStopFirst = "You must first stop the program\nto carry out this operation.";
constexpr int kNewMaximum = 1000;  // what an untouched definition proposes
constexpr std::size_t kNameLimit = 254;
constexpr std::size_t kIncludeNominalsOption = 16;  // its place among a definition's options

// One panel's controls; the kind buttons in the order of kinds 1, 2, 0.
struct Panel {
  // A maximumSpin of 0 means that the panel has no such control; Enable and PanelItems skip it.
  int index, indexSpin, name, maximum, maximumSpin;
  std::array<int, 3> kinds;
};
// ShowPanel tells the panels apart by the address of these constants, so they must be passed on by
// reference; a copy would match none of them.
constexpr Panel kAppendPanel{kMngAppendIndex,   kMngAppendIndexSpin,
                             kMngAppendName,    kMngAppendMaximum,
                             kMngAppendMaximumSpin,
                             {kMngAppendNumerical, kMngAppendStrings, kMngAppendPassFail}};
constexpr Panel kModifyPanel{kMngModifyIndex,   kMngModifyIndexSpin,
                             kMngModifyName,    kMngModifyMaximum,
                             kMngModifyMaximumSpin,
                             {kMngModifyNumerical, kMngModifyStrings, kMngModifyPassFail}};
// The remove panel only displays a group, so it has no spin for the maximum.
constexpr Panel kRemovePanel{kMngRemoveIndex, kMngRemoveIndexSpin, kMngRemoveName, kMngRemoveMaximum, 0,
                             {kMngRemoveNumerical, kMngRemoveStrings, kMngRemovePassFail}};

// What differs from the table. A changed size or kind means that the group is created anew, while
// a changed name alone is written in place.
struct Marks {
  bool name = false, size = false, kind = false;
  bool Any() const { return name || size || kind; }
};

struct ManageState {
  plat::Window* owner = nullptr;  // the main window, which the reopened windows belong to
  // Both lists have kMaxDataGroups entries while the dialog is open, whatever the current counts,
  // so changing a count never reallocates them.
  std::vector<DataGroupDefinition> append, modify;
  // One entry for each group the table held at the last reset. Its size therefore also tells how
  // many entries of the modify list are in use.
  std::vector<Marks> marks;
  // The indexes are 1-based and 0 when there is nothing to show.
  int appendCount = 0, appendIndex = 0, modifyIndex = 0, removeIndex = 0;
  // Per typed field: cleared while the dialog writes into it, so that its
  // change notification is not taken for the user's typing.
  std::array<bool, 4> taking{true, true, true, true};
  WindowPlacement placement;  // kept between openings
};
ManageState gManage;

// Maps the four typed fields to their flags. Any other id would share the remove index's flag, so
// callers ask only for these four.
bool& Taking(int field) {
  switch (field) {
    case kMngAppendCount: return gManage.taking[0];
    case kMngAppendIndex: return gManage.taking[1];
    case kMngModifyIndex: return gManage.taking[2];
    default: return gManage.taking[3];
  }
}

void WriteField(plat::Window* dialog, int field, const std::string& text) {
  const bool typedField = field == kMngAppendCount || field == kMngAppendIndex || field == kMngModifyIndex ||
                          field == kMngRemoveIndex;
  // The change notification arrives while SetDlgItemText is still running, so it is enough to
  // lower the flag around that one call.
  if (typedField) Taking(field) = false;
  plat::SetDlgItemText(dialog, field, text);
  if (typedField) Taking(field) = true;
}

void WriteNumber(plat::Window* dialog, int field, int n) { WriteField(dialog, field, plat::FormatC("%d", n)); }

// The field as a decimal number, held within int.
int ReadNumber(plat::Window* dialog, int field) {
  std::string text = plat::GetDlgItemText(dialog, field);
  String_Trim(text);
  // Text without a number, such as an empty field or "- - -", reads as 0. Converting as long long
  // first lets a number too large for int end at INT_MAX instead of wrapping.
  const long long n = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

void Enable(plat::Window* dialog, int id, bool on) {
  if (id) plat::EnableWindow(plat::GetDlgItem(dialog, id), on);
}

// Pass / fail is the answer when neither of the first two buttons is checked.
int KindOfButtons(plat::Window* dialog, const Panel& panel) {
  if (plat::IsDlgButtonChecked(dialog, panel.kinds[0]) == plat::kBstChecked) return kKindNumerical;
  if (plat::IsDlgButtonChecked(dialog, panel.kinds[1]) == plat::kBstChecked) return kKindStrings;
  return kKindPassFail;
}

// Sets all three buttons, so the old choice is cleared without relying on the radio group. A kind
// that is neither numerical nor strings shows as the third.
void CheckKind(plat::Window* dialog, const Panel& panel, int kind) {
  const int shown = kind == kKindNumerical ? 0 : kind == kKindStrings ? 1 : 2;
  for (int i = 0; i < 3; ++i)
    plat::CheckDlgButton(dialog, panel.kinds[static_cast<std::size_t>(i)],
                         i == shown ? plat::kBstChecked : plat::kBstUnchecked);
}

// Holds the lock just for the read, so the result may be out of date afterwards; code that indexes
// the table checks again under its own lock. No table counts as 0 groups.
int GroupCount() {
  std::lock_guard guard(DataPack_TableLock());
  const DataGroupTable* table = DataPack_GetTable();
  return table ? table->count() : 0;
}

// A copy of the few fields the panels need, usable after the lock is released.
struct GroupShape {
  std::string name;
  int maximum = 0, kind = 0;
  bool exists = false;
};
GroupShape ShapeOf(int index) {
  std::lock_guard guard(DataPack_TableLock());
  const DataGroupTable* table = DataPack_GetTable();
  // An index that is out of range gives an empty shape with exists false, which StoreModify uses
  // to tell a vanished group from a changed one.
  if (!table || index < 0 || index >= table->count()) return {};
  const DataGroup& g = *table->groups[static_cast<std::size_t>(index)];
  return {g.name, g.maximumValues, g.kind, true};
}

// Shows the definition (or, for the remove panel, the group) at the 1-based
// index, or "- - -" and greyed controls when there is none.
void ShowPanel(plat::Window* dialog, const Panel& panel, int count, int index) {
  const bool any = count >= 1 && index >= 1;
  if (!any) {
    // The placeholder goes through WriteField, so it is not taken for a typed index of 0.
    for (int field : {panel.index, panel.name, panel.maximum}) WriteField(dialog, field, kEmptyField);
  } else if (ReadNumber(dialog, panel.index) != index ||
             plat::GetDlgItemText(dialog, panel.index) == kEmptyField) {
    WriteNumber(dialog, panel.index, index);  // only when it differs, so typing keeps its caret
  }
  for (int id : {panel.index, panel.indexSpin, panel.name, panel.maximum, panel.maximumSpin}) Enable(dialog, id, any);
  for (int id : panel.kinds) Enable(dialog, id, any);
  if (!any) return;
  std::string name;
  int maximum = 0, kind = 0;
  if (&panel == &kRemovePanel) {
    // The remove panel reads the live table each time, as it has no list of its own.
    const GroupShape shape = ShapeOf(index - 1);
    name = shape.name, maximum = shape.maximum, kind = shape.kind;
  } else {
    // The other two panels show the edited definition, so unsaved edits reappear when the user
    // comes back to an index.
    const DataGroupDefinition& d =
        (&panel == &kAppendPanel ? gManage.append : gManage.modify)[static_cast<std::size_t>(index - 1)];
    name = d.name, maximum = d.maximumValues, kind = d.kind;
  }
  WriteField(dialog, panel.name, name);
  WriteNumber(dialog, panel.maximum, maximum);
  CheckKind(dialog, panel, kind);
}

void ShowAppendPanel(plat::Window* dialog) {
  ShowPanel(dialog, kAppendPanel, gManage.appendCount, gManage.appendIndex);
}
void ShowModifyPanel(plat::Window* dialog) { ShowPanel(dialog, kModifyPanel, GroupCount(), gManage.modifyIndex); }
void ShowRemovePanel(plat::Window* dialog) { ShowPanel(dialog, kRemovePanel, GroupCount(), gManage.removeIndex); }

// The panel's fields back into its definition. A maximum below 1 would make
// a group that cannot hold a value, so it is stored as 1.
void ReadPanel(plat::Window* dialog, const Panel& panel, DataGroupDefinition& d) {
  std::string name = plat::GetDlgItemText(dialog, panel.name);
  // The limit counts bytes.
  if (name.size() > kNameLimit) name = DataPack_CutText(name, kNameLimit);
  d.name = name;
  d.maximumValues = std::max(1, ReadNumber(dialog, panel.maximum));
  d.kind = KindOfButtons(dialog, panel);
}

void StoreAppend(plat::Window* dialog) {
  // With no entry shown the fields hold "- - -", which must not be read into a definition.
  if (gManage.appendCount < 1 || gManage.appendIndex < 1) return;
  ReadPanel(dialog, kAppendPanel, gManage.append[static_cast<std::size_t>(gManage.appendIndex - 1)]);
}

// Marks are only ever set here, so a value changed and changed back still
// counts as changed.
void StoreModify(plat::Window* dialog) {
  const int i = gManage.modifyIndex - 1;
  // The marks may be fewer than the list's entries, so they give the bound for both.
  if (i < 0 || static_cast<std::size_t>(i) >= gManage.marks.size()) return;
  DataGroupDefinition& d = gManage.modify[static_cast<std::size_t>(i)];
  ReadPanel(dialog, kModifyPanel, d);
  // Trimmed before the comparison, so blanks typed behind an unchanged name do not by themselves
  // mark it.
  String_TrimRight(d.name);
  // Compares with the table as it is now, not with a copy from when the dialog opened.
  const GroupShape shape = ShapeOf(i);
  if (!shape.exists) return;
  Marks& m = gManage.marks[static_cast<std::size_t>(i)];
  m.name = m.name || d.name != shape.name;
  m.size = m.size || d.maximumValues != shape.maximum;
  m.kind = m.kind || d.kind != shape.kind;
}

// How many groups still fit; held at 0 so that it can serve as the upper end of a clamp.
int AppendLimit() { return std::max(0, kMaxDataGroups - GroupCount()); }

// A 1-based index kept within 1 and the count (0 when the count is 0).
int WithinCount(int index, int count) { return count < 1 ? 0 : std::clamp(index, 1, count); }

void SetAppendCount(plat::Window* dialog, int count) {
  // Must come before the count changes: afterwards the index may point to another definition, and
  // the fields on screen would be stored there.
  StoreAppend(dialog);
  // Definitions beyond a lowered count stay in the list, so raising the count again brings them
  // back.
  gManage.appendCount = std::clamp(count, 0, AppendLimit());
  // Going from 0 to 2 groups selects the first definition; going from 5 to 2 with the index on 4
  // selects the second.
  gManage.appendIndex = WithinCount(std::max(gManage.appendIndex, 1), gManage.appendCount);
}

// The panel's index moved (by spin or typing): the old definition is kept first.
void MoveIndex(plat::Window* dialog, int field, int index) {
  if (field == kMngAppendIndex) {
    // The store functions write to the entry the index points to, so they have to run before it
    // moves.
    StoreAppend(dialog);
    gManage.appendIndex = WithinCount(index, gManage.appendCount);
  } else if (field == kMngModifyIndex) {
    StoreModify(dialog);
    gManage.modifyIndex = WithinCount(index, GroupCount());
  } else {
    // Nothing is stored first, because the remove panel's fields cannot be edited.
    gManage.removeIndex = WithinCount(index, GroupCount());
  }
}

void ShowAll(plat::Window* dialog) {
  ShowAppendPanel(dialog);
  ShowModifyPanel(dialog);
  ShowRemovePanel(dialog);
}

// Also tells the user, so callers simply give up on true. They ask before closing windows or
// changing the table.
bool ProgramRunning(plat::Window* dialog) {
  if (Session_RunState() != kRunRunning) return false;
  App_MessageBox(dialog, kStopFirst, "ERROR!", 0);
  return true;
}

// The windows of a group that a change closes and opens again.
struct OpenWindows {
  bool table = false, numerical = false, passFail = false, map = false;
};

// Closes the group's windows, noting which were open.
OpenWindows CloseWindows(DataGroupTable* table, int index) {
  OpenWindows open;
  {
    // Only the flags are read under the lock. The block ends before the windows are closed, so no
    // window is closed while the lock is held.
    std::lock_guard guard(DataPack_TableLock());
    // For an index past the end nothing is noted as open, and a later Reopen then does nothing.
    if (index < 0 || index >= table->count()) return open;
    const DataGroup& g = *table->groups[static_cast<std::size_t>(index)];
    open = {g.tableOpen == 1, g.numGraphOpen == 1, g.pfGraphOpen == 1, g.mapOpen == 1};
  }
  // The table window closes last and is the first that Reopen opens again.
  if (open.map) DataPack_CloseMapViewWindow(table, index);
  if (open.numerical) DataPack_CloseNumericalGraphWindow(table, index);
  if (open.passFail) DataPack_ClosePassFailGraphWindow(table, index);
  if (open.table) DataPack_CloseTableWindow(table, index);
  return open;
}

// Opens them again (under the group's present number) when its table
// window was open.
void Reopen(DataGroupTable* table, int index, const OpenWindows& open) {
  // The other windows come back only together with the table window: if that was closed before, or
  // cannot be opened now, they stay closed.
  if (!open.table || DataPack_OpenTableWindow(gManage.owner, table, index) != kDpOk) return;
  if (open.numerical) DataPack_OpenNumericalGraphWindow(table, index);
  if (open.passFail) DataPack_OpenPassFailGraphWindow(table, index);
  if (open.map) DataPack_OpenMapViewWindow(table, index);
}

// ---- the procedure -------------------------------------------------------------------------------

void OnSpin(plat::Window* dialog, int spin, bool up) {
  const int step = up ? 1 : -1;
  switch (spin) {
    case kMngAppendCountSpin:
      // The step may lead past either end; SetAppendCount and MoveIndex clamp it, so the arrows
      // stop there and do not wrap round.
      SetAppendCount(dialog, gManage.appendCount + step);
      // ShowAppendPanel does not write the count field, so the new count is shown here.
      WriteNumber(dialog, kMngAppendCount, gManage.appendCount);
      ShowAppendPanel(dialog);
      return;
    case kMngAppendIndexSpin:
      MoveIndex(dialog, kMngAppendIndex, gManage.appendIndex + step);
      ShowAppendPanel(dialog);
      return;
    case kMngModifyIndexSpin:
      MoveIndex(dialog, kMngModifyIndex, gManage.modifyIndex + step);
      ShowModifyPanel(dialog);
      return;
    case kMngRemoveIndexSpin:
      MoveIndex(dialog, kMngRemoveIndex, gManage.removeIndex + step);
      ShowRemovePanel(dialog);
      return;
    case kMngAppendMaximumSpin:
    case kMngModifyMaximumSpin: {
      // No upper bound; never below 1.
      const int field = spin == kMngAppendMaximumSpin ? kMngAppendMaximum : kMngModifyMaximum;
      // Added as long long, because INT_MAX plus 1 would overflow an int. The clamp then gives
      // INT_MAX, and 1 less 1 gives 1.
      const long long n = static_cast<long long>(ReadNumber(dialog, field)) + step;
      // Only the field changes; the definition takes the value when the panel is next stored.
      WriteNumber(dialog, field, static_cast<int>(std::clamp<long long>(n, 1, INT_MAX)));
      return;
    }
    default:
      return;
  }
}

// A typed count or index, taken as the text changes; a corrected value is
// written back.
void OnTyped(plat::Window* dialog, int field) {
  // Read before the panel is shown again, since ShowPanel may rewrite this very field.
  const int typed = ReadNumber(dialog, field);
  int taken = 0;
  if (field == kMngAppendCount) {
    // The count and its index belong together, so the whole append panel is shown again and not
    // just the field.
    SetAppendCount(dialog, typed);
    taken = gManage.appendCount;
    ShowAppendPanel(dialog);
  } else {
    MoveIndex(dialog, field, typed);
    taken = field == kMngAppendIndex ? gManage.appendIndex
            : field == kMngModifyIndex ? gManage.modifyIndex
                                       : gManage.removeIndex;
    if (field == kMngAppendIndex) ShowAppendPanel(dialog);
    else if (field == kMngModifyIndex) ShowModifyPanel(dialog);
    else ShowRemovePanel(dialog);
  }
  // If 5 groups may be added and 9 is typed, 5 is written back. An index field that ShowPanel has
  // just set to "- - -" keeps it, where a plain comparison could replace it with 0. An emptied
  // count field reads as 0 and stays empty.
  if (taken != typed && !(taken == 0 && plat::GetDlgItemText(dialog, field) == kEmptyField))
    WriteNumber(dialog, field, taken);
  plat::SetFocus(plat::GetDlgItem(dialog, field));
}

void Close(plat::Window* dialog) {
  // The manage command itself is offered only while there is a group to manage.
  App_EnableMenuCommand(kCmdManageDataGroups, GroupCount() > 0);
  // Taken while the dialog still exists. Edits not applied by one of the buttons are lost when it
  // closes.
  App_RememberPlacement(dialog, gManage.placement);
  plat::EndDialog(dialog, plat::kIdOk);
}

std::intptr_t ManageProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gManage.placement);
    // The lists are allocated by the time this message arrives; the reset fills them from the
    // table and writes the controls.
    DataPack_ResetManageDialog(dialog);
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    // The code is checked before the cast below, because only this notification carries the step
    // behind its header.
    if (header->code != plat::kUdnDeltaPos) return 0;
    const auto* step = reinterpret_cast<const plat::NmUpDown*>(lParam);
    // A delta of zero or less counts as up and raises the value.
    OnSpin(dialog, static_cast<int>(step->hdr.idFrom), step->delta <= 0);
    // The dialog writes the field itself, so the arrow's own move is
    // refused; set last, as the field's own notifications reset it.
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  switch (id) {
    case kMngAppendCount:
    case kMngAppendIndex:
    case kMngModifyIndex:
    case kMngRemoveIndex:
      // Takes real typing only: other edit notifications and the changes caused by WriteField are
      // dropped.
      if (plat::HiWord(wParam) != plat::kEnChange || !Taking(id)) return 0;
      OnTyped(dialog, id);
      return 1;
    case kMngAppendNumerical:
    case kMngAppendStrings:
    case kMngAppendPassFail:
      // Checks the buttons only. The kind reaches the definition when StoreAppend reads the panel.
      CheckKind(dialog, kAppendPanel,
                id == kMngAppendNumerical ? kKindNumerical : id == kMngAppendStrings ? kKindStrings : kKindPassFail);
      return 1;
    case kMngModifyNumerical:
    case kMngModifyStrings:
    case kMngModifyPassFail:
      // As with the append panel, the kind is stored and marked later, by StoreModify.
      CheckKind(dialog, kModifyPanel,
                id == kMngModifyNumerical ? kKindNumerical : id == kMngModifyStrings ? kKindStrings : kKindPassFail);
      return 1;
    case kMngRemoveNumerical:
    case kMngRemoveStrings:
    case kMngRemovePassFail:
      ShowRemovePanel(dialog);  // a display: a click changes nothing
      return 1;
    case kMngAppend:
      // The result is not needed here, as the function resets the dialog itself after a change.
      DataPack_AppendDataGroups(dialog);
      return 1;
    case kMngRemove:
      DataPack_RemoveSelectedDataGroup(dialog);
      return 1;
    case kMngModify:
      DataPack_ModifyDataGroups(dialog);
      return 1;
    case kMngReset:
      DataPack_ResetManageDialog(dialog);
      return 1;
    case kDpDialogHelp:
      App_ShowHelp(dialog, 11, 0);
      return 1;
    case plat::kIdOk:
      Close(dialog);
      return 1;
    // The edits are dropped here as well, but groups already appended, removed or changed stay so,
    // because the buttons work on the live table.
    case plat::kIdCancel:  // Escape: closes without touching the menu
      App_RememberPlacement(dialog, gManage.placement);
      plat::EndDialog(dialog, plat::kIdCancel);
      return 1;
    default:
      return 0;
  }
}

// Three columns of panels on the dialog-unit grid, each wide enough for the
// longest kind text (some four units a character).
constexpr int kPanelWidth = 190;

// Lays out one column from top to bottom, with y moving on after each row, so that the three
// panels share one layout.
std::vector<plat::DialogItem> PanelItems(int boxId, const char* caption, int x, const Panel& panel, int countField,
                                         int countSpin, int button, const char* buttonText, bool readOnly) {
  const std::uint32_t ro = readOnly ? plat::kEsReadOnly : 0u;
  // The spin starts where the 44 units of the number field end: 114 + 44 = 158.
  const int inner = kPanelWidth - 16, field = x + 114, spin = x + 158;
  std::vector<plat::DialogItem> items{plat::GroupBox(boxId, caption, x, 6, kPanelWidth, 178)};
  int y = 22;
  // Only the append panel has a count row; in the others the later rows start 20 units higher.
  if (countField) {
    items.push_back(plat::LeftText(-1, "Number of Data Groups:", x + 8, y + 2, 104, 10));
    items.push_back(plat::EditBox(countField, "0", field, y, 44, 12, plat::kEsNumber));
    items.push_back(plat::UpDown(countSpin, spin, y, 10, 12));
    y += 20;
  }
  items.push_back(plat::LeftText(-1, "Data group #", x + 8, y + 2, 104, 10));
  items.push_back(plat::EditBox(panel.index, "", field, y, 44, 12));
  items.push_back(plat::UpDown(panel.indexSpin, spin, y, 10, 12));
  y += 20;
  items.push_back(plat::LeftText(-1, "Name:", x + 8, y, inner, 10));
  items.push_back(plat::EditBox(panel.name, "", x + 8, y + 11, inner, 12, plat::kEsAutoHScroll | ro));
  y += 30;
  items.push_back(plat::LeftText(-1, "Maximum number of values:", x + 8, y + 2, 104, 10));
  items.push_back(plat::EditBox(panel.maximum, "", field, y, 44, 12, readOnly ? ro : plat::kEsNumber));
  // Skipped for the remove panel, whose spin id is 0.
  if (panel.maximumSpin) items.push_back(plat::UpDown(panel.maximumSpin, spin, y, 10, 12));
  y += 20;
  // The group style on the first button starts the radio group that the next two belong to.
  items.push_back(
      plat::RadioButton(panel.kinds[0], "Numerical and Pass / Fail values", x + 8, y, inner, 10, plat::kWsGroup));
  items.push_back(
      plat::RadioButton(panel.kinds[1], "Character Strings and Pass / Fail values", x + 8, y + 14, inner, 10));
  items.push_back(plat::RadioButton(panel.kinds[2], "Pass / Fail values only", x + 8, y + 28, inner, 10));
  // Centred in the column: (190 - 50) / 2 puts it 70 units from the left edge. Its height is
  // fixed, so the three buttons line up although the rows above differ.
  items.push_back(plat::PushButton(button, buttonText, x + (kPanelWidth - 50) / 2, 162, 50, 14));
  return items;
}

}  // namespace

int DataPack_IsInitialized() { return DataPack_CheckInitialized() == kDpOk ? 1 : 0; }

void DataPack_ResetManageDialog(plat::Window* dialog) {
  // Serves as the source of the proposed maximum and kind; the other members of the listed
  // definitions are not touched.
  const DataGroupDefinition blank = DataPack_NewGroupDefinition("", kNewMaximum, kKindNumerical);
  // Clears both lists completely, so entries behind the current groups hold no leftovers from
  // earlier edits.
  for (auto* list : {&gManage.append, &gManage.modify})
    for (DataGroupDefinition& d : *list) {
      d.name.clear();
      d.maximumValues = blank.maximumValues;
      d.kind = blank.kind;
    }
  int groups = 0;
  {
    // Held just for copying; the controls are written after the block, from the copies.
    std::lock_guard guard(DataPack_TableLock());
    if (const DataGroupTable* table = DataPack_GetTable()) {
      // Bounded by the size of the modify list, which is indexed in the loop.
      groups = std::min(table->count(), kMaxDataGroups);
      for (int i = 0; i < groups; ++i) {
        const DataGroup& g = *table->groups[static_cast<std::size_t>(i)];
        DataGroupDefinition& d = gManage.modify[static_cast<std::size_t>(i)];
        d.name = g.name;
        d.maximumValues = g.maximumValues;
        d.kind = g.kind;
      }
    }
  }
  // All marks are cleared and their number is fitted to the table, which StoreModify and Modify
  // use as their bound.
  gManage.marks.assign(static_cast<std::size_t>(groups), Marks{});
  gManage.appendCount = gManage.appendIndex = 0;
  WriteNumber(dialog, kMngAppendCount, 0);
  gManage.modifyIndex = gManage.removeIndex = groups > 0 ? 1 : 0;
  if (groups > 0) {
    // The panel still shows the old fields while modifyIndex is already 1. The guard in WriteField
    // matters here: an unguarded change would reach StoreModify and put those old fields into the
    // first definition.
    WriteNumber(dialog, kMngModifyIndex, 1);
    WriteNumber(dialog, kMngRemoveIndex, 1);
  }
  ShowAll(dialog);
}

int DataPack_AppendDataGroups(plat::Window* dialog) {
  // The entry on screen exists only in the controls until it is stored, so this comes before the
  // list is used.
  StoreAppend(dialog);
  // With a count of 0 there is nothing to refuse; the call then just rebuilds the menu, resets the
  // dialog and returns 0.
  if (gManage.appendCount > 0 && ProgramRunning(dialog)) return 0;
  DataGroupTable* table = DataPack_GetTable();
  if (!table) return 0;
  const int before = GroupCount();
  // Limited again by the groups present now, as the count was checked when it was entered.
  const int count = std::min(gManage.appendCount, std::max(0, kMaxDataGroups - before));
  for (int i = 0; i < count; ++i) {
    const DataGroupDefinition& d = gManage.append[static_cast<std::size_t>(i)];
    std::string name = d.name;
    String_TrimRight(name);
    // A failure is reported and the loop goes on, so the later definitions still get their groups.
    if (DataPack_CreateDataGroup(table, d.maximumValues, name.c_str(), d.kind, d.kind == kKindNumerical,
                                 d.kind == kKindNumerical, 1, d.kind == kKindStrings, 3, 1, nullptr) != kDpOk)
      App_MessageBox(dialog, "Error appending new data groups.", "ERROR!", 0);
  }
  // Success is judged by how much the table grew, which also covers a run in which only some
  // groups were created.
  const int after = GroupCount();
  if (after > before) {
    if (before > 0) {
      // The existing states are kept and extended: with 2 groups before and 3 added, the new
      // indexes are 2 to 4.
      DataPack_AppendMapViewStates(table, before, after - 1);
      int decimals = 3;
      {
        std::lock_guard guard(DataPack_TableLock());
        // The new groups take over the first group's decimal places, so they match what is already
        // shown.
        decimals = table->groups.front()->decimals;
      }
      for (int i = before; i < after; ++i) DataPack_SetDecimalPlaces(table, i, decimals);
    } else {
      // There were no groups before and so no states to extend: they are created for the whole
      // table.
      DataPack_CreateMapViewStates(table);
      DataPack_UpdateDecimalPlacesForAll(dialog, 0);
    }
  }
  DataPack_RebuildDataGroupMenuItems();  // also offers "Open all Data Groups" while a group exists
  DataPack_ResetManageDialog(dialog);
  return after > before ? 1 : 0;
}

int DataPack_RemoveSelectedDataGroup(plat::Window* dialog) {
  DataGroupTable* table = DataPack_GetTable();
  // The table counts from 0; a removeIndex of 0 gives -1 and is refused below.
  const int index = gManage.removeIndex - 1;
  const int groups = GroupCount();
  if (!table || index < 0 || index >= groups) return 0;
  if (ProgramRunning(dialog)) return 0;
  // A window is kept by its group's number: the windows of the groups that
  // move down close under their old numbers and come back under the new.
  std::vector<OpenWindows> moved;
  // Starts with the group being removed, so moved[0] belongs to it and moved[k] to the group k
  // places further on.
  for (int i = index; i < groups; ++i) moved.push_back(CloseWindows(table, i));
  if (DataPack_RemoveDataGroup(table, index) != kDpOk) return 0;
  // Done before the reopening, because the map windows are opened by the groups' new numbers.
  DataPack_RemoveMapViewState(table, index);
  // Starts at 1 because the removed group has no windows to bring back. Removing index 1 of 4
  // groups reopens old group 2 as 1 and old group 3 as 2.
  for (std::size_t k = 1; k < moved.size(); ++k) Reopen(table, index + static_cast<int>(k) - 1, moved[k]);
  DataPack_RebuildDataGroupMenuItems();
  DataPack_DeleteCarryoverFiles(dialog, 0);
  DataPack_WriteCarryoverFile();
  DataPack_ResetManageDialog(dialog);
  return 1;
}

int DataPack_ModifyDataGroups(plat::Window* dialog) {
  // The group on screen may have edits that are not marked yet; without this they would be missing
  // from the count and from the change.
  StoreModify(dialog);
  if (ProgramRunning(dialog)) return 0;
  // Counts groups, not changes: a new name and a new size for one group count as one.
  const auto marked = static_cast<int>(std::count_if(gManage.marks.begin(), gManage.marks.end(),
                                                      [](const Marks& m) { return m.Any(); }));
  if (marked == 0) {
    App_MessageBox(dialog, "There are no changes to the existing data groups.", "Modify Data Groups", 0);
    return 0;
  }
  const std::string question =
      plat::FormatC("%s %d %s", "You are about to make changes to", marked,
                    "Data Groups. The data in these Data Groups may be lost. Are you sure that you want to continue?");
  // Any answer but Yes leaves the edits and the marks in place, so the user can go on editing.
  if (App_MessageBox(dialog, question.c_str(), "Confirm", plat::kMbYesNo) != plat::kIdYes) return 0;
  DataGroupTable* table = DataPack_GetTable();
  if (!table) return 0;
  // The options the re-created groups take back, as they are now.
  std::vector<DataGroupDefinition> current;
  try {
    // Fetched before any window is closed, so that running out of memory here leaves everything as
    // it was.
    current = DataPack_GetDataGroupDefinitions();
  } catch (const std::bad_alloc&) {
    App_MessageBox(dialog, "Memory Allocation Error.", "ERROR!", 0);
    return 0;
  }
  // The marks date from the last reset and the definitions from now, so only indexes that both
  // have are visited.
  const std::size_t groups = std::min(gManage.marks.size(), current.size());
  for (std::size_t i = 0; i < groups; ++i) {
    const Marks m = gManage.marks[i];
    if (!m.Any()) continue;
    const int index = static_cast<int>(i);
    // Must come before the lock is taken below, since closing windows is not done while holding
    // it.
    const OpenWindows open = CloseWindows(table, index);
    const DataGroupDefinition& edited = gManage.modify[i];
    // A new size or kind needs a new group, which is where data may be lost; a new name alone
    // leaves the values in place.
    if (m.size || m.kind) {
      DataGroupDefinition options;
      try {
        // Copied before the lock, as the copy can fail for lack of memory.
        options = current[i];
      } catch (const std::bad_alloc&) {
        // The groups after this one stay as they are, and so do the marks.
        App_MessageBox(dialog, "Memory Allocation Error.", "ERROR!", 0);
        DataPack_RebuildDataGroupMenuItems();
        return 1;
      }
      // Nominals are only recorded with numerical values.
      if (edited.kind != kKindNumerical) options.options[kIncludeNominalsOption] = 0;
      std::lock_guard guard(DataPack_TableLock());
      // Checked again under the lock, because the table was unlocked while the windows were
      // closed.
      if (index >= table->count()) break;
      const DataGroup& old = *table->groups[i];
      // Saved because the new group would not have it; it is put back once the group exists.
      const int currentRow = old.ddeCurrentRow;
      const int r = DataPack_RecreateDataGroup(table, edited.maximumValues, edited.name.c_str(), edited.kind,
                                               edited.kind == kKindNumerical, edited.kind == kKindNumerical, 1,
                                               edited.kind == kKindStrings, old.decimals, 1, index);
      if (r == kDpOutOfMemory) {
        App_MessageBox(dialog, "Memory Allocation Error.", "ERROR!", 0);
        DataPack_RebuildDataGroupMenuItems();
        return 1;
      }
      // Fetched again, since the reference to the old group must not be used after the
      // re-creation.
      DataGroup& fresh = *table->groups[i];
      // The edited definition supplied name, size and kind; the remaining options come from the
      // group as it was before.
      DataPack_TakeDefinitionOptions(fresh, options);
      fresh.ddeCurrentRow = currentRow;
    } else {
      std::lock_guard guard(DataPack_TableLock());
      if (index >= table->count()) break;
      table->groups[i]->name = DataPack_CutText(edited.name, kNameBytes);
    }
    // The lock taken in either branch ended with its block, so the windows open without it.
    Reopen(table, index, open);
  }
  gManage.marks.assign(gManage.marks.size(), Marks{});
  DataPack_RebuildDataGroupMenuItems();
  // Reads the table back, so the panels show the names and sizes that were really stored.
  DataPack_ResetManageDialog(dialog);
  return 1;
}

void DataPack_ShowManageDialog(plat::Instance instance, plat::Window* owner) {
  try {
    // Allocated at full size before the dialog opens, so a lack of memory is reported here and the
    // dialog code can index up to the limit.
    gManage.append.assign(kMaxDataGroups, DataGroupDefinition{});
    gManage.modify.assign(kMaxDataGroups, DataGroupDefinition{});
  } catch (const std::bad_alloc&) {
    App_MessageBox(owner, "Memory Allocation Error.", "ERROR!", 0);
    return;
  }
  gManage.owner = owner;
  // Returns only when the dialog has closed, so the lists can be released right after it.
  plat::DialogBox(instance, kManageDataGroupsDialog, owner, &ManageProc);
  // Swapping with an empty vector gives the memory back; clear() would keep it allocated.
  std::vector<DataGroupDefinition>().swap(gManage.append);
  std::vector<DataGroupDefinition>().swap(gManage.modify);
  gManage.marks.clear();
}

void DataPack_RegisterManageTemplates() {
  std::vector<plat::DialogItem> items =
      PanelItems(kMngAppendBox, "Append Data Groups", 6, kAppendPanel, kMngAppendCount, kMngAppendCountSpin,
                 kMngAppend, "Append", false);
  // The columns start at x = 6, 202 and 398, which leaves 6 units between panels of 190.
  for (auto&& more :
       {PanelItems(kMngRemoveBox, "Remove Data Groups", 12 + kPanelWidth, kRemovePanel, 0, 0, kMngRemove, "Remove", true),
        PanelItems(kMngModifyBox, "Modify Data Groups", 18 + 2 * kPanelWidth, kModifyPanel, 0, 0, kMngModify, "Modify", false)})
    items.insert(items.end(), more.begin(), more.end());
  // 24 + 3 * 190 = 594: three panels with four margins of 6. Another column would need both this
  // and the start positions changed.
  constexpr int width = 24 + 3 * kPanelWidth;
  items.push_back(plat::PushButton(plat::kIdOk, "Close", width / 2 - 105, 192, 60, 14));
  // Centred on the dialog: 297 - 30 gives 267 for a button 60 wide, with 15 units between it and
  // its neighbours.
  items.push_back(plat::PushButton(kMngReset, "Reset", width / 2 - 30, 192, 60, 14));
  items.push_back(plat::PushButton(kDpDialogHelp, "Help", width / 2 + 45, 192, 60, 14));
  plat::RegisterDialogTemplate(kManageDataGroupsDialog,
                               plat::ModalDialogTemplate("Manage Existing Data Groups", width, 214, std::move(items)));
}

}  // namespace app
