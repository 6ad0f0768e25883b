// A Settings Toolbox file ("SettingsToolbox.sav", "*.stb") as the reader
// takes its text. A refused file leaves what the caller had untouched; a
// file that reads holds every text within its room and without a line end,
// every number finite and in its range, and writes back to a text that
// reads to the same buttons and writes the same bytes again.
#include <cmath>
#include <string>

#include "fuzz_target.h"
#include "toolwindows/settings_toolbox.h"

namespace {

bool TextOk(const std::string& text, size_t limit) {
  if (text.size() > limit) return false;
  for (char c : text)
    if (c == '\n' || c == '\r') return false;
  return true;
}

bool Finite(const float* values, int count) {
  for (int i = 0; i < count; ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

}  // namespace

QN_FUZZ_TARGET(settings_toolbox_file) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::SettingsToolboxContents contents;
  contents.options.startupButton = 7;  // a sentinel a refused file must leave
  contents.buttons[4].name = "kept";
  std::string why;
  const int read = app::SettingsToolbox_ParseText(text, &contents, &why);
  QN_FUZZ_CHECK(read == 0 || read == 1);
  if (read == 0) {
    QN_FUZZ_CHECK(!why.empty());
    QN_FUZZ_CHECK(contents.options.startupButton == 7 && contents.buttons[4].name == "kept");
    return 0;
  }
  QN_FUZZ_CHECK(contents.options.displayButtonNumbers == 0 || contents.options.displayButtonNumbers == 1);
  QN_FUZZ_CHECK(contents.options.startupButton >= 0 && contents.options.startupButton <= 20);
  for (const app::SettingsToolboxButton& b : contents.buttons) {
    QN_FUZZ_CHECK(TextOk(b.name, app::kSettingsToolboxNameLimit));
    QN_FUZZ_CHECK(TextOk(b.cameraSendString, app::kSettingsToolboxSerialLimit));
    QN_FUZZ_CHECK(TextOk(b.cameraStartupCommand, app::kSettingsToolboxSerialLimit));
    QN_FUZZ_CHECK(TextOk(b.cameraFormatFile, app::kSettingsToolboxPathLimit));
    for (float v : b.intensities) QN_FUZZ_CHECK(v >= 0.0f && v <= 1.0f);
    QN_FUZZ_CHECK(b.calibration.X > 0.0f && std::isfinite(b.calibration.X));
    QN_FUZZ_CHECK(b.calibration.Y > 0.0f && std::isfinite(b.calibration.Y));
    QN_FUZZ_CHECK(b.linearUnit >= 0 && b.linearUnit <= 4 && b.angleUnit >= 0 && b.angleUnit <= 2);
    QN_FUZZ_CHECK(b.magnification >= 0 && b.magnification <= 2);
    QN_FUZZ_CHECK(b.zoomPercent >= 0.0f && b.zoomPercent <= 100.0f);
    QN_FUZZ_CHECK(Finite(b.motion.velocity, 20) && Finite(b.motion.acceleration, 20) &&
                  Finite(b.motion.deceleration, 20) && Finite(b.motion.convergenceTolerance, 20));
  }
  const std::string written = app::SettingsToolbox_WriteText(contents);
  app::SettingsToolboxContents again;
  QN_FUZZ_CHECK(app::SettingsToolbox_ParseText(written, &again, &why) == 1);
  QN_FUZZ_CHECK(app::SettingsToolbox_WriteText(again) == written);
  return 0;
}
