// Placeholder bodies: COM-port data output, until it is built.
#include "io/com_port_output.h"

#include <array>
#include <memory>
#include <mutex>

#include "io/serial.h"

namespace app {
namespace {
// Written by the seam before outputs run, read by the data groups.
std::mutex gPortsLock;
std::array<COMPortOutputEntry, 8> gEntries;
std::array<std::unique_ptr<plat::SerialPort>, 8> gPorts;
}  // namespace

int COMPortOutput_Initialize() { return 1; }  // placeholder: succeeds, nothing to do
void COMPortOutput_Shutdown() {}  // placeholder: does nothing

COMPortOutputEntry* COMPortOutput_GetEntry(int portNumber) {  // placeholder: no port is opened unless a test opens one
  if (portNumber < 1 || portNumber > 8) return nullptr;
  std::lock_guard guard(gPortsLock);
  return &gEntries[static_cast<size_t>(portNumber - 1)];
}

int COMPortOutput_OpenPortForTest(int portNumber, int delayMs) {
  if (portNumber < 1 || portNumber > 8) return 0;
  std::lock_guard guard(gPortsLock);
  auto port = std::make_unique<plat::SerialPort>();
  if (!port->Open(Serial_GetPortName(portNumber), "9600,n,8,1")) return 0;
  size_t i = static_cast<size_t>(portNumber - 1);
  gPorts[i] = std::move(port);
  gEntries[i] = {1, gPorts[i].get(), delayMs, Serial_GetPortName(portNumber)};
  return 1;
}

void COMPortOutput_CloseAllForTest() {
  std::lock_guard guard(gPortsLock);
  for (size_t i = 0; i < gEntries.size(); ++i) {
    gEntries[i] = {};
    gPorts[i].reset();
  }
}

}  // namespace app
