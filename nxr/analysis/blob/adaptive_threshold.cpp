// Adaptive threshold: the grey value at a percentile of the effective ROI,
// optionally bounded by a limit.
#include <algorithm>
#include <cmath>

#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/library.h"

using nxr::SetStatus;
using nxr::blob::BlobAnalysisStructure;

// Picks a grey level for thresholding by rank rather than by histogram. The parameters stored in
// the blob structure are checked first, then the effective ROI is converted to grayscale, gathered
// into one list and partly sorted up to the wanted rank. The limit can then raise or lower the
// result. Failures return 0 with the reason in status, so a caller must read status to tell them
// from a real threshold of 0.
float NXR_BlobAnalysisCarryOutAdaptiveThresholdingCalculations(ImageBuffer* image,
                                                               int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = nxr::blob::FindBlob(image, &blob);
  SetStatus(status, check);
  if (check != NXR_OK) return 0.0f;
  const AdaptiveThresholdParams& params = blob->adaptive;
  // The unsigned cast also rejects negative modes, and the negated range test also rejects a NaN
  // limit.
  if (params.method != 0 ||
      (params.limitFlag == 1 && (static_cast<unsigned>(params.limitMode) > 1u ||
                                 !(params.limitValue >= 0.0f && params.limitValue <= 255.0f)))) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return 0.0f;
  }
  const nxr::GridRegion region = nxr::blob::EffectiveRoi(*blob, *image);
  // A stored ROI beyond the image leaves no value to pick.
  if (region.Empty()) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return 0.0f;
  }
  std::vector<float> plane, values;
  const std::size_t n = static_cast<std::size_t>(region.Width()) * region.Height();
  if (!nxr::TryAssign(plane, static_cast<std::size_t>(image->width) * image->height,
                            0.0f) ||
      !nxr::TryAssign(values, n, 0.0f)) {
    SetStatus(status, NXR_OUT_OF_MEMORY);
    return 0.0f;
  }
  const ROI roi{region.left, region.top, region.right, region.bottom};
  if (const int converted =
          nxr::ConvertRoiToGrayscalePlane(image, blob->grayscaleVariable, plane.data(), &roi)) {
    SetStatus(status, converted);
    return 0.0f;
  }
  // The plane is indexed by whole-image coordinates, so the ROI rows are packed together here.
  auto out = values.begin();
  for (int y = region.bottom; y <= region.top; ++y) {
    const float* row = plane.data() + static_cast<std::size_t>(y) * image->width;
    out = std::copy(row + region.left, row + region.right + 1, out);
  }
  // With n = 4, a percentile of 50 gives floor(2.5) = 2, the third smallest value; 100 gives 4,
  // held to the last index 3.
  const double position = std::floor(static_cast<double>(n) * params.percentile / 100.0 + 0.5);
  // Written so that a NaN percentile picks the smallest value.
  const double last = static_cast<double>(n - 1);
  const auto k = static_cast<std::size_t>(position >= 0.0 ? std::min(position, last) : 0.0);
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
  float threshold = values[k];
  if (params.limitFlag != 0) {
    // Mode 0 makes the limit a lower bound, mode 1 an upper bound.
    if (params.limitMode == 0 && params.limitValue > threshold) threshold = params.limitValue;
    if (params.limitMode == 1 && threshold > params.limitValue) threshold = params.limitValue;
  }
  return threshold;
} NXR_CATCH_INTO(status)
