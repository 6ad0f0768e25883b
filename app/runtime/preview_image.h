// The private copy of the current image that the blob-analysis steps'
// previews analyse: re-made only when the current image changes size, its
// pixels copied otherwise, with a blob-analysis structure.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// `compatible` makes a new image as a compatible one and copies into it,
// else as a duplicate. Failures show their box; false when there is no
// image to analyse.
bool ProgTbxStep_RefreshPreviewImage(ImageBuffer*& image, plat::Window* owner, bool compatible);
// At the dialog's end.
void ProgTbxStep_DestroyPreviewImage(ImageBuffer*& image, plat::Window* owner);

}  // namespace app
