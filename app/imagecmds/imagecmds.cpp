// The image file commands and the clipboard: every path that replaces the
// current image here takes the undo copy first, gives the new image the
// drawing defaults, lays the view out again and refreshes.
#include "imagecmds/imagecmds.h"

#include <mutex>
#include <vector>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "display/display.h"
#include "imagecmds/bitmap_copy.h"
#include "imagecmds/undo.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "platform/clipboard.h"
#include "platform/commondlg.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "settings/general_preferences.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Pairs of description and pattern. Their order fixes the 1-based filter index (1 BMP, 2 JPG, 3
// JPEG, 4 TIF, 5 all files), and ImageCmds_WithFilterExtension switches on the same numbers, so
// change both together.
constexpr const char* kImageFilter =
    "BMP files (*.BMP)|*.bmp|JPG files (*.JPG)|*.jpg|JPEG files (*.JPEG)|*.jpeg|TIFF files (*.TIF)|*.tif|"
    "All files (*.*)|*.*|";

// The codes are compared with what App_GetFileExtensionCode answers, so they must stay equal to
// its numbers. The two JPEG spellings have separate codes and share one reader and one writer.
enum ExtensionCode { kTif = 1, kJpg = 2, kBmp = 3, kJpeg = 22 };

// Each access goes through the lock, which is not recursive: a function that holds it must not
// call another one here that takes it.
struct FileCommands {
  std::mutex lock;  // the offsets are read from other threads
  std::string folder;  // empty: the Images folder
  int filterIndex = 1;
  float fovX = 0.0f, fovY = 0.0f;
  void (*applyCalibration)(ImageBuffer*) = nullptr;
};

FileCommands& State() {
  static FileCommands state;
  return state;
}

void Error(plat::Window* owner, const std::string& text) { App_MessageBox(owner, text.c_str(), "ERROR!", 0); }

// Looks at the file name alone, so that a dot in a folder name does not count; the whole path
// serves when no name can be split off. The text pointer may be null when just the code is wanted.
int ExtensionOf(const std::string& path, std::string* text) {
  std::string ext;
  int length = 0;
  int code = App_GetFileExtensionCode(App_GetFileNameFromPath(path).empty() ? path : App_GetFileNameFromPath(path), &ext,
                                      &length);
  if (text) *text = ext;
  return code;
}


// Records the process's current directory, not the folder part of the path just used, cut to 1024
// characters.
void RememberCurrentFolder() {
  std::string folder = plat::CurrentDirectory();
  std::lock_guard<std::mutex> hold(State().lock);
  State().folder = folder.substr(0, 1024);
}

// Returns an image the caller owns, or null after an error box has told the user why.
ImageBuffer* ReadByExtension(plat::Window* owner, const std::string& path) {
  std::string ext;
  int status = 0;
  ImageBuffer* image = nullptr;
  switch (ExtensionOf(path, &ext)) {
    case kTif:
      image = NXR_ReadTIFFImageFile(path.c_str(), &status);
      if (!image || status) Error(owner, "Invalid TIFF format");
      break;
    case kJpg:
    case kJpeg:
      image = NXR_ReadJPEGImageFile(path.c_str(), &status);
      // Any failing status is reported: a read that failed quietly would
      // look as if the old image had been the file's picture.
      if (status >= 150 && status <= 152) Error(owner, "IJL Library Error");
      else if (!image || status) Error(owner, "Invalid JPEG format");
      break;
    case kBmp:
      image = NXR_ReadWindowsBitmapFile(path.c_str(), &status);
      if (!image || status) Error(owner, "Invalid BMP format");
      break;
    default:
      Error(owner, "\"" + ext + "\" : Unknown graphics file format extension");
      return nullptr;
  }
  // A reader may hand back an image together with a failing status. Destroying it here lets the
  // caller test for null alone.
  if (image && status) {
    NXR_DestroyImageBuffer(image);
    image = nullptr;
  }
  return image;
}

}  // namespace

// Lowers the letters A to Z from the last dot onwards and keeps the stem: "PART.TIF" becomes
// "PART.tif" if that file exists. When neither exists the typed path comes back, so the error
// message names what the user entered.
std::string ImageCmds_ExistingSpelling(const std::string& path) {
  if (App_FileExists(path)) return path;
  size_t dot = path.find_last_of('.');
  size_t slash = path.find_last_of("/\\");
  // The last dot may belong to a folder: in "/run.1/part" the dot is at 4 and the slash at 6, so
  // there is no extension to lower.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  std::string lower = path;
  for (size_t i = dot; i < lower.size(); ++i)
    if (lower[i] >= 'A' && lower[i] <= 'Z') lower[i] = static_cast<char>(lower[i] - 'A' + 'a');
  return App_FileExists(lower) ? lower : path;
}

// With filter 4, "part" becomes "part.TIF". An extension outside the four kinds is kept and added
// to, so "part.xyz" with filter 1 becomes "part.xyz.BMP".
std::string ImageCmds_WithFilterExtension(const std::string& path, int filterIndex) {
  switch (ExtensionOf(path, nullptr)) {
    case kTif:
    case kJpg:
    case kBmp:
    case kJpeg:
      return path;
    default:
      break;
  }
  switch (filterIndex) {
    case 2: return path + ".JPG";
    case 3: return path + ".JPEG";
    case 4: return path + ".TIF";
    // Covers filter 1, "All files" (5) and any other index.
    default: return path + ".BMP";
  }
}

std::string ImageCmds_RememberedFolder() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().folder.empty() ? App_Folders().images : State().folder;
}

void ImageCmds_SetRememberedFolder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().folder = folder.substr(0, 1024);
}

int ImageCmds_RememberedFilterIndex() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().filterIndex;
}

// Null is accepted and means that opening an image applies no calibration.
void ImageCmds_SetCalibrationApplier(void (*apply)(ImageBuffer*)) {
  App_NoteRegistration("ImageCmds_SetCalibrationApplier", apply != nullptr);
  std::lock_guard<std::mutex> hold(State().lock);
  State().applyCalibration = apply;
}

int App_OpenImageFile(plat::Window* owner, const std::string& typed) {
  const std::string path = ImageCmds_ExistingSpelling(typed);
  if (!App_FileExists(path)) {
    Error(owner, path + ": This file does not exist.");
    return 0;
  }
  ImageBuffer* image = ReadByExtension(owner, path);
  if (!image) return 0;
  // Reached after a successful read, so a missing or unreadable file leaves the current image in
  // place.
  GeneralPreferences_ReplaceCurrentImage(image);
  Display_LayoutImageView(0, 1);
  RememberCurrentFolder();
  StatusBox_PostMessage(("Reading Image from file " + path + " - Finished").c_str());
  StatusBox_Paint();
  Display_RefreshImage();
  // The pointer is copied under the lock and called without it, so the applier can use functions
  // such as App_GetFovZeroOffsets, which take the same lock.
  void (*apply)(ImageBuffer*) = nullptr;
  {
    std::lock_guard<std::mutex> hold(State().lock);
    apply = State().applyCalibration;
  }
  if (apply) apply(image);
  return 1;
}

void App_OpenImageFileDialog() {
  plat::Window* owner = App_MainWindow();
  plat::FileDialogRecord record;
  record.owner = owner;
  record.filter = kImageFilter;
  record.filterIndex = ImageCmds_RememberedFilterIndex();
  record.initialDir = ImageCmds_RememberedFolder();
  record.title = "Open an image file";
  record.flags = plat::kOfnExplorer | plat::kOfnNoNetworkButton | plat::kOfnPathMustExist | plat::kOfnHideReadOnly;
  if (!plat::GetOpenFileName(record)) return;
  // The extension has to be added before the spelling is looked up: "part" with filter 4 becomes
  // "part.TIF", and then "part.tif" if just that file exists.
  const std::string path = ImageCmds_ExistingSpelling(ImageCmds_WithFilterExtension(record.fileName, record.filterIndex));
  if (!App_FileExists(path)) {
    Error(owner, path + ": This file does not exist.");
    return;
  }
  App_OpenImageFile(owner, path);
  // Locked after App_OpenImageFile returns, because that call takes the lock itself. The filter is
  // remembered even if the read failed, but not after a cancel or a missing file.
  std::lock_guard<std::mutex> hold(State().lock);
  State().filterIndex = record.filterIndex;
}

// Answers 0 for success, but also for a cancelled dialog and a refused overwrite, so 0 alone does
// not prove that a file was written. Otherwise it is the writer's status, or 1 for an unknown
// extension.
int App_SaveImageAs() {
  plat::Window* owner = App_MainWindow();
  plat::FileDialogRecord record;
  record.owner = owner;
  record.filter = kImageFilter;
  record.filterIndex = ImageCmds_RememberedFilterIndex();
  record.initialDir = ImageCmds_RememberedFolder();
  record.title = "Save File As";
  record.flags = plat::kOfnNoNetworkButton | plat::kOfnPathMustExist | plat::kOfnHideReadOnly;
  if (!plat::GetSaveFileName(record)) return 0;
  const std::string path = ImageCmds_WithFilterExtension(record.fileName, record.filterIndex);
  // Asked here rather than by the dialog, since the final name is known once the extension has
  // been added.
  if (App_FileExists(path)) {
    std::string question = path + ": This file already exists. Do you want to overwrite it?";
    if (App_MessageBox(owner, question.c_str(), "Warning!", plat::kMbYesNo | plat::kMbIconWarning) != plat::kIdYes)
      return 0;
  }
  {
    std::lock_guard<std::mutex> hold(State().lock);
    State().filterIndex = record.filterIndex;
  }
  ImageBuffer* image = App_CurrentImage();
  std::string ext;
  int result = 0;
  switch (ExtensionOf(path, &ext)) {
    case kTif:
      result = NXR_WriteTIFFImageFile(image, path.c_str());
      if (result) Error(owner, "Error writing image to TIFF file");
      break;
    case kJpg:
    case kJpeg: {
      result = NXR_WriteJPEGImageFile(image, path.c_str(), GeneralPreferences_JpegQuality());
      if (result >= 150 && result <= 152) Error(owner, "IJL Library Error");
      else if (result) Error(owner, "Error writing image to JPEG file");
      break;
    }
    case kBmp:
      result = NXR_WriteWindowsBitmapFile(image, path.c_str());
      if (result) Error(owner, "Error writing image to BMP file");
      break;
    default:
      Error(owner, "\"" + ext + "\" : Unknown graphics file format extension");
      return 1;
  }
  // RememberCurrentFolder takes the lock, which is why the filter index above is stored in a block
  // of its own.
  if (result == 0) RememberCurrentFolder();
  return result;
}

void App_CopyImageToClipboard(plat::Window* window) {
  ImageBuffer* image = App_CurrentImage();
  if (!image) return;
  plat::Bitmap* bitmap = ImageCmds_ImageToBitmap(image);
  if (!bitmap) return;
  if (!plat::OpenClipboard(window)) {
    plat::DeleteObject(bitmap);
    return;
  }
  plat::EmptyClipboard();
  // Once set, the bitmap belongs to the clipboard and must not be deleted here; if setting it
  // fails it is still ours to delete.
  if (!plat::SetClipboardBitmap(bitmap)) plat::DeleteObject(bitmap);
  plat::CloseClipboard();
}

void App_PasteImageFromClipboard(plat::Window* window) {
  plat::OpenClipboard(window);
  plat::Bitmap* bitmap = plat::IsClipboardFormatAvailable(plat::kCfBitmap) ? plat::GetClipboardBitmap() : nullptr;
  if (!bitmap) {
    plat::CloseClipboard();
    Error(window, "The clipboard does not contain a bitmap image.");
    return;
  }
  int previous = plat::SetCursorShape(plat::kCursorWait);
  // The bitmap belongs to the clipboard until it closes: copied out first.
  ImageBuffer* image = ImageCmds_BitmapToImage(bitmap);
  plat::CloseClipboard();
  if (!image) {
    plat::SetCursorShape(previous);
    Error(window, "Memory Allocation Error.");
    return;
  }
  // The undo copy waits until the conversion has worked, so a failed paste does not overwrite the
  // previous one.
  Undo_SaveImage();
  GeneralPreferences_ReplaceCurrentImage(image);
  Display_LayoutImageView(0, 1);
  Display_RefreshImage();
  plat::SetCursorShape(previous);
}

// Both values are read under one lock, so they come from the same App_SetFovZeroOffsets call.
// Either pointer may be null.
void App_GetFovZeroOffsets(float* x, float* y) {
  std::lock_guard<std::mutex> hold(State().lock);
  if (x) *x = State().fovX;
  if (y) *y = State().fovY;
}

void App_SetFovZeroOffsets(float x, float y) {
  std::lock_guard<std::mutex> hold(State().lock);
  State().fovX = x;
  State().fovY = y;
}

// One table for the whole program: the chooser gets its address, so colours defined in one chooser
// are there in the next.
plat::CustomColors& App_CustomColors() {
  static plat::CustomColors table{};
  return table;
}

bool App_ChooseColour(plat::Window* owner, RgbColor* colour) {
  plat::ChooseColorRecord record;
  record.owner = owner;
  record.color = plat::Rgb(colour->R, colour->G, colour->B);
  record.customColors = &App_CustomColors();
  record.flags = plat::kCcRgbInit | plat::kCcFullOpen;
  // Cancelling leaves the caller's colour as it was.
  if (!plat::ChooseColor(record)) return false;
  *colour = {static_cast<unsigned char>(plat::RedOf(record.color)), static_cast<unsigned char>(plat::GreenOf(record.color)),
             static_cast<unsigned char>(plat::BlueOf(record.color))};
  return true;
}

void App_InitCustomColors() {
  auto rgb = [](unsigned r, unsigned g, unsigned b) { return plat::Rgb(r, g, b); };
  // Red sits in the low byte: rgb(41, 81, 218) is stored as 0x00DA5129.
  App_CustomColors() = {rgb(0, 0, 0),       rgb(128, 128, 128), rgb(160, 160, 160), rgb(192, 192, 192),
                        rgb(41, 81, 218),   rgb(0, 0, 128),     rgb(0, 0, 100),     rgb(0, 255, 255),
                        rgb(0, 255, 0),     rgb(41, 205, 50),   rgb(0, 192, 192),   rgb(214, 44, 205),
                        rgb(128, 0, 128),   rgb(255, 0, 0),     rgb(210, 17, 75),   rgb(255, 255, 255)};
}

}  // namespace app
