// The exported complex FFT, power spectrum and spectral filtering.
#include <cmath>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/fft.h"
#include "nxr/lifecycle.h"
#include "nxr/numerics/fft_plan.h"
#include "nxr/numerics/work_memory.h"

namespace {

using nxr::TryAssign;

// Clearing the lowest set bit leaves zero only for a single-bit value: 8 & 7 is 0, but 6 & 5 is 4.
// The lower bound rejects 1, zero and negatives.
bool IsPowerOfTwo(int n) { return n >= 2 && (n & (n - 1)) == 0; }

// data holds n interleaved complex points; sign +1 or -1 is the sign of the
// exponent. The engine works on split real and imaginary parts.
int Transform(float* data, int n, int sign) {
  const nxr::fft::Plan* plan = nxr::fft::PlanFor(n);
  std::vector<float> work;
  // One block holds four arrays of n floats: real, imaginary and the engine's two work buffers. On
  // failure data is still untouched.
  if (!plan || !TryAssign(work, 4 * static_cast<std::size_t>(n))) return NXR_OUT_OF_MEMORY;
  float* re = work.data();
  float* im = re + n;
  for (int k = 0; k < n; ++k) {
    re[k] = data[2 * k];
    im[k] = data[2 * k + 1];
  }
  // The batch is 1, and the engine leaves its result in re and im whichever buffer the passes
  // ended in. Nothing is scaled by n.
  nxr::fft::Transform(*plan, re, im, im + n, im + 2 * n, 1, sign);
  for (int k = 0; k < n; ++k) {
    data[2 * k] = re[k];
    data[2 * k + 1] = im[k];
  }
  return NXR_OK;
}

// Gains at L/2 + 1 equally spaced frequencies, linearly interpolated in the
// response points.
int BuildResponseTable(const NXR_POINT_2Df* points, int count, int half, std::vector<float>& gains) {
  if (count < 2) return NXR_FFT_BAD_LENGTH;
  if (!points || points[0].x != 0.0f || points[count - 1].x != 1.0f) return NXR_INVALID_PARAMETER;
  // Strictly rising abscissae keep the divisor below above zero; the negated test also rejects
  // NaN.
  for (int i = 1; i < count; ++i)
    if (!(points[i].x > points[i - 1].x)) return NXR_INVALID_PARAMETER;
  if (!TryAssign(gains, static_cast<std::size_t>(half) + 1)) return NXR_OUT_OF_MEMORY;
  gains[0] = points[0].y;
  gains[half] = points[count - 1].y;
  // t only grows with k, so i never moves back and one walk over the points serves the whole
  // table.
  int i = 0;
  for (int k = 1; k < half; ++k) {
    // With half = 4 and points (0, 1) and (1, 0), k = 1 gives t = 0.25 and a gain of 0.75.
    const float t = static_cast<float>(k) / static_cast<float>(half);
    while (i < count - 2 && !(t <= points[i + 1].x)) ++i;
    gains[k] = points[i].y + (points[i + 1].y - points[i].y) * (t - points[i].x) /
                                 (points[i + 1].x - points[i].x);
  }
  return NXR_OK;
}

}  // namespace

NXR_API int NXR_FFT_Complex(float* data, int n, int inverse) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (!IsPowerOfTwo(n)) return NXR_FFT_BAD_LENGTH;
  if (!data) return NXR_NULL_DATA;
  // Neither direction normalises: a forward then an inverse call returns the data multiplied by n.
  return Transform(data, n, inverse == 0 ? 1 : -1);
} NXR_CATCH_AS_STATUS

NXR_API int NXR_FFT_ComputePowerSpectrum(const float* data, int n, float* spectrum) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (!IsPowerOfTwo(n)) return NXR_FFT_BAD_LENGTH;
  if (!data || !spectrum) return NXR_NULL_DATA;
  std::vector<float> work;
  if (!TryAssign(work, 2 * static_cast<std::size_t>(n))) return NXR_OUT_OF_MEMORY;
  for (int i = 0; i < n; ++i) work[2 * i] = data[i];
  if (const int s = Transform(work.data(), n, 1)) return s;
  const auto power = [&](int k) { return work[2 * k] * work[2 * k] + work[2 * k + 1] * work[2 * k + 1]; };
  const int half = n / 2;
  // The caller's spectrum needs n / 2 + 1 floats.
  spectrum[0] = power(0);
  spectrum[half] = power(half);
  // For real input bins k and n - k have equal power, so doubling folds the upper half in. Bins 0
  // and half have no partner.
  for (int k = 1; k < half; ++k) spectrum[k] = 2.0f * power(k);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_FFT_ConvolveRealDataWithFrequencyFunction(float* data, int n,
                                                          const NXR_POINT_2Df* response,
                                                          int count) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (n < 2) return NXR_FFT_BAD_LENGTH;
  if (!data) return NXR_NULL_DATA;
  // The largest power of two an int length can need.
  if (n > (1 << 30)) return NXR_OUT_OF_MEMORY;
  int length = 2;
  while (length < n) length <<= 1;
  const int half = length / 2;

  std::vector<float> gains;
  const int built = BuildResponseTable(response, count, half, gains);
  if (built != NXR_OK) return built;

  std::vector<float> work;
  if (!TryAssign(work, 2 * static_cast<std::size_t>(length))) return NXR_OUT_OF_MEMORY;
  // Zero padding split on both sides; an odd zero goes after the data.
  const int offset = (length - n) / 2;
  // For n = 5 the length is 8 and the offset 1: one zero before, two after. A power-of-two n gets
  // no padding, so the filter wraps around the ends.
  for (int i = 0; i < n; ++i) work[2 * (offset + i)] = data[i];

  if (const int s = Transform(work.data(), length, 1)) return s;
  const auto scale = [&](int k, float gain) {
    work[2 * k] *= gain;
    work[2 * k + 1] *= gain;
  };
  scale(0, gains[0]);
  scale(half, gains[half]);
  // Equal real gains on mirrored bins keep the conjugate symmetry, so the inverse is real up to
  // rounding.
  for (int k = 1; k < half; ++k) {
    scale(k, gains[k]);
    scale(length - k, gains[k]);
  }
  if (const int s = Transform(work.data(), length, -1)) return s;
  // Dividing by length undoes the unscaled round trip. Data is first written here, so every
  // earlier error return leaves it unchanged.
  for (int i = 0; i < n; ++i) data[i] = work[2 * (offset + i)] / static_cast<float>(length);
  return NXR_OK;
} NXR_CATCH_AS_STATUS
