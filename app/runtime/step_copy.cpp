/*
 * Assigns a record's plain members directly and passes its pattern images and point series to two
 * helpers, since copying those pointers would leave two records owning one buffer. The image
 * helper replaces the destination's buffer, while the point helper reuses storage of the right
 * size.
 */
#include "runtime/step_copy.h"

#include <cstring>

#include "nxr/image.h"
#include "runtime/step_reset.h"

namespace app {
namespace {

// The old image is destroyed first, so a null source or a failed creation leaves the destination
// null, not dangling.
void CopyImage(ImageBuffer*& destination, ImageBuffer* source) {
  if (destination) {
    NXR_DestroyImageBuffer(destination);
    destination = nullptr;
  }
  if (!source) return;
  int status = 0;
  destination = NXR_CreateCompatibleImageBuffer(source, &status);
  if (destination) NXR_CopyImage(destination, source);
}

void CopyPoints(PointSeries& destination, const PointSeries& source) {
  // A series of the same size is reused; one that cannot be made keeps no
  // values, so nothing is written past what was allocated.
  if ((destination.rowCount != source.rowCount || !destination.rows) &&
      !ProgTbx_AllocatePointSeries(destination, source.rowCount)) return;
  if (!destination.rows || !source.rows) return;
  // Rows are reached through separate pointers, so each is copied on its own.
  for (int row = 0; row < source.rowCount; ++row)
    std::memcpy(destination.rows[row], source.rows[row], sizeof(float) * kPointSeriesAxes);
}

}  // namespace

void ProgTbx_CopyStepRecord(ProgTbxStepRecord& destination, const ProgTbxStepRecord& source) {
  // Without this check CopyImage would destroy the very image it is about to copy from.
  if (&destination == &source) return;
  destination.name = source.name;
  destination.displayName = source.displayName;
  destination.kind = source.kind;
  destination.settings = source.settings;
  const StepPatternImages& from = source.patterns;
  StepPatternImages& to = destination.patterns;
  CopyImage(to.alignPattern1, from.alignPattern1);
  CopyImage(to.alignPattern2, from.alignPattern2);
  CopyImage(to.fbPattern, from.fbPattern);
  CopyImage(to.ngcPattern, from.ngcPattern);
  CopyImage(to.fastFbPattern, from.fastFbPattern);
  CopyImage(to.invariantPattern, from.invariantPattern);
  CopyPoints(destination.points, source.points);
}

}  // namespace app
