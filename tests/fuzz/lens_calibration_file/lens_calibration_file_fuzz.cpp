// The zoom-dependent calibration file "EncodedServo.cal" as the start-up
// reader takes its text. A refused file leaves the table as it was; a read
// one holds 5 to 50 rows of finite numbers and nothing beyond them, and
// writes back into a text that reads as the same table.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_target.h"
#include "motion/optics_calibration_file.h"

QN_FUZZ_TARGET(lens_calibration_file) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::ZoomCalibrationTable before;
  for (auto& row : before.rows) row = {7.0f, 7.0f, 7.0f};
  app::ZoomCalibrationTable table = before;
  const app::LensCalibrationRead read = app::MotorizedOptics_ReadCalibrationText(text, &table);
  if (read != app::LensCalibrationRead::kRead) {
    QN_FUZZ_CHECK(std::memcmp(&table, &before, sizeof table) == 0);
    return 0;
  }
  const int n = table.calibrationPointCount;
  QN_FUZZ_CHECK(n >= app::kMinCalibrationPoints && n <= app::kMaxCalibrationPoints);
  for (int i = 0; i < app::kZoomCalibrationRows; ++i) {
    const app::ZoomCalibrationRow& r = table.rows[i];
    if (i < n) {
      QN_FUZZ_CHECK(std::isfinite(r.scaleX) && std::isfinite(r.scaleY) && std::isfinite(r.zoomPercent));
    } else {
      QN_FUZZ_CHECK(r.scaleX == 0.0f && r.scaleY == 0.0f && r.zoomPercent == 0.0f);
    }
  }
  // 25 decimals keep every value but the very smallest.
  app::ZoomCalibrationTable again;
  QN_FUZZ_CHECK(app::MotorizedOptics_ReadCalibrationText(app::MotorizedOptics_CalibrationText(table), &again) ==
                app::LensCalibrationRead::kRead);
  QN_FUZZ_CHECK(again.calibrationPointCount == n);
  for (int i = 0; i < n; ++i) {
    const app::ZoomCalibrationRow& a = table.rows[i];
    const app::ZoomCalibrationRow& b = again.rows[i];
    QN_FUZZ_CHECK(std::fabs(a.scaleX - b.scaleX) <= 1e-24f && std::fabs(a.scaleY - b.scaleY) <= 1e-24f &&
                  std::fabs(a.zoomPercent - b.zoomPercent) <= 1e-24f);
  }
  return 0;
}
