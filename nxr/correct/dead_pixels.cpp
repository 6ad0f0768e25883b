// Dead-pixel correction: the map of pixels brighter than a threshold in a
// dark frame, and the repair of every later frame from good neighbours.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "nxr/core/row_bands.h"
#include "nxr/core/allocation.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/core/tool_families.h"
#include "nxr/core/tool_structure.h"
#include "nxr/deadpixel.h"

namespace {

// Rows a band should at least hold for its start to pay off.
constexpr int kMinRowsPerBand = 16;


// Marks the pixels of one row with a channel above t (1 dead, 0 good) and
// returns how many there are.
NXR_VECTOR_KERNEL(int, MarkRow, (const std::uint8_t* __restrict pixels, unsigned char* __restrict map, int n,
                  unsigned char t),
                  (pixels, map, n, t)) {
  int dead = 0;
  for (int x = 0; x < n; ++x) {
    const std::uint8_t* p = pixels + 3 * x;
    const unsigned char bright = std::max(p[0], std::max(p[1], p[2]));
    const unsigned char isDead = bright > t ? 1 : 0;
    map[x] = isDead;
    dead += isDead;
  }
  return dead;
}

// floor(sum / n) for n of 1 to 4 and sum up to 4 * 255, as a product: the
// multipliers are 2^16 / n rounded up, whose error stays far below the
// smallest step of sum / n. Index 0 is unused.
constexpr std::uint32_t kQuarterSteps[5] = {0, 65536, 32768, 21846, 16384};

// A dead pixel (its map entry at m) made the mean of its good neighbours
// above, below, left and right, unless it has none. Written without a
// branch per neighbour: which neighbours are dead follows no pattern.
inline void Repair(std::uint8_t* p, const unsigned char* m, int stride, int w) {
  const std::uint8_t* neighbour[4] = {p - stride, p + stride, p - 3, p + 3};
  const unsigned char dead[4] = {m[-w], m[w], m[-1], m[1]};
  std::uint32_t sum[3] = {0, 0, 0}, good = 0;
  for (int i = 0; i < 4; ++i) {
    const std::uint32_t use = dead[i] == 0 ? 1u : 0u;
    // A neighbour not used is not read at all (its band may be repairing
    // it): the pixel itself is read instead and counted as nothing.
    const std::uint8_t* from = use ? neighbour[i] : p;
    for (int c = 0; c < 3; ++c) sum[c] += use * from[c];
    good += use;
  }
  if (!good) return;
  for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(sum[c] * kQuarterSteps[good] >> 16);
}

struct DeadPixelStructure {
  nxr::RoiRecord roi;  // grid rows, top the larger row
  unsigned char threshold = 30;
  std::vector<unsigned char> map;  // 1 dead, 0 good; empty: no map
};

DeadPixelStructure* Find(const ImageBuffer* image) {
  return nxr::FindStructure<DeadPixelStructure>(image, nxr::kDeadPixelCorrection);
}

nxr::RoiRecord& RoiOf(void* structure) { return static_cast<DeadPixelStructure*>(structure)->roi; }

// The family has no grayscale variable.
const nxr::ToolFamilyAccess kFamily{nxr::kDeadPixelCorrection, NXR_NO_DEAD_PIXEL_CORRECTION, RoiOf,
                                    nullptr, nullptr, NXR_NULL_DATA};

int Check(const ImageBuffer* image, DeadPixelStructure** s) {
  return nxr::CheckStructure(image, kFamily, s);
}

ROI EffectiveRoi(const ImageBuffer* image, const DeadPixelStructure& s) {
  return nxr::EffectiveRoi(s.roi, image->width, image->height).Rect();
}

int DestroyOp(ImageBuffer* image) { return NXR_DeadPixelCorrectionDestroyStructure(image); }
int DuplicateOp(ImageBuffer* destination, const ImageBuffer* source) {
  return NXR_DeadPixelCorrectionDuplicateStructure(destination, const_cast<ImageBuffer*>(source));
}

const bool registered = nxr::RegisterToolFamily(
    nxr::kDeadPixelCorrection,
    nxr::ToolFamilyOps{NXR_NO_DEAD_PIXEL_CORRECTION, &DestroyOp, &DuplicateOp});

}  // namespace

int NXR_DeadPixelCorrectionCreateStructure(ImageBuffer* image) try {
  if (const int check = nxr::CheckImage(image)) return check;
  if (Find(image)) return 0;
  std::size_t pixels = 0;
  if (!nxr::ElementCount(image->width, image->height, 1, &pixels)) return NXR_OUT_OF_MEMORY;
  DeadPixelStructure* s = nxr::NewOrNull<DeadPixelStructure>();
  if (!s) return NXR_OUT_OF_MEMORY;
  if (!nxr::TryAssign(s->map, pixels, 0)) {
    delete s;
    return NXR_OUT_OF_MEMORY;
  }
  nxr::AttachStructure(image, nxr::kDeadPixelCorrection, s);
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DeadPixelCorrectionDestroyStructure(ImageBuffer* image) try {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  delete s;
  nxr::DetachStructure(image, nxr::kDeadPixelCorrection);
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DeadPixelCorrectionDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  return nxr::DuplicateStructure<DeadPixelStructure>(
      destination, source, nxr::kDeadPixelCorrection, NXR_NO_DEAD_PIXEL_CORRECTION);
} NXR_CATCH_AS_STATUS

int NXR_DeadPixelCorrectionIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kDeadPixelCorrection, status);
} NXR_CATCH_INTO(status)

int NXR_DeadPixelCorrectionSetCalculationParams(ImageBuffer* image, unsigned threshold) try {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (threshold > 255) return NXR_INVALID_PARAMETER;
  s->threshold = static_cast<unsigned char>(threshold);
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DeadPixelCorrectionGetCalculationParams(ImageBuffer* image, int* threshold) try {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (!threshold) return NXR_NULL_DATA;
  *threshold = s->threshold;
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DeadPixelCorrectionComputeCorrectionComponents(ImageBuffer* image, int* count) try {
  nxr::SetStatus(count, 0);
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (s->map.empty()) return NXR_DEAD_PIXEL_NO_MAP;
  const ROI r = EffectiveRoi(image, *s);
  const unsigned char t = s->threshold;
  const nxr::RowBands bands(r.top - r.bottom + 1, kMinRowsPerBand);
  int found[nxr::kMostRowBands] = {};
  nxr::RunRowBands(bands, [&](int k, nxr::RowBand band) {
    // The count stays in a register: the bands' totals share a cache line,
    // and the map stores (bytes) could alias them, so counting into found[]
    // pixel by pixel would bounce that line between the cores.
    int dead = 0;
    for (int y = r.bottom + band.first; y < r.bottom + band.end; ++y) {
      const std::uint8_t* p = nxr::MemoryRow(image, y) + 3 * r.left;
      unsigned char* m = s->map.data() + static_cast<std::size_t>(y) * image->width;
      dead += MarkRow(p, m + r.left, r.right - r.left + 1, t);
    }
    found[k] = dead;
  });
  int total = 0;
  for (int k = 0; k < bands.count(); ++k) total += found[k];
  nxr::SetStatus(count, total);
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DeadPixelCorrectionApplyCorrection(ImageBuffer* image) try {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (s->map.empty()) return NXR_DEAD_PIXEL_NO_MAP;
  const ROI r = EffectiveRoi(image, *s);
  const int w = image->width;
  const int stride = nxr::RowStride(w);
  // Only pixels strictly inside the ROI are repaired, so all four
  // neighbours exist; good pixels are never written, so the order is free
  // and the rows can go in bands at once.
  nxr::ForEachRowBand(r.top - r.bottom - 1, kMinRowsPerBand, [&](int first, int end) {
    for (int y = r.bottom + 1 + first; y < r.bottom + 1 + end; ++y) {
      const unsigned char* m = s->map.data() + static_cast<std::size_t>(y) * w;
      std::uint8_t* row = nxr::MemoryRow(image, y);
      // Most of a map is good pixels: sixteen entries at a time, and only
      // the dead ones among them visited.
      int x = r.left + 1;
#if defined(__SSE2__)
      const __m128i one = _mm_set1_epi8(1);
      for (; x + 16 <= r.right; x += 16) {
        const __m128i entries = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + x));
        for (unsigned dead = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(entries, one)));
             dead; dead &= dead - 1) {
          const int at = x + __builtin_ctz(dead);
          Repair(row + 3 * at, m + at, stride, w);
        }
      }
#endif
      for (; x <= r.right - 1; ++x)
        if (m[x] == 1) Repair(row + 3 * x, m + x, stride, w);
    }
  });
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DeadPixelCorrectionGetDeadPixelsComponentVector(ImageBuffer* image, unsigned char** map,
                                                        int* length) try {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (s->map.empty()) return NXR_DEAD_PIXEL_NO_MAP;
  if (!map || !length) return NXR_NULL_DATA;
  *map = s->map.data();
  *length = static_cast<int>(s->map.size());
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DeadPixelCorrectionSetDeadPixelsComponentVector(ImageBuffer* image,
                                                        const unsigned char* map, int length) try {
  DeadPixelStructure* s;
  if (const int status = Check(image, &s)) return status;
  const long long size = static_cast<long long>(image->width) * image->height;
  if (!map || length != size) return NXR_INVALID_PARAMETER;
  if (!nxr::TryAssign(s->map, static_cast<std::size_t>(length))) return NXR_OUT_OF_MEMORY;
  std::copy(map, map + length, s->map.begin());
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DeadPixelCorrectionSetROI(ImageBuffer* image, const ROI* roi) try {
  return nxr::SetRoi(image, kFamily, roi);
} NXR_CATCH_AS_STATUS

ROI NXR_DeadPixelCorrectionGetROI(ImageBuffer* image, int* status) try {
  DeadPixelStructure* s;
  if (const int st = Check(image, &s)) return nxr::SetStatus(status, st), ROI{0, 0, 0, 0};
  // This getter reports a stored bottom below the image as stored.
  ROI r = EffectiveRoi(image, *s);
  if (s->roi.flag == 1) r.bottom = s->roi.bottom;
  nxr::SetStatus(status, 0);
  return nxr::FlipRoiRows(image, r);
} NXR_CATCH_INTO(status)

int NXR_DeadPixelCorrectionGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, kFamily, status);
} NXR_CATCH_INTO(status)

int NXR_DeadPixelCorrectionSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, kFamily, flag);
} NXR_CATCH_AS_STATUS

int NXR_DeadPixelCorrectionClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, kFamily);
} NXR_CATCH_AS_STATUS
