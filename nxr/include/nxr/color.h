// Colour analysis: one grayscale variable measured over the region of
// interest: its average, its minimum and maximum with the first pixel (in
// scan order: lowest row, then leftmost column) where each occurs, and the
// centre of mass of the region weighted by the variable.
//
// NXR_ColorAnalysis computes everything in one pass; the getters read the
// stored results without recomputing. Positions are stored in grid
// coordinates and the position getters convert y by the image's coordinate
// flag. Changing the ROI or the grayscale variable keeps the results.
#pragma once

#include "nxr/analysis.h"
#include "nxr/types.h"

NXR_API int NXR_ColorAnalysisCreateStructure(ImageBuffer* image);
NXR_API int NXR_ColorAnalysisDestroyStructure(ImageBuffer* image);
NXR_API int NXR_ColorAnalysisDuplicateStructure(ImageBuffer* destination, ImageBuffer* source);
NXR_API int NXR_ColorAnalysisIsStructurePresent(ImageBuffer* image, int* status);
NXR_API int NXR_ColorAnalysisClearROI(ImageBuffer* image);
NXR_API int NXR_ColorAnalysisSetROI(ImageBuffer* image, const ROI* roi);
NXR_API ROI NXR_ColorAnalysisGetROI(ImageBuffer* image, int* status);
NXR_API int NXR_ColorAnalysisGetROIFlag(ImageBuffer* image, int* status);
NXR_API int NXR_ColorAnalysisSetROIFlag(ImageBuffer* image, int flag);
NXR_API int NXR_ColorAnalysisGetGrayscaleVar(ImageBuffer* image, int* status);
NXR_API int NXR_ColorAnalysisSetGrayscaleVar(ImageBuffer* image, int selector);
NXR_API int NXR_ColorAnalysisDrawROI(ImageBuffer* image);
NXR_API int NXR_ColorAnalysisDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                             int copyFlag);

// Status 0, 1, 20, 195, the grayscale conversion's status, or 15 when the
// stored ROI lies wholly outside the image (nothing to measure; the previous
// results stay).
NXR_API int NXR_ColorAnalysis(ImageBuffer* image);
NXR_API float NXR_ColorAnalysisGetAverage(ImageBuffer* image, int* status);
NXR_API float NXR_ColorAnalysisGetMin(ImageBuffer* image, int* status);
NXR_API float NXR_ColorAnalysisGetMax(ImageBuffer* image, int* status);
NXR_API NXR_POINT_2Di NXR_ColorAnalysisGetMinPos(ImageBuffer* image, int* status);
NXR_API NXR_POINT_2Di NXR_ColorAnalysisGetMaxPos(ImageBuffer* image, int* status);
// (0, 0) when the weights sum to 0.
NXR_API NXR_POINT_2Df NXR_ColorAnalysisGetCenterOfMassPos(ImageBuffer* image, int* status);
