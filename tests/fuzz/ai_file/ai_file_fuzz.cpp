// The analog input file "qnZoZuza.ai": whatever it holds, a file that reads
// has a known board, a resolution of 1-16 bits and a finite range whose low
// lies below its high, so every raw reading converts to a finite voltage.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "io/analog_input.h"
#include "io/settings_file.h"

QN_FUZZ_TARGET(ai_file) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> values;
  std::string error;
  if (!app::IoSettings_Split(text, 1, 6, &values, nullptr, &error)) {
    QN_FUZZ_CHECK(!error.empty());
    return 0;
  }
  app::AnalogInputConfig config;
  if (!app::AnalogInput_ParseConfig(values, &config, &error)) {
    QN_FUZZ_CHECK(!error.empty());
    return 0;
  }
  QN_FUZZ_CHECK(config.board >= app::kAnalogNone && config.board <= app::kAnalogUsb1208LS);
  if (config.board == app::kAnalogNone) return 0;
  QN_FUZZ_CHECK(config.bits >= 1 && config.bits <= 16);
  QN_FUZZ_CHECK(std::isfinite(config.lowVolts) && std::isfinite(config.highVolts) &&
                config.lowVolts < config.highVolts);
  const double top = config.lowVolts + 65535.0 * (config.highVolts - config.lowVolts) / std::ldexp(1.0, config.bits);
  QN_FUZZ_CHECK(std::isfinite(top));
  return 0;
}
