// Ending with the session: SIGTERM and SIGHUP (logout, shutdown, a service
// manager stopping the station) reach one top-level window as the
// end-session messages, and its message loop then ends, so the program
// shuts down the way it does when the user quits.
//
// The signal handler only writes a byte to a pipe (all a handler may
// safely do); the GUI thread watches the pipe in its event loop and does
// the rest there.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>

#include "internal.h"

namespace plat {
namespace detail {
namespace {

int gPipe[2] = {-1, -1};
std::atomic<Window*> gTarget{nullptr};
QSocketNotifier* gNotifier = nullptr;

extern "C" void OnSessionSignal(int) {
  int saved = errno;
  char byte = 1;
  // A full pipe already holds a wake-up; nothing is lost by dropping this one.
  [[maybe_unused]] ssize_t n = write(gPipe[1], &byte, 1);
  errno = saved;
}

void EndSession() {
  char buf[64];
  while (read(gPipe[0], buf, sizeof buf) > 0) {
  }
  Window* w = gTarget.load();
  if (!Alive(w)) return;
  SendMessage(w, kWmQueryEndSession, 0, 0);
  if (!Alive(w)) return;
  SendMessage(w, kWmEndSession, 1, 0);
  std::uint64_t thread = Alive(w) ? GetWindowThreadId(w) : GuiQueue().threadId;
  PostThreadMessage(thread, kWmQuit, 0, 0);
}

bool InstallHandlers(bool on) {
  struct sigaction sa {};
  sa.sa_handler = on ? &OnSessionSignal : SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  return sigaction(SIGTERM, &sa, nullptr) == 0 && sigaction(SIGHUP, &sa, nullptr) == 0;
}

}  // namespace
}  // namespace detail

bool EnableSessionEndMessages(Window* window) {
  using namespace detail;
  if (window && (!Alive(window) || GetAncestorRoot(window) != window)) return false;
  if (!window) {
    gTarget = nullptr;
    return InstallHandlers(false);
  }
  bool ok = true;
  RunOnGuiThread([&] {
    if (gNotifier) return;
    if (pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
      ok = false;
      return;
    }
    gNotifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(gNotifier, &QSocketNotifier::activated, gNotifier, [] { EndSession(); });
  });
  if (!ok) return false;
  gTarget = window;
  return InstallHandlers(true);
}

}  // namespace plat
