// The stop bytes of open controllers and the handlers that send them when
// the process dies (see crash_stop.h).
//
// The table is plain static storage: handles and their bytes are written
// under a lock by the threads that open and close ports, and only read, with
// no lock, by a handler. An entry's handle is published last (release) and
// withdrawn first, so a handler that sees a handle also sees its bytes.
#include "platform/crash_stop.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>

namespace plat {
namespace {

struct CrashStop {
  std::atomic<int> fd{-1};
  std::atomic<size_t> size{0};
  char bytes[kCrashStopBytes] = {};
};

CrashStop gStops[kCrashStopHandles];
std::mutex gStopsLock;  // the writers' only; a handler takes no lock

constexpr std::array<int, 5> kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction gPrevious[kFatalSignals.size()];
std::terminate_handler gPreviousTerminate = nullptr;
std::atomic<bool> gEnabled{false};
// The stops go out once, whichever way the process dies first (terminate
// ends in abort, whose signal comes here too).
std::atomic<bool> gSent{false};

// A fault from a deep recursion has no stack left to run a handler on.
constexpr size_t kAltStackSize = 64 * 1024;
alignas(16) char gAltStack[kAltStackSize];

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<size_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

void SendOnce() noexcept {
  if (!gSent.exchange(true)) WriteCrashStops();
}

extern "C" void OnFatalSignal(int signal, siginfo_t* info, void*) {
  const int saved = errno;
  SendOnce();
  // Put back what was there before (SA_RESETHAND left the default): a
  // sanitizer's handler reports the crash, or the default ends the process
  // with its signal and a core. A fault the processor raised comes again
  // when the instruction is run again on return, with its own details; a
  // signal that was sent (kill, raise, abort) is sent again, and arrives
  // once this handler returns.
  for (size_t i = 0; i < kFatalSignals.size(); ++i)
    if (kFatalSignals[i] == signal) sigaction(signal, &gPrevious[i], nullptr);
  if (info == nullptr || info->si_code <= 0) raise(signal);
  errno = saved;
}

[[noreturn]] void OnTerminate() {
  SendOnce();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  std::abort();
}

}  // namespace

void WriteCrashStops() noexcept {
  for (CrashStop& stop : gStops) {
    const int fd = stop.fd.load(std::memory_order_acquire);
    if (fd < 0) continue;
    const size_t size = stop.size.load(std::memory_order_relaxed);
    for (size_t sent = 0; sent < size;) {
      const ssize_t n = ::write(fd, stop.bytes + sent, size - sent);
      if (n > 0) sent += static_cast<size_t>(n);
      else if (n < 0 && errno == EINTR) continue;
      else break;  // a full or broken line: nothing more can be done from here
    }
  }
}

bool EnableStopOnCrash() {
  if (gEnabled.exchange(true)) return true;
  // A stack already set for this thread (a sanitizer's) stays.
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    stack_t ours{};
    ours.ss_sp = gAltStack;
    ours.ss_size = sizeof gAltStack;
    sigaltstack(&ours, nullptr);
  }
  struct sigaction action {};
  action.sa_sigaction = &OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  bool ok = true;
  for (size_t i = 0; i < kFatalSignals.size(); ++i)
    ok = sigaction(kFatalSignals[i], &action, &gPrevious[i]) == 0 && ok;
  gPreviousTerminate = std::set_terminate(&OnTerminate);
  return ok;
}

namespace detail {

bool SetCrashStop(int fd, std::string_view bytes) {
  if (fd < 0 || bytes.size() > kCrashStopBytes) return false;
  std::lock_guard<std::mutex> hold(gStopsLock);
  CrashStop* slot = nullptr;
  for (CrashStop& stop : gStops) {
    const int held = stop.fd.load(std::memory_order_relaxed);
    if (held == fd) {
      slot = &stop;
      break;
    }
    if (held < 0 && slot == nullptr) slot = &stop;
  }
  if (slot == nullptr) return false;
  slot->fd.store(-1, std::memory_order_release);
  std::memcpy(slot->bytes, bytes.data(), bytes.size());
  slot->size.store(bytes.size(), std::memory_order_relaxed);
  slot->fd.store(fd, std::memory_order_release);
  return true;
}

ThreadSignalStack::ThreadSignalStack() {
  stack_t current{};
  if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
  stack_ = new (std::nothrow) char[kAltStackSize];
  if (stack_ == nullptr) return;
  stack_t ours{};
  ours.ss_sp = stack_;
  ours.ss_size = kAltStackSize;
  if (sigaltstack(&ours, nullptr) != 0) {
    delete[] stack_;
    stack_ = nullptr;
  }
}

ThreadSignalStack::~ThreadSignalStack() {
  if (stack_ == nullptr) return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  sigaltstack(&off, nullptr);
  delete[] stack_;
}

void ClearCrashStop(int fd) {
  if (fd < 0) return;
  std::lock_guard<std::mutex> hold(gStopsLock);
  for (CrashStop& stop : gStops)
    if (stop.fd.load(std::memory_order_relaxed) == fd) stop.fd.store(-1, std::memory_order_release);
}

}  // namespace detail
}  // namespace plat
