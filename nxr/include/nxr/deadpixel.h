// Dead-pixel correction: pixels brighter than a threshold in a dark frame
// are kept in a map of the image's size and afterwards replaced in every
// frame by the mean of their good direct neighbours. The tool's Structure
// hangs on the image's dead-pixel slot; the map is indexed by
// y x width + x with y the memory row (0 = bottom row).
#pragma once

#include "nxr/types.h"

enum NxrDeadPixelStatus : int {
  NXR_DEAD_PIXEL_NO_MAP = 2251,
};

NXR_API int NXR_DeadPixelCorrectionCreateStructure(ImageBuffer* image);
NXR_API int NXR_DeadPixelCorrectionDestroyStructure(ImageBuffer* image);
NXR_API int NXR_DeadPixelCorrectionDuplicateStructure(ImageBuffer* destination,
                                                      ImageBuffer* source);
NXR_API int NXR_DeadPixelCorrectionIsStructurePresent(ImageBuffer* image, int* status);
// 15 for a threshold above 255.
NXR_API int NXR_DeadPixelCorrectionSetCalculationParams(ImageBuffer* image, unsigned threshold);
NXR_API int NXR_DeadPixelCorrectionGetCalculationParams(ImageBuffer* image, int* threshold);
// Marks the pixels of the effective ROI with a byte above the threshold.
NXR_API int NXR_DeadPixelCorrectionComputeCorrectionComponents(ImageBuffer* image, int* count);
NXR_API int NXR_DeadPixelCorrectionApplyCorrection(ImageBuffer* image);
// The Structure's own map (not a copy) and width x height.
NXR_API int NXR_DeadPixelCorrectionGetDeadPixelsComponentVector(ImageBuffer* image,
                                                                unsigned char** map, int* length);
NXR_API int NXR_DeadPixelCorrectionSetDeadPixelsComponentVector(ImageBuffer* image,
                                                                const unsigned char* map,
                                                                int length);
NXR_API int NXR_DeadPixelCorrectionSetROI(ImageBuffer* image, const ROI* roi);
NXR_API ROI NXR_DeadPixelCorrectionGetROI(ImageBuffer* image, int* status);
NXR_API int NXR_DeadPixelCorrectionGetROIFlag(ImageBuffer* image, int* status);
NXR_API int NXR_DeadPixelCorrectionSetROIFlag(ImageBuffer* image, int flag);
NXR_API int NXR_DeadPixelCorrectionClearROI(ImageBuffer* image);
