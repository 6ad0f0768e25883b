// "CCI_ConfigDialogBox": whether illumination hardware is present, its
// controller, the number of light sources and per source its analog output
// channel and polarity. Rows above the number of sources are disabled.
#include <string>

#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "io/ids.h"
#include "io/illumination.h"
#include "io/settings_dialog.h"
#include "io/settings_file.h"
#include "io/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace app {
namespace {

// Shows the settings dialog and edits the caller's IlluminationConfig in place.
// CCI_ShowConfigDialog passes its address to Proc, which keeps it in the window's user data; Show
// then fills the controls, EnableRows greys those not in use, and Take reads them back through the
// callback given to IoSettingsDialog_Command. Io_RegisterIlluminationTemplates must have run
// before the dialog is opened, as the template is looked up by name.
struct Controller {
  int type;
  const char* name;
};
// The position in this table is the index in the controller list: Show adds the names in this
// order and Take turns the index back into a type, so index 3 means type 5. The list box must
// therefore stay unsorted.
constexpr Controller kControllers[] = {
    {kCciIsaDac, "ISA DAC02/DDA06 board"},
    {kCciPci1720, "PCI-1720 board"},
    {kCciMultiFunctionBoard, "Multi-function board"},
    {kCciUsb1208LS, "USB-1208LS"},
    {kCciUsb1208FSPlus, "USB-1208FS-Plus / USB-3104"},
};

WindowPlacement gPlacement;

// Without a selection the message returns -1. EnableRows then counts 0 sources and disables every
// row, while Take falls back to the first controller and one source.
int SelectedIndex(plat::Window* dialog, int id) {
  return static_cast<int>(plat::SendDlgItemMessage(dialog, id, plat::kCbGetCurSel, 0, 0));
}

// Index 3 in the source list means 4 sources, so rows 0 to 3 are enabled and rows 4 to 11 are not.
// Without hardware present every row is disabled, along with both lists.
void EnableRows(plat::Window* dialog) {
  const bool present = plat::IsDlgButtonChecked(dialog, kCciConfigPresent) == plat::kBstChecked;
  plat::EnableWindow(plat::GetDlgItem(dialog, kCciConfigType), present);
  plat::EnableWindow(plat::GetDlgItem(dialog, kCciConfigSources), present);
  const int sources = SelectedIndex(dialog, kCciConfigSources) + 1;
  for (int s = 0; s < kLightSourceCount; ++s)
    for (int id : {kCciConfigLabelFirst + s, kCciConfigChannelFirst + s, kCciConfigInvertedFirst + s})
      plat::EnableWindow(plat::GetDlgItem(dialog, id), present && s < sources);
}

// Meant to run once per dialog: it appends to both lists, so a second call would list every entry
// twice.
void Show(plat::Window* dialog, const IlluminationConfig& c) {
  plat::CheckDlgButton(dialog, kCciConfigPresent, c.configured == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  // Stays at the first controller when the type is not in the table.
  int typeIndex = 0;
  for (int i = 0; i < static_cast<int>(std::size(kControllers)); ++i) {
    plat::SendDlgItemMessage(dialog, kCciConfigType, plat::kCbAddString, 0,
                             reinterpret_cast<plat::LParam>(kControllers[i].name));
    if (kControllers[i].type == c.type) typeIndex = i;
  }
  plat::SendDlgItemMessage(dialog, kCciConfigType, plat::kCbSetCurSel, static_cast<plat::WParam>(typeIndex), 0);
  for (int s = 1; s <= kLightSourceCount; ++s) {
    const std::string n = std::to_string(s);
    plat::SendDlgItemMessage(dialog, kCciConfigSources, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(n.c_str()));
  }
  // The list starts at 1, so a count of 1 is index 0 and 12 is index 11.
  plat::SendDlgItemMessage(dialog, kCciConfigSources, plat::kCbSetCurSel, static_cast<plat::WParam>(c.sources - 1), 0);
  // Fills the rows above the count too, so raising the count shows the channels held in the
  // configuration.
  for (int s = 0; s < kLightSourceCount; ++s) {
    plat::SetDlgItemText(dialog, kCciConfigChannelFirst + s, std::to_string(c.channels[static_cast<size_t>(s)]));
    plat::CheckDlgButton(dialog, kCciConfigInvertedFirst + s,
                         c.inverted[static_cast<size_t>(s)] == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  }
  // Has to come last, since it reads back the check box and the selection set above.
  EnableRows(dialog);
}

// Works on a copy and assigns it at the end, so an invalid channel leaves the caller's
// configuration as it was.
bool Take(plat::Window* dialog, IlluminationConfig* config) {
  IlluminationConfig c = *config;
  c.configured = plat::IsDlgButtonChecked(dialog, kCciConfigPresent) == plat::kBstChecked ? 1 : 0;
  const int typeIndex = SelectedIndex(dialog, kCciConfigType);
  c.type = kControllers[typeIndex >= 0 && typeIndex < static_cast<int>(std::size(kControllers)) ? typeIndex : 0].type;
  c.sources = SelectedIndex(dialog, kCciConfigSources) + 1;
  if (c.sources < 1 || c.sources > kLightSourceCount) c.sources = 1;
  // Without hardware no channel is looked at, so bad text in a disabled row cannot block OK. Rows
  // above the count are skipped as well and keep their earlier values.
  for (int s = 0; c.configured == 1 && s < c.sources; ++s) {
    const size_t i = static_cast<size_t>(s);
    if (!IoSettings_ReadInt(plat::GetDlgItemText(dialog, kCciConfigChannelFirst + s), 0, 15, &c.channels[i])) {
      App_MessageBox(dialog, ("Invalid channel for light source #" + std::to_string(s + 1) + " (0 to 15).").c_str(),
                     "ERROR!", 0);
      return false;
    }
    c.inverted[i] = plat::IsDlgButtonChecked(dialog, kCciConfigInvertedFirst + s) == plat::kBstChecked ? 1 : 0;
  }
  *config = c;
  return true;
}

// The pointer read here is null until kWmInitDialog has stored it, so only the command branch may
// use it. It stays valid because the dialog is modal and the caller waits with its configuration
// alive.
std::intptr_t Proc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  auto* config = reinterpret_cast<IlluminationConfig*>(plat::GetWindowLongPtr(dialog, plat::kGwlUserData));
  if (message == plat::kWmInitDialog) {
    plat::SetWindowLongPtr(dialog, plat::kGwlUserData, lParam);
    App_PlaceWindow(dialog, gPlacement);
    Show(dialog, *reinterpret_cast<IlluminationConfig*>(lParam));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kCciConfigPresent: EnableRows(dialog); return 1;
    case kCciConfigSources:
      // The list sends other notifications too, such as opening and closing; the rows depend on
      // the selection alone.
      if (plat::HiWord(wParam) == plat::kCbnSelChange) EnableRows(dialog);
      return 1;
    default:
      return IoSettingsDialog_Command(dialog, static_cast<int>(plat::LoWord(wParam)), gPlacement,
                                      [&] { return Take(dialog, config); })
                 ? 1
                 : 0;
  }
}

}  // namespace

void Io_RegisterIlluminationTemplates() {
  std::vector<plat::DialogItem> items = {
      plat::CheckBox(kCciConfigPresent, "Computer-controlled illumination hardware present", 7, 7, 200, 10),
      plat::LeftText(-1, "Controller:", 7, 24, 60, 9),
      plat::ComboBox(kCciConfigType, 72, 22, 135, 100),
      plat::LeftText(-1, "Light sources:", 7, 40, 60, 9),
      plat::ComboBox(kCciConfigSources, 72, 38, 40, 120),
      plat::LeftText(-1, "Channel", 82, 56, 40, 9),
  };
  for (int s = 0; s < kLightSourceCount; ++s) {
    // Rows are 15 units apart: the first is at 68, the twelfth at 233. The buttons follow at 254
    // and the dialog is 275 high, so a different source count moves them along.
    const int y = 68 + 15 * s;
    items.push_back(plat::LeftText(kCciConfigLabelFirst + s, "Light source #" + std::to_string(s + 1) + ":", 7, y + 2,
                                   70, 9));
    items.push_back(plat::EditBox(kCciConfigChannelFirst + s, "", 82, y, 30, 12));
    items.push_back(plat::CheckBox(kCciConfigInvertedFirst + s, "Inverted", 122, y + 1, 60, 10));
  }
  const int y = 68 + 15 * kLightSourceCount + 6;
  IoSettingsDialog_AddButtons(items, y, 157);
  plat::RegisterDialogTemplate(kIlluminationConfigDialog,
                               plat::ModalDialogTemplate("Computer-Controlled Illumination Configuration", 214, y + 21, items));
}

// Any result other than OK gives false, including a dialog that could not be opened.
bool CCI_ShowConfigDialog(plat::Window* owner, IlluminationConfig* config) {
  return plat::DialogBoxParam(App_Instance(), kIlluminationConfigDialog, owner, &Proc,
                              reinterpret_cast<plat::LParam>(config)) == plat::kIdOk;
}

}  // namespace app
