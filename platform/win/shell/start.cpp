// Starting programs from an argument vector (posix_spawn, never a shell)
// and opening documents through the desktop's handlers.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <cerrno>
#include <thread>

#include "platform/library.h"
#include "platform/shell.h"
#include "platform/testdriver.h"
#include "../qt_bridge.h"

extern char** environ;

namespace plat {
namespace {

int StartResultOf(int error) {
  switch (error) {
    case 0: return kStartDone;
    case ENOENT: return kStartFileNotFound;
    case ENOTDIR: return kStartPathNotFound;
    case EACCES:
    case EPERM: return kStartAccessDenied;
    case ENOEXEC: return kStartBadFormat;
    default: return kStartOutOfMemory;
  }
}

// The program folder comes first for a bare name, as it does for libraries;
// otherwise posix_spawnp searches PATH.
std::string ProgramPath(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  std::string local = ProgramFolder() + "/" + name;
  if (::access(local.c_str(), X_OK) == 0) return local;
  return name;
}

}  // namespace

int StartProgram(const std::vector<std::string>& argv, const std::string& folder) {
  if (argv.empty() || argv[0].empty()) return kStartFileNotFound;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // posix_spawn reports a missing folder only as a failed exec; say so here.
  if (!folder.empty() && !QFileInfo(QString::fromStdString(folder)).isDir())
    return kStartPathNotFound;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  std::string path = ProgramPath(argv[0]);
  int error = posix_spawnp(&pid, path.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error == 0) {
    std::thread([pid] {
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  return StartResultOf(error);
}

int OpenDocument(const std::string& pathOrAddress) {
  QString text = QString::fromStdString(pathOrAddress);
  QUrl url(text);
  // A one-letter "scheme" would be a drive letter; anything else without a
  // scheme is a path.
  if (url.scheme().size() < 2 || url.isRelative()) {
    if (!QFileInfo::exists(text)) return kStartFileNotFound;
    url = QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
  }
  // Tests decide what the desktop answers instead of starting a viewer.
  ScriptedRequest request;
  request.text = pathOrAddress;
  ScriptedAnswer answer;
  if (detail::TakeScriptedAnswer("opendocument", request, &answer)) return answer.result;
  bool opened = false;
  detail::RunOnGuiThread([&] { opened = QDesktopServices::openUrl(url); });
  return opened ? kStartDone : kStartNoAssociation;
}

}  // namespace plat
