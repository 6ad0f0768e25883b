// COM-port data output: the settings file, the eight ports and the sender.
#include "io/com_port_output.h"

#include <memory>

#include "common/msgbox.h"
#include "common/session.h"
#include "io/serial.h"
#include "io/settings_file.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Keeps one table of output ports with a lock per port, fills it from the settings text and sends
// bytes through it as whole exchanges. Start-up closes what is open, reads or asks for the
// settings, then opens the enabled ports. A port enters the table only after its device has
// opened. A sender looks up the entry by its 1-based number and holds its lock until the exchange
// returns, so closing or reopening that port waits for it. The internal helpers take 0-based
// indexes and the public functions convert.
constexpr int kLinesPerPort = 3;
constexpr long kDelayLimitMs = 60000;

// The table and the ports it points at. Each entry's port and delay change
// only under its lock, so a send in progress finishes before its port is
// closed.
struct OutputPorts {
  // Names are set once here and not changed below. Index 0 takes the name of port 1.
  OutputPorts() {
    for (int i = 0; i < kComOutputPortCount; ++i) entries[static_cast<size_t>(i)].name = Serial_GetPortName(i + 1);
  }
  std::array<COMPortOutputEntry, kComOutputPortCount> entries;
  std::array<std::unique_ptr<plat::SerialPort>, kComOutputPortCount> ports;
};

// Built on first use. Entries hold a mutex and are never moved, so a pointer from
// COMPortOutput_GetEntry stays good across closing and reopening.
OutputPorts& P() {
  static OutputPorts ports;
  return ports;
}

void Close(int index) {
  COMPortOutputEntry& e = P().entries[static_cast<size_t>(index)];
  // The entry's pointer is cleared and the port destroyed under one hold, so no sender can pick up
  // a pointer to a destroyed port. Closing a closed port changes nothing.
  std::lock_guard guard(e.lock);
  e.opened = 0;
  e.port = nullptr;
  P().ports[static_cast<size_t>(index)].reset();
}

void CloseAll() {
  for (int i = 0; i < kComOutputPortCount; ++i) Close(i);
}

// Opens port index + 1 with `settings`; the outcome of the open.
plat::Outcome Open(int index, const std::string& settings, int delayMs) {
  // Closing first releases the device before it is opened again, and leaves the entry closed if
  // the new open fails.
  Close(index);
  const std::string name = Serial_GetPortName(index + 1);
  auto port = std::make_unique<plat::SerialPort>();
  plat::Outcome opened = port->Open(name, settings);
  if (!opened) return opened;
  COMPortOutputEntry& e = P().entries[static_cast<size_t>(index)];
  // The lock is taken only to publish the port. Opening the device happens outside it, and a send
  // arriving meanwhile finds the port closed and returns 0.
  std::lock_guard guard(e.lock);
  P().ports[static_cast<size_t>(index)] = std::move(port);
  e.port = P().ports[static_cast<size_t>(index)].get();
  e.delayMs = delayMs;
  e.opened = 1;
  return opened;
}

}  // namespace

bool COMPortOutput_ParseFile(std::string_view text, ComOutputFile* file, std::string* error) {
  *file = ComOutputFile{};
  std::vector<std::string> body;
  if (!IoSettings_Split(text, 0, kLinesPerPort * kComOutputPortCount, &body, &file->version, error)) return false;
  for (int p = 0; p < kComOutputPortCount; ++p) {
    const size_t first = static_cast<size_t>(p) * kLinesPerPort;
    if (first >= body.size()) break;
    ComOutputPortSettings& port = file->ports[static_cast<size_t>(p)];
    const std::string where = " of COM" + std::to_string(p + 1);
    if (!IoSettings_ReadInt(body[first], 0, 1, &port.enabled)) {
      *error = "the enabled flag" + where + " is not 0 or 1";
      return false;
    }
    // Missing later lines keep the defaults. Line settings that are present are checked even when
    // the port is disabled.
    if (first + 1 < body.size()) {
      port.lineSettings = body[first + 1];
      if (!plat::ParseSerialSettings(port.lineSettings)) {
        *error = "the line settings" + where + " are not baud,parity,data bits,stop bits";
        return false;
      }
    }
    if (first + 2 < body.size() && !IoSettings_ReadInt(body[first + 2], 0, kDelayLimitMs, &port.delayMs)) {
      *error = "the delay" + where + " is not 0 to 60000 ms";
      return false;
    }
  }
  return true;
}

std::string COMPortOutput_EncodeFile(const ComOutputFile& file) {
  std::string body;
  // Writes each port's three lines in the order COMPortOutput_ParseFile reads them, such as 1,
  // then 9600,n,8,1, then 50. The version is not part of the result.
  for (const ComOutputPortSettings& port : file.ports)
    body += plat::FormatC("%d\r\n%s\r\n%d\r\n", port.enabled, port.lineSettings.c_str(), port.delayMs);
  return body;
}

int COMPortOutput_Initialize() {
  return COMPortOutput_InitializeFrom(IoSettings_Path(kComPortOutputFile));
}

int COMPortOutput_InitializeFrom(const std::string& path) {
  // Ports from earlier settings are closed before the new ones are known, so they stay closed when
  // no settings result.
  CloseAll();
  plat::Window* owner = App_MainWindow();
  ComOutputFile file;
  const IoSettingsStart start =
      IoSettings_ReadOrAsk(owner, path, &file, &COMPortOutput_ParseFile, &COMPortOutput_EncodeFile,
                           &COMPortOutput_ShowSettingsDialog,
                           {.newer = "COM port output settings file",
                            .newerCaption = "Invalid COM port settings File"});
  if (start != IoSettingsStart::kRead && start != IoSettingsStart::kAsked) return 1;
  for (int p = 0; p < kComOutputPortCount; ++p) {
    const ComOutputPortSettings& port = file.ports[static_cast<size_t>(p)];
    if (port.enabled != 1) continue;
    const plat::Outcome opened = Open(p, port.lineSettings, port.delayMs);
    // One port's failure is reported and the loop goes on to the next.
    if (!opened)
      App_MessageBox(owner, ("Error initializing COMM port " + Serial_GetPortName(p + 1) + ": " + opened.error()).c_str(),
                     "ERROR!", 0);
  }
  return 1;
}

void COMPortOutput_Shutdown() { CloseAll(); }

COMPortOutputEntry* COMPortOutput_GetEntry(int portNumber) {
  if (portNumber < 1 || portNumber > kComOutputPortCount) return nullptr;
  return &P().entries[static_cast<size_t>(portNumber - 1)];
}

int COMPortOutput_Send(int portNumber, std::string_view bytes) {
  COMPortOutputEntry* e = COMPortOutput_GetEntry(portNumber);
  if (!e) return 0;
  std::lock_guard guard(e->lock);
  // Tested under the lock, because Close may have cleared the port while this sender waited.
  if (!e->opened || !e->port) return 0;
  // The view may lack a terminating zero, which the copy supplies.
  const std::string text(bytes);
  char reply[1024];
  // Any result but 1 becomes -1, which keeps 0 for a port that is not open.
  return Serial_Transaction(App_MainWindow(), e->port, text.c_str(), reply, sizeof reply, e->delayMs, e->name.c_str(),
                            0) == 1
             ? 1
             : -1;
}

int COMPortOutput_OpenPortForTest(int portNumber, int delayMs) {
  if (portNumber < 1 || portNumber > kComOutputPortCount) return 0;
  return Open(portNumber - 1, "9600,n,8,1", delayMs) ? 1 : 0;
}

void COMPortOutput_CloseAllForTest() { CloseAll(); }

}  // namespace app
