// Single instance: the first process holds a local socket in the user's
// runtime folder; a second start asks it to maximise and activate its main
// window and ends.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/threads.h"

namespace app {

// "$XDG_RUNTIME_DIR/qnZozuza.sock", or "/tmp/qnZozuza-<uid>/qnZozuza.sock"
// without a runtime folder.
std::string App_InstanceSocketPath();

// Whether `folder` is fit to hold the socket: a folder (not a link) owned by
// this user that nobody else may enter. A missing one is created so.
bool App_IsPrivateFolder(const std::string& folder);

class SingleInstance {
 public:
  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this process is now the one instance, or must run alone (the
  // socket's folder is not private, or what answers on the socket belongs
  // to another user). False when another instance of this user answered;
  // it has been asked to activate itself.
  bool Acquire(const std::string& socketPath);
  // Serves activation requests on a thread of its own: onActivate runs
  // there for each (it should only post to the GUI thread).
  void Serve(std::function<void()> onActivate);
  void Release();

 private:
  int listener_ = -1;
  std::string path_;
  std::atomic<bool> stop_{false};
  plat::Thread thread_;
};

}  // namespace app
