// The operations every tool family offers on the structure it hangs on an
// image buffer. Destroying, duplicating or copying an image reaches each
// family through this table, in slot order.
#pragma once

#include "nxr/core/image_buffer.h"

namespace nxr {

struct ToolFamilyOps {
  int notPresentCode;  // the family's structure-not-present status
  // Removes the family's structure from the image (notPresentCode if none).
  int (*destroy)(ImageBuffer* image);
  // Copies the source's structure onto the destination (notPresentCode if
  // the source has none).
  int (*duplicate)(ImageBuffer* destination, const ImageBuffer* source);
};

// A family registers its operations once, from a static initialiser in its
// own source file:
//   static const bool registered = nxr::RegisterToolFamily(nxr::kBlobAnalysis, ops);
bool RegisterToolFamily(ToolFamily family, const ToolFamilyOps& ops);

// The registered operations, or null for a family not built into the library.
const ToolFamilyOps* GetToolFamily(ToolFamily family);

}  // namespace nxr
