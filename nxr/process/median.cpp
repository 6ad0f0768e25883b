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

// A luminance (never negative) as its bit pattern, with its window place in
// the four low mantissa bits. Luminances of byte colours differ by at least
// 0.001, far more than 16 units in the last place below 256, so distinct
// luminances keep their order and equal ones are ordered by place (lower row
// first, each row left to right). Non-negative floats order like their bit
// patterns, so the keys compare as integers.
inline std::int32_t Key(float luminance, std::int32_t place) {
  return (std::bit_cast<std::int32_t>(luminance) & ~15) | place;
}

inline std::int32_t Min(std::int32_t a, std::int32_t b) { return b < a ? b : a; }
inline std::int32_t Max(std::int32_t a, std::int32_t b) { return b < a ? a : b; }

constexpr int kChunk = 512;

// For the pixels x0 .. x0 + count - 1 of plane row y, the window place
// (0..8) of the sixth-smallest luminance of each 3 x 3 window.
//
// Each column of three is sorted once and serves the three windows that
// hold it: within a column the keys differ only by row, and the column's
// place in a window is added afterwards, which cannot change the order of
// keys that differ in their row bits. With the columns of a window sorted,
// the sixth of nine is the smallest of the largest middle, the median top
// and the largest of (largest bottom, median middle, smallest top): of
// those last three only the largest can be among the four largest keys,
// which also hold the largest middle, the median top and the largest top.
// The keys are distinct, so this picks the same sample as a full sort.
[[gnu::target_clones("avx2", "default")]]
void SelectSixth(const float* plane, int width, int y, int x0, int count, int* place) {
  alignas(32) std::int32_t lo[kChunk + 2], mid[kChunk + 2], hi[kChunk + 2];
  const std::size_t start = static_cast<std::size_t>(y - 1) * width + x0 - 1;
  const float* __restrict below = plane + start;
  const float* __restrict centre = below + width;
  const float* __restrict above = centre + width;
  for (int j = 0; j < count + 2; ++j) {
    const std::int32_t a = Key(below[j], 0), b = Key(centre[j], 3), c = Key(above[j], 6);
    const std::int32_t ab = Min(a, b), ba = Max(a, b);
    const std::int32_t bc = Min(ba, c);
    lo[j] = Min(ab, bc), mid[j] = Max(ab, bc), hi[j] = Max(ba, c);
  }
  for (int j = 0; j < count; ++j) {
    const std::int32_t l0 = lo[j], l1 = lo[j + 1] + 1, l2 = lo[j + 2] + 2;
    const std::int32_t m0 = mid[j], m1 = mid[j + 1] + 1, m2 = mid[j + 2] + 2;
    const std::int32_t h0 = hi[j], h1 = hi[j + 1] + 1, h2 = hi[j + 2] + 2;
    const std::int32_t mLow = Min(m0, m1), mHigh = Max(m0, m1);
    const std::int32_t medianMid = Max(mLow, Min(mHigh, m2)), topMid = Max(mHigh, m2);
    const std::int32_t medianTop = Max(Min(h0, h1), Min(Max(h0, h1), h2));
    const std::int32_t cross = Max(Max(Max(l0, l1), l2), Max(medianMid, Min(Min(h0, h1), h2)));
    place[j] = Min(Min(topMid, medianTop), cross) & 15;
  }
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
  // The plane is made a row ahead of the filter, from rows not yet filtered,
  // so that each row is still in the cache when its windows read it.
  auto convertRow = [&](int y) {
    const ROI row{0, y, w - 1, y};
    return nxr::ConvertRoiToGrayscalePlane(image, 3, plane, &row);
  };
  if (convertRow(0) != 0) return 0;
  convertRow(1);
  const int stride = nxr::RowStride(w);
  // Byte offset of each window place from the window's centre.
  std::ptrdiff_t offset[9];
  for (int p = 0; p < 9; ++p)
    offset[p] = static_cast<std::ptrdiff_t>(p / 3 - 1) * stride + 3 * (p % 3 - 1);
  int place[kChunk];
  for (int y = 1; y <= h - 2; ++y) {
    convertRow(y + 1);
    std::uint8_t* row = nxr::MemoryRow(image, y);
    for (int x0 = 1; x0 <= w - 2; x0 += kChunk) {
      const int count = std::min(kChunk, w - 1 - x0);
      SelectSixth(plane, w, y, x0, count, place);
      // The chosen colours are read from the image being filtered, so the
      // pixels already done give their new colour: the row below and, in
      // this row, the left neighbour. A pixel that takes its left neighbour
      // takes the colour the neighbour took, read where the neighbour read
      // it, which still holds that colour; so no pixel waits for the one
      // before it to be stored. Each pixel is stored as four bytes, the
      // fourth being the next pixel's first byte as it is.
      std::uint8_t* centre = row + 3 * x0;
      // Where the previous pixel's colour is read, from the previous centre:
      // the pixel before the chunk is done and holds its own.
      std::ptrdiff_t from = 0;
      for (int j = 0; j < count; ++j, centre += 3) {
        const std::ptrdiff_t chosen = offset[place[j]];
        from = place[j] == 3 ? from - 3 : chosen;
        const std::uint8_t* p = centre + from;
        const std::uint32_t colour = p[0] | p[1] << 8 | p[2] << 16 | centre[3] << 24;
        std::memcpy(centre, &colour, 4);
      }
    }
  }
  return 0;
}
