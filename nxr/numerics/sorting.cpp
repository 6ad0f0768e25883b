// Quicksort with median-of-three pivots and straight insertion for short
// ranges, iterative with a bounded stack of pending ranges. Every move of a
// key moves the companion elements at the same position.
#include <tuple>
#include <utility>

#include "nxr/core/boundary.h"
#include "nxr/lifecycle.h"
#include "nxr/sorting.h"

namespace {

constexpr int kInsertionLimit = 7;   // ranges of at most this many elements
constexpr int kMaxPendingRanges = 2499;

// One element: the key at a position and its companions.
template <typename Key, typename... Companion>
struct Record {
  Key key;
  std::tuple<Companion...> companions;
};

template <typename Key, typename... Companion>
class Arrays {
 public:
  Arrays(Key* keys, Companion*... companions) : keys_(keys), companions_(companions...) {}

  Key key(int p) const { return keys_[p]; }
  void Swap(int p, int q) {
    std::swap(keys_[p], keys_[q]);
    std::apply([&](auto*... c) { (std::swap(c[p], c[q]), ...); }, companions_);
  }
  Record<Key, Companion...> Take(int p) const {
    return {keys_[p], std::apply([&](auto*... c) { return std::make_tuple(c[p]...); }, companions_)};
  }
  void Put(int p, const Record<Key, Companion...>& r) {
    keys_[p] = r.key;
    std::apply([&](auto*... c) {
      std::apply([&](const auto&... v) { ((c[p] = v), ...); }, r.companions);
    }, companions_);
  }
  void Move(int from, int to) { Put(to, Take(from)); }

 private:
  Key* keys_;
  std::tuple<Companion*...> companions_;
};

template <typename Key, typename... Companion>
int QuickSort(int n, Key* keys, Companion*... companions) {
  if (n <= 1 || !keys || ((companions == nullptr) || ...)) return NXR_OK;
  // Positions below are 0-based; the bounds checks of the scans rely on the
  // median-of-three leaving the smallest sample at l + 1 and the largest at
  // ir.
  Arrays<Key, Companion...> a(keys, companions...);
  int pending[2 * kMaxPendingRanges];
  int top = 0;  // number of ints on the stack
  int l = 0, ir = n - 1;
  for (;;) {
    if (ir - l < kInsertionLimit) {
      for (int j = l + 1; j <= ir; ++j) {
        const auto aside = a.Take(j);
        int i = j - 1;
        for (; i >= l && a.key(i) > aside.key; --i) a.Move(i, i + 1);
        a.Put(i + 1, aside);
      }
      if (top == 0) return NXR_OK;
      ir = pending[--top];
      l = pending[--top];
      continue;
    }
    const int k = (l + ir) >> 1;
    a.Swap(k, l + 1);
    if (a.key(l + 1) > a.key(ir)) a.Swap(l + 1, ir);
    if (a.key(l) > a.key(ir)) a.Swap(l, ir);
    if (a.key(l + 1) > a.key(l)) a.Swap(l + 1, l);
    const auto pivot = a.Take(l);
    int i = l + 1, j = ir;
    for (;;) {
      do ++i; while (a.key(i) < pivot.key);
      do --j; while (a.key(j) > pivot.key);
      if (j < i) break;
      a.Swap(i, j);
    }
    a.Move(j, l);
    a.Put(j, pivot);
    if (top + 2 > 2 * kMaxPendingRanges) return NXR_OUT_OF_MEMORY;
    pending[top++] = i;
    pending[top++] = ir;
    ir = j - 1;
  }
}

}  // namespace

NXR_API int NXR_QuickSortF(int n, float* keys) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  return QuickSort(n, keys);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_QuickSortFF(int n, float* keys, float* companion) try {
  return QuickSort(n, keys, companion);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_QuickSortFFF(int n, float* keys, float* companion1, float* companion2) try {
  return QuickSort(n, keys, companion1, companion2);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_QuickSortFI(int n, float* keys, int* companion) try {
  return QuickSort(n, keys, companion);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_QuickSortFII(int n, float* keys, int* companion1, int* companion2) try {
  return QuickSort(n, keys, companion1, companion2);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_QuickSortI(int n, int* keys) try {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  return QuickSort(n, keys);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_QuickSortIF(int n, int* keys, float* companion) try {
  return QuickSort(n, keys, companion);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_QuickSortII(int n, int* keys, int* companion) try {
  return QuickSort(n, keys, companion);
} NXR_CATCH_AS_STATUS
NXR_API int NXR_QuickSortIII(int n, int* keys, int* companion1, int* companion2) try {
  return QuickSort(n, keys, companion1, companion2);
} NXR_CATCH_AS_STATUS
