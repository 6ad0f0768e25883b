// The bytes the heap holds allocated just now. Under the address sanitizer
// its own count, since freed blocks wait in its quarantine and keep the
// resident size up whatever the program gives back; otherwise the C
// library's count of blocks in use, mapped ones included.
#pragma once

#include <malloc.h>

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QN_LIVE_HEAP_FROM_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QN_LIVE_HEAP_FROM_SANITIZER 1
#endif

#if defined(QN_LIVE_HEAP_FROM_SANITIZER)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace qntest {

inline size_t LiveHeapBytes() {
#if defined(QN_LIVE_HEAP_FROM_SANITIZER)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

}  // namespace qntest
