// Finding objects for callers inside the library that need less than every
// measure at once.
#pragma once

#include "nxr/core/image_buffer.h"

namespace nxr::blob {

// When an analysis finds the objects' perimeters and boundary marks: at
// once, or when something first reads them (a perimeter, a boundary mark,
// a drawing, morphology, a copy of the structure), which then sees exactly
// what finding them at once would have given.
enum class Outlines { kNow, kWhenRead };

// NXR_BlobAnalysisFindObjects on the image's structure.
int FindObjects(ImageBuffer* image, Outlines outlines);

}  // namespace nxr::blob
