// Median filters ordered by luminance: the general filter keeps the chroma
// of the chosen sample through the luminance remap, the fast 3 x 3 filter
// copies the chosen pixel's colour.
//
// Equal luminances are ordered by their place in the window (lower row
// first, each row left to right), so the result does not depend on the sort.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "nxr/core/grayscale.h"
#include "nxr/filters.h"
#include "nxr/process/remap.h"

using namespace nxr::process;

namespace {

// Full sorting network of nine inputs.
constexpr int kNetwork[25][2] = {{0, 1}, {3, 4}, {6, 7}, {1, 2}, {4, 5}, {7, 8}, {0, 1},
                                 {3, 4}, {6, 7}, {0, 3}, {3, 6}, {0, 3}, {1, 4}, {4, 7},
                                 {1, 4}, {2, 5}, {5, 8}, {2, 5}, {1, 3}, {5, 7}, {2, 6},
                                 {4, 6}, {2, 4}, {2, 3}, {5, 6}};

// A luminance (never negative) with its window place in the four low
// mantissa bits. Luminances of byte colours differ by at least 0.001, far
// more than 16 units in the last place below 256, so distinct luminances
// keep their order and equal ones are ordered by place. Non-negative floats
// order like their bit patterns, so the keys sort as floats.
inline float Key(float luminance, std::uint32_t place) {
  return std::bit_cast<float>((std::bit_cast<std::uint32_t>(luminance) & ~15u) | place);
}
inline int PlaceOf(float key) { return static_cast<int>(std::bit_cast<std::uint32_t>(key) & 15u); }

constexpr int kChunk = 256;

// For the pixels x0 .. x0 + count - 1 of plane row y, the window place
// (0..8) of the sixth-smallest luminance of each 3 x 3 window. The nine
// keys of every pixel sit in nine arrays, so that each comparator of the
// network runs over the whole chunk at once.
void SelectSixth(const float* plane, int width, int y, int x0, int count, int* place) {
  alignas(32) float v[9][kChunk];
  for (int r = 0; r < 3; ++r) {
    const float* row = plane + static_cast<std::size_t>(y - 1 + r) * width + x0 - 1;
    for (int c = 0; c < 3; ++c) {
      float* out = v[r * 3 + c];
      const std::uint32_t at = static_cast<std::uint32_t>(r * 3 + c);
      for (int j = 0; j < count; ++j) out[j] = Key(row[j + c], at);
    }
  }
  for (const auto& e : kNetwork) {
    float* a = v[e[0]];
    float* b = v[e[1]];
    for (int j = 0; j < count; ++j) {
      const float lo = b[j] < a[j] ? b[j] : a[j];
      const float hi = b[j] < a[j] ? a[j] : b[j];
      a[j] = lo, b[j] = hi;
    }
  }
  for (int j = 0; j < count; ++j) place[j] = PlaceOf(v[5][j]);
}

}  // namespace

int NXR_MedianFilter(ImageBuffer* image, int halfWindow) {
  if (const int s = CheckImage(image)) return s;
  if (halfWindow < 1) return NXR_INVALID_PARAMETER;
  const int w = image->width, h = image->height, k = halfWindow;
  if (2 * k + 1 > w || 2 * k + 1 > h) return 0;  // no pixel has a whole window
  const int stride = nxr::RowStride(w);
  const std::size_t n = static_cast<std::size_t>(2 * k + 1) * (2 * k + 1);
  auto copy = NewArray<std::uint8_t>(static_cast<std::size_t>(stride) * h);
  auto luminance = NewArray<float>(PlaneSize(image));
  std::vector<std::uint64_t> keys;
  try {
    keys.resize(n);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  if (!copy || !luminance) return NXR_OUT_OF_MEMORY;
  std::memcpy(copy.get(), image->bits, static_cast<std::size_t>(stride) * h);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* p = copy.get() + static_cast<std::size_t>(y) * stride;
    float* l = luminance.get() + static_cast<std::size_t>(y) * w;
    for (int x = 0; x < w; ++x, p += 3) l[x] = ToYiq(p).y;
  }
  const std::size_t rank = (n + 1) / 2;  // just above the middle
  const int side = 2 * k + 1;
  // Window place of the chosen sample for each pixel of a chunk of a row.
  int place[kChunk];
  for (int y = k; y <= h - k - 1; ++y) {
    for (int x0 = k; x0 <= w - k - 1; x0 += kChunk) {
      const int count = std::min(kChunk, w - k - x0);
      if (k == 1) {
        SelectSixth(luminance.get(), w, y, x0, count, place);
      } else {
        for (int j = 0; j < count; ++j) {
          std::size_t i = 0;
          for (int r = y - k; r <= y + k; ++r) {
            const float* l = luminance.get() + static_cast<std::size_t>(r) * w + x0 + j - k;
            for (int c = 0; c < side; ++c, ++i)
              keys[i] = (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(l[c])) << 32) | i;
          }
          std::nth_element(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(rank),
                           keys.end());
          place[j] = static_cast<int>(keys[rank] & 0xffffffffu);
        }
      }
      std::uint8_t* out = nxr::MemoryRow(image, y) + 3 * x0;
      for (int j = 0; j < count; ++j, out += 3) {
        const int sx = x0 + j - k + place[j] % side, sy = y - k + place[j] / side;
        const Yiq c = ToYiq(copy.get() + static_cast<std::size_t>(sy) * stride + 3 * sx);
        StoreYiq(out, ClampUpperThenLower(c.y, BoundsOf(c.i, c.q)), c.i, c.q);
      }
    }
  }
  return 0;
}

int NXR_FastMedianFilter(ImageBuffer* image, int /*reserved*/, float* plane) {
  if (const int s = CheckImage(image)) return s;
  if (!plane) return NXR_INVALID_PARAMETER;
  const int w = image->width, h = image->height;
  const ROI whole{0, h - 1, w - 1, 0};
  if (nxr::ConvertRoiToGrayscalePlane(image, 3, plane, &whole) != 0) return 0;
  const int stride = nxr::RowStride(w);
  int place[kChunk];
  for (int y = 1; y <= h - 2; ++y) {
    std::uint8_t* row = nxr::MemoryRow(image, y);
    for (int x0 = 1; x0 <= w - 2; x0 += kChunk) {
      const int count = std::min(kChunk, w - 1 - x0);
      SelectSixth(plane, w, y, x0, count, place);
      // The chosen colours are read from the image being filtered, so the
      // pixels already done in this pass give their new colour.
      for (int j = 0; j < count; ++j) {
        const int x = x0 + j;
        const std::uint8_t* src = row + (place[j] / 3 - 1) * stride + 3 * (x - 1 + place[j] % 3);
        std::uint8_t* dst = row + 3 * x;
        dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
      }
    }
  }
  return 0;
}
