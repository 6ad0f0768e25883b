// RS-232 measuring instruments: the instrument file and the eight ports.
#include "io/com_port_measurement.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "common/strings.h"
#include "io/serial.h"
#include "platform/files.h"

namespace app {
namespace {

std::array<COMPortMeasurementDevice, kComPortDeviceCount> gDevices;

// The file is a few hundred bytes; anything far larger is not one.
constexpr std::uint64_t kFileLimit = 64 * 1024;
constexpr size_t kLineLimit = 1023;
constexpr int kHeaderLines = 5;
constexpr int kLinesPerDevice = 6;

// Splits at LF (a CR before it is dropped), at most `limit` lines.
std::vector<std::string> Lines(std::string_view text, size_t limit) {
  std::vector<std::string> lines;
  while (!text.empty() && lines.size() < limit) {
    const size_t end = text.find('\n');
    std::string line(text.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool ReadInt(const std::string& text, long lo, long hi, int* value) {
  std::string t = text;
  String_Trim(t);
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  *value = static_cast<int>(v);
  return true;
}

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

bool COMPortMeasurement_ParseFile(std::string_view text, ComPortDeviceFile* file, std::string* error) {
  *file = ComPortDeviceFile{};
  const std::vector<std::string> lines = Lines(text, kHeaderLines + kLinesPerDevice * kComPortDeviceCount);
  for (const std::string& line : lines) {
    if (line.size() > kLineLimit) {
      *error = "a line is longer than 1023 characters";
      return false;
    }
  }
  if (lines.size() < 3 || lines[0].rfind(kProductLine, 0) != 0) {
    *error = "the file does not begin with the settings header";
    return false;
  }
  file->version = App_ParseFileVersion(lines[2]);
  for (int d = 0; d < kComPortDeviceCount; ++d) {
    const size_t first = kHeaderLines + static_cast<size_t>(d) * kLinesPerDevice;
    if (first + kLinesPerDevice > lines.size()) break;
    ComPortDeviceRecord& r = file->records[d];
    r.description = Cut(lines[first]);
    r.requestCommand = Cut(lines[first + 1]);
    r.lineSettings = Cut(lines[first + 4]);
    const std::string where = " of device " + std::to_string(d + 1);
    if (!ReadInt(lines[first + 2], 0, 1, &r.appendCR)) {
      *error = "the append-CR flag" + where + " is not 0 or 1";
      return false;
    }
    if (!ReadInt(lines[first + 3], 1, 8, &r.comPort)) {
      *error = "the COM port" + where + " is not 1 to 8";
      return false;
    }
    if (!ReadInt(lines[first + 5], 0, 60000, &r.replyDelayMs)) {
      *error = "the reply delay" + where + " is not 0 to 60000 ms";
      return false;
    }
    file->count = d + 1;
  }
  return true;
}

int COMPortMeasurement_Initialize() {
  return COMPortMeasurement_InitializeFrom(App_Folders().root + "/" + kComPortDeviceFile);
}

int COMPortMeasurement_InitializeFrom(const std::string& path) {
  CloseAll();
  plat::Result<std::string> text = plat::ReadFile(path, kFileLimit);
  if (!text && ::access(path.c_str(), F_OK) != 0) return 1;  // no instruments configured
  plat::Window* owner = App_MainWindow();
  ComPortDeviceFile file;
  std::string error = text ? std::string() : text.error();
  if (!error.empty() || !COMPortMeasurement_ParseFile(*text, &file, &error)) {
    App_MessageBox(owner, ("Error reading file " + path + ": " + error).c_str(), "ERROR!", 0);
    return 1;
  }
  if (!App_CheckFileVersion(owner, file.version, "COM port settings file", "Invalid COM port settings File"))
    return 1;
  for (int d = 0; d < file.count; ++d) {
    const ComPortDeviceRecord& r = file.records[d];
    COMPortMeasurementDevice& device = gDevices[d];
    device.description = r.description;
    device.requestCommand = r.requestCommand;
    device.appendCR = r.appendCR;
    device.comPort = r.comPort;
    device.lineSettings = r.lineSettings;
    device.replyDelayMs = r.replyDelayMs;
    if (r.description.empty()) continue;  // a record left blank is no instrument
    const std::string name = Serial_GetPortName(r.comPort);
    const plat::Outcome opened = device.port.Open(name, r.lineSettings);
    if (!opened) {
      App_MessageBox(owner, ("Error initializing COMM port " + name + ": " + opened.error()).c_str(), "ERROR!", 0);
      continue;
    }
    device.initialised = 1;
  }
  return 1;
}

void COMPortMeasurement_Shutdown() { CloseAll(); }

COMPortMeasurementDevice* COMPortMeasurement_GetDevice(int number) {
  return number >= 1 && number <= kComPortDeviceCount ? &gDevices[number - 1] : nullptr;
}

}  // namespace app
