// Threads with a requested stack size, events and their waits.
#include "platform/threads.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/crash_stop.h"
#include "sys_error.h"

namespace plat {

// Runs a function on a pthread with at least a minimum stack, and provides waits with a time-out
// for a thread's end and for events. Start gives the new thread its own reference to a State
// shared with the Thread object; RunThread runs the body, then sets done under the mutex and
// signals ended, which Join waits for before reaping the pthread. Join and Event::Wait both go
// through WaitFor, whose predicate covers spurious wake-ups and signals sent before the wait
// began.
struct Thread::State {
  std::function<void()> body;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  pthread_t handle{};
};

namespace {

void* RunThread(void* argument) {
  auto* holder = static_cast<std::shared_ptr<Thread::State>*>(argument);
  std::shared_ptr<Thread::State> state = std::move(*holder);
  delete holder;
  {
    const detail::ThreadSignalStack signalStack;
    state->body();
  }
  state->body = nullptr;  // release what the body captured before anyone joins
  {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->done = true;
  }
  state->ended.notify_all();
  return nullptr;
}

// Waits on `cv` until `ready` holds or the time-out passes.
template <class Ready>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, uint32_t timeoutMs,
             Ready ready) {
  if (timeoutMs == kInfinite) {
    cv.wait(lock, ready);
    return true;
  }
  return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
}

}  // namespace

uint64_t CurrentThreadId() { return static_cast<uint64_t>(::gettid()); }

size_t MinimumThreadStack() {
  long system = ::sysconf(_SC_THREAD_STACK_MIN);
  size_t floor = size_t{1} << 20;
  // PTHREAD_STACK_MIN is itself a sysconf call on current C libraries, so it
  // is no fallback when sysconf fails; the floor is above any minimum.
  return system > 0 ? std::max(floor, static_cast<size_t>(system)) : floor;
}

Thread::~Thread() {
  if (state_) Join(kInfinite);
}

Outcome Thread::Start(std::function<void()> body, size_t stackSize) {
  if (state_) return Outcome::Fail("cannot start a thread: this thread object already holds one");
  if (!body) return Outcome::Fail("cannot start a thread: nothing to run");
  auto state = std::make_shared<State>();
  state->body = std::move(body);

  size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  size_t stack = std::max(stackSize, MinimumThreadStack());
  // Rounds up to whole pages: with 4096-byte pages, 1500000 becomes 367 pages, 1503232 bytes.
  stack = (stack + page - 1) / page * page;

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  int code = pthread_attr_setstacksize(&attributes, stack);
  // The new thread gets a reference of its own through this heap copy, so the State outlives a
  // Detach that drops state_ while the body still runs.
  auto* holder = new std::shared_ptr<State>(state);
  if (code == 0) code = pthread_create(&state->handle, &attributes, RunThread, holder);
  pthread_attr_destroy(&attributes);
  if (code != 0) {
    // RunThread never started, so the holder is still owned here.
    delete holder;
    return Outcome::Fail("cannot start a thread: " + detail::ErrnoText(code));
  }
  state_ = std::move(state);
  stackSize_ = stack;
  return {};
}

bool Thread::Join(uint32_t timeoutMs) {
  if (!state_) return true;
  if (pthread_equal(state_->handle, pthread_self())) return false;  // a thread cannot outwait itself
  {
    std::unique_lock<std::mutex> lock(state_->mutex);
    // On a time-out state_ stays, so the caller can Join again later.
    if (!WaitFor(state_->ended, lock, timeoutMs, [&] { return state_->done; })) return false;
  }
  pthread_join(state_->handle, nullptr);
  state_.reset();
  return true;
}

void Thread::Detach() {
  if (!state_) return;
  pthread_detach(state_->handle);
  state_.reset();
}

bool Thread::running() const {
  if (!state_) return false;
  std::lock_guard<std::mutex> lock(state_->mutex);
  return !state_->done;
}

void Event::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
  }
  // A manual event stays set for every waiter until Reset; otherwise one waiter consumes it, so
  // waking one is enough.
  if (manual_)
    changed_.notify_all();
  else
    changed_.notify_one();
}

void Event::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = false;
}

bool Event::Wait(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!WaitFor(changed_, lock, timeoutMs, [&] { return set_; })) return false;
  // Cleared under the same lock that saw it set, so two Sets before a Wait let just one through.
  if (!manual_) set_ = false;
  return true;
}

}  // namespace plat
