// Files and folders on the local file system, and the crash-safe save.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

#include "sys_error.h"

namespace plat {
namespace {

using detail::SysFailure;

// Wraps the POSIX file calls, turning failures into an Outcome or Result whose text names the
// path. Reading goes through OpenRegularFile, which refuses anything but a regular file; ReadFile
// builds on it and ReadTextLines on ReadFile. SafeSave replaces a file by writing a temporary
// beside it, flushing it, renaming it over the target and then flushing the folder, in that order.
// The one piece of shared state is the save hook, which this mutex guards.
std::mutex g_hookMutex;
std::function<void(const std::string&)> g_safeSaveHook;

// The folder part as text, without asking the file system: "/a/b" gives "/a", "/a" gives "/", and
// a bare "a" gives ".".
std::string ParentFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

Outcome WriteAll(int fd, std::string_view content, const std::string& name) {
  const char* p = content.data();
  size_t left = content.size();
  // write may take fewer bytes than asked, so the loop moves on by what was accepted until nothing
  // is left.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Outcome::Fail(SysFailure("cannot write", name));
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return {};
}

// A rename is only durable once the folder holding the name is on disk.
void SyncFolder(const std::string& path) {
  int fd = ::open(ParentFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string NativePath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string a = NativePath(folder);
  std::string b = NativePath(name);
  // With no folder the name comes back as it is, a leading slash included.
  if (a.empty()) return b;
  while (a.size() > 1 && a.back() == '/') a.pop_back();
  size_t skip = 0;
  while (skip < b.size() && b[skip] == '/') ++skip;
  // The root keeps its only slash, so no second one is added. Elsewhere "a//" and "/b" are trimmed
  // and joined as "a/b".
  if (a == "/") return a + b.substr(skip);
  return a + "/" + b.substr(skip);
}

bool FileExists(const std::string& path) {
  struct stat st;
  // True for whatever is not a folder, devices and pipes included. stat follows links, so a link
  // counts as what it points to.
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Result<uint64_t> FileSize(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Outcome::Fail(SysFailure("cannot read the size of", path));
  return static_cast<uint64_t>(st.st_size);
}

std::string CurrentDirectory() {
  std::string buffer(4096, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    // ERANGE means the buffer is too short, and it is doubled for another try. Other errors, such
    // as a removed folder, fall back to ".".
    if (errno != ERANGE) return ".";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

Outcome SetCurrentDirectory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) return Outcome::Fail(SysFailure("cannot change to folder", path));
  return {};
}

Outcome CreateFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return {};
  int code = errno;
  // A folder that is already there counts as success, which lets CreateFolders walk over existing
  // parents.
  if (code == EEXIST && FolderExists(path)) return {};
  if (code == EEXIST) return Outcome::Fail("cannot create folder \"" + path + "\": a file of that name exists");
  return Outcome::Fail(SysFailure("cannot create folder", path, code));
}

Outcome CreateFolders(const std::string& path) {
  std::string native = NativePath(path);
  // Creates each prefix that ends before a slash or at the end of the path. "/a//b" makes "/a" and
  // then "/a//b": starting at 1 passes over the root, and the test of the previous character skips
  // doubled and trailing slashes. An empty path creates nothing and succeeds.
  for (size_t i = 1; i <= native.size(); ++i) {
    if (i != native.size() && native[i] != '/') continue;
    if (native[i - 1] == '/') continue;
    Outcome made = CreateFolder(native.substr(0, i));
    if (!made) return made;
  }
  return {};
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Greedy match with one backtrack point: the last '*' seen.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // Lets the star match nothing at first and remembers where to come back to.
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last star swallows one more character and the rest of the pattern is
      // tried again. For "*ab" on "aab", 'b' fails against the second 'a', so the star takes the
      // first 'a' and "ab" then matches.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

Result<std::vector<FolderEntry>> ListFolder(const std::string& folder, std::string_view pattern) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return Outcome::Fail(SysFailure("cannot list folder", folder));
  std::vector<FolderEntry> entries;
  while (dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!WildcardMatch(pattern, name)) continue;
    FolderEntry entry;
    entry.name = name;
    struct stat st;
    // Flag 0 follows links, so a link to a folder is listed as a folder. An entry that cannot be
    // examined, such as a dangling link, is still listed, with isFolder and size left at their
    // initial values.
    if (::fstatat(::dirfd(dir), e->d_name, &st, 0) == 0) {
      entry.isFolder = S_ISDIR(st.st_mode);
      if (!entry.isFolder) entry.size = static_cast<uint64_t>(st.st_size);
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  // readdir promises no order; sorting by bytes makes the result repeatable, with "B" before "a".
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

// On success the caller owns the descriptor and must close it. If code is given, it receives 0 on
// success or an errno value on failure, with EISDIR for a folder and EINVAL for other kinds that
// are not regular files.
Result<RegularFile> OpenRegularFile(const std::string& path, int* code) {
  const auto fail = [&](int error, std::string why) {
    if (code) *code = error;
    return Result<RegularFile>::Fail(std::move(why));
  };
  // Non-blocking so that opening a pipe with no writer cannot hang; it is
  // refused below anyway.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(errno, SysFailure("cannot open", path));
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return fail(error, SysFailure("cannot read", path, error));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, "cannot read \"" + path + "\": not a regular file");
  }
  // Non-blocking mode was wanted only for the open itself, so it is cleared before the descriptor
  // is handed out.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(fd);
    return fail(error, SysFailure("cannot read", path, error));
  }
  if (code) *code = 0;
  return RegularFile{fd, static_cast<std::uint64_t>(st.st_size)};
}

Result<std::FILE*> OpenRegularFileStream(const std::string& path, int* code) {
  Result<RegularFile> file = OpenRegularFile(path, code);
  if (!file) return Outcome::Fail(file.error());
  // On success the stream owns the descriptor and fclose closes both; on failure the descriptor is
  // still ours to close.
  std::FILE* stream = ::fdopen(file->fd, "rb");
  if (!stream) {
    const int error = errno;
    ::close(file->fd);
    if (code) *code = error;
    return Outcome::Fail(SysFailure("cannot read", path, error));
  }
  return stream;
}

void ReserveLargeText(std::string& text, std::size_t bytes) {
  text.reserve(text.size() + bytes);
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  // Below 4 MiB of capacity no advice is given, since a smaller block may hold no whole aligned 2
  // MiB page.
  if (text.capacity() < 2 * kLargePage) return;
  // Whole pages inside the text's own room only: the advice never reaches
  // memory of anything else.
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(text.data());
  // The start is rounded up and the end below rounded down to page borders. With 4096-byte pages,
  // a start of 5000 gives 8192.
  const std::uintptr_t from = (start + page - 1) / page * page;
  const std::uintptr_t to = (start + text.capacity()) / page * page;
  if (to > from) (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

Result<std::string> ReadFile(const std::string& path, std::uint64_t maxBytes) {
  Result<RegularFile> opened = OpenRegularFile(path);
  if (!opened) return Outcome::Fail(opened.error());
  const int fd = opened->fd;
  const auto tooLong = [&] {
    return Outcome::Fail("cannot read \"" + path + "\": longer than " + std::to_string(maxBytes) + " bytes");
  };
  // Refuses early by the reported size, before any memory is reserved for the content.
  if (opened->size > maxBytes) {
    ::close(fd);
    return tooLong();
  }
  // Read straight into the text, which is grown when the file turns out
  // longer. The size may change while reading (or be 0 for generated
  // files): the limit holds for what is actually read.
  const std::uint64_t room = maxBytes < UINT64_MAX ? maxBytes + 1 : maxBytes;  // one byte tells a longer file
  std::string content;
  ReserveLargeText(content, static_cast<size_t>(opened->size) + 1);
  // The extra byte lets the end be seen without growing: a 10-byte file gets 11 bytes of room, so
  // the next read still has space and returns 0.
  content.resize(static_cast<size_t>(opened->size) + 1);
  size_t length = 0;
  for (;;) {
    // Growth stops at one byte past the limit. A buffer already that long and full cannot get
    // here, because the length check below has returned by then, so this always adds room.
    if (length == content.size()) content.resize(static_cast<size_t>(std::min<std::uint64_t>(content.size() + 65536, room)));
    ssize_t n = ::read(fd, content.data() + length, content.size() - length);
    if (n < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      ::close(fd);
      return Outcome::Fail(SysFailure("cannot read", path, code));
    }
    if (n == 0) break;
    length += static_cast<size_t>(n);
    if (length > maxBytes) {
      ::close(fd);
      return tooLong();
    }
  }
  ::close(fd);
  // Cuts off the part of the buffer that was never filled.
  content.resize(length);
  return content;
}

// Accepts \n, \r and \r\n as line ends, even mixed, and drops a leading UTF-8 byte order mark.
// "a\r\n\nb\n" gives "a", "" and "b": empty lines are kept, but a final line end adds none.
std::vector<std::string> SplitTextLines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

Result<std::vector<std::string>> ReadTextLines(const std::string& path, std::uint64_t maxBytes) {
  Result<std::string> content = ReadFile(path, maxBytes);
  if (!content) return Outcome::Fail(content.error());
  return SplitTextLines(content.value());
}

Outcome WriteFile(const std::string& path, std::string_view content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Outcome::Fail(SysFailure("cannot create", path));
  Outcome written = WriteAll(fd, content, path);
  // close can report a write error that came late. It counts only if the writing itself succeeded,
  // so the first failure is the one reported.
  if (::close(fd) != 0 && written) return Outcome::Fail(SysFailure("cannot write", path));
  return written;
}

Outcome DeleteFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return Outcome::Fail(SysFailure("cannot delete", path));
  return {};
}

// The result depends on the arguments alone, so a caller can work out the same name again later,
// as the file set code does to find its temporaries. It stays in the target's folder, which keeps
// the later rename within one file system.
std::string TemporaryName(const std::string& path, std::string_view suffix) {
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const std::string_view name = std::string_view(path).substr(start);
  if (name.size() + suffix.size() <= kFileNameLimit) return path + std::string(suffix);
  // The hash keeps apart long names that share their first bytes.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char mark[18];
  std::snprintf(mark, sizeof mark, "~%016llx", static_cast<unsigned long long>(hash));
  // The mark takes 17 characters, '~' and 16 hex digits, since sizeof also counts the closing
  // zero. The inner min keeps the unsigned subtraction from wrapping when the suffix is very long.
  const size_t room = kFileNameLimit - std::min(kFileNameLimit, suffix.size() + sizeof mark - 1);
  size_t keep = std::min(room, name.size());
  // No character is cut in two: the first byte dropped must begin one.
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return path.substr(0, start) + std::string(name.substr(0, keep)) + mark + std::string(suffix);
}

Outcome SafeSave(const std::string& path, std::string_view content) {
  const std::string tmp = TemporaryName(path);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Outcome::Fail(SysFailure("cannot create", tmp));
  // The new file keeps the permissions of the one it replaces.
  struct stat old;
  if (::stat(path.c_str(), &old) == 0) ::fchmod(fd, old.st_mode & 07777);
  Outcome written = WriteAll(fd, content, tmp);
  // Flushed before the rename; otherwise a power loss could leave the target's name on content
  // that never reached the disk.
  if (written && ::fsync(fd) != 0) written = Outcome::Fail(SysFailure("cannot flush", tmp));
  if (::close(fd) != 0 && written) written = Outcome::Fail(SysFailure("cannot write", tmp));
  // Up to here the target is untouched, so a failure only has to remove the temporary.
  if (!written) {
    ::unlink(tmp.c_str());
    return written;
  }
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    // Runs when the temporary is complete but the target still old. The lock is held during the
    // call, so a hook must not call SafeSave or SetSafeSaveHookForTest itself.
    if (g_safeSaveHook) g_safeSaveHook(tmp);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int code = errno;
    ::unlink(tmp.c_str());
    return Outcome::Fail("cannot replace \"" + path + "\" by \"" + tmp + "\": " + detail::ErrnoText(code));
  }
  SyncFolder(path);
  return {};
}

Outcome MoveFileReplace(const std::string& from, const std::string& to) {
  int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Outcome::Fail(SysFailure("cannot open", from));
  int synced = ::fsync(fd);
  // Saved before close can change it; it has meaning only when synced is not 0.
  int code = errno;
  ::close(fd);
  if (synced != 0) return Outcome::Fail(SysFailure("cannot flush", from, code));
  // rename swaps the name in one step, so other programs see either the old file or the new one.
  // It fails when the two paths lie on different file systems.
  if (::rename(from.c_str(), to.c_str()) != 0)
    return Outcome::Fail("cannot replace \"" + to + "\" by \"" + from + "\": " + detail::ErrnoText(errno));
  SyncFolder(to);
  return {};
}

// An empty function turns the hook off again.
void SetSafeSaveHookForTest(std::function<void(const std::string& tmpPath)> hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_safeSaveHook = std::move(hook);
}

}  // namespace plat
