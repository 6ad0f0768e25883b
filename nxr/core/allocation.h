// Allocate-or-fail: every structure and work buffer of the library gets its
// memory through these helpers, so that running out of memory becomes a
// status instead of an exception across the C interface. Sizes are computed
// in 64 bits and checked before anything is allocated. The helpers are also
// the seam through which tests make allocations fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace nxr {

// Test seam: after `after` more allocations succeed, the next `count`
// allocations made through these helpers fail. 0, 0 disarms it.
void FailNextAllocations(int count, int after = 0);

// False when an injected failure is due; consumes it.
bool AllocationPermitted();

// a x b elements, computed in 64 bits; false when either is negative or the
// product exceeds what one allocation of elementSize-byte elements can hold.
bool ElementCount(std::int64_t a, std::int64_t b, std::size_t elementSize, std::size_t* count);

// v.assign(n, value); false when memory runs out (v is then unspecified but
// valid).
template <typename T>
bool TryAssign(std::vector<T>& v, std::size_t n, std::type_identity_t<T> value = T()) {
  if (n > v.max_size() || !AllocationPermitted()) return false;
  try {
    v.assign(n, value);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

// new T(args...), or null when memory runs out (a copy of a structure that
// owns vectors can run out part way).
// Grows v to n elements unless it has them, keeping what it holds (new ones
// value-initialised); false when memory runs out.
template <typename T>
bool TryGrow(std::vector<T>& v, std::size_t n) {
  if (v.size() >= n) return true;
  if (n > v.max_size() || !AllocationPermitted()) return false;
  try {
    v.resize(n);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
}

template <typename T, typename... Args>
T* NewOrNull(Args&&... args) {
  if (!AllocationPermitted()) return nullptr;
  try {
    return new T(std::forward<Args>(args)...);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
}

// An array of n default-initialised elements, or null.
template <typename T>
std::unique_ptr<T[]> NewArrayOrNull(std::size_t n) {
  if (n > SIZE_MAX / sizeof(T) || !AllocationPermitted()) return nullptr;
  return std::unique_ptr<T[]>(new (std::nothrow) T[n]);
}

// n zeroed elements of a trivial type, or null when memory runs out. A
// large block comes straight from the system as zero pages, so a sparse
// table (a vote accumulator) is not written through once before use.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using ZeroedArray = std::unique_ptr<T[], FreeDeleter>;
template <typename T>
ZeroedArray<T> ZeroedArrayOrNull(std::size_t n) {
  static_assert(std::is_trivial_v<T>);
  if (n > SIZE_MAX / sizeof(T) || !AllocationPermitted()) return nullptr;
  return ZeroedArray<T>(static_cast<T*>(std::calloc(n == 0 ? 1 : n, sizeof(T))));
}

}  // namespace nxr
