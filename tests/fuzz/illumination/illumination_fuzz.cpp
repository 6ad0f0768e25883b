// The illumination settings file "qnZoZuza.cci": whatever it holds, the
// configuration read keeps its limits and writes back as it was read.
#include <string>

#include "fuzz_target.h"
#include "io/illumination.h"

// Parses the input once; a refused text must come with an error message, and an accepted one is
// range-checked, encoded, parsed again and compared.
QN_FUZZ_TARGET(illumination) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  app::IlluminationConfig config;
  std::string error;
  if (!app::CCI_ParseFile(text, &config, &error)) {
    QN_FUZZ_CHECK(!error.empty());
    return 0;
  }
  QN_FUZZ_CHECK(config.configured == 0 || config.configured == 1);
  QN_FUZZ_CHECK(app::CCI_IsControllerType(config.type));
  QN_FUZZ_CHECK(config.sources >= 1 && config.sources <= app::kLightSourceCount);
  // Runs over the whole arrays, not just the first config.sources entries, so unused slots must be
  // in range too.
  for (int s = 0; s < app::kLightSourceCount; ++s) {
    QN_FUZZ_CHECK(config.channels[static_cast<size_t>(s)] >= 0 && config.channels[static_cast<size_t>(s)] <= 15);
    QN_FUZZ_CHECK(config.inverted[static_cast<size_t>(s)] == 0 || config.inverted[static_cast<size_t>(s)] == 1);
  }
  app::IlluminationConfig again;
  // The encoded text is parsed behind these five header lines, so it starts on line six.
  const std::string header = "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\n\n\n";
  QN_FUZZ_CHECK(app::CCI_ParseFile(header + app::CCI_EncodeFile(config), &again, &error));
  QN_FUZZ_CHECK(again.configured == config.configured);
  // With configured at 0 only that flag has to survive the round trip; the other fields may
  // differ.
  if (config.configured == 1) {
    QN_FUZZ_CHECK(again.sources == config.sources && again.type == config.type);
    QN_FUZZ_CHECK(again.channels == config.channels && again.inverted == config.inverted);
  }
  return 0;
}
