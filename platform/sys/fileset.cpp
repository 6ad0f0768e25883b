// Several files replaced as one, through a journal of the targets.
#include "platform/fileset.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "sys_error.h"

namespace plat {
namespace {

using detail::SysFailure;

std::string ParentFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

Outcome SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return Outcome::Fail(SysFailure("cannot open", path));
  const int synced = ::fsync(fd);
  const int code = errno;
  ::close(fd);
  if (synced != 0) return Outcome::Fail(SysFailure("cannot flush", path, code));
  return {};
}

// The renames are on disk only once every folder holding a target is.
void SyncFolders(const std::vector<std::string>& targets) {
  std::vector<std::string> folders;
  for (const std::string& t : targets) folders.push_back(ParentFolder(t));
  std::sort(folders.begin(), folders.end());
  folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
  for (const std::string& f : folders) SyncPath(f, O_RDONLY | O_DIRECTORY);
}

// Renames every target's temporary that is still there; one already renamed by
// an interrupted run has no temporary left. The first failure is reported after
// the others were tried.
Outcome ReplaceAll(const std::vector<std::string>& targets) {
  Outcome result;
  for (const std::string& target : targets) {
    const std::string tmp = TemporaryName(target);
    if (!FileExists(tmp)) continue;
    if (::rename(tmp.c_str(), target.c_str()) != 0 && result)
      result = Outcome::Fail("cannot replace \"" + target + "\" by \"" + tmp + "\": " +
                             detail::ErrnoText(errno));
  }
  SyncFolders(targets);
  return result;
}

Outcome RemoveJournal(const std::string& journal) {
  if (::unlink(journal.c_str()) != 0 && errno != ENOENT)
    return Outcome::Fail(SysFailure("cannot delete", journal));
  SyncFolders({journal});
  return {};
}

}  // namespace

FileSetSave::FileSetSave(std::string journal) : journal_(std::move(journal)) {}

FileSetSave::~FileSetSave() {
  if (committed_) return;
  for (const std::string& target : targets_) ::unlink(TemporaryName(target).c_str());
}

Result<std::string> FileSetSave::Stage(const std::string& target) {
  if (target.empty() || target.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
    return Result<std::string>::Fail("cannot save \"" + target + "\" with a set: the name holds a line end");
  if (std::find(targets_.begin(), targets_.end(), target) != targets_.end())
    return Result<std::string>::Fail("cannot save \"" + target + "\" twice in one set");
  targets_.push_back(target);
  return TemporaryName(target);
}

Outcome FileSetSave::Add(const std::string& target, std::string_view content) {
  Result<std::string> tmp = Stage(target);
  if (!tmp) return Outcome::Fail(tmp.error());
  return WriteFile(*tmp, content);
}

Outcome FileSetSave::Commit() {
  if (committed_) return Outcome::Fail("the file set of \"" + journal_ + "\" is already saved");
  // A journal naming a temporary that is not yet on disk could complete a set
  // with an empty file after a power loss: every temporary is flushed first.
  std::string list;
  for (const std::string& target : targets_) {
    // The one rename that can fail once its temporary was written beside it.
    if (FolderExists(target)) return Outcome::Fail("cannot replace \"" + target + "\": it is a folder");
    if (Outcome synced = SyncPath(TemporaryName(target), O_RDONLY); !synced) return synced;
    list += target;
    list += '\n';
  }
  if (Outcome saved = SafeSave(journal_, list); !saved) return saved;
  committed_ = true;
  Outcome replaced = ReplaceAll(targets_);
  if (!replaced) return replaced;
  return RemoveJournal(journal_);
}

Outcome RecoverFileSet(const std::string& journal) {
  // A journal cut short while being saved never counted: its set was not
  // committed.
  ::unlink(TemporaryName(journal).c_str());
  if (!FileExists(journal)) return {};
  Result<std::string> content = ReadFile(journal);
  if (!content) return Outcome::Fail(content.error());
  std::vector<std::string> targets = SplitTextLines(*content);
  Outcome replaced = ReplaceAll(targets);
  if (!replaced) return replaced;
  return RemoveJournal(journal);
}

}  // namespace plat
