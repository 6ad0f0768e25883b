// Vectors and 2D/3D arrays of the library. One implementation per shape
// serves every element type: only the element size differs.
#include "nxr/arrays.h"

#include <cstdlib>

#include "nxr/core/allocation.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"

namespace nxr {
namespace {

// Zeroed block of n elements; n = 0 still yields a distinct pointer so that
// an empty vector is told apart from a failure.
void* AllocateBlock(int n, std::size_t size) {
  if (n < 0) return nullptr;
  return std::calloc(n == 0 ? 1 : static_cast<std::size_t>(n), size);
}

// The frame every create export shares: 1 before initialisation, else the
// block allocate() returns, 5 when that is null.
template <typename Allocate>
auto CreateWith(int* status, Allocate&& allocate) -> decltype(allocate()) {
  if (!IsInitialized()) {
    SetStatus(status, NXR_NOT_INITIALIZED);
    return nullptr;
  }
  const auto block = allocate();
  SetStatus(status, block ? NXR_OK : NXR_OUT_OF_MEMORY);
  return block;
}

// The frame every destroy export shares: 1 before initialisation, 25 for a
// null block, else release() frees it; the result is also written to status.
template <typename Release>
int DestroyWith(const void* block, int* status, Release&& release) {
  int result = NXR_OK;
  if (!IsInitialized()) {
    result = NXR_NOT_INITIALIZED;
  } else if (!block) {
    result = NXR_NULL_DATA;
  } else {
    release();
  }
  SetStatus(status, result);
  return result;
}

void FreeRows(void** table, int rows) {
  for (int i = 0; i < rows; ++i) std::free(table[i]);
  std::free(table);
}

// Whether a x b x c elements of `size` bytes (with their row tables when
// `tables` is set: a + a x b pointers) stay within the memory limit one
// image may take. Refused before the first row is allocated, rather than
// after allocating rows until memory runs out.
bool Holdable(std::int64_t a, std::int64_t b, std::int64_t c, std::size_t size, bool tables = true) {
  std::size_t ab = 0, elements = 0;
  if (!ElementCount(a, b, 1, &ab) || !ElementCount(static_cast<std::int64_t>(ab), c, size, &elements)) return false;
  const auto limit = static_cast<std::uint64_t>(ImageMemoryLimit());
  const std::uint64_t bytes = static_cast<std::uint64_t>(elements) * size;  // within PTRDIFF_MAX
  if (bytes > limit) return false;
  if (!tables) return true;
  if (ab > limit / sizeof(void*)) return false;
  return (static_cast<std::uint64_t>(a) + ab) * sizeof(void*) <= limit - bytes;
}

void** AllocateRows(int rows, int columns, std::size_t size) {
  if (rows < 0 || columns < 0 || !Holdable(1, rows, columns, size)) return nullptr;
  auto** table = static_cast<void**>(AllocateBlock(rows, sizeof(void*)));
  if (!table) return nullptr;
  for (int i = 0; i < rows; ++i) {
    table[i] = AllocateBlock(columns, size);
    if (!table[i]) {
      FreeRows(table, i);
      return nullptr;
    }
  }
  return table;
}

void Free3D(void*** outer, int a, int b) {
  for (int i = 0; i < a; ++i)
    if (outer[i]) FreeRows(outer[i], b);
  std::free(outer);
}

void*** Allocate3D(int a, int b, int c, std::size_t size) {
  if (a < 0 || b < 0 || c < 0 || !Holdable(a, b, c, size)) return nullptr;
  auto*** outer = static_cast<void***>(AllocateBlock(a, sizeof(void**)));
  for (int i = 0; outer && i < a; ++i) {
    outer[i] = AllocateRows(b, c, size);
    if (!outer[i]) {
      // Nothing half-built is handed back: the caller has no counts to
      // release a partial array with.
      Free3D(outer, i, b);
      outer = nullptr;
    }
  }
  return outer;
}

void* CreateVector(int n, std::size_t size, int* status) {
  return CreateWith(status, [&] { return n >= 0 && Holdable(1, 1, n, size, false) ? AllocateBlock(n, size) : nullptr; });
}

int DestroyVector(void* vector, int* status) {
  return DestroyWith(vector, status, [&] { std::free(vector); });
}

void** Create2D(int rows, int columns, std::size_t size, int* status) {
  return CreateWith(status, [&] { return AllocateRows(rows, columns, size); });
}

int Destroy2D(void** array, int rows, int* status) {
  return DestroyWith(array, status, [&] { FreeRows(array, rows < 0 ? 0 : rows); });
}

void*** Create3D(int a, int b, int c, std::size_t size, int* status) {
  return CreateWith(status, [&] { return Allocate3D(a, b, c, size); });
}

int Destroy3D(void*** array, int a, int b, int* status) {
  return DestroyWith(array, status, [&] { Free3D(array, a < 0 ? 0 : a, b < 0 ? 0 : b); });
}

}  // namespace
}  // namespace nxr

#define NXR_VECTOR(Name, Type)                                   \
  Type* NXR_Create##Name##Vector(int n, int* status) try {       \
    return static_cast<Type*>(nxr::CreateVector(n, sizeof(Type), status)); \
  } NXR_CATCH_INTO(status)                                       \
  int NXR_Destroy##Name##Vector(Type* vector, int* status) try { \
    return nxr::DestroyVector(vector, status);                   \
  } NXR_CATCH_INTO(status)
NXR_VECTOR(Int, int)
NXR_VECTOR(BOOL, BOOL)
NXR_VECTOR(Float, float)
NXR_VECTOR(UnsignedChar, unsigned char)
NXR_VECTOR(BYTE, BYTE)
NXR_VECTOR(Char, char)
NXR_VECTOR(Double, double)
NXR_VECTOR(WORD, WORD)
NXR_VECTOR(NXR_POINT_2Df, NXR_POINT_2Df)
NXR_VECTOR(NXR_POINT_2Di, NXR_POINT_2Di)
NXR_VECTOR(NXR_POINT_2Dd, NXR_POINT_2Dd)
#undef NXR_VECTOR

#define NXR_ARRAYS(Name, Type)                                                        \
  Type** NXR_Create##Name##Array(int rows, int columns, int* status) try {            \
    return reinterpret_cast<Type**>(nxr::Create2D(rows, columns, sizeof(Type), status)); \
  } NXR_CATCH_INTO(status)                                                            \
  int NXR_Destroy##Name##Array(Type** array, int rows, int* status) try {             \
    return nxr::Destroy2D(reinterpret_cast<void**>(array), rows, status);             \
  } NXR_CATCH_INTO(status)                                                            \
  Type*** NXR_Create3D##Name##Array(int a, int b, int c, int* status) try {           \
    return reinterpret_cast<Type***>(nxr::Create3D(a, b, c, sizeof(Type), status));   \
  } NXR_CATCH_INTO(status)                                                            \
  int NXR_Destroy3D##Name##Array(Type*** array, int a, int b, int* status) try {      \
    return nxr::Destroy3D(reinterpret_cast<void***>(array), a, b, status);            \
  } NXR_CATCH_INTO(status)
NXR_ARRAYS(Char, char)
NXR_ARRAYS(BYTE, BYTE)
NXR_ARRAYS(UnsignedChar, unsigned char)
NXR_ARRAYS(Int, int)
NXR_ARRAYS(Float, float)
NXR_ARRAYS(Double, double)
#undef NXR_ARRAYS
