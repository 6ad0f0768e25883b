// Sub-sample location of a peak or valley: the parabola through three
// samples, the middle one being the sampled extremum.
#include <cmath>
#include <cstring>

#include "nxr/core/boundary.h"
#include "nxr/core/library.h"
#include "nxr/lifecycle.h"
#include "nxr/numerics.h"

namespace {

using nxr::SetStatus;

enum class Extremum { kMaximum, kMinimum };

// The inverted matrix of the quadratic through three abscissae, and how the
// inversion went; only a successful one is kept.
struct InverseMemo {
  bool valid = false;
  float abscissae[3] = {};
  float rows[3][3] = {};
  int status = NXR_OK;
};

// The fits along a profile all use the abscissae -1, 0 and 1, thousands of
// times a pass; the inversion of the last ones is kept (per thread) instead
// of being redone. Same abscissae bit for bit, same inverse.
const InverseMemo& InverseFor(const float abscissae[3]) {
  thread_local InverseMemo memo;
  if (memo.valid && std::memcmp(memo.abscissae, abscissae, sizeof memo.abscissae) == 0) return memo;
  memo.valid = false;
  std::memcpy(memo.abscissae, abscissae, sizeof memo.abscissae);
  for (int k = 0; k < 3; ++k) {
    memo.rows[k][0] = 1.0f;
    memo.rows[k][1] = abscissae[k];
    memo.rows[k][2] = abscissae[k] * abscissae[k];
  }
  float* table[3] = {memo.rows[0], memo.rows[1], memo.rows[2]};
  memo.status = NXR_LU_InvertMatrix(table, 3);
  memo.valid = memo.status == NXR_OK;
  return memo;
}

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

  const float abscissae[3] = {p1.x, p2.x, p3.x};
  const InverseMemo& inverse = InverseFor(abscissae);
  if (inverse.status != NXR_OK) {
    SetStatus(status, inverse.status);
    return none;
  }
  float rows[3][3];
  std::memcpy(rows, inverse.rows, sizeof rows);
  float* table[3] = {rows[0], rows[1], rows[2]};
  const float y[3] = {p1.y, p2.y, p3.y};
  float c[3];
  NXR_MultiplyFloatArrayByVector(table, y, c, 3, 3);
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
