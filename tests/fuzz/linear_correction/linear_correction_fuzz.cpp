// The linear error correction file "qnZoZuza.lec" for an axis count from
// the first byte (1-20): a file that does not read says why at a line of
// the file or the one after it and leaves the versioned correction off;
// every scale kept is a finite float.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_target.h"
#include "motion/linear_correction.h"
#include "stagestate/stage_model.h"

QN_FUZZ_TARGET(linear_correction) {
  if (size < 1) return 0;
  const int axes = 1 + data[0] % 20;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  app::MotionControl_Config().axisCount = axes;
  app::MotionControl_ResetLinearErrorCorrectionForTest();
  const app::LinearCorrectionOutcome outcome = app::MotionControl_ReadLinearErrorCorrectionText(text);
  if (outcome.message != nullptr) {
    QN_FUZZ_CHECK(app::MotionControl_IsLinearErrorCorrectionOn() == 0);
    QN_FUZZ_CHECK(outcome.line >= 0 && outcome.line <= axes + 3);
    QN_FUZZ_CHECK(std::strcmp(outcome.message, "Error reading file") == 0 ||
                  (std::strcmp(outcome.message, "Incorrect version number in file") == 0 && outcome.line == 3));
  }
  for (int axis = 0; axis < 20; ++axis) {
    QN_FUZZ_CHECK(std::isfinite(app::MotionControl_GetLinearScale(axis)));
    for (float v : {-1.0f, 0.0f, 1.0f}) {
      app::MotionControl_ApplyLinearErrorCorrection(axis, &v);
      QN_FUZZ_CHECK(std::isfinite(v));
    }
  }
  return 0;
}
