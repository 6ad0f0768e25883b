// The axis direction file "qnZoZuza.axp": whatever it holds, X and Y run
// with the image or against it (+1 or -1), a first line reading 1 keeps X
// with it, and every other axis always runs with it.
#include <string>

#include "fuzz_target.h"
#include "motion/correction_lines.h"
#include "motion/encoder_readout.h"

QN_FUZZ_TARGET(axis_directions) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::MotionControl_ResetEncoderBoardReadoutForTest();
  app::MotionControl_ReadAxisDirectionsText(text);
  for (int axis = 0; axis < 20; ++axis) {
    const float sign = app::MotionControl_GetAxisDirectionSign(axis);
    QN_FUZZ_CHECK(sign == 1.0f || (axis < 2 && sign == -1.0f));
  }
  app::CorrectionLines lines(text, 255);
  std::string first;
  if (lines.Next(&first) && app::CorrectionLines_Integer(first) == 1)
    QN_FUZZ_CHECK(app::MotionControl_GetAxisDirectionSign(0) == 1.0f);
  return 0;
}
