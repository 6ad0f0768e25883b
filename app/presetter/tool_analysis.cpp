// The analysis of one tool's frames: each frame is evaluated against the
// tool shape by the CAD auto pass/fail, its cross sections are collected in
// metres and reduced to robust extremes (the mean of the k smallest and the
// k largest values), and the frames are reduced to the tool's profile
// deviation, radius, eccentricity, length and verdict. GUI thread only.
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "apf/apf.h"
#include "drawing/control_sections.h"
#include "apf/entity_data.h"
#include "apf/entity_evaluation.h"
#include "cad/live_image_overlay.h"
#include "calibration/calibration.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/image.h"
#include "nxr/presence.h"
#include "nxr/sorting.h"
#include "platform/msgbox.h"
#include "presetter/calculation_records.h"
#include "presetter/presetter.h"
#include "presetter/tool_check.h"
#include "presetter/tool_shape.h"
#include "presetter/toolset_record.h"
#include "settings/units.h"

namespace app {
namespace {

// Holds the one replaceable evaluation step, shared by EvaluateFrame and
// QNPS_SetImageEvaluationForTest. It is a local static, so it is built empty on first use, and
// while it is empty the real evaluation runs.
std::function<void(int, int)>& EvaluationForTest() {
  static std::function<void(int, int)> evaluate;
  return evaluate;
}

// A negative count becomes 0, so FindTool then rejects every index; a count above kMaxTools is cut
// to it.
int ToolCount() { return std::clamp(QNPS_Toolset().numberOfTools, 0, kMaxTools); }

// The mean size of a pixel, metres.
float PixelSize() {
  // One scale serves both directions: with X at 10 and Y at 12 micrometres per pixel, radii and
  // axial positions alike are scaled by 11.
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  return (scale.X + scale.Y) * 0.5f;
}

// The tool's results when the tool and its records exist, else the code.
int FindTool(int tool, ToolCalculationResults** out) {
  if (tool < 0 || tool >= ToolCount()) return kCheckBadIndex;
  CalculationRecords& r = QNPS_Records();
  if (r.resultsExist != 1 || static_cast<std::size_t>(tool) >= r.results.size()) return kCheckMissing;
  *out = &r.results[static_cast<std::size_t>(tool)];
  return 0;
}

// The image's record, checked as collecting and reducing both need it.
int FindImage(int tool, int image, ToolCalculationResults** toolOut, ImageResults** out) {
  // The image index is checked against imagesAnalysed and not against the number of records, so
  // QNPS_AnalyseTool has to set that count before it collects the first frame. The outputs are
  // written only on success, and toolOut may be null.
  ToolCalculationResults* t = nullptr;
  if (int status = FindTool(tool, &t)) return status;
  if (image < 0 || image >= t->imagesAnalysed) return kCheckBadIndex;
  if (t->imageRecordsAllocated != 1 || static_cast<std::size_t>(image) >= t->imageResults.size()) return kCheckMissing;
  ImageResults& record = t->imageResults[static_cast<std::size_t>(image)];
  if (record.allocated != 1 || record.crossSections.empty()) return kCheckMissing;
  if (toolOut) *toolOut = t;
  *out = &record;
  return 0;
}

// Sorted ascending in place; the means of the first and of the last k
// (1 <= k <= values.size()).
struct Extremes {
  float smallest = 0, largest = 0;
};
// Callers must have checked that k is at least 1 and no more than the number of values, since n -
// m would wrap below zero otherwise. For 5, 1, 4, 2, 3 and k = 2 the sorted set gives 1.5 and 4.5.
// When 2k exceeds the count the two groups overlap: 1, 2, 3, 4 with k = 3 gives 2 and 3. The
// caller's order is lost.
int RobustExtremes(std::vector<float>& values, int k, Extremes* out) {
  if (NXR_QuickSortF(static_cast<int>(values.size()), values.data()) != 0) return kCheckNoMemory;
  const auto n = values.size(), m = static_cast<std::size_t>(k);
  double low = 0, high = 0;
  for (std::size_t i = 0; i < m; ++i) {
    low += values[i];
    high += values[n - m + i];
  }
  out->smallest = static_cast<float>(low / k);
  out->largest = static_cast<float>(high / k);
  return 0;
}

void Error(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", plat::kMbOk); }

// The pass/fail requests and the frame's measurement: with the tool shape
// as the CAD overlay this evaluates every cross section on the current
// image, whether or not the display option draws the overlay and the
// material band into it. False when the frame could not be measured.
bool EvaluateFrame(int tool, int image) {
  // A replacement has no way to report failure: the frame counts as measured, and what it left in
  // the entity data is collected next.
  if (EvaluationForTest()) {
    EvaluationForTest()(tool, image);
    return true;
  }
  APF_RequestControlSectionEvaluation();
  APF_RequestEntityEvaluation(1);
  return LiveImageOverlay_MeasureFrame(App_CurrentImage()) == 1;
}

// The tool's length from the shape's extents on the image, when a shape is
// drawn; false without one.
bool ComputeLength(ToolCalculationResults& r, int tool, float h) {
  // Shape extents are in pixels and become metres through h. The shape's middle, bottom or top
  // edge is the reference, shifted by half the material thickness or by the Z-step, with the sign
  // set by the material's orientation. Centred and not face down, mid = 2000 at h = 0.00001 and T
  // = 0.004 gives 0.022; less the length offset of 0.0062 and a startZ of 0.001, the length is
  // 0.0148. Without a shape nothing in the results is touched.
  NXR_POINT_2Df top{}, bottom{};
  double mid = 0;
  if (QNPS_IsToolShapeDefined() != 1 || QNPS_GetToolShapeExtents(&top, &bottom, &mid) != 0) return false;
  const ToolsetRecord& t = QNPS_Toolset();
  const double Z = t.zStep, T = t.materialThickness, hd = h;
  double length = 0;
  const bool faceDown = t.materialOrientation == 1, centred = t.centerMaterial != 0;
  if (!faceDown) length = centred ? mid * hd + T / 2 : bottom.y * hd + Z;
  else length = centred ? mid * hd - T / 2 : top.y * hd - Z;
  const CalculationRecords& records = QNPS_Records();
  // Without a capture record the start position counts as 0, so the length is then relative to the
  // axis origin.
  const double startZ = static_cast<std::size_t>(tool) < records.capture.size()
                            ? records.capture[static_cast<std::size_t>(tool)].startZ
                            : 0.0;
  r.length = static_cast<float>(length - kLengthOffset - startZ);
  r.lengthValid = 1;
  r.topPointRadius = top.x * h + kRadialOffset;
  r.topPointAxialPosition = top.y * h;
  r.bottomPointRadius = bottom.x * h + kRadialOffset;
  r.bottomPointAxialPosition = bottom.y * h;
  return true;
}

// Keeps, for each cross section index, the lowest and highest deviation over the analysed frames.
// Values already marked valid are widened and not restarted, so the envelope accumulates until
// QNPS_ResetToolResults clears its flags.
void UpdateEnvelope(ToolCalculationResults& r) {
  const std::size_t width =
      std::min({r.envelopeValid.size(), r.envelopeSmallest.size(), r.envelopeLargest.size()});
  if (width == 0) return;
  const auto images = std::min(static_cast<std::size_t>(std::max(r.imagesAnalysed, 0)), r.imageResults.size());
  for (std::size_t i = 0; i < images; ++i) {
    const ImageResults& image = r.imageResults[i];
    const std::size_t sections = std::min(
        {width, image.crossSections.size(), static_cast<std::size_t>(std::max(image.numberOfCrossSections, 0))});
    for (std::size_t j = 0; j < sections; ++j) {
      const ToolCrossSectionResult& c = image.crossSections[j];
      if (c.edgeFound != 1) continue;
      if (r.envelopeValid[j] == 1) {
        r.envelopeSmallest[j] = std::min(r.envelopeSmallest[j], c.deviation);
        r.envelopeLargest[j] = std::max(r.envelopeLargest[j], c.deviation);
      } else {
        // The first edge found seeds both bounds. Comparing with the cleared 0 instead would turn
        // deviations of 0.2 and 0.3 into a lowest value of 0.
        r.envelopeSmallest[j] = r.envelopeLargest[j] = c.deviation;
        r.envelopeValid[j] = 1;
      }
    }
  }
}

}  // namespace

// Keeps the trim below the set size where possible: k = 5 stays 5 for n = 100, becomes 4 for n = 5
// and 1 for n = 1. For n = 0 it still gives 1, so callers must compare the result with the number
// of values they really hold.
int QNPS_ClampTrim(int k, int n) { return k >= n ? std::max(n - 1, 1) : k; }

void QNPS_SetImageEvaluationForTest(std::function<void(int tool, int image)> evaluate) {
  EvaluationForTest() = std::move(evaluate);
}

int QNPS_AnalyseTool(plat::Window* owner, int tool) {
  ToolCalculationResults* r = nullptr;
  if (int status = FindTool(tool, &r)) return status;
  CalculationRecords& records = QNPS_Records();
  if (records.captureExist != 1 || static_cast<std::size_t>(tool) >= records.capture.size()) return kCheckMissing;
  ToolCaptureRecord& capture = records.capture[static_cast<std::size_t>(tool)];
  // The count is limited to the images present, which keeps the loop's index inside
  // capture.images.
  const int frames = std::clamp(capture.framesCaptured, 0, static_cast<int>(capture.images.size()));
  // Must be set before the loop, because FindImage rejects an image index at or above this count.
  r->imagesAnalysed = frames;
  for (int i = 0; i < frames; ++i) {
    ImageBuffer* current = App_CurrentImage();
    ImageBuffer* frame = capture.images[static_cast<std::size_t>(i)];
    // The evaluation works on the current image, so each frame has to fit it exactly. A missing
    // buffer on either side is reported as a size mismatch too.
    if (!current || !frame || NXR_GetImageWidth(frame, nullptr) != NXR_GetImageWidth(current, nullptr) ||
        NXR_GetImageHeight(frame, nullptr) != NXR_GetImageHeight(current, nullptr)) {
      Error(owner, "Error Analyzing Tool: incompatible image size error during analysis step.");
      return kCheckSizeMismatch;
    }
    // Measuring a copy keeps overlay drawing out of the captured frame.
    if (int status = NXR_CopyImage(current, frame)) {
      Error(owner, "Error Analyzing Tool: error copying image buffer contents during analysis step.");
      return status;
    }
    if (!EvaluateFrame(tool, i)) {
      Error(owner, "Error Analyzing Tool: error copying image buffer contents during analysis step.");
      return kCheckNoMemory;
    }
    // Collecting has to follow each evaluation directly, as the next frame's evaluation brings new
    // entity data. The reduction after it relies on the collected flag set here.
    if (int status = QNPS_CollectImageResults(tool, i)) {
      Error(owner, "Error Analyzing Tool: error collecting cross-section results.");
      return status;
    }
    if (int status = QNPS_AnalyseImageResults(tool, i)) {
      Error(owner, "Error Analyzing Tool: error analyzing cross-section results.");
      return status;
    }
    Display_RefreshImage();
  }
  // Runs once all frames are reduced, since a single uncollected image makes it fail.
  if (int status = QNPS_ComputeToolResults(tool)) {
    Error(owner, "Error Analyzing Tool: error computing the tool's overall results.");
    return status;
  }
  r->analysed = 1;
  return 0;
}

int QNPS_CollectImageResults(int tool, int image) {
  if (APF_HasEntityData() != 1) return kCheckMissing;
  ImageResults* record = nullptr;
  if (int status = FindImage(tool, image, nullptr, &record)) return status;
  const EntityPassFailData* data = APF_GetEntityData();
  if (!data) return kCheckMissing;
  const float h = PixelSize();
  // Deviations arrive in the displayed linear unit and are divided back to metres: with a factor
  // of 1000, 0.05 becomes 0.00005. Edge points are in pixels and use h instead.
  const float linearFactor = Units_GetLinearFactor(Units_GetLinearUnit());
  for (int e = 0; e < data->pointListCount; ++e) {
    if (static_cast<std::size_t>(e) >= data->pointListRecords.size()) return kCheckMissing;
    const EntityPassFailRecord& entity = data->pointListRecords[static_cast<std::size_t>(e)];
    if (entity.crossSectionsValid != 1) return kCheckNotComputed;
    if (entity.crossSections.empty()) return kCheckMissing;
    // Results are matched to slots purely by index, so differing counts would pair values with the
    // wrong cross section.
    if (entity.crossSectionCount != record->numberOfCrossSections) return kCheckCountMismatch;
    const auto n = static_cast<std::size_t>(std::max(entity.crossSectionCount, 0));
    if (n > entity.crossSections.size() || n > record->crossSections.size()) return kCheckCountMismatch;
    // Every entity writes the same slots: the presetter's drawing holds one.
    for (std::size_t j = 0; j < n; ++j) {
      const EntityCrossSection& c = entity.crossSections[j];
      ToolCrossSectionResult& out = record->crossSections[j];
      out.edgeFound = c.edgeFound;
      // An edge at x = 300 with h = 0.00001 lies 0.003 from the image origin, hence 0.01287 from
      // the rotation axis.
      out.radius = h * c.edgePoint.x + kRadialOffset;
      out.axialPosition = h * c.edgePoint.y;
      out.deviation = c.deviation / linearFactor;
      out.withinTolerance = c.pass;
    }
  }
  // Reached only when every entity was copied; an early return leaves the flag as it was.
  record->collected = 1;
  return 0;
}

int QNPS_AnalyseImageResults(int tool, int image) {
  ImageResults* record = nullptr;
  if (int status = FindImage(tool, image, nullptr, &record)) return status;
  if (record->collected != 1) return kCheckNotCollected;
  // Cleared first, so a return with too few edges cannot leave an earlier frame reduction marked
  // valid.
  record->deviationValid = 0;
  record->minimumRadiusValid = 0;
  const int n = std::clamp(record->numberOfCrossSections, 0, static_cast<int>(record->crossSections.size()));
  std::vector<float> deviations, radii;
  // Reserving the full count here means the later push_back calls do not allocate, so this is the
  // only place that needs the catch.
  try {
    deviations.reserve(static_cast<std::size_t>(n));
    radii.reserve(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return kCheckNoMemory;
  }
  for (int j = 0; j < n; ++j) {
    const ToolCrossSectionResult& c = record->crossSections[static_cast<std::size_t>(j)];
    if (c.edgeFound != 1) continue;
    deviations.push_back(c.deviation);
    radii.push_back(c.radius);
  }
  // The trim comes from the nominal number of sections, not from the edges found. With 100
  // sections at least 5 edges are needed; with 5 sections, 4 are enough. Both lists grow together,
  // so checking one size covers both.
  const int k = QNPS_ClampTrim(kImageTrim, record->numberOfCrossSections);
  if (static_cast<int>(deviations.size()) < k) return kCheckTooFew;
  Extremes deviation, radius;
  if (RobustExtremes(deviations, k, &deviation) != 0 || RobustExtremes(radii, k, &radius) != 0) return kCheckNoMemory;
  record->deviationMinimum = deviation.smallest;
  record->deviationMaximum = deviation.largest;
  record->deviationValid = 1;
  record->minimumRadius = radius.smallest;
  record->minimumRadiusValid = 1;
  return 0;
}

int QNPS_ComputeToolResults(int tool) {
  ToolCalculationResults* found = nullptr;
  if (int status = FindTool(tool, &found)) return status;
  ToolCalculationResults& r = *found;
  if (r.imagesAnalysed < kMinimumFrames) return kCheckBadIndex;
  if (r.imageRecordsAllocated != 1) return kCheckMissing;
  // All verdict flags drop before the first check that can fail on the image data, so a failed
  // reduction shows no stale result as valid.
  r.eccentricityValid = r.radiusValid = r.lengthValid = 0;
  r.profileDeviationValid = r.passFailValid = r.pass = 0;

  const int images = std::min(r.imagesAnalysed, static_cast<int>(r.imageResults.size()));
  if (images < r.imagesAnalysed) return kCheckMissing;
  std::vector<float> minima, maxima, radii;
  try {
    minima.reserve(static_cast<std::size_t>(images));
    maxima.reserve(static_cast<std::size_t>(images));
    radii.reserve(static_cast<std::size_t>(images));
  } catch (const std::bad_alloc&) {
    return kCheckNoMemory;
  }
  for (int i = 0; i < images; ++i) {
    const ImageResults& image = r.imageResults[static_cast<std::size_t>(i)];
    if (image.collected != 1) return kCheckNotCollected;
    // A collected image without valid extremes is left out, whereas an uncollected one ends the
    // reduction.
    if (image.deviationValid == 1) {
      minima.push_back(image.deviationMinimum);
      maxima.push_back(image.deviationMaximum);
    }
    if (image.minimumRadiusValid == 1) radii.push_back(image.minimumRadius);
  }
  // With 3 images the trim falls to 2, with 4 or more it is 3. The maxima need no check of their
  // own, being added together with the minima.
  const int k = QNPS_ClampTrim(kToolTrim, r.imagesAnalysed);
  if (static_cast<int>(minima.size()) < k || static_cast<int>(radii.size()) < k) return kCheckTooFew;

  Extremes low, high, radius;
  if (RobustExtremes(minima, k, &low) != 0 || RobustExtremes(maxima, k, &high) != 0 ||
      RobustExtremes(radii, k, &radius) != 0)
    return kCheckNoMemory;
  // The tool's range runs from the mean of the lowest frame minima to the mean of the highest
  // frame maxima; the opposite ends of both sets are not used.
  r.profileDeviationMinimum = low.smallest;
  r.profileDeviationMaximum = high.largest;
  r.profileDeviationValid = 1;
  r.radius = radius.smallest;
  r.radiusValid = 1;

  int status = 0;
  // Fed with the low and high ends of the per-frame minimum radii. If it fails, the eccentricity
  // stays invalid and no verdict is given, yet the function still returns 0.
  const float eccentricity = NXR_ComputeEccentricity(radius.smallest, radius.largest, &status);
  if (status == 0) {
    r.eccentricity = eccentricity;
    r.eccentricityValid = 1;
  }

  ToolsetRecord& toolset = QNPS_Toolset();
  ToolEntry& entry = toolset.tools[static_cast<std::size_t>(tool)];
  // The first radius is kept from the first successful reduction on, while the latest is
  // overwritten each time. Resetting the tool's results does not touch either.
  if (entry.radiusRecorded != 1) {
    entry.radiusRecorded = 1;
    entry.firstRadius = r.radius;
  }
  entry.latestRadius = r.radius;

  // The return value is ignored on purpose of the flag: without a shape lengthValid stays 0 and
  // the other results stand.
  ComputeLength(r, tool, PixelSize());
  UpdateEnvelope(r);

  if (r.profileDeviationValid == 1 && r.eccentricityValid == 1) {
    // The allowed variation is split evenly around zero, with strict limits: a variation of 0.02
    // accepts -0.008 to 0.009 but rejects a maximum of exactly 0.01. An eccentricity equal to its
    // limit still passes. passFailValid tells a failed tool from one without a verdict.
    const float half = entry.maximumProfileVariation / 2.0f;
    r.pass = half > r.profileDeviationMaximum && r.profileDeviationMinimum > -half &&
                     toolset.maximumEccentricity >= r.eccentricity
                 ? 1
                 : 0;
    r.passFailValid = 1;
  }
  return 0;
}

}  // namespace app
