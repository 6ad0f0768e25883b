// Laying a second image over an image at an offset: blending with a weight
// or writing the absolute difference, skipping transparent overlay pixels.
#include "nxr/overlay.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "nxr/core/boundary.h"
#include "nxr/process/keyed_rows.h"
#include "nxr/process/remap.h"

using namespace nxr::process;

namespace {

// Which overlay pixels are left out: any channel equal to the key's, or
// all three equal (the keyed variant).
struct AnyChannel {
  bool operator()(const std::uint8_t* o, RgbColor k) const { return o[0] == k.B || o[1] == k.G || o[2] == k.R; }
};
struct AllChannels {
  bool operator()(const std::uint8_t* o, RgbColor k) const { return o[0] == k.B && o[1] == k.G && o[2] == k.R; }
};

// One row of `count` pixels; the mode is chosen once per row so the inner
// loop has a single body.
template <class Skip>
void OverlayRow(std::uint8_t* p, const std::uint8_t* o, int count, int mode, RgbColor key, float keep, float put) {
  const Skip skip;
  if (mode == 1) {
    for (int x = 0; x < count; ++x, p += 3, o += 3) {
      if (skip(o, key)) continue;
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(o[c] * put + p[c] * keep);
    }
    return;
  }
  for (int x = 0; x < count; ++x, p += 3, o += 3) {
    if (skip(o, key)) continue;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::abs(p[c] - o[c]));
  }
}

// The keyed blend in vectors where the processor has them.
void BlendKeyed(ImageBuffer* image, ImageBuffer* overlay, RgbColor key, NXR_POINT_2Di offset, long long x0,
                long long x1, long long y0, long long y1, float keep, float put) {
  const BlendUnkeyed blend = BestBlendUnkeyed();
  for (long long y = y0; y < y1; ++y) {
    std::uint8_t* p = nxr::MemoryRow(image, static_cast<int>(y)) + 3 * x0;
    const std::uint8_t* o = nxr::MemoryRow(overlay, static_cast<int>(y - offset.y)) + 3 * (x0 - offset.x);
    blend(p, o, static_cast<int>(x1 - x0), key, put, keep);
  }
}

template <class Skip>
int Overlay(ImageBuffer* image, ImageBuffer* overlay, int mode, RgbColor key, NXR_POINT_2Di offset, float weight) {
  if (const int check = nxr::CheckImages({image, overlay})) return check;
  if (mode != 0 && mode != 1) return NXR_INVALID_PARAMETER;
  if (weight < 0.0f || weight > 1.0f) return NXR_OVERLAY_BAD_WEIGHT;
  // The covered span in 64 bits: an offset near the int limits must not wrap.
  const long long x0 = std::max<long long>(offset.x, 0);
  const long long x1 = std::min<long long>(static_cast<long long>(offset.x) + overlay->width, image->width);
  const long long y0 = std::max<long long>(offset.y, 0);
  const long long y1 = std::min<long long>(static_cast<long long>(offset.y) + overlay->height, image->height);
  if (x0 >= x1 || y0 >= y1) return 0;
  const float keep = weight, put = 1.0f - weight;
  if constexpr (std::is_same_v<Skip, AllChannels>) {
    if (mode == 1) {
      BlendKeyed(image, overlay, key, offset, x0, x1, y0, y1, keep, put);
      return 0;
    }
  }
  for (long long y = y0; y < y1; ++y) {
    std::uint8_t* p = nxr::MemoryRow(image, static_cast<int>(y)) + 3 * x0;
    const std::uint8_t* o = nxr::MemoryRow(overlay, static_cast<int>(y - offset.y)) + 3 * (x0 - offset.x);
    OverlayRow<Skip>(p, o, static_cast<int>(x1 - x0), mode, key, keep, put);
  }
  return 0;
}

}  // namespace

int NXR_ImageOverlay(ImageBuffer* image, ImageBuffer* overlay, int mode, RgbColor transparent,
                     NXR_POINT_2Di offset, float weight) try {
  return Overlay<AnyChannel>(image, overlay, mode, transparent, offset, weight);
} NXR_CATCH_AS_STATUS

int NXR_ImageOverlayKeyed(ImageBuffer* image, ImageBuffer* overlay, int mode, RgbColor key,
                          NXR_POINT_2Di offset, float weight) try {
  return Overlay<AllChannels>(image, overlay, mode, key, offset, weight);
} NXR_CATCH_AS_STATUS
