// A crashing process sends its controllers' stop bytes: a child holds one
// end of a pseudo-terminal as a port with its stop registered, sends a
// move, and dies in one of the ways a program dies; the test reads the
// other end. The child still dies of its own signal, and a handler that was
// there before (a sanitizer's, here a test's own) still runs.
#include "platform/crash_stop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/serial.h"
#include "platform/threads.h"
#include "temp_folder.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr const char* kStop = "\x1b\n";
constexpr const char* kMove = "X+200000\n";

struct Ending {
  std::string received;  // at the controller's end
  int status = 0;        // the child's, from waitpid
};

// The controller's end of a pseudo-terminal; the port end stays open here
// too, so the bytes outlive the child.
class Line {
 public:
  Line() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    const char* name = master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0 ? ::ptsname(master_) : nullptr;
    if (!name) return;
    path_ = name;
    termios t{};
    ::tcgetattr(master_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(master_, TCSANOW, &t);
    held_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  ~Line() {
    if (held_ >= 0) ::close(held_);
    if (master_ >= 0) ::close(master_);
  }
  const std::string& path() const { return path_; }

  // What has arrived (the writer is gone: nothing more comes).
  std::string Received() const {
    std::string got;
    char buffer[256];
    for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
    return got;
  }

 private:
  int master_ = -1;
  int held_ = -1;
  std::string path_;
};

// Runs `before` and then `crash` in a child whose port on `line` has the
// stop registered and has just been sent a move.
Ending Crash(const Line& line, const std::function<void(plat::SerialPort&)>& crash,
             const std::function<void()>& before = [] {}) {
  Ending ending;
  const pid_t child = ::fork();
  if (child == 0) {
    before();
    if (!plat::EnableStopOnCrash()) ::_exit(90);
    plat::SerialPort port;
    if (!port.Open(line.path(), "9600,n,8,1") || !port.SetStopOnCrash(kStop)) ::_exit(91);
    if (!port.Write(kMove)) ::_exit(92);
    crash(port);
    ::_exit(0);
  }
  if (child < 0 || ::waitpid(child, &ending.status, 0) != child) return ending;
  ending.received = line.Received();
  return ending;
}

// Died of `signal`; under the address sanitizer a segmentation fault, a bus
// error or a floating-point error is reported by its handler, which then
// exits.
bool DiedOf(int status, int signal) {
  if (WIFSIGNALED(status)) return WTERMSIG(status) == signal;
  const bool reported = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE;
  return kSanitized && reported && WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

volatile long gDepthLeft = 1L << 40;

// A recursion that only the stack's end stops.
[[gnu::noinline]] long Deeper(volatile char* above) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(above ? above[0] + 1 : 0);
  const long left = gDepthLeft - 1;
  gDepthLeft = left;
  if (left == 0) return 0;
  return Deeper(frame) + frame[0];
}

TEST(CrashStop, EveryFatalEndSendsTheStopAfterWhatWasSentAndStillDiesOfItsSignal) {
  struct Case {
    const char* name;
    std::function<void(plat::SerialPort&)> crash;
    int signal;
  };
  const Case cases[] = {
      {"a segmentation fault sent", [](plat::SerialPort&) { ::raise(SIGSEGV); }, SIGSEGV},
      {"a bus error sent", [](plat::SerialPort&) { ::raise(SIGBUS); }, SIGBUS},
      {"an illegal instruction sent", [](plat::SerialPort&) { ::raise(SIGILL); }, SIGILL},
      {"a floating-point error sent", [](plat::SerialPort&) { ::raise(SIGFPE); }, SIGFPE},
      {"abort", [](plat::SerialPort&) { std::abort(); }, SIGABRT},
      {"an exception nobody catches, on a worker",
       [](plat::SerialPort&) { std::thread([] { throw std::runtime_error("lost"); }).join(); }, SIGABRT},
      {"the stack running out (the handler needs a stack of its own)",
       [](plat::SerialPort&) { static_cast<void>(Deeper(nullptr)); }, SIGSEGV},
      {"the stack of a worker running out",
       [](plat::SerialPort&) {
         plat::Thread worker;
         if (worker.Start([] { static_cast<void>(Deeper(nullptr)); })) worker.Join(plat::kInfinite);
       },
       SIGSEGV},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Line line;
    ASSERT_FALSE(line.path().empty());
    const Ending ending = Crash(line, c.crash);
    EXPECT_EQ(ending.received, std::string(kMove) + kStop);
    EXPECT_TRUE(DiedOf(ending.status, c.signal)) << "status " << ending.status;
  }
}

extern "C" void EarlierHandler(int) { ::_exit(42); }

TEST(CrashStop, TheHandlerThatWasThereBeforeStillRuns) {
  Line line;
  ASSERT_FALSE(line.path().empty());
  const Ending ending = Crash(
      line, [](plat::SerialPort&) { ::raise(SIGSEGV); },
      [] {
        struct sigaction earlier {};
        earlier.sa_handler = &EarlierHandler;
        sigemptyset(&earlier.sa_mask);
        ::sigaction(SIGSEGV, &earlier, nullptr);
      });
  EXPECT_EQ(ending.received, std::string(kMove) + kStop);
  ASSERT_TRUE(WIFEXITED(ending.status)) << "status " << ending.status;
  EXPECT_EQ(WEXITSTATUS(ending.status), 42);
}

// A closed port's stop is forgotten: the handle's number, given to the next
// file opened, must not receive it.
TEST(CrashStop, AClosedPortIsForgottenAndItsNumberReusedGetsNothing) {
  TempFolder tmp;
  ASSERT_FALSE(tmp.path().empty());
  const std::string file = tmp / "after.bin";
  Line line;
  ASSERT_FALSE(line.path().empty());
  const Ending ending = Crash(line, [&file](plat::SerialPort& port) {
    port.Close();
    if (::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600) < 0) ::_exit(93);
    ::raise(SIGSEGV);
  });
  EXPECT_TRUE(DiedOf(ending.status, SIGSEGV)) << "status " << ending.status;
  EXPECT_EQ(ending.received, kMove);
  std::FILE* f = std::fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), EOF) << "the stop went to the file that took the port's number";
  std::fclose(f);
}

}  // namespace
