// The remote-communication settings dialog: asked at start-up when
// "qnZoZuza.rpc" is missing and from the log window's Settings... item.
// OK refuses a value the settings reader would refuse, naming it.
#include <string>

#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "io/ids.h"
#include "io/remote_settings.h"
#include "io/settings_dialog.h"
#include "io/settings_file.h"
#include "io/templates.h"
#include "platform/dialogs.h"

namespace app {
namespace {

// Edits one RemoteSettings record in a modal dialog. The caller's pointer travels as the dialog's
// init parameter, is kept in the window's user data and is fetched again for later messages. Show
// fills the controls from the record; OK runs Take, which gathers the controls into a copy and
// overwrites the caller's record only when nothing was refused. The template has to be registered
// before the dialog is opened. The placement kept here outlives each dialog, so the next opening
// can start where the last one ended.
WindowPlacement gPlacement;

// Index k stands for the same keyword here, in RemoteSettings::keywords and in the control ids
// counted from kRpcKeywordFirst, so the three orders must change together.
const char* const kKeywordLabels[kRemoteKeywordCount] = {"OK", "ERROR", "STATUS", "END", "RESULT", "VALUE",
                                                          "HEARTBEAT"};

// Only 1 ticks the box; any other number shows as unticked and is read back by Checked as 0.
void Check(plat::Window* dialog, int id, int on) {
  plat::CheckDlgButton(dialog, id, on == 1 ? plat::kBstChecked : plat::kBstUnchecked);
}
int Checked(plat::Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked ? 1 : 0; }

void Show(plat::Window* dialog, const RemoteSettings& s) {
  Check(dialog, kRpcEnabled, s.enabled);
  // Any transport other than serial shows as TCP, which matches how Take reads the buttons.
  plat::CheckRadioButton(dialog, kRpcSerial, kRpcTcp, s.transport == kRemoteSerial ? kRpcSerial : kRpcTcp);
  plat::SetDlgItemText(dialog, kRpcComPort, std::to_string(s.comPort));
  plat::SetDlgItemText(dialog, kRpcLineSettings, s.lineSettings);
  plat::SetDlgItemText(dialog, kRpcTcpPort, std::to_string(s.tcpPort));
  plat::SetDlgItemText(dialog, kRpcBindAddress, s.bindAddress);
  Check(dialog, kRpcStatusReplies, s.statusReplies);
  Check(dialog, kRpcErrorReplies, s.errorReplies);
  plat::SetDlgItemText(dialog, kRpcHeartbeat, std::to_string(s.heartbeatSeconds));
  for (int k = 0; k < kRemoteKeywordCount; ++k)
    plat::SetDlgItemText(dialog, kRpcKeywordFirst + k, s.keywords[static_cast<size_t>(k)]);
}

// On a refusal `value` keeps what it held and the box has already been shown, so the caller only
// has to stop.
bool ReadNumber(plat::Window* dialog, int id, long lo, long hi, int* value, const char* refusal) {
  if (IoSettings_ReadInt(plat::GetDlgItemText(dialog, id), lo, hi, value)) return true;
  App_MessageBox(dialog, refusal, "ERROR!", 0);
  return false;
}

bool Take(plat::Window* dialog, RemoteSettings* settings) {
  // Work on a copy, so that a field refused halfway leaves the caller's record as it was. The copy
  // also carries over `version`, which has no control here.
  RemoteSettings s = *settings;
  s.enabled = Checked(dialog, kRpcEnabled);
  s.transport = Checked(dialog, kRpcSerial) ? kRemoteSerial : kRemoteTcp;
  // The chain stops at the first refusal, so the operator sees one box at a time.
  if (!ReadNumber(dialog, kRpcComPort, 1, 256, &s.comPort, "Invalid COM port (1 to 256).") ||
      !ReadNumber(dialog, kRpcTcpPort, 1, 65535, &s.tcpPort, "Invalid TCP port (1 to 65535).") ||
      !ReadNumber(dialog, kRpcHeartbeat, 0, kRemoteHeartbeatLimit, &s.heartbeatSeconds,
                  "Invalid heartbeat (0 to 86400 seconds)."))
    return false;
  // Longer text is cut without a message, and the check below sees the cut text. A keyword of 100
  // characters becomes 79, still over the limit of 63, so it is refused rather than quietly
  // shortened.
  s.lineSettings = plat::GetDlgItemText(dialog, kRpcLineSettings).substr(0, 79);
  s.bindAddress = plat::GetDlgItemText(dialog, kRpcBindAddress).substr(0, 79);
  s.statusReplies = Checked(dialog, kRpcStatusReplies);
  s.errorReplies = Checked(dialog, kRpcErrorReplies);
  for (int k = 0; k < kRemoteKeywordCount; ++k)
    s.keywords[static_cast<size_t>(k)] = plat::GetDlgItemText(dialog, kRpcKeywordFirst + k).substr(0, 79);
  const std::string problem = RemoteSettings_Check(s);
  if (!problem.empty()) {
    App_MessageBox(dialog, ("Invalid settings: " + problem + ".").c_str(), "ERROR!", 0);
    return false;
  }
  *settings = s;
  return true;
}

std::intptr_t Proc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  // Not yet set when the init message arrives, which is why that branch takes the record from
  // lParam instead.
  auto* settings = reinterpret_cast<RemoteSettings*>(plat::GetWindowLongPtr(dialog, plat::kGwlUserData));
  if (message == plat::kWmInitDialog) {
    plat::SetWindowLongPtr(dialog, plat::kGwlUserData, lParam);
    App_PlaceWindow(dialog, gPlacement);
    Show(dialog, *reinterpret_cast<RemoteSettings*>(lParam));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  // The lambda holds references to locals of this call, so it must not be kept beyond it. It runs
  // only for OK.
  return IoSettingsDialog_Command(dialog, static_cast<int>(plat::LoWord(wParam)), gPlacement,
                                  [&] { return Take(dialog, settings); })
             ? 1
             : 0;
}

}  // namespace

void Io_RegisterRemoteSettingsTemplates() {
  // The edit boxes are registered empty because Show fills them at each opening. The group style
  // on the serial button starts the radio group that the TCP button belongs to.
  std::vector<plat::DialogItem> items = {
      plat::CheckBox(kRpcEnabled, "Enable remote program communication", 7, 7, 180, 12),
      plat::RadioButton(kRpcSerial, "Serial port", 7, 25, 60, 12, plat::kWsGroup),
      plat::LeftText(-1, "COM", 75, 27, 20, 9),
      plat::EditBox(kRpcComPort, "", 97, 25, 30, 12),
      plat::LeftText(-1, "Settings", 135, 27, 35, 9),
      plat::EditBox(kRpcLineSettings, "", 172, 25, 83, 12),
      plat::RadioButton(kRpcTcp, "TCP", 7, 43, 60, 12),
      plat::LeftText(-1, "Port", 75, 45, 20, 9),
      plat::EditBox(kRpcTcpPort, "", 97, 43, 35, 12),
      plat::LeftText(-1, "Address", 135, 45, 35, 9),
      plat::EditBox(kRpcBindAddress, "", 172, 43, 83, 12),
      plat::CheckBox(kRpcStatusReplies, "Send status replies", 7, 61, 110, 12),
      plat::CheckBox(kRpcErrorReplies, "Send error replies", 135, 61, 110, 12),
      plat::LeftText(-1, "Heartbeat (seconds, 0 none)", 7, 81, 125, 9),
      plat::EditBox(kRpcHeartbeat, "", 135, 79, 35, 12),
      plat::LeftText(-1, "Reply keywords", 7, 99, 110, 9),
  };
  for (int k = 0; k < kRemoteKeywordCount; ++k) {
    // Two columns, filled row by row: k = 5 is odd and in row 2, so it lands at x 135, y 113 + 32
    // = 145.
    const int x = k % 2 == 0 ? 7 : 135, y = 113 + 16 * (k / 2);
    items.push_back(plat::LeftText(-1, kKeywordLabels[k], x, y + 2, 45, 9));
    items.push_back(plat::EditBox(kRpcKeywordFirst + k, "", x + 47, y, 73, 12));
  }
  // Seven keywords need four rows, the last at y 161, so the buttons start at 183 and the dialog
  // is 204 units high. Another row of keywords needs a larger factor than 4.
  const int y = 113 + 16 * 4 + 6;
  IoSettingsDialog_AddButtons(items, y, 205);
  plat::RegisterDialogTemplate(kRemoteSettingsDialog,
                               plat::ModalDialogTemplate("Remote Program Communication Settings", 262, y + 21, items));
}

// Returns once the dialog has ended. `settings` must point to a record, since Show reads it at
// once; on any result but OK it is unchanged.
bool RemoteSettings_ShowDialog(plat::Window* owner, RemoteSettings* settings) {
  return plat::DialogBoxParam(App_Instance(), kRemoteSettingsDialog, owner, &Proc,
                              reinterpret_cast<plat::LParam>(settings)) == plat::kIdOk;
}

}  // namespace app
