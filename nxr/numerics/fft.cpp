// Radix-2 in-place FFT, power spectrum and spectral filtering.
#include <cmath>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/fft.h"
#include "nxr/lifecycle.h"
#include "nxr/numerics/work_memory.h"

namespace {

using nxr::TryAssign;

bool IsPowerOfTwo(int n) { return n >= 2 && (n & (n - 1)) == 0; }

// data holds n complex points; sign +1 or -1 is the sign of the exponent.
void Transform(float* data, int n, int sign) {
  // Bit-reversal permutation, indices in floats.
  const int floats = 2 * n;
  for (int i = 0, j = 0; i < floats; i += 2) {
    if (j > i) {
      std::swap(data[j], data[i]);
      std::swap(data[j + 1], data[i + 1]);
    }
    int m = n;
    while (m >= 2 && j >= m) {
      j -= m;
      m >>= 1;
    }
    j += m;
  }
  // Danielson-Lanczos passes; the twiddle factor follows a recurrence.
  for (int mmax = 1; mmax < n; mmax <<= 1) {
    const int step = 2 * mmax;  // block length in complex points
    const float theta = static_cast<float>(sign) * 6.2831855f / static_cast<float>(step);
    const float wtemp = std::sin(0.5f * theta);
    const float wpr = -2.0f * wtemp * wtemp;
    const float wpi = std::sin(theta);
    float wr = 1.0f, wi = 0.0f;
    for (int m = 0; m < mmax; ++m) {
      for (int i = m; i < n; i += step) {
        const int j = i + mmax;
        float* xi = data + 2 * i;
        float* xj = data + 2 * j;
        const float tempr = wr * xj[0] - wi * xj[1];
        const float tempi = wr * xj[1] + wi * xj[0];
        xj[0] = xi[0] - tempr;
        xj[1] = xi[1] - tempi;
        xi[0] += tempr;
        xi[1] += tempi;
      }
      const float old = wr;
      wr = wr + (wr * wpr - wi * wpi);
      wi = wi + (wi * wpr + old * wpi);
    }
  }
}

// Gains at L/2 + 1 equally spaced frequencies, linearly interpolated in the
// response points.
int BuildResponseTable(const NXR_POINT_2Df* points, int count, int half, std::vector<float>& gains) {
  if (count < 2) return NXR_FFT_BAD_LENGTH;
  if (!points || points[0].x != 0.0f || points[count - 1].x != 1.0f) return NXR_INVALID_PARAMETER;
  for (int i = 1; i < count; ++i)
    if (!(points[i].x > points[i - 1].x)) return NXR_INVALID_PARAMETER;
  if (!TryAssign(gains, static_cast<std::size_t>(half) + 1)) return NXR_OUT_OF_MEMORY;
  gains[0] = points[0].y;
  gains[half] = points[count - 1].y;
  int i = 0;
  for (int k = 1; k < half; ++k) {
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
  Transform(data, n, inverse == 0 ? 1 : -1);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_FFT_ComputePowerSpectrum(const float* data, int n, float* spectrum) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (!IsPowerOfTwo(n)) return NXR_FFT_BAD_LENGTH;
  if (!data || !spectrum) return NXR_NULL_DATA;
  std::vector<float> work;
  if (!TryAssign(work, 2 * static_cast<std::size_t>(n))) return NXR_OUT_OF_MEMORY;
  for (int i = 0; i < n; ++i) work[2 * i] = data[i];
  Transform(work.data(), n, 1);
  const auto power = [&](int k) { return work[2 * k] * work[2 * k] + work[2 * k + 1] * work[2 * k + 1]; };
  const int half = n / 2;
  spectrum[0] = power(0);
  spectrum[half] = power(half);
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
  for (int i = 0; i < n; ++i) work[2 * (offset + i)] = data[i];

  Transform(work.data(), length, 1);
  const auto scale = [&](int k, float gain) {
    work[2 * k] *= gain;
    work[2 * k + 1] *= gain;
  };
  scale(0, gains[0]);
  scale(half, gains[half]);
  for (int k = 1; k < half; ++k) {
    scale(k, gains[k]);
    scale(length - k, gains[k]);
  }
  Transform(work.data(), length, -1);
  for (int i = 0; i < n; ++i) data[i] = work[2 * (offset + i)] / static_cast<float>(length);
  return NXR_OK;
} NXR_CATCH_AS_STATUS
