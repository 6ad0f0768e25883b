// LU decomposition (Crout, implicit partial pivoting) and the operations
// built on it: back-substitution, determinant, inverse and linear solve
// with optional iterative improvement.
#include <algorithm>
#include <cmath>
#include <vector>

#include "nxr/core/boundary.h"
#include "nxr/lifecycle.h"
#include "nxr/numerics.h"
#include "nxr/numerics/linear_solve.h"
#include "nxr/numerics/work_memory.h"

namespace {

using nxr::TryAssign;
using nxr::numerics::kLocalOrder;
using nxr::numerics::WorkArray;
using nxr::numerics::WorkMatrix;

// An absolute limit, not scaled to the matrix: a row's largest entry, a pivot or a diagonal
// divisor of this magnitude or less stops the work, so a matrix whose entries are all 1e-11 counts
// as singular.
constexpr float kTiny = 1e-10f;

// Works in place, column by column. On success the diagonal and above hold U, and below it lie the
// multipliers of a unit lower triangle. permutation[j] is the row swapped with j at step j, so the
// swaps must be replayed in order. For {{0, 2}, {4, 1}} the result is {{4, 1}, {0, 2}},
// permutation {1, 1} and parity -1. A singular status can leave a partly factored.
int Decompose(float** a, int n, int* permutation, float* parity) {
  WorkArray<float, kLocalOrder> scale;
  if (!scale.Allocate(static_cast<std::size_t>(n))) return NXR_OUT_OF_MEMORY;
  *parity = 1.0f;
  for (int i = 0; i < n; ++i) {
    float largest = 0.0f;
    for (int j = 0; j < n; ++j) largest = std::max(largest, std::fabs(a[i][j]));
    if (largest <= kTiny) return NXR_SINGULAR_MATRIX;
    scale[i] = 1.0f / largest;
  }
  for (int j = 0; j < n; ++j) {
    // Entries above the diagonal need the finished ones higher in this column, hence i runs
    // downwards.
    for (int i = 0; i < j; ++i) {
      float sum = a[i][j];
      for (int k = 0; k < i; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
    }
    float best = 0.0f;
    int pivot = j;
    for (int i = j; i < n; ++i) {
      float sum = a[i][j];
      // These sums stay undivided until the pivot is known, since any of the rows j and below may
      // supply it.
      for (int k = 0; k < j; ++k) sum -= a[i][k] * a[k][j];
      a[i][j] = sum;
      const float merit = scale[i] * std::fabs(sum);
      // On equal merits the later row wins.
      if (merit >= best) {
        best = merit;
        pivot = i;
      }
    }
    if (pivot != j) {
      // Whole rows move, so the multipliers already stored to the left stay with their row.
      for (int k = 0; k < n; ++k) std::swap(a[pivot][k], a[j][k]);
      *parity = -*parity;
      // Row j's old scale follows it to its new place; scale[j] needs no update because later
      // columns look only at rows below j.
      scale[pivot] = scale[j];
    }
    permutation[j] = pivot;
    if (std::fabs(a[j][j]) <= kTiny) return NXR_SINGULAR_MATRIX;
    if (j < n - 1) {
      const float inverse = 1.0f / a[j][j];
      for (int i = j + 1; i < n; ++i) a[i][j] *= inverse;
    }
  }
  return NXR_OK;
}

// Takes the factors and swaps left by Decompose and overwrites b with the solution. With the
// factors of {{0, 2}, {4, 1}} and b = {2, 5}, the swap gives {5, 2}, the forward pass leaves it
// so, and the backward pass yields {1, 1}.
int BackSubstitute(float** a, int n, const int* permutation, float* b) {
  // Checked in full before the first write, so a bad index leaves b as it was.
  for (int i = 0; i < n; ++i)
    if (permutation[i] < 0 || permutation[i] >= n) return NXR_INVALID_PARAMETER;
  int firstNonZero = -1;
  for (int i = 0; i < n; ++i) {
    const int row = permutation[i];
    float sum = b[row];
    b[row] = b[i];
    // Leading zeros of b contribute nothing, so the inner sum starts at the first nonzero entry;
    // this shortens the work for the unit columns of an inverse.
    if (firstNonZero >= 0) {
      for (int j = firstNonZero; j < i; ++j) sum -= a[i][j] * b[j];
    } else if (sum != 0.0f) {
      firstNonZero = i;
    }
    b[i] = sum;
  }
  for (int i = n - 1; i >= 0; --i) {
    float sum = b[i];
    for (int j = i + 1; j < n; ++j) sum -= a[i][j] * b[j];
    if (std::fabs(a[i][i]) <= kTiny) return NXR_ZERO_DIAGONAL_ELEMENT;
    b[i] = sum / a[i][i];
  }
  return NXR_OK;
}

// Decompose overwrites its input, so callers that must preserve a factor this copy.
bool CopyMatrix(float** a, int n, WorkMatrix& copy) {
  if (!copy.Allocate(n, n)) return false;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) copy[i][j] = a[i][j];
  return true;
}

}  // namespace

NXR_API int NXR_LU_DecomposeMatrix(float** a, int n, int* permutation, float* parity) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  // An empty system succeeds before the pointers are looked at.
  if (n <= 0) return NXR_OK;
  if (!a || !permutation || !parity) return NXR_NULL_DATA;
  return Decompose(a, n, permutation, parity);
} NXR_CATCH_AS_STATUS

NXR_API int NXR_LU_BackSubstitute(float** a, int n, const int* permutation, float* b) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (n <= 0) return NXR_OK;
  if (!a || !permutation || !b) return NXR_NULL_DATA;
  return BackSubstitute(a, n, permutation, b);
} NXR_CATCH_AS_STATUS

NXR_API int NXR_LU_ComputeMatrixDeterminant(float** a, int n, float* determinant) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (!a || !determinant) return NXR_NULL_DATA;
  // Unlike the neighbouring functions, an order of zero or less is an error here.
  if (n <= 0) return NXR_INVALID_PARAMETER;
  WorkMatrix lu;
  std::vector<int> permutation;
  if (!CopyMatrix(a, n, lu) || !TryAssign(permutation, static_cast<std::size_t>(n)))
    return NXR_OUT_OF_MEMORY;
  float parity = 1.0f;
  const int status = Decompose(lu.rows(), n, permutation.data(), &parity);
  // A matrix found singular returns that status and leaves *determinant unwritten, rather than
  // storing 0.
  if (status != NXR_OK) return status;
  // Each row swap flips the sign, so the product of the pivots starts from parity: -1 * 4 * 2 = -8
  // for {{0, 2}, {4, 1}}.
  double product = parity;
  for (int i = 0; i < n; ++i) product *= lu[i][i];
  *determinant = static_cast<float>(product);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_LU_InvertMatrix(float** a, int n) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (n <= 0) return NXR_OK;
  if (!a) return NXR_NULL_DATA;
  // The result is gathered apart because a holds the factors until the last column is solved.
  WorkMatrix inverse;
  WorkArray<int, kLocalOrder> permutation;
  WorkArray<float, kLocalOrder> column;
  if (!inverse.Allocate(n, n) || !permutation.Allocate(static_cast<std::size_t>(n)) ||
      !column.Allocate(static_cast<std::size_t>(n)))
    return NXR_OUT_OF_MEMORY;
  float parity = 1.0f;
  // From here a no longer holds the caller's matrix, so an error return leaves factors, possibly
  // incomplete, in it.
  int status = Decompose(a, n, permutation.data(), &parity);
  if (status != NXR_OK) return status;
  for (int j = 0; j < n; ++j) {
    std::fill_n(column.data(), n, 0.0f);
    column[j] = 1.0f;
    status = BackSubstitute(a, n, permutation.data(), column.data());
    if (status != NXR_OK) return status;
    for (int i = 0; i < n; ++i) inverse[i][j] = column[i];
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) a[i][j] = inverse[i][j];
  return NXR_OK;
} NXR_CATCH_AS_STATUS

namespace nxr::numerics {

int SolveLinearSystems(float** a, int n, float* const* b, int count, bool improve) {
  WorkMatrix lu;
  std::vector<int> permutation;
  std::vector<float> rhs, residual;
  if (!CopyMatrix(a, n, lu) || !TryAssign(permutation, static_cast<std::size_t>(n)) ||
      !TryAssign(rhs, static_cast<std::size_t>(n)) || !TryAssign(residual, static_cast<std::size_t>(n)))
    return NXR_OUT_OF_MEMORY;
  float parity = 1.0f;
  int status = Decompose(lu.rows(), n, permutation.data(), &parity);
  if (status != NXR_OK) return status;
  for (int s = 0; s < count; ++s) {
    float* x = b[s];
    // BackSubstitute replaces x, while the residuals below still need the original right-hand
    // side.
    std::copy(x, x + n, rhs.begin());
    status = BackSubstitute(lu.rows(), n, permutation.data(), x);
    if (status != NXR_OK) return status;
    if (!improve) continue;
    for (int pass = 0; pass < 3; ++pass) {
      for (int i = 0; i < n; ++i) {
        // Forms a x - b from the untouched matrix, accumulating in double because the terms nearly
        // cancel. Solving for this residual gives the error in x, which is then subtracted.
        double sum = -rhs[i];
        for (int j = 0; j < n; ++j) sum += a[i][j] * x[j];
        residual[i] = static_cast<float>(sum);
      }
      status = BackSubstitute(lu.rows(), n, permutation.data(), residual.data());
      if (status != NXR_OK) return status;
      double solutionSize = 0.0, errorSize = 0.0;
      for (int i = 0; i < n; ++i) {
        solutionSize += std::fabs(x[i]);
        errorSize += std::fabs(residual[i]);
        x[i] -= residual[i];
      }
      // The test follows the update, so the last correction is kept. With magnitudes in x summing
      // to 200, corrections summing to 0.002 or less end the passes; a solution near zero ends
      // them too, as the ratio would mean little.
      if (errorSize <= solutionSize * static_cast<double>(1e-5f) || solutionSize <= 1e-10) break;
    }
  }
  return NXR_OK;
}

}  // namespace nxr::numerics

NXR_API int NXR_LU_SolveSetOfLinearAlgebraicEquations(float** a, float* b, int n, int improve) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (n <= 0) return NXR_OK;
  if (!a || !b) return NXR_NULL_DATA;
  // The single vector is passed as a list of one, so b receives the solution.
  return nxr::numerics::SolveLinearSystems(a, n, &b, 1, improve != 0);
} NXR_CATCH_AS_STATUS
