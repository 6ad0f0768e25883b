/*
 * Holds a single spare image that Undo/Redo exchanges with the current one, so swapping twice
 * restores the start. Undo_SaveImage reuses the spare's memory when the sizes match and otherwise
 * allocates anew. The spare is owned here until a swap hands it to the session. Commands call
 * Undo_SaveImage before they change the current image.
 */
#include "imagecmds/undo.h"

#include "common/session.h"
#include "nxr/image.h"

namespace app {
namespace {

ImageBuffer*& UndoImage() {
  static ImageBuffer* image = nullptr;
  return image;
}

bool SameSize(ImageBuffer* a, ImageBuffer* b) {
  int s[4] = {};
  return NXR_GetImageWidth(a, &s[0]) == NXR_GetImageWidth(b, &s[1]) &&
         NXR_GetImageHeight(a, &s[2]) == NXR_GetImageHeight(b, &s[3]) && !s[0] && !s[1] && !s[2] && !s[3];
}

}  // namespace

ImageBuffer* Undo_Image() { return UndoImage(); }

void Undo_SaveImage() {
  ImageBuffer*& undo = UndoImage();
  ImageBuffer* current = App_CurrentImage();
  if (undo && current && SameSize(undo, current)) {
    NXR_CopyImage(undo, current);
    return;
  }
  // The old copy is of another size or has no current image to match; if the allocation below
  // fails, there is nothing to undo.
  Undo_FreeImage();
  if (!current) return;
  int status = 0;
  ImageBuffer* copy = NXR_CreateCompatibleImageBuffer(current, &status);
  if (!copy || status) {
    if (copy) NXR_DestroyImageBuffer(copy);
    return;
  }
  NXR_CopyImage(copy, current);
  undo = copy;
}

void Undo_FreeImage() {
  ImageBuffer*& undo = UndoImage();
  if (undo) NXR_DestroyImageBuffer(undo);
  undo = nullptr;
}

void SwapUndoImage() {
  ImageBuffer*& undo = UndoImage();
  if (!undo || !App_CurrentImage()) return;
  // Take first, so that the session's replace finds no previous image to
  // destroy: both images stay alive, only their roles change.
  ImageBuffer* previousUndo = undo;
  undo = App_TakeCurrentImage();
  App_ReplaceCurrentImage(previousUndo);
}

}  // namespace app
