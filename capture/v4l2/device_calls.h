// The system calls the Video4Linux2 backend makes on device nodes, behind
// one interface so that tests can put a scripted device in place of a
// camera. Each call answers as the system call of the same name does
// (-1 with errno set on failure; Mmap answers MAP_FAILED).
#pragma once

#include <poll.h>
#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "nxrcap/backend.h"

namespace nxrcap::v4l2 {

class DeviceCalls {
 public:
  virtual ~DeviceCalls() = default;
  // Paths of the capture-node candidates ("/dev/videoN"), by number.
  virtual std::vector<std::string> ListNodes() = 0;
  virtual int Open(const std::string& path, int flags) = 0;
  virtual int Close(int fd) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual void* Mmap(std::size_t length, int prot, int flags, int fd, off_t offset) = 0;
  virtual int Munmap(void* start, std::size_t length) = 0;
  virtual int Poll(pollfd* fds, nfds_t count, int timeoutMs) = 0;
};

// The real calls on the system's /dev.
std::shared_ptr<DeviceCalls> SystemDeviceCalls();

// The backend on the given calls.
std::shared_ptr<VideoBackend> MakeV4l2Backend(std::shared_ptr<DeviceCalls> calls);

}  // namespace nxrcap::v4l2
