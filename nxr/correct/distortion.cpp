// Distortion correction: the Structure on the image's distortion slot, the
// correspondence matrix of the three distortion models, and the per-frame
// table lookup.
#include "nxr/core/dispatch.h"
#include "nxr/distortion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "nxr/arrays.h"
#include "nxr/core/allocation.h"
#include "nxr/core/boundary.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/core/row_bands.h"
#include "nxr/core/tool_families.h"
#include "nxr/core/tool_structure.h"
#include "nxr/correct/bilinear_rows.h"
#include "nxr/kriging.h"

namespace {

// The three bytes of a pixel and the byte after it; the copy image keeps
// one spare byte so that the last pixel can be read so.
inline std::uint32_t Word(const std::uint8_t* p) {
  std::uint32_t word;
  std::memcpy(&word, p, 4);
  return word;
}

// Two neighbouring pixels and a byte after them; the copy image keeps
// spare bytes so that the last pair can be read so.
inline std::uint64_t Pair(const std::uint8_t* p) {
  std::uint64_t pair;
  std::memcpy(&pair, p, 8);
  return pair;
}
constexpr std::size_t kSpareBytes = 8;

#if defined(__SSE2__)
inline __m128 FourBytes(const std::uint8_t* p) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_cvtsi32_si128(static_cast<std::int32_t>(Word(p)));
  return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
}
#endif

// The bilinear value of the pixels at a (lower left), b (right of a), c
// (above a) and d, limited to 0..255 and truncated, channel by channel in
// the bytes of the result; the fourth byte is that of the bytes after the
// corners. The three channels are done at once, with the same operations in
// the same order as one channel alone would be.
inline std::uint32_t Bilinear(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                              const std::uint8_t* d, float fx, float fy, float fxy) {
#if defined(__SSE2__)
  const __m128 A = FourBytes(a), B = FourBytes(b), C = FourBytes(c), D = FourBytes(d);
  __m128 v = _mm_add_ps(A, _mm_mul_ps(_mm_sub_ps(B, A), _mm_set1_ps(fx)));
  v = _mm_add_ps(v, _mm_mul_ps(_mm_sub_ps(C, A), _mm_set1_ps(fy)));
  const __m128 corner = _mm_sub_ps(_mm_sub_ps(_mm_add_ps(D, A), B), C);
  v = _mm_add_ps(v, _mm_mul_ps(corner, _mm_set1_ps(fxy)));
  v = _mm_max_ps(_mm_min_ps(v, _mm_set1_ps(255.0f)), _mm_setzero_ps());
  const __m128i words = _mm_cvttps_epi32(v);
  const __m128i halves = _mm_packs_epi32(words, words);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(halves, halves)));
#else
  std::uint32_t word = 0;
  for (int k = 0; k < 4; ++k) {
    const float A = a[k], B = b[k], C = c[k], D = d[k];
    const float v = A + (B - A) * fx + (C - A) * fy + (D + A - B - C) * fxy;
    word |= static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f)) << 8 * k;
  }
  return word;
#endif
}

// The bilinear values of count pixels of a compact table, channel by
// channel in the low three bytes of each word, as Bilinear() makes them;
// an outside pixel reads the first source pixel and its word is not used.
// Written for each channel across the pixels, so that the vector clones do
// eight or sixteen at once, rounding as one pixel alone would.
struct BilinearSource;
void BilinearRow(const std::uint8_t* src, int stride, const BilinearSource* b, int count,
                 std::uint32_t* words);

// The bilinear table as the frame loop reads it, half the size of the
// exported one: the other corners of a computed table are always a pixel
// right and a row up.
struct BilinearSource {
  std::int32_t p00;  // negative outside the source
  float fx, fy, fxy;
};

using nxr::correct::BilinearPosition;

// The finished words of count pixels from their positions: the bilinear
// value as BilinearRow makes it (its first channel in all three when grey),
// or fillWord outside; the words of nxr::correct::PositionRowAvx2.
void PositionRow(const std::uint8_t* src, int stride, int width, int height,
                 const BilinearPosition* positions, int count, std::uint32_t fillWord, bool grey,
                 std::uint32_t* __restrict words);

// Rows a band of the per-frame correction should at least hold.
constexpr int kMinRowsPerBand = 16;

struct DistortionStructure {
  int width = 0, height = 0, stride = 0;
  std::vector<std::uint8_t> copy;        // the frame being corrected, bottom-up BGR rows
  DistortionCalculationParams params{};  // points, pointCount and flag live below
  int pointCount = 0;
  int pointListPresent = 0;
  std::vector<NXR_POINT_2Df> points;
  int referencePointIndex = 0;
  std::vector<int> nearest;  // byte offset of the source pixel in copy, negative outside
  std::vector<int> bilinearOutside;
  RgbColor fill{0, 0, 0};
  std::vector<BilinearSourceSample> samples;
  // Made from the samples when they are computed or set, unless a set table
  // places its corners otherwise: then the samples are read instead.
  std::vector<BilinearSource> compact;
  bool compactValid = false;
  // Preferred to compact when every sample can be rebuilt from a position.
  std::vector<BilinearPosition> positions;
  bool positionsValid = false;
  std::vector<std::uint32_t> words;  // one row of bilinear values per row band
  int nearestComputed = 0;
  int bilinearComputed = 0;
};

DistortionStructure* Find(const ImageBuffer* image) {
  return nxr::FindStructure<DistortionStructure>(image, nxr::kDistortionCorrection);
}

int Check(const ImageBuffer* image, DistortionStructure** s) {
  return nxr::CheckStructure(image, nxr::kDistortionCorrection, NXR_NO_DISTORTION_CORRECTION, s);
}

int DestroyOp(ImageBuffer* image) { return NXR_DistortionCorrectionDestroyStructure(image); }
int DuplicateOp(ImageBuffer* destination, const ImageBuffer* source) {
  return NXR_DistortionCorrectionDuplicateStructure(destination, const_cast<ImageBuffer*>(source));
}

const bool registered = nxr::RegisterToolFamily(
    nxr::kDistortionCorrection,
    nxr::ToolFamilyOps{NXR_NO_DISTORTION_CORRECTION, &DestroyOp, &DuplicateOp});

// Writes the entry of pixel i for a source position, nearest or bilinear.
void SetNearest(DistortionStructure& s, std::size_t i, int ix, int iy) {
  const bool outside = ix < 0 || ix > s.width - 1 || iy < 0 || iy > s.height - 1;
  s.nearest[i] = outside ? -1 : iy * s.stride + 3 * ix;
}

// ix, iy are the floors of (sx, sy); the right and upper neighbours must exist.
void SetBilinear(DistortionStructure& s, std::size_t i, float sx, float sy) {
  const float fx0 = std::floor(sx), fy0 = std::floor(sy);
  if (!(fx0 >= 0.0f && fx0 <= s.width - 2 && fy0 >= 0.0f && fy0 <= s.height - 2)) {
    s.bilinearOutside[i] = 1;
    s.samples[i] = BilinearSourceSample{0, 0, 0, 0, 0.0f, 0.0f, 0.0f};
    return;
  }
  const int ix = static_cast<int>(fx0), iy = static_cast<int>(fy0);
  const int p00 = iy * s.stride + 3 * ix;
  const float fx = sx - fx0, fy = sy - fy0;
  s.bilinearOutside[i] = 0;
  s.samples[i] =
      BilinearSourceSample{p00, p00 + 3, p00 + s.stride, p00 + s.stride + 3, fx, fy, fx * fy};
}

// The radial model about the centre: the output pixel at offset d takes the
// source at d (k r^2 + 1). The offset is scaled as a whole rather than
// through its angle, so that k = 0 maps every pixel exactly onto itself.
void MapRadial(DistortionStructure& s, int x, int y, float k) {
  const int cx = static_cast<int>(s.width * 0.5f), cy = static_cast<int>(s.height * 0.5f);
  const int dx = x - cx, dy = y - cy;
  const float adx = static_cast<float>(std::abs(dx)), ady = static_cast<float>(std::abs(dy));
  const float scale = k * (adx * adx + ady * ady) + 1.0f;
  const float u = adx * scale, v = ady * scale;
  const std::size_t i = static_cast<std::size_t>(y) * s.width + x;
  if (s.params.interpolation == 0) {
    // Truncated toward the centre.
    const float tu = std::trunc(u), tv = std::trunc(v);
    const float sx = dx >= 0 ? cx + tu : cx - tu, sy = dy >= 0 ? cy + tv : cy - tv;
    const bool inside = sx >= 0.0f && sx <= s.width - 1 && sy >= 0.0f && sy <= s.height - 1;
    SetNearest(s, i, inside ? static_cast<int>(sx) : -1, inside ? static_cast<int>(sy) : -1);
  } else {
    SetBilinear(s, i, dx >= 0 ? cx + u : cx - u, dy >= 0 ? cy + v : cy - v);
  }
}

NXR_VECTOR_KERNEL(void, BilinearRow, (const std::uint8_t* src, int stride, const BilinearSource* b, int count,
                  std::uint32_t* __restrict words),
                  (src, stride, b, count, words)) {
  for (int x = 0; x < count; ++x) {
    const int o = b[x].p00 < 0 ? 0 : b[x].p00;
    const std::uint32_t wa = Word(src + o), wb = Word(src + o + 3);
    const std::uint32_t wc = Word(src + o + stride), wd = Word(src + o + stride + 3);
    std::uint32_t word = 0;
    for (int k = 0; k < 3; ++k) {
      const float A = static_cast<float>(wa >> 8 * k & 0xffu);
      const float B = static_cast<float>(wb >> 8 * k & 0xffu);
      const float C = static_cast<float>(wc >> 8 * k & 0xffu);
      const float D = static_cast<float>(wd >> 8 * k & 0xffu);
      const float v = A + (B - A) * b[x].fx + (C - A) * b[x].fy + (D + A - B - C) * b[x].fxy;
      // Limited as _mm_min_ps then _mm_max_ps do, which also sends NaN to 255.
      const float below = v < 255.0f ? v : 255.0f, limited = below > 0.0f ? below : 0.0f;
      word |= static_cast<std::uint32_t>(limited) << 8 * k;
    }
    words[x] = word;
  }
}

NXR_VECTOR_KERNEL(void, PositionRow, (const std::uint8_t* src, int stride, int width, int height,
                  const BilinearPosition* positions, int count, std::uint32_t fillWord, bool grey,
                  std::uint32_t* __restrict words),
                  (src, stride, width, height, positions, count, fillWord, grey, words)) {
  // Written without branches so that the clones vectorise it. A stored
  // position is either inside, where truncation is the floor, or (-1, -1),
  // whose word is not used and whose corner is moved to the first pixel.
  const float endX = static_cast<float>(width - 1), endY = static_cast<float>(height - 1);
  const std::uint32_t keep = grey ? 0xffu : 0xffffffffu, spread = grey ? 0x010101u : 1u;
  for (int x = 0; x < count; ++x) {
    const float sx = positions[x].sx, sy = positions[x].sy;
    const bool inside = (sx >= 0.0f) & (sx < endX) & (sy >= 0.0f) & (sy < endY);
    const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
    const float fx = sx - static_cast<float>(ix), fy = sy - static_cast<float>(iy), fxy = fx * fy;
    const int at = iy * stride + 3 * ix;
    const int o = at < 0 ? 0 : at;
    // A corner and its right neighbour in one eight-byte read, half the
    // gathers of four separate words.
    const std::uint64_t lower = Pair(src + o), upper = Pair(src + o + stride);
    const auto wa = static_cast<std::uint32_t>(lower), wb = static_cast<std::uint32_t>(lower >> 24);
    const auto wc = static_cast<std::uint32_t>(upper), wd = static_cast<std::uint32_t>(upper >> 24);
    std::uint32_t word = 0;
    for (int k = 0; k < 3; ++k) {
      const float A = static_cast<float>(wa >> 8 * k & 0xffu);
      const float B = static_cast<float>(wb >> 8 * k & 0xffu);
      const float C = static_cast<float>(wc >> 8 * k & 0xffu);
      const float D = static_cast<float>(wd >> 8 * k & 0xffu);
      const float v = A + (B - A) * fx + (C - A) * fy + (D + A - B - C) * fxy;
      const float below = v < 255.0f ? v : 255.0f, limited = below > 0.0f ? below : 0.0f;
      word |= static_cast<std::uint32_t>(limited) << 8 * k;
    }
    const std::uint32_t shown = (word & keep) * spread;
    words[x] = inside ? shown : fillWord;
  }
}

// Whether the position rows go through the AVX2 kernel: where the vector
// kernels would run their AVX2 version, whose loads of each pixel's corners
// the compiler makes one lane at a time. At the AVX-512 level its own
// version runs, as the live-video chain was measured on such processors.
bool PositionRowsByAvx2() { return nxr::CpuLevelInUse() == nxr::CpuLevel::kAvx2; }

// The low three bytes of each word as one pixel of a row.
NXR_VECTOR_KERNEL(void, PackRow, (const std::uint32_t* words, int count, std::uint8_t* __restrict out),
                  (words, count, out)) {
  for (int x = 0; x < count; ++x) {
    out[3 * x] = static_cast<std::uint8_t>(words[x]);
    out[3 * x + 1] = static_cast<std::uint8_t>(words[x] >> 8);
    out[3 * x + 2] = static_cast<std::uint8_t>(words[x] >> 16);
  }
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The position that gives back sample i exactly, if there is one.
bool PositionOf(const DistortionStructure& s, std::size_t i, BilinearPosition* position) {
  if (s.bilinearOutside[i]) {
    *position = BilinearPosition{-1.0f, -1.0f};
    return true;
  }
  const BilinearSourceSample& b = s.samples[i];
  if (b.P00 < 0 || b.P10 != b.P00 + 3 || b.P01 != b.P00 + s.stride || b.P11 != b.P01 + 3)
    return false;
  const int iy = b.P00 / s.stride, column = b.P00 % s.stride, ix = column / 3;
  if (column % 3 != 0 || ix > s.width - 2 || iy > s.height - 2) return false;
  const float sx = static_cast<float>(ix) + b.fx, sy = static_cast<float>(iy) + b.fy;
  const float fx0 = std::floor(sx), fy0 = std::floor(sy);
  if (fx0 != static_cast<float>(ix) || fy0 != static_cast<float>(iy)) return false;
  const float fx = sx - fx0, fy = sy - fy0;
  if (!SameBits(fx, b.fx) || !SameBits(fy, b.fy) || !SameBits(fx * fy, b.fxy)) return false;
  // The frame loop's own test of the position must agree.
  if (!(sx >= 0.0f && sx < static_cast<float>(s.width - 1) && sy >= 0.0f &&
        sy < static_cast<float>(s.height - 1)))
    return false;
  *position = BilinearPosition{sx, sy};
  return true;
}

bool MakePositions(DistortionStructure& s) {
  const std::size_t n = s.samples.size();
  if (s.positions.size() != n && !nxr::TryAssign(s.positions, n)) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (!PositionOf(s, i, &s.positions[i])) return false;
  return true;
}

// The fastest form of the bilinear samples the frame loop can read: their
// positions, else the compact copy unless their corners are not those of a
// computed table (then the samples themselves). Only one of the two forms
// is kept.
void Compact(DistortionStructure& s) {
  s.compactValid = false;
  s.positionsValid = MakePositions(s);
  if (s.positionsValid) {
    std::vector<BilinearSource>().swap(s.compact);
    return;
  }
  std::vector<BilinearPosition>().swap(s.positions);
  if (s.compact.size() != s.samples.size() && !nxr::TryAssign(s.compact, s.samples.size())) return;
  for (std::size_t i = 0; i < s.compact.size(); ++i) {
    const BilinearSourceSample& b = s.samples[i];
    if (s.bilinearOutside[i]) {
      s.compact[i] = BilinearSource{-1, 0.0f, 0.0f, 0.0f};
      continue;
    }
    if (b.P10 != b.P00 + 3 || b.P01 != b.P00 + s.stride || b.P11 != b.P01 + 3) return;
    s.compact[i] = BilinearSource{b.P00, b.fx, b.fy, b.fxy};
  }
  s.compactValid = true;
}

void MarkComputed(DistortionStructure& s) {
  if (s.params.interpolation == 0) {
    s.nearestComputed = 1;
  } else {
    Compact(s);
    s.bilinearComputed = 1;
  }
}

// A w x 4 kriging sample table; released with the guard.
struct SampleTable {
  float** rows = nullptr;
  int n = 0;
  explicit SampleTable(int count) : n(count) {
    int status = 0;
    rows = NXR_CreateFloatArray(count, 4, &status);
  }
  ~SampleTable() {
    int status = 0;
    if (rows) NXR_DestroyFloatArray(rows, n, &status);
  }
};

struct Kriging {
  KrigingFunction f = nullptr;
  int n = 0;
  ~Kriging() {
    if (f) NXR_DestroyKrigingFunction(2, n, 1, &f);
  }
};

int ComputeRadial(DistortionStructure& s) {
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) MapRadial(s, x, y, s.params.radialCoefficient);
  MarkComputed(s);
  return 0;
}

int ComputeNonUniform(DistortionStructure& s) {
  const float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  SampleTable table(5);
  if (!table.rows) return NXR_OUT_OF_MEMORY;
  const DistortionCalculationParams& p = s.params;
  const float rows[5][3] = {{0.0f, h - 1, p.coefficientTopLeft},
                            {w - 1, h - 1, p.coefficientTopRight},
                            {0.0f, 0.0f, p.coefficientBottomLeft},
                            {w - 1, 0.0f, p.coefficientBottomRight},
                            {w * 0.5f - 1, h * 0.5f - 1, p.coefficientCentre}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) table.rows[r][c] = rows[r][c];
  Kriging field;
  field.n = 5;
  if (NXR_CreateKrigingFunction(2, 5, table.rows, 1, 1, &field.f) != 0)
    return NXR_DISTORTION_KRIGING_FAILED;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const float at[2] = {static_cast<float>(x), static_cast<float>(y)};
      float k = 0.0f;
      if (NXR_InterpolateUsingKrigingFunction(2, 5, table.rows, 1, 1, field.f, at, &k) != 0)
        return NXR_DISTORTION_INTERPOLATION_FAILED;
      MapRadial(s, x, y, k);
    }
  const int released = NXR_DestroyKrigingFunction(2, 5, 1, &field.f);
  if (released != 0) return NXR_DISTORTION_KRIGING_RELEASE_FAILED;
  MarkComputed(s);
  return 0;
}

int ComputeUniversal(DistortionStructure& s) {
  if (s.points.empty()) return NXR_NO_DISTORTION_CORRECTION;
  if (s.pointListPresent != 1) return NXR_INVALID_PARAMETER;
  const int n = static_cast<int>(s.points.size());
  if (n < 9) return NXR_DISTORTION_TOO_FEW_POINTS;
  const int ref = s.referencePointIndex;
  if (ref < 0 || ref >= n) return NXR_INVALID_PARAMETER;
  const std::vector<NXR_POINT_2Df>& P = s.points;

  // The reference's nearest neighbour gives the grid's pitch and turn.
  int v = -1;
  float best = 0.0f;
  for (int i = 0; i < n; ++i) {
    if (i == ref) continue;
    const float d = std::hypot(P[i].x - P[ref].x, P[i].y - P[ref].y);
    if (v < 0 || d < best) v = i, best = d;
  }
  const float ux = P[v].x - P[ref].x, uy = P[v].y - P[ref].y;
  const float d = std::sqrt(ux * ux + uy * uy);
  if (!(d > 0.0f)) return NXR_INVALID_PARAMETER;  // two dots in one place
  const float ax = std::fabs(ux), ay = std::fabs(uy);
  const bool vertical = ax < ay;

  SampleTable xs(n), ys(n);
  if (!xs.rows || !ys.rows) return NXR_OUT_OF_MEMORY;
  for (int i = 0; i < n; ++i) {
    NXR_POINT_2Df q = P[i];
    if (i != ref && i != v) {
      const float gx = std::floor((P[i].x - P[ref].x) / d + 0.5f);
      const float gy = std::floor((P[i].y - P[ref].y) / d + 0.5f);
      if (!vertical) {
        const float sign = ux >= 0.0f ? 1.0f : -1.0f;
        q = {P[ref].x + gx * ax - sign * gy * uy, P[ref].y + gy * ax + sign * gx * uy};
      } else {
        const float sign = uy >= 0.0f ? 1.0f : -1.0f;
        q = {P[ref].x + gx * ay + sign * gy * ux, P[ref].y + gy * ay - sign * gx * ux};
      }
    }
    xs.rows[i][0] = ys.rows[i][0] = P[i].x;
    xs.rows[i][1] = ys.rows[i][1] = P[i].y;
    xs.rows[i][2] = 2.0f * P[i].x - q.x;
    ys.rows[i][2] = 2.0f * P[i].y - q.y;
    xs.rows[i][3] = ys.rows[i][3] = 0.0f;
  }
  Kriging fx, fy;
  fx.n = fy.n = n;
  if (NXR_CreateKrigingFunction(2, n, xs.rows, 1, 1, &fx.f) != 0 ||
      NXR_CreateKrigingFunction(2, n, ys.rows, 1, 1, &fy.f) != 0)
    return NXR_DISTORTION_KRIGING_FAILED;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const float at[2] = {static_cast<float>(x), static_cast<float>(y)};
      float sx = 0.0f, sy = 0.0f;
      if (NXR_InterpolateUsingKrigingFunction(2, n, xs.rows, 1, 1, fx.f, at, &sx) != 0 ||
          NXR_InterpolateUsingKrigingFunction(2, n, ys.rows, 1, 1, fy.f, at, &sy) != 0)
        return NXR_DISTORTION_INTERPOLATION_FAILED;
      const std::size_t i = static_cast<std::size_t>(y) * s.width + x;
      if (s.params.interpolation == 0) {
        const float rx = std::floor(sx + 0.5f), ry = std::floor(sy + 0.5f);
        const bool inside = rx >= 0.0f && rx <= s.width - 1 && ry >= 0.0f && ry <= s.height - 1;
        SetNearest(s, i, inside ? static_cast<int>(rx) : -1, inside ? static_cast<int>(ry) : -1);
      } else {
        SetBilinear(s, i, sx, sy);
      }
    }
  MarkComputed(s);
  return 0;
}

}  // namespace

int NXR_DistortionCorrectionCreateStructure(ImageBuffer* image) try {
  if (const int check = nxr::CheckImage(image)) return check;
  if (image->width < 4 || image->height < 4) return NXR_DISTORTION_IMAGE_TOO_SMALL;
  const int stride = nxr::RowStride(image->width);
  std::size_t n = 0, bytes = 0;
  if (!nxr::ElementCount(image->width, image->height, sizeof(BilinearSourceSample), &n) ||
      !nxr::ElementCount(stride, image->height, 1, &bytes))
    return NXR_OUT_OF_MEMORY;
  std::unique_ptr<DistortionStructure> s(nxr::NewOrNull<DistortionStructure>());
  if (!s) return NXR_OUT_OF_MEMORY;
  s->width = image->width, s->height = image->height, s->stride = stride;
  if (!nxr::TryAssign(s->copy, bytes + kSpareBytes, 0) || !nxr::TryAssign(s->nearest, n, -1) ||
      !nxr::TryAssign(s->bilinearOutside, n, 1) ||
      !nxr::TryAssign(s->samples, n, BilinearSourceSample{0, 0, 0, 0, 0.0f, 0.0f, 0.0f}) ||
      !nxr::TryAssign(s->compact, n) ||
      !nxr::TryAssign(s->words, static_cast<std::size_t>(image->width)))
    return NXR_OUT_OF_MEMORY;
  // A Structure already there is replaced, not leaked.
  delete Find(image);
  nxr::AttachStructure(image, nxr::kDistortionCorrection, s.release());
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DistortionCorrectionDestroyStructure(ImageBuffer* image) try {
  DistortionStructure* s;
  if (const int status = Check(image, &s)) {
    if (image) image->slots[nxr::kDistortionCorrection].present = 0;
    return status;
  }
  delete s;
  nxr::DetachStructure(image, nxr::kDistortionCorrection);
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DistortionCorrectionDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  return nxr::DuplicateStructure<DistortionStructure>(
      destination, source, nxr::kDistortionCorrection, NXR_NO_DISTORTION_CORRECTION);
} NXR_CATCH_AS_STATUS

int NXR_DistortionCorrectionIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kDistortionCorrection, status);
} NXR_CATCH_INTO(status)

int NXR_DistortionCorrectionSetCalculationParams(ImageBuffer* image,
                                                 const DistortionCalculationParams* params) try {
  DistortionStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (!params) return NXR_NULL_DATA;
  if (static_cast<unsigned>(params->interpolation) > 1 || static_cast<unsigned>(params->method) > 2)
    return NXR_INVALID_PARAMETER;
  std::vector<NXR_POINT_2Df> points;
  const bool list = params->pointCount > 0 && params->pointListPresent == 1;
  if (list) {
    if (!params->points) return NXR_NULL_DATA;
    if (!nxr::TryAssign(points, static_cast<std::size_t>(params->pointCount)))
      return NXR_OUT_OF_MEMORY;
    std::copy(params->points, params->points + params->pointCount, points.begin());
  }
  s->params = *params;
  s->params.points = nullptr;
  s->pointCount = params->pointCount;
  s->referencePointIndex = params->referencePointIndex;
  s->points.swap(points);
  s->pointListPresent = list ? 1 : 0;
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DistortionCorrectionGetCalculationParams(ImageBuffer* image,
                                                 DistortionCalculationParams* params) try {
  DistortionStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (!params) return NXR_NULL_DATA;
  // The caller owns the vector its record holds from an earlier call.
  if (params->points) {
    int ignored = 0;
    NXR_DestroyNXR_POINT_2DfVector(params->points, &ignored);
  }
  *params = s->params;
  params->pointCount = s->pointCount;
  params->referencePointIndex = s->referencePointIndex;
  params->points = nullptr;
  params->pointListPresent = 0;
  if (!s->points.empty()) {
    int status = 0;
    NXR_POINT_2Df* copy =
        NXR_CreateNXR_POINT_2DfVector(static_cast<int>(s->points.size()), &status);
    if (!copy) return NXR_OUT_OF_MEMORY;
    std::memcpy(copy, s->points.data(), s->points.size() * sizeof(NXR_POINT_2Df));
    params->points = copy;
    params->pointListPresent = 1;
  }
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DistortionCorrectionSetFillColor(ImageBuffer* image, const RgbColor* color) try {
  DistortionStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (!color) return NXR_NULL_DATA;
  s->fill = *color;
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DistortionCorrectionGetFillColor(ImageBuffer* image, RgbColor* color) try {
  if (color) *color = RgbColor{0, 0, 0};
  DistortionStructure* s;
  if (const int status = Check(image, &s)) return status;
  if (!color) return NXR_NULL_DATA;
  *color = s->fill;
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DistortionCorrectionComputeCorrespondenceMatrix(ImageBuffer* image) try {
  DistortionStructure* s;
  if (const int status = Check(image, &s)) return status;
  switch (s->params.method) {
    case NXR_DISTORTION_RADIAL:
      return ComputeRadial(*s);
    case NXR_DISTORTION_NON_UNIFORM:
      return ComputeNonUniform(*s);
    case NXR_DISTORTION_UNIVERSAL:
      return ComputeUniversal(*s);
    default:
      return NXR_DISTORTION_BAD_METHOD;
  }
} NXR_CATCH_AS_STATUS

int NXR_DistortionCorrectionClearCorrespondenceMatrix(ImageBuffer* image) try {
  DistortionStructure* s;
  if (const int status = Check(image, &s)) return status;
  s->nearestComputed = s->bilinearComputed = 0;
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DistortionCorrectionHasCorrespondenceMatrixBeenComputed(ImageBuffer* image,
                                                                int* status) try {
  DistortionStructure* s;
  if (const int st = Check(image, &s)) return nxr::SetStatus(status, st), 0;
  nxr::SetStatus(status, 0);
  return s->params.interpolation == 0 ? s->nearestComputed : s->bilinearComputed;
} NXR_CATCH_INTO(status)

namespace {

int CheckMatrixExchange(ImageBuffer* image, int width, int height, const void* flags,
                        const void* samples, DistortionStructure** s) {
  if (const int status = Check(image, s)) return status;
  const auto& p = (*s)->params;
  if (p.interpolation != 1 || (p.method != 1 && p.method != 2)) return NXR_DISTORTION_WRONG_MODE;
  if (width != image->width || height != image->height || width != (*s)->width ||
      height != (*s)->height)
    return NXR_DISTORTION_SIZE_DIFFERS;
  if (!flags || !samples) return NXR_NULL_DATA;
  return 0;
}

}  // namespace

int NXR_DistortionCorrectionGetCorrespondenceMatrixData(ImageBuffer* image, int width, int height,
                                                        int* outsideFlags,
                                                        BilinearSourceSample* samples) try {
  DistortionStructure* s;
  if (const int status = CheckMatrixExchange(image, width, height, outsideFlags, samples, &s))
    return status;
  if (!s->bilinearComputed) return NXR_DISTORTION_NOT_COMPUTED;
  std::memcpy(outsideFlags, s->bilinearOutside.data(), s->bilinearOutside.size() * sizeof(int));
  std::memcpy(samples, s->samples.data(), s->samples.size() * sizeof(BilinearSourceSample));
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DistortionCorrectionSetCorrespondenceMatrixData(ImageBuffer* image, int width, int height,
                                                        const int* outsideFlags,
                                                        const BilinearSourceSample* samples) try {
  DistortionStructure* s;
  if (const int status = CheckMatrixExchange(image, width, height, outsideFlags, samples, &s))
    return status;
  // The offsets are read from the copy image on every frame: a table made
  // for another size (or damaged) would read outside it.
  const long long last = static_cast<long long>(s->stride) * s->height - 3;
  const std::size_t n = s->bilinearOutside.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (outsideFlags[i]) continue;
    const BilinearSourceSample& b = samples[i];
    for (const int offset : {b.P00, b.P10, b.P01, b.P11})
      if (offset < 0 || offset > last) return NXR_INVALID_PARAMETER;
  }
  std::memcpy(s->bilinearOutside.data(), outsideFlags, s->bilinearOutside.size() * sizeof(int));
  std::memcpy(s->samples.data(), samples, s->samples.size() * sizeof(BilinearSourceSample));
  Compact(*s);
  s->bilinearComputed = 1;
  return 0;
} NXR_CATCH_AS_STATUS

int NXR_DistortionCorrectionCorrectImage(ImageBuffer* image) try {
  DistortionStructure* s;
  if (const int status = Check(image, &s)) return status;
  const int mode = s->params.interpolation;
  if (!(mode == 0 ? s->nearestComputed : s->bilinearComputed)) return NXR_DISTORTION_NO_MATRIX;
  if (image->width != s->width || image->height != s->height) return NXR_DIFFERENT_IMAGES;
  const int w = s->width, stride = s->stride;
  const nxr::RowBands bands(s->height, kMinRowsPerBand);
  const std::size_t wordsNeeded = static_cast<std::size_t>(bands.count()) * w;
  if (s->words.size() < wordsNeeded && !nxr::TryAssign(s->words, wordsNeeded))
    return NXR_OUT_OF_MEMORY;
  // Every output row may read any source row, so the whole frame is copied
  // before any row is written.
  nxr::ForEachRowBand(s->height, kMinRowsPerBand, [&](int first, int end) {
    const std::size_t at = static_cast<std::size_t>(first) * stride;
    std::memcpy(s->copy.data() + at, image->bits + at, static_cast<std::size_t>(end - first) * stride);
  });
  const std::uint8_t* src = s->copy.data();
  // Stored blue, green, red, so that outside pixels show the colour as given.
  const std::uint8_t fill[4] = {s->fill.B, s->fill.G, s->fill.R, 0};
  const std::uint32_t fillWord = Word(fill);
  const bool grey = s->params.grayscale == 1;
  // Each pixel's word goes out as four bytes, the fourth landing on the next
  // pixel (or the row's padding, or the next row) before that is written;
  // only the last pixel of a row, which may end the image, stores three, so
  // rows never write into one another.
  auto store = [w](std::uint8_t* out, int x, std::uint32_t word) {
    std::memcpy(out, &word, x + 1 < w ? 4 : 3);
  };
  // The channels of one pixel, or its first channel in all three.
  auto value = [grey](std::uint32_t word) { return grey ? (word & 0xffu) * 0x010101u : word; };
  const bool byAvx2 = PositionRowsByAvx2();
  auto correctRow = [&](int y, std::uint32_t* words) {
    std::uint8_t* out = nxr::MemoryRow(image, y);
    const std::size_t base = static_cast<std::size_t>(y) * w;
    if (mode == 0) {
      const int* offset = s->nearest.data() + base;
      for (int x = 0; x < w; ++x, out += 3)
        store(out, x, offset[x] < 0 ? fillWord : Word(src + offset[x]));
      return;
    }
    if (s->positionsValid) {
      const BilinearPosition* positions = s->positions.data() + base;
      if (byAvx2) {
        nxr::correct::PositionRowAvx2(src, stride, positions, w, fillWord, grey, words, out);
        return;
      }
      PositionRow(src, stride, w, s->height, positions, w, fillWord, grey, words);
      PackRow(words, w, out);
      return;
    }
    if (s->compactValid) {
      const BilinearSource* b = s->compact.data() + base;
      BilinearRow(src, stride, b, w, words);
      for (int x = 0; x < w; ++x, out += 3)
        store(out, x, b[x].p00 < 0 ? fillWord : value(words[x]));
      return;
    }
    const int* outside = s->bilinearOutside.data() + base;
    const BilinearSourceSample* b = s->samples.data() + base;
    for (int x = 0; x < w; ++x, out += 3) {
      if (outside[x]) {
        store(out, x, fillWord);
        continue;
      }
      store(out, x, value(Bilinear(src + b[x].P00, src + b[x].P10, src + b[x].P01, src + b[x].P11,
                                   b[x].fx, b[x].fy, b[x].fxy)));
    }
  };
  nxr::RunRowBands(bands, [&](int k, nxr::RowBand band) {
    std::uint32_t* words = s->words.data() + static_cast<std::size_t>(k) * w;
    for (int y = band.first; y < band.end; ++y) correctRow(y, words);
  });
  return 0;
} NXR_CATCH_AS_STATUS

float NXR_DistortionCorrectionComputeRadialModelCoefficient(float innerDimension,
                                                            float outerDimension, int* status) try {
  if (!nxr::IsInitialized()) return nxr::SetStatus(status, NXR_NOT_INITIALIZED), 1.0f;
  const float a = innerDimension, b = outerDimension;
  const float c = 2.0f * a / 3.0f - b / 12.0f;
  const float d = 2.0f * c * c * c;
  const float e = 16.0f * c * c * c;
  if (std::fabs(d) < 1e-10f || std::fabs(e) < 1e-10f)
    return nxr::SetStatus(status, NXR_DISTORTION_DEGENERATE), 1.0f;
  nxr::SetStatus(status, 0);
  return ((a - 2.0f * c) / d + (b - 4.0f * c) / e) * 0.5f;
} NXR_CATCH_INTO(status)
