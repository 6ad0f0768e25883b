// Grayscale variables: selector values per colour and per region of an image.
#include "nxr/core/dispatch.h"
#include "nxr/grayscale.h"

#include "nxr/core/grayscale.h"
#include "nxr/core/grayscale_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <immintrin.h>

#include "nxr/core/boundary.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/core/row_bands.h"

namespace nxr {
namespace {

// The formula of each selector, shared by the plane and the single colour so
// that both give the same float for the same pixel.
struct Red {
  static float Of(float r, float, float) { return r; }
};
struct Green {
  static float Of(float, float g, float) { return g; }
};
struct Blue {
  static float Of(float, float, float b) { return b; }
};
struct Luminance {
  static float Of(float r, float g, float b) { return LuminanceOf(r, g, b); }
};
struct Intensity {
  static float Of(float r, float g, float b) { return (r + g + b) / 3.0f; }
};
struct Hue {
  static float Of(float r, float g, float b) {
    float hue, lightness, saturation;
    ComputeHls(r, g, b, &hue, &lightness, &saturation);
    return hue * 255.0f;
  }
};
struct Saturation {
  static float Of(float r, float g, float b) {
    float hue, lightness, saturation;
    ComputeHls(r, g, b, &hue, &lightness, &saturation);
    return saturation * 255.0f;
  }
};

// Single-precision value of a selector known to be in 0..7.
inline float SelectorValue(int selector, float r, float g, float b) {
  switch (selector) {
    case NXR_GRAY_GREEN: return Green::Of(r, g, b);
    case NXR_GRAY_BLUE: return Blue::Of(r, g, b);
    case NXR_GRAY_LUMINANCE: return Luminance::Of(r, g, b);
    case NXR_GRAY_INTENSITY: return Intensity::Of(r, g, b);
    case NXR_GRAY_HUE: return Hue::Of(r, g, b);
    case NXR_GRAY_SATURATION: return Saturation::Of(r, g, b);
    default: return Red::Of(r, g, b);  // 0 and 4
  }
}

// Columns left..right of memory rows bottom..top, already clipped.
struct Region {
  int left, right, bottom, top;
};

// One selector over the region: the formula is fixed for the whole loop so
// the compiler can vectorise each row. `out` receives the region's first
// pixel, each row outStride floats after the one below.
template <class Formula>
[[gnu::always_inline]] inline void ConvertRows(const ImageBuffer& image, const Region& region,
                                               float* out, std::ptrdiff_t outStride) {
  const std::ptrdiff_t n = region.right - region.left + 1;
  for (int y = region.bottom; y <= region.top; ++y, out += outStride) {
    const std::uint8_t* __restrict p =
        MemoryRow(&image, y) + 3 * static_cast<std::ptrdiff_t>(region.left);
    float* __restrict row = out;
    for (std::ptrdiff_t i = 0; i < n; ++i)
      row[i] = Formula::Of(p[3 * i + 2], p[3 * i + 1], p[3 * i]);
  }
}

// Gathering every third byte takes byte shuffles, which the x86-64 baseline
// lacks, so the rows are vectorised only in the wider clones, which round
// every product and sum as the baseline does and give the same floats.
NXR_VECTOR_KERNEL(void, ConvertRegion, (const ImageBuffer& image, int selector, const Region& region, float* out,
                  std::ptrdiff_t outStride),
                  (image, selector, region, out, outStride)) {
  switch (selector) {
    case NXR_GRAY_GREEN: return ConvertRows<Green>(image, region, out, outStride);
    case NXR_GRAY_BLUE: return ConvertRows<Blue>(image, region, out, outStride);
    case NXR_GRAY_LUMINANCE: return ConvertRows<Luminance>(image, region, out, outStride);
    case NXR_GRAY_INTENSITY: return ConvertRows<Intensity>(image, region, out, outStride);
    case NXR_GRAY_HUE: return ConvertRows<Hue>(image, region, out, outStride);
    case NXR_GRAY_SATURATION: return ConvertRows<Saturation>(image, region, out, outStride);
    default: return ConvertRows<Red>(image, region, out, outStride);  // 0 and 4
  }
}

// Each channel's byte of sixteen pixels (48 bytes), one per 32-bit lane.
struct ChannelBytes {
  alignas(64) std::uint8_t of[3][64];  // blue, green, red
};
constexpr ChannelBytes MakeChannelBytes() {
  ChannelBytes t{};
  for (int c = 0; c < 3; ++c)
    for (int b = 0; b < 64; b += 4) t.of[c][b] = static_cast<std::uint8_t>(3 * (b / 4) + c);
  return t;
}
constexpr ChannelBytes kChannelBytes = MakeChannelBytes();

// Lanes as floats, every lane written (the plain form leaves GCC believing
// its undefined source is read).
[[gnu::target("avx512f")]] inline __m512 Float(__m512i lanes) {
  return _mm512_maskz_cvtepi32_ps(__mmask16{0xffff}, lanes);
}

// A row of floats, given sixteen at a time from its start, stored past the
// cache: each aligned cache line the row covers holds the last `skew` floats
// of the sixteen before and the first 16 - skew of the current ones, and is
// stored whole with a non-temporal store. A partial line at the row's end
// is held until the next row, if it follows, completes it; one at its start
// is merged with the line held from the row before. A row read soon after
// would rather stay in the cache; one written for its caller to read later
// leaves the cache to the rows still being worked on and is not read in
// before it is overwritten.
struct StreamedRow {
  StreamedRows::HeldLine* held;
  std::ptrdiff_t n;
  std::uintptr_t firstLine;  // address of the aligned line holding row[0]
  std::ptrdiff_t skew;       // floats of that line before row[0]
  __m512i pick;              // lane j: the float 16 - skew + j of (previous, current)
  __m512 previous;
};

[[gnu::target("avx512f")]] inline StreamedRow StartStreamedRow(StreamedRows::HeldLine* held,
                                                               float* row, std::ptrdiff_t n) {
  const auto address = reinterpret_cast<std::uintptr_t>(row);
  const std::uintptr_t firstLine = address & ~std::uintptr_t{63};
  const auto skew = static_cast<std::ptrdiff_t>((address - firstLine) / sizeof(float));
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  return {held, n, firstLine, skew,
          _mm512_add_epi32(lanes, _mm512_set1_epi32(static_cast<int>(16 - skew))),
          _mm512_setzero_ps()};
}

[[gnu::target("avx512f")]] void StoreHeld(StreamedRows::HeldLine& held) {
  _mm512_mask_storeu_ps(reinterpret_cast<float*>(held.line), held.lanes, _mm512_load_ps(held.floats));
  held.line = 0;
}

// The line whose lane 0 would be row[first - skew] (first a multiple of 16),
// made from the previous sixteen and `current`.
[[gnu::target("avx512f")]] inline void StoreLine(StreamedRow& s, std::ptrdiff_t first, __m512 current) {
  __m512 line = _mm512_permutex2var_ps(s.previous, s.pick, current);
  const std::uintptr_t at = s.firstLine + sizeof(float) * static_cast<std::uintptr_t>(first);
  const std::ptrdiff_t lo = std::max<std::ptrdiff_t>(0, s.skew - first);
  const std::ptrdiff_t hi = std::min<std::ptrdiff_t>(16, s.n - first + s.skew);
  if (hi <= lo) return;
  auto lanes = static_cast<__mmask16>(((1u << hi) - 1) & ~((1u << lo) - 1));
  StreamedRows::HeldLine& held = *s.held;
  if (held.line == at) {
    line = _mm512_mask_mov_ps(_mm512_load_ps(held.floats), lanes, line);
    lanes = static_cast<__mmask16>(lanes | held.lanes);
    held.line = 0;
  } else if (held.line != 0) {
    StoreHeld(held);
  }
  if (lanes == 0xffff) {
    _mm512_stream_ps(reinterpret_cast<float*>(at), line);
  } else if (lanes & 0x8000) {  // no later row can complete it
    _mm512_mask_storeu_ps(reinterpret_cast<float*>(at), lanes, line);
  } else {
    held.line = at;
    held.lanes = lanes;
    _mm512_store_ps(held.floats, line);
  }
}

// Row elements i .. i + 15 (i a multiple of 16; those at n and past unused).
[[gnu::target("avx512f")]] inline void PutSixteen(StreamedRow& s, std::ptrdiff_t i, __m512 v) {
  StoreLine(s, i, v);
  s.previous = v;
}

// The row's last partial line.
[[gnu::target("avx512f")]] inline void FinishStreamedRow(StreamedRow& s) {
  if (s.skew > 0) StoreLine(s, (s.n + 15) / 16 * 16, s.previous);
}

// The luminance sixteen pixels at a time: one byte permute per channel puts
// each pixel's byte in a lane of its own, where the clones above need many
// shuffles and widenings. The products and sums are those of Luminance::Of
// in its order, so the floats are the same.
struct LuminanceVbmi {
  __m512i blue, green, red;
  __m512 kRed, kGreen, kBlue;

  [[gnu::target("avx512f,avx512bw,avx512vbmi")]] LuminanceVbmi()
      : blue(_mm512_load_si512(kChannelBytes.of[0])),
        green(_mm512_load_si512(kChannelBytes.of[1])),
        red(_mm512_load_si512(kChannelBytes.of[2])),
        kRed(_mm512_set1_ps(0.299f)),
        kGreen(_mm512_set1_ps(0.587f)),
        kBlue(_mm512_set1_ps(0.114f)) {}

  // bytes: sixteen pixels' 48 bytes from the first.
  [[gnu::target("avx512f,avx512bw,avx512vbmi")]] __m512 Of(__m512i bytes) const {
    constexpr __mmask64 kLaneBytes = 0x1111111111111111;  // the first byte of each lane
    const __m512 r = Float(_mm512_maskz_permutexvar_epi8(kLaneBytes, red, bytes));
    const __m512 g = Float(_mm512_maskz_permutexvar_epi8(kLaneBytes, green, bytes));
    const __m512 b = Float(_mm512_maskz_permutexvar_epi8(kLaneBytes, blue, bytes));
    return _mm512_add_ps(_mm512_add_ps(_mm512_mul_ps(kRed, r), _mm512_mul_ps(kGreen, g)),
                         _mm512_mul_ps(kBlue, b));
  }

  // Pixels i .. i + 15 of the n from p (lanes at n and past unused). The
  // last pixels of a row are read through a mask, so no byte past the row
  // is touched.
  [[gnu::target("avx512f,avx512bw,avx512vbmi")]] __m512 At(const std::uint8_t* p, std::ptrdiff_t i,
                                                           std::ptrdiff_t n) const {
    return Of(Bytes(p, i, n));
  }

  // Their bytes: a whole register while it stays within the row, else
  // their 48 bytes (the rest 0).
  [[gnu::target("avx512f,avx512bw,avx512vbmi")]] static __m512i Bytes(const std::uint8_t* p, std::ptrdiff_t i,
                                                                      std::ptrdiff_t n) {
    const int count = static_cast<int>(std::min<std::ptrdiff_t>(16, n - i));
    return i + 22 <= n ? _mm512_loadu_si512(p + 3 * i)
                       : _mm512_maskz_loadu_epi8((__mmask64{1} << (3 * count)) - 1, p + 3 * i);
  }

  // The same, also stored from out[i]: masked only at the row's end, since
  // with every store masked a plane too large for the cache took about 1.5
  // times as long.
  [[gnu::target("avx512f,avx512bw,avx512vbmi")]] __m512 Sixteen(const std::uint8_t* p,
                                                                std::ptrdiff_t i, std::ptrdiff_t n,
                                                                float* out) const {
    const __m512 sum = At(p, i, n);
    if (n - i >= 16)
      _mm512_storeu_ps(out + i, sum);
    else
      _mm512_mask_storeu_ps(out + i, static_cast<__mmask16>((1u << (n - i)) - 1), sum);
    return sum;
  }
};

[[gnu::target("avx512f,avx512bw,avx512vbmi")]]
void ConvertLuminanceVbmi(const ImageBuffer& image, const Region& region, float* out,
                          std::ptrdiff_t outStride) {
  const LuminanceVbmi luminance;
  const std::ptrdiff_t n = region.right - region.left + 1;
  for (int y = region.bottom; y <= region.top; ++y, out += outStride) {
    const std::uint8_t* p = MemoryRow(&image, y) + 3 * static_cast<std::ptrdiff_t>(region.left);
    for (std::ptrdiff_t i = 0; i < n; i += 16) luminance.Sixteen(p, i, n, out);
  }
}

// Lambdas take no target from the function around them.
#define NXR_VBMI_LAMBDA __attribute__((always_inline, target("avx512f,avx512bw,avx512vbmi")))

// Row y's luminance streamed to `copy`, each sixteen pixels' bytes (from
// the first) and luminance given first to use(i, bytes, sum) for pixels
// i .. i + 15 (those at the width and past read as 0). Only the first line
// may be shared with the row before and only the last with the next; every
// line between is whole and goes straight out, without the bookkeeping of
// the ends, which for every line cost more than the arithmetic.
template <class Use>
[[gnu::target("avx512f,avx512bw,avx512vbmi"), gnu::always_inline]] inline void StreamLuminanceRowOf(
    const ImageBuffer& image, int y, float* copy, StreamedRows& streamedRows, Use use) {
  const LuminanceVbmi luminance;
  const std::ptrdiff_t n = image.width;
  const std::uint8_t* p = MemoryRow(&image, y);
  StreamedRow streamed = StartStreamedRow(&streamedRows.held, copy, n);
  const auto sixteen = [&](std::ptrdiff_t i) NXR_VBMI_LAMBDA {
    const __m512i bytes = luminance.Bytes(p, i, n);
    const __m512 sum = luminance.Of(bytes);
    use(i, bytes, sum);
    PutSixteen(streamed, i, sum);
  };
  sixteen(0);
  std::ptrdiff_t i = 16;
  for (; i + 22 <= n; i += 16) {
    const __m512i bytes = _mm512_loadu_si512(p + 3 * i);
    const __m512 sum = luminance.Of(bytes);
    use(i, bytes, sum);
    const __m512 line = _mm512_permutex2var_ps(streamed.previous, streamed.pick, sum);
    _mm512_stream_ps(reinterpret_cast<float*>(streamed.firstLine + sizeof(float) * i), line);
    streamed.previous = sum;
  }
  for (; i < n; i += 16) sixteen(i);
  FinishStreamedRow(streamed);
}

// Row y's luminance into out and, from the same registers, streamed to
// `copy`.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]]
void StreamLuminanceRowVbmi(const ImageBuffer& image, int y, float* out, float* copy,
                            StreamedRows& streamedRows) {
  const std::ptrdiff_t n = image.width;
  StreamLuminanceRowOf(image, y, copy, streamedRows, [&](std::ptrdiff_t i, __m512i, __m512 sum) NXR_VBMI_LAMBDA {
    if (n - i >= 16)
      _mm512_storeu_ps(out + i, sum);
    else
      _mm512_mask_storeu_ps(out + i, static_cast<__mmask16>((1u << (n - i)) - 1), sum);
  });
}

}  // namespace

// MarkRowSpanInBand for the luminance: the values are compared in the
// registers that made them.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]]
void MarkLuminanceVbmi(const ImageBuffer& image, int y, int left, int right, float lower,
                       float upper, std::uint64_t* words) {
  const LuminanceVbmi luminance;
  const __m512 low = _mm512_set1_ps(lower), high = _mm512_set1_ps(upper);
  const std::ptrdiff_t n = right - left + 1;
  const std::uint8_t* p = MemoryRow(&image, y) + 3 * static_cast<std::ptrdiff_t>(left);
  for (std::ptrdiff_t i = 0; i < n; i += 64) {
    std::uint64_t bits = 0;
    for (std::ptrdiff_t j = i; j < std::min(i + 64, n); j += 16) {
      const __m512 v = luminance.At(p, j, n);
      std::uint32_t in =
          _mm512_cmp_ps_mask(v, low, _CMP_GE_OQ) & _mm512_cmp_ps_mask(v, high, _CMP_LE_OQ);
      if (n - j < 16) in &= (1u << (n - j)) - 1;
      bits |= static_cast<std::uint64_t>(in) << (j - i);
    }
    words[i / 64] = bits;
  }
}

// The fast median's rows: the luminance streamed to the plane (or, where
// the plane is not aligned as floats are, stored), and from the same
// registers the keys and the pixels as words, sixteen at a time.
[[gnu::target("avx512f,avx512bw,avx512vbmi")]]
void StreamLuminanceKeysWordsVbmi(const ImageBuffer& image, int y, float* plane, StreamedRows& streamed,
                                  std::int32_t keyBelow, std::int32_t* keys, std::uint32_t* words) {
  alignas(64) std::uint8_t order[64];
  for (int i = 0; i < 64; ++i) order[i] = static_cast<std::uint8_t>(i % 4 < 3 ? 3 * (i / 4) + i % 4 : 0);
  const __m512i spread = _mm512_load_si512(order);
  const __m512i below = _mm512_set1_epi32(keyBelow);
  const auto use = [&](std::ptrdiff_t i, __m512i bytes, __m512 sum) NXR_VBMI_LAMBDA {
    // Masked forms with every lane written (the plain ones leave g++ 12
    // believing their undefined source is read).
    const __m512i rank =
        _mm512_maskz_max_epi32(0xffff, _mm512_sub_epi32(_mm512_castps_si512(sum), below), _mm512_setzero_si512());
    _mm512_storeu_si512(keys + i, _mm512_maskz_slli_epi32(0xffff, rank, 4));
    _mm512_storeu_si512(words + i, _mm512_maskz_permutexvar_epi8(0x7777777777777777ULL, spread, bytes));
  };
  if (reinterpret_cast<std::uintptr_t>(plane) % alignof(float) == 0)
    return StreamLuminanceRowOf(image, y, plane, streamed, use);
  const LuminanceVbmi luminance;
  const std::ptrdiff_t n = image.width;
  const std::uint8_t* p = MemoryRow(&image, y);
  for (std::ptrdiff_t i = 0; i < n; i += 16) {
    const __m512i bytes = LuminanceVbmi::Bytes(p, i, n);
    const __m512 sum = luminance.Of(bytes);
    use(i, bytes, sum);
    _mm512_mask_storeu_ps(plane + i, static_cast<__mmask16>(n - i >= 16 ? 0xffff : (1u << (n - i)) - 1), sum);
  }
}

[[gnu::target("avx2")]]
void MarkLuminanceAvx2(const ImageBuffer& image, int y, int left, int right, float lower, float upper,
                       std::uint64_t* words) {
  const LuminanceAvx2 luminance;
  const __m256 low = _mm256_set1_ps(lower), high = _mm256_set1_ps(upper);
  const std::ptrdiff_t n = right - left + 1;
  const std::uint8_t* p = MemoryRow(&image, y) + 3 * static_cast<std::ptrdiff_t>(left);
  for (std::ptrdiff_t i = 0; i < n; i += 64) {
    std::uint64_t bits = 0;
    const std::ptrdiff_t end = std::min(i + 64, n);
    std::ptrdiff_t j = i;
    for (; j + 8 <= end && LuminanceAvx2::Fits(j, n); j += 8) {
      const __m256 v = luminance.Eight(p + 3 * j);
      const __m256 in = _mm256_and_ps(_mm256_cmp_ps(v, low, _CMP_GE_OQ), _mm256_cmp_ps(v, high, _CMP_LE_OQ));
      bits |= static_cast<std::uint64_t>(_mm256_movemask_ps(in)) << (j - i);
    }
    for (; j < end; ++j) {
      const float v = PixelLuminance(p + 3 * j);
      if (v >= lower && v <= upper) bits |= std::uint64_t{1} << (j - i);
    }
    words[i / 64] = bits;
  }
}

[[gnu::target("avx2")]]
void WidenByLuminanceAvx2(const ImageBuffer& image, int y, int left, int right, float* lo, float* hi) {
  const LuminanceAvx2 luminance;
  const std::ptrdiff_t n = right - left + 1;
  const std::uint8_t* p = MemoryRow(&image, y) + 3 * static_cast<std::ptrdiff_t>(left);
  __m256 low = _mm256_set1_ps(*lo), high = _mm256_set1_ps(*hi);
  std::ptrdiff_t i = 0;
  for (; LuminanceAvx2::Fits(i + 8, n); i += 16) {
    // Two independent chains, so that each minimum need not wait for the last.
    const __m256 a = luminance.Eight(p + 3 * i), b = luminance.Eight(p + 3 * i + 24);
    low = _mm256_min_ps(low, _mm256_min_ps(a, b));
    high = _mm256_max_ps(high, _mm256_max_ps(a, b));
  }
  alignas(32) float lows[8], highs[8];
  _mm256_store_ps(lows, low);
  _mm256_store_ps(highs, high);
  float l = *lo, h = *hi;
  for (int k = 0; k < 8; ++k) l = std::min(l, lows[k]), h = std::max(h, highs[k]);
  for (; i < n; ++i) {
    const float v = PixelLuminance(p + 3 * i);
    l = std::min(l, v);
    h = std::max(h, v);
  }
  *lo = l;
  *hi = h;
}

[[gnu::target("avx2")]]
void ConvertLuminanceAvx2(const ImageBuffer& image, int left, int right, int bottom, int top, float* out,
                          std::ptrdiff_t outStride) {
  const LuminanceAvx2 luminance;
  const std::ptrdiff_t n = right - left + 1;
  for (int y = bottom; y <= top; ++y, out += outStride) {
    const std::uint8_t* p = MemoryRow(&image, y) + 3 * static_cast<std::ptrdiff_t>(left);
    std::ptrdiff_t i = 0;
    for (; i + 8 <= n && LuminanceAvx2::Fits(i, n); i += 8)
      _mm256_storeu_ps(out + i, luminance.Eight(p + 3 * i));
    for (; i < n; ++i) out[i] = PixelLuminance(p + 3 * i);
  }
}

namespace {

void Convert(const ImageBuffer& image, int selector, const Region& region, float* out,
             std::ptrdiff_t outStride) {
  if (selector == NXR_GRAY_LUMINANCE && CpuHasAvx512Vbmi())
    return ConvertLuminanceVbmi(image, region, out, outStride);
  // The clones gather every third byte with many shuffles and widenings.
  if (selector == NXR_GRAY_LUMINANCE && CpuHasAvx2())
    return ConvertLuminanceAvx2(image, region.left, region.right, region.bottom, region.top, out, outStride);
  ConvertRegion(image, selector, region, out, outStride);
}

// Rows a band should at least hold for its start to pay off.
constexpr int kMinRowsPerBand = 16;

bool ValidSelector(int selector) { return static_cast<unsigned>(selector) <= NXR_GRAY_SATURATION; }

}  // namespace

void ComputeHls(float r, float g, float b, float* hue, float* lightness, float* saturation) {
  const float hi = std::max({r, g, b});
  const float lo = std::min({r, g, b});
  *lightness = (hi + lo) * 0.5f;
  if (hi == lo) {
    *hue = 0.0f;
    *saturation = 0.0f;
    return;
  }
  // The channels are not scaled to 0..1 first, so for all but the darkest
  // pixels the second form applies.
  const float d = hi - lo;
  float s = *lightness <= 0.5f ? std::fabs(d / (hi + lo)) : std::fabs(d / (2.0f - hi - lo));
  *saturation = s > 1.0f ? 1.0f : s;
  float h;
  if (r == hi)
    h = (g - b) / d;
  else if (g == hi)
    h = (b - r) / d + 2.0f;
  else
    h = (r - g) / d + 4.0f;
  if (h < 0.0f) h += 6.0f;
  *hue = h / 6.0f;
}

int ConvertRoiToGrayscalePlane(ImageBuffer* image, int selector, float* plane, const ROI* roi) {
  if (!IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!image || !roi) return NXR_NULL_IMAGE;
  if (!ValidSelector(selector)) return NXR_INVALID_GRAYSCALE_VARIABLE;
  if (!plane) return NXR_NULL_DATA;
  // Entries outside the image do not exist in the plane: clip rather than
  // write past it.
  const Region region{std::max(roi->left, 0), std::min(roi->right, image->width - 1),
                      std::max(roi->bottom, 0), std::min(roi->top, image->height - 1)};
  if (region.left > region.right) return NXR_OK;
  const std::ptrdiff_t width = image->width;
  ForEachRowBand(region.top - region.bottom + 1, kMinRowsPerBand, [&](int first, int end) {
    const int bottom = region.bottom + first;
    Convert(*image, selector, Region{region.left, region.right, bottom, region.bottom + end - 1},
            plane + bottom * width + region.left, width);
  });
  return NXR_OK;
}

void ConvertRowToGrayscale(const ImageBuffer& image, int selector, int y, float* out) {
  ConvertRowSpanToGrayscale(image, selector, y, 0, image.width - 1, out);
}

void ConvertRowSpanToGrayscale(const ImageBuffer& image, int selector, int y, int left, int right,
                               float* out) {
  Convert(image, selector, Region{left, right, y, y}, out, 0);
}

void ConvertRowToGrayscale(const ImageBuffer& image, int selector, int y, float* out, float* copy,
                           StreamedRows& streamed) {
  const Region row{0, image.width - 1, y, y};
  // A plane from outside might not be aligned as floats are, which the
  // streamed lines rely on.
  const bool floatAligned = reinterpret_cast<std::uintptr_t>(copy) % alignof(float) == 0;
  if (selector == NXR_GRAY_LUMINANCE && CpuHasAvx512Vbmi() && floatAligned)
    return StreamLuminanceRowVbmi(image, y, out, copy, streamed);
  ConvertRegion(image, selector, row, out, 0);
  std::memcpy(copy, out, sizeof(float) * image.width);
}

bool MarkRowSpanInBand(const ImageBuffer& image, int selector, int y, int left, int right,
                       float lower, float upper, std::uint64_t* words) {
  if (selector != NXR_GRAY_LUMINANCE) return false;
  if (CpuHasAvx512Vbmi())
    MarkLuminanceVbmi(image, y, left, right, lower, upper, words);
  else if (CpuHasAvx2())
    MarkLuminanceAvx2(image, y, left, right, lower, upper, words);
  else
    return false;
  return true;
}

void WidenRangeByRowSpan(const ImageBuffer& image, int selector, int y, int left, int right, float* lo,
                         float* hi) {
  if (selector == NXR_GRAY_LUMINANCE && CpuHasAvx2())
    return WidenByLuminanceAvx2(image, y, left, right, lo, hi);
  // A chunk of the row at a time, kept in the cache.
  constexpr int kChunk = 512;
  float values[kChunk];
  float l = *lo, h = *hi;
  for (int x = left; x <= right; x += kChunk) {
    const int last = std::min(right, x + kChunk - 1);
    Convert(image, selector, Region{x, last, y, y}, values, 0);
    for (int i = 0; i <= last - x; ++i) {
      l = std::min(l, values[i]);
      h = std::max(h, values[i]);
    }
  }
  *lo = l;
  *hi = h;
}

// Only the AVX-512 rows hold a line.
void StreamedRows::Finish() {
  if (held.line != 0) StoreHeld(held);
  _mm_sfence();
}

}  // namespace nxr

using nxr::SetStatus;

int NXR_ComputeGrayscaleVariableVectorRef(ImageBuffer* image, int selector, float* plane,
                                          ROI* roi) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!roi) return NXR_NULL_IMAGE;
  const ROI region = *roi;
  return nxr::ConvertRoiToGrayscalePlane(image, selector, plane, &region);
} NXR_CATCH_AS_STATUS

float NXR_GetCorrespondingGrayscaleValue(const RgbColor* color, int selector, int* status) try {
  if (!nxr::IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return 0.0f;
  }
  if (!color) {
    SetStatus(status, NXR_NULL_IMAGE);
    return 0.0f;
  }
  if (!nxr::ValidSelector(selector)) {
    SetStatus(status, NXR_INVALID_GRAYSCALE_VARIABLE);
    return 0.0f;
  }
  SetStatus(status, NXR_OK);
  if (selector == NXR_GRAY_LUMINANCE)
    return static_cast<float>(0.299 * color->R + 0.587 * color->G + 0.114 * color->B);
  return nxr::SelectorValue(selector, color->R, color->G, color->B);
} NXR_CATCH_INTO(status)

int NXR_ComputeHLSFromRGB(const RgbColor* color, float* hue, float* lightness,
                          float* saturation) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!color || !hue || !lightness || !saturation) return NXR_NULL_IMAGE;
  nxr::ComputeHls(color->R, color->G, color->B, hue, lightness, saturation);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_ComputeIntensityFromRGB(const RgbColor* color, float* intensity) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!color || !intensity) return NXR_NULL_IMAGE;
  *intensity = static_cast<float>((static_cast<double>(color->R) + color->G + color->B) / 3.0);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_ComputeLuminanceFromRGB(const RgbColor* color, float* luminance) try {
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  if (!color || !luminance) return NXR_NULL_IMAGE;
  *luminance = static_cast<float>(0.299 * color->R + 0.587 * color->G + 0.114 * color->B);
  return NXR_OK;
} NXR_CATCH_AS_STATUS
