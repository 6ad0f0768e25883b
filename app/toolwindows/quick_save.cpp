// The quick save of File > Image > Quick save image and of the DDE
// server's "QuickSave" request: the current image into the image folder
// under the name, numbering and type of General Preferences. It runs on the
// GUI thread and on the DDE server's thread, so it writes a copy of the
// image and chooses the number and writes under one lock.
#include <sys/stat.h>

#include <climits>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "settings/general_preferences.h"
#include "statusbox/statusbox.h"
#include "toolwindows/extended_quick_save.h"
#include "toolwindows/quick_save_file.h"

namespace app {
namespace {

constexpr std::size_t kLastPathLimit = 2047;

std::mutex gLock;          // the name choice, the write and the last path
std::string gLastPath;     // under gLock

// A copy of the current image: the GUI thread may replace or redraw it
// while a quick save on another thread writes.
ImageBuffer* CopyCurrentImage() {
  auto hold = Display_LockCurrentImage();
  ImageBuffer* current = App_CurrentImage();
  if (!current) return nullptr;
  int status = 0;
  ImageBuffer* copy = NXR_CreateCompatibleImageBuffer(current, &status);
  if (!copy || status != 0 || NXR_CopyImage(copy, current) != 0) {
    if (copy) NXR_DestroyImageBuffer(copy);
    return nullptr;
  }
  return copy;
}

int Write(ImageBuffer* image, int fileType, const std::string& path) {
  switch (fileType) {
    case 1: return NXR_WriteJPEGImageFile(image, path.c_str(), GeneralPreferences_JpegQuality());
    case 2: return NXR_WriteTIFFImageFile(image, path.c_str());
    default: return NXR_WriteWindowsBitmapFile(image, path.c_str());
  }
}

// The first free numbered name. Numbers end at the largest int; a folder
// holding that many names gets the last one overwritten.
std::string NumberedPath(const std::string& folder, const std::string& name, const char* extension) {
  std::string path;
  for (long long n = 1; n <= INT_MAX; ++n) {
    path = folder + "/" + name + "-" + std::to_string(n) + extension;
    if (!QuickSave_PathIsTaken(path)) break;
  }
  return path;
}

}  // namespace

const char* QuickSave_Extension(int fileType) {
  switch (fileType) {
    case 1: return ".JPG";
    case 2: return ".TIF";
    default: return ".BMP";
  }
}

int QuickSave_PathIsTaken(const std::string& path) {
  struct stat st{};
  return ::lstat(plat::NativePath(path).c_str(), &st) == 0 ? 1 : 0;
}

std::unique_lock<std::mutex> QuickSave_Lock() { return std::unique_lock<std::mutex>(gLock); }

std::string QuickSave_Cut(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  // Step back over continuation bytes to the start of the cut character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

int QuickSave_WriteCurrentImage(int fileType, const std::string& path) {
  ImageBuffer* image = CopyCurrentImage();
  if (!image) return 0;
  const std::string temporary = plat::TemporaryName(path);
  int ok = Write(image, fileType, temporary) == 0 && plat::MoveFileReplace(temporary, path) ? 1 : 0;
  NXR_DestroyImageBuffer(image);
  if (!ok) plat::DeleteFile(temporary);
  return ok;
}

int ExtendedQuickSave_QuickSaveImage(plat::Window* owner) {
  const DrawingDefaults d = GeneralPreferences_Get();
  const char* extension = QuickSave_Extension(d.quickSaveExtension);
  const std::string folder = App_Folders().images;
  std::string path;
  int written = 0;
  {
    auto hold = QuickSave_Lock();
    path = d.quickSaveNumbering == 1 ? NumberedPath(folder, d.quickSaveName, extension)
                                     : folder + "/" + d.quickSaveName + extension;
    written = QuickSave_WriteCurrentImage(d.quickSaveExtension, path);
    // A failed write leaves no path: the DDE reply names no file that was never written.
    gLastPath = written ? QuickSave_Cut(path, kLastPathLimit) : std::string();
  }
  if (written) {
    StatusBox_PostMessage(("Current image saved to file \"" + path + "\"").c_str());
    StatusBox_Paint();
  } else {
    App_MessageBox(owner, ("Error writing to file \"" + path + "\".").c_str(), "ERROR!", plat::kMbOk);
  }
  return written;
}

std::string ExtendedQuickSave_GetLastQuickSavePath() {
  auto hold = QuickSave_Lock();
  return gLastPath;
}

}  // namespace app
