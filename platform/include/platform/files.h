// Files and folders: paths, reading, writing, safe save, folder listing.
//
// Names keep their exact spelling and case. Paths joined with '\' (as the
// program's own path texts are) are turned into '/' paths by NativePath and
// JoinPath. Errors come back as text naming the file and the reason.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace plat {

// "C:\\a\\b" style separators become '/'; nothing else changes.
std::string NativePath(std::string_view path);
// Folder + '/' + name, with '\' turned into '/' and no doubled separator at
// the join. An empty folder gives the name alone.
std::string JoinPath(std::string_view folder, std::string_view name);

bool FileExists(const std::string& path);    // exists and is not a folder
bool FolderExists(const std::string& path);  // a directory
Result<uint64_t> FileSize(const std::string& path);

std::string CurrentDirectory();
Outcome SetCurrentDirectory(const std::string& path);

// Creates one folder. A folder that already exists counts as success; a file
// in its place, or a missing parent, is an error.
Outcome CreateFolder(const std::string& path);
// Creates the folder and any missing parents.
Outcome CreateFolders(const std::string& path);

struct FolderEntry {
  std::string name;  // file name only, as stored
  bool isFolder = false;
  uint64_t size = 0;  // bytes; 0 for folders
};
// The entries of a folder whose names match a wildcard pattern ('*' any run,
// '?' one character), sorted by name; "." and ".." are never listed. As on
// the system the program was designed for, the pattern ignores letter case,
// so "*.SET" also lists "Carryover.set".
Result<std::vector<FolderEntry>> ListFolder(const std::string& folder,
                                            std::string_view pattern = "*");
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Every reader of an outside file opens it through one of these two, so that
// a name reaching a pipe, a device, a socket or a folder is refused at once
// (never waited on or read from). Only a regular file is opened, for
// reading; the descriptor or stream is in the ordinary blocking mode. On
// failure `code` (when given) receives the system's error number: the
// open's own, EISDIR for a folder, EINVAL for anything else that is not a
// regular file.
struct RegularFile {
  int fd = -1;             // the caller closes it
  std::uint64_t size = 0;  // bytes when opened
};
Result<RegularFile> OpenRegularFile(const std::string& path, int* code = nullptr);
Result<std::FILE*> OpenRegularFileStream(const std::string& path, int* code = nullptr);

// The most ReadFile takes unless told otherwise: no file the program reads
// whole comes near it, and a name that reaches something endless (a device,
// a runaway file) fails here instead of exhausting memory.
inline constexpr std::uint64_t kReadFileLimit = std::uint64_t{256} << 20;

// Whole file as bytes. Only regular files are read (a device or pipe is
// refused without being read), and a file longer than maxBytes is refused.
Result<std::string> ReadFile(const std::string& path, std::uint64_t maxBytes = kReadFileLimit);
// Text lines without their ends; CR LF, LF and lone CR all end a line, and a
// leading UTF-8 byte-order mark is dropped. A final line end does not add an
// empty line. Read with ReadFile's rules and limit.
Result<std::vector<std::string>> ReadTextLines(const std::string& path, std::uint64_t maxBytes = kReadFileLimit);
std::vector<std::string> SplitTextLines(std::string_view text);

// Makes room in `text` for `bytes` more, and asks the system to back a
// room of megabytes with large pages: a text that size is then faulted in
// by a few pages of 2 MiB rather than thousands of 4 KiB (each fault is
// slow on a virtual machine).
void ReserveLargeText(std::string& text, std::size_t bytes);

// Plain write: creates or truncates the file. Not crash-safe; see SafeSave.
Outcome WriteFile(const std::string& path, std::string_view content);
Outcome DeleteFile(const std::string& path);

// The most bytes one name in a path may have on the file systems the
// program writes to.
inline constexpr std::size_t kFileNameLimit = 255;

// Where a writer puts the new content of `path` until it replaces the file:
// beside it, path + suffix. A name with no room left for the suffix within
// kFileNameLimit keeps its first bytes (cut at a character boundary)
// followed by "~", the 16 hex digits of the 64-bit FNV-1a hash of the whole
// name, and the suffix, all in kFileNameLimit bytes or just under. Every
// writer of a temporary and every reader that recovers one after a crash
// asks here, so they agree on the name; names that fit are unchanged.
std::string TemporaryName(const std::string& path, std::string_view suffix = ".tmp");

// Safe save: the whole content goes to the path's temporary
// (TemporaryName), which is flushed to disk, then renamed over path in one
// step. Whatever happens in between (failure, crash, power loss) the old
// file stays whole; on failure the partial temporary is removed and the
// error says which step failed.
Outcome SafeSave(const std::string& path, std::string_view content);
// The second half of a safe save, for writers that produce the temporary
// (TemporaryName) themselves: flushes `from` to disk and renames it over
// `to`, replacing it.
Outcome MoveFileReplace(const std::string& from, const std::string& to);

// Test hook: called by SafeSave after the temporary is complete and before
// the rename, with the temporary's name. An empty function removes it.
void SetSafeSaveHookForTest(std::function<void(const std::string& tmpPath)> hook);

}  // namespace plat
