// Single instance through a Unix-domain socket.
#include "frame/instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace app {
namespace {

constexpr char kActivate[] = "activate";

bool MakeAddress(const std::string& path, sockaddr_un* address) {
  if (path.size() >= sizeof(address->sun_path)) return false;
  std::memset(address, 0, sizeof(*address));
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// True when a running instance accepted the request.
bool AskRunningInstance(const sockaddr_un& address) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            send(fd, kActivate, sizeof(kActivate) - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(kActivate) - 1);
  close(fd);
  return ok;
}

}  // namespace

std::string App_InstanceSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && plat::FolderExists(runtime)) return plat::JoinPath(runtime, "qnZozuza.sock");
  return "/tmp/qnZozuza-" + std::to_string(getuid()) + ".sock";
}

SingleInstance::~SingleInstance() { Release(); }

bool SingleInstance::Acquire(const std::string& socketPath) {
  sockaddr_un address;
  if (!MakeAddress(socketPath, &address)) return true;  // cannot coordinate: run alone
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 && listen(fd, 4) == 0) {
      listener_ = fd;
      path_ = socketPath;
      return true;
    }
    int error = errno;
    close(fd);
    if (error != EADDRINUSE) return true;
    if (AskRunningInstance(address)) return false;
    // Nobody answers: a socket left behind by an instance that died.
    unlink(socketPath.c_str());
  }
  return true;
}

void SingleInstance::Serve(std::function<void()> onActivate) {
  if (listener_ < 0) return;
  int fd = listener_;
  thread_.Start([this, fd, onActivate = std::move(onActivate)] {
    while (!stop_.load()) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      pollfd c{client, POLLIN, 0};
      char buffer[16] = {};
      if (poll(&c, 1, 1000) > 0 && recv(client, buffer, sizeof(buffer) - 1, 0) > 0 &&
          std::strncmp(buffer, kActivate, sizeof(kActivate) - 1) == 0)
        onActivate();
      close(client);
    }
  });
}

void SingleInstance::Release() {
  stop_.store(true);
  if (thread_.started()) thread_.Join();
  if (listener_ >= 0) {
    close(listener_);
    unlink(path_.c_str());
    listener_ = -1;
  }
}

}  // namespace app
