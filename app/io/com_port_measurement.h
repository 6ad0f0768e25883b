// RS-232 measuring instruments: eight records read from the root folder's
// instrument file at start-up, each with its port opened exclusively until
// shut-down. Measurement mode asks one of them for a value.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/serial.h"
#include "platform/window.h"

namespace app {

inline constexpr int kComPortDeviceCount = 8;
// Texts of a record keep at most this many characters.
inline constexpr size_t kComPortTextLimit = 79;
inline constexpr char kComPortDeviceFile[] = "qnZoZuza.rs232";

struct COMPortMeasurementDevice {
  plat::SerialPort port;
  int initialised = 0;  // 1 while the port is open
  std::string description;
  std::string requestCommand;
  int appendCR = 0;  // 1: the command, a blank and CR
  int comPort = 1;   // 1-8
  std::string lineSettings = "9600,n,8,1";
  int replyDelayMs = 0;
};

// One record as the instrument file holds it, before any port is opened.
struct ComPortDeviceRecord {
  std::string description;
  std::string requestCommand;
  int appendCR = 0;
  int comPort = 1;
  std::string lineSettings;
  int replyDelayMs = 0;
};

// Parses the instrument file: the settings-file header, then six lines per
// device (description, request command, append-CR flag 0/1, COM port 1-8,
// line settings, reply delay 0-60000 ms). Records past the end of a short
// file stay empty (`count` tells how many were read). False with `error`
// for a file that is not one or holds a value out of range.
struct ComPortDeviceFile {
  float version = 0;
  int count = 0;
  std::array<ComPortDeviceRecord, kComPortDeviceCount> records;
};
bool COMPortMeasurement_ParseFile(std::string_view text, ComPortDeviceFile* file, std::string* error);
// All eight records, blank ones included.
std::string COMPortMeasurement_EncodeFile(const ComPortDeviceFile& file);
// The instruments dialog on `file` (every record, chosen by number): true
// after OK, with `file` changed.
bool COMPortMeasurement_ShowSettingsDialog(plat::Window* owner, ComPortDeviceFile* file);

// Reads the file and opens the port of every record with a description.
// Without a file the dialog asks: OK writes the file, Cancel leaves all
// eight uninitialised and asks again at the next start. A bad file or a
// port that cannot be opened is reported and start-up goes on. Always 1.
int COMPortMeasurement_Initialize();
// Reads `path` instead of the root folder's file (tests).
int COMPortMeasurement_InitializeFrom(const std::string& path);
// Closes every open port ("Error un-initializing COMM port" on failure).
void COMPortMeasurement_Shutdown();

// Device n (1-8); null for any other number.
COMPortMeasurementDevice* COMPortMeasurement_GetDevice(int number);

}  // namespace app
