// Ending with the session: SIGTERM, SIGHUP and SIGINT (logout, shutdown, a
// service manager stopping the station, Ctrl+C in its terminal) reach one
// top-level window as the end-session messages, and its message loop then
// ends, so the program shuts down the way it does when the user quits.
//
// The signal handler only writes a byte to a pipe (all a handler may
// safely do); the GUI thread watches the pipe in its event loop and does
// the rest there.
//
// Losing the display (the X server ending or its connection breaking) ends
// the session too. The toolkit's X backend notices it deep inside its event
// processing on the GUI thread, warns, and calls exit() there: no return to
// the message loop, and static objects destroyed under threads still
// running. Its warning is the one moment the program still has: when a
// warning comes on the GUI thread with the connection broken, the window
// gets the end-session message there and then, and the process ends
// straight after without running the static destructors.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>

#include "internal.h"

namespace plat {
namespace detail {
namespace {

int gPipe[2] = {-1, -1};
std::atomic<Window*> gTarget{nullptr};
QSocketNotifier* gNotifier = nullptr;
std::atomic<bool> gDisplayLost{false};
QtMessageHandler gToolkitHandler = nullptr;  // the one before ours

// The exit code of a process whose display went, as the toolkit's own.
constexpr int kDisplayLostExitCode = 1;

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
  bool ok = true;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) ok = sigaction(signal, &sa, nullptr) == 0 && ok;
  return ok;
}

// False under a platform plugin without X (offscreen).
bool ConnectionBroken() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  return connection && xcb_connection_has_error(connection) != 0;
}

void OnToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (gToolkitHandler) gToolkitHandler(type, context, text);
  else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  if (!IsGuiThread() || gDisplayLost.load() || !ConnectionBroken()) return;
  Window* w = gTarget.load();
  if (!Alive(w)) return;  // nobody to end: the toolkit ends the process
  gDisplayLost.store(true);
  SendMessage(w, kWmEndSession, 1, 0);
  std::fflush(nullptr);
  _exit(kDisplayLostExitCode);
}

}  // namespace

bool DisplayLost() { return gDisplayLost.load(); }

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
    gToolkitHandler = qInstallMessageHandler(&OnToolkitMessage);
  });
  if (!ok) return false;
  gTarget = window;
  return InstallHandlers(true);
}

}  // namespace plat
