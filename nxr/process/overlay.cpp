// Laying a second image over an image at an offset: blending with a weight
// or writing the absolute difference, skipping transparent overlay pixels.
#include "nxr/overlay.h"

#include <algorithm>
#include <cstdlib>

#include "nxr/core/boundary.h"
#include "nxr/process/remap.h"

using namespace nxr::process;

int NXR_ImageOverlay(ImageBuffer* image, ImageBuffer* overlay, int mode, RgbColor transparent,
                     NXR_POINT_2Di offset, float weight) try {
  if (const int check = nxr::CheckImages({image, overlay})) return check;
  if (mode != 0 && mode != 1) return NXR_INVALID_PARAMETER;
  if (weight < 0.0f || weight > 1.0f) return NXR_OVERLAY_BAD_WEIGHT;
  const int x0 = std::max(offset.x, 0);
  const int x1 = std::min(static_cast<long long>(offset.x) + overlay->width,
                          static_cast<long long>(image->width));
  const int y0 = std::max(offset.y, 0);
  const int y1 = std::min(static_cast<long long>(offset.y) + overlay->height,
                          static_cast<long long>(image->height));
  const float keep = weight, put = 1.0f - weight;
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* p = nxr::MemoryRow(image, y) + 3 * x0;
    const std::uint8_t* o = nxr::MemoryRow(overlay, y - offset.y) + 3 * (x0 - offset.x);
    for (int x = x0; x < x1; ++x, p += 3, o += 3) {
      // One channel equal to the transparent colour's is enough to skip.
      if (o[0] == transparent.B || o[1] == transparent.G || o[2] == transparent.R) continue;
      for (int c = 0; c < 3; ++c)
        p[c] = mode == 1 ? static_cast<std::uint8_t>(o[c] * put + p[c] * keep)
                         : static_cast<std::uint8_t>(std::abs(p[c] - o[c]));
    }
  }
  return 0;
} NXR_CATCH_AS_STATUS
