// The multi-magnification lens' settings file "qnZoZuza.mml": whatever it
// holds, the reader keeps the names within 79 bytes, the drive address
// within 19 and a visible letter, and an address that reads has its dot; a
// file that reads is written to text that reads again and writes the same
// bytes.
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "motion/multi_mag_file.h"

namespace {

bool Within(const std::string& text, int limit) { return text.size() <= static_cast<size_t>(limit); }

}  // namespace

QN_FUZZ_TARGET(multimag_settings) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  app::MultiMagLensSettings settings;
  const int result = app::MultiMag_ParseSettings(text, &settings);
  for (const std::string& name : settings.positionNames) QN_FUZZ_CHECK(Within(name, app::kMultiMagNameLimit));
  QN_FUZZ_CHECK(Within(settings.driveIpAddress, app::kMultiMagAddressLimit));
  QN_FUZZ_CHECK(settings.axisLetter > ' ' && settings.axisLetter < 0x7F);
  if (result != 1) return 0;
  QN_FUZZ_CHECK(settings.driveIpAddress.find('.') != std::string::npos);
  const std::string written = app::MultiMag_SettingsText(settings);
  app::MultiMagLensSettings back;
  QN_FUZZ_CHECK(app::MultiMag_ParseSettings(written, &back) == 1);
  QN_FUZZ_CHECK(app::MultiMag_SettingsText(back) == written);
  return 0;
}
