// The motion start-up settings file "qnZoZuza.mcs" for an axis count from
// the first byte (1-20): whatever it holds, the reader stays within the
// twenty retract entries and a 1024-character message whose line breaks
// are CR LF; a file that reads is written to text that reads again and
// writes the same bytes.
#include <string>
#include <string_view>

#include "common/textconv.h"
#include "fuzz_target.h"
#include "motion/startup_settings_file.h"

namespace {

bool BreaksAreCrLf(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) return false;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

}  // namespace

QN_FUZZ_TARGET(startup_settings) {
  if (size == 0) return 0;
  const int axisCount = 1 + data[0] % 20;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  app::MotionStartupSettings settings;
  const app::StartupSettingsRead result = app::MotionControl_ParseStartupSettings(text, axisCount, &settings);
  QN_FUZZ_CHECK(settings.retractCount >= 0 && settings.retractCount <= 20);
  QN_FUZZ_CHECK(app::Utf8ToUtf16(settings.homingMessage).size() <= 1024);
  QN_FUZZ_CHECK(BreaksAreCrLf(settings.homingMessage));
  if (result != app::StartupSettingsRead::kRead) {
    QN_FUZZ_CHECK(*app::MotionControl_StartupSettingsReadMessage(result) != '\0');
    return 0;
  }
  const std::string written = app::MotionControl_StartupSettingsText(settings);
  app::MotionStartupSettings back;
  QN_FUZZ_CHECK(app::MotionControl_ParseStartupSettings(written, axisCount, &back) == app::StartupSettingsRead::kRead);
  QN_FUZZ_CHECK(back.homingMessage == settings.homingMessage);
  QN_FUZZ_CHECK(app::MotionControl_StartupSettingsText(back) == written);
  return 0;
}
