// The device calls on the running system.
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "device_calls.h"

namespace nxrcap::v4l2 {
namespace {

// Passes the device calls on to the system and lists the video nodes under /dev. It keeps no
// state, so one shared instance serves every backend. Only Ioctl repeats a call that a signal
// broke off; an interrupted Poll comes back to the caller as -1.
class SystemCalls : public DeviceCalls {
 public:
  std::vector<std::string> ListNodes() override {
    std::vector<int> numbers;
    // When /dev cannot be opened the list is simply empty, with no error reported.
    if (DIR* dir = opendir("/dev")) {
      while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // "video" and at most nine digits, so that the number fits an int.
        if (name.rfind("video", 0) == 0 && name.size() > 5 && name.size() <= 14 &&
            std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
          numbers.push_back(std::stoi(name.substr(5)));
      }
      closedir(dir);
    }
    // readdir promises no order, and sorting the numbers rather than the names puts video2 before
    // video10.
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::string> paths;
    for (int n : numbers) paths.push_back("/dev/video" + std::to_string(n));
    return paths;
  }
  int Open(const std::string& path, int flags) override { return open(path.c_str(), flags); }
  int Close(int fd) override { return close(fd); }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    int r;
    do r = ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
  }
  void* Mmap(std::size_t length, int prot, int flags, int fd, off_t offset) override {
    return mmap(nullptr, length, prot, flags, fd, offset);
  }
  int Munmap(void* start, std::size_t length) override { return munmap(start, length); }
  int Poll(pollfd* fds, nfds_t count, int timeoutMs) override { return poll(fds, count, timeoutMs); }
};

}  // namespace

std::shared_ptr<DeviceCalls> SystemDeviceCalls() {
  // Made on the first call; the language makes this initialisation happen once even with several
  // threads.
  static const std::shared_ptr<DeviceCalls> calls = std::make_shared<SystemCalls>();
  return calls;
}

}  // namespace nxrcap::v4l2
