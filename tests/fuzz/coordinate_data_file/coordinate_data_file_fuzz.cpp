// A coordinate data file read into a series of points. The first byte says
// whether the file has a header (bit 0), whether its numbers are metres
// (bit 1) and the axis count (the rest, 1-20 after the wrap); the others are
// the file. Whatever it holds, the points read are finite, never more than
// the count, and a count that makes a table lies within 1 and the limit.
#include <cmath>
#include <string_view>

#include "fuzz_target.h"
#include "generalsteps/motion_step_dialog.h"

QN_FUZZ_TARGET(coordinate_data_file) {
  if (size < 1) return 0;
  const int header = data[0] & 1, metres = (data[0] >> 1) & 1, axes = (data[0] >> 2) % 20 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  // Millimetres for the linear axes, the rotary factor of degrees for some.
  float factors[20];
  for (int i = 0; i < 20; ++i) factors[i] = i % 3 == 2 ? 39.37008f : 1000.0f;
  const app::CoordinateData read = app::ProgTbxStep_ParseCoordinateData(text, axes, header, metres ? nullptr : factors);
  using P = app::CoordinateDataProblem;
  switch (read.problem) {
    case P::kNone:
      QN_FUZZ_CHECK(read.count >= 1 && read.count <= app::kMaxCoordinatePoints);
      QN_FUZZ_CHECK(read.points.size() == static_cast<size_t>(read.count));
      break;
    case P::kShortFile:
      QN_FUZZ_CHECK(header == 1);
      QN_FUZZ_CHECK(read.count >= 1 && read.count <= app::kMaxCoordinatePoints);
      QN_FUZZ_CHECK(read.points.size() < static_cast<size_t>(read.count));
      break;
    case P::kNoCountLine: QN_FUZZ_CHECK(header == 1 && text.empty()); [[fallthrough]];
    case P::kInvalidCount:
      QN_FUZZ_CHECK(read.count < 1 && read.points.empty());
      break;
    case P::kTooManyPoints: QN_FUZZ_CHECK(read.count > app::kMaxCoordinatePoints && read.points.empty()); break;
  }
  for (const auto& point : read.points)
    for (int i = 0; i < 20; ++i) {
      QN_FUZZ_CHECK(std::isfinite(point[static_cast<size_t>(i)]));
      if (i >= axes) QN_FUZZ_CHECK(point[static_cast<size_t>(i)] == 0.0f);
    }
  return 0;
}
