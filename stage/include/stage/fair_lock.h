// The lock around one controller transaction. Waiters are served in
// arrival order: a go-to polling its controller releases and re-takes the
// lock between polls, and a plain mutex may hand it straight back to the
// poller, so a stop from another thread could wait for the whole move.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qnstage {

class FairLock {
 public:
  void lock() {
    std::unique_lock<std::mutex> hold(mutex_);
    const uint64_t ticket = next_++;
    turn_.wait(hold, [&] { return serving_ == ticket; });
  }
  void unlock() {
    std::lock_guard<std::mutex> hold(mutex_);
    ++serving_;
    turn_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_;
  uint64_t next_ = 0;
  uint64_t serving_ = 0;
};

}  // namespace qnstage
