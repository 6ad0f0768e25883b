// The COM-port output settings dialog: one row per port, enabled, line
// settings and the delay after a send. OK refuses settings a port would
// not take, naming the port.
#include <string>

#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "io/com_port_output.h"
#include "io/ids.h"
#include "io/serial.h"
#include "io/settings_dialog.h"
#include "io/settings_file.h"
#include "io/templates.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Shows the port settings as rows in a modal dialog and writes them back after OK. The caller's
// record arrives as the init parameter, is kept in the window's user data and fills the rows. When
// the rows are taken, they go into a copy that replaces the record only if all of them pass. A
// row's three controls are found by adding the port's 0-based index to three first ids, so the
// template, the fill and the read must agree on them. The template must be registered before the
// dialog is shown.
WindowPlacement gPlacement;

void Show(plat::Window* dialog, const ComOutputFile& file) {
  for (int p = 0; p < kComOutputPortCount; ++p) {
    const ComOutputPortSettings& port = file.ports[static_cast<size_t>(p)];
    plat::CheckDlgButton(dialog, kComOutputEnabledFirst + p, port.enabled == 1 ? plat::kBstChecked : plat::kBstUnchecked);
    plat::SetDlgItemText(dialog, kComOutputSettingsFirst + p, port.lineSettings);
    plat::SetDlgItemText(dialog, kComOutputDelayFirst + p, std::to_string(port.delayMs));
  }
}

// The rows as typed; false after a message naming the first bad one.
bool Take(plat::Window* dialog, ComOutputFile* file) {
  // With a copy, a bad fifth row leaves the caller's first four rows unchanged.
  ComOutputFile taken = *file;
  for (int p = 0; p < kComOutputPortCount; ++p) {
    ComOutputPortSettings& port = taken.ports[static_cast<size_t>(p)];
    const std::string name = Serial_GetPortName(p + 1);
    port.enabled = plat::IsDlgButtonChecked(dialog, kComOutputEnabledFirst + p) == plat::kBstChecked ? 1 : 0;
    // Cut to 79 characters before the check, so the text that is checked is the text that is
    // stored.
    port.lineSettings = plat::GetDlgItemText(dialog, kComOutputSettingsFirst + p).substr(0, 79);
    // Rows with an unticked box are checked too, as the file parser does.
    if (!plat::ParseSerialSettings(port.lineSettings)) {
      App_MessageBox(dialog, ("Invalid port settings for " + name + " (baud,parity,data bits,stop bits).").c_str(),
                     "ERROR!", 0);
      return false;
    }
    // This range has to match the parser's delay limit, or a file saved from here could be refused
    // at the next start.
    if (!IoSettings_ReadInt(plat::GetDlgItemText(dialog, kComOutputDelayFirst + p), 0, 60000, &port.delayMs)) {
      App_MessageBox(dialog, ("Invalid delay for " + name + " (0 to 60000 ms).").c_str(), "ERROR!", 0);
      return false;
    }
  }
  *file = taken;
  return true;
}

std::intptr_t Proc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  // The user data holds the record only once the init message has stored it, so the init branch
  // uses lParam instead.
  auto* file = reinterpret_cast<ComOutputFile*>(plat::GetWindowLongPtr(dialog, plat::kGwlUserData));
  if (message == plat::kWmInitDialog) {
    plat::SetWindowLongPtr(dialog, plat::kGwlUserData, lParam);
    App_PlaceWindow(dialog, gPlacement);
    Show(dialog, *reinterpret_cast<ComOutputFile*>(lParam));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  return IoSettingsDialog_Command(dialog, static_cast<int>(plat::LoWord(wParam)), gPlacement,
                                  [&] { return Take(dialog, file); })
             ? 1
             : 0;
}

}  // namespace

void Io_RegisterComPortOutputTemplates() {
  std::vector<plat::DialogItem> items = {
      plat::LeftText(-1, "Port", 7, 7, 40, 9),
      plat::LeftText(-1, "Settings (baud,parity,data,stop)", 52, 7, 120, 9),
      plat::LeftText(-1, "Delay (ms)", 177, 7, 50, 9),
  };
  for (int p = 0; p < kComOutputPortCount; ++p) {
    // Rows are 16 units apart: COM1 is at 20 and COM8 at 20 + 16 * 7 = 132.
    const int y = 20 + 16 * p;
    items.push_back(plat::CheckBox(kComOutputEnabledFirst + p, Serial_GetPortName(p + 1), 7, y, 42, 12));
    items.push_back(plat::EditBox(kComOutputSettingsFirst + p, "", 52, y, 115, 12));
    items.push_back(plat::EditBox(kComOutputDelayFirst + p, "", 177, y, 50, 12));
  }
  // With eight ports the buttons sit at 20 + 128 + 6 = 154 and the dialog is 175 high, so both
  // follow the port count.
  const int y = 20 + 16 * kComOutputPortCount + 6;
  IoSettingsDialog_AddButtons(items, y, 177);
  plat::RegisterDialogTemplate(kComOutputDialog,
                               plat::ModalDialogTemplate("COM Port Data Output Configuration", 234, y + 21, items));
}

bool COMPortOutput_ShowSettingsDialog(plat::Window* owner, ComOutputFile* settings) {
  // Any answer other than OK gives false.
  return plat::DialogBoxParam(App_Instance(), kComOutputDialog, owner, &Proc,
                              reinterpret_cast<plat::LParam>(settings)) == plat::kIdOk;
}

}  // namespace app
