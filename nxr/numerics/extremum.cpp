// Sub-sample location of a peak or valley: the parabola through three
// samples, the middle one being the sampled extremum.
#include <cmath>

#include "nxr/core/boundary.h"
#include "nxr/core/library.h"
#include "nxr/lifecycle.h"
#include "nxr/numerics.h"
#include "nxr/numerics/work_memory.h"

namespace {

using nxr::SetStatus;

enum class Extremum { kMaximum, kMinimum };

NXR_POINT_2Df FindExtremum(Extremum kind, NXR_POINT_2Df p1, NXR_POINT_2Df p2, NXR_POINT_2Df p3,
                           int* status) {
  const NXR_POINT_2Df none{0.0f, 0.0f};
  if (NXR_IsLibraryInitialized() != 1) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return none;
  }
  const bool middleIsNotExtremum = kind == Extremum::kMaximum ? (p1.y > p2.y || p3.y > p2.y)
                                                              : (p1.y < p2.y || p3.y < p2.y);
  if (middleIsNotExtremum) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return none;
  }
  // A flat top (or bottom) needs no fit: the extremum is taken half-way
  // along the flat pair, raised by half the drop on the other side.
  if (p1.y == p2.y && p2.y == p3.y) {
    SetStatus(status, NXR_OK);
    return p2;
  }
  if (p1.y == p2.y) {
    SetStatus(status, NXR_OK);
    return {(p1.x + p2.x) * 0.5f, p2.y + (p2.y - p3.y) * 0.5f};
  }
  if (p2.y == p3.y) {
    SetStatus(status, NXR_OK);
    return {(p2.x + p3.x) * 0.5f, p2.y + (p2.y - p1.y) * 0.5f};
  }

  nxr::numerics::WorkMatrix m;
  if (!m.Allocate(3, 3)) {
    SetStatus(status, NXR_OUT_OF_MEMORY);
    return none;
  }
  const NXR_POINT_2Df p[3] = {p1, p2, p3};
  for (int k = 0; k < 3; ++k) {
    m[k][0] = 1.0f;
    m[k][1] = p[k].x;
    m[k][2] = p[k].x * p[k].x;
  }
  const int inverted = NXR_LU_InvertMatrix(m.rows(), 3);
  if (inverted != NXR_OK) {
    SetStatus(status, inverted);
    return none;
  }
  const float y[3] = {p1.y, p2.y, p3.y};
  float c[3];
  NXR_MultiplyFloatArrayByVector(m.rows(), y, c, 3, 3);
  // Collinear samples (possible when the middle abscissa is not between the
  // others) have no vertex.
  if (std::fabs(c[2]) < 1e-10f) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return none;
  }
  const float x = -c[1] / (2.0f * c[2]);
  SetStatus(status, NXR_OK);
  return {x, c[2] * x * x + c[1] * x + c[0]};
}

}  // namespace

NXR_API NXR_POINT_2Df NXR_FindMaxOf2DFunctUsingQuadInterpol(NXR_POINT_2Df p1, NXR_POINT_2Df p2,
                                                           NXR_POINT_2Df p3, int* status) try {
  return FindExtremum(Extremum::kMaximum, p1, p2, p3, status);
} NXR_CATCH_INTO(status)

NXR_API NXR_POINT_2Df NXR_FindMinOf2DFunctUsingQuadInterpol(NXR_POINT_2Df p1, NXR_POINT_2Df p2,
                                                           NXR_POINT_2Df p3, int* status) try {
  return FindExtremum(Extremum::kMinimum, p1, p2, p3, status);
} NXR_CATCH_INTO(status)

NXR_API float NXR_InterpolateLinearlyInOrderedIncreasingVector(const float* xs, const float* ys,
                                                               int n, float x, int* status) try {
  if (NXR_IsLibraryInitialized() != 1) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return 0.0f;
  }
  if (!xs || !ys || n < 1) {
    SetStatus(status, NXR_INVALID_PARAMETER);
    return 0.0f;
  }
  SetStatus(status, NXR_OK);
  if (n == 1 || x <= xs[0]) return ys[0];
  if (x >= xs[n - 1]) return ys[n - 1];
  int i = 0;
  while (i < n - 2 && !(x <= xs[i + 1])) ++i;
  const float dx = xs[i + 1] - xs[i];
  if (dx > 1e-10f) return ys[i] + (ys[i + 1] - ys[i]) * (x - xs[i]) / dx;
  return ys[i];
} NXR_CATCH_INTO(status)
