// The allocation helpers' failure injection and size checks.
#include "nxr/core/allocation.h"

#include <atomic>
#include <limits>

namespace nxr {
namespace {

// Allocations still to let through before failing, and failures due.
std::atomic<int> allowedBeforeFailure{0};
std::atomic<int> failuresDue{0};

}  // namespace

void FailNextAllocations(int count, int after) {
  failuresDue.store(0);
  allowedBeforeFailure.store(after > 0 ? after : 0);
  failuresDue.store(count > 0 ? count : 0);
}

bool AllocationPermitted() {
  if (failuresDue.load(std::memory_order_relaxed) == 0) return true;
  int allowed = allowedBeforeFailure.load();
  while (allowed > 0)
    if (allowedBeforeFailure.compare_exchange_weak(allowed, allowed - 1)) return true;
  int due = failuresDue.load();
  while (due > 0)
    if (failuresDue.compare_exchange_weak(due, due - 1)) return false;
  return true;
}

bool ElementCount(std::int64_t a, std::int64_t b, std::size_t elementSize, std::size_t* count) {
  if (a < 0 || b < 0 || elementSize == 0) return false;
  // One allocation never exceeds PTRDIFF_MAX bytes.
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) / elementSize;
  if (b != 0 && static_cast<std::uint64_t>(a) > limit / static_cast<std::uint64_t>(b))
    return false;
  *count = static_cast<std::size_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
  return true;
}

}  // namespace nxr
