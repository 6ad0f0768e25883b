// The stage configuration "qnZoZuza.mc": whatever it holds, a file that
// reads has a usable axis count, and what the writer makes of it reads
// back with the same hardware, controller, axes and names.
#include <string>

#include "fuzz_target.h"
#include "motion/config_file.h"
#include "stagestate/stage_model.h"

QN_FUZZ_TARGET(stage_config) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::MotionControl_SetDefaultStageModel();
  const int read = app::MotionControlConfig_ReadText(text);
  QN_FUZZ_CHECK(read == 0 || read == 1);
  if (read == 0) return 0;
  const app::MotionControlConfig first = app::MotionControl_Config();
  QN_FUZZ_CHECK(first.axisCount >= 1 && first.axisCount <= app::kMaxAxes);
  char names[app::kMaxAxes];
  for (int i = 0; i < app::kMaxAxes; ++i) names[i] = app::MotionControl_AxisRecord(i).name;

  const std::string written = app::MotionControlConfig_WriteText();
  app::MotionControl_SetDefaultStageModel();
  QN_FUZZ_CHECK(app::MotionControlConfig_ReadText(written) == 1);
  const app::MotionControlConfig& again = app::MotionControl_Config();
  QN_FUZZ_CHECK(again.hardwarePresent == first.hardwarePresent && again.axisCount == first.axisCount &&
                again.controllerType == first.controllerType && again.comPort == first.comPort &&
                again.ethernet == first.ethernet);
  for (int i = 0; i < app::kMaxAxes; ++i) QN_FUZZ_CHECK(app::MotionControl_AxisRecord(i).name == names[i]);
  return 0;
}
