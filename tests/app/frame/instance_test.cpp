// Single instance: a second start of the same user activates the first; a
// socket or folder that another account prepared can neither stop a start
// nor be taken for the first instance.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "frame/instance.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The tests start SingleInstance on socket paths inside a scratch folder and look at what Acquire
// returns: true lets this start run, false means that a first instance was found. The peer is
// either another SingleInstance in the same process or a child that StartListener forks. The
// fixture keeps the folder and the child's pid, so TearDown can clean up however the test ended.
constexpr uid_t kOtherUser = 65534;

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qn_instance_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The check also protects the machine: child_ is -1 until a fork, and kill with pid -1 signals
    // every process the user may signal. The child loops in accept until it is killed, and waitpid
    // then reaps it.
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    fs::remove_all(dir_);
  }

  // A process listening on `path` that accepts and drops connections; as
  // another account when `asUser` is set (the socket is bound first, then
  // the process becomes that user and listens, which is whom a peer sees).
  void StartListener(const std::string& path, uid_t asUser) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
      if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) ::_exit(1);
      // The group has to change first, since a process that has given up root may no longer set
      // it. Binding came earlier because the other account could not create a socket in a 0700
      // folder of the test's user.
      if (asUser != ::geteuid() && (::setgid(asUser) != 0 || ::setuid(asUser) != 0)) ::_exit(1);
      if (::listen(fd, 4) != 0) ::_exit(1);
      (void)!::write(ready[1], "r", 1);
      for (;;) {
        int client = ::accept(fd, nullptr, nullptr);
        if (client >= 0) ::close(client);
      }
    }
    ::close(ready[1]);
    char c = 0;
    // Blocks until the child is listening, so no test connects too early. If the child exits
    // before that, the parent's own write end is already closed, so read returns 0 and the
    // assertion fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the listener did not start";
    ::close(ready[0]);
  }

  fs::path dir_;
  pid_t child_ = -1;
};

TEST_F(SingleInstanceTest, ASecondStartOfTheSameUserActivatesTheFirst) {
  const std::string socket = (dir_ / "run" / "qnZozuza.sock").string();
  SingleInstance first;
  ASSERT_TRUE(first.Acquire(socket));
  struct stat st{};
  ASSERT_EQ(::stat((dir_ / "run").c_str(), &st), 0) << "the missing folder is created";
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::atomic<int> activations{0};
  first.Serve([&] { ++activations; });
  SingleInstance second;
  EXPECT_FALSE(second.Acquire(socket));
  // Waits at most 3000 x 10 ms = 30 s and leaves at the first activation, so a passing run is
  // quick.
  for (int i = 0; i < 3000 && activations.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(activations.load(), 1);
}

TEST_F(SingleInstanceTest, AFolderOthersMayEnterIsRefusedAndTheProgramRunsAlone) {
  const fs::path open = dir_ / "open";
  fs::create_directories(open);
  // Set explicitly because the umask cuts down the mode that create_directories gives.
  fs::permissions(open, fs::perms::all, fs::perm_options::replace);
  EXPECT_FALSE(App_IsPrivateFolder(open.string()));
  const std::string socket = (open / "qnZozuza.sock").string();
  StartListener(socket, ::geteuid());  // someone answers there...
  SingleInstance instance;
  EXPECT_TRUE(instance.Acquire(socket)) << "...but a folder anyone may write proves nothing";

  // Only the mode differs from the refused case above, so the mode alone decides here.
  fs::permissions(open, fs::perms::owner_all, fs::perm_options::replace);
  EXPECT_TRUE(App_IsPrivateFolder(open.string()));
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(open.c_str(), kOtherUser, kOtherUser), 0);
    EXPECT_FALSE(App_IsPrivateFolder(open.string())) << "a folder of another user";
  }
  const fs::path link = dir_ / "link";
  fs::create_directory_symlink(open, link);
  EXPECT_FALSE(App_IsPrivateFolder(link.string())) << "a link to a folder";
}

TEST_F(SingleInstanceTest, AnAnswerFromAnotherUserIsNotTakenForTheFirstInstance) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to listen as another user";
  const fs::path run = dir_ / "run";
  fs::create_directories(run);
  // The folder itself is private and owned by the test's user, so only the identity of the
  // listener can make Acquire turn the answer down.
  fs::permissions(run, fs::perms::owner_all, fs::perm_options::replace);
  const std::string socket = (run / "qnZozuza.sock").string();
  StartListener(socket, kOtherUser);
  SingleInstance instance;
  EXPECT_TRUE(instance.Acquire(socket)) << "the start runs instead of exiting";
  EXPECT_TRUE(fs::exists(socket)) << "nor does it remove the other user's socket";
}

}  // namespace
}  // namespace app
