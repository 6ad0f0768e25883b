// Rotation-translation alignment: the structure on the source image, the
// transform computed from two point pairs, and the resampling through it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "nxr/align.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/core/tool_structure.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/numerics.h"
#include "nxr/pixels.h"
#include "nxr/utilities.h"

namespace nxr::align {
namespace {

struct RTAlignmentStructure {
  nxr::RoiRecord roi;
  // Scaling mode: maps a destination pixel (x, y, 1) to its source position.
  float matrix[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  // Rotation mode.
  float translationX = 0.0f;
  float translationY = 0.0f;
  float centreX = 0.0f;
  float centreY = 0.0f;
  float angle = 0.0f;
};

nxr::RoiRecord& RoiOf(void* structure) {
  return static_cast<RTAlignmentStructure*>(structure)->roi;
}

const nxr::ToolFamilyAccess kFamily{kAlignment, NXR_NO_ALIGNMENT, RoiOf, nullptr, nullptr};

int Destroy(ImageBuffer* image) {
  if (image == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = image->slots[kAlignment];
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_ALIGNMENT;
  delete static_cast<RTAlignmentStructure*>(nxr::DetachStructure(image, kAlignment));
  return NXR_OK;
}

int Duplicate(ImageBuffer* destination, const ImageBuffer* source) {
  if (destination == nullptr || source == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = source->slots[kAlignment];
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_ALIGNMENT;
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  if (destination == source) return NXR_OK;
  auto* copy = new (std::nothrow)
      RTAlignmentStructure(*static_cast<const RTAlignmentStructure*>(slot.structure));
  if (copy == nullptr) return NXR_OUT_OF_MEMORY;
  Destroy(destination);
  nxr::AttachStructure(destination, kAlignment, copy);
  return NXR_OK;
}

const bool registered = RegisterToolFamily(kAlignment, {NXR_NO_ALIGNMENT, Destroy, Duplicate});

// Solves the similarity transform that maps a to b and c to d exactly.
int ComputeScaling(RTAlignmentStructure& s, NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df c,
                   NXR_POINT_2Df d) {
  float m[4][4] = {{a.x, a.y, 1.0f, 0.0f},
                   {a.y, -a.x, 0.0f, 1.0f},
                   {c.x, c.y, 1.0f, 0.0f},
                   {c.y, -c.x, 0.0f, 1.0f}};
  float* rows[4] = {m[0], m[1], m[2], m[3]};
  float v[4] = {b.x, b.y, d.x, d.y};
  if (const int status = NXR_LU_SolveSetOfLinearAlgebraicEquations(rows, v, 4, 1)) return status;
  const float sa = v[0], sb = v[1], tx = v[2], ty = v[3];
  const float solved[3][3] = {{sa, sb, tx}, {-sb, sa, ty}, {0.0f, 0.0f, 1.0f}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s.matrix[i][j] = solved[i][j];
  return NXR_OK;
}

void ComputeRotation(RTAlignmentStructure& s, NXR_POINT_2Df a, NXR_POINT_2Df b, NXR_POINT_2Df c,
                     NXR_POINT_2Df d) {
  const float u = std::atan2(c.y - a.y, c.x - a.x);
  const float w = std::atan2(d.y - b.y, d.x - b.x);
  float angle = w - u;
  NXR_MakeSureAngleExpressedInRadiansIsWidthinMinusPiToPlusPi(&angle);
  s.angle = angle;
  s.centreX = (a.x + c.x) / 2.0f;
  s.centreY = (a.y + c.y) / 2.0f;
  s.translationX = (b.x + d.x) / 2.0f - s.centreX;
  s.translationY = (b.y + d.y) / 2.0f - s.centreY;
}

// The source position of destination pixel x on one row, in either mode, as
// u = (x + p) + q, then (a u + b) + d and (a2 u + b2) + d2: the rotation and
// the scaling formulas regrouped so that each float operation is the one the
// formula makes (a sum's order and a subtraction as the addition of the
// negated product change no bit).
struct RowMap {
  float p, q, a, b, d, a2, b2, d2;
  float X(float u) const { return (a * u + b) + d; }
  float Y(float u) const { return (a2 * u + b2) + d2; }
  float U(int x) const { return (static_cast<float>(x) + p) + q; }
};

RowMap RotationRow(const RTAlignmentStructure& s, float c, float sn, int y) {
  const float dy = (static_cast<float>(y) + s.translationY) - s.centreY;
  return {s.translationX, -s.centreX, c, s.centreX, -(sn * dy), sn, s.centreY, c * dy};
}

RowMap ScalingRow(const RTAlignmentStructure& s, int y) {
  const auto& m = s.matrix;
  const float fy = static_cast<float>(y);
  return {0.0f, 0.0f, m[0][0], m[0][1] * fy, m[0][2], m[1][0], m[1][1] * fy, m[1][2]};
}

// The three bytes of a pixel and the one after it.
inline std::uint32_t Word(const std::uint8_t* p) {
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

#if defined(__SSE2__)
inline __m128 Channels(std::uint32_t word) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(static_cast<std::int32_t>(word));
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}
#endif

// The bilinear value of the pixel at lower (column x0 > 0 of row y0), its
// right neighbour and the two above them, with weights fx and fy, limited
// to 0..255 and truncated, channel by channel in the low three bytes. The
// right neighbours are read from the byte before them, so that no read
// passes the last pixel of a row. The three channels are done at once,
// each with the operations one channel alone would make, in its order.
inline std::uint32_t Blend(const std::uint8_t* lower, const std::uint8_t* upper, float fx,
                           float fy) {
  const std::uint32_t a = Word(lower), b = Word(lower + 2) >> 8;
  const std::uint32_t c = Word(upper), d = Word(upper + 2) >> 8;
#if defined(__SSE2__)
  const __m128 g00 = Channels(a), g10 = Channels(b), g01 = Channels(c), g11 = Channels(d);
  const __m128 wx = _mm_set1_ps(fx), wy = _mm_set1_ps(fy);
  __m128 v = _mm_add_ps(g00, _mm_mul_ps(_mm_sub_ps(g10, g00), wx));
  v = _mm_add_ps(v, _mm_mul_ps(_mm_sub_ps(g01, g00), wy));
  const __m128 corner = _mm_add_ps(_mm_sub_ps(_mm_sub_ps(g11, g10), g01), g00);
  v = _mm_add_ps(v, _mm_mul_ps(_mm_mul_ps(corner, wx), wy));
  v = _mm_max_ps(_mm_min_ps(v, _mm_set1_ps(255.0f)), _mm_setzero_ps());
  const __m128i words = _mm_cvttps_epi32(v);
  const __m128i halves = _mm_packs_epi32(words, words);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(halves, halves))) &
         0xffffffu;
#else
  std::uint32_t word = 0;
  for (int k = 0; k < 3; ++k) {
    const float g00 = a >> 8 * k & 0xffu, g10 = b >> 8 * k & 0xffu;
    const float g01 = c >> 8 * k & 0xffu, g11 = d >> 8 * k & 0xffu;
    float value = g00 + (g10 - g00) * fx + (g01 - g00) * fy + (g11 - g10 - g01 + g00) * fx * fy;
    value = value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value);
    word |= static_cast<std::uint32_t>(value) << 8 * k;
  }
  return word;
#endif
}

// The source as the per-pixel work reads it, and the fill: the bytes of the
// fill colour in a word's low three bytes, or none (the pixels a source
// position cannot give then keep their value).
struct SourceView {
  const std::uint8_t* bits;
  int stride, width, height;
  float fw, fh;
  const std::uint32_t* fill;
};

// One pixel from its source position: the nearest pixel truncated from any
// position inside the source, or the bilinear blend where the position has
// a whole neighbourhood (not on the outer ring); false when it gives none.
inline bool SourcePixel(const SourceView& s, int interpolation, float xs, float ys,
                        std::uint8_t* pixel) {
  // Positions that cannot truncate into the image (NaN included) are
  // skipped before the conversion to int.
  if (!(xs > -1.0f && xs < s.fw && ys > -1.0f && ys < s.fh)) return false;
  const int ix = static_cast<int>(xs), iy = static_cast<int>(ys);
  const std::uint8_t* lower = s.bits + static_cast<std::ptrdiff_t>(iy) * s.stride + 3 * ix;
  if (interpolation == 0) {
    std::memcpy(pixel, lower, 3);
    return true;
  }
  if (!(ix > 0 && ix < s.width - 1 && iy > 0 && iy < s.height - 1)) return false;
  // Both are positive here, so truncation is the floor. A whole position
  // takes its right or upper neighbour at weight 0, which gives the
  // corner's own value.
  const float fx = xs - static_cast<float>(ix), fy = ys - static_cast<float>(iy);
  const std::uint32_t word = Blend(lower, lower + s.stride, fx, fy);
  std::memcpy(pixel, &word, 3);
  return true;
}

inline void ResamplePixel(const SourceView& s, int interpolation, float xs, float ys,
                          std::uint8_t* pixel) {
  if (!SourcePixel(s, interpolation, xs, ys, pixel) && s.fill != nullptr)
    std::memcpy(pixel, s.fill, 3);
}

#if defined(__x86_64__)
// One channel of eight bilinear blends: the low bytes of the corners' words.
[[gnu::target("avx2")]] inline __m256i BlendChannelAvx2(__m256i a, __m256i b, __m256i c, __m256i d,
                                                        __m256 fx, __m256 fy) {
  const __m256i byte = _mm256_set1_epi32(0xff);
  const __m256 g00 = _mm256_cvtepi32_ps(_mm256_and_si256(a, byte));
  const __m256 g10 = _mm256_cvtepi32_ps(_mm256_and_si256(b, byte));
  const __m256 g01 = _mm256_cvtepi32_ps(_mm256_and_si256(c, byte));
  const __m256 g11 = _mm256_cvtepi32_ps(_mm256_and_si256(d, byte));
  __m256 v = _mm256_add_ps(g00, _mm256_mul_ps(_mm256_sub_ps(g10, g00), fx));
  v = _mm256_add_ps(v, _mm256_mul_ps(_mm256_sub_ps(g01, g00), fy));
  const __m256 corner = _mm256_add_ps(_mm256_sub_ps(_mm256_sub_ps(g11, g10), g01), g00);
  v = _mm256_add_ps(v, _mm256_mul_ps(_mm256_mul_ps(corner, fx), fy));
  v = _mm256_max_ps(_mm256_min_ps(v, _mm256_set1_ps(255.0f)), _mm256_setzero_ps());
  return _mm256_cvttps_epi32(v);
}

// The pixels at four offsets of row and their right neighbours, read as
// eight bytes from the two before each pixel (never before the row's
// start: the pixels are not in column 0) to the neighbour's last. Each
// 128-bit lane holds two pixels a and b as words: a, b, a's neighbour, b's
// neighbour, each word a pixel's three bytes.
[[gnu::target("avx2")]] inline __m256i Pairs(const std::uint8_t* row, const std::int32_t* offset) {
  auto pair = [row](std::int32_t o) {
    long long bytes;
    std::memcpy(&bytes, row + o - 2, 8);
    return bytes;
  };
  const __m256i pairs = _mm256_setr_epi64x(pair(offset[0]), pair(offset[1]), pair(offset[2]), pair(offset[3]));
  return _mm256_shuffle_epi8(pairs, _mm256_setr_epi8(2, 3, 4, -1, 10, 11, 12, -1, 5, 6, 7, -1, 13, 14, 15, -1,
                                                     2, 3, 4, -1, 10, 11, 12, -1, 5, 6, 7, -1, 13, 14, 15, -1));
}

// ResamplePixel's bilinear blend, or fill, of eight pixels at a time, each
// with the same operations in the same order, as long as eight are left;
// answers how many it did. Every sample index of an image within the
// memory limit fits in int.
[[gnu::target("avx2")]] int BilinearEightsAvx2(const SourceView& s, const float* xs,
                                               const float* ys, int count, std::uint8_t* out) {
  const __m256 fw = _mm256_set1_ps(s.fw), fh = _mm256_set1_ps(s.fh);
  const __m256 minusOne = _mm256_set1_ps(-1.0f);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i lastX = _mm256_set1_epi32(s.width - 1), lastY = _mm256_set1_epi32(s.height - 1);
  const __m256i stride = _mm256_set1_epi32(s.stride), three = _mm256_set1_epi32(3);
  const __m256i safe = _mm256_set1_epi32(s.stride + 3);
  // Pixels 0, 1, 4, 5, 2, 3, 6, 7: the order Pairs and the unpacking give;
  // taking it twice restores the first.
  const __m256i order = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
  const __m256i fill = _mm256_set1_epi32(s.fill != nullptr ? static_cast<int>(*s.fill) : 0);
  // The three bytes of each word packed together, 24 bytes in the low 6 words.
  const __m256i pack = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, 0,
                                        1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m256i compact = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m256 x = _mm256_loadu_ps(xs + i), y = _mm256_loadu_ps(ys + i);
    const __m256 within =
        _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(x, minusOne, _CMP_GT_OQ), _mm256_cmp_ps(x, fw, _CMP_LT_OQ)),
                      _mm256_and_ps(_mm256_cmp_ps(y, minusOne, _CMP_GT_OQ), _mm256_cmp_ps(y, fh, _CMP_LT_OQ)));
    // Outside positions convert to INT_MIN; the float test above rules them out.
    const __m256i ix = _mm256_cvttps_epi32(x), iy = _mm256_cvttps_epi32(y);
    const __m256i inner = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(ix, zero), _mm256_cmpgt_epi32(lastX, ix)),
        _mm256_and_si256(_mm256_cmpgt_epi32(iy, zero), _mm256_cmpgt_epi32(lastY, iy)));
    const __m256i mask = _mm256_and_si256(_mm256_castps_si256(within), inner);
    const int lanes = s.fill != nullptr ? 0xff : _mm256_movemask_ps(_mm256_castsi256_ps(mask));
    if (lanes == 0) continue;
    const __m256 fx = _mm256_sub_ps(x, _mm256_cvtepi32_ps(ix));
    const __m256 fy = _mm256_sub_ps(y, _mm256_cvtepi32_ps(iy));
    // Masked-off lanes read the pixel at (1, 1), which every image has with
    // its neighbours.
    const __m256i at = _mm256_blendv_epi8(
        safe, _mm256_add_epi32(_mm256_mullo_epi32(iy, stride), _mm256_mullo_epi32(ix, three)), mask);
    alignas(32) std::int32_t offset[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offset), at);
    // The corners come in the lane order the unpacking of Pairs gives; the
    // weights are put in that order and the finished words put back.
    const __m256 wx = _mm256_permutevar8x32_ps(fx, order), wy = _mm256_permutevar8x32_ps(fy, order);
    const std::uint8_t* lower = s.bits;
    const std::uint8_t* upper = s.bits + s.stride;
    const __m256i l0 = Pairs(lower, offset), l1 = Pairs(lower, offset + 4);
    const __m256i u0 = Pairs(upper, offset), u1 = Pairs(upper, offset + 4);
    const __m256i a = _mm256_unpacklo_epi64(l0, l1), b = _mm256_unpackhi_epi64(l0, l1);
    const __m256i c = _mm256_unpacklo_epi64(u0, u1), d = _mm256_unpackhi_epi64(u0, u1);
    const __m256i c0 = BlendChannelAvx2(a, b, c, d, wx, wy);
    const __m256i c1 = BlendChannelAvx2(_mm256_srli_epi32(a, 8), _mm256_srli_epi32(b, 8),
                                        _mm256_srli_epi32(c, 8), _mm256_srli_epi32(d, 8), wx, wy);
    const __m256i c2 = BlendChannelAvx2(_mm256_srli_epi32(a, 16), _mm256_srli_epi32(b, 16),
                                        _mm256_srli_epi32(c, 16), _mm256_srli_epi32(d, 16), wx, wy);
    const __m256i blends = _mm256_permutevar8x32_epi32(
        _mm256_or_si256(c0, _mm256_or_si256(_mm256_slli_epi32(c1, 8), _mm256_slli_epi32(c2, 16))), order);
    const __m256i words = _mm256_blendv_epi8(fill, blends, mask);
    std::uint8_t* pixels = out + 3 * i;
    if (lanes == 0xff) {
      const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(words, pack), compact);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), _mm256_castsi256_si128(packed));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + 16), _mm256_extracti128_si256(packed, 1));
      continue;
    }
    alignas(32) std::uint32_t lane[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lane), words);
    for (int l = 0; l < 8; ++l)
      if (lanes >> l & 1) std::memcpy(pixels + 3 * l, &lane[l], 3);
  }
  return i;
}
#endif

// Resamples one row of the region through map. The positions are worked out
// a run at a time first, a loop of plain float arithmetic the compiler does
// four or more at once.
void ResampleRow(const ImageBuffer* source, ImageBuffer* destination, int interpolation,
                 const std::uint32_t* fill, const RowMap& map, int y, int left, int right) {
  const int w = source->width, h = source->height;
  // Every sample index of an image within the memory limit fits in int.
  const SourceView view{source->bits, static_cast<int>(RowStride(w)), w, h,
                        static_cast<float>(w), static_cast<float>(h), fill};
  std::uint8_t* out = MemoryRow(destination, y);
  constexpr int kRun = 512;
  float xs[kRun], ys[kRun];
  for (int x0 = left; x0 <= right; x0 += kRun) {
    const int count = right - x0 + 1 < kRun ? right - x0 + 1 : kRun;
    for (int i = 0; i < count; ++i) {
      const float u = map.U(x0 + i);
      xs[i] = map.X(u), ys[i] = map.Y(u);
    }
    int i = 0;
#if defined(__x86_64__)
    if (interpolation != 0 && CpuHasAvx2()) i = BilinearEightsAvx2(view, xs, ys, count, out + 3 * x0);
#endif
    for (; i < count; ++i) ResamplePixel(view, interpolation, xs[i], ys[i], out + 3 * (x0 + i));
  }
}

}  // namespace
}  // namespace nxr::align

using nxr::align::kFamily;
using nxr::align::RTAlignmentStructure;

int NXR_RTAlignmentCreateStructure(ImageBuffer* image) try {
  if (const int status = nxr::CheckImage(image)) return status;
  auto* structure = new (std::nothrow) RTAlignmentStructure();
  if (structure == nullptr) return NXR_OUT_OF_MEMORY;
  nxr::align::Destroy(image);
  nxr::AttachStructure(image, nxr::kAlignment, structure);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_RTAlignmentDestroyStructure(ImageBuffer* image) try {
  RTAlignmentStructure* structure = nullptr;
  if (const int status = nxr::CheckStructure(image, kFamily, &structure)) return status;
  return nxr::align::Destroy(image);
} NXR_CATCH_AS_STATUS

int NXR_RTAlignmentDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  return nxr::align::Duplicate(destination, source);
} NXR_CATCH_AS_STATUS

int NXR_RTAlignmentIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kAlignment, status);
} NXR_CATCH_INTO(status)

int NXR_RTAlignmentClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, kFamily);
} NXR_CATCH_AS_STATUS

int NXR_RTAlignmentSetROI(ImageBuffer* image, const ROI* roi) try {
  return nxr::SetRoi(image, kFamily, roi);
} NXR_CATCH_AS_STATUS

ROI NXR_RTAlignmentGetROI(ImageBuffer* image, int* status) try {
  return nxr::GetRoi(image, kFamily, status);
} NXR_CATCH_INTO(status)

int NXR_RTAlignmentGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, kFamily, status);
} NXR_CATCH_INTO(status)

int NXR_RTAlignmentSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, kFamily, flag);
} NXR_CATCH_AS_STATUS

int NXR_RTAlignmentComputeTransformationCoefficients(ImageBuffer* image, NXR_POINT_2Df reference1,
                                                    NXR_POINT_2Df found1,
                                                    NXR_POINT_2Df reference2,
                                                    NXR_POINT_2Df found2, int includeScaling) try {
  RTAlignmentStructure* s = nullptr;
  if (const int status = nxr::CheckStructure(image, kFamily, &s)) return status;
  if (includeScaling == 1)
    return nxr::align::ComputeScaling(*s, reference1, found1, reference2, found2);
  nxr::align::ComputeRotation(*s, reference1, found1, reference2, found2);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_RTAlignmentApplyTransformation(ImageBuffer* destination, ImageBuffer* source, int fillFlag,
                                      const RgbColor* fillColor, int interpolation,
                                      int includeScaling) try {
  if (const int check = nxr::CheckImages({destination, source})) return check;
  RTAlignmentStructure* s = nullptr;
  if (const int status = nxr::CheckStructure(source, kFamily, &s)) return status;
  if (fillFlag == 1 && fillColor == nullptr) return NXR_INVALID_PARAMETER;
  if (const int status = nxr::CheckSameSize(destination, source)) return status;
  // Reading and writing the same pixels would resample already moved ones.
  if (destination == source) return NXR_INVALID_PARAMETER;
  const nxr::GridRegion region =
      nxr::EffectiveRoi(s->roi, source->width, source->height);
  // The fill colour goes to every pixel no source position gives: within a
  // region over the whole image the resampling writes it as it goes, one
  // pass over the destination instead of two.
  const std::uint32_t fill =
      fillFlag == 1 ? static_cast<std::uint32_t>(fillColor->B | fillColor->G << 8 | fillColor->R << 16)
                    : 0u;
  const bool whole = region.left == 0 && region.bottom == 0 && region.right == source->width - 1 &&
                     region.top == source->height - 1;
  if (fillFlag == 1 && !whole) NXR_SetImageColor(destination, *fillColor);
  const float c = std::cos(s->angle), sn = std::sin(s->angle);
  for (int y = region.bottom; y <= region.top; ++y) {
    const nxr::align::RowMap map = includeScaling == 1 ? nxr::align::ScalingRow(*s, y)
                                                       : nxr::align::RotationRow(*s, c, sn, y);
    nxr::align::ResampleRow(source, destination, interpolation, fillFlag == 1 ? &fill : nullptr,
                            map, y, region.left, region.right);
  }
  return NXR_OK;
} NXR_CATCH_AS_STATUS
