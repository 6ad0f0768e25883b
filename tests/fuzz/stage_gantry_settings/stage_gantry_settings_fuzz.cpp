// "Quarnel.gsf" of the gantry stage, and the numeric replies of its vendor
// library. The first byte picks the axis count the host would pass, the rest
// is the file; every line of it is also read as a reply. Settings that read
// give one block per axis and a limit-switch type of 1 or -1; settings that
// do not read leave the caller's record as it was. A reply that reads gives
// a finite number; one that does not leaves the caller's value.
#include <cmath>
#include <string>

#include "fuzz_target.h"
#include "stage/gantry/replies.h"
#include "stage/gantry/settings.h"
#include "stage/stage_interface.h"

namespace {

void CheckReply(std::string_view text) {
  constexpr double kUntouched = -12345.5;
  double value = kUntouched;
  if (gantrystage::ReplyNumber(std::string(text), &value)) {
    QN_FUZZ_CHECK(std::isfinite(value));
  } else {
    QN_FUZZ_CHECK(value == kUntouched);
  }
}

}  // namespace

QN_FUZZ_TARGET(stage_gantry_settings) {
  if (size == 0) return 0;
  const int axisCount = data[0] % (kStageMaxAxes + 1);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  gantrystage::GantrySettings settings;
  settings.version = -1;
  settings.axes.resize(1);
  if (gantrystage::ParseGantrySettings(text, axisCount, &settings)) {
    QN_FUZZ_CHECK(settings.axes.size() == static_cast<size_t>(axisCount));
    QN_FUZZ_CHECK(settings.limitSwitchType == 1 || settings.limitSwitchType == -1);
    // Only the keyed layouts carry a dual-encoder resolution, and it is
    // never 0 there: positions are divided by it.
    if (settings.version >= 1.1f)
      for (const gantrystage::GantryAxisSettings& axis : settings.axes) QN_FUZZ_CHECK(axis.dualEncoderResolution != 0);
  } else {
    QN_FUZZ_CHECK(settings.version == -1 && settings.axes.size() == 1);
  }

  CheckReply(text);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    CheckReply(text.substr(start, end - start));
    start = end + 1;
  }
  return 0;
}
