// Image files written so that an interrupted write never leaves a torn file.
#include <unistd.h>

#include <new>
#include <string>

#include "nxr/files.h"
#include "nxr/files/file_io.h"
#include "nxr/image.h"
#include "platform/files.h"

namespace nxr::files {

int WriteFileDirect(const char* path, const FileWriter& write) {
  File file = OpenFile(path, "wb");
  if (!file) return NXR_FILE_OPEN_FAILED;
  int result;
  // Running out of memory becomes a status, so that SaveFile still gets to remove its temporary.
  try {
    result = write(file.get());
  } catch (const std::bad_alloc&) {
    result = NXR_OUT_OF_MEMORY;
  }
  // The close comes first in the test because it must happen even after a failed write; the
  // writer's own error is kept over a failed close.
  if (!CloseWritten(file) && result == NXR_OK) result = NXR_FILE_WRITE_FAILED;
  return result;
}

int SaveFile(const char* path, const FileWriter& write) {
  if (!path || !*path) return NXR_FILE_OPEN_FAILED;
  std::string tmp;
  try {
    tmp = plat::TemporaryName(path);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  int result = WriteFileDirect(tmp.c_str(), write);
  if (result == NXR_OK && !plat::MoveFileReplace(tmp, path)) result = NXR_FILE_WRITE_FAILED;
  // Also reached when the temporary could not be opened; unlink then simply fails.
  if (result != NXR_OK) ::unlink(tmp.c_str());
  return result;
}

}  // namespace nxr::files
