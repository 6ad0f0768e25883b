// The ZXY perpendicularity file "qnZoZuza.zxyper": a file that reads turns
// the correction on with finite terms; one that does not leaves it off and
// the caller's values as they were.
#include <cmath>
#include <string>

#include "fuzz_target.h"
#include "motion/encoder_readout.h"

QN_FUZZ_TARGET(zxy_angles) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::MotionControl_ResetEncoderBoardReadoutForTest();
  const int read = app::MotionControl_ReadZxyPerpendicularityText(text);
  QN_FUZZ_CHECK(app::MotionControl_IsZxyPerpendicularityOn() == read);
  float dx = 7.0f, dy = 7.0f, dz = 7.0f;
  app::MotionControl_GetZxyPerpendicularityCorrection(100.0f, &dx, &dy, &dz);
  if (read == 1) {
    QN_FUZZ_CHECK(std::fabs(dx) <= 100.0f && std::fabs(dy) <= 100.0f && dz == 0.0f);
  } else {
    QN_FUZZ_CHECK(dx == 7.0f && dy == 7.0f && dz == 7.0f);
  }
  return 0;
}
