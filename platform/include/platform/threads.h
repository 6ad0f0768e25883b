// Threads, events and critical sections.
//
// Flags that threads share (run, stop, finished) are std::atomic; these
// classes cover what needs more: a thread that can be joined with a
// deadline, events to wait on with a time-out, and a recursive lock.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/result.h"

namespace plat {

// Wait without a deadline.
inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;

// Identifier of the calling thread (the kernel's thread id).
uint64_t CurrentThreadId();

// Smallest stack a Thread gets, whatever it asks for. Stack sizes in the
// program's own words are tiny (4096 bytes) because on the system it was
// designed for they only set the first committed part while the reserve
// stays at the program's default of 1 MiB; here a stack is reserved whole,
// so a request is raised to at least 1 MiB and never below the system's
// minimum.
size_t MinimumThreadStack();

class Thread {
 public:
  Thread() = default;
  // A thread still running when its Thread object is destroyed is joined
  // first; stop it (through its flag) before that.
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Starts `body` on a new thread with at least `stackSize` bytes of stack
  // (0: the minimum). Fails when a thread is already held or the system
  // refuses a new one.
  Outcome Start(std::function<void()> body, size_t stackSize = 0);
  // Waits up to the time-out for the thread to end; true when it has ended
  // (the thread is then released), false on time-out.
  bool Join(uint32_t timeoutMs = kInfinite);
  // Lets the thread run on its own; it is released when it ends.
  void Detach();

  bool started() const { return state_ != nullptr; }
  // True until the body has returned.
  bool running() const;
  size_t stackSize() const { return stackSize_; }

  struct State;

 private:
  std::shared_ptr<State> state_;
  size_t stackSize_ = 0;
};

// An event in the manner of the system the program was designed for: a
// manual-reset event stays signalled until Reset and releases every waiter;
// an auto-reset event releases one waiter and clears itself.
class Event {
 public:
  explicit Event(bool manualReset = false, bool initiallySet = false)
      : manual_(manualReset), set_(initiallySet) {}
  void Set();
  void Reset();
  // True when signalled within the time-out (kInfinite: no deadline; 0: a
  // test that never blocks).
  bool Wait(uint32_t timeoutMs = kInfinite);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  const bool manual_;
  bool set_;
};

// A critical section: a lock the owning thread may take again (each Enter
// needs its Leave). lock/unlock/try_lock let std::lock_guard and
// std::scoped_lock hold it.
class CriticalSection {
 public:
  void Enter() { mutex_.lock(); }
  bool TryEnter() { return mutex_.try_lock(); }
  void Leave() { mutex_.unlock(); }

  void lock() { Enter(); }
  bool try_lock() { return TryEnter(); }
  void unlock() { Leave(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace plat
