// Numerical routines: sub-sample extremum of three samples, linear
// interpolation in a table, LU decomposition and what is built on it, and
// matrix and vector products. All single precision; no state between calls.
//
// Matrices are row-pointer tables (element [i][j] is row i, column j) as made
// by the 2D array allocators; vectors are contiguous 32-bit elements.
#pragma once

#include "nxr/types.h"

enum NxrNumericsStatus : int {
  NXR_SINGULAR_MATRIX = 108,        // singular matrix found during decomposition
  NXR_ZERO_DIAGONAL_ELEMENT = 109,  // zero diagonal element in back-substitution
};

// Location and value of the extremum of the parabola through three samples,
// p2 being the sampled extremum. 15 (and the point (0, 0)) when p2 is not
// the extremum or the samples fit no parabola.
NXR_API NXR_POINT_2Df NXR_FindMaxOf2DFunctUsingQuadInterpol(NXR_POINT_2Df p1, NXR_POINT_2Df p2,
                                                           NXR_POINT_2Df p3, int* status);
NXR_API NXR_POINT_2Df NXR_FindMinOf2DFunctUsingQuadInterpol(NXR_POINT_2Df p1, NXR_POINT_2Df p2,
                                                           NXR_POINT_2Df p3, int* status);

// Ordinate at x in the table (xs increasing), clamped to the end ordinates.
NXR_API float NXR_InterpolateLinearlyInOrderedIncreasingVector(const float* xs, const float* ys,
                                                               int n, float x, int* status);

// Crout decomposition with implicit partial pivoting, in place: L below the
// diagonal (unit diagonal implied), U on and above it. permutation[j] is the
// row exchanged with row j; parity is +1 or -1.
NXR_API int NXR_LU_DecomposeMatrix(float** a, int n, int* permutation, float* parity);
// Solves with the factors of NXR_LU_DecomposeMatrix; b becomes the solution.
NXR_API int NXR_LU_BackSubstitute(float** a, int n, const int* permutation, float* b);
// Determinant of a (left unchanged); 108 and nothing written when singular.
NXR_API int NXR_LU_ComputeMatrixDeterminant(float** a, int n, float* determinant);
// Replaces a by its inverse; on failure a holds partial LU factors.
NXR_API int NXR_LU_InvertMatrix(float** a, int n);
// Solves a x = b (a unchanged, b becomes x); improve != 0 adds up to three
// passes of iterative improvement.
NXR_API int NXR_LU_SolveSetOfLinearAlgebraicEquations(float** a, float* b, int n, int improve);

// Products. The array-by-array forms take A as m x n and B as n x n; sums
// are accumulated in the destination, which must not be a factor. A count of
// zero or less does nothing and returns 0. Int forms wrap on overflow.
NXR_API int NXR_MultiplyFloatArrayByArray(float** a, float** b, float** c, int m, int n);
NXR_API int NXR_MultiplyFloatArrayByScalar(float** a, float s, float** c, int m, int n);
NXR_API int NXR_MultiplyFloatArrayByVector(float** a, const float* v, float* w, int m, int n);
NXR_API int NXR_MultiplyFloatVectorByScalar(const float* v, float s, float* w, int n);
NXR_API int NXR_MultiplyFloatVectorByVector(const float* u, const float* v, float* result, int n);
NXR_API int NXR_MultiplyIntArrayByArray(int** a, int** b, int** c, int m, int n);
NXR_API int NXR_MultiplyIntArrayByScalar(int** a, int s, int** c, int m, int n);
NXR_API int NXR_MultiplyIntArrayByVector(int** a, const int* v, int* w, int m, int n);
NXR_API int NXR_MultiplyIntVectorByScalar(const int* v, int s, int* w, int n);
NXR_API int NXR_MultiplyIntVectorByVector(const int* u, const int* v, int* result, int n);
