// The 2D XY stage map file ("*.2dxymap"): a file that does not read names a
// line of the file or the one after it, or has no line; one that reads
// holds 5 to 10000 finite points. A map of up to 64 points is also loaded
// (a larger build is cubic in its count): it is active only when it read,
// and its correction is finite everywhere, on and far off the grid.
#include <cmath>
#include <string>

#include "app_support.h"
#include "image_support.h"
#include "motion/correction_lines.h"
#include "motion/stage_map_2d.h"
#include "motion/stage_map_2d_file.h"
#include "stagestate/stage_model.h"

QN_FUZZ_TARGET(stage_map_2d) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::StageMap2DFile file;
  const app::StageMap2DReadOutcome outcome = app::MotionControl_ReadStageMap2DText(text, &file);
  app::CorrectionLines lines(text, 1023);
  std::string line;
  while (lines.Next(&line)) {
  }
  const bool read = outcome.message == nullptr && file.enabled == 1;
  if (outcome.message != nullptr) QN_FUZZ_CHECK(outcome.line >= 0 && outcome.line <= lines.LinesRead() + 1);
  if (read) {
    QN_FUZZ_CHECK(file.nominal.size() == file.measured.size());
    QN_FUZZ_CHECK(file.nominal.size() >= 5 && file.nominal.size() <= app::kStageMap2DMaxPoints);
    for (size_t i = 0; i < file.nominal.size(); ++i)
      QN_FUZZ_CHECK(std::isfinite(file.nominal[i].x) && std::isfinite(file.nominal[i].y) &&
                    std::isfinite(file.measured[i].x) && std::isfinite(file.measured[i].y));
    QN_FUZZ_CHECK(std::isfinite(file.mapOffset[0]) && std::isfinite(file.mapOffset[1]));
  }
  if (outcome.message == nullptr && file.enabled == 1 && file.nominal.size() > 64) return 0;

  qnfuzz::StartImageLibrary();
  app::App_SetSilentMode(1);
  app::MotionControl_Config().axisCount = 2;
  app::MotionControl_SetStageMap2DActive(0);
  app::MotionControl_FreeStageMap2D();
  app::MotionControl_LoadStageMap2D(nullptr, qnfuzz::WriteScratchFile("in.2dxymap", text));
  const int active = app::MotionControl_IsStageMap2DActive();
  if (!read) QN_FUZZ_CHECK(active == 0);
  for (float x : {-1e30f, -1.0f, 0.0f, 0.003f, 25.0f, 1e30f})
    for (float y : {-1e30f, 0.0f, 0.5f, 1e30f}) {
      float dx = 1.0f, dy = 1.0f;
      app::MotionControl_GetStageMap2DCorrection(x, y, &dx, &dy);
      QN_FUZZ_CHECK(std::isfinite(dx) && std::isfinite(dy));
      if (active == 0) QN_FUZZ_CHECK(dx == 0.0f && dy == 0.0f);
    }
  app::MotionControl_SetStageMap2DActive(0);
  app::MotionControl_FreeStageMap2D();
  return 0;
}
