// The one-dimensional non-linear correction file "qnZoZuza.1dnlec" for an
// axis count from the first byte (1-20): a file that does not read names a
// line of the file or the one after it and leaves every factor 1; one that
// reads gives finite positive factors anywhere along the travel.
#include <cmath>
#include <string>

#include "fuzz_target.h"
#include "motion/correction_lines.h"
#include "motion/nonlinear_correction.h"
#include "stagestate/stage_model.h"

QN_FUZZ_TARGET(nonlinear_correction) {
  if (size < 1) return 0;
  const int axes = 1 + data[0] % 20;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  app::MotionControl_Config().axisCount = axes;
  app::MotionControl_ResetNzoZuzaarCorrectionForTest();
  const app::NonlinearCorrectionOutcome outcome = app::MotionControl_ReadNzoZuzaarCorrectionText(text);
  app::CorrectionLines lines(text, 1024);
  std::string line;
  while (lines.Next(&line)) {
  }
  if (outcome.message != nullptr) {
    QN_FUZZ_CHECK(outcome.line >= 1 && outcome.line <= lines.LinesRead() + 1);
    QN_FUZZ_CHECK(app::MotionControl_IsNzoZuzaarCorrectionInUse() == 0);
  }
  for (int axis = 0; axis < axes; ++axis)
    for (float p : {-1e6f, -100.0f, -0.5f, 0.0f, 0.05f, 3.0f, 250.0f, 1e6f}) {
      const float f = app::MotionControl_GetNzoZuzaarCorrectionFactor(axis, p);
      QN_FUZZ_CHECK(std::isfinite(f) && f > 0.0f);
      if (app::MotionControl_IsNzoZuzaarCorrectionInUse() == 0) QN_FUZZ_CHECK(f == 1.0f);
    }
  return 0;
}
