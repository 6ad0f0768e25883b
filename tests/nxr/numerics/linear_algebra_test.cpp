/*
 * Checks the library's LU routines and its array and vector products on small systems whose
 * answers can be worked out by hand. The LU tests cover decomposition, determinant, inversion,
 * solving and back substitution, including which arguments survive a call and which are
 * overwritten. Most tests run under a fixture that initialises the library before each one, while
 * the last shuts it down itself and so uses a plain test. Failures are expected as status codes,
 * often with a check that the caller's data was left alone.
 */
#include <cmath>
#include <vector>

#include "nxr/numerics.h"
#include "numerics_fixture.h"

namespace {

using LinearAlgebra = InitializedLibrary;

TEST_F(LinearAlgebra, DecompositionRefusesRowsThatAreZeroOrTiny) {
  // A row counts as zero by magnitude, not by exact equality, so the negative value must be
  // refused as well.
  for (float tiny : {0.0f, 1e-11f, -1e-10f}) {
    Matrix a(3, 3, {1, 2, 3, tiny, tiny, tiny, 4, 5, 7});
    int permutation[3] = {-1, -1, -1};
    float parity = 0.0f;
    EXPECT_EQ(NXR_LU_DecomposeMatrix(a.get(), 3, permutation, &parity), NXR_SINGULAR_MATRIX);
    // Stopped before any elimination: the first row is untouched.
    EXPECT_EQ(a[0][0], 1.0f);
    EXPECT_EQ(a[0][2], 3.0f);
  }
}

TEST_F(LinearAlgebra, DecompositionFindsLinearlyDependentRowsSingular) {
  // The second row is twice the first, yet no row is zero on input; the zero row only appears
  // during elimination, as 2 - 2*1, 4 - 2*2, 6 - 2*3.
  Matrix a(3, 3, {1, 2, 3, 2, 4, 6, 1, 0, 1});
  int permutation[3];
  float parity;
  EXPECT_EQ(NXR_LU_DecomposeMatrix(a.get(), 3, permutation, &parity), NXR_SINGULAR_MATRIX);
}

TEST_F(LinearAlgebra, DecompositionReproducesTheRowPermutedMatrix) {
  const float original[3][3] = {{2, 1, 1}, {4, -6, 0}, {-2, 7, 2}};
  Matrix a(3, 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = original[i][j];
  int permutation[3];
  float parity = 0.0f;
  ASSERT_EQ(NXR_LU_DecomposeMatrix(a.get(), 3, permutation, &parity), NXR_OK);
  // Parity is the sign of the row exchanges. Either sign is accepted, because the choice of pivots
  // is left to the routine.
  EXPECT_TRUE(parity == 1.0f || parity == -1.0f);
  // Apply the recorded exchanges to the original and compare with L * U.
  float permuted[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) permuted[i][j] = original[i][j];
  // Entry j names the row exchanged with row j at step j, not the final place of a row, so the
  // swaps must be replayed in ascending order.
  for (int j = 0; j < 3; ++j)
    for (int c = 0; c < 3; ++c) std::swap(permuted[j][c], permuted[permutation[j]][c]);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float sum = 0.0f;
      // Both factors share one array: U on and above the diagonal, L below it with its unit
      // diagonal implied. Hence the factor 1 when k == i, and the stop at min(i, j), past which
      // one factor is zero. For i = 2, j = 1 the sum is a[2][0]*a[0][1] + a[2][1]*a[1][1].
      for (int k = 0; k <= std::min(i, j); ++k) sum += (k == i ? 1.0f : a[i][k]) * a[k][j];
      EXPECT_NEAR(sum, permuted[i][j], 1e-5f) << i << "," << j;
    }
}

TEST_F(LinearAlgebra, DeterminantKeepsTheMatrixAndCountsRowExchanges) {
  struct Case {
    int n;
    std::vector<float> values;
    float expected;
  };
  // The first case has a zero in the top left corner and needs one exchange, which turns the pivot
  // product 1*1 into -1. The third expands to 2*(3*2 - 2*1) + 1*(1*1 - 3*1) = 6.
  const Case cases[] = {
      {2, {0, 1, 1, 0}, -1.0f},
      {2, {3, 0, 0, 2}, 6.0f},
      {3, {2, 0, 1, 1, 3, 2, 1, 1, 2}, 6.0f},
      {1, {-4}, -4.0f},
  };
  for (const Case& c : cases) {
    Matrix a(c.n, c.n);
    for (int i = 0; i < c.n * c.n; ++i) a[i / c.n][i % c.n] = c.values[i];
    float det = 0.0f;
    ASSERT_EQ(NXR_LU_ComputeMatrixDeterminant(a.get(), c.n, &det), NXR_OK);
    EXPECT_NEAR(det, c.expected, 1e-5f);
    for (int i = 0; i < c.n * c.n; ++i) EXPECT_EQ(a[i / c.n][i % c.n], c.values[i]);
  }
}

TEST_F(LinearAlgebra, DeterminantOfASingularMatrixIsAnErrorNotZero) {
  Matrix a(2, 2, {1, 2, 2, 4});
  float det = 42.0f;
  EXPECT_EQ(NXR_LU_ComputeMatrixDeterminant(a.get(), 2, &det), NXR_SINGULAR_MATRIX);
  // The output is written only on success, so a caller must test the status and not look for a
  // determinant of 0.
  EXPECT_EQ(det, 42.0f);
}

TEST_F(LinearAlgebra, InverseTimesMatrixIsTheIdentity) {
  const float values[] = {4, 7, 2, 3, 6, 1, 2, 5, 3};
  Matrix a(3, 3), inverse(3, 3), product(3, 3);
  // Inversion works in place, so a second copy keeps the original for the product.
  for (int i = 0; i < 9; ++i) a[i / 3][i % 3] = inverse[i / 3][i % 3] = values[i];
  ASSERT_EQ(NXR_LU_InvertMatrix(inverse.get(), 3), NXR_OK);
  ASSERT_EQ(NXR_MultiplyFloatArrayByArray(a.get(), inverse.get(), product.get(), 3, 3), NXR_OK);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(product[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
}

TEST_F(LinearAlgebra, SolveWithAndWithoutImprovementAgreesAndKeepsTheMatrix) {
  const float values[] = {10, -1, 2, 0, -1, 11, -1, 3, 2, -1, 10, -1, 0, 3, -1, 8};
  const float expected[] = {1, 2, -1, 1};
  const float rhs[] = {6, 25, -11, 15};
  // The right-hand side is replaced by the solution, so each pass builds a fresh b. The first
  // equation checks as 10*1 - 1*2 + 2*(-1) + 0*1 = 6.
  for (int improve : {0, 1}) {
    Matrix a(4, 4);
    for (int i = 0; i < 16; ++i) a[i / 4][i % 4] = values[i];
    float b[4] = {rhs[0], rhs[1], rhs[2], rhs[3]};
    ASSERT_EQ(NXR_LU_SolveSetOfLinearAlgebraicEquations(a.get(), b, 4, improve), NXR_OK);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], expected[i], 1e-5f) << "improve " << improve;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a[i / 4][i % 4], values[i]);
  }
}

TEST_F(LinearAlgebra, SolveOfASingularSystemLeavesMatrixAndReportsIt) {
  Matrix a(2, 2, {1, 1, 1, 1});
  float b[2] = {1, 2};
  EXPECT_EQ(NXR_LU_SolveSetOfLinearAlgebraicEquations(a.get(), b, 2, 1), NXR_SINGULAR_MATRIX);
  EXPECT_EQ(a[1][1], 1.0f);
}

TEST_F(LinearAlgebra, BackSubstitutionRefusesAPermutationOutsideTheMatrix) {
  Matrix a(2, 2, {1, 0, 0, 1});
  // With two rows the valid indices are 0 and 1; following 7 would read b outside its bounds.
  const int permutation[2] = {0, 7};
  float b[2] = {1, 1};
  EXPECT_EQ(NXR_LU_BackSubstitute(a.get(), 2, permutation, b), NXR_INVALID_PARAMETER);
}

TEST_F(LinearAlgebra, BackSubstitutionStopsOnAZeroDiagonal) {
  // The input is taken as already factored, so lu[1][1] = 0 is the divisor for the last unknown
  // and has to be caught here, not by the decomposition.
  Matrix lu(2, 2, {1, 1, 0, 0});
  const int permutation[2] = {0, 1};
  float b[2] = {1, 1};
  EXPECT_EQ(NXR_LU_BackSubstitute(lu.get(), 2, permutation, b), NXR_ZERO_DIAGONAL_ELEMENT);
}

TEST_F(LinearAlgebra, ProductsFollowTheirDefinitions) {
  Matrix a(2, 3, {1, 2, 3, 4, 5, 6});
  Matrix b(3, 3, {1, 0, 1, 0, 1, 0, 2, 0, 0});
  Matrix c(2, 3);
  // The sizes 2 and 3 describe the left operand and the result; the right operand is square, 3 by
  // 3. The first entry is 1*1 + 2*0 + 3*2 = 7.
  ASSERT_EQ(NXR_MultiplyFloatArrayByArray(a.get(), b.get(), c.get(), 2, 3), NXR_OK);
  const float product[2][3] = {{7, 2, 1}, {16, 5, 4}};
  for (int r = 0; r < 2; ++r)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c[r][i], product[r][i]);

  ASSERT_EQ(NXR_MultiplyFloatArrayByScalar(a.get(), -2.0f, c.get(), 2, 3), NXR_OK);
  EXPECT_EQ(c[1][2], -12.0f);
  const float v[3] = {1, -1, 2};
  float w[2];
  ASSERT_EQ(NXR_MultiplyFloatArrayByVector(a.get(), v, w, 2, 3), NXR_OK);
  EXPECT_EQ(w[0], 5.0f);
  EXPECT_EQ(w[1], 11.0f);
  float scaled[3], dot = 0.0f;
  ASSERT_EQ(NXR_MultiplyFloatVectorByScalar(v, 3.0f, scaled, 3), NXR_OK);
  EXPECT_EQ(scaled[2], 6.0f);
  // The dot product is 1*3 + (-1)*(-3) + 2*6 = 18. Small whole numbers are exact in float, which
  // allows equality checks.
  ASSERT_EQ(NXR_MultiplyFloatVectorByVector(v, scaled, &dot, 3), NXR_OK);
  EXPECT_EQ(dot, 18.0f);
}

TEST_F(LinearAlgebra, IntProductsWrapOnOverflow) {
  const int big[2] = {0x40000000, 0x40000000};
  const int two[2] = {2, 2};
  int dot = 0;
  ASSERT_EQ(NXR_MultiplyIntVectorByVector(big, two, &dot, 2), NXR_OK);
  EXPECT_EQ(dot, 0);  // 2^31 + 2^31 wraps to 0
  int scaled[2];
  ASSERT_EQ(NXR_MultiplyIntVectorByScalar(big, 2, scaled, 2), NXR_OK);
  // 0x40000000 is 2^30, so doubling gives 2^31, one past the largest int, which wraps to the
  // smallest.
  EXPECT_EQ(scaled[0], INT32_MIN);
}

TEST_F(LinearAlgebra, EmptyProductsWriteNothing) {
  float w[1] = {9.0f};
  float result = 9.0f;
  const float v[1] = {1.0f};
  // A zero or negative dimension is a successful no-op, so null arrays are accepted with it. The
  // empty dot product keeps the old 9 and does not store 0.
  EXPECT_EQ(NXR_MultiplyFloatArrayByVector(nullptr, v, w, 0, 3), NXR_OK);
  EXPECT_EQ(NXR_MultiplyFloatVectorByVector(v, v, &result, 0), NXR_OK);
  EXPECT_EQ(NXR_MultiplyFloatArrayByArray(nullptr, nullptr, nullptr, 2, -1), NXR_OK);
  EXPECT_EQ(w[0], 9.0f);
  EXPECT_EQ(result, 9.0f);
}

TEST(NumericsUninitialized, EveryRoutineAnswersNotInitialized) {
  // Undoes any initialisation left by earlier tests; the fixture initialises again for those that
  // follow.
  NXR_Shutdown();
  int status = 0;
  const NXR_POINT_2Df p = NXR_FindMaxOf2DFunctUsingQuadInterpol({0, 1}, {1, 3}, {2, 1}, &status);
  EXPECT_EQ(status, NXR_NOT_INITIALIZED);
  EXPECT_EQ(p.x, 0.0f);
  const float xs[1] = {0}, ys[1] = {5};
  // The only sample is 5 at position 0, so the returned 0 comes from the refusal and not from
  // interpolation.
  EXPECT_EQ(NXR_InterpolateLinearlyInOrderedIncreasingVector(xs, ys, 1, 0, &status), 0.0f);
  EXPECT_EQ(status, NXR_NOT_INITIALIZED);
  float row[1] = {2.0f};
  float* a[1] = {row};
  float det = 7.0f;
  EXPECT_EQ(NXR_LU_ComputeMatrixDeterminant(a, 1, &det), NXR_NOT_INITIALIZED);
  EXPECT_EQ(det, 7.0f);
  EXPECT_EQ(NXR_LU_InvertMatrix(a, 1), NXR_NOT_INITIALIZED);
  EXPECT_EQ(row[0], 2.0f);
  EXPECT_EQ(NXR_MultiplyFloatVectorByVector(row, row, &det, 1), NXR_NOT_INITIALIZED);
}

}  // namespace
