// The rectangle of the whole current image, as the step kinds hand it to
// the data groups with a value: left 0, top the last row, right the last
// column, bottom 0.
#pragma once

#include "common/session.h"
#include "datagroups/data_pack.h"
#include "nxr/image.h"

namespace app {

inline PixelRoi ProgTbxStep_WholeCurrentImage() {
  ImageBuffer* image = App_CurrentImage();
  int status = 0;
  const int width = image ? NXR_GetImageWidth(image, &status) : 0;
  const int height = image ? NXR_GetImageHeight(image, &status) : 0;
  return PixelRoi{0, height - 1, width - 1, 0};
}

}  // namespace app
