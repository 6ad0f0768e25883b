/*
 * Carries out program loads requested from outside, with one request slot per source. A requester
 * stores a path, the load runs, and the requester then polls the done flag and reads the result.
 * Paths from the remote peer are first checked as text and then with links resolved, and have to
 * lie inside the Programs folder; paths from input monitoring skip that check.
 */
#include "runtime/remote_load.h"

#include <stdlib.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "common/folders.h"
#include "common/log.h"
#include "common/session.h"
#include "platform/files.h"
#include "runtime/program_file.h"
#include "runtime/toolbox_window.h"

namespace app {
namespace {

struct Request {
  std::string path;
  std::atomic<int> result{0};
  std::atomic<int> done{0};
};

// Guards the path strings; the result and done flags are atomic and are accessed without it.
std::mutex gLock;
std::array<Request, 2> gRequests;

// Any source other than 1 uses the remote communication slot, so the index stays in range.
Request& R(int source) { return gRequests[source == 1 ? 1 : 0]; }

// Compares whole components split at either slash: "a/../b" is caught, while "a..b" passes.
bool HasParentStep(const std::string& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string ProgTbx_PeerProgramPath(const std::string& name, const std::string& programsFolder) {
  if (name.empty() || programsFolder.empty() || HasParentStep(name)) return {};
  const std::string path = plat::NativePath(name);
  if (path.front() != '/') return plat::JoinPath(programsFolder, path);
  // The trailing slash makes the prefix test stop at a folder boundary; without it
  // "/ProgramsOld/x" would pass for "/Programs".
  std::string folder = programsFolder;
  if (folder.back() != '/') folder += '/';
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return {};
  return path;
}

std::string ProgTbx_ResolvedInsideFolder(const std::string& path, const std::string& folder) {
  const auto resolve = [](const std::string& name) -> std::string {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(name.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
  };
  const std::string file = resolve(path);
  std::string root = resolve(folder);
  if (file.empty() || root.empty()) return {};
  if (root.back() != '/') root += '/';
  if (file.size() <= root.size() || file.compare(0, root.size(), root) != 0) return {};
  return file;
}

void ProgTbx_SetRemoteLoadPath(int source, const std::string& path) {
  std::lock_guard<std::mutex> hold(gLock);
  R(source).path = path;
  // Cleared with the new path, so that a poll does not take the previous load's flag for this one.
  R(source).done = 0;
}

void ProgTbx_RemoteLoad(plat::Window* owner, int source) {
  std::string path;
  {
    // Copied so that the lock is not held during the load.
    std::lock_guard<std::mutex> hold(gLock);
    path = R(source).path;
  }
  int result = 0;
  if (Session_RunState() == kRunStopped) {
    // A peer names files over the network; the program it loads names
    // libraries and command lines that an auto-launch would run.
    if (source == 0) {
      const std::string& programs = App_Folders().programs;
      const std::string inside = ProgTbx_ResolvedInsideFolder(ProgTbx_PeerProgramPath(path, programs), programs);
      if (inside.empty()) (void)Log_Append("Refused a remote program load outside the Programs folder: " + path, "Program Toolbox");
      // The resolved path replaces the requested one, so the file that was checked is the one
      // loaded; an empty path skips the load and leaves the result 0.
      path = inside;
    }
    if (!path.empty()) result = ProgTbx_LoadProgramFile(owner, path, 1);
    if (result) {
      ProgTbx_UpdateWindowTitle();
      ProgTbx_RefreshListing();
    }
  }
  // The result is stored before done, so a reader that sees done finds this load's result. A
  // refused load sets done as well.
  R(source).result = result;
  R(source).done = 1;
}

int ProgTbx_RemoteLoadResult(int source) { return R(source).result.load(); }
int ProgTbx_RemoteLoadDone(int source) { return R(source).done.load(); }
void ProgTbx_ClearRemoteLoad(int source) {
  R(source).result = 0;
  R(source).done = 0;
}

}  // namespace app
