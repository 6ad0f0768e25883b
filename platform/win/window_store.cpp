// Window records and the index of live windows.
//
// A window's handle is the address of its record. Records are carved in
// increasing address order out of reservations of address space that are
// never handed out twice, so the handle of a destroyed window can never come
// back naming a later window, and a stale handle is refused by one lookup in
// the live index. Once every record of a block has been released, the
// block's pages go back to the system and become inaccessible; its addresses
// stay reserved. A destroyed window therefore keeps no memory at all.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "internal.h"

#if defined(__SANITIZE_ADDRESS__)
#define QN_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QN_LEAK_CHECKER 1
#endif
#endif
#ifdef QN_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace plat::detail {
namespace {

constexpr std::uintptr_t kBlockBytes = 64 * 1024;
constexpr std::uintptr_t kRegionBytes = std::uintptr_t{16} << 30;  // 16 GiB of addresses, no memory
constexpr std::uintptr_t kSlotBytes = (sizeof(Window) + 63) & ~std::uintptr_t{63};
static_assert(kSlotBytes <= kBlockBytes);

struct Block {
  unsigned live = 0;
};

// Guarded by mu. cursor..blockEnd is what is left of the block being
// carved; regionNext..regionEnd the reserved addresses not yet used.
struct Store {
  std::mutex mu;
  std::uintptr_t cursor = 0, blockEnd = 0;
  std::uintptr_t regionNext = 0, regionEnd = 0;
  std::unordered_map<std::uintptr_t, Block> blocks;  // blocks with live records
};
Store& TheStore() {
  static auto* s = new Store;
  return *s;
}

bool ReserveRegion(Store& s) {
  void* p = mmap(nullptr, kRegionBytes + kBlockBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
#ifdef QN_LEAK_CHECKER
  // Records point at heap blocks (texts, buffers); the leak checker must
  // see them as roots. Inaccessible parts are skipped by the checker.
  __lsan_register_root_region(p, kRegionBytes + kBlockBytes);
#endif
  auto base = reinterpret_cast<std::uintptr_t>(p);
  s.regionNext = (base + kBlockBytes - 1) & ~(kBlockBytes - 1);
  s.regionEnd = s.regionNext + kRegionBytes;
  return true;
}

void ReturnBlock(std::uintptr_t block) {
  void* p = reinterpret_cast<void*>(block);
  madvise(p, kBlockBytes, MADV_DONTNEED);
  mprotect(p, kBlockBytes, PROT_NONE);
}

struct LiveIndex {
  std::unordered_set<const Window*> set;
};
LiveIndex& Index() {  // guarded by TreeMutex
  static auto* i = new LiveIndex;
  return *i;
}

}  // namespace

Window* NewWindowRecord() {
  Store& s = TheStore();
  std::uintptr_t at;
  {
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.cursor + kSlotBytes > s.blockEnd) {
      // The block being left is returned now if all its records are gone.
      std::uintptr_t old = s.blockEnd ? s.blockEnd - kBlockBytes : 0;
      if (old) {
        auto it = s.blocks.find(old);
        if (it != s.blocks.end() && it->second.live == 0) {
          s.blocks.erase(it);
          ReturnBlock(old);
        }
      }
      if (s.regionNext == s.regionEnd && !ReserveRegion(s)) return nullptr;
      std::uintptr_t block = s.regionNext;
      if (mprotect(reinterpret_cast<void*>(block), kBlockBytes, PROT_READ | PROT_WRITE) != 0) return nullptr;
      s.regionNext += kBlockBytes;
      s.cursor = block;
      s.blockEnd = block + kBlockBytes;
      s.blocks[block].live = 0;
    }
    at = s.cursor;
    s.cursor += kSlotBytes;
    ++s.blocks[at & ~(kBlockBytes - 1)].live;
  }
  return new (reinterpret_cast<void*>(at)) Window;
}

void FreeWindowRecord(Window* w) {
  w->~Window();
  Store& s = TheStore();
  auto block = reinterpret_cast<std::uintptr_t>(w) & ~(kBlockBytes - 1);
  std::lock_guard<std::mutex> lock(s.mu);
  auto it = s.blocks.find(block);
  if (it == s.blocks.end() || --it->second.live != 0) return;
  if (s.blockEnd && block == s.blockEnd - kBlockBytes) return;  // still being carved
  s.blocks.erase(it);
  ReturnBlock(block);
}

void IndexWindow(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  Index().set.insert(w);
  LiveWindows().push_back(w);
}

void UnindexWindow(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (Index().set.erase(w) == 0) return;
  auto& live = LiveWindows();
  live.erase(std::remove(live.begin(), live.end(), w), live.end());
}

bool Alive(Window* w) {
  if (!w) return false;
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  return Index().set.count(w) != 0 && !w->destroyed;
}

}  // namespace plat::detail

namespace plat {
std::size_t LiveWindowCount() {
  std::lock_guard<std::recursive_mutex> lock(detail::TreeMutex());
  return detail::Index().set.size();
}
}  // namespace plat
