// "Edit Coordinate System Names": the 20 names edited one at a time on a
// scratch copy, shown by number (1-20) with an up-down; nothing is applied
// until OK. Modal, on the GUI thread; its placement and scratch copy are
// this file's state.
#include <algorithm>
#include <array>
#include <string>

#include "common/help.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "motion/coordinate_systems.h"
#include "motion/ids.h"
#include "motion/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace app {
namespace {

using plat::Window;

// One static instance outlives each showing: the placement carries over to the next opening, while
// InitDialog refills the names and the number every time.
struct NamesDialogState {
  WindowPlacement placement;
  std::array<std::string, kCoordinateSystemCount> scratch;
  int number = 1;  // the system shown, 1-20
};

NamesDialogState& S() {
  static NamesDialogState state;
  return state;
}

// number counts from 1 and the array from 0, so number 20 reaches scratch[19]. The index is not
// checked here; it holds because number is set only to 1 or through the clamp in NamesProc.
std::string& Shown() { return S().scratch[static_cast<size_t>(S().number - 1)]; }

void Show(Window* dialog) {
  plat::SetDlgItemInt(dialog, kCsNamesNumber, S().number, false);
  plat::SetDlgItemText(dialog, kCsNamesName, Shown());
}

// Writes the edit field into the slot of the number still shown, so it has to run before that
// number changes.
void StoreField(Window* dialog) {
  std::string name = CutText(plat::GetDlgItemText(dialog, kCsNamesName), kCoordinateSystemNameLimit);
  String_Trim(name);
  Shown() = name;
}

void InitDialog(Window* dialog) {
  NamesDialogState& s = S();
  App_PlaceWindow(dialog, s.placement);
  // EM_LIMITTEXT bounds what the user can enter, not text set by the program; the cut in
  // StoreField holds whatever the field contains.
  plat::SendDlgItemMessage(dialog, kCsNamesName, plat::kEmLimitText, kCoordinateSystemNameLimit, 0);
  for (int n = 0; n < kCoordinateSystemCount; ++n) {
    std::string name = MotionControl_GetCoordinateSystemName(n);
    String_Trim(name);
    s.scratch[static_cast<size_t>(n)] = name;
  }
  s.number = 1;
  Show(dialog);
}

// OK and Cancel both leave through here. The placement is taken first, while the dialog is still
// up.
void End(Window* dialog, int result) {
  App_RememberPlacement(dialog, S().placement);
  plat::EndDialog(dialog, result);
}

// The up arrow reports a delta below 1.
const plat::NmUpDown* NumberStep(unsigned message, plat::LParam lParam) {
  if (message != plat::kWmNotify || !lParam) return nullptr;
  auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  // NotifyHeader is the first member of an up-down notification, so lParam can be read as a header
  // until the code and the sender are known, and only then as the whole structure.
  if (header->code != plat::kUdnDeltaPos || static_cast<int>(header->idFrom) != kCsNamesNumberSpin) return nullptr;
  return reinterpret_cast<const plat::NmUpDown*>(lParam);
}

std::intptr_t NamesProc(Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    InitDialog(dialog);
    return 1;
  }
  if (const plat::NmUpDown* step = NumberStep(message, lParam)) {
    StoreField(dialog);
    // Only whether delta is below 1 counts, so a delta of -5 still moves by one system. The clamp
    // stops at the ends without wrapping: up from 20 gives 21, held at 20.
    S().number = std::clamp(S().number + (step->delta < 1 ? 1 : -1), 1, kCoordinateSystemCount);
    Show(dialog);
    // A dialog procedure's return value only says that the message was handled; the answer to the
    // notification goes through this slot, where nonzero refuses the up-down's own change of
    // position.
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);  // the dialog wrote the number itself
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  NamesDialogState& s = S();
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk:
      // An edit reaches the scratch copy only on an arrow press or here; without this the name
      // still in the field would be lost.
      StoreField(dialog);
      for (int n = 0; n < kCoordinateSystemCount; ++n)
        MotionControl_SetCoordinateSystemName(n, s.scratch[static_cast<size_t>(n)]);
      // Comes after the loop because the menus read the names back from the table.
      MotionControl_UpdateCoordinateSystemMenus();
      End(dialog, plat::kIdOk);
      return 1;
    case plat::kIdCancel:
      End(dialog, plat::kIdCancel);
      return 1;
    // The defaults go to the scratch copy only, so Cancel after Reset leaves the table's names as
    // they were. The field is not stored first, since Show overwrites it.
    case kCsNamesReset:
      for (int n = 0; n < kCoordinateSystemCount; ++n)
        s.scratch[static_cast<size_t>(n)] = MotionControl_DefaultCoordinateSystemName(n);
      s.number = 1;
      Show(dialog);
      return 1;
    case kCsNamesHelp:
      App_ShowHelp(dialog, 11, 0);
      return 1;
    default: return 0;
  }
}

}  // namespace

void MotionControl_ShowCoordinateSystemNamesDialog(plat::Window* owner) {
  // The result is not needed: OK has already applied the names before the dialog ends.
  plat::DialogBox(App_Instance(), kCoordinateNamesDialog, owner, &NamesProc);
}

void MotionControl_RegisterCoordinateNamesDialogTemplates() {
  using namespace plat;
  // The number field is read-only, so the number changes only through the up-down or Reset, which
  // keeps it within 1-20.
  plat::RegisterDialogTemplate(
      kCoordinateNamesDialog,
      ModalDialogTemplate("Edit Coordinate System Names", 220, 70,
                          {LeftText(-1, "Coordinate System #", 7, 9, 70, 10),
                           EditBox(kCsNamesNumber, "1", 80, 7, 24, 12, kEsNumber | kEsReadOnly),
                           UpDown(kCsNamesNumberSpin, 104, 7, 10, 12),
                           LeftText(-1, "Name:", 7, 27, 30, 10),
                           EditBox(kCsNamesName, "", 40, 25, 173, 12),
                           DefaultButton(kIdOk, "OK", 7, 49, 45, 14),
                           PushButton(kIdCancel, "Cancel", 59, 49, 45, 14),
                           PushButton(kCsNamesReset, "Reset", 111, 49, 45, 14),
                           PushButton(kCsNamesHelp, "Help", 168, 49, 45, 14)}));
}

}  // namespace app
