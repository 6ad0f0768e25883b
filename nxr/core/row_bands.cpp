// The worker pool behind the row-band executor and the thread setting it
// reads.
//
// Threading: one run at a time owns the pool (runLock); a caller that finds
// it taken, and any band that asks for bands itself, runs its bands on its
// own thread instead, so nothing waits on the pool while holding it. Within
// a run, bands are taken from an atomic counter by the workers and the
// caller alike, so a worker slow to wake costs no more than its own band.
#include "nxr/core/row_bands.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace nxr {
namespace {

std::atomic<int> threadsInUse{1};

thread_local bool insideBand = false;

class Pool {
 public:
  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // False when another run holds the pool.
  bool TryRun(const RowBands& bands, detail::BandBody body, const void* context) {
    std::unique_lock<std::mutex> run(runLock_, std::try_to_lock);
    if (!run.owns_lock()) return false;
    Grow(bands.count() - 1);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      bands_ = &bands;
      body_ = body;
      context_ = context;
      next_.store(0);
      failure_ = nullptr;
      // Only as many workers as there are bands besides the caller's.
      helpers_ = std::min<int>(bands.count() - 1, static_cast<int>(threads_.size()));
      busy_ = helpers_;
      ++generation_;
    }
    wake_.notify_all();
    insideBand = true;  // a band asking for bands runs them itself
    TakeBands();
    insideBand = false;
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return busy_ == 0; });
    bands_ = nullptr;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    return true;
  }

 private:
  // Starts workers up to `wanted`; a thread the system refuses leaves its
  // bands to the others.
  void Grow(int wanted) {
    while (static_cast<int>(threads_.size()) < wanted) {
      const int index = static_cast<int>(threads_.size());
      try {
        threads_.emplace_back([this, index] { Work(index); });
      } catch (const std::system_error&) {
        return;
      }
    }
  }

  void TakeBands() {
    for (int k = next_.fetch_add(1); k < bands_->count(); k = next_.fetch_add(1)) {
      try {
        body_(context_, k, (*bands_)[k]);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
    }
  }

  void Work(int index) {
    insideBand = true;
    unsigned long long seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && index < helpers_); });
      if (stopping_) return;
      seen = generation_;
      lock.unlock();
      TakeBands();
      lock.lock();
      if (--busy_ == 0) finished_.notify_one();
    }
  }

  std::mutex runLock_;
  std::mutex mutex_;  // guards everything below but next_
  std::condition_variable wake_, finished_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
  unsigned long long generation_ = 0;
  int helpers_ = 0;
  int busy_ = 0;
  const RowBands* bands_ = nullptr;
  detail::BandBody body_ = nullptr;
  const void* context_ = nullptr;
  std::atomic<int> next_{0};
  std::exception_ptr failure_;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

int ThreadsInUse() { return threadsInUse.load(std::memory_order_relaxed); }
void SetThreadsInUse(int threads) { threadsInUse.store(threads, std::memory_order_relaxed); }

RowBands::RowBands(int rows, int minRows, int threads) : rows_(std::max(rows, 0)) {
  const int most = std::clamp(threads, 1, kMostRowBands);
  const int byHeight = rows_ / std::max(minRows, 1);
  count_ = std::clamp(byHeight, 1, most);
}

RowBand RowBands::operator[](int k) const {
  const int base = rows_ / count_, extra = rows_ % count_;
  const int first = k * base + std::min(k, extra);
  return RowBand{first, first + base + (k < extra ? 1 : 0)};
}

namespace detail {

void RunRowBands(const RowBands& bands, BandBody body, const void* context) {
  if (bands.count() > 1 && !insideBand && ThePool().TryRun(bands, body, context)) return;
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
