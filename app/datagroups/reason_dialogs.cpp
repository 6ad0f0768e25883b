// A value's verdict reversed by the user, the reason asked for it, the
// group's list of reasons and a value's label edited in the table window.
// The dialogs keep the group index and read or write the group under the
// lock only when they open and when they end, never while they wait.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "datagroups/data_pack.h"
#include "datagroups/graph_windows.h"
#include "datagroups/ids.h"
#include "datagroups/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Stands in the number and text fields when there is no reason to show. StoreEdited's range check
// keeps it from being saved as a reason.
constexpr const char* kNoReason = "- - -";

// Gives null for a null table or an index outside the table. Callers hold DataPack_TableLock() and
// use the pointer only under that same lock; after a dialog has waited they look the group up
// again by index.
DataGroup* GroupAt(DataGroupTable* table, int index) {
  if (!table || index < 0 || index >= table->count()) return nullptr;
  return table->groups[static_cast<std::size_t>(index)].get();
}

// Slots count from 0 and are tested against the group's maximum, not against the length of a
// particular vector. SetValueReason and DataPack_EditValueLabel therefore also test the size of
// the vector they are about to index.
bool SlotOk(const DataGroup& g, int slot) { return slot >= 0 && slot < g.maximumValues; }

// A reason as the dialogs store it: at most 79 bytes, trimmed.
std::string Reason(std::string text) {
  // The cut comes before the trim, so a blank that the cut leaves at the end is removed too.
  text = DataPack_CutText(text);
  String_Trim(text);
  return text;
}

void Enable(plat::Window* d, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(d, id), on); }

// A spin press: the up arrow reports a delta below 1. The dialog writes the
// field itself, so the arrow's own move is refused.
const plat::NmUpDown* SpinStep(plat::Window* dialog, unsigned message, plat::LParam lParam) {
  // Null tells the caller that this is not an arrow press, and the message then goes on to its
  // ordinary handling.
  if (message != plat::kWmNotify || !lParam) return nullptr;
  auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  if (header->code != plat::kUdnDeltaPos) return nullptr;
  // A dialog procedure hands back a notification's answer through this slot, not through its
  // return value; the 1 here refuses the move. It only counts if the procedure then returns
  // nonzero.
  plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
  return reinterpret_cast<const plat::NmUpDown*>(lParam);
}

// ---- setting up the reasons ------------------------------------------------------------------

struct SetupState {
  DataGroupTable* table = nullptr;
  int index = 0;
  // The edited copy, whose size is the number of reasons. It reaches the group only on OK, so
  // Cancel needs no undoing.
  std::vector<std::string> working;
  int shown = 1;  // the reason number shown, kept between openings
};
// SetupProc receives no data of its own and works on this one object, so only one such dialog can
// be open at a time.
SetupState gSetup;

int Count() { return static_cast<int>(gSetup.working.size()); }

// Saves the text field into the reason numbered `shown`. It has to run before `shown` or the list
// changes, or the text would land in another entry or be lost.
void StoreEdited(plat::Window* d) {
  if (gSetup.shown >= 1 && gSetup.shown <= Count())
    gSetup.working[static_cast<std::size_t>(gSetup.shown - 1)] = Reason(plat::GetDlgItemText(d, kReasonText));
}

// With an empty list the count reads 0, both other fields show the placeholder, and the number
// arrow and text are disabled. The count arrow stays enabled, as it is the way to add the first
// reason.
void ShowSetup(plat::Window* d) {
  plat::SetDlgItemText(d, kReasonCount, plat::FormatC("%d", Count()));
  const bool any = Count() > 0 && gSetup.shown >= 1 && gSetup.shown <= Count();
  plat::SetDlgItemText(d, kReasonNumber, any ? plat::FormatC("%d", gSetup.shown) : kNoReason);
  plat::SetDlgItemText(d, kReasonText, any ? gSetup.working[static_cast<std::size_t>(gSetup.shown - 1)] : kNoReason);
  Enable(d, kReasonNumberSpin, any);
  Enable(d, kReasonText, any);
}

// A shown number above the count comes down to it, unless it is 1.
// A number below 1 with reasons in the list becomes 1.
void LimitShown() {
  // With 3 reasons and number 3 shown, removing one gives 2. Removing the only reason leaves the
  // number at 1, ready for the next one added. A number of 4 kept from another group becomes 0
  // when this list is empty, and the second test lifts it to 1 once a reason exists.
  if (gSetup.shown > Count() && gSetup.shown != 1) gSetup.shown = Count();
  if (gSetup.shown < 1 && Count() > 0) gSetup.shown = 1;
}

std::intptr_t SetupProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    // The number shown is left over from the previous opening, perhaps for a group with a longer
    // list, so it is limited before it is used as an index.
    LimitShown();
    ShowSetup(d);
    return 1;
  }
  if (const plat::NmUpDown* step = SpinStep(d, message, lParam)) {
    const bool up = step->delta <= 0;
    // The typed text is saved first, because both arrows go on to change the list or the number
    // and then rewrite the field.
    StoreEdited(d);
    if (step->hdr.idFrom == kReasonCountSpin) {
      const int count = up ? Count() + 1 : std::max(0, Count() - 1);
      // Reasons are added empty at the end and removed from the end, whichever one is shown.
      gSetup.working.resize(static_cast<std::size_t>(count));
      LimitShown();
      ShowSetup(d);
      plat::SetFocus(plat::GetDlgItem(d, kReasonCount));
    } else if (step->hdr.idFrom == kReasonNumberSpin) {
      // Stepping past the last reason is undone by LimitShown: with 3 reasons, 3 goes to 4 and
      // back to 3.
      gSetup.shown = up ? gSetup.shown + 1 : std::max(1, gSetup.shown - 1);
      LimitShown();
      ShowSetup(d);
      plat::SetFocus(plat::GetDlgItem(d, kReasonNumber));
    }
    // The fields' own notifications above reset the answer: the arrow's
    // move is refused again.
    plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      // The reason on screen has not been saved yet if no arrow was pressed since it was typed.
      StoreEdited(d);
      std::lock_guard guard(DataPack_TableLock());
      // If the group is no longer at that index, the edits are dropped and the dialog still closes
      // as accepted.
      if (DataGroup* g = GroupAt(gSetup.table, gSetup.index)) g->reasonStringList = gSetup.working;
      plat::EndDialog(d, 1);
      return 1;
    }
    case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
    case kDpDialogHelp: App_ShowHelp(d, 11, 0); return 1;
    default: return 0;
  }
}

// ---- asking for a reason --------------------------------------------------------------------

struct SelectState {
  DataGroupTable* table = nullptr;
  int index = 0, slot = 0;
  // A copy of the group's list, so that a list box position still means the same reason if the
  // group's own list changes while the dialog waits.
  std::vector<std::string> reasons;
};
SelectState gSelect;

// Finds the group and slot again, since either may have gone while the dialog was open; in that
// case nothing is written.
void SetValueReason(const std::string& reason) {
  std::lock_guard guard(DataPack_TableLock());
  DataGroup* g = GroupAt(gSelect.table, gSelect.index);
  if (g && SlotOk(*g, gSelect.slot) && static_cast<std::size_t>(gSelect.slot) < g->reasons.size())
    g->reasons[static_cast<std::size_t>(gSelect.slot)] = reason;
}

std::intptr_t SelectProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  plat::Window* list = plat::GetDlgItem(d, kReasonList);
  if (message == plat::kWmInitDialog) {
    // The list box is created without a sort style, so each row's position equals its index in
    // `reasons`. Sorting it would make OK store the wrong reason.
    for (const std::string& r : gSelect.reasons)
      plat::SendMessage(list, plat::kLbAddString, 0, reinterpret_cast<plat::LParam>(r.c_str()));
    // The first reason is preselected, so pressing OK at once stores that one.
    plat::SendMessage(list, plat::kLbSetCurSel, 0, 0);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk: {
      const auto chosen = static_cast<std::intptr_t>(plat::SendMessage(list, plat::kLbGetCurSel, 0, 0));
      // The list box answers -1 when nothing is selected. The dialog then stays open after the
      // message.
      if (chosen < 0 || chosen >= static_cast<std::intptr_t>(gSelect.reasons.size())) {
        App_MessageBox(d, "Invalid Reason String Selection.", "ERROR!", plat::kMbOk);
        return 1;
      }
      SetValueReason(gSelect.reasons[static_cast<std::size_t>(chosen)]);
      plat::EndDialog(d, 1);
      return 1;
    }
    case plat::kIdCancel:
      // Cancelling clears the value's reason, including one given earlier, but does not take back
      // the reversal, which was made before this dialog opened.
      SetValueReason("");
      plat::EndDialog(d, 0);
      return 1;
    case kDpDialogHelp: App_ShowHelp(d, 11, 0); return 1;
    default: return 0;
  }
}

// ---- a value's label ------------------------------------------------------------------------

std::string gLabel;

// Exchanges the text with DataPack_EditValueLabel through gLabel: the caller fills it beforehand
// and uses it afterwards only when the dialog ended with 1.
std::intptr_t LabelProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    plat::SetDlgItemText(d, kEditLabelText, gLabel);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk:
      // Labels go through the same cut and trim as reasons, so they share the 79-byte limit.
      gLabel = Reason(plat::GetDlgItemText(d, kEditLabelText));
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
    default: return 0;
  }
}

}  // namespace

// Returns 1 only after OK; a missing group, Cancel or a dialog that could not be shown gives 0.
int DataPack_ShowSetupReasonStringsDialog(plat::Window* owner, DataGroupTable* table, int index) {
  {
    std::lock_guard guard(DataPack_TableLock());
    const DataGroup* g = GroupAt(table, index);
    if (!g) return 0;
    gSetup.table = table;
    gSetup.index = index;
    gSetup.working = g->reasonStringList;
  }
  const std::intptr_t r = plat::DialogBox(App_Instance(), kSetupReasonStringsDialog, owner, &SetupProc);
  gSetup.working.clear();
  return r == 1 ? 1 : 0;
}

int DataPack_SelectReasonOnOverride(plat::Window* owner, DataGroupTable* table, int index, int slot) {
  {
    std::lock_guard guard(DataPack_TableLock());
    const DataGroup* g = GroupAt(table, index);
    if (!g || !SlotOk(*g, slot)) return 0;
    // There is nothing to ask unless the group allows reversals, uses reasons and has at least
    // one. SelectProc relies on the last for its preselected row.
    if (g->reversalEnabled != 1 || g->reasonStringsOn != 1 || g->reasonStringList.empty()) return 0;
    gSelect.table = table;
    gSelect.index = index;
    gSelect.slot = slot;
    gSelect.reasons = g->reasonStringList;
  }
  const std::intptr_t r = plat::DialogBox(App_Instance(), kSelectReasonDialog, owner, &SelectProc);
  // Refreshed after Cancel as well, because that also changes the stored reason.
  DataPack_RefreshTableWindow(table, index);
  return r == 1 ? 1 : 0;
}

int DataPack_ToggleValuePassFail(int askReason, plat::Window* owner, DataGroupTable* table, int index, int slot) {
  bool ask = false;
  {
    std::lock_guard guard(DataPack_TableLock());
    DataGroup* g = GroupAt(table, index);
    if (!g) return kDpBadIndex;
    // A verdict can be reversed only while the group's table window is open.
    if (!DataPack_GetTableWindow(index)) return kDpWindowNotOpen;
    if (g->hasPassFail != 1 || !SlotOk(*g, slot)) return kDpBadIndex;
    if (g->reversalEnabled != 1) return kDpReversalOff;
    const std::size_t s = static_cast<std::size_t>(slot);
    // The two flags flip together: a pass (1, not reversed) becomes 0 and reversed, and a second
    // call restores 1 and not reversed. A verdict other than 1 counts as a fail and turns into 1.
    g->passFail[s] = g->passFail[s] == 1 ? 0 : 1;
    g->reversed[s] = g->reversed[s] == 1 ? 0 : 1;
    const bool reasonsOn = g->reasonStringsOn == 1;
    // Back at the original verdict, the reason for the reversal no longer applies. With reasons
    // switched off, a stored one is left as it is.
    if (g->reversed[s] == 0 && reasonsOn) g->reasons[s].clear();
    // Decided here from the locked group, but acted on only after unlocking, since the question
    // waits for the user.
    ask = g->reversed[s] == 1 && askReason == 1 && reasonsOn && !g->reasonStringList.empty();
    g->unsavedData = 1;
    DataPack_ComputePassFailStatistics(table, index);
  }
  // The views are redrawn before the question, so the user sees the new verdict while choosing a
  // reason.
  DataPack_RefreshTableWindow(table, index);
  DataPack_RedrawPassFailGraph(table, index);
  DataPack_RedrawMapView(table, index);
  if (ask) DataPack_SelectReasonOnOverride(owner, table, index, slot);
  return kDpOk;
}

int DataPack_EditValueLabel(plat::Window* owner, DataGroupTable* table, int index, int slot) {
  {
    std::lock_guard guard(DataPack_TableLock());
    const DataGroup* g = GroupAt(table, index);
    if (!g || !SlotOk(*g, slot) || static_cast<std::size_t>(slot) >= g->labels.size()) return kDpBadIndex;
    gLabel = g->labels[static_cast<std::size_t>(slot)];
  }
  // Cancel also returns kDpOk, so the caller cannot tell it from an accepted label.
  if (plat::DialogBox(App_Instance(), kEditLabelDialog, owner, &LabelProc) != 1) return kDpOk;
  {
    std::lock_guard guard(DataPack_TableLock());
    DataGroup* g = GroupAt(table, index);
    // The group may have been re-created meanwhile: the slot must still be there.
    if (!g || !SlotOk(*g, slot) || static_cast<std::size_t>(slot) >= g->labels.size()) return kDpBadIndex;
    g->labels[static_cast<std::size_t>(slot)] = gLabel;
    g->unsavedData = 1;
  }
  DataPack_RefreshTableWindow(table, index);
  return kDpOk;
}

void DataPack_RegisterReasonTemplates() {
  using namespace plat;
  // Count and number are read-only fields that only the arrows change, which is why SetupProc
  // handles no typing in them.
  RegisterDialogTemplate(
      kSetupReasonStringsDialog,
      ModalDialogTemplate("Setup the Pass / Fail Override Reason Strings", 250, 100,
                          {LeftText(kReasonCountLabel, "Number of Reason Strings:", 10, 10, 100, 10),
                           EditBox(kReasonCount, "", 115, 8, 40, 12, kEsReadOnly),
                           UpDown(kReasonCountSpin, 155, 8, 10, 12),
                           LeftText(kReasonNumberLabel, "Reason String #", 10, 28, 100, 10),
                           EditBox(kReasonNumber, "", 115, 26, 40, 12, kEsReadOnly),
                           UpDown(kReasonNumberSpin, 155, 26, 10, 12),
                           LeftText(kReasonTextLabel, "Reason String:", 10, 46, 60, 10),
                           EditBox(kReasonText, "", 75, 44, 165, 12, kEsAutoHScroll),
                           DefaultButton(kIdOk, "OK", 10, 76, 50, 14), PushButton(kIdCancel, "Cancel", 70, 76, 50, 14),
                           PushButton(kDpDialogHelp, "Help", 190, 76, 50, 14)}));
  RegisterDialogTemplate(kSelectReasonDialog,
                         ModalDialogTemplate("Specify a Reason String", 200, 120,
                                             {ListBox(kReasonList, 10, 10, 180, 74, kWsVScroll | kWsBorder),
                                              DefaultButton(kIdOk, "OK", 10, 96, 50, 14),
                                              PushButton(kIdCancel, "Cancel", 75, 96, 50, 14),
                                              PushButton(kDpDialogHelp, "Help", 140, 96, 50, 14)}));
  RegisterDialogTemplate(kEditLabelDialog, ModalDialogTemplate("Edit Label", 220, 60,
                                                               {LeftText(-1, "Label:", 10, 10, 30, 10),
                                                                EditBox(kEditLabelText, "", 45, 8, 165, 12, kEsAutoHScroll),
                                                                DefaultButton(kIdOk, "OK", 50, 36, 50, 14),
                                                                PushButton(kIdCancel, "Cancel", 120, 36, 50, 14)}));
}

}  // namespace app
