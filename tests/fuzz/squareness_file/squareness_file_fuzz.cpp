// The squareness file "qnZoZuza.sqr" as the start-up reader takes its text.
// A factor that is read is a float, finite, and comes from a first line
// (as far as the reader's 255 characters reach) that has the blank it
// follows; a refused file leaves the factor as it was.
#include <cmath>
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "motion/skew.h"

QN_FUZZ_TARGET(squareness_file) {
  constexpr float kBefore = 0.5f;
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::SkewState& skew = app::MotionControl_Skew();
  skew.squareness.store(kBefore);
  const int read = app::MotionControl_ReadSquarenessText(text);
  const float factor = skew.squareness.load();
  if (read == 0) {
    QN_FUZZ_CHECK(factor == kBefore);
    return 0;
  }
  QN_FUZZ_CHECK(read == 1);
  QN_FUZZ_CHECK(std::isfinite(factor));
  // The file may hold any float; what a huge one makes of a reading is the
  // file's fault, not the reader's.
  QN_FUZZ_CHECK(std::isfinite(app::MotionControl_GetSquarenessTerm(1.0f)));
  std::string_view first(text);
  first = first.substr(0, first.find('\n')).substr(0, 255);
  QN_FUZZ_CHECK(first.find(' ') != std::string_view::npos);
  return 0;
}
