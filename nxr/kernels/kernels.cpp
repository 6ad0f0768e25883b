// Derivative-of-Gaussian kernel tables of the kernel gradient.
#include "nxr/kernels/kernels.h"

#include <cmath>

#include "nxr/arrays.h"
#include "nxr/core/library.h"

namespace nxr {
namespace {

// Allocates four small float tables, fills them in pairs with normalised Gaussian-derivative
// weights and hands them out through one shared struct. Loading the code registers the build and
// release functions, and readers get null until all four pointers are set. Build and release
// change the shared struct without a lock.
DerivativeKernelTables g_tables{nullptr, nullptr, nullptr, nullptr};

// The exponent divides by 2s, not 2s^2: the tables' values depend on it.
float GaussianWeight(float a, float s) {
  return std::exp(-(a * a) / (2.0f * s)) * (1.0f / (std::sqrt(6.2831855f) * s));
}

// Fills one pair with samples spread by `spacing`; each table is scaled so
// that its positive entries sum to 1.
void FillDerivativePair(float** ky, float** kx, float spacing) {
  const int n = kGradientKernelSize;
  const int hw = kGradientHalfWidth;
  const float s = static_cast<float>(n) * kGradientKernelSpread;
  float sumY = 0.0f, sumX = 0.0f;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      const float y = static_cast<float>(r - hw) / spacing;
      const float x = static_cast<float>(c - hw) / spacing;
      const float g = GaussianWeight(y, s) * GaussianWeight(x, s);
      // The minus sign makes the entries before the centre positive: at spacing 1, row 0 of ky has
      // y = -1 and row 2 has y = 1.
      ky[r][c] = -(y * g) / (s * s);
      kx[r][c] = -(x * g) / (s * s);
      if (ky[r][c] > 0.0f) sumY += ky[r][c];
      if (kx[r][c] > 0.0f) sumX += kx[r][c];
    }
  }
  // Constant factors cancel here. With s = 0.75 and spacing 1, row 0 of ky becomes about 0.253,
  // 0.493, 0.253 and row 2 its negative. The sums cannot be zero, since row 0 and column 0 are
  // positive.
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      ky[r][c] /= sumY;
      kx[r][c] /= sumX;
    }
  }
}

const bool registered = [] {
  RegisterDerivativeKernels({&BuildDerivativeKernels, &ReleaseDerivativeKernels});
  return true;
}();

}  // namespace

int BuildDerivativeKernels() {
  float*** tables[] = {&g_tables.y, &g_tables.x, &g_tables.yStretched, &g_tables.xStretched};
  for (float*** table : tables) {
    int status = 0;
    *table = NXR_CreateFloatArray(kGradientKernelSize, kGradientKernelSize, &status);
    if (!*table) return NXR_OUT_OF_MEMORY;
  }
  FillDerivativePair(g_tables.y, g_tables.x, 1.0f);
  const float cos45 = static_cast<float>(std::cos(0.785398163397448));
  // Dividing by cos45 puts the outer samples at about 1.414 instead of 1.
  FillDerivativePair(g_tables.yStretched, g_tables.xStretched, cos45);
  return NXR_OK;
}

void ReleaseDerivativeKernels() {
  float*** tables[] = {&g_tables.y, &g_tables.x, &g_tables.yStretched, &g_tables.xStretched};
  for (float*** table : tables) {
    // Skipping null entries lets this run after a partly failed build or a second time.
    if (!*table) continue;
    int status = 0;
    NXR_DestroyFloatArray(*table, kGradientKernelSize, &status);
    *table = nullptr;
  }
}

const DerivativeKernelTables* DerivativeKernels() {
  if (!g_tables.y || !g_tables.x || !g_tables.yStretched || !g_tables.xStretched) return nullptr;
  return &g_tables;
}

}  // namespace nxr
