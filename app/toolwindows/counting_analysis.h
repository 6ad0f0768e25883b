// The blob analysis that counts and sizes objects, shared by the Counting &
// Sizing window and the Counting & Sizing step: the region, the grey band,
// the area limits, the borders whose objects do not count, the grey
// variable, the labelling, then erosion and dilation. Both callers keep
// their own image with a blob-analysis structure on it; what they do with the
// objects found is theirs.
#pragma once

#include <functional>

#include "nxr/blob.h"

namespace app {

// Where an analysis reports a failed library call: a step error during a
// run, a message box in a window.
using CnsReport = std::function<void(const char* text)>;

// The morphology flags: erode first, include dilation, dilate first,
// include erosion, and the neighbourhood each pass uses.
struct CnsMorphology {
  int erodeFirst, includeDilation, dilateFirst, includeErosion, neighbourhood;
};

struct CnsAnalysisSettings {
  ROI roi{0, 0, 0, 0};  // left, top, right, bottom; top the larger row
  BlobAnalysisThresholds thresholds{0, 0};
  int limitArea = 0;
  BlobAnalysisAreaRange area{0, 0};  // the image's current area units
  BorderRemovalFlags borders{0, 0, 0, 0};
  int channel = 3;  // the grayscale variable; 3 is luminance
  CnsMorphology morphology{0, 0, 0, 0, 1};
};

// Erosion and dilation as the flags ask, then the recomputation; each
// failure is reported as "<kind> error: error ...". 1 when every call
// succeeded.
int CountingAndSizing_Morph(ImageBuffer* image, const CnsMorphology& m, const char* kind, const CnsReport& report);

// The whole analysis on `image`, which carries a blob-analysis structure.
// Each failing call reports its message and the next call is still made,
// so that one bad setting does not hide the others. 1 when every call
// succeeded.
int CountingAndSizing_Analyse(ImageBuffer* image, const CnsAnalysisSettings& s, const CnsReport& report);

}  // namespace app
