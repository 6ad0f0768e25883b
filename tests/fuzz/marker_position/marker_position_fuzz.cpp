// The fixed marker position as measurement mode reads it from the settings
// record, whose two texts come from setup files and presets: any bytes,
// terminated or not, in pixels or in metres from the image centre.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "fuzz_target.h"
#include "measure/markers.h"

QN_FUZZ_TARGET(marker_position) {
  app::MeasurementSettings s{};
  const std::size_t n = app::kSettingsTextBytes;
  s.m2mUserCoordinatesType = size > 0 ? data[0] & 1 : 0;
  const std::uint8_t* text = size > 0 ? data + 1 : data;
  const std::size_t rest = size > 0 ? size - 1 : 0;
  std::memcpy(s.m2mUserCoordinateX, text, std::min(rest, n));
  if (rest > n) std::memcpy(s.m2mUserCoordinateY, text + n, std::min(rest - n, n));
  const NXR_POINT_2Df p = app::Measure_FixedPosition(nullptr, s);
  // Whatever the texts, the position is a number (infinite only when the
  // text names a value beyond a float).
  QN_FUZZ_CHECK(!std::isnan(p.x) && !std::isnan(p.y));
  return 0;
}
