// Child programs started with posix_spawn from an argument vector.
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "sys_error.h"

// Starts child programs and collects their exit status. A Process owns one process id, with -1 for
// none: Start fills it, Wait polls until the child ends and then clears it, and Kill just sends
// the signal. A child still running when its Process is destroyed goes on the g_abandoned list,
// which later calls of Start and Wait sweep.
extern char** environ;

namespace plat {
namespace {

// Children whose Process went away before they ended; reaped when seen to
// end so that they do not linger as zombies.
std::mutex g_abandonedMutex;
std::vector<pid_t> g_abandoned;

void ReapAbandoned() {
  std::lock_guard<std::mutex> lock(g_abandonedMutex);
  std::erase_if(g_abandoned, [](pid_t pid) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    // ECHILD means there is nothing left to wait for, so the entry goes too; a result of 0 means
    // still running and keeps it.
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

ExitStatus Decode(int status) {
  ExitStatus s;
  if (WIFEXITED(status)) {
    s.exited = true;
    // Holds just the low 8 bits: a child that calls exit(256) shows 0 here.
    s.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    s.signal = WTERMSIG(status);
  }
  return s;
}

}  // namespace

// Does not stop or wait for a running child; it is handed to ReapAbandoned.
Process::~Process() {
  if (pid_ <= 0) return;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == 0) {
    std::lock_guard<std::mutex> lock(g_abandonedMutex);
    g_abandoned.push_back(pid_);
  }
}

Process::Process(Process&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // With pid_ 10 and other.pid_ 20, this object ends with 20, other with -1, and `old` takes 10,
    // whose destructor reaps or abandons it.
    Process old(std::exchange(pid_, std::exchange(other.pid_, -1)));
  }
  return *this;
}

Result<Process> Process::Start(const std::vector<std::string>& argv, const std::string& workingFolder,
                               int* spawnError) {
  ReapAbandoned();
  if (spawnError) *spawnError = 0;
  if (argv.empty() || argv[0].empty()) {
    if (spawnError) *spawnError = ENOENT;
    return Result<Process>::Fail("cannot start a program: no program named");
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // The spawn calls find the end of the vector by this null.
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Takes effect in the child, so this program's own folder stays as it is.
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  pid_t pid = -1;
  const bool searchPath = argv[0].find('/') == std::string::npos;
  int code = searchPath ? ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
                        : ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spawn calls return the error code instead of setting errno.
  if (code != 0) {
    if (spawnError) *spawnError = code;
    std::string where = workingFolder.empty() ? "" : " in \"" + workingFolder + "\"";
    return Result<Process>::Fail("cannot start program \"" + argv[0] + "\"" + where + ": " + detail::ErrnoText(code));
  }
  return Process(pid);
}

Result<ExitStatus> Process::Wait(uint32_t timeoutMs) {
  ReapAbandoned();
  if (pid_ <= 0) return Result<ExitStatus>::Fail("no program to wait for");
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs == kInfinite ? 0 : timeoutMs);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      // Once reaped, the number may go to another process, so it must not be used again.
      pid_ = -1;
      return Decode(status);
    }
    if (r < 0 && errno != EINTR) {
      int code = errno;
      pid_ = -1;
      return Result<ExitStatus>::Fail("cannot wait for the program: " + detail::ErrnoText(code));
    }
    auto now = Clock::now();
    // pid_ is kept on a time-out, so Wait can be called again; a time-out of 0 checks once.
    if (timeoutMs != kInfinite && now >= deadline)
      return Result<ExitStatus>::Fail("the program (process " + std::to_string(pid_) + ") is still running after " +
                                      std::to_string(timeoutMs) + " ms");
    auto sleep = pause;
    // The cast rounds down, so 1 ms is added: with 0.4 ms left it sleeps 1 ms rather than spinning
    // on 0.
    if (timeoutMs != kInfinite)
      sleep = std::min(sleep, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                                  std::chrono::milliseconds(1));
    std::this_thread::sleep_for(sleep);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

// The ended child still has to be collected by Wait or the destructor; until then its id cannot be
// reused, so the signal cannot hit a stranger.
Outcome Process::Kill() {
  if (pid_ <= 0) return Outcome::Fail("no program to stop");
  if (::kill(pid_, SIGKILL) != 0)
    return Outcome::Fail("cannot stop process " + std::to_string(pid_) + ": " + detail::ErrnoText(errno));
  return {};
}

}  // namespace plat
