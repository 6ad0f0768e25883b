// The toggle-switch panel's file "qnZoZuza.tsc", for an axis count from the
// first byte (0-20): a file that does not read leaves the configuration as
// it was and says why; one that reads has no negative channel and writes back to a file
// that reads to the same panel.
#include <string>

#include "fuzz_target.h"
#include "motion/toggle_switch.h"

namespace {

app::ToggleSwitchConfig Start() {
  app::ToggleSwitchConfig c;
  for (int a = 0; a < app::kMaxAxes; ++a) {
    c.positiveChannel[static_cast<size_t>(a)] = 2 * a;
    c.negativeChannel[static_cast<size_t>(a)] = 2 * a + 1;
  }
  c.pauseResumeChannel = 77;
  return c;
}

bool Same(const app::ToggleSwitchConfig& a, const app::ToggleSwitchConfig& b) {
  return a.present == b.present && a.positiveChannel == b.positiveChannel && a.negativeChannel == b.negativeChannel &&
         a.pauseResumeOn == b.pauseResumeOn && a.pauseResumeChannel == b.pauseResumeChannel &&
         a.baseChannel == b.baseChannel;
}

}  // namespace

QN_FUZZ_TARGET(toggle_switch_config) {
  if (size == 0) return 0;
  const int axes = data[0] % (app::kMaxAxes + 1);
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const app::ToggleSwitchConfig start = Start();
  app::ToggleSwitchConfig read = start;
  std::string error;
  const int result = app::ToggleSwitch_ParseConfig(text, axes, &read, &error);
  QN_FUZZ_CHECK(result == 0 || result == 1);
  if (result == 0) {
    QN_FUZZ_CHECK(Same(read, start));
    QN_FUZZ_CHECK(!error.empty());
    return 0;
  }
  QN_FUZZ_CHECK(read.present == 0 || read.present == 1);
  QN_FUZZ_CHECK(read.pauseResumeOn == 0 || read.pauseResumeOn == 1);
  for (int a = 0; a < app::kMaxAxes; ++a)
    QN_FUZZ_CHECK(read.positiveChannel[static_cast<size_t>(a)] >= 0 &&
                  read.negativeChannel[static_cast<size_t>(a)] >= 0);
  QN_FUZZ_CHECK(read.pauseResumeChannel >= 0);

  app::ToggleSwitchConfig back = start;
  QN_FUZZ_CHECK(app::ToggleSwitch_ParseConfig(app::ToggleSwitch_ConfigText(read, axes), axes, &back) == 1);
  QN_FUZZ_CHECK(back.present == read.present);
  if (read.present == 1) {
    for (int a = 0; a < axes; ++a) {
      const auto k = static_cast<size_t>(a);
      QN_FUZZ_CHECK(back.positiveChannel[k] == read.positiveChannel[k]);
      QN_FUZZ_CHECK(back.negativeChannel[k] == read.negativeChannel[k]);
    }
    QN_FUZZ_CHECK(back.pauseResumeOn == read.pauseResumeOn);
    if (read.pauseResumeOn == 1) QN_FUZZ_CHECK(back.pauseResumeChannel == read.pauseResumeChannel);
  }
  return 0;
}
