// Starting other programs from an argument vector, never through a shell.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/result.h"
#include "platform/threads.h"

namespace plat {

struct ExitStatus {
  bool exited = false;  // ended by returning or calling exit
  int code = 0;         // its exit code when exited
  int signal = 0;       // the signal that ended it otherwise
};

class Process {
 public:
  Process() = default;
  // A child never waited for is left to run; it is reaped when it ends, by
  // a later Start or Wait of any Process.
  ~Process();
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // argv[0] is the program: a path, or a bare name looked for in PATH. The
  // arguments reach it exactly as given (no quoting, no shell). An empty
  // working folder keeps ours. On failure *spawnError (when given) receives
  // the system's error number (ENOENT, EACCES, ...), for callers that map
  // it to texts of their own.
  static Result<Process> Start(const std::vector<std::string>& argv, const std::string& workingFolder = "",
                               int* spawnError = nullptr);

  // Waits up to the time-out for the program to end. An error on time-out
  // (the program keeps running) or when there is no program.
  Result<ExitStatus> Wait(uint32_t timeoutMs = kInfinite);
  // Sends SIGKILL; Wait then reports the signal.
  Outcome Kill();

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }

 private:
  explicit Process(pid_t pid) : pid_(pid) {}
  pid_t pid_ = -1;
};

}  // namespace plat
