// Rotation-translation alignment: brings the current image into the position
// of a reference image from two pairs of points (where two fiducials should
// be, and where they were found).
//
// Two modes, chosen by the include-scaling argument:
// - 1 (scaling): a similarity transform (rotation, uniform scale,
//   translation) solved exactly from the two pairs; it maps a destination
//   pixel to its source position.
// - any other value (rotation): a rotation about the midpoint of the
//   reference points plus the translation between the midpoints. The
//   translation is added to the pixel before the rotation.
// Each mode keeps its own last result; applying in a mode uses that mode's
// result, identity (scaling) or zeros (rotation) until computed.
//
// The structure hangs on the current (source) image; its ROI names the
// destination pixels that are resampled. No grayscale variable, no ROI
// drawing. Points are grid coordinates (row from the bottom row).
#pragma once

#include "nxr/analysis.h"
#include "nxr/types.h"

NXR_API int NXR_RTAlignmentCreateStructure(ImageBuffer* image);
NXR_API int NXR_RTAlignmentDestroyStructure(ImageBuffer* image);
NXR_API int NXR_RTAlignmentDuplicateStructure(ImageBuffer* destination, ImageBuffer* source);
NXR_API int NXR_RTAlignmentIsStructurePresent(ImageBuffer* image, int* status);
NXR_API int NXR_RTAlignmentClearROI(ImageBuffer* image);
NXR_API int NXR_RTAlignmentSetROI(ImageBuffer* image, const ROI* roi);
NXR_API ROI NXR_RTAlignmentGetROI(ImageBuffer* image, int* status);
NXR_API int NXR_RTAlignmentGetROIFlag(ImageBuffer* image, int* status);
NXR_API int NXR_RTAlignmentSetROIFlag(ImageBuffer* image, int flag);

// Status 0, 1, 20, 190; in the scaling mode the solver's status (5, 108 when
// the reference points coincide), the previous transform then kept.
NXR_API int NXR_RTAlignmentComputeTransformationCoefficients(ImageBuffer* image,
                                                            NXR_POINT_2Df reference1,
                                                            NXR_POINT_2Df found1,
                                                            NXR_POINT_2Df reference2,
                                                            NXR_POINT_2Df found2,
                                                            int includeScaling);

// Resamples the source (which carries the structure) into the destination
// over the ROI. fillFlag 1 first fills the destination with *fillColor.
// Interpolation 0 takes the nearest pixel by truncation; any other value is
// bilinear and skips source positions on the image's outermost ring.
// Destination pixels whose source lies outside are not written.
// Status 0, 1, 20, 190, 15 (fill asked without a colour, or the destination
// is the source itself), 90 (sizes differ).
NXR_API int NXR_RTAlignmentApplyTransformation(ImageBuffer* destination, ImageBuffer* source,
                                              int fillFlag, const RgbColor* fillColor,
                                              int interpolation, int includeScaling);
