// COM-port data output: up to eight ports ("COM1" to "COM8") configured in
// the root folder's "qnZoZuza.cpo", opened at start-up and closed at
// shut-down. Every sender (data groups, the COMM Port Output step,
// statistics, pattern matching) writes through COMPortOutput_Send, which
// holds the port's lock for the whole exchange, so lines from two threads
// never interleave.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/serial.h"
#include "platform/window.h"

namespace app {

inline constexpr int kComOutputPortCount = 8;
inline constexpr char kComPortOutputFile[] = "qnZoZuza.cpo";

// One port as the settings file holds it: three lines, enabled (0/1), the
// line settings ("9600,n,8,1") and the delay after a send (0-60000 ms). A
// file that ends early leaves the remaining ports disabled, so the header
// with the single line "0" means no port is used.
struct ComOutputPortSettings {
  int enabled = 0;
  std::string lineSettings = "9600,n,8,1";
  int delayMs = 0;
};
struct ComOutputFile {
  float version = 0;
  std::array<ComOutputPortSettings, kComOutputPortCount> ports;
};
// False with `error` for a text that is not such a file or holds a value
// out of range (the line settings are checked as a port would take them).
bool COMPortOutput_ParseFile(std::string_view text, ComOutputFile* file, std::string* error);
std::string COMPortOutput_EncodeFile(const ComOutputFile& file);

// Start-up: reads the file; when there is none, asks with the settings
// dialog (OK writes the file, Cancel goes on with no port and asks again
// at the next start). Opens every enabled port, reporting one that does
// not open. Always 1.
int COMPortOutput_Initialize();
int COMPortOutput_InitializeFrom(const std::string& path);
// Closes every open port.
void COMPortOutput_Shutdown();
// The settings dialog on `settings`: true after OK, with `settings` changed.
bool COMPortOutput_ShowSettingsDialog(plat::Window* owner, ComOutputFile* settings);

// The COM-port output table: per port number 1 to 8 whether it is open,
// its port, the delay after a send, its name, and the lock a sender holds
// for a whole exchange. The table lives until the program ends.
struct COMPortOutputEntry {
  std::atomic<int> opened{0};
  plat::SerialPort* port = nullptr;  // under `lock`
  int delayMs = 0;                   // under `lock`
  std::string name;
  std::mutex lock;
};
// Null for a number outside 1-8.
COMPortOutputEntry* COMPortOutput_GetEntry(int portNumber);

// Sends `bytes` on port `portNumber` as one serial transaction (the port's
// delay, the reply read and dropped, no message): 1 sent, 0 the port is not
// open (nothing sent), -1 the write or the read failed.
int COMPortOutput_Send(int portNumber, std::string_view bytes);

// Test seam: opens port n ("COMn", $QN_COM<n>) at 9600,n,8,1 as a
// configured output port would be; 1 when open.
int COMPortOutput_OpenPortForTest(int portNumber, int delayMs);
void COMPortOutput_CloseAllForTest();

}  // namespace app
