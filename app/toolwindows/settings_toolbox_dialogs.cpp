// The Settings Toolbox's store dialog (Set > Button #k): the set-up's name,
// whether the stage's motion settings and a magnification of the
// multi-magnification lens go with it, and a camera format file. OK stores
// the station's present settings on the button and saves the file.
#include <algorithm>
#include <filesystem>

#include "common/folders.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/strings.h"
#include "motion/config_file.h"
#include "motion/motion_control.h"
#include "motion/multi_mag.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "toolwindows/ids.h"
#include "toolwindows/settings_toolbox.h"
#include "toolwindows/settings_toolbox_state.h"

namespace app {
namespace {

// What the dialog edits; GUI thread only.
struct StoreDialog {
  // Counted from 0 and set before the dialog opens; ShowFields reads it to find the button.
  int index = 0;
  std::string name;
  // Filled by TakeFields when OK is accepted. After Cancel they may still hold an earlier answer,
  // which SettingsToolbox_StoreOnButton does not look at.
  int motion = 0, selectsMagnification = 0, magnification = 0;
  std::string formatFile;
  WindowPlacement placement;
};
StoreDialog gStore;

// A controller without any axis counts as no stage, since there would be nothing to store.
bool MotionAvailable() { return MotionControl_IsPresent() == 1 && MotionControl_GetAxisCount() > 0; }
bool LensAvailable() { return MultiMag_Settings().enabled == 1; }

void Enable(plat::Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }
// A choice the station cannot make is not offered at all.
void Offer(plat::Window* dialog, int id, bool on) {
  plat::ShowWindow(plat::GetDlgItem(dialog, id), on ? plat::kSwShow : plat::kSwHide);
  Enable(dialog, id, on);
}

// Fills the dialog from what the button already holds, so storing again starts from the earlier
// choices. An empty button gets a proposed name: index 3 shows "Set-up 4".
void ShowFields(plat::Window* dialog) {
  const SettingsToolboxButton b = SettingsToolbox_GetButton(gStore.index);
  plat::SetDlgItemText(dialog, kStbxDlgButton, plat::FormatC("Button #%d", gStore.index + 1));
  // The limit holds for typing only; text set by the program is not cut by it, so TakeFields cuts
  // once more.
  plat::SendMessage(plat::GetDlgItem(dialog, kStbxDlgName), plat::kEmLimitText, kSettingsToolboxNameLimit, 0);
  plat::SetDlgItemText(dialog, kStbxDlgName, b.holdsSetup == 1 ? b.name : plat::FormatC("Set-up %d", gStore.index + 1));
  plat::SendMessage(plat::GetDlgItem(dialog, kStbxDlgFormat), plat::kEmLimitText, kSettingsToolboxPathLimit, 0);
  plat::SetDlgItemText(dialog, kStbxDlgFormat, b.cameraFormatFile);
  // The box is ticked only when the button holds motion settings and the stage is there to supply
  // new ones.
  plat::CheckDlgButton(dialog, kStbxDlgMotion, MotionAvailable() && b.holdsMotion == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  Offer(dialog, kStbxDlgMotion, MotionAvailable());
  plat::Window* combo = plat::GetDlgItem(dialog, kStbxDlgMagnification);
  for (const std::string& name : MultiMag_Settings().positionNames)
    plat::SendMessage(combo, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(name.c_str()));
  const int lens = SettingsToolbox_Module().lensMagnification;
  // A stored choice wins; otherwise the lens's present magnification is proposed. A negative
  // value, for a lens whose magnification is not known, becomes 0 and shows the first entry.
  const int shown = b.selectsMagnification == 1 ? b.magnification : std::max(lens, 0);
  plat::SendMessage(combo, plat::kCbSetCurSel, static_cast<plat::WParam>(std::clamp(shown, 0, 2)), 0);
  const bool selects = LensAvailable() && b.selectsMagnification == 1;
  plat::CheckDlgButton(dialog, kStbxDlgMagnify, selects ? plat::kBstChecked : plat::kBstUnchecked);
  Offer(dialog, kStbxDlgMagnify, LensAvailable());
  Offer(dialog, kStbxDlgMagnification, LensAvailable());
  // Must follow the Offer calls: Offer enables the list whenever the lens is there, and this line
  // disables it again while the box is not ticked.
  Enable(dialog, kStbxDlgMagnification, selects);
}

void BrowseFormatFile(plat::Window* dialog) {
  plat::FileDialogRecord record;
  record.owner = dialog;
  record.title = "Select a camera format file";
  record.filter = "Camera format files (*.FMT)|*.fmt|All files (*.*)|*.*|";
  record.defaultExt = "FMT";
  record.initialDir = App_Folders().cameraFormats;
  record.flags = plat::kOfnFileMustExist | plat::kOfnPathMustExist;
  if (!plat::GetOpenFileName(record)) return;
  // The folder is remembered only after a file was chosen, so a cancelled browse changes neither
  // the folder nor the field.
  App_Folders().cameraFormats = std::filesystem::path(record.fileName).parent_path().string();
  plat::SetDlgItemText(dialog, kStbxDlgFormat, record.fileName);
}

// Copies the fields to gStore and returns true, or returns false with gStore untouched, which
// keeps the dialog open for another try.
bool TakeFields(plat::Window* dialog) {
  std::string name = plat::GetDlgItemText(dialog, kStbxDlgName);
  // Trimmed before the test, so a name made of blanks counts as empty.
  String_Trim(name);
  if (name.empty()) {
    App_MessageBox(dialog, "Enter a name for the set-up.", "ERROR!", 0);
    return false;
  }
  // The file reader refuses a name over 31 bytes, and with it the whole file, so a longer one is
  // cut here: of 40 bytes the first 31 remain. The path below is cut to its own limit for the same
  // reason.
  gStore.name = name.substr(0, kSettingsToolboxNameLimit);
  gStore.formatFile = plat::GetDlgItemText(dialog, kStbxDlgFormat).substr(0, kSettingsToolboxPathLimit);
  String_Trim(gStore.formatFile);
  gStore.motion = plat::IsDlgButtonChecked(dialog, kStbxDlgMotion) == plat::kBstChecked ? 1 : 0;
  gStore.selectsMagnification = plat::IsDlgButtonChecked(dialog, kStbxDlgMagnify) == plat::kBstChecked ? 1 : 0;
  // A list with nothing selected answers -1, which the clamp turns into 0. The value is taken even
  // when the box is not ticked, and is then not used.
  const auto chosen = plat::SendMessage(plat::GetDlgItem(dialog, kStbxDlgMagnification), plat::kCbGetCurSel, 0, 0);
  gStore.magnification = static_cast<int>(std::clamp<plat::LResult>(chosen, 0, 2));
  return true;
}

void End(plat::Window* dialog, std::intptr_t result) {
  // The placement is taken while the dialog still exists, on OK and Cancel alike.
  App_RememberPlacement(dialog, gStore.placement);
  plat::EndDialog(dialog, result);
}

std::intptr_t StoreProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gStore.placement);
    ShowFields(dialog);
    plat::SetFocus(plat::GetDlgItem(dialog, kStbxDlgName));
    return 0;  // the focus is set
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kStbxDlgMagnify:
      // The click has already changed the box when this message arrives, so the list follows the
      // new state.
      Enable(dialog, kStbxDlgMagnification, plat::IsDlgButtonChecked(dialog, kStbxDlgMagnify) == plat::kBstChecked);
      return 1;
    case kStbxDlgBrowse: BrowseFormatFile(dialog); return 1;
    case plat::kIdOk:
      if (TakeFields(dialog)) End(dialog, 1);
      return 1;
    case plat::kIdCancel: End(dialog, 0); return 1;
    case kStbxDlgHelp: App_ShowHelp(dialog, 0, 0); return 1;
    default: return 0;
  }
}

}  // namespace

int SettingsToolbox_StoreOnButton(plat::Window* owner, int index) {
  if (index < 0 || index >= kSettingsToolboxButtons) return 0;
  gStore.index = index;
  // The dialog is modal: the call returns after End, with 1 only when TakeFields accepted the
  // fields.
  if (plat::DialogBoxParam(App_Instance(), kSettingsToolboxStoreDialog, owner, &StoreProc, 0) != 1) return 0;
  // The settings are captured after OK, not when the dialog opened. The set-up is built from
  // nothing, so motion settings or a magnification the button held before are gone unless they
  // were chosen again.
  SettingsToolboxButton b = SettingsToolbox_CaptureCurrentSettings(gStore.name);
  b.cameraFormatFile = gStore.formatFile;
  // Availability is asked again, because it was last looked at when the dialog opened.
  if (gStore.motion == 1 && MotionAvailable()) {
    b.holdsMotion = 1;
    b.motion = SettingsToolbox_CurrentMotionSettings();
  }
  if (gStore.selectsMagnification == 1 && LensAvailable()) {
    b.selectsMagnification = 1;
    b.magnification = gStore.magnification;
  }
  SettingsToolbox_SetButton(index, b);
  // The station now stands at this set-up.
  SettingsToolbox_SetCurrentButton(index);
  // A failed save does not undo the store: the button keeps the set-up in memory and the function
  // still returns 1.
  SettingsToolbox_SaveSavFile(owner);
  return 1;
}

void SettingsToolbox_RegisterStoreTemplate() {
  // Items with id -1 are plain captions that no code addresses. The combo box's height of 60
  // includes its drop-down list.
  const std::vector<plat::DialogItem> items = {
      plat::LeftText(kStbxDlgButton, "", 7, 7, 150, 9),
      plat::LeftText(-1, "Name:", 7, 22, 40, 9),
      plat::EditBox(kStbxDlgName, "", 50, 20, 130, 12),
      plat::CheckBox(kStbxDlgMotion, "Store the motion control settings", 7, 40, 175, 10),
      plat::CheckBox(kStbxDlgMagnify, "Select magnification:", 7, 56, 90, 10),
      plat::ComboBox(kStbxDlgMagnification, 100, 54, 80, 60),
      plat::LeftText(-1, "Camera format file:", 7, 74, 80, 9),
      plat::EditBox(kStbxDlgFormat, "", 7, 85, 173, 12),
      plat::PushButton(kStbxDlgBrowse, "Browse...", 130, 101, 50, 14),
      plat::DefaultButton(plat::kIdOk, "OK", 195, 7, 53, 14),
      plat::PushButton(plat::kIdCancel, "Cancel", 195, 24, 53, 14),
      plat::PushButton(kStbxDlgHelp, "Help", 195, 41, 53, 14),
  };
  // Has to run before the first SettingsToolbox_StoreOnButton, which opens the dialog by this same
  // id.
  plat::RegisterDialogTemplate(kSettingsToolboxStoreDialog,
                               plat::ModalDialogTemplate("Store the present settings", 255, 122, items));
}

}  // namespace app
