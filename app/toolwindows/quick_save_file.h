// What the quick save and the Extended Quick Save Tool share: the file
// name's extension, the image write and the lock that makes a name choice
// and its write one step (quick_save.cpp).
#pragma once

#include <mutex>
#include <string>

namespace app {

// ".BMP", ".JPG" or ".TIF" by the file type 0, 1 or 2; any other type is
// saved as a bitmap.
const char* QuickSave_Extension(int fileType);
// 1 when something exists at the path (a file, readable or not, or a
// folder): a name that is taken.
int QuickSave_PathIsTaken(const std::string& path);
// Writes a copy of the current image, taken under the display hub's lock,
// to a temporary beside `path` and renames it over `path`, so a failed or
// interrupted write keeps the old file. 1 on success.
int QuickSave_WriteCurrentImage(int fileType, const std::string& path);
// Held across a name choice and its write.
std::unique_lock<std::mutex> QuickSave_Lock();
// The text cut to at most `limit` bytes without splitting a character.
std::string QuickSave_Cut(std::string text, std::size_t limit);

}  // namespace app
