// The presetter's options file "qnZoZuza.qnps" as its reader takes the
// text. Whatever it reads, the base name holds at most 79 bytes; a newer
// file changes nothing; what the writer then makes of the options reads
// back whole and writes the same bytes again.
#include <string>

#include "app_support.h"
#include "presetter/settings_files.h"

QN_FUZZ_TARGET(presetter_settings) {
  qnfuzz::FreshProgramFolder();
  app::QNPS_SetDefaultSettings();
  app::QNPS_OutsideValues() = app::PresetterOutsideValues{};
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int status = app::QNPS_ParseSettingsText(text);
  QN_FUZZ_CHECK(status == app::kPresetterFileRead || status == app::kPresetterLineMissing ||
                status == app::kPresetterNewerVersion);
  QN_FUZZ_CHECK(app::QNPS_Settings().baseToolsetName.size() <= app::kPresetterTextLimit);
  if (status == app::kPresetterNewerVersion) {
    QN_FUZZ_CHECK(app::QNPS_Settings().baseToolsetName == "TS");
    QN_FUZZ_CHECK(app::QNPS_OutsideValues().snapRadius == 25);
  }
  const std::string written = app::QNPS_SettingsFileText();
  QN_FUZZ_CHECK(app::QNPS_ParseSettingsText(written) == app::kPresetterFileRead);
  QN_FUZZ_CHECK(app::QNPS_SettingsFileText() == written);
  return 0;
}
