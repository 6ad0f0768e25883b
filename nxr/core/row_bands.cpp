// The worker pool behind the row-band executor and the thread setting it
// reads.
//
// Threading: one run at a time owns the pool (runLock); a caller that finds
// it taken, and any band that asks for bands itself, runs its bands on its
// own thread instead, so nothing waits on the pool while holding it. Within
// a run, each thread first takes the bands it takes in every run (the same
// rows, whose memory the kernel before may have left in that processor's
// caches), then any band left, counted off by the workers and the caller
// alike, so a worker slow to wake costs no more than its own bands.
//
// Waking: a live-video frame calls several kernels back to back, each only
// a millisecond or two long, and a sleeping thread can take a good part of
// that to be scheduled again. So a worker that has ended its bands, and a
// caller waiting for the last band, first watch the counters for a short
// while before they sleep on a condition variable.
#include "nxr/core/row_bands.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace nxr {
namespace {

std::atomic<int> threadsInUse{1};

thread_local bool insideBand = false;

// How long a thread watches for work or for the end of a run before it
// sleeps: long enough to bridge the gap between the kernels of one frame,
// short enough that an idle library costs no processor time to speak of.
constexpr std::chrono::microseconds kWatch{300};

void Relax() {
#if defined(__x86_64__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Watches until ready() or kWatch has passed; true when ready.
template <class Ready>
bool Watch(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + kWatch;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
      Relax();
    }
    if (std::chrono::steady_clock::now() >= until) return ready();
  }
}

class Pool {
 public:
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_.store(true);
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // False when another run holds the pool.
  bool TryRun(const RowBands& bands, detail::BandBody body, const void* context) {
    std::unique_lock<std::mutex> run(runLock_, std::try_to_lock);
    if (!run.owns_lock()) return false;
    Grow(bands.threads() - 1);
    bands_ = &bands;
    body_ = body;
    context_ = context;
    next_.store(0, std::memory_order_relaxed);
    failure_ = nullptr;
    // Only as many workers as there are bands besides the caller's.
    const int helpers = std::min<int>(bands.threads() - 1, static_cast<int>(threads_.size()));
    participants_ = helpers + 1;
    for (int k = 0; k < bands.count(); ++k) claimed_[k].store(false, std::memory_order_relaxed);
    busy_.store(helpers, std::memory_order_relaxed);
    {
      // Under the mutex, so that a worker between its last look at the
      // ticket and its sleep cannot miss the notification.
      std::lock_guard<std::mutex> lock(mutex_);
      const std::uint64_t generation = (ticket_.load(std::memory_order_relaxed) >> 8) + 1;
      ticket_.store(generation << 8 | static_cast<std::uint64_t>(helpers), std::memory_order_release);
    }
    wake_.notify_all();
    insideBand = true;  // a band asking for bands runs them itself
    TakeBands(0);
    insideBand = false;
    if (!Watch([this] { return busy_.load(std::memory_order_acquire) == 0; })) {
      std::unique_lock<std::mutex> lock(mutex_);
      finished_.wait(lock, [this] { return busy_.load(std::memory_order_acquire) == 0; });
    }
    bands_ = nullptr;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    return true;
  }

 private:
  // Starts workers up to `wanted`; a thread the system refuses leaves its
  // bands to the others.
  void Grow(int wanted) {
    // A worker started now takes part in the run about to begin.
    const std::uint64_t before = ticket_.load(std::memory_order_relaxed) >> 8;
    while (static_cast<int>(threads_.size()) < wanted) {
      const int index = static_cast<int>(threads_.size());
      try {
        threads_.emplace_back([this, index, before] { Work(index, before); });
      } catch (const std::system_error&) {
        return;
      }
    }
  }

  // Participant p (the caller 0, worker i i + 1) first takes bands p,
  // p + participants, ...: the same rows whichever kernel runs, so that a
  // kernel following another on the same frame finds the rows it reads in
  // the caches of the processor that last touched them. Then any band
  // still left, so that a thread slow to start costs no more than its own.
  void TakeBands(int participant) {
    const int count = bands_->count();
    for (int k = participant; k < count; k += participants_) RunBand(k);
    for (int k = next_.fetch_add(1); k < count; k = next_.fetch_add(1)) RunBand(k);
  }

  void RunBand(int k) {
    if (claimed_[k].exchange(true, std::memory_order_acq_rel)) return;
    try {
      body_(context_, k, (*bands_)[k]);
    } catch (...) {
      std::lock_guard<std::mutex> lock(failureLock_);
      if (!failure_) failure_ = std::current_exception();
    }
  }

  void Work(int index, std::uint64_t seen) {
    insideBand = true;
    // The generation and its helper count come from one load, so that a
    // worker never pairs one run's generation with the next one's count.
    std::uint64_t ticket = 0;
    const auto called = [&] {
      if (stopping_.load(std::memory_order_relaxed)) return true;
      ticket = ticket_.load(std::memory_order_acquire);
      return (ticket >> 8) != seen && static_cast<std::uint64_t>(index) < (ticket & 0xff);
    };
    for (;;) {
      if (!Watch(called)) {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, called);
      }
      if (stopping_.load()) return;
      seen = ticket >> 8;
      TakeBands(index + 1);
      if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        std::lock_guard<std::mutex> lock(mutex_);
        finished_.notify_one();
      }
    }
  }

  std::mutex runLock_;
  std::mutex mutex_;  // pairs with the condition variables
  std::mutex failureLock_;
  std::condition_variable wake_, finished_;
  std::vector<std::thread> threads_;  // touched only by the run's owner
  std::atomic<bool> stopping_{false};
  // The run's generation above the low 8 bits, its helper count in them
  // (at most kMostRowBands).
  std::atomic<std::uint64_t> ticket_{0};
  static_assert(kMostRowBands < 256);
  std::atomic<int> busy_{0};
  // Set by the run's owner before the ticket moves on, read by the
  // workers after they see it move.
  const RowBands* bands_ = nullptr;
  detail::BandBody body_ = nullptr;
  const void* context_ = nullptr;
  std::atomic<int> next_{0};
  int participants_ = 1;
  std::atomic<bool> claimed_[kMostRowBands];
  std::exception_ptr failure_;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

int ThreadsInUse() { return threadsInUse.load(std::memory_order_relaxed); }
void SetThreadsInUse(int threads) { threadsInUse.store(threads, std::memory_order_relaxed); }

RowBands::RowBands(int rows, int minRows, int threads, int bandsPerThread)
    : rows_(std::max(rows, 0)) {
  const int most = std::clamp(threads, 1, kMostRowBands);
  const long long bands = static_cast<long long>(most) * std::max(bandsPerThread, 1);
  const int byHeight = rows_ / std::max(minRows, 1);
  count_ = static_cast<int>(std::clamp<long long>(byHeight, 1, std::min<long long>(bands, kMostRowBands)));
  threads_ = std::min(most, count_);
}

RowBand RowBands::operator[](int k) const {
  const int base = rows_ / count_, extra = rows_ % count_;
  const int first = k * base + std::min(k, extra);
  return RowBand{first, first + base + (k < extra ? 1 : 0)};
}

namespace detail {

void RunRowBands(const RowBands& bands, BandBody body, const void* context) {
  if (bands.threads() > 1 && !insideBand && ThePool().TryRun(bands, body, context)) return;
  std::exception_ptr failure;
  for (int k = 0; k < bands.count(); ++k) {
    try {
      body(context, k, bands[k]);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace detail
}  // namespace nxr
