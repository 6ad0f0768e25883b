// Single instance through a Unix-domain socket.
#include "frame/instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace app {
namespace {

// The request as it travels: sizeof counts 9 with the terminating zero, so 8 bytes are sent and
// compared. AskRunningInstance and Serve both use it.
constexpr char kActivate[] = "activate";

bool MakeAddress(const std::string& path, sockaddr_un* address) {
  // The terminating zero must fit as well: Linux gives sun_path 108 bytes, so a path of 107
  // characters passes and one of 108 is refused.
  if (path.size() >= sizeof(address->sun_path)) return false;
  std::memset(address, 0, sizeof(*address));
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

enum class Answer { kNobody, kOurs, kForeign };

// Who accepted the request: an instance of this user, someone else (whose
// answer proves nothing), or nobody.
Answer AskRunningInstance(const sockaddr_un& address) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Answer::kNobody;
  Answer answer = Answer::kNobody;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
    ucred peer{};
    socklen_t length = sizeof(peer);
    // The kernel supplies the peer's user id, so it does not depend on anything the peer sends.
    // The request goes out only after the ids match.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != geteuid())
      answer = Answer::kForeign;
    else if (send(fd, kActivate, sizeof(kActivate) - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(kActivate) - 1))
      answer = Answer::kOurs;
  }
  close(fd);
  return answer;
}

std::string FolderOf(const std::string& path) {
  // "/tmp/a/x.sock" gives "/tmp/a", "/x.sock" gives "/", and a bare "x.sock" gives ".".
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool App_IsPrivateFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  // lstat looks at the name itself, so a link to a folder fails S_ISDIR. The mask 077 covers group
  // and others: mode 0700 passes, 0750 does not.
  return lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
         (st.st_mode & 077) == 0;
}

std::string App_InstanceSocketPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime && plat::FolderExists(runtime)) return plat::JoinPath(runtime, "qnZozuza.sock");
  return "/tmp/qnZozuza-" + std::to_string(geteuid()) + "/qnZozuza.sock";
}

SingleInstance::~SingleInstance() { Release(); }

bool SingleInstance::Acquire(const std::string& socketPath) {
  sockaddr_un address;
  // Cannot coordinate safely: run alone. In a folder others may write, any
  // account could squat the name and keep every start from running.
  if (!MakeAddress(socketPath, &address) || !App_IsPrivateFolder(FolderOf(socketPath))) return true;
  // The first pass may do no more than remove a dead instance's socket file; the second then
  // binds. If neither binds, listener_ stays -1 and Serve returns at once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 && listen(fd, 4) == 0) {
      listener_ = fd;
      path_ = socketPath;
      return true;
    }
    // Saved first, because close may overwrite errno.
    int error = errno;
    close(fd);
    if (error != EADDRINUSE) return true;
    const Answer answer = AskRunningInstance(address);
    if (answer == Answer::kOurs) return false;
    if (answer == Answer::kForeign) return true;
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
      // The wait ends after 100 ms so that stop_ is looked at again even when nobody connects.
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      int client = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      pollfd c{client, POLLIN, 0};
      char buffer[16] = {};
      // A client that connects but stays silent holds this thread for one second at most. Reading
      // one byte less than the buffer keeps its last zero as the terminator.
      if (poll(&c, 1, 1000) > 0 && recv(client, buffer, sizeof(buffer) - 1, 0) > 0 &&
          std::strncmp(buffer, kActivate, sizeof(kActivate) - 1) == 0)
        onActivate();
      close(client);
    }
  });
}

// The thread is joined before the socket closes, since it still polls its own copy of the
// descriptor. Only the holder of a listener unlinks the path, so a start that was turned away
// leaves the running instance's file in place.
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
