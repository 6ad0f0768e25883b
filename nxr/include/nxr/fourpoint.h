// Objects defined by four points: the pixels of the convex hull of four
// corner points (for example a quadrilateral drawn by the user), counted,
// listed, and the grey-level histogram of such a list. No state; call count,
// then list with the count's box, then histogram.
//
// Points are {x, y} with y the grid row from the bottom row. A pixel belongs
// to the object when it lies inside (edges included) one of the triangles
// that three of the four points form, whatever the order of the points;
// four collinear points give the pixels on the segment between the extreme
// ones.
#pragma once

#include "nxr/types.h"

enum NxrFourPointStatus : int {
  NXR_FOURPOINT_OUTSIDE = 14,  // points, box or listed pixels outside the image
};

// Writes the bounding box {smallest x, largest y, largest x, smallest y}
// (even when the points lie outside, which gives 14) and the pixel count.
// 15 unless n is 4 and points, count and box are given.
NXR_API int NXR_GetNumberOfPixelsInObjectDefinedByPoints(ImageBuffer* image, const NXR_POINT_2Di* points,
                                                         int n, int* count, ROI* box);
// Lists the object's pixels inside box, rows from the bottom, each row from
// the left. 15 when the list would overflow capacity (at the first pixel
// that does not fit) or when fewer than capacity pixels were found (the
// list then holds those found); 14 for a box outside the image.
NXR_API int NXR_GetPixelListOfObjectDefinedByPoints(ImageBuffer* image, const NXR_POINT_2Di* points,
                                                    int n, NXR_POINT_2Di* list, int capacity,
                                                    const ROI* box);
// Counts floor(value) of the grayscale variable at each listed pixel in
// histogram[256] (cleared first). The region (grid rows) is converted to
// grayscale; listed pixels outside it count as 0. 40 for a selector above
// 7, 15 for a null list or histogram, 14 when a listed pixel lies outside
// the image (nothing counted).
NXR_API int NXR_GetPixelListHistogram(ImageBuffer* image, const NXR_POINT_2Di* list, int count,
                                      int grayscaleVariable, int* histogram, const ROI* roi);
