// File and path utilities.
#include "common/fileutil.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/msgbox.h"
#include "common/textconv.h"
#include "platform/files.h"

namespace app {
namespace {

// Scans backwards and stops at index 1, so "a/b" gives 1 while "/a" and an empty path give npos.
template <class S>
size_t LastSeparator(const S& path) {
  for (size_t i = path.size(); i-- > 1;)
    if (path[i] == '\\' || path[i] == '/') return i;
  return S::npos;
}

template <class S>
S Upper(S s) {
  for (auto& c : s)
    if (c < 128) c = static_cast<typename S::value_type>(std::toupper(static_cast<int>(c)));
  return s;
}

// The extension is stored in upper case with its dot. The code is independent of the position in
// the table, so entries can be reordered without changing results.
struct Known {
  const char* ext;
  int code;
};
// Compared in this order.
constexpr Known kFour[] = {{".TIF", 1},  {".JPG", 2},  {".OCL", 4},  {".BMP", 3},  {".DAT", 5},
                           {".TXT", 6},  {".MTB", 14}, {".STB", 8},  {".PRG", 9},  {".DTM", 20},
                           {".OVL", 10}, {".DXF", 11}, {".SEQ", 12}, {".AVI", 13}, {".FMT", 15},
                           {".APF", 16}, {".EBA", 18}, {".NTB", 17}, {".SCR", 19}};

// Compares unit by unit after the length check, which lets one ASCII table serve both narrow and
// UTF-16 names.
template <class S>
bool Equals(const S& s, const char* ascii) {
  size_t n = std::strlen(ascii);
  if (s.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (s[i] != static_cast<typename S::value_type>(ascii[i])) return false;
  return true;
}

// Takes the last four characters, or five when a dot stands fifth from the end: "scan.tif" gives
// ".TIF" and 1, "photo.jpeg" gives ".JPEG" and 22. A recognised extension comes back in upper
// case, any other text in its own case with code 0; a dot is not required, so "readme" gives
// "adme". `shortest` must be at least 4, or the substr below would start before the name.
template <class S>
int ExtensionCode(const S& name, S* out, int* length, size_t shortest, bool csv) {
  if (name.size() < shortest) {
    *out = name;
    return 0;
  }
  out->clear();
  *length = 0;
  size_t len = name.size();
  // A second dot just before the first turns the five-character form off: "a..jpeg" is cut to
  // "jpeg" and gets 0.
  bool five = len >= 5 && name[len - 5] == '.' && !(len >= 6 && name[len - 6] == '.');
  size_t n = five ? 5 : 4;
  S ext = name.substr(len - n);
  S upper = Upper(ext);
  *length = static_cast<int>(n);
  if (five) {
    if (Equals(upper, ".JPEG")) {
      *out = upper;
      return 22;
    }
    *out = ext;
    return 0;
  }
  for (const Known& k : kFour)
    if (Equals(upper, k.ext)) {
      *out = upper;
      return k.code;
    }
  // With `csv` false, ".csv" falls through to code 0 and keeps its case.
  if (csv && Equals(upper, ".CSV")) {
    *out = upper;
    return 21;
  }
  *out = ext;
  return 0;
}

}  // namespace

// A folder opens this way too and gives 1; a file without read permission gives 0.
int App_FileExists(const std::string& path) {
  // Whether the name opens for reading; non-blocking, so that a pipe with
  // no writer answers at once (its reader then refuses it as no file).
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  ::close(fd);
  return 1;
}

int App_FileExistsW(const std::u16string& path) { return App_FileExists(Utf16ToUtf8(path)); }

// Only the soft limit is changed, and never beyond the hard one: soft 1024 with hard 4096 becomes
// 2048, with hard 1500 it becomes 1500. A soft limit of 2048 or more is left alone, and a failure
// is not reported.
int App_SetMaxOpenFiles() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 2048) {
    limit.rlim_cur = std::min<rlim_t>(2048, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  return 1;
}

std::string App_GetDirectoryFromPath(const std::string& path) {
  size_t i = LastSeparator(path);
  return i == std::string::npos ? std::string() : path.substr(0, i + 1);
}
std::u16string App_GetDirectoryFromPathW(const std::u16string& path) {
  size_t i = LastSeparator(path);
  return i == std::u16string::npos ? std::u16string() : path.substr(0, i + 1);
}
std::string App_GetFileNameFromPath(const std::string& path) {
  size_t i = LastSeparator(path);
  return i == std::string::npos ? std::string() : path.substr(i + 1);
}
std::u16string App_GetFileNameFromPathW(const std::u16string& path) {
  size_t i = LastSeparator(path);
  // Unlike the narrow form, the name also goes through CutText with 1024.
  return i == std::u16string::npos ? std::u16string() : CutText(path.substr(i + 1), 1024);
}

int App_GetFileExtensionCode(const std::string& name, std::string* out, int* length) {
  return ExtensionCode(name, out, length, 4, true);
}
int App_GetFileExtensionCodeW(const std::u16string& name, std::u16string* out, int* length) {
  return ExtensionCode(name, out, length, 4, false);
}

namespace {
// The buffer must carry its embedded NULs, so it has to be built with an explicit length, not from
// a C string. "dir\0a\0b\0\0" gives {dir, a, b}; whatever follows the empty string is ignored.
std::vector<std::string> SplitSelection(const std::string& buffer) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos < buffer.size()) {
    size_t end = buffer.find('\0', pos);
    // A last string without its NUL is still taken, up to the end of the buffer.
    if (end == std::string::npos) end = buffer.size();
    if (end == pos) break;  // the empty string ends the list
    parts.push_back(buffer.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}
}  // namespace

// In a list of several parts the first is the folder and is not counted: {dir, a, b} gives 2. A
// single part counts as one file, an empty buffer as none.
int App_CountSelectedFiles(const std::string& buffer) {
  std::vector<std::string> parts = SplitSelection(buffer);
  if (parts.size() <= 1) return static_cast<int>(parts.size());
  return static_cast<int>(parts.size() - 1);
}

// `count` is meant to come from App_CountSelectedFiles on the same buffer, and `index` starts at
// 0. For {dir, a, b} with count 2, index 1 joins dir and b.
std::string App_GetSelectedFilePath(const std::string& buffer, int count, int index) {
  std::vector<std::string> parts = SplitSelection(buffer);
  if (index < 0 || index >= count || parts.empty()) return {};
  if (count == 1) return parts[0];
  // Guards against a `count` larger than the list really holds.
  if (static_cast<size_t>(index) + 1 >= parts.size()) return {};
  return plat::JoinPath(parts[0], parts[static_cast<size_t>(index) + 1]);
}

bool App_ReadMappedInt32(int32_t* value, plat::MappedCursor& cursor) { return cursor.ReadI32(value); }
bool App_ReadMappedFloat32(float* value, plat::MappedCursor& cursor) { return cursor.ReadF32(value); }

bool App_ReadMappedString(char* buffer, size_t bufferSize, plat::MappedCursor& cursor, int n) {
  if (bufferSize == 0) return false;
  if (n <= 0) {
    buffer[0] = '\0';
    return true;
  }
  size_t count = static_cast<size_t>(n);
  // The size is tested first, so a string that is too long is refused without moving the cursor. A
  // 16-byte buffer takes at most 15 bytes plus the terminator.
  if (count >= bufferSize || !cursor.ReadBytes(count, buffer)) {
    buffer[0] = '\0';
    return false;
  }
  buffer[count] = '\0';
  return true;
}

void App_CloseMappedFile(plat::MappedFile& file) { file.Close(); }

// The dialog works on a copy in the record, so cancelling leaves the caller's font and colour as
// they were. Both pointers are read before the dialog opens and must not be null.
int App_ChooseFont(plat::Window* owner, plat::LogFont* font, uint32_t* colour) {
  plat::ChooseFontRecord record;
  record.owner = owner;
  record.logFont = *font;
  record.color = *colour;
  record.flags = plat::kCfScreenFonts | plat::kCfInitToLogFontStruct | plat::kCfEffects;
  if (!plat::ChooseFont(record)) return 0;
  *font = record.logFont;
  *colour = record.color;
  return 1;
}

// The open never waits on a pipe or device.
int App_AppendToFile(const std::string& path, std::string_view text) {
  // O_APPEND puts each write at the file's current end, even when another process is appending
  // too.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  // Checks the descriptor, not the path, so the file tested is the one that was opened. Anything
  // but a regular file ends with EINVAL.
  struct stat st {};
  int error = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
  // Each write takes at least one byte or fails, so the loop ends.
  while (error == 0 && !text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    // A signal interrupted the call before anything was written, so the same text is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : EIO;
    else text.remove_prefix(static_cast<std::size_t>(n));
  }
  // Closing may report a delayed write error; an earlier error takes precedence.
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

int App_KeepRefusedToolFile(plat::Window* owner, std::optional<std::string>* refused, const std::string& path,
                            std::string_view now) {
  // With no file on disk there is nothing to preserve, so the refusal is dropped and the save may
  // go ahead.
  if (!*refused || !plat::FileExists(path)) {
    refused->reset();
    return 1;
  }
  // The file of a later release, or one cut or damaged, holds the user's
  // buttons still.
  if (now == **refused) return 0;
  // The most kept unread files looked past for a free name.
  constexpr int kUnreadNameLimit = 10000;
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of('/');
  // A dot counts only in the last path part: "/opt/v1.2/tools" has no extension and becomes
  // "/opt/v1.2/tools-unread1".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExtension ? path.substr(0, dot) : path;
  const std::string extension = hasExtension ? path.substr(dot) : std::string();
  std::string kept;
  for (int n = 1; n <= kUnreadNameLimit && kept.empty(); ++n) {
    const std::string name = stem + "-unread" + std::to_string(n) + extension;
    // A folder of that name also makes it unusable as the target of the move.
    if (!plat::FileExists(name) && !plat::FolderExists(name)) kept = name;
  }
  // `kept` is still empty when every number was taken. On this path `refused` stays set, so the
  // next save tries again instead of overwriting the file.
  if (kept.empty() || !plat::MoveFileReplace(path, kept)) {
    App_MessageBox(owner, ("Cannot open file " + path).c_str(), "ERROR!", 0);
    return -1;
  }
  Log_AppendEntry(owner, ("File renamed successfully: " + kept).c_str(), "File");
  // Cleared only after the move has succeeded; later calls then return 1 straight away.
  refused->reset();
  return 1;
}

}  // namespace app
