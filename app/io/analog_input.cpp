// Analog input and output on the configured board.
#include "io/analog_input.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "io/board_library.h"
#include "io/device_dialogs.h"
#include "io/ids.h"
#include "io/settings_file.h"
#include "platform/numbers.h"

namespace app {

namespace {
// Guards gConfig. Readers take a copy through Config() and work on that, so the lock is not held
// during a board call or a message box, and one operation sees one consistent set of values.
std::mutex gLock;
AnalogInputConfig gConfig;

AnalogInputConfig Config() {
  std::lock_guard hold(gLock);
  return gConfig;
}
}  // namespace

// On failure the error text is set and config is back at its defaults, so no half-read settings
// remain.
bool AnalogInput_ParseConfig(const std::vector<std::string>& values, AnalogInputConfig* config, std::string* error) {
  *config = AnalogInputConfig{};
  if (values.empty() || !IoSettings_ReadInt(values[0], kAnalogNone, kAnalogUsb1208LS, &config->board)) {
    *error = "the board is not 0 to 2";
    return false;
  }
  // Without a board the first line is enough, and the other fields keep their defaults.
  if (config->board == kAnalogNone) return true;
  if (values.size() < 6) {
    *error = "the board's settings are incomplete";
    return false;
  }
  // Each test stores its value as it passes, and the first failure ends the chain. The
  // low-below-high comparison comes last because it needs both voltages already read.
  if (!IoSettings_ReadInt(values[1], 0, 15, &config->number)) *error = "the board number is not 0 to 15";
  else if (!IoSettings_ReadInt(values[2], 0, 1, &config->convert)) *error = "the convert flag is not 0 or 1";
  else if (!IoSettings_ReadInt(values[3], 1, 16, &config->bits)) *error = "the resolution is not 1 to 16 bits";
  else if (!IoSettings_ReadFloat(values[4], -1000, 1000, &config->lowVolts) ||
           !IoSettings_ReadFloat(values[5], -1000, 1000, &config->highVolts) || config->highVolts <= config->lowVolts)
    *error = "the voltage range is not a low below a high within +-1000 V";
  else
    return true;
  *config = AnalogInputConfig{};
  return false;
}

namespace {

// Writes the lines in the order AnalogInput_ParseConfig reads them. Voltages keep three decimals,
// so -10 becomes "-10.000".
std::string EncodeFile(const AnalogInputConfig& config) {
  if (config.board == kAnalogNone) return std::to_string(config.board) + "\r\n";
  return plat::FormatC("%d\r\n%d\r\n%d\r\n%d\r\n%.3f\r\n%.3f\r\n", config.board, config.number, config.convert,
                       config.bits, config.lowVolts, config.highVolts);
}

}  // namespace

int AnalogInput_ReadConfig() { return AnalogInput_ReadConfigFrom(IoSettings_Path("qnZoZuza.ai")); }

// Cancelling returns before AnalogInput_SetConfig, so the configuration in use stays as it was.
int AnalogInput_ReadConfigFrom(const std::string& path) {
  AnalogInputConfig config;
  if (IoSettings_ReadOrAsk(App_MainWindow(), path, &config,
                           &IoSettings_ParseValues<AnalogInputConfig, 6, &AnalogInput_ParseConfig>,
                           &EncodeFile, &AnalogInput_ShowConfigDialog,
                           {.unusable = "analog input configuration file", .unusableCaption = "Analog Input Error"}) ==
      IoSettingsStart::kCancelled)
    return 0;
  AnalogInput_SetConfig(config);
  return 1;
}

AnalogInputConfig AnalogInput_GetConfig() { return Config(); }
void AnalogInput_SetConfig(const AnalogInputConfig& config) {
  std::lock_guard hold(gLock);
  gConfig = config;
}

int AnalogInput_Initialize() {
  if (Config().board == kAnalogNone) return 0;
  return Board_Load() ? 1 : 0;
}

void AnalogInput_InitializeMenu() { App_EnableMenuCommand(kCmdReadAnalogInputs, Config().board != kAnalogNone); }

int AnalogInput_ReadChannel(int channel, int* raw) {
  const AnalogInputConfig c = Config();
  if (c.board == kAnalogNone) return 0;
  // The board writes into a local, so a failed read cannot disturb the caller's raw.
  int32_t value = 0;
  if (Board_Call([&](const BoardProcs& p) { return p.analogIn(c.number, channel, &value); }) != 0) return 0;
  *raw = value;
  return 1;
}

void AnalogInput_ToVoltage(int raw, float* volts) {
  const AnalogInputConfig c = Config();
  if (c.board == kAnalogNone) return;
  // For 12 bits and -10 to 10 V, raw 2048 gives -10 + 2048 x 20 / 4096 = 0 V. The top reading,
  // 4095, gives about 9.995 V, one step below the high limit.
  const double span = static_cast<double>(c.highVolts) - c.lowVolts;
  *volts = static_cast<float>(c.lowVolts + raw * span / std::ldexp(1.0, c.bits));
}

int AnalogOutput_SetChannelValue(plat::Window* owner, int channel, float value) {
  const AnalogInputConfig c = Config();
  int written = 0;
  if (c.board != kAnalogNone) {
    // The highest code, not the number of codes: 4095 for 12 bits. A value of 0.5 becomes 2047.5
    // and is rounded to 2048, and 1.0 reaches 4095 without overflowing the converter.
    const double full = std::ldexp(1.0, c.bits) - 1;
    // std::clamp would let a NaN through, so anything not finite, infinities included, is set to 0
    // first.
    const double level = std::isfinite(value) ? std::clamp(static_cast<double>(value), 0.0, 1.0) : 0.0;
    const auto raw = static_cast<int32_t>(std::lround(level * full));
    written = Board_Call([&](const BoardProcs& p) { return p.analogOut(c.number, channel, raw); }) == 0 ? 1 : 0;
  }
  if (written != 1) {
    const std::string text = "Unable to set analog output channel " + std::to_string(channel) + ".";
    // Reached both without a board and after a failed write. A null owner falls back to the main
    // window.
    App_MessageBox(owner ? owner : App_MainWindow(), text.c_str(), "Analog Output Error", 0);
  }
  return written;
}

}  // namespace app
