// Helpers for tests that run a program on a virtual X server (Xvfb) and
// look at a screenshot of it: finding the tools, running with a deadline
// that kills the whole process group, and reading the screenshot. The
// server's and each run's process groups end with the test process however
// it ends (end_with_test.h).
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/end_with_test.h"

extern char** environ;

namespace qntest {

namespace fs = std::filesystem;

// Full path of an executable on PATH, or empty.
inline std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Runs argv in a process group of its own, output to log; kills the whole
// group (virtual server and programs included) when the deadline passes,
// and what is left of it (a program the script started and did not wait
// for) when argv ends.
// The environment is ours without the variables named in dropPrefixes (by
// default Qt's platform choice, since the tests run offscreen and the child
// must show on the virtual server), plus extraEnv. Returns the exit status,
// -1 on timeout, -2 when nothing could be started.
inline int RunWithDeadline(const std::vector<std::string>& args, const fs::path& log, int ms,
                           const std::vector<std::string>& extraEnv = {},
                           const std::vector<std::string>& dropPrefixes = {"QT_QPA_PLATFORM="}) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    std::string entry(*e);
    bool drop = false;
    for (const std::string& prefix : dropPrefixes) drop = drop || entry.rfind(prefix, 0) == 0;
    if (!drop) env.push_back(*e);
  }
  for (const std::string& e : extraEnv) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return -2;
  EndGroupWithTest(pid);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  bool late = false;
  // Its end is seen without reaping it, so that the group's number cannot
  // be taken by another process before the group is killed below.
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      late = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::kill(-pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  GroupEnded(pid);
  if (late) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A virtual X server of its own on a display number picked at random among
// free ones, which the server confirms through a pipe (-displayfd) once it
// takes clients, so tests running side by side, or beside another server on
// :99, never race for a display number. Ended (with its
// whole process group) when the object goes.
class VirtualScreen {
 public:
  VirtualScreen() = default;
  VirtualScreen(const VirtualScreen&) = delete;
  VirtualScreen& operator=(const VirtualScreen&) = delete;
  ~VirtualScreen() { Stop(); }

  // False when Xvfb is missing or did not name a display within 20 s.
  bool Start(int width, int height, const fs::path& log) {
    // A server that named its display but then takes no client (it lost a
    // race for the display with another one starting at the same moment) is
    // replaced by a new one.
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (StartOnce(width, height, log) && Accepts()) return true;
      Stop();
    }
    return false;
  }

  // "DISPLAY=:n" for the programs to run on it.
  std::string DisplayVariable() const { return "DISPLAY=" + display_; }
  // The server's process (the leader of its group), -1 when stopped.
  pid_t pid() const { return pid_; }

  void Stop() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    GroupEnded(pid_);
    pid_ = -1;
  }

 private:
  // True when the server's socket takes a connection, within 5 s.
  bool Accepts() const {
    std::string path = "/tmp/.X11-unix/X" + display_.substr(1);
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    for (int i = 0; i < 100; ++i) {
      int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) return false;
      bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
      ::close(fd);
      if (ok) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  static int PickDisplayNumber() {
    static std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<int> pick(1000, 30000);
    for (;;) {
      int n = pick(random);
      if (!fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) return n;
    }
  }

  bool StartOnce(int width, int height, const fs::path& log) {
    std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) return false;
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // A display number far from the low ones that servers just stopped by
    // other tests may still be releasing (their socket can vanish after
    // their lock does); the server confirms it through -displayfd.
    std::string display = ":" + std::to_string(PickDisplayNumber());
    // -noreset: by default the server resets when its last client leaves,
    // and a program connecting during that reset (right after our probe or
    // a script's xdotool call) is turned away.
    std::vector<std::string> args = {xvfb, display, "-displayfd", "3", "-screen", "0", screen,
                                     "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The read end goes first: when it is descriptor 3 itself, closing it
    // after the dup would close the server's write end.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    int rc = posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      ::close(fds[0]);
      return false;
    }
    EndGroupWithTest(pid_);
    // The display number arrives as a line once the server accepts clients.
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    while (std::chrono::steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
      char buf[16];
      ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n > 0) number.append(buf, static_cast<size_t>(n));
      else if (n == 0) break;
      else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
      Stop();
      return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }

  pid_t pid_ = -1;
  std::string display_;
};

// A screenshot as packed RGB; At() gives 0xRRGGBB, all ones outside.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
    const std::uint8_t* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
};

// Binary PPM (P6, maxval 255), as import writes it.
inline bool ReadPpm(const fs::path& path, Image* img) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> img->width >> img->height >> maxval;
  if (!in || magic != "P6" || maxval != 255 || img->width <= 0 || img->height <= 0) return false;
  in.get();
  img->rgb.resize(3 * static_cast<size_t>(img->width) * img->height);
  in.read(reinterpret_cast<char*>(img->rgb.data()), static_cast<std::streamsize>(img->rgb.size()));
  return static_cast<size_t>(in.gcount()) == img->rgb.size();
}

inline int Luma(std::uint32_t c) {
  return (299 * ((c >> 16) & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * (c & 0xFF)) / 1000;
}

// The dark pixels (text, lines) of a part of the picture; what lies
// outside the picture counts as none.
inline int DarkInk(const Image& img, int left, int top, int width, int height) {
  int n = 0;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) n += img.At(x, y) != 0xFFFFFFFFu && Luma(img.At(x, y)) < 80;
  return n;
}

}  // namespace qntest
