// The RS-232 instruments dialog: one device at a time, chosen by number,
// with its description, request command, append-CR flag, COM port, line
// settings (baud, parity, data and stop bits) and reply delay. Choosing
// another device or OK keeps what was typed for the shown one.
#include <string>

#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "io/com_port_measurement.h"
#include "io/ids.h"
#include "io/serial.h"
#include "io/settings_dialog.h"
#include "io/settings_file.h"
#include "io/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace app {
namespace {

// The position of a text in these tables is also its row in the combo box, so reordering a table
// means adapting the fallback rows in ShowDevice.
constexpr const char* kBauds[] = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
constexpr const char* kParities[] = {"n", "e", "o", "m", "s"};
constexpr const char* kDataBits[] = {"5", "6", "7", "8"};
constexpr const char* kStopBits[] = {"1", "1.5", "2"};

// `file` points at the local copy in COMPortMeasurement_ShowSettingsDialog and is valid only while
// the dialog runs. As there is a single state, only one such dialog can be open at a time.
struct DialogState {
  ComPortDeviceFile* file = nullptr;
  int shown = 0;  // index of the device in the fields
};
DialogState gState;
WindowPlacement gPlacement;

// Adds the texts in table order, which Select and Selected rely on when they treat a row as a
// table index.
template <size_t N>
void Fill(plat::Window* dialog, int id, const char* const (&texts)[N]) {
  for (const char* text : texts)
    plat::SendDlgItemMessage(dialog, id, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(text));
}

// Selects `text` in the list, or `fallback` when it is not there.
template <size_t N>
void Select(plat::Window* dialog, int id, const char* const (&texts)[N], const std::string& text, size_t fallback) {
  size_t index = fallback;
  for (size_t i = 0; i < N; ++i)
    if (text == texts[i]) index = i;
  plat::SendDlgItemMessage(dialog, id, plat::kCbSetCurSel, index, 0);
}

// An empty selection comes back as a negative index and yields the first text of the table.
template <size_t N>
std::string Selected(plat::Window* dialog, int id, const char* const (&texts)[N]) {
  const auto index = plat::SendDlgItemMessage(dialog, id, plat::kCbGetCurSel, 0, 0);
  return index >= 0 && static_cast<size_t>(index) < N ? texts[index] : texts[0];
}

// The line settings' four fields ("9600,n,8,1").
std::string Field(const std::string& settings, int n) {
  // For n = 2 in "9600,n,8,1" the start moves from 0 to 5, just past the first comma, then to 7,
  // and the text up to the next comma is "8".
  size_t start = 0;
  for (int i = 0; i < n && start != std::string::npos; ++i) {
    start = settings.find(',', start);
    if (start != std::string::npos) ++start;
  }
  // Too few commas give an empty text, which makes Select use its fallback.
  if (start == std::string::npos) return {};
  // For the last field find returns npos. The length is then far too large, and substr cuts it at
  // the end of the string.
  return settings.substr(start, settings.find(',', start) - start);
}

// Loads one record into the fields and notes it as shown, so that TakeDevice later stores the
// fields into the same record. The combo boxes must be filled before the first call.
void ShowDevice(plat::Window* dialog, int index) {
  const ComPortDeviceRecord& r = gState.file->records[static_cast<size_t>(index)];
  gState.shown = index;
  plat::SendDlgItemMessage(dialog, kRs232Device, plat::kCbSetCurSel, static_cast<plat::WParam>(index), 0);
  plat::SetDlgItemText(dialog, kRs232Description, r.description);
  plat::SetDlgItemText(dialog, kRs232Request, r.requestCommand);
  plat::CheckDlgButton(dialog, kRs232AppendCR, r.appendCR == 1 ? plat::kBstChecked : plat::kBstUnchecked);
  plat::SendDlgItemMessage(dialog, kRs232Port, plat::kCbSetCurSel, static_cast<plat::WParam>(r.comPort - 1), 0);
  const std::string settings = r.lineSettings.empty() ? "9600,n,8,1" : r.lineSettings;
  // The fallback rows stand for 9600 baud, no parity, 8 data bits and 1 stop bit, so a setting
  // missing from a table appears as that default and is stored as such when the fields are taken.
  Select(dialog, kRs232Baud, kBauds, Field(settings, 0), 4);
  Select(dialog, kRs232Parity, kParities, Field(settings, 1), 0);
  Select(dialog, kRs232DataBits, kDataBits, Field(settings, 2), 3);
  Select(dialog, kRs232StopBits, kStopBits, Field(settings, 3), 0);
  plat::SetDlgItemText(dialog, kRs232Delay, std::to_string(r.replyDelayMs));
}

// Keeps the shown device's fields; false after a message when the delay is
// not a number of 0 to 60000 ms.
bool TakeDevice(plat::Window* dialog) {
  // Works on a copy and checks the delay first, so a refused delay leaves the stored record
  // entirely unchanged.
  ComPortDeviceRecord r = gState.file->records[static_cast<size_t>(gState.shown)];
  if (!IoSettings_ReadInt(plat::GetDlgItemText(dialog, kRs232Delay), 0, 60000, &r.replyDelayMs)) {
    App_MessageBox(dialog, "Invalid reply delay (0 to 60000 ms).", "ERROR!", 0);
    return false;
  }
  // Descriptions typed here are cut to 19 characters, shorter than the limit the file parser
  // applies.
  r.description = plat::GetDlgItemText(dialog, kRs232Description).substr(0, 19);
  r.requestCommand = plat::GetDlgItemText(dialog, kRs232Request).substr(0, kComPortTextLimit);
  r.appendCR = plat::IsDlgButtonChecked(dialog, kRs232AppendCR) == plat::kBstChecked ? 1 : 0;
  const auto port = plat::SendDlgItemMessage(dialog, kRs232Port, plat::kCbGetCurSel, 0, 0);
  // Rows count from 0 and ports from 1, so row 2 is port 3. No selection gives port 1.
  r.comPort = port >= 0 && port < 8 ? static_cast<int>(port) + 1 : 1;
  // Joins the four choices in the form Field takes apart, for example "9600,n,8,1".
  r.lineSettings = Selected(dialog, kRs232Baud, kBauds) + "," + Selected(dialog, kRs232Parity, kParities) + "," +
                   Selected(dialog, kRs232DataBits, kDataBits) + "," + Selected(dialog, kRs232StopBits, kStopBits);
  gState.file->records[static_cast<size_t>(gState.shown)] = r;
  return true;
}

std::intptr_t Proc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gPlacement);
    for (int d = 1; d <= kComPortDeviceCount; ++d) {
      const std::string n = "Device " + std::to_string(d), port = Serial_GetPortName(d);
      plat::SendDlgItemMessage(dialog, kRs232Device, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(n.c_str()));
      plat::SendDlgItemMessage(dialog, kRs232Port, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(port.c_str()));
    }
    Fill(dialog, kRs232Baud, kBauds);
    Fill(dialog, kRs232Parity, kParities);
    Fill(dialog, kRs232DataBits, kDataBits);
    Fill(dialog, kRs232StopBits, kStopBits);
    // Comes after the lists are filled, since a row can only be selected once it exists.
    ShowDevice(dialog, 0);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kRs232Device:
      // The device list sends other notifications too; only a changed selection switches records.
      if (plat::HiWord(wParam) == plat::kCbnSelChange) {
        const int chosen = static_cast<int>(plat::SendDlgItemMessage(dialog, kRs232Device, plat::kCbGetCurSel, 0, 0));
        // By now the list already shows the new choice, so it is read first and the old device's
        // fields are stored next. If the delay is refused, ShowDevice moves the list back to the
        // old device and reloads its stored values over what was typed.
        if (!TakeDevice(dialog) || chosen < 0 || chosen >= kComPortDeviceCount) ShowDevice(dialog, gState.shown);
        else ShowDevice(dialog, chosen);
      }
      return 1;
    default:
      // Everything else goes to the command handler shared by the settings dialogs, which gets
      // TakeDevice as the way to store the device on show.
      return IoSettingsDialog_Command(dialog, static_cast<int>(plat::LoWord(wParam)), gPlacement,
                                      [&] { return TakeDevice(dialog); })
                 ? 1
                 : 0;
  }
}

}  // namespace

void Io_RegisterComPortMeasurementTemplates() {
  // Rows are 16 dialog units apart, so row(3) is 55. Labels sit 2 units lower to line up with the
  // text in the boxes, and a combo box's height includes its dropped-down list, hence 80 or 120.
  const auto row = [](int y) { return 7 + 16 * y; };
  std::vector<plat::DialogItem> items = {
      plat::LeftText(-1, "RS-232 device:", 7, row(0) + 2, 80, 9),
      plat::ComboBox(kRs232Device, 92, row(0), 70, 120),
      plat::LeftText(-1, "Description:", 7, row(1) + 2, 80, 9),
      plat::EditBox(kRs232Description, "", 92, row(1), 120, 12),
      plat::LeftText(-1, "Request command:", 7, row(2) + 2, 80, 9),
      plat::EditBox(kRs232Request, "", 92, row(2), 120, 12),
      plat::CheckBox(kRs232AppendCR, "Append carriage return", 92, row(3), 120, 10),
      plat::LeftText(-1, "COM port:", 7, row(4) + 2, 80, 9),
      plat::ComboBox(kRs232Port, 92, row(4), 50, 120),
      plat::LeftText(-1, "Baud rate:", 7, row(5) + 2, 80, 9),
      plat::ComboBox(kRs232Baud, 92, row(5), 50, 120),
      plat::LeftText(-1, "Parity:", 7, row(6) + 2, 80, 9),
      plat::ComboBox(kRs232Parity, 92, row(6), 50, 80),
      plat::LeftText(-1, "Data bits:", 7, row(7) + 2, 80, 9),
      plat::ComboBox(kRs232DataBits, 92, row(7), 50, 80),
      plat::LeftText(-1, "Stop bits:", 7, row(8) + 2, 80, 9),
      plat::ComboBox(kRs232StopBits, 92, row(8), 50, 80),
      plat::LeftText(-1, "Reply delay (ms):", 7, row(9) + 2, 80, 9),
      plat::EditBox(kRs232Delay, "", 92, row(9), 50, 12),
  };
  // row(10) is 167, which puts the buttons at 173 and makes the dialog 194 high. Another row of
  // fields means moving both up by one row number.
  IoSettingsDialog_AddButtons(items, row(10) + 6, 162);
  plat::RegisterDialogTemplate(kRs232Dialog,
                               plat::ModalDialogTemplate("RS-232 Measuring Devices Configuration", 219, row(10) + 27, items));
}

// The dialog works on a copy, so changes made to several devices reach *file together on OK and
// are all dropped otherwise.
bool COMPortMeasurement_ShowSettingsDialog(plat::Window* owner, ComPortDeviceFile* file) {
  ComPortDeviceFile edited = *file;
  gState = {&edited, 0};
  const bool ok = plat::DialogBox(App_Instance(), kRs232Dialog, owner, &Proc) == plat::kIdOk;
  // The pointer to the local copy is cleared before that copy goes out of scope.
  gState = {};
  if (ok) *file = edited;
  return ok;
}

}  // namespace app
