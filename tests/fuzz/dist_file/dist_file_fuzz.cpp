// The distortion correction data file (".dist"): the parser must stay
// inside the text whatever the counts say, never hold a point list that
// disagrees with its count or a centre outside it, and what it accepts
// must read back the same after being written.
#include <string>

#include "correction/distortion.h"
#include "fuzz_target.h"

QN_FUZZ_TARGET(dist_file) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  app::DistortionData parsed;
  const bool ok = app::DistortionCorrection_ParseData(text, parsed);
  QN_FUZZ_CHECK(parsed.pointListPresent == (parsed.points.empty() ? 0 : 1));
  QN_FUZZ_CHECK(parsed.pointCount == static_cast<int>(parsed.points.size()));
  // Two lines per point had to be there.
  QN_FUZZ_CHECK(parsed.points.size() <= size / 2);
  if (!ok) return 0;
  QN_FUZZ_CHECK(parsed.points.empty() || (parsed.centrePoint >= 0 && parsed.centrePoint < parsed.pointCount));
  app::DistortionData back;
  QN_FUZZ_CHECK(app::DistortionCorrection_ParseData(app::DistortionCorrection_FormatData(parsed), back));
  QN_FUZZ_CHECK(back.kind == parsed.kind);
  QN_FUZZ_CHECK(back.points.size() == parsed.points.size());
  QN_FUZZ_CHECK(back.centrePoint == parsed.centrePoint);
  return 0;
}
