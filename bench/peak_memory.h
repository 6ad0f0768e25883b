// Peak resident memory a piece of work adds: the work runs once in a child
// process that starts from the parent's heap, with large blocks always taken
// fresh from the system and freed ones handed back, so reused pages cannot
// hide a peak. Linux only (/proc/self/status, clear_refs).
#pragma once

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

namespace bench {

inline long StatusKiB(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
  return -1;
}

// MiB above the resident memory before `work`; -1 when no child could run.
template <class Work>
double PeakExtraMiB(Work&& work) {
  int pipe[2];
  if (::pipe(pipe) != 0) return -1.0;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024);
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKiB("VmRSS:");
    work();
    const double extra = (StatusKiB("VmHWM:") - before) / 1024.0;
    [[maybe_unused]] const auto written = ::write(pipe[1], &extra, sizeof extra);
    ::_exit(0);
  }
  ::close(pipe[1]);
  double extra = -1.0;
  [[maybe_unused]] const auto got = ::read(pipe[0], &extra, sizeof extra);
  ::close(pipe[0]);
  ::waitpid(child, nullptr, 0);
  return extra;
}

}  // namespace bench
