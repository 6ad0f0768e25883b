// Dual kriging: building the interpolator solves one dense system of the
// sample covariances bordered by the drift monomials; evaluating it sums the
// covariance to every sample and the drift. Interpolators over the same
// samples (a stage map's X and Y) share one factorisation and, with the
// samples held in columns, one pass over them per evaluation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "nxr/arrays.h"
#include "nxr/core/boundary.h"
#include "nxr/core/dispatch.h"
#include "nxr/kriging.h"
#include "nxr/lifecycle.h"
#include "nxr/numerics.h"
#include "nxr/numerics/linear_solve.h"
#include "nxr/numerics/work_memory.h"

namespace {

using nxr::TryAssign;
using nxr::numerics::SolveLinearSystems;
using nxr::numerics::WorkArray;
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

bool LinearModel(int model) {
  return model != NXR_KRIGING_LINEAR_DECAY && model != NXR_KRIGING_THIN_PLATE && model != NXR_KRIGING_CUBIC &&
         model != NXR_KRIGING_GAUSSIAN;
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
void Monomials(const float* x, int d, int degree, int* exponents, float* out) {
  std::fill_n(exponents, d, 0);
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

// Builds one interpolator per table over samples the tables share (their
// coordinates and nuggets): the system is made from the first table and
// factored once, each table's values being one right-hand side.
int CreateFunctions(int d, int n, float** const* tables, int count, int degree, int model,
                    KrigingFunction* handles) {
  const std::int64_t g64 = DriftTermCount(d, degree);
  if (g64 >= n) return NXR_KRIGING_TOO_FEW_SAMPLES;
  const int g = static_cast<int>(g64);
  const int size = n + g;
  float** samples = tables[0];

  const auto fail = [&](int code) {
    int ignored;
    for (int t = 0; t < count; ++t) {
      if (handles[t]) NXR_DestroyFloatVector(handles[t], &ignored);
      handles[t] = nullptr;
    }
    return code;
  };
  for (int t = 0; t < count; ++t) handles[t] = nullptr;
  for (int t = 0; t < count; ++t) {
    int status = NXR_OK;
    handles[t] = NXR_CreateFloatVector(size, &status);
    if (status != NXR_OK || !handles[t]) return fail(NXR_OUT_OF_MEMORY);
  }
  WorkMatrix system;
  std::vector<float> monomials;
  std::vector<int> exponents;
  if (!system.Allocate(size, size) || !TryAssign(monomials, static_cast<std::size_t>(g)) ||
      !TryAssign(exponents, static_cast<std::size_t>(d)))
    return fail(NXR_OUT_OF_MEMORY);

  // The weight vectors are the right-hand sides: values, then g zeros.
  for (int t = 0; t < count; ++t) {
    std::fill_n(handles[t], size, 0.0f);
    for (int k = 0; k < n; ++k) handles[t][k] = tables[t][k][d];
  }
  for (int k = 0; k < n; ++k)
    for (int l = k; l < n; ++l)
      system[k][l] = system[l][k] = Covariance(model, Distance(samples[k], samples[l], d));
  for (int k = 0; k < n; ++k) {
    Monomials(samples[k], d, degree, exponents.data(), monomials.data());
    for (int j = 0; j < g; ++j) system[k][n + j] = system[n + j][k] = monomials[j];
  }
  for (int k = 0; k < n; ++k) system[k][k] += samples[k][d + 1];

  if (SolveLinearSystems(system.rows(), size, handles, count, true) != NXR_OK)
    return fail(NXR_KRIGING_SOLVE_FAILED);
  return NXR_OK;
}

// The tables hold the same coordinates and nuggets, row by row.
bool ShareSamples(int d, int n, float** const* tables, int count) {
  for (int t = 0; t < count; ++t)
    if (!tables[t]) return false;
  for (int t = 1; t < count; ++t)
    for (int k = 0; k < n; ++k) {
      for (int i = 0; i < d; ++i)
        if (!(tables[t][k][i] == tables[0][k][i])) return false;
      if (!(tables[t][k][d + 1] == tables[0][k][d + 1])) return false;
    }
  return true;
}

}  // namespace

NXR_API int NXR_CreateKrigingFunction(int d, int n, float** samples, int degree, int model,
                                      KrigingFunction* handle) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (!handle) return NXR_KRIGING_NULL_HANDLE;
  if (!ValidShape(d, n, samples, degree)) return NXR_INVALID_PARAMETER;
  return CreateFunctions(d, n, &samples, 1, degree, model, handle);
} NXR_CATCH_AS_STATUS

NXR_API int NXR_CreateKrigingFunctions(int d, int n, float** const* tables, int count, int degree,
                                       int model, KrigingFunction* handles) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (!handles) return NXR_KRIGING_NULL_HANDLE;
  if (!tables || count < 1 || !ValidShape(d, n, tables[0], degree)) return NXR_INVALID_PARAMETER;
  if (DriftTermCount(d, degree) >= n) return NXR_KRIGING_TOO_FEW_SAMPLES;
  if (!ShareSamples(d, n, tables, count)) return NXR_INVALID_PARAMETER;
  return CreateFunctions(d, n, tables, count, degree, model, handles);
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
  Monomials(point, d, degree, exponents.data(), monomials.data());
  for (int j = 0; j < g; ++j) sum += monomials[j] * weights[n + j];
  *result = sum;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

namespace {

// Partial sums of an evaluation over sample columns: sample k adds to sum
// k % kLanes whatever the processor's vector width, so every clone gives
// the same bits. kChunk samples' covariances are made at a time.
constexpr int kLanes = 16;
constexpr int kChunk = 16 * kLanes;

// Distances of count samples in the plane to q. The squares and their sum
// in float give the bits of the sum accumulated in double and rounded once
// (a double holds the sum of two float squares closely enough that the
// second rounding never differs), so the pass runs in float lanes.
NXR_VECTOR_KERNEL(void, PlanarDistances, (const float* xs, const float* ys, int count, float qx, float qy, float* h),
                  (xs, ys, count, qx, qy, h)) {
  for (int k = 0; k < count; ++k) {
    const float dx = xs[k] - qx;
    const float dy = ys[k] - qy;
    const float dx2 = dx * dx;
    const float dy2 = dy * dy;
    h[k] = std::sqrt(dx2 + dy2);
  }
}

// Adds blocks x kLanes covariance-weight products to the partial sums.
NXR_VECTOR_KERNEL(void, AccumulateBlocks, (const float* c, const float* w, int blocks, float* sums),
                  (c, w, blocks, sums)) {
  float lanes[kLanes];
  std::copy_n(sums, kLanes, lanes);
  for (int b = 0; b < blocks; ++b, c += kLanes, w += kLanes)
    for (int lane = 0; lane < kLanes; ++lane) lanes[lane] += c[lane] * w[lane];
  std::copy_n(lanes, kLanes, sums);
}

}  // namespace

NXR_API int NXR_InterpolateUsingKrigingFunctions(int d, int n, const float* const* columns, int degree,
                                                 int model, int count, const KrigingFunction* functions,
                                                 const float* point, float* results) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (!functions || std::find(functions, functions + std::max(count, 0), nullptr) != functions + std::max(count, 0))
    return NXR_KRIGING_NULL_HANDLE;
  if (d < 1 || n < 1 || degree < 0 || count < 1 || !columns ||
      std::find(columns, columns + d, nullptr) != columns + d)
    return NXR_INVALID_PARAMETER;
  if (!point || !results) return NXR_NULL_DATA;
  const std::int64_t g64 = DriftTermCount(d, degree);
  if (g64 >= n) return NXR_KRIGING_TOO_FEW_SAMPLES;
  const int g = static_cast<int>(g64);

  WorkArray<float, 4 * kLanes> sums;
  WorkArray<float, 16> monomials;
  WorkArray<int, 4> exponents;
  if (!sums.Allocate(static_cast<std::size_t>(count) * kLanes) || !monomials.Allocate(static_cast<std::size_t>(g)) ||
      !exponents.Allocate(static_cast<std::size_t>(d)))
    return NXR_OUT_OF_MEMORY;
  float h[kChunk];
  for (int begin = 0; begin < n; begin += kChunk) {
    const int size = std::min(kChunk, n - begin);
    if (d == 2) {
      PlanarDistances(columns[0] + begin, columns[1] + begin, size, point[0], point[1], h);
    } else {
      for (int k = 0; k < size; ++k) {
        double sum = 0.0;
        for (int i = 0; i < d; ++i) {
          const float diff = columns[i][begin + k] - point[i];
          sum += diff * diff;
        }
        h[k] = std::sqrt(static_cast<float>(sum));
      }
    }
    // The linear model's covariance is the distance itself.
    if (!LinearModel(model))
      for (int k = 0; k < size; ++k) h[k] = Covariance(model, h[k]);
    const int blocks = size / kLanes;
    for (int f = 0; f < count; ++f) {
      float* laneSums = &sums[static_cast<std::size_t>(f) * kLanes];
      const float* w = functions[f] + begin;
      AccumulateBlocks(h, w, blocks, laneSums);
      for (int k = blocks * kLanes; k < size; ++k) laneSums[k % kLanes] += h[k] * w[k];
    }
  }
  Monomials(point, d, degree, exponents.data(), monomials.data());
  for (int f = 0; f < count; ++f) {
    float* laneSums = &sums[static_cast<std::size_t>(f) * kLanes];
    for (int width = kLanes / 2; width >= 1; width /= 2)
      for (int lane = 0; lane < width; ++lane) laneSums[lane] += laneSums[lane + width];
    float sum = laneSums[0];
    for (int j = 0; j < g; ++j) sum += monomials[j] * functions[f][n + j];
    results[f] = sum;
  }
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
