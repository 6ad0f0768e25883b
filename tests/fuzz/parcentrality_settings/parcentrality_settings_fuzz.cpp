// The parcentrality settings ("qnZoZuza.mpc", without its bitmaps): every
// record read is held in range (threshold 0-1, decimation at least 1, kind
// 0 or 1, intensities 0-1, rectangles ordered, every number finite), and
// what is read writes out and reads back as the same values.
#include <cmath>
#include <string>

#include "fuzz_target.h"
#include "motion/parcentrality_file.h"

namespace {

bool SameRecord(const app::MagnificationPattern& a, const app::MagnificationPattern& b) {
  if (a.defined != b.defined || a.decimation != b.decimation || a.correlationKind != b.correlationKind) return false;
  // Written with ten decimals: a float comes back within that rounding.
  if (std::fabs(a.matchThreshold - b.matchThreshold) > 1e-9f) return false;
  const ROI* ra[] = {&a.patternRoi, &a.searchRoi};
  const ROI* rb[] = {&b.patternRoi, &b.searchRoi};
  for (int k = 0; k < 2; ++k)
    if (ra[k]->left != rb[k]->left || ra[k]->right != rb[k]->right || ra[k]->top != rb[k]->top ||
        ra[k]->bottom != rb[k]->bottom)
      return false;
  for (int i = 0; i < 20; ++i)
    if (std::fabs(a.stagePositions[i] - b.stagePositions[i]) > 1e-9f + 1e-6f * std::fabs(a.stagePositions[i]))
      return false;
  for (int i = 0; i < 12; ++i)
    if (std::fabs(a.illumination[i] - b.illumination[i]) > 1e-9f) return false;
  return true;
}

}  // namespace

QN_FUZZ_TARGET(parcentrality_settings) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  app::ParcentralitySettingsText read;
  app::MultiMagParcentrality_ReadSettingsText(text, &read);
  QN_FUZZ_CHECK(read.definedRead >= 0 && read.definedRead <= app::kMagnificationCount);
  QN_FUZZ_CHECK(read.correctionEnabled == 0 || read.correctionEnabled == 1);
  for (const app::MagnificationPattern& r : read.records) {
    QN_FUZZ_CHECK(r.defined == 0 || r.defined == 1);
    QN_FUZZ_CHECK(r.matchThreshold >= 0.0f && r.matchThreshold <= 1.0f);
    QN_FUZZ_CHECK(r.decimation >= 1);
    QN_FUZZ_CHECK(r.correlationKind == 0 || r.correlationKind == 1);
    QN_FUZZ_CHECK(r.patternRoi.left <= r.patternRoi.right && r.patternRoi.bottom <= r.patternRoi.top);
    QN_FUZZ_CHECK(r.searchRoi.left <= r.searchRoi.right && r.searchRoi.bottom <= r.searchRoi.top);
    QN_FUZZ_CHECK(r.patternImage == nullptr);
    for (float p : r.stagePositions) QN_FUZZ_CHECK(std::isfinite(p));
    for (float i : r.illumination) QN_FUZZ_CHECK(i >= 0.0f && i <= 1.0f);
  }
  const std::string written = app::MultiMagParcentrality_WriteSettingsText(read.correctionEnabled, read.records);
  app::ParcentralitySettingsText again;
  QN_FUZZ_CHECK(app::MultiMagParcentrality_ReadSettingsText(written, &again) == 1);
  QN_FUZZ_CHECK(again.correctionEnabled == read.correctionEnabled);
  for (int m = 0; m < app::kMagnificationCount; ++m) QN_FUZZ_CHECK(SameRecord(read.records[m], again.records[m]));
  return 0;
}
