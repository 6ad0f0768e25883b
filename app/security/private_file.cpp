#include "security/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/files.h"

namespace app {

plat::Outcome SavePrivateFile(const std::string& path, std::string_view content) {
  // A fresh station has no settings folder yet.
  const std::string folder = std::filesystem::path(path).parent_path().string();
  if (!folder.empty()) {
    if (plat::Outcome made = plat::CreateFolders(folder); !made) return made;
  }
  const std::string tmp = plat::TemporaryName(path);
  // Whatever stands at the temporary name (one a crash left, or a link someone
  // planted) goes first: the new file is always created afresh and never
  // through a link, so it cannot write elsewhere or keep a foreign mode.
  if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return plat::Outcome::Fail(tmp + ": " + std::strerror(errno));
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return plat::Outcome::Fail(tmp + ": " + std::strerror(errno));
  bool ok = true;
  size_t done = 0;
  while (ok && done < content.size()) {
    ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  const int err = errno;
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlink(tmp.c_str());
    return plat::Outcome::Fail(tmp + ": " + std::strerror(err));
  }
  plat::Outcome moved = plat::MoveFileReplace(tmp, path);
  if (!moved) ::unlink(tmp.c_str());
  return moved;
}

}  // namespace app
