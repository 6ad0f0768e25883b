// Several files replaced as one: either every file keeps its old content or
// every file has its new content, whatever happens in between (failure,
// crash, power loss).
//
// Each new file is written under its temporary name (TemporaryName of
// files.h: name + ".tmp" unless that is too long). Commit flushes them all
// to disk, then records the list of targets in a journal file (itself saved
// safely: its appearance is the moment the new set counts as written), then
// renames each temporary over its target and removes the journal. A crash
// before the journal exists leaves every target untouched; a crash after it
// is completed by RecoverFileSet, which every reader and writer of the set
// calls first.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace plat {

class FileSetSave {
 public:
  // `journal` names the journal file; keep it beside the set's main file.
  explicit FileSetSave(std::string journal);
  // Removes the temporaries of a set that was never committed.
  ~FileSetSave();
  FileSetSave(const FileSetSave&) = delete;
  FileSetSave& operator=(const FileSetSave&) = delete;

  // Adds a target and answers the temporary name its new content goes to;
  // the caller writes that file. A target given twice, or one whose name
  // cannot stand on a journal line, is refused.
  Result<std::string> Stage(const std::string& target);
  // Stage and write the content in one step.
  Outcome Add(const std::string& target, std::string_view content);
  // Replaces every staged target. On a failure before the journal is saved
  // nothing of the targets has changed and the temporaries are removed; a
  // failure while renaming leaves the journal for RecoverFileSet.
  Outcome Commit();

 private:
  std::string journal_;
  std::vector<std::string> targets_;
  bool committed_ = false;
};

// Completes a set whose commit was interrupted after its journal was saved,
// then removes the journal. No journal: nothing to do but remove the
// temporary of a journal whose save was cut short. The temporaries of the
// targets of a set that was never committed are the caller's to remove (it
// knows their names).
Outcome RecoverFileSet(const std::string& journal);

}  // namespace plat
