// The Machine Manager: the operator's list of CNC machines (how many, and
// per machine its name, manufacturer, controller, Z offset and a free
// text), edited on a copy that OK commits and writes to "qnZoZuza.qnpmmi";
// and its output settings, three choices kept for the run only.
//
// GUI thread only; both dialogs modal. The state below lives while the
// dialog is open, but for the placements and the output choices, which
// last the whole run.
#include <algorithm>
#include <array>
#include <string>

#include "common/dialogs.h"
#include "common/help.h"
#include "common/placement.h"
#include "common/session.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "presetter/ids.h"
#include "presetter/presetter.h"
#include "presetter/settings_files.h"
#include "settings/units.h"

namespace app {
namespace {

// Added in this order; both lists sort themselves, so positions follow the
// sorted order.
constexpr std::array<const char*, 14> kManufacturers{
    "Breton",   "Intermac / Biesse", "Northwood", "CMS Brembana",       "Thibault", "BBM",         "Denver",
    "Prussiani", "Poseidon",          "Park",      "Burkhardt-Loeffler", "Yellowstone", "Donatoni", "Other"};
// Must be plain literals that last: their addresses are handed to the list as message parameters.
constexpr std::array<const char*, 8> kControllers{"Siemens", "Shneider", "Omron", "RockWell",
                                                  "Num",     "Fagor",    "Yokogawa", "Intermac / Biesse"};

// The working copy behind the open dialog. It is filled anew at each opening, so Cancel has
// nothing to undo. Records above the count stay in the array, so lowering the count and raising it
// again brings their texts back.
struct ManagerState {
  std::array<MachineRecord, kMaxMachines> edit;
  int count = 1;  // 1 to 50
  int shown = 1;  // 1 to count
};

// One instance for the run, made at first use, because the dialog procedure is a plain function
// with no object of its own to keep state in.
ManagerState& Manager() {
  static ManagerState state;
  return state;
}

WindowPlacement& ManagerPlacement() {
  static WindowPlacement placement;
  return placement;
}

// Each choice is 1 for a ticked box and 0 for a clear one.
struct OutputChoices {
  int profileVariation = 0;
  int stockAllowance = 0;
  int eccentricity = 0;
};

// The choices as OK last left them; all are clear until then.
OutputChoices& Choices() {
  static OutputChoices choices;
  return choices;
}

// The copy that clicks change while the output settings are open. It is overwritten from Choices()
// at each opening, so closing with Cancel drops it.
OutputChoices& EditedChoices() {
  static OutputChoices choices;
  return choices;
}

WindowPlacement& OutputPlacement() {
  static WindowPlacement placement;
  return placement;
}

// The machine whose fields are on screen. The number counts from 1 and the array from 0, so
// machine 3 is edit[2], and a number below 1 would index outside the array. Since it follows the
// current number, fields must be stored before that number changes and loaded after.
MachineRecord& Shown() { return Manager().edit[static_cast<std::size_t>(Manager().shown - 1)]; }

// A stored length times this factor is the length shown; a typed length is divided by it.
float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

// The selected entry's text, or an empty string when nothing is selected or the list reports an
// error. Both come back as negative values, which have to be caught before they are used as a row
// or a size.
std::string SelectedText(plat::Window* dialog, int id) {
  const auto row = plat::SendDlgItemMessage(dialog, id, plat::kCbGetCurSel, 0, 0);
  if (row < 0) return {};
  const auto length = plat::SendDlgItemMessage(dialog, id, plat::kCbGetLbTextLen, static_cast<plat::WParam>(row), 0);
  if (length < 0) return {};
  // One character more than the length, as the list also writes a terminating zero; "Siemens"
  // needs 8 and is cut back to 7 below.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  plat::SendDlgItemMessage(dialog, id, plat::kCbGetLbText, static_cast<plat::WParam>(row),
                           reinterpret_cast<plat::LParam>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The entry for a stored text: of the entries the text begins with, the
// one furthest down the list (the first entry when none), then the list's
// own search for the text from the entry after it, round to the top.
void SelectStored(plat::Window* dialog, int id, const std::string& stored) {
  const auto count = plat::SendDlgItemMessage(dialog, id, plat::kCbGetCount, 0, 0);
  plat::LResult chosen = 0;
  for (plat::LResult row = 0; row < count; ++row) {
    const auto length = plat::SendDlgItemMessage(dialog, id, plat::kCbGetLbTextLen, static_cast<plat::WParam>(row), 0);
    if (length < 0) continue;
    std::string entry(static_cast<std::size_t>(length) + 1, '\0');
    plat::SendDlgItemMessage(dialog, id, plat::kCbGetLbText, static_cast<plat::WParam>(row),
                             reinterpret_cast<plat::LParam>(entry.data()));
    entry.resize(static_cast<std::size_t>(length));
    // Tests whether the stored text begins with the entry, not the reverse; a stored text shorter
    // than the entry fails. A later match replaces an earlier one.
    if (stored.compare(0, entry.size(), entry) == 0) chosen = row;
  }
  // Selected first because the search below leaves the selection alone when it finds nothing. A
  // stored "Omron 2" begins with "Omron", so that row is set here, and as no entry begins with
  // "Omron 2" it stays.
  plat::SendDlgItemMessage(dialog, id, plat::kCbSetCurSel, static_cast<plat::WParam>(chosen), 0);
  plat::SendDlgItemMessage(dialog, id, plat::kCbSelectString, static_cast<plat::WParam>(chosen),
                           reinterpret_cast<plat::LParam>(stored.c_str()));
}

void ShowCount(plat::Window* dialog) {
  plat::SetDlgItemText(dialog, kMmCount, plat::FormatC("%d", Manager().count));
}

}  // namespace

// Puts the shown machine's record into the dialog, overwriting whatever is in the fields. A caller
// that changes machine must first save them with QNPS_StoreMachineFields.
void QNPS_LoadMachineFields(plat::Window* dialog) {
  const MachineRecord& m = Shown();
  plat::SetDlgItemText(dialog, kMmNumber, plat::FormatC("%d", Manager().shown));
  plat::SetDlgItemText(dialog, kMmName, m.name);
  SelectStored(dialog, kMmManufacturer, m.manufacturer);
  SelectStored(dialog, kMmController, m.controller);
  plat::SetDlgItemText(dialog, kMmInfo, m.additionalInfo);
  plat::SetDlgItemText(dialog, kMmZOffset,
                       Units_FormatValue(dialog, App_CurrentImage(), -1, 0, m.zOffset * LinearFactor()));
}

// The reverse of loading: reads the fields into the shown machine's record in the working copy.
// Nothing reaches the committed list until OK.
void QNPS_StoreMachineFields(plat::Window* dialog) {
  MachineRecord& m = Shown();
  m.name = QNPS_FieldText(plat::GetDlgItemText(dialog, kMmName));
  // Takes the text of the entry selected now, not the text that was loaded.
  m.manufacturer = SelectedText(dialog, kMmManufacturer);
  m.controller = SelectedText(dialog, kMmController);
  const double typed = plat::AtofC(plat::GetDlgItemText(dialog, kMmZOffset).c_str());
  // Back from the shown unit to the stored one; the factor must not be zero. The offset has passed
  // through text, so it has no more digits than the box held.
  m.zOffset = static_cast<float>(typed / static_cast<double>(LinearFactor()));
  m.additionalInfo = QNPS_FieldText(plat::GetDlgItemText(dialog, kMmInfo));
}

namespace {

// Fills the working copy from the committed list, then the dialog from the copy. The lists must
// have their entries before the fields are loaded, since SelectStored can select just what is
// already there.
void InitManager(plat::Window* dialog) {
  App_PlaceWindow(dialog, ManagerPlacement());
  ManagerState& s = Manager();
  const PresetterMachineInfo& info = QNPS_MachineInfo();
  s.count = info.machineCount;
  // Keeps Shown() inside the array whatever number was stored: 0 becomes 1.
  s.shown = std::clamp(info.currentMachineNumber, 1, kMaxMachines);
  s.edit = info.machines;
  const std::string label = plat::FormatC("%s (%s):", "Z Offset", Units_GetUnitName(0, 0).c_str());
  plat::SetDlgItemText(dialog, kMmZOffsetLabel, label);
  ShowCount(dialog);
  for (const char* entry : kManufacturers)
    plat::SendDlgItemMessage(dialog, kMmManufacturer, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(entry));
  for (const char* entry : kControllers)
    plat::SendDlgItemMessage(dialog, kMmController, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(entry));
  QNPS_LoadMachineFields(dialog);
}

// An arrow of either up-down: the control reports the up arrow as a change
// below 1. The control's own position is refused; the boxes show ours.
bool OnArrow(plat::Window* dialog, plat::LParam lParam) {
  // The notification structure starts with the common header, so its code can be read for any
  // notification; the step is valid once the code is known to be the up-down's.
  const auto* step = reinterpret_cast<const plat::NmUpDown*>(lParam);
  if (step->hdr.code != plat::kUdnDeltaPos) return false;
  const bool up = step->delta < 1;
  ManagerState& s = Manager();
  if (step->hdr.idFrom == static_cast<std::uintptr_t>(kMmCountSpin)) {
    if (up && s.count < kMaxMachines) {
      ++s.count;
    } else if (!up && s.count > 1) {
      --s.count;
      // Reached when the machine on screen has just dropped out of the list. With 5 machines and
      // number 5 shown, the count becomes 4, the fields go into record 5, and machine 4 is then
      // shown.
      if (s.count < s.shown) {
        QNPS_StoreMachineFields(dialog);
        s.shown = s.count;
        QNPS_LoadMachineFields(dialog);
      }
    }
    // Runs at the limits too, so the box shows our count even when the arrow changed nothing.
    ShowCount(dialog);
  } else if (step->hdr.idFrom == static_cast<std::uintptr_t>(kMmNumberSpin)) {
    if (up && s.shown < s.count) {
      // Store, step, load, in this order: storing after the step would write this machine's fields
      // over its neighbour's record.
      QNPS_StoreMachineFields(dialog);
      ++s.shown;
      QNPS_LoadMachineFields(dialog);
    } else if (!up && s.shown >= 2) {
      QNPS_StoreMachineFields(dialog);
      --s.shown;
      QNPS_LoadMachineFields(dialog);
    }
  } else {
    return false;
  }
  // A dialog procedure's return value says just that the message was handled; the answer to the
  // notification goes through this slot, where a nonzero value refuses the control's change.
  plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
  return true;
}

// The fields on screen have not been stored since the last change of machine, so they are read
// first; otherwise the last edits would be lost. The whole array is copied, including records
// above the count.
void Commit(plat::Window* dialog) {
  QNPS_StoreMachineFields(dialog);
  PresetterMachineInfo& info = QNPS_MachineInfo();
  const ManagerState& s = Manager();
  info.machineCount = s.count;
  info.currentMachineNumber = s.shown;
  info.machines = s.edit;
  // A failed write says so itself; the committed list stays in memory.
  QNPS_WriteMachineInfo(dialog);
}

// Help, How to use help and About, as both dialogs answer them.
bool OnHelpCommand(plat::Window* dialog, int id) {
  if (id == kMmHelp || id == static_cast<int>(kMmMenuHelp) || id == static_cast<int>(kMmMenuHowToUseHelp)) {
    App_ShowHelp(dialog, 0, 0);
    return true;
  }
  if (id == static_cast<int>(kMmMenuAbout)) {
    App_ShowAboutDialog(App_Instance(), dialog);
    return true;
  }
  return false;
}

// Returns 1 for what it handled and 0 to leave the message to the dialog's default handling.
std::intptr_t ManagerProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: InitManager(dialog); return 1;
    case plat::kWmNotify: return lParam && OnArrow(dialog, lParam) ? 1 : 0;
    // Placement is taken here because both OK and Cancel end in the window's destruction, while
    // the window still exists to be measured.
    case plat::kWmDestroy: App_RememberPlacement(dialog, ManagerPlacement()); return 0;
    case plat::kWmCommand: break;
    default: return 0;
  }
  const int id = plat::LoWord(wParam);
  if (id == plat::kIdOk) {
    Commit(dialog);
    plat::EndDialog(dialog, 1);
  } else if (id == plat::kIdCancel) {
    plat::EndDialog(dialog, 0);
  } else if (id == static_cast<int>(kMmOutputSettings)) {
    QNPS_ShowMachineOutputSettingsDialog(dialog);
  } else if (!OnHelpCommand(dialog, id)) {
    return 0;
  }
  return 1;
}

// Maps a check box to its field in the given choices. A null result means the id is not a choice,
// and OutputProc then goes on to the buttons.
int* ChoiceOf(OutputChoices& c, int id) {
  switch (id) {
    case kMoProfileVariation: return &c.profileVariation;
    case kMoStockAllowance: return &c.stockAllowance;
    case kMoEccentricity: return &c.eccentricity;
    default: return nullptr;
  }
}

std::intptr_t OutputProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, OutputPlacement());
    // Must come before the boxes are set, as they are drawn from the copy.
    EditedChoices() = Choices();
    for (int id : {kMoProfileVariation, kMoStockAllowance, kMoEccentricity})
      plat::CheckDlgButton(dialog, id, *ChoiceOf(EditedChoices(), id) == 1 ? plat::kBstChecked : 0);
    return 1;
  }
  if (message == plat::kWmDestroy) {
    App_RememberPlacement(dialog, OutputPlacement());
    return 0;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (int* choice = ChoiceOf(EditedChoices(), id)) {
    *choice = *choice == 1 ? 0 : 1;
    plat::CheckDlgButton(dialog, id, *choice == 1 ? plat::kBstChecked : 0);
  } else if (id == plat::kIdOk) {
    // The one place where clicks reach the kept choices.
    Choices() = EditedChoices();
    plat::EndDialog(dialog, 1);
  } else if (id == plat::kIdCancel) {
    plat::EndDialog(dialog, 0);
  } else if (!OnHelpCommand(dialog, id)) {
    return 0;
  }
  return 1;
}

}  // namespace

// Modal, so the call returns after the dialog has closed. Whether OK was pressed is not reported;
// the committed list tells.
void QNPS_ShowMachineManagerDialog(plat::Window* owner) {
  plat::DialogBoxParam(App_Instance(), kMachineManagerDialog, owner, &ManagerProc, 0);
}

// Opened from the Machine Manager, which stays open beneath it as the owner. The choices are
// committed apart from the machine list, so a later Cancel there does not take them back.
void QNPS_ShowMachineOutputSettingsDialog(plat::Window* owner) {
  plat::DialogBoxParam(App_Instance(), kMachineOutputDialog, owner, &OutputProc, 0);
}

}  // namespace app
