// "qnZoZuza.mo" and the motorized optics' place in start-up and shut-down:
// the file's reader and writer, the start-up question, the start of the
// lens (window class, calibration table, servo library, travel), the move
// to the initial position once the start-up setup is applied, and the end.
#include "motion/optics_config.h"

#include <climits>
#include <vector>

#include "common/folders.h"
#include "io/settings_file.h"
#include "motion/optics_window.h"
#include "platform/files.h"
#include "platform/numbers.h"

namespace app {
namespace {

// The file's lines as the reader takes them (CR LF, LF or CR end a line),
// at most `most` of them: a line longer than the reader's buffer refuses
// the file, so false with the reason.
bool FirstLines(std::string_view text, size_t most, std::vector<std::string_view>* lines, std::string* error) {
  size_t at = 0;
  while (at < text.size() && lines->size() < most) {
    size_t end = at;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    if (end - at > kOpticsConfigLineLimit) {
      *error = plat::FormatC("line %zu is longer than %zu characters", lines->size() + 1, kOpticsConfigLineLimit);
      return false;
    }
    lines->push_back(text.substr(at, end - at));
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    at = end + 1;
  }
  return true;
}

// The number a line starts with, as the file's writer meant it: blanks,
// a sign and digits; anything else ends it, and no digits read as 0.
// Numbers beyond the 32-bit range stop there instead of wrapping.
int32_t LeadingNumber(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\v' || line[i] == '\f')) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  long long value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > INT32_MAX) {
      value = static_cast<long long>(INT32_MAX) + 1;
      break;
    }
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(value);
}

int ReadConfigFile(bool* exists, std::string* error) {
  std::string text;
  const IoSettingsRead read = IoSettings_Load(MotorizedOptics_ConfigPath(), &text, error);
  *exists = read != IoSettingsRead::kMissing;
  if (read != IoSettingsRead::kRead) return 0;
  MotorizedOpticsConfig config = MotorizedOptics_GetConfig();
  if (MotorizedOptics_ParseConfig(text, &config, error) != 1) return 0;
  MotorizedOptics_SetConfig(config);
  return 1;
}

bool EncodedServoPresent() {
  const MotorizedOpticsConfig c = MotorizedOptics_GetConfig();
  return c.present == 1 && c.controllerKind == kOpticsEncodedServo;
}

}  // namespace

std::string MotorizedOptics_ConfigPath() { return IoSettings_Path("qnZoZuza.mo"); }

int MotorizedOptics_ParseConfig(std::string_view text, MotorizedOpticsConfig* config, std::string* error) {
  std::string reason;
  if (error == nullptr) error = &reason;
  std::vector<std::string_view> lines;
  if (!FirstLines(text, 5, &lines, error)) return 0;
  MotorizedOpticsConfig read = *config;
  if (lines.empty()) {
    *error = "the file is empty";
    return 0;
  }
  read.present = LeadingNumber(lines[0]);
  if (read.present != 0 && read.present != 1) {
    *error = "line 1 is neither 0 nor 1";
    return 0;
  }
  if (read.present == 1) {
    if (lines.size() < 2) {
      *error = "line 2 (the serial port) is missing";
      return 0;
    }
    read.comPort = LeadingNumber(lines[1]);
    if (read.comPort < 1 || read.comPort > 8) {
      *error = "line 2 holds no serial port from 1 to 8";
      return 0;
    }
    // Files of earlier versions end after the port or the controller: what
    // they do not say takes its plain value.
    read.controllerKind = lines.size() > 2 ? LeadingNumber(lines[2]) : kOpticsHm100;
    const int32_t limits = lines.size() > 3 ? LeadingNumber(lines[3]) : 1;
    read.limitSwitches = limits == 2 ? 2 : 1;
    read.zoomPolarity = lines.size() > 4 && LeadingNumber(lines[4]) == 1 ? 1 : 0;
  }
  *config = read;
  return 1;
}

std::string MotorizedOptics_ConfigText(const MotorizedOpticsConfig& c) {
  return plat::FormatC("%d\r\n%d\r\n%d\r\n%d\r\n%d\r\n", c.present, c.comPort, c.controllerKind, c.limitSwitches,
                       c.zoomPolarity);
}

int MotorizedOptics_ReadConfig() {
  bool exists = false;
  std::string error;
  return ReadConfigFile(&exists, &error);
}

void MotorizedOptics_WriteConfig() {
  (void)plat::SafeSave(MotorizedOptics_ConfigPath(), MotorizedOptics_ConfigText(MotorizedOptics_GetConfig()));
}

int MotorizedOptics_IsConfigured() { return MotorizedOptics_GetConfig().present == 1 ? 1 : 0; }

int MotorizedOptics_Configure(plat::Window* mainWindow, plat::Instance instance) {
  bool exists = false;
  std::string error;
  if (ReadConfigFile(&exists, &error) == 1) return 1;
  // A file that is there says why it is not used before the dialog replaces it.
  if (exists)
    IoSettings_ReportUnusable(mainWindow, "motorized optics configuration file", "ERROR!",
                              MotorizedOptics_ConfigPath(), error);
  if (MotorizedOptics_ShowConfigDialog(instance, mainWindow) != 1) return 0;
  MotorizedOptics_WriteConfig();
  return 1;
}

void MotorizedOptics_Start(plat::Window* mainWindow, plat::Instance instance) {
  if (!EncodedServoPresent()) return;
  MotorizedOptics_RegisterWindowClass(instance);
  MotorizedOptics_ReadCalibrationFile(mainWindow);
  // Without the library or its modules the lens still has its window and
  // step; they move nothing.
  (void)MotorizedOptics_LoadLdcnLibrary(mainWindow);
  MotorizedOptics_CalibrateTravel();
  MotorizedOptics_MeasureWindowLayout();
  MotorizedOptics_SetDefaultCalibration();
}

void MotorizedOptics_GoToInitialPosition() {
  if (!EncodedServoPresent()) return;
  const MotorizedOpticsOptions o = MotorizedOptics_GetOptions();
  if (o.setInitialPosition == 1) MotorizedOptics_GoToZoomFocus(o.initialZoomPercent, o.initialFocusPercent, 1);
}

void MotorizedOptics_Shutdown(plat::Window* mainWindow, plat::Instance) {
  const MotorizedOpticsConfig c = MotorizedOptics_GetConfig();
  if (c.present != 1) return;
  if (c.controllerKind == kOpticsEncodedServo) MotorizedOptics_UnloadLdcnLibrary(mainWindow);
  MotorizedOptics_UnregisterWindowClass();
}

}  // namespace app
