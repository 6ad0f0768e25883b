// Serial-port helpers over the platform's serial ports. The handle handed
// out is the open port object itself.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "nxr/core/boundary.h"
#include "nxr/core/library.h"
#include "nxr/serial.h"
#include "platform/clock.h"
#include "platform/serial.h"

namespace nxr::serial {
namespace {

constexpr const char* kParityLetters[] = {"e", "o", "n"};
constexpr const char* kStopBitsTexts[] = {"1", "1.5", "2"};
constexpr size_t kMostStaleBytes = 4 * 10000;

// Opens the device with the line configuration. A configuration the port
// refuses is a state that cannot be written; anything else that stops the
// open is the port itself.
int OpenPort(plat::SerialPort& port, const std::string& name, const std::string& config) {
  if (port.Open(name, config)) return NXR_OK;
  return plat::ParseSerialSettings(config).ok() ? int{NXR_COMM_OPEN_FAILED} : int{NXR_COMM_STATE_NOT_WRITTEN};
}

// A read returns at once with what is in the input queue; writes are not timed.
void SetImmediateTimeouts(plat::SerialPort& port) { port.SetTimeouts(0, 0); }

plat::SerialPort* PortOf(CommPortHandle handle) { return static_cast<plat::SerialPort*>(handle); }

}  // namespace
}  // namespace nxr::serial

using namespace nxr::serial;

int NXR_InitializeCommPort(int port, int baudRate, int parity, int dataBits, int stopBits,
                           CommPortHandle* handle) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (port < 1 || port > 9) return NXR_COMM_BAD_PORT;
  if (parity < 0 || parity > 2) return NXR_COMM_BAD_PARITY;
  if (stopBits < 0 || stopBits > 2) return NXR_COMM_BAD_STOP_BITS;

  char config[64];
  std::snprintf(config, sizeof config, "%d,%s,%d,%s", baudRate, kParityLetters[parity], dataBits,
                kStopBitsTexts[stopBits]);
  const std::string name = "COM" + std::to_string(port);

  // The first open leaves the line settings on the port and gives the
  // connected device a DTR pulse. A pseudo-terminal has no modem lines, so
  // the pulse is best effort.
  {
    plat::SerialPort first;
    if (int status = OpenPort(first, name, config)) return status;
    SetImmediateTimeouts(first);
    first.SetDtr(true);
    first.SetDtr(false);
  }

  // The second open is the one the caller keeps.
  auto* kept = new (std::nothrow) plat::SerialPort;
  if (!kept) return NXR_OUT_OF_MEMORY;
  if (int status = OpenPort(*kept, name, config)) {
    delete kept;
    return status;
  }
  SetImmediateTimeouts(*kept);
  kept->SetDtr(true);
  if (handle) {
    *handle = kept;
  } else {
    delete kept;  // nobody could ever close it
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_SendStringToCommPort(CommPortHandle handle, const char* command, char* reply, int replySize,
                             int waitMs) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  plat::SerialPort* port = PortOf(handle);
  if (!port) return NXR_COMM_NULL_HANDLE;
  if (!reply || replySize < 0) return NXR_INVALID_PARAMETER;
  const size_t size = static_cast<size_t>(replySize);

  // Empty the input queue entirely, not just one reply's worth: a stale
  // byte left behind would be taken for the start of this command's reply.
  // A device that never stops talking is cut off after a few queues' worth.
  std::memset(reply, 0, size);
  if (size > 0) {
    size_t drained = 0;
    while (drained < kMostStaleBytes) {
      auto stale = port->Read(reply, size);
      if (!stale) return NXR_COMM_READ_FAILED;
      if (stale.value() == 0) break;
      drained += stale.value();
    }
  }
  std::memset(reply, 0, size);

  const size_t length = command ? std::strlen(command) : 0;
  auto written = port->Write(command, length);
  if (!written || written.value() != length) return NXR_COMM_WRITE_FAILED;

  plat::Sleep(waitMs > 0 ? static_cast<uint32_t>(waitMs) : 0);

  if (size > 0 && !port->Read(reply, size)) return NXR_COMM_READ_FAILED;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_ReadStringFromCommPort(CommPortHandle handle, char* buffer, int count) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  plat::SerialPort* port = PortOf(handle);
  if (!port) return NXR_COMM_NULL_HANDLE;
  if (count <= 0) return NXR_OK;
  if (!buffer) return NXR_INVALID_PARAMETER;
  if (!port->Read(buffer, static_cast<size_t>(count))) return NXR_COMM_READ_FAILED;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_UnInitializeCommPort(CommPortHandle handle) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  plat::SerialPort* port = PortOf(handle);
  if (!port) return NXR_COMM_NULL_HANDLE;
  port->SetDtr(false);
  delete port;
  return NXR_OK;
} NXR_CATCH_AS_STATUS
