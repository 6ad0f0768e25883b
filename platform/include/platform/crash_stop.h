// Stopping the stage when the program dies.
//
// The orderly ends stop every axis through the drivers; a crash (a fatal
// signal, or std::terminate for an exception nobody caught) runs none of
// that, and an axis would go on to its target. So each open controller's
// port or connection keeps, beside its handle, the bytes that stop the
// controller (`SerialPort::SetStopOnCrash`, `TcpSocket::SetStopOnCrash`).
// Once `EnableStopOnCrash` has installed the handlers, a dying process
// writes those bytes to every such handle with write(2) alone (nothing that
// allocates, locks or reaches the toolkit), then dies of its own signal as
// before: a handler that was there first (a sanitizer's) still runs, and a
// core is still dumped.
//
// Closing a handle drops its entry first, so a crash never writes to a
// handle number the system has given to another file since.
#pragma once

#include <string_view>

namespace plat {

// The most stop bytes a handle keeps, and the most handles at once.
inline constexpr size_t kCrashStopBytes = 32;
inline constexpr size_t kCrashStopHandles = 32;

// Installs the fatal-signal handlers (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, on an alternate stack) and the terminate handler; once per
// process, later calls do nothing. False when a handler could not be set.
bool EnableStopOnCrash();

// What a crash does, callable without one (for the handlers themselves and
// tests): writes every registered handle's stop bytes; async-signal-safe.
void WriteCrashStops() noexcept;

namespace detail {
// Registers (or replaces) the stop bytes of an open handle; false when the
// bytes are too many or the table is full. Drops the entry of `fd`.
bool SetCrashStop(int fd, std::string_view bytes);
void ClearCrashStop(int fd);

// For the life of a thread of its own (plat::Thread): a signal stack, so
// that a fault from the thread's stack running out still reaches the
// handlers. A thread that already has one (a sanitizer's) keeps it.
class ThreadSignalStack {
 public:
  ThreadSignalStack();
  ~ThreadSignalStack();
  ThreadSignalStack(const ThreadSignalStack&) = delete;
  ThreadSignalStack& operator=(const ThreadSignalStack&) = delete;

 private:
  char* stack_ = nullptr;
};
}  // namespace detail

}  // namespace plat
