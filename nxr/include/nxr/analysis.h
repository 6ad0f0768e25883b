// What the analysis families share in their exports: the region of interest
// record (ROI, in nxr/types.h) and the codes every family answers with.
//
// Each family hangs its state on its own slot of the image buffer and offers
// the same common operations (CreateStructure, DestroyStructure,
// DuplicateStructure, IsStructurePresent, ClearROI, SetROI, GetROI,
// GetROIFlag, SetROIFlag, GetGrayscaleVar, SetGrayscaleVar, DrawROI,
// DrawROIIndirect) under its own prefix. Every operation checks, in order:
// library initialised (1), image(s) not null (20), the family's structure
// present (its own "not present" code, see NxrToolNotPresent), the arguments
// (15, 40), then equal image sizes (90). On an error nothing is changed.
//
// ROI conventions: SetROI takes {left, top, right, bottom} in the caller's
// coordinates (with the image's coordinate flag 1, y counts down from the top
// row) and stores it in grid rows, unclamped. GetROI reports it clamped to the
// image, or the whole image while the ROI flag is not 1.
#pragma once

#include "nxr/types.h"
