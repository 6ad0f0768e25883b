// The DDE server thread: a Unix socket, one request per connection, the
// request line read within its byte and time limits, the reply written and
// the connection closed.
#include "datagroups/dde_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>

#include "common/msgbox.h"
#include "common/session.h"
#include "platform/threads.h"
#include "platform/window.h"
#include "toolwindows/extended_quick_save.h"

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
  fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // The socket's own mode is what bind gives the file, so nobody else can
  // connect even for a moment.
  ::fchmod(fd, 0600);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
      ::listen(fd, 8) != 0) {
    ::close(fd);
    LogLine("The DDE server cannot listen on " + path + ".");
    return -1;
  }
  return fd;
}

// Reads one request line: false (logged) when the client sends more than
// the limit without a line end, takes longer than 2 s, or goes away.
bool ReadRequest(int client, std::string* topic, std::string* item) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
  std::string received;
  for (;;) {
    switch (DdeServer_ParseRequestLine(received, topic, item)) {
      case DdeRequestRead::kComplete: return true;
      case DdeRequestRead::kTooLong: LogLine("A DDE request longer than 1024 bytes was refused."); return false;
      case DdeRequestRead::kIncomplete: break;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd p{client, POLLIN, 0};
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) {
      LogLine("A DDE request that did not arrive within 2 s was refused.");
      return false;
    }
    char buffer[kDdeRequestLimit];
    const size_t room = kDdeRequestLimit - received.size();
    const ssize_t n = ::recv(client, buffer, room, 0);
    if (n <= 0) return false;  // the client went away
    received.append(buffer, static_cast<size_t>(n));
  }
}

// A client that went away before the reply makes this fail; nothing else
// depends on it.
void WriteReply(int client, const std::string& reply) {
  size_t sent = 0;
  while (sent < reply.size()) {
    const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

void Serve(int listener) {
  while (!gStop.load()) {
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::string topic, item;
    if (ReadRequest(client, &topic, &item)) WriteReply(client, DDEServer_HandleRequest(topic, item));
    ::close(client);
  }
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

std::string DDEServer_HandleRequest(const std::string& topic, const std::string& item) {
  if (topic == "Measure") return DDEServer_RunMeasurementWindow(item) + "\r\n";
  if (topic == "QuickSave") {
    ExtendedQuickSave_QuickSaveImage(App_MainWindow());
    return ExtendedQuickSave_GetLastQuickSavePath();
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
