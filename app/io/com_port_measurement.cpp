// RS-232 measuring instruments: the instrument file and the eight ports.
#include "io/com_port_measurement.h"

#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "io/serial.h"
#include "io/settings_file.h"

namespace app {
namespace {

// Device number n is kept at index n - 1.
std::array<COMPortMeasurementDevice, kComPortDeviceCount> gDevices;

constexpr size_t kLinesPerDevice = 6;

// Trailing blanks go before the cut, so they do not use up the limit.
std::string Cut(std::string text) {
  String_TrimRight(text);
  if (text.size() > kComPortTextLimit) text.resize(kComPortTextLimit);
  return text;
}

void CloseAll() {
  for (COMPortMeasurementDevice& d : gDevices) {
    d.port.Close();
    d.initialised = 0;
  }
}

}  // namespace

// Lines are taken in groups of six, and the first incomplete group ends the reading without an
// error: 15 lines give two devices, and the last three lines are ignored. On a bad value the
// function returns false with the earlier records already filled in.
bool COMPortMeasurement_ParseFile(std::string_view text, ComPortDeviceFile* file, std::string* error) {
  *file = ComPortDeviceFile{};
  std::vector<std::string> lines;
  if (!IoSettings_Split(text, 0, kLinesPerDevice * kComPortDeviceCount, &lines, &file->version, error)) return false;
  for (int d = 0; d < kComPortDeviceCount; ++d) {
    const size_t first = static_cast<size_t>(d) * kLinesPerDevice;
    if (first + kLinesPerDevice > lines.size()) break;
    ComPortDeviceRecord& r = file->records[d];
    r.description = Cut(lines[first]);
    r.requestCommand = Cut(lines[first + 1]);
    r.lineSettings = Cut(lines[first + 4]);
    const std::string where = " of device " + std::to_string(d + 1);
    if (!IoSettings_ReadInt(lines[first + 2], 0, 1, &r.appendCR)) {
      *error = "the append-CR flag" + where + " is not 0 or 1";
      return false;
    }
    if (!IoSettings_ReadInt(lines[first + 3], 1, 8, &r.comPort)) {
      *error = "the COM port" + where + " is not 1 to 8";
      return false;
    }
    if (!IoSettings_ReadInt(lines[first + 5], 0, 60000, &r.replyDelayMs)) {
      *error = "the reply delay" + where + " is not 0 to 60000 ms";
      return false;
    }
    // Raised only after the whole record has passed its checks.
    file->count = d + 1;
  }
  return true;
}

// Produces the six value lines per device, in the order the parser expects, for all records
// whatever `count` says. Empty line settings are written out as "9600,n,8,1".
std::string COMPortMeasurement_EncodeFile(const ComPortDeviceFile& file) {
  std::string body;
  for (const ComPortDeviceRecord& r : file.records)
    body += r.description + "\r\n" + r.requestCommand + "\r\n" + std::to_string(r.appendCR) + "\r\n" +
            std::to_string(r.comPort) + "\r\n" + (r.lineSettings.empty() ? "9600,n,8,1" : r.lineSettings) + "\r\n" +
            std::to_string(r.replyDelayMs) + "\r\n";
  return body;
}

int COMPortMeasurement_Initialize() {
  return COMPortMeasurement_InitializeFrom(IoSettings_Path(kComPortDeviceFile));
}

int COMPortMeasurement_InitializeFrom(const std::string& path) {
  // Ports are held exclusively, so those from an earlier call must be closed before they can be
  // opened again.
  CloseAll();
  plat::Window* owner = App_MainWindow();
  ComPortDeviceFile file;
  const IoSettingsStart start =
      IoSettings_ReadOrAsk(owner, path, &file, &COMPortMeasurement_ParseFile, &COMPortMeasurement_EncodeFile,
                           &COMPortMeasurement_ShowSettingsDialog,
                           {.newer = "COM port settings file", .newerCaption = "Invalid COM port settings File"});
  // Any other outcome leaves every device closed, yet still returns 1 so that start-up continues.
  if (start != IoSettingsStart::kRead && start != IoSettingsStart::kAsked) return 1;
  // The dialog edits all eight records but does not set `count`, which would otherwise leave the
  // loop below with nothing to do.
  if (start == IoSettingsStart::kAsked) file.count = kComPortDeviceCount;
  for (int d = 0; d < file.count; ++d) {
    const ComPortDeviceRecord& r = file.records[d];
    COMPortMeasurementDevice& device = gDevices[d];
    device.description = r.description;
    device.requestCommand = r.requestCommand;
    device.appendCR = r.appendCR;
    device.comPort = r.comPort;
    device.lineSettings = r.lineSettings;
    device.replyDelayMs = r.replyDelayMs;
    // Tested after the copying, so a blank record still replaces the texts of an earlier call,
    // while `initialised` stays 0 from CloseAll.
    if (r.description.empty()) continue;  // a record left blank is no instrument
    const std::string name = Serial_GetPortName(r.comPort);
    const plat::Outcome opened = device.port.Open(name, r.lineSettings);
    // One failing port is reported and left uninitialised, and the loop goes on to the other
    // devices.
    if (!opened) {
      App_MessageBox(owner, ("Error initializing COMM port " + name + ": " + opened.error()).c_str(), "ERROR!", 0);
      continue;
    }
    device.initialised = 1;
  }
  return 1;
}

void COMPortMeasurement_Shutdown() { CloseAll(); }

// 1 gives the first entry and 8 the last; 0 and 9 give null. The pointer refers to the static
// array, so the caller must not delete it.
COMPortMeasurementDevice* COMPortMeasurement_GetDevice(int number) {
  return number >= 1 && number <= kComPortDeviceCount ? &gDevices[number - 1] : nullptr;
}

}  // namespace app
