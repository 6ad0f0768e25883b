// The five-axis correction file "qnZozuza.5ac": a table that reads is whole
// (its Z values and every curve's angles strictly increasing, the sizes it
// declares, at most 1,000,000 points, every value finite) and corrects any
// target by a finite amount; one that does not read says why, unless its
// first line switched the file off.
#include <cmath>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "motion/five_axis.h"

QN_FUZZ_TARGET(five_axis_correction) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const app::FiveAxisCorrectionRead read = app::MotionControl_ReadFiveAxisCorrectionText(text);
  const app::FiveAxisCorrectionTable& t = read.table;
  if (t.loaded != 1) {
    QN_FUZZ_CHECK(!read.message.empty() || t.fileOn != 1);
    return 0;
  }
  QN_FUZZ_CHECK(read.message.empty() && t.fileOn == 1);
  QN_FUZZ_CHECK(!t.z.empty() && t.z.size() == t.curves.size());
  const size_t nA = t.curves[0].angles.size();
  QN_FUZZ_CHECK(nA >= 2 && t.z.size() * nA <= 1000000);
  for (size_t i = 0; i < t.z.size(); ++i) {
    QN_FUZZ_CHECK(std::isfinite(t.z[i]) && (i == 0 || t.z[i] > t.z[i - 1]));
    const app::FiveAxisCurve& c = t.curves[i];
    QN_FUZZ_CHECK(c.angles.size() == nA && c.dx.size() == nA && c.dy.size() == nA);
    for (size_t j = 0; j < nA; ++j) {
      QN_FUZZ_CHECK(std::isfinite(c.angles[j]) && std::isfinite(c.dx[j]) && std::isfinite(c.dy[j]));
      QN_FUZZ_CHECK(j == 0 || c.angles[j] > c.angles[j - 1]);
    }
  }
  QN_FUZZ_CHECK(std::isfinite(t.xScale) && std::isfinite(t.yScale));
  return 0;
}
