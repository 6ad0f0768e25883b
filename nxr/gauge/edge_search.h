// The sub-pixel luminance edge along a segment, shared by the edge-point
// export, the calipers and line refinement, and the sub-sample peak offset
// used by every gauge that refines a maximum.
#pragma once

#include <cstddef>
#include <vector>

#include "nxr/core/allocation.h"
#include "nxr/measurement.h"

namespace nxr::gauge {

// Status 0 with *fraction the edge's position along the segment (0 at
// first, 1 at second); 15 for a bad argument or a segment shorter than 3
// samples, 49 when no edge is found, 5 when out of memory, 1 / 20.
int FindEdgeAlongSegment(const ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df second,
                         int polarity, float threshold, int interpolationMode, int searchMode,
                         float startFraction, float* fraction);
// The same for an image its caller has checked (nxr::CheckImage) once for
// many searches.
int FindEdgeInCheckedImage(const ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df second, int polarity,
                           float threshold, int interpolationMode, int searchMode, float startFraction,
                           float* fraction);
// count searches in such an image, segment i from firsts[i] to seconds[i]
// started at startFractions[i]: statuses[i] and fractions[i] (0 when none)
// as FindEdgeInCheckedImage gives them. Bilinear ranges are sampled with
// gathers where the processor has AVX2, each placed and its pixels asked
// for two searches ahead, so that the memory of the next ranges arrives
// while this one is searched.
void FindEdgesInCheckedImage(const ImageBuffer* image, int count, const NXR_POINT_2Df* firsts,
                             const NXR_POINT_2Df* seconds, const float* startFractions, int polarity, float threshold,
                             int interpolationMode, int searchMode, float* fractions, int* statuses);

// The kernel that takes bilinear samples: the fastest the processor has, or
// one named (the tests run each the processor can). The fastest is the
// AVX2 one that gathers a whole range's pixels; a processor without AVX2,
// or a bitmap beyond 2 GB, takes the widest kernel of blocks of samples.
enum class SampleKernel { kWidest, kBaseline, kAvx2, kAvx512, kAvx2Gathered };

// The luminance of n samples spaced evenly from first to first + (dx, dy)
// (internal rows): interpolationMode 0 the nearest pixel's, 1 bilinear,
// the pixel nearest inside for a sample whose square leaves the image.
// Every kernel gives the same profile, bit for bit.
void SampleProfile(const ImageBuffer* image, NXR_POINT_2Df first, float dx, float dy, int n,
                   int interpolationMode, float* profile, SampleKernel kernel = SampleKernel::kWidest);

// Offset of the peak of the parabola through (-1, a), (0, b), (1, c), kept
// only within [-1, 1] (else 0). *status receives the fit's failure, if any.
float PeakOffset(float a, float b, float c, int* status = nullptr);

}  // namespace nxr::gauge
