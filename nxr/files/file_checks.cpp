// Whether a file exists, or whether a file name can be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "nxr/core/boundary.h"
#include "nxr/core/library.h"
#include "nxr/files.h"
#include "nxr/files/file_io.h"
#include "platform/files.h"

namespace nxr::files {

// Modes starting with 'r' go through the platform's opener for regular files, which gets no mode;
// others go to fopen. A null path and a failed open both give an empty File.
File OpenFile(const char* path, const char* mode) {
  if (!path) return nullptr;
  if (mode[0] != 'r') return File(std::fopen(path, mode));
  plat::Result<std::FILE*> opened = plat::OpenRegularFileStream(path);
  return File(opened ? *opened : nullptr);
}

// Asks the descriptor, so the read position stays where it is. A failure gives -1, on which the
// bitmap reader skips its length check.
long long FileSize(std::FILE* f) {
  struct stat info;
  if (fstat(fileno(f), &info) != 0) return -1;
  return static_cast<long long>(info.st_size);
}

namespace {

// Whether the name opens for reading, a folder not counting as a file. The
// probe does not block on a pipe and reads nothing; the readers themselves
// refuse what is not a regular file.
int CanRead(const char* path) {
  if (!path) return 0;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return 0;
  struct stat info;
  // A failed fstat counts as no file.
  const bool file = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  ::close(fd);
  return file ? 1 : 0;
}

std::string Utf8FromUtf16(const char16_t* text) {
  std::string out;
  for (const char16_t* p = text; *p; ++p) {
    char32_t c = *p;
    // Looking at p[1] stays within the text: after the last unit it is the terminating zero, which
    // is no low surrogate.
    if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written below as F0 9F 98 80.
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate names no file
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // U+00E9 becomes C3 A9: the top bits go into the lead byte and the low six into the next.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace
}  // namespace nxr::files

int NXR_DoesFileExist(const char* path, int* status) try {
  if (!nxr::IsInitialized()) {
    nxr::SetStatus(status, NXR_NOT_INITIALIZED);
    return 0;
  }
  // The status covers the call, not the answer: a missing file or null path gives 0 with NXR_OK.
  nxr::SetStatus(status, NXR_OK);
  return nxr::files::CanRead(path);
} NXR_CATCH_INTO(status)

int NXR_DoesFileExistW(const char16_t* path, int* status) try {
  if (!nxr::IsInitialized()) {
    nxr::SetStatus(status, NXR_NOT_INITIALIZED);
    return 0;
  }
  nxr::SetStatus(status, NXR_OK);
  // Must come before the conversion, which reads the text at once.
  if (!path) return 0;
  return nxr::files::CanRead(nxr::files::Utf8FromUtf16(path).c_str());
} NXR_CATCH_INTO(status)

int NXR_IsFilenameValid(const char* path, int* status) try {
  if (!nxr::IsInitialized()) {
    nxr::SetStatus(status, NXR_NOT_INITIALIZED);
    return 0;
  }
  nxr::SetStatus(status, NXR_OK);
  // Append mode keeps the content of an existing file but creates a missing one, so a name found
  // valid exists afterwards.
  nxr::files::File f = nxr::files::OpenFile(path, "a");
  // Opening is not enough: closing must succeed too.
  return f && nxr::files::CloseWritten(f) ? 1 : 0;
} NXR_CATCH_INTO(status)
