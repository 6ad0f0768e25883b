// The two "Setup Lines" dialogs, with their templates. Both edit working
// copies of the caller's lists and share one remembered position.
#include "measstep/setup_lines.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "measstep/ids.h"
#include "measstep/pages.h"
#include "measstep/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// Runs two modal dialogs that pick numbered lines, and in the larger one datums too, through a
// single dialog procedure and one static working copy. Opening copies the shared exchange into
// gWork. Typed numbers arrive as edit updates and go through Typed, arrow clicks arrive as
// notifications and go through Spin; both clamp the value, store it in gWork and show it with
// Write. OK copies the two lists back into the exchange, while Cancel leaves the exchange as it
// was. The caller fills the exchange before opening, and the templates must be registered by then.
StepDialogMemory gPlace;

// The dialog's working copy and what it shows.
struct Work {
  SetupLinesExchange x;
  // Both are 1-based positions in the lists, not the line or datum numbers stored there. Entry
  // turns them into array positions, so "Line #" 3 shows x.lines[2].
  int lineIndex = 1, datumIndex = 1;  // "Line #", "Datum #"
  bool writing = false;               // the dialog is writing its own edits
};
// One copy serves both dialogs, so they cannot be open at the same time. It outlives a dialog,
// which is why Open sets the exchange copy and both positions afresh.
Work gWork;

// Within lo..hi; lo wins when the range is empty.
int Within(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }
// Entry numbers are 1..100: the lists' size.
int Entry(int index) { return Within(index, 1, 100) - 1; }

void Write(plat::Window* d, int id, int value) {
  // Setting an edit box's text sends an update notice to SetupLinesProc before the call returns.
  // While the flag is set the procedure ignores that notice; otherwise Typed would run again and
  // take the dialog's own output for user input.
  gWork.writing = true;
  plat::SetDlgItemInt(d, id, value, true);
  gWork.writing = false;
}

void ShowLineEntry(plat::Window* d) {
  Write(d, kMeasSlLineIndex, gWork.lineIndex);
  Write(d, kMeasSlLineNumber, gWork.x.lines[static_cast<size_t>(Entry(gWork.lineIndex))]);
}

void ShowDatumEntry(plat::Window* d) {
  Write(d, kMeasSlDatumIndex, gWork.datumIndex);
  Write(d, kMeasSlDatumNumber, gWork.x.datums[static_cast<size_t>(Entry(gWork.datumIndex))]);
  const char* prompt = gWork.datumIndex == 1   ? "Select approximately the center of the first Roll Pin"
                       : gWork.datumIndex == 2 ? "Select approximately the center of the second Roll Pin"
                                               : "";
  plat::SetDlgItemText(d, kMeasSlPrompt, prompt);
}

// A count that drops below the shown index takes the index with it.
void SetLineCount(plat::Window* d, int count) {
  gWork.x.lineCount = count;
  Write(d, kMeasSlLineCount, count);
  // With position 5 shown and the count lowered to 3, the position becomes 3 and its entry is
  // shown again. A count of 0 leaves the position at 1. Entries above the count keep their numbers
  // in the list.
  if (count < gWork.lineIndex) {
    gWork.lineIndex = std::max(1, count);
    ShowLineEntry(d);
  }
}

void SetDatumCount(plat::Window* d, int count) {
  gWork.x.datumCount = count;
  Write(d, kMeasSlDatumCount, count);
  if (count < gWork.datumIndex) {
    gWork.datumIndex = std::max(1, count);
    ShowDatumEntry(d);
  }
}

void Open(plat::Window* d) {
  ProgTbxStep_PlaceSettingsDialog(d, gPlace);
  gWork.x = ProgTbxMeas_SetupLinesExchange();
  gWork.lineIndex = gWork.datumIndex = 1;
  Write(d, kMeasSlLineCount, gWork.x.lineCount);
  ShowLineEntry(d);
  // The datum controls exist only in the larger template, so this lookup tells which dialog is
  // opening. The lines-only dialog still holds the datum list in gWork, and its OK hands that list
  // back unchanged.
  if (plat::GetDlgItem(d, kMeasSlDatumCount)) {
    Write(d, kMeasSlDatumCount, gWork.x.datumCount);
    ShowDatumEntry(d);
  }
}

// A typed number, brought into range and written back when the range changed it.
void Typed(plat::Window* d, int id) {
  const int typed = plat::GetDlgItemInt(d, id, nullptr, true);
  // Both references are bound to the positions as they were before this input. The "Line #" case
  // moves the position, so it looks its entry up again instead of using lineEntry.
  int& lineEntry = gWork.x.lines[static_cast<size_t>(Entry(gWork.lineIndex))];
  int& datumEntry = gWork.x.datums[static_cast<size_t>(Entry(gWork.datumIndex))];
  int taken = typed;
  switch (id) {
    case kMeasSlLineCount:
      taken = Within(typed, gWork.x.lineMinimum, gWork.x.lineMaximum);
      if (taken != typed) Write(d, id, taken);
      SetLineCount(d, taken);
      return;
    case kMeasSlLineIndex:
      // The upper bound is the current count: with 3 lines, a typed 7 becomes 3. With a count of 0
      // the range is empty and the position is 1.
      gWork.lineIndex = taken = Within(typed, 1, std::min(gWork.x.lineCount, 100));
      if (taken != typed) Write(d, id, taken);
      Write(d, kMeasSlLineNumber, gWork.x.lines[static_cast<size_t>(Entry(gWork.lineIndex))]);
      return;
    // A typed 250 becomes 100 here, while the same 250 is kept as a datum number, whose limit is
    // 500. A number already in range is not rewritten, so the user's text and caret are left
    // alone.
    case kMeasSlLineNumber: lineEntry = taken = Within(typed, 1, 100); break;
    case kMeasSlDatumNumber: datumEntry = taken = Within(typed, 1, 500); break;
    default: return;
  }
  if (taken != typed) Write(d, id, taken);
}

// An arrow of one of the spins; false for another control.
bool Spin(plat::Window* d, int id, int step) {
  // Each case starts from the value in gWork, not from the box's text or the spin's own position.
  // At a limit the arrow just writes the same value again: line number 100 plus 1 stays 100.
  SetupLinesExchange& x = gWork.x;
  switch (id) {
    case kMeasSlLineCountSpin: SetLineCount(d, Within(x.lineCount + step, x.lineMinimum, x.lineMaximum)); return true;
    case kMeasSlLineIndexSpin:
      gWork.lineIndex = Within(gWork.lineIndex + step, 1, std::min(x.lineMaximum, 100));
      ShowLineEntry(d);
      return true;
    case kMeasSlLineNumberSpin: {
      int& entry = x.lines[static_cast<size_t>(Entry(gWork.lineIndex))];
      entry = Within(entry + step, 1, 100);
      Write(d, kMeasSlLineNumber, entry);
      return true;
    }
    case kMeasSlDatumCountSpin:
      SetDatumCount(d, Within(x.datumCount + step, x.datumMinimum, x.datumMaximum));
      return true;
    case kMeasSlDatumIndexSpin:
      gWork.datumIndex = Within(gWork.datumIndex + step, 1, std::min(x.datumMaximum, 100));
      ShowDatumEntry(d);
      return true;
    case kMeasSlDatumNumberSpin: {
      int& entry = x.datums[static_cast<size_t>(Entry(gWork.datumIndex))];
      entry = Within(entry + step, 1, 500);
      Write(d, kMeasSlDatumNumber, entry);
      return true;
    }
    default: return false;
  }
}

std::intptr_t SetupLinesProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gPlace); return 0;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      if (!header || header->code != plat::kUdnDeltaPos ||
          !Spin(d, static_cast<int>(header->idFrom), ProgTbxMeas_ArrowStep(lParam)))
        return 0;
      // A dialog procedure passes a notification's result through this slot, not through its
      // return value. The nonzero result tells the up-down control not to move its own position,
      // since gWork holds the real value.
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = static_cast<int>(plat::LoWord(wParam));
  if (plat::HiWord(wParam) == plat::kEnUpdate) {
    if (!gWork.writing) Typed(d, id);
    return 1;
  }
  if (id == plat::kIdOk || id == kStepOkAll) {
    SetupLinesExchange& caller = ProgTbxMeas_SetupLinesExchange();
    // The lists reach the caller here and nowhere else, so every edit before this point can be
    // dropped by Cancel.
    caller.lines = gWork.x.lines;
    caller.datums = gWork.x.datums;
    plat::EndDialog(d, 1);
    return 1;
  }
  if (id == plat::kIdCancel || id == kStepCancelAll) {
    plat::EndDialog(d, 0);
    return 1;
  }
  return 0;
}

// The "Lines" group at (x, y).
void AddLines(std::vector<plat::DialogItem>& items, int x, int y) {
  using namespace plat;
  for (DialogItem item : {GroupBox(-1, "Lines", x, y, 136, 58),
                          LeftText(-1, "No. of Lines:", x + 6, y + 12, 60, 10),
                          EditBox(kMeasSlLineCount, "", x + 70, y + 10, 40, 12, kEsNumber),
                          UpDown(kMeasSlLineCountSpin, x + 110, y + 10, 10, 12),
                          LeftText(-1, "Line #:", x + 6, y + 27, 60, 10),
                          EditBox(kMeasSlLineIndex, "", x + 70, y + 25, 40, 12, kEsNumber),
                          UpDown(kMeasSlLineIndexSpin, x + 110, y + 25, 10, 12),
                          LeftText(-1, "Is Line:", x + 6, y + 42, 60, 10),
                          EditBox(kMeasSlLineNumber, "", x + 70, y + 40, 40, 12, kEsNumber),
                          UpDown(kMeasSlLineNumberSpin, x + 110, y + 40, 10, 12)})
    items.push_back(item);
}

}  // namespace

void MeasStep_RegisterSetupLinesTemplates() {
  using namespace plat;
  std::vector<DialogItem> lines;
  AddLines(lines, 7, 4);
  lines.push_back(DefaultButton(kIdOk, "OK", 7, 68, 60, 14));
  lines.push_back(PushButton(kIdCancel, "Cancel", 83, 68, 60, 14));
  RegisterDialogTemplate(kMeasSetupLinesDialog, ModalDialogTemplate("Setup Lines", 150, 88, std::move(lines)));

  std::vector<DialogItem> both;
  AddLines(both, 7, 4);
  // The datum count and position boxes are read-only and change through their spins, which is why
  // Typed has no case for them. The datum number can be typed as well.
  for (DialogItem item : {GroupBox(-1, "Datums", 150, 4, 136, 58),
                          LeftText(-1, "No. of Datums:", 156, 16, 60, 10),
                          EditBox(kMeasSlDatumCount, "", 220, 14, 40, 12, kEsReadOnly),
                          UpDown(kMeasSlDatumCountSpin, 260, 14, 10, 12),
                          LeftText(-1, "Datum #", 156, 31, 60, 10),
                          EditBox(kMeasSlDatumIndex, "", 220, 29, 40, 12, kEsReadOnly),
                          UpDown(kMeasSlDatumIndexSpin, 260, 29, 10, 12),
                          LeftText(-1, "Is Datum", 156, 46, 60, 10),
                          EditBox(kMeasSlDatumNumber, "", 220, 44, 40, 12, kEsNumber),
                          UpDown(kMeasSlDatumNumberSpin, 260, 44, 10, 12),
                          LeftText(kMeasSlPrompt, "", 7, 68, 279, 10),
                          DefaultButton(kIdOk, "OK", 150, 84, 60, 14),
                          PushButton(kIdCancel, "Cancel", 226, 84, 60, 14)})
    both.push_back(item);
  RegisterDialogTemplate(kMeasSetupLinesDatumsDialog, ModalDialogTemplate("Setup Lines", 293, 104, std::move(both)));
}

SetupLinesExchange& ProgTbxMeas_SetupLinesExchange() {
  static SetupLinesExchange exchange;
  return exchange;
}

int ProgTbxMeas_OpenSetupLinesDialog(plat::Instance instance, plat::Window* owner) {
  // Any result other than 1, a dialog that failed to open included, is reported as 0, so the
  // caller keeps its lists.
  return plat::DialogBox(instance, kMeasSetupLinesDialog, owner, &SetupLinesProc) == 1 ? 1 : 0;
}

int ProgTbxMeas_OpenSetupLinesExtraDatumsDialog(plat::Instance instance, plat::Window* owner) {
  return plat::DialogBox(instance, kMeasSetupLinesDatumsDialog, owner, &SetupLinesProc) == 1 ? 1 : 0;
}

}  // namespace app
