// The DDE server thread: a Unix socket, one request per connection, each
// request line read within its own byte and time limits, the reply written
// and the connection closed.
#include "datagroups/dde_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "platform/threads.h"
#include "platform/window.h"

namespace app {
namespace {

constexpr int kRequestTimeoutMs = 2000;
constexpr const char* kLogCaption = "DDE Server";

std::atomic<bool> gStop{false};

struct ServerState {
  plat::Thread thread;
  int listener = -1;
  std::string path;
  // A process that ends without its shut-down (the desktop session ending)
  // must not wait at exit for a loop nobody told to stop.
  ~ServerState() {
    if (listener < 0) return;
    gStop.store(true);
    if (!thread.Join(1000)) thread.Detach();
    ::close(listener);
    ::unlink(path.c_str());
  }
};
ServerState gServer;  // the GUI thread's (start and stop)

void LogLine(const std::string& text) { Log_AppendEntry(nullptr, text.c_str(), kLogCaption); }

// -1 when nothing can listen there, or another program already does.
int Listen(const std::string& path) {
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return -1;
  address.sun_family = AF_UNIX;
  std::copy(path.begin(), path.end(), address.sun_path);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
    ::close(fd);
    LogLine("Another program serves " + path + "; the DDE server is not started.");
    return -1;
  }
  ::close(fd);
  ::unlink(path.c_str());  // a socket a crashed run left
  // Non-blocking: the server takes every waiting connection until none is left.
  fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  // The socket's own mode is what bind gives the file, so nobody else can
  // connect even for a moment.
  ::fchmod(fd, 0600);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
      ::listen(fd, SOMAXCONN) != 0) {
    ::close(fd);
    LogLine("The DDE server cannot listen on " + path + ".");
    return -1;
  }
  return fd;
}

// A connection whose request line is still coming in. Each has its own
// deadline, so a client that connects and sends nothing delays nobody else.
struct PendingRequest {
  int fd = -1;
  std::chrono::steady_clock::time_point deadline;
  std::string received;
};

// Clients waiting for their request line at most; more stay in the
// listening queue until one is served or given up.
constexpr size_t kMaxPendingRequests = 256;

// A client that went away before the reply makes this fail; nothing else
// depends on it. The socket is non-blocking, so a client that does not
// read its reply is given up after the request's time limit.
void WriteReply(int client, const std::string& reply) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
  size_t sent = 0;
  while (sent < reply.size()) {
    const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd p{client, POLLOUT, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) return;
  }
}

// Reads what has arrived: the request line (complete), nothing yet
// (incomplete), or a refusal, logged (too long, or the client went away).
DdeRequestRead ReadSome(PendingRequest& request, std::string* topic, std::string* item, bool* gone) {
  char buffer[kDdeRequestLimit];
  for (;;) {
    switch (DdeServer_ParseRequestLine(request.received, topic, item)) {
      case DdeRequestRead::kComplete: return DdeRequestRead::kComplete;
      case DdeRequestRead::kTooLong: LogLine("A DDE request longer than 1024 bytes was refused."); return DdeRequestRead::kTooLong;
      case DdeRequestRead::kIncomplete: break;
    }
    const size_t room = kDdeRequestLimit - request.received.size();
    const ssize_t n = ::recv(request.fd, buffer, room, 0);
    if (n > 0) {
      request.received.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return DdeRequestRead::kIncomplete;
    *gone = true;  // closed, or failed, before its line ended
    return DdeRequestRead::kIncomplete;
  }
}

// One thread serves every connection: it waits on the listener and on each
// client still sending its line, each line within 1024 bytes and 2 s of
// its own connection. A complete request is answered on this thread (the
// measurement window lives here); clients whose lines arrive meanwhile are
// read when it is done, and a whole line found waiting then is served even
// when its 2 s passed while the window waited.
void Serve(int listener) {
  std::vector<PendingRequest> pending;
  std::vector<pollfd> polled;
  while (!gStop.load()) {
    polled.clear();
    polled.push_back({pending.size() < kMaxPendingRequests ? listener : -1, POLLIN, 0});
    auto soonest = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    for (const PendingRequest& request : pending) {
      polled.push_back({request.fd, POLLIN, 0});
      soonest = std::min(soonest, request.deadline);
    }
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(soonest - std::chrono::steady_clock::now()).count();
    if (::poll(polled.data(), polled.size(), static_cast<int>(std::max<long long>(wait, 0))) < 0 && errno != EINTR)
      continue;
    if (polled[0].revents & POLLIN) {
      // Every connection already waiting, so that a crowd is taken in at once.
      while (pending.size() < kMaxPendingRequests) {
        const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) break;
        pending.push_back({client, std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeoutMs), {}});
      }
    }
    // What has arrived is read before the clock is looked at.
    for (size_t i = 0; i < pending.size() && !gStop.load();) {
      PendingRequest& request = pending[i];
      std::string topic, item;
      bool gone = false;
      const DdeRequestRead read = ReadSome(request, &topic, &item, &gone);
      bool done = read != DdeRequestRead::kIncomplete || gone;
      if (read == DdeRequestRead::kComplete) {
        WriteReply(request.fd, DDEServer_HandleRequest(topic, item));
      } else if (!done && std::chrono::steady_clock::now() >= request.deadline) {
        LogLine("A DDE request that did not arrive within 2 s was refused.");
        done = true;
      }
      if (!done) {
        ++i;
        continue;
      }
      ::close(request.fd);
      pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (const PendingRequest& request : pending) ::close(request.fd);
}

std::mutex gQuickSaveLock;
DdeQuickSaveHooks gQuickSave;

DdeQuickSaveHooks QuickSaveHooks() {
  std::lock_guard guard(gQuickSaveLock);
  return gQuickSave;
}

}  // namespace

DdeRequestRead DdeServer_ParseRequestLine(const std::string& received, std::string* topic, std::string* item) {
  const size_t end = received.find('\n');
  if (end == std::string::npos || end >= kDdeRequestLimit)
    return received.size() >= kDdeRequestLimit ? DdeRequestRead::kTooLong : DdeRequestRead::kIncomplete;
  std::string line = received.substr(0, end);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  const size_t tab = line.find('\t');
  *topic = line.substr(0, tab);
  *item = tab == std::string::npos ? std::string() : line.substr(tab + 1);
  return DdeRequestRead::kComplete;
}

void DDEServer_SetQuickSaveHooks(const DdeQuickSaveHooks& hooks) {
  App_NoteRegistration("DDEServer_SetQuickSaveHooks",
                       hooks.quickSaveImage != nullptr && hooks.lastQuickSavePath != nullptr);
  std::lock_guard guard(gQuickSaveLock);
  gQuickSave = hooks;
}

std::string DDEServer_HandleRequest(const std::string& topic, const std::string& item) {
  if (topic == "Measure") return DDEServer_RunMeasurementWindow(item) + "\r\n";
  if (topic == "QuickSave") {
    const DdeQuickSaveHooks h = QuickSaveHooks();
    if (h.quickSaveImage == nullptr || h.lastQuickSavePath == nullptr) return {};
    h.quickSaveImage(App_MainWindow());
    return h.lastQuickSavePath();
  }
  LogLine("The DDE server has no topic \"" + topic + "\"; it answered nothing.");
  return {};
}

std::string DdeServer_SocketPath() {
  if (const char* path = std::getenv("QN_DDE_SERVER"); path && *path) return path;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return std::string(runtime && *runtime ? runtime : "/tmp") + "/qnZozuza-dde.sock";
}

void DdeServer_Start() {
  if (gServer.listener >= 0) return;
  gServer.path = DdeServer_SocketPath();
  gServer.listener = Listen(gServer.path);
  if (gServer.listener < 0) return;
  gStop.store(false);
  DDEServer_SetShuttingDown(0);
  const int listener = gServer.listener;
  if (auto started = gServer.thread.Start([listener] { Serve(listener); }); !started) {
    LogLine("The DDE server thread cannot start: " + started.error());
    ::close(gServer.listener);
    ::unlink(gServer.path.c_str());
    gServer.listener = -1;
  }
}

void DdeServer_Stop() {
  if (gServer.listener < 0) return;
  gStop.store(true);
  DDEServer_SetShuttingDown(1);
  // The server thread may be waiting on this thread (the measurement
  // command it sends, its window's widget): serve it while joining. A
  // thread still busy after 10 s (a quick save that hangs on a file) is
  // left to end with the process.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool joined = false;
  while (!(joined = gServer.thread.Join(20)) && std::chrono::steady_clock::now() < deadline) {
    plat::Msg msg;
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
  }
  if (!joined) {
    LogLine("The DDE server thread did not end within 10 s.");
    gServer.thread.Detach();
  }
  ::close(gServer.listener);
  ::unlink(gServer.path.c_str());
  gServer.listener = -1;
}

}  // namespace app
