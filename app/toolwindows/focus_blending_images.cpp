// The stack's images on the screen: adding image files, removing, showing
// a component, stepping and playing the sequence, and the two results of
// the computation (the fully focused image and the surface map).
#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "toolwindows/focus_blending_state.h"
#include "toolwindows/ids.h"

namespace app {
namespace {

// Puts images on the screen and keeps the window's list, position field and Save As control in
// step with the stack. Whatever the source, a file, a stack component or a computed result, the
// picture passes through MakeCurrent, which takes over the buffer. The state's currentImage holds
// the index of the component shown, or -1 for a computed result, and stepping and playback count
// on from it. List rows and stack components share one index, so both must be changed in the same
// order.
FocusBlendingState& S() { return FocusBlending_State(); }

void Error(plat::Window* owner, const std::string& text) { App_MessageBox(owner, text.c_str(), "ERROR!", 0); }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The image of a BMP, JPEG or TIFF file, by its extension; null with the
// reason in *why.
ImageBuffer* ReadImage(const std::string& path, std::string* why) {
  // The extension is what follows the last dot, in lower case: "A.TIFF" gives "tiff". A name
  // without a dot gives an empty one and ends as an unknown type. The -1 is this function's own
  // mark for that case, to choose the message.
  const size_t dot = path.find_last_of('.');
  const std::string ext = dot == std::string::npos ? "" : Lower(path.substr(dot + 1));
  int status = 0;
  ImageBuffer* image = nullptr;
  if (ext == "bmp") image = NXR_ReadWindowsBitmapFile(path.c_str(), &status);
  else if (ext == "jpg" || ext == "jpeg") image = NXR_ReadJPEGImageFile(path.c_str(), &status);
  else if (ext == "tif" || ext == "tiff") image = NXR_ReadTIFFImageFile(path.c_str(), &status);
  else status = -1;
  if (image && status == 0) return image;
  // A buffer that comes with an error status is freed here, so the caller gets either a good image
  // or null.
  if (image) NXR_DestroyImageBuffer(image);
  *why = status == -1 ? "Unknown image file type: " + path : plat::FormatC("Error loading image file %s code:%d", path.c_str(), status);
  return nullptr;
}

// The current image becomes `image` (owned from now on) and is shown.
void MakeCurrent(ImageBuffer* image) {
  App_ReplaceCurrentImage(image);
  Units_ApplyScaleAndUnitsToImage(image);
  Display_LayoutImageView(1, 0);
  Display_RefreshImage();
}

// Accepts a null window and gives null, so the functions below can update controls without first
// asking whether the window is open.
plat::Window* Item(plat::Window* w, int id) { return w ? plat::GetDlgItem(w, id) : nullptr; }

void ShowPosition(plat::Window* w, int index) {
  if (plat::Window* edit = Item(w, kFbPosition)) {
    // The stack keeps metres; the factor turns them into the current unit. With a factor of 1000,
    // a height of 0.0025 is shown as 2.5.
    const float shown = FocusBlending_Stack().Position(index) * Units_GetLinearFactor(Units_GetLinearUnit());
    S().shownPosition = Units_FormatNumber(shown, FocusBlending_Decimals());
    plat::SetWindowText(edit, S().shownPosition.c_str());
  }
  if (plat::Window* name = Item(w, kFbShownImage))
    plat::SetWindowText(name, plat::FormatC("%d / %d", index + 1, FocusBlending_Stack().Count()).c_str());
}

// Shows component `index` with its position; false after the message.
bool ShowComponent(plat::Window* w, int index) {
  // The buffer returned by the stack belongs to the caller, and MakeCurrent takes it over. On
  // failure currentImage and the position field keep their old values. The list selection is left
  // alone; FocusBlending_StepImage moves it itself.
  ImageBuffer* image = FocusBlending_Stack().Image(index, nullptr);
  if (!image) {
    Error(w, "Error retrieving image from Varazoz Arodu Structure.");
    return false;
  }
  MakeCurrent(image);
  S().currentImage = index;
  ShowPosition(w, index);
  return true;
}

}  // namespace

// Reads the file, loads it into the stack, then shows it and selects its row. Returns 1 only if
// the image entered the stack; each failure shows its message here, so callers need not report it
// again.
int FocusBlending_AddImage(plat::Window* owner, const std::string& path, float zMetres) {
  std::string why;
  ImageBuffer* image = ReadImage(path, &why);
  if (!image) {
    Error(owner, why);
    return 0;
  }
  const int status = FocusBlending_Stack().Add(image, zMetres, path);
  // FocusStack::Add returns 21 when the size differs from the images already held.
  if (status == 21) {
    App_MessageBox(owner,
                   "Varazoz Arodu requires all images have the same dimensions.\nThis image will not be added to the "
                   "sequence.",
                   "ERROR!", 0);
    NXR_DestroyImageBuffer(image);
    return 0;
  }
  if (status != 0) {
    Error(owner, plat::FormatC("Error loading image into Varazoz Arodu Structure. code:%d", status));
    NXR_DestroyImageBuffer(image);
    return 0;
  }
  // Add leaves the buffer with the caller, so it can go on to the screen after loading; on the
  // failure paths above it had to be destroyed instead.
  MakeCurrent(image);
  S().currentImage = FocusBlending_Stack().Count() - 1;
  // The new row goes at the end, like the new component, because a selected row is later used
  // directly as a stack index.
  if (plat::Window* list = Item(S().window, kFbList)) {
    plat::SendMessage(list, plat::kLbAddString, 0, reinterpret_cast<plat::LParam>(path.c_str()));
    plat::SendMessage(list, plat::kLbSetCurSel, static_cast<plat::WParam>(S().currentImage), 0);
  }
  ShowPosition(S().window, S().currentImage);
  S().sequenceAvailable = FocusBlending_Stack().Count() > 1 ? 1 : 0;
  FocusBlending_EnableSaveAs(S().window, S().sequenceAvailable);
  return 1;
}

int FocusBlending_AddImageFile(plat::Window* owner) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.filter = "Image files (*.BMP;*.JPG;*.JPEG;*.TIF;*.TIFF)|*.bmp;*.jpg;*.jpeg;*.tif;*.tiff|";
  record.title = "Open an image file";
  record.flags = plat::kOfnFileMustExist | plat::kOfnHideReadOnly | plat::kOfnNoChangeDir;
  if (!plat::GetOpenFileName(record)) return 0;
  if (!plat::FileExists(record.fileName)) {
    Error(owner, "Cannot open file " + record.fileName);
    return 0;
  }
  // A file says nothing of its height: a new image takes the last one's
  // position until the user types its own.
  const int n = FocusBlending_Stack().Count();
  return FocusBlending_AddImage(owner, record.fileName, n == 0 ? 0.0f : FocusBlending_Stack().Position(n - 1));
}

void FocusBlending_RemoveSelectedImage(plat::Window* owner) {
  plat::Window* list = Item(S().window, kFbList);
  // The list box answers -1 when nothing is selected, the same value used here when there is no
  // list.
  const int selected = list ? static_cast<int>(plat::SendMessage(list, plat::kLbGetCurSel, 0, 0)) : -1;
  if (selected < 0) return;
  // The stack goes first: if it refuses, the row stays and the list still matches.
  if (FocusBlending_Stack().Remove(selected) != 0) {
    Error(owner, "Error attempting to remove image from list.");
    return;
  }
  plat::SendMessage(list, plat::kLbDeleteString, static_cast<plat::WParam>(selected), 0);
  if (FocusBlending_Stack().Count() <= 1) {
    S().sequenceAvailable = 0;
    FocusBlending_EnableSaveAs(S().window, 0);
  }
}

void FocusBlending_ShowSelectedImage(plat::Window* w) {
  plat::Window* list = Item(w, kFbList);
  const int selected = list ? static_cast<int>(plat::SendMessage(list, plat::kLbGetCurSel, 0, 0)) : -1;
  if (selected >= 0) ShowComponent(w, selected);
}

// A direction of 1 goes forward, any other value back. It does not wrap: past either end it
// returns 0 and changes nothing. After a computed result currentImage is -1, so a step forward
// shows component 0 and a step back does nothing.
int FocusBlending_StepImage(plat::Window* w, int direction) {
  const int n = FocusBlending_Stack().Count();
  const int next = S().currentImage + (direction == 1 ? 1 : -1);
  if (next < 0 || next >= n) return 0;
  if (!ShowComponent(w, next)) return 0;
  if (plat::Window* list = Item(w, kFbList)) plat::SendMessage(list, plat::kLbSetCurSel, static_cast<plat::WParam>(next), 0);
  return 1;
}

void FocusBlending_ShowFocusedImage(plat::Window* owner) {
  int status = 0;
  ImageBuffer* fused = FocusBlending_Stack().Fuse(S().settings.algorithm, &status);
  if (!fused || status != 0) {
    if (fused) NXR_DestroyImageBuffer(fused);
    Error(owner, plat::FormatC("Error calculating the fully focused image. code:%d", status));
    return;
  }
  MakeCurrent(fused);
  // No component is on the screen now, so the next playback tick or forward step begins at the
  // first one.
  S().currentImage = -1;
}

void FocusBlending_ShowSurfaceMap(plat::Window* owner) {
  int status = 0;
  // The fused image serves as the canvas: the surface is drawn into it and it is then shown. Until
  // MakeCurrent takes it over, every early return has to destroy it.
  ImageBuffer* fused = FocusBlending_Stack().Fuse(S().settings.algorithm, &status);
  if (!fused || status != 0) {
    if (fused) NXR_DestroyImageBuffer(fused);
    Error(owner, plat::FormatC("An error occured when displaying the surface map. code:%d", status));
    return;
  }
  if (FocusBlending_Stack().Smooth() != 0) {
    NXR_DestroyImageBuffer(fused);
    Error(owner, "An error occured when smoothing the surface map.");
    return;
  }
  if ((status = FocusBlending_Stack().DrawSurface(fused)) != 0) {
    NXR_DestroyImageBuffer(fused);
    Error(owner, plat::FormatC("An error occured when displaying the surface map. code:%d", status));
    return;
  }
  MakeCurrent(fused);
  S().currentImage = -1;
}

unsigned FocusBlending_PlaybackPeriodMs(float seconds) {
  // A setup file may give any number: the period is whole milliseconds
  // from 50 ms to a day, never a wrapped or busy timer.
  const double ms = std::isfinite(seconds) ? static_cast<double>(seconds) * 1000.0 : 0.0;
  // Clamped before the conversion, since turning an out-of-range double into an unsigned is
  // undefined. An interval of 1 gives 1000, 0.01 gives 50.
  return static_cast<unsigned>(std::clamp(ms, 50.0, 86400000.0));
}

// Playback starts from the first image, whatever was shown before.
void FocusBlending_StartPlayback(plat::Window* w) {
  if (FocusBlending_Stack().Count() == 0 || !ShowComponent(w, 0)) {
    // Only the empty stack is reported here; ShowComponent has already shown its own message.
    if (FocusBlending_Stack().Count() == 0) Error(w, "Error attempting to display next image in sequence.");
    FocusBlending_SetPlayButton(w, 1);
    return;
  }
  S().playing = 1;
  plat::SetTimer(w, kFocusPlaybackTimer, FocusBlending_PlaybackPeriodMs(S().settings.sequenceInterval), nullptr);
}

// The sequence plays round: after the last image comes the first.
void FocusBlending_PlaybackTick(plat::Window* w) {
  // A timer message already queued can still arrive after the timer is killed; the flag makes it
  // harmless.
  if (!S().playing) return;
  const int n = FocusBlending_Stack().Count();
  if (n == 0) {
    FocusBlending_StopPlayback(w);
    Error(w, "Error attempting to display next image in sequence.");
    return;
  }
  // With three images, 0 leads to 1 and 2 back to 0; -1, left by a computed result, also leads to
  // 0. The comparison with the current count covers images removed during playback.
  const int next = S().currentImage + 1 >= n || S().currentImage < 0 ? 0 : S().currentImage + 1;
  if (!ShowComponent(w, next)) FocusBlending_StopPlayback(w);
}

void FocusBlending_StopPlayback(plat::Window* w) {
  plat::KillTimer(w, kFocusPlaybackTimer);
  S().playing = 0;
  FocusBlending_SetPlayButton(w, 1);
}

}  // namespace app
