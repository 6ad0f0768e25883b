// Names that reach something other than a readable regular file: a pipe
// with no writer (opening it for reading blocks), a folder, a link to an
// endless device, a file its reader may not read. Readers of outside files
// must refuse each at once with their own "cannot open" report.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qntest {

enum class Hostile { kFifo, kFolder, kDevZeroLink, kUnreadable };

inline const char* HostileName(Hostile kind) {
  switch (kind) {
    case Hostile::kFifo: return "a pipe";
    case Hostile::kFolder: return "a folder";
    case Hostile::kDevZeroLink: return "a link to /dev/zero";
    case Hostile::kUnreadable: return "an unreadable file";
  }
  return "?";
}

// The kinds this process can be shown: root reads any file, so an
// unreadable one is only made for other users.
inline std::vector<Hostile> HostileKinds() {
  std::vector<Hostile> kinds = {Hostile::kFifo, Hostile::kFolder, Hostile::kDevZeroLink};
  if (::geteuid() != 0) kinds.push_back(Hostile::kUnreadable);
  return kinds;
}

// Puts a thing of `kind` at `path`, replacing whatever was there.
inline bool MakeHostile(const std::filesystem::path& path, Hostile kind) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  switch (kind) {
    case Hostile::kFifo: return ::mkfifo(path.c_str(), 0600) == 0;
    case Hostile::kFolder: return std::filesystem::create_directory(path, ignored);
    case Hostile::kDevZeroLink: return ::symlink("/dev/zero", path.c_str()) == 0;
    case Hostile::kUnreadable: {
      std::ofstream(path, std::ios::binary) << "content\n";
      return ::chmod(path.c_str(), 0) == 0;
    }
  }
  return false;
}

// Guards a call that must refuse a pipe: should the call block on it
// instead, the guard plays the writer it waits for once the deadline has
// passed (opening the far end and closing it, an end of file), so that the
// test fails rather than hangs. A reader that only looks at the pipe
// without waiting is not counted.
class PipeBlockGuard {
 public:
  explicit PipeBlockGuard(std::string path, std::chrono::milliseconds deadline = std::chrono::seconds(20))
      : path_(std::move(path)) {
    guard_ = std::thread([this, deadline] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (done_.wait_for(lock, deadline, [this] { return finished_; })) return;
      // Past the deadline: let every reader still waiting go, until the
      // call under test has returned.
      while (!finished_) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          released_ = true;
          ::close(fd);
        }
        done_.wait_for(lock, std::chrono::milliseconds(10), [this] { return finished_; });
      }
    });
  }
  ~PipeBlockGuard() { (void)Blocked(); }
  PipeBlockGuard(const PipeBlockGuard&) = delete;
  PipeBlockGuard& operator=(const PipeBlockGuard&) = delete;

  // After the call: whether it blocked on the pipe until the guard let it go.
  bool Blocked() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    if (guard_.joinable()) guard_.join();
    return released_;
  }

 private:
  std::string path_;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false, released_ = false;
  std::thread guard_;
};

}  // namespace qntest
