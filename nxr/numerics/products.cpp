// Matrix and vector products for float and int data. Int arithmetic wraps
// on overflow (done in unsigned so that it is defined).
#include <cstdint>

#include "nxr/core/boundary.h"
#include "nxr/lifecycle.h"
#include "nxr/numerics.h"

namespace {


// The float and int overloads of Mul and Add let one template serve both element types.
float Mul(float a, float b) { return a * b; }
int Mul(int a, int b) {
  // The product is kept modulo 2^32: 65536 * 65536 gives 0.
  return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
float Add(float a, float b) { return a + b; }
int Add(int a, int b) {
  // Wraps likewise: 2147483647 + 1 gives -2147483648.
  return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Here a and c are m x n and b is n x n. c must not share storage with a or b, because its entries
// are cleared and summed in place while the inputs are still being read.
template <typename T>
int ArrayByArray(T** a, T** b, T** c, int m, int n) {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  // Empty sizes succeed before the pointer checks and leave the output untouched; the other
  // products here do the same.
  if (m <= 0 || n <= 0) return NXR_OK;
  if (!a || !b || !c) return NXR_NULL_DATA;
  for (int r = 0; r < m; ++r)
    for (int i = 0; i < n; ++i) {
      c[r][i] = 0;
      for (int j = 0; j < n; ++j) c[r][i] = Add(c[r][i], Mul(a[r][j], b[j][i]));
    }
  return NXR_OK;
}

// Each entry depends only on its own counterpart, so c may be the same array as a.
template <typename T>
int ArrayByScalar(T** a, T s, T** c, int m, int n) {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (m <= 0 || n <= 0) return NXR_OK;
  if (!a || !c) return NXR_NULL_DATA;
  for (int r = 0; r < m; ++r)
    for (int col = 0; col < n; ++col) c[r][col] = Mul(s, a[r][col]);
  return NXR_OK;
}

// v has n entries and w has m. w must not overlap v, since w[r] is written while later rows still
// read v.
template <typename T>
int ArrayByVector(T** a, const T* v, T* w, int m, int n) {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (m <= 0 || n <= 0) return NXR_OK;
  if (!a || !v || !w) return NXR_NULL_DATA;
  for (int r = 0; r < m; ++r) {
    w[r] = 0;
    for (int col = 0; col < n; ++col) w[r] = Add(w[r], Mul(a[r][col], v[col]));
  }
  return NXR_OK;
}

// Works element by element, so w may be v itself.
template <typename T>
int VectorByScalar(const T* v, T s, T* w, int n) {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (n <= 0) return NXR_OK;
  if (!v || !w) return NXR_NULL_DATA;
  for (int i = 0; i < n; ++i) w[i] = Mul(s, v[i]);
  return NXR_OK;
}

template <typename T>
int VectorByVector(const T* u, const T* v, T* result, int n) {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (n <= 0) return NXR_OK;
  if (!u || !v || !result) return NXR_NULL_DATA;
  // The sum is kept in a local and stored once at the end, so result may point into u or v. With n
  // of zero or less, *result is not set to 0 but left as it was.
  T sum = 0;
  for (int i = 0; i < n; ++i) sum = Add(sum, Mul(u[i], v[i]));
  *result = sum;
  return NXR_OK;
}

}  // namespace

NXR_API int NXR_MultiplyFloatArrayByArray(float** a, float** b, float** c, int m, int n) try {
  // The pointer types select T, here float, and with it the plain float arithmetic; the template
  // does the state, size and null checks.
  return ArrayByArray(a, b, c, m, n);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_MultiplyFloatArrayByScalar(float** a, float s, float** c, int m, int n) try {
  return ArrayByScalar(a, s, c, m, n);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_MultiplyFloatArrayByVector(float** a, const float* v, float* w, int m, int n) try {
  return ArrayByVector(a, v, w, m, n);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_MultiplyFloatVectorByScalar(const float* v, float s, float* w, int n) try {
  return VectorByScalar(v, s, w, n);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_MultiplyFloatVectorByVector(const float* u, const float* v, float* result,
                                            int n) try {
  return VectorByVector(u, v, result, n);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_MultiplyIntArrayByArray(int** a, int** b, int** c, int m, int n) try {
  // With T as int, both the products and the running sums wrap, so an overflow is not reported in
  // the status.
  return ArrayByArray(a, b, c, m, n);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_MultiplyIntArrayByScalar(int** a, int s, int** c, int m, int n) try {
  return ArrayByScalar(a, s, c, m, n);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_MultiplyIntArrayByVector(int** a, const int* v, int* w, int m, int n) try {
  return ArrayByVector(a, v, w, m, n);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_MultiplyIntVectorByScalar(const int* v, int s, int* w, int n) try {
  return VectorByScalar(v, s, w, n);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_MultiplyIntVectorByVector(const int* u, const int* v, int* result, int n) try {
  return VectorByVector(u, v, result, n);
} NXR_CATCH_AS_STATUS
