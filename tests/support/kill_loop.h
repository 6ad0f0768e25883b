// Kills a writer with SIGKILL at random moments of its work, to show that
// whatever the moment its files hold either the old or the new content.
//
// The writer runs in a forked child; the parent waits a random time up to a
// little more than one whole write takes (measured first) and kills it. The
// number of kills per writer is QN_KILL_RUNS when set (a longer run), else
// the caller's count.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>

namespace qntest {

inline int KillRuns(int normal) {
  const char* env = std::getenv("QN_KILL_RUNS");
  const int runs = env ? std::atoi(env) : 0;
  return runs > 0 ? runs : normal;
}

struct KillLoop {
  std::function<void()> reset;       // puts the old files back
  std::function<void()> write;       // the writer, run in the child
  std::function<void(int run)> check;  // after each kill: old or new, never a mix
};

namespace detail {

// Runs the writer in a child and, when killAfter is set, kills it then.
// Answers how long the child lived.
inline std::chrono::nanoseconds RunChild(const std::function<void()>& write,
                                         const std::chrono::nanoseconds* killAfter) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    write();
    ::_exit(0);  // no test-framework or static clean-up in the child
  }
  EXPECT_GT(child, 0) << "fork failed";
  if (child <= 0) return {};
  if (killAfter) {
    std::this_thread::sleep_for(*killAfter);
    ::kill(child, SIGKILL);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!killAfter) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed";
  }
  return std::chrono::steady_clock::now() - start;
}

}  // namespace detail

inline void KillWhileWriting(const KillLoop& loop, int runs, unsigned seed = 1) {
  loop.reset();
  const std::chrono::nanoseconds whole = detail::RunChild(loop.write, nullptr);
  loop.check(-1);  // the uninterrupted write must itself give the new files
  std::mt19937 random(seed);
  std::uniform_int_distribution<long long> moment(0, whole.count() + whole.count() / 5);
  for (int run = 0; run < runs && !::testing::Test::HasFailure(); ++run) {
    loop.reset();
    const std::chrono::nanoseconds after(moment(random));
    detail::RunChild(loop.write, &after);
    loop.check(run);
  }
}

}  // namespace qntest
