// Programs a test starts (virtual X servers, the scripts that drive the
// program, peers and simulators) end with the test process, however it
// ends: its own deadline, an assertion that leaves early, a sanitizer's
// abort, or ctest killing it at its time limit (SIGKILL to the test process
// alone, which runs no destructor and reaches no process group of ours).
//
// A guardian, a small shell of its own session (so a signal to the test's
// process group spares it), reads the process groups and processes to end
// from a pipe whose only writer is the test process (the write end is
// closed on exec, so no child keeps it open). When the test process ends,
// the pipe closes; the guardian then asks everything still listed to end
// (SIGTERM, so a virtual X server removes its lock file), and kills what is
// left a second later.
//
// A test lists a group or process as it starts it and takes it off once it
// has ended and been waited for, before its number can be used again.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <mutex>
#include <string>

extern char** environ;

namespace qntest {
namespace detail {

inline constexpr const char* kGuardianScript = R"sh(
listed=' '
while read -r op id; do
  case "$op" in
    +) listed="$listed$id " ;;
    -) listed=$(printf '%s' "$listed" | sed "s/ $id / /") ;;
  esac
done
[ "$listed" = ' ' ] && exit 0
for id in $listed; do kill -TERM "$id" 2>/dev/null; done
sleep 1
for id in $listed; do kill -KILL "$id" 2>/dev/null; done
)sh";

struct Guardian {
  std::mutex lock;
  int writer = -1;   // -1: not started yet; -2: could not be started
};

inline Guardian& TheGuardian() {
  static Guardian guardian;
  return guardian;
}

// Under the guardian's lock: starts it once.
inline int GuardianWriter(Guardian& g) {
  if (g.writer != -1) return g.writer;
  g.writer = -2;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return g.writer;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);  // dup2 clears close-on-exec
  // Nothing else of ours stays open in it: ctest waits for the end of the
  // test's output, and a pipe a test reads must see its end.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  const char* argv[] = {"/bin/sh", "-c", kGuardianScript, "qn-test-guardian", nullptr};
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, argv[0], &actions, &attr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    return g.writer;
  }
  // Not waited for: it outlives this process by design, and ends on its own.
  g.writer = fds[1];
  return g.writer;
}

// One line, written whole (far below the pipe's atomic size).
inline void TellGuardian(char op, const std::string& id) {
  Guardian& g = TheGuardian();
  std::lock_guard guard(g.lock);
  const int fd = GuardianWriter(g);
  if (fd < 0) return;
  const std::string line = std::string(1, op) + " " + id + "\n";
  (void)!::write(fd, line.data(), line.size());
}

}  // namespace detail

// The process group `group` (its leader's pid) ends with the test.
inline void EndGroupWithTest(pid_t group) {
  if (group > 0) detail::TellGuardian('+', "-" + std::to_string(group));
}
// The group has ended and its leader was waited for.
inline void GroupEnded(pid_t group) {
  if (group > 0) detail::TellGuardian('-', "-" + std::to_string(group));
}
// The one process `pid` ends with the test.
inline void EndProcessWithTest(pid_t pid) {
  if (pid > 0) detail::TellGuardian('+', std::to_string(pid));
}
// That process has ended and was waited for.
inline void ProcessEnded(pid_t pid) {
  if (pid > 0) detail::TellGuardian('-', std::to_string(pid));
}

}  // namespace qntest
