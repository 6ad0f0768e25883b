// Dual kriging: building the interpolator solves one dense system of the
// sample covariances bordered by the drift monomials; evaluating it sums the
// covariance to every sample and the drift.
#include <cmath>
#include <cstdint>
#include <vector>

#include "nxr/arrays.h"
#include "nxr/core/boundary.h"
#include "nxr/kriging.h"
#include "nxr/lifecycle.h"
#include "nxr/numerics.h"
#include "nxr/numerics/work_memory.h"

namespace {

using nxr::TryAssign;
using nxr::numerics::WorkMatrix;

float Distance(const float* a, const float* b, int d) {
  double sum = 0.0;
  for (int i = 0; i < d; ++i) {
    const float diff = a[i] - b[i];
    sum += diff * diff;
  }
  return std::sqrt(static_cast<float>(sum));
}

float Covariance(int model, float h) {
  const double x = h;
  double c;
  switch (model) {
    case NXR_KRIGING_LINEAR_DECAY: c = std::max(0.0, 1.0 - x / 2.0); break;
    case NXR_KRIGING_THIN_PLATE: c = x * x * std::log(x + 1e-10); break;
    case NXR_KRIGING_CUBIC: c = x * x * x; break;
    case NXR_KRIGING_GAUSSIAN: c = std::exp(-x * x); break;
    default: c = x; break;
  }
  return static_cast<float>(c);
}

// Number of drift terms (p + 1)^d, saturated so that a huge value still
// compares as "more than the samples".
std::int64_t DriftTermCount(int d, int degree) {
  std::int64_t g = 1;
  for (int i = 0; i < d && g <= INT32_MAX; ++i) g *= static_cast<std::int64_t>(degree) + 1;
  return g;
}

// The monomials with every exponent 0..degree, in lexicographic order of
// the exponent tuple with the last coordinate's exponent varying fastest.
void Monomials(const float* x, int d, int degree, std::vector<int>& exponents, float* out) {
  std::fill(exponents.begin(), exponents.end(), 0);
  for (int term = 0;; ++term) {
    double m = 1.0;
    for (int i = 0; i < d; ++i)
      for (int e = 0; e < exponents[i]; ++e) m *= x[i];
    out[term] = static_cast<float>(m);
    int i = d - 1;
    while (i >= 0 && exponents[i] == degree) exponents[i--] = 0;
    if (i < 0) return;
    ++exponents[i];
  }
}

bool ValidShape(int d, int n, float** samples, int degree) {
  return d >= 1 && n >= 1 && degree >= 0 && samples != nullptr;
}

}  // namespace

NXR_API int NXR_CreateKrigingFunction(int d, int n, float** samples, int degree, int model,
                                      KrigingFunction* handle) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (!handle) return NXR_KRIGING_NULL_HANDLE;
  if (!ValidShape(d, n, samples, degree)) return NXR_INVALID_PARAMETER;
  const std::int64_t g64 = DriftTermCount(d, degree);
  if (g64 >= n) return NXR_KRIGING_TOO_FEW_SAMPLES;
  const int g = static_cast<int>(g64);
  const int size = n + g;

  int status = NXR_OK;
  *handle = NXR_CreateFloatVector(size, &status);
  WorkMatrix system;
  std::vector<float> rhs, monomials;
  std::vector<int> exponents;
  const auto fail = [&](int code) {
    int ignored;
    if (*handle) NXR_DestroyFloatVector(*handle, &ignored);
    *handle = nullptr;
    return code;
  };
  if (status != NXR_OK || !*handle || !system.Allocate(size, size) ||
      !TryAssign(rhs, static_cast<std::size_t>(size)) ||
      !TryAssign(monomials, static_cast<std::size_t>(g)) ||
      !TryAssign(exponents, static_cast<std::size_t>(d)))
    return fail(NXR_OUT_OF_MEMORY);

  for (int k = 0; k < n; ++k) rhs[k] = samples[k][d];
  for (int k = 0; k < n; ++k)
    for (int l = k; l < n; ++l)
      system[k][l] = system[l][k] = Covariance(model, Distance(samples[k], samples[l], d));
  for (int k = 0; k < n; ++k) {
    Monomials(samples[k], d, degree, exponents, monomials.data());
    for (int j = 0; j < g; ++j) system[k][n + j] = system[n + j][k] = monomials[j];
  }
  for (int k = 0; k < n; ++k) system[k][k] += samples[k][d + 1];

  if (NXR_LU_SolveSetOfLinearAlgebraicEquations(system.rows(), rhs.data(), size, 1) != NXR_OK)
    return fail(NXR_KRIGING_SOLVE_FAILED);
  std::copy(rhs.begin(), rhs.end(), *handle);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_InterpolateUsingKrigingFunction(int d, int n, float** samples, int degree,
                                                int model, const float* weights,
                                                const float* point, float* result) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (!weights) return NXR_KRIGING_NULL_HANDLE;
  if (!ValidShape(d, n, samples, degree)) return NXR_INVALID_PARAMETER;
  if (!point || !result) return NXR_NULL_DATA;
  const std::int64_t g64 = DriftTermCount(d, degree);
  if (g64 >= n) return NXR_KRIGING_TOO_FEW_SAMPLES;
  const int g = static_cast<int>(g64);

  std::vector<float> monomials;
  std::vector<int> exponents;
  if (!TryAssign(monomials, static_cast<std::size_t>(g)) ||
      !TryAssign(exponents, static_cast<std::size_t>(d)))
    return NXR_OUT_OF_MEMORY;
  float sum = 0.0f;
  for (int k = 0; k < n; ++k) sum += Covariance(model, Distance(samples[k], point, d)) * weights[k];
  Monomials(point, d, degree, exponents, monomials.data());
  for (int j = 0; j < g; ++j) sum += monomials[j] * weights[n + j];
  *result = sum;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DestroyKrigingFunction(int, int, int, KrigingFunction* handle) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (!handle || !*handle) return NXR_KRIGING_NULL_HANDLE;
  int status = NXR_OK;
  NXR_DestroyFloatVector(*handle, &status);
  *handle = nullptr;
  return NXR_OK;
} NXR_CATCH_AS_STATUS
