// The Counting & Sizing analysis: one sequence of blob-analysis calls with
// the step's messages, used by the step's run and by the window.
#include "toolwindows/counting_analysis.h"

#include <string>

namespace app {

// Runs blob analysis as a chain of library calls on one image: settings first, then labelling,
// then optional erosion and dilation of the objects found. Failures go to the caller's report and
// clear a result flag, but never stop the chain.
int CountingAndSizing_Morph(ImageBuffer* image, const CnsMorphology& m, const char* kind, const CnsReport& report) {
  // The include flags only add a second pass, so {0, 1, 0, 1, n} returns 1 without touching the
  // objects.
  if (!m.erodeFirst && !m.dilateFirst) return 1;
  int ok = 1;
  const std::string prefix = std::string(kind) + " error: error ";
  auto erode = [&] {
    if (NXR_BlobAnalysisErodeAllObjects(image, m.neighbourhood) == 0) return;
    report((prefix + "carrying out object erosion calculations.").c_str());
    ok = 0;
  };
  auto dilate = [&] {
    if (NXR_BlobAnalysisDilateAllObjects(image, m.neighbourhood) == 0) return;
    report((prefix + "carrying out object dilation calculations.").c_str());
    ok = 0;
  };
  // Erosion wins when both first flags are set: {1, 0, 1, 1, n} erodes once and never dilates.
  if (m.erodeFirst) {
    erode();
    if (m.includeDilation) dilate();
  } else {
    dilate();
    if (m.includeErosion) erode();
  }
  // Runs even after a failed pass, since the other pass may still have changed the objects.
  if (NXR_BlobAnalysisRecomputeObjectProperties(image) != 0) {
    report((prefix + "recomputing object properties following erosion/dilation calculations.").c_str());
    ok = 0;
  }
  return ok;
}

int CountingAndSizing_Analyse(ImageBuffer* image, const CnsAnalysisSettings& s, const CnsReport& report) {
  int ok = 1;
  // The library call has already run when its status arrives here; a later success cannot set ok
  // back to 1.
  auto check = [&](int status, const char* text) {
    if (status == 0) return;
    report(text);
    ok = 0;
  };
  check(NXR_BlobAnalysisSetROI(image, &s.roi), "Error setting the Counting & Sizing Region Of Interest.");
  check(NXR_BlobAnalysisSetThresholds(image, s.thresholds), "Error setting the Counting & Sizing thresholds.");
  check(NXR_BlobAnalysisSetLimitBinSizeFlag(image, s.limitArea ? 1 : 0), "Error setting the Counting & Sizing bin size flag.");
  if (s.limitArea) check(NXR_BlobAnalysisSetBinSize(image, s.area), "Error setting the Counting & Sizing bin sizes.");
  check(NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(image, &s.borders),
        "Error setting the flag to indicate if the objects\ntouching the various borders should be removed.");
  check(NXR_BlobAnalysisSetGrayscaleVar(image, s.channel), "Error setting the Counting & Sizing grayscale variable.");
  check(NXR_BlobAnalysisFindObjects(image), "Error carrying out the Counting & Sizing calculations.");
  // Needs the labelled objects, and reports its own failures, so only the result is merged here.
  if (!CountingAndSizing_Morph(image, s.morphology, "Blob analysis", report)) ok = 0;
  return ok;
}

}  // namespace app
