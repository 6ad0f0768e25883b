/*
 * Wraps the blob-analysis and measurement calls that the cable tools make on frame.program,
 * turning failed status codes into reported errors and fallback results such as 0, false or an
 * untouched output. A run thresholds first, because objects, perimeters and pixels are then read
 * by number from the results held with that image. From an object the data goes to its two
 * perimeters, their pixel lists and nearest pairs, one pixel per strand, and then circles or
 * distances in units. Measuring calls pass through ProgTbxMeas_Check with the frame, while marks
 * pass through ProgTbxMeas_ReportStatus without it.
 */
#include "measstep/cable_sections.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "common/session.h"
#include "datagroups/data_file.h"
#include "measstep/fields.h"
#include "nxr/blob.h"
#include "nxr/drawing.h"
#include "settings/units.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr int kLuminance = 3;

std::string StepName(const MeasFrame& frame) {
  const auto& name = frame.step->name;
  // strnlen keeps the search inside the buffer, so a name that fills it without a terminating zero
  // still gives a string of name.size() characters.
  return std::string(name.data(), strnlen(name.data(), name.size()));
}

}  // namespace

// The setters come before NXR_BlobAnalysisFindObjects because the search works with the settings
// stored for the image. A setter that fails is reported but does not stop the sequence; the object
// count alone decides whether 0 is returned.
int ProgTbxMeas_CableThreshold(MeasFrame& frame) {
  const StepMeasSettings& m = frame.step->settings.meas;
  ImageBuffer* image = frame.program;
  const PixelRoi roi = ProgTbxMeas_Roi(m, 0);  // as stored: the cable tools take no registration
  frame.lastRoi = roi;
  const ROI r{roi.left, roi.top, roi.right, roi.bottom};
  ProgTbxMeas_Check(frame, NXR_BlobAnalysisSetROI(image, &r), "Error setting the Counting & Sizing Region Of Interest.");
  const BlobAnalysisThresholds limits{static_cast<float>(m.cableLowerThreshold),
                                      static_cast<float>(m.cableUpperThreshold)};
  ProgTbxMeas_Check(frame, NXR_BlobAnalysisSetThresholds(image, limits), "Error setting the Counting & Sizing thresholds.");
  const BorderRemovalFlags keepAll{0, 0, 0, 0};  // a cable may fill the ROI
  ProgTbxMeas_Check(frame, NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(image, &keepAll),
                    "Error setting the flag to indicate if the objects\ntouching the various borders should be removed.");
  ProgTbxMeas_Check(frame, NXR_BlobAnalysisSetLimitBinSizeFlag(image, 0),
                    "Error setting the Counting & Sizing bin size flag.");
  if (frame.display) {
    // Counted before the draw and whatever its outcome, since a failed draw is only reported.
    frame.drawnRois++;
    ProgTbxMeas_ReportStatus(NXR_BlobAnalysisDrawROIIndirect(image, frame.main, 1),
                             "Error drawing the Counting & Sizing Region Of Interest.");
  }
  // LuminancePlane in the triple-layer tools reads the same variable, so the cable limits apply to
  // one scale in both places.
  ProgTbxMeas_Check(frame, NXR_BlobAnalysisSetGrayscaleVar(image, kLuminance),
                    "Error setting the Counting & Sizing grayscale variable.");
  ProgTbxMeas_Check(frame, NXR_BlobAnalysisFindObjects(image), "Error carrying out the Counting & Sizing calculations.");
  int status = 0;
  const int objects = NXR_BlobAnalysisGetNumberOfObjects(image, &status);
  // A failed count reports two messages, its own and the one below, and returns 0 just like an
  // image without objects. Callers therefore need to test only for fewer than 1.
  if (!ProgTbxMeas_Check(frame, status, "Error getting the number of objects.") || objects < 1) {
    ProgTbxMeas_Fail(frame, "Error locating cable insulator (i.e. thresholding error: no objects found)");
    return 0;
  }
  return objects;
}

float ProgTbxMeas_CableObjectArea(MeasFrame& frame, int object) {
  int status = 0;
  const float area = NXR_BlobAnalysisGetObjectArea(frame.program, object, &status);
  // With 0 for an unreadable area the callers' searches can go on: they compare strictly, so such
  // an object cannot displace one of positive area.
  return ProgTbxMeas_Check(frame, status, "Error getting the area of each object.") ? area : 0.0f;
}

CableRingPerimeters ProgTbxMeas_CableRingPerimeters(MeasFrame& frame, int object, bool outerOnly) {
  ImageBuffer* image = frame.program;
  CableRingPerimeters ring;
  const char* text = "Error getting the object's perimeters.";
  // The perimeters must be separated before they can be counted and addressed by number. If either
  // call fails, count stays 0 and the caller sees an object without a ring.
  int status = NXR_BlobAnalysisSeparateObjectPerimeters(image, object);
  if (ProgTbxMeas_Check(frame, status, text)) {
    const int count = NXR_BlobAnalysisGetObjectNumberOfIndividualPerimeters(image, object, &status);
    if (ProgTbxMeas_Check(frame, status, text)) ring.count = count;
  }
  // Both numbers are still 0 here, so a caller has to test count before it uses outer or inner.
  if (ring.count < 2) return ring;

  auto spread = [&](int perimeter) {
    NXR_POINT_2Di end1{}, end2{};
    int st = 0;
    const float s = NXR_BlobAnalysisGetObjectIndividualPerimeterMaxSpread(image, object, perimeter, &end1, &end2, &st);
    // A perimeter whose spread could not be read takes part with 0 and so loses to those with a
    // positive spread. The end points are filled for the call and not used.
    return ProgTbxMeas_Check(frame, st, "Error getting the perimeter's maximum spread.") ? s : 0.0f;
  };
  std::vector<float> s;
  s.reserve(static_cast<size_t>(ring.count));
  for (int i = 0; i < ring.count; ++i) s.push_back(spread(i));
  // Here inner stays 0 and may even equal outer, so it means nothing to the caller. Spreads 40,
  // 90, 90 move outer from 0 to 1 and then to 2.
  if (outerOnly) {
    for (int i = 1; i < ring.count; ++i)
      if (s[static_cast<size_t>(i)] >= s[static_cast<size_t>(ring.outer)]) ring.outer = i;
    return ring;
  }
  // Of the first two, the second is the wider only when strictly wider; from
  // the third on an equal spread takes the place.
  ring.outer = s[1] > s[0] ? 1 : 0;
  ring.inner = 1 - ring.outer;
  // Keeps the two widest seen so far. Spreads 50, 80, 80 start with outer 1 and inner 0; the third
  // ties with the widest, so inner becomes 1 and outer 2. The old outer must be handed to inner
  // before it is overwritten.
  for (int i = 2; i < ring.count; ++i) {
    const float si = s[static_cast<size_t>(i)];
    if (si >= s[static_cast<size_t>(ring.outer)]) {
      ring.inner = ring.outer;
      ring.outer = i;
    } else if (si >= s[static_cast<size_t>(ring.inner)]) {
      ring.inner = i;
    }
  }
  return ring;
}

bool ProgTbxMeas_CablePerimeterPixels(MeasFrame& frame, int object, int perimeter, CablePerimeterTexts texts,
                                      CablePixels* pixels) {
  int status = 0;
  const int count = NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(frame.program, object, perimeter, &status);
  if (!ProgTbxMeas_Check(frame, status, texts.count)) return false;
  // An empty perimeter counts as a failure, so true means at least one pixel and callers may index
  // the list.
  if (count < 1) {
    ProgTbxMeas_Fail(frame, texts.count);
    return false;
  }
  try {
    // The library writes through data() without being told a length, so the list must already hold
    // count elements. If that last call fails, the list keeps this size although false is
    // returned.
    pixels->assign(static_cast<size_t>(count), NXR_POINT_2Df{});
  } catch (const std::bad_alloc&) {
    ProgTbxMeas_Fail(frame, "Memory Allocation Error.");
    return false;
  }
  return ProgTbxMeas_Check(frame, NXR_BlobAnalysisGetObjectIndividualPerimeterPixels(frame.program, object, perimeter, pixels->data()),
                           texts.pixels);
}

// Needs wall.object and wall.perimeters set beforehand. The outer list is not read once the inner
// one has failed, and the nearest pairs are sought only when both lists are there.
void ProgTbxMeas_ReadCableWall(MeasFrame& frame, CableWall& wall) {
  wall.valid = ProgTbxMeas_CablePerimeterPixels(frame, wall.object, wall.perimeters.inner, kCableInnerTexts, &wall.inner) &&
               ProgTbxMeas_CablePerimeterPixels(frame, wall.object, wall.perimeters.outer, kCableOuterTexts, &wall.outer);
  if (wall.valid && !ProgTbxMeas_FindNearestOuterPixels(wall.inner, wall.outer, &wall.nearest)) {
    ProgTbxMeas_Fail(frame, "Memory Allocation Error.");
    wall.valid = false;
  }
}

void ProgTbxMeas_ReadCableCentroid(MeasFrame& frame, CableWall& wall) {
  int status = 0;
  const NXR_POINT_2Df c = NXR_BlobAnalysisGetObjectCentroid(frame.program, wall.object, &status);
  // On failure the centroid keeps its earlier value, {0, 0} in a new wall, and wall.valid is not
  // changed.
  if (ProgTbxMeas_Check(frame, status, "Error getting the centroid position of the cable insulator.")) wall.centroid = c;
}

float ProgTbxMeas_CableDirection(const CableWall& wall, NXR_POINT_2Df point) {
  // Radians from -pi to pi, so two neighbouring points can lie near opposite ends of the range. A
  // point on the centroid itself gives 0.
  return std::atan2(point.y - wall.centroid.y, point.x - wall.centroid.x);
}

std::vector<int> ProgTbxMeas_CableStrandPixels(MeasFrame&, const CableWall& wall, float theta0, int strands) {
  std::vector<int> chosen = ProgTbxMeas_CableSectorPixels(wall.inner, wall.nearest.d2, wall.centroid, theta0, strands);
  // Strand 0 takes the global minimum whatever its sector gave, which is why the loop below starts
  // at 1. The write needs at least one strand.
  chosen[0] = wall.nearest.minInner;
  // Such a strand has no place: it is left out of circles and reported
  // without a value by the tools that report per strand.
  for (size_t j = 1; j < chosen.size(); ++j)
    if (chosen[j] < 0)
      ProgTbx_ReportStepError(
          "Error finding the position of minimum insulator thickness\nin the neighborhood of the +PI / -PI orientation.");
  return chosen;
}

bool ProgTbxMeas_CableFitCircle(MeasFrame& frame, const CablePixels& points, CircleRecord* circle) {
  // Set before the fit that uses them. A failure here is reported and the fit is still tried.
  ProgTbxMeas_Check(frame, NXR_MeasurementSetBestFitParameters(frame.program, BestFitParameters{1, 0.1f}),
                    "Error setting best-fit calculation parameters.");
  const char* text = "Error computing best-fit circle.";
  if (points.size() < 3) {  // no circle rests on fewer points
    ProgTbxMeas_Fail(frame, text);
    return false;
  }
  int status = 0;
  *circle = NXR_MeasurementComputeBestFitCircleThroughPoints(frame.program, static_cast<int>(points.size()),
                                                             points.data(), &status);
  return ProgTbxMeas_Check(frame, status, text);
}

// The output is written only on success, so a caller's default survives a failure. Circle radii
// are converted first and doubled by the callers afterwards.
bool ProgTbxMeas_CableToUnits(MeasFrame& frame, float pixels, const char* text, float* value) {
  int status = 0;
  const float converted = NXR_MeasurementTransformLinearDistanceFromPixelsToCurrentUnits(frame.program, pixels, &status);
  if (!ProgTbxMeas_Check(frame, status, text)) return false;
  *value = converted;
  return true;
}

// This helper and the three below do not look at frame.display; the caller decides whether a mark
// is wanted.
void ProgTbxMeas_CableDrawPerimeter(MeasFrame& frame, int object, int perimeter, const char* text) {
  ProgTbxMeas_ReportStatus(
      NXR_BlobAnalysisDrawObjectIndividualPerimeterIndirect(frame.program, frame.main, object, perimeter, 0), text);
}

void ProgTbxMeas_CableDrawLine(MeasFrame& frame, NXR_POINT_2Df from, NXR_POINT_2Df to, const char* text) {
  ProgTbxMeas_ReportStatus(NXR_DrawLine(frame.main, from, to), text);
}

void ProgTbxMeas_CableDrawPlus(MeasFrame& frame, NXR_POINT_2Df at, const char* text) {
  ProgTbxMeas_ReportStatus(NXR_DrawPlusMarker(frame.main, at), text);
}

void ProgTbxMeas_CableDrawCircle(MeasFrame& frame, const CircleRecord& circle) {
  ProgTbxMeas_ReportStatus(NXR_MeasurementDrawCircle(frame.main, &circle), "Error drawing best-fit circle.");
}

int ProgTbxMeas_ReportCableStrands(MeasFrame& frame, const char* resultName,
                                   const std::vector<CableStrandValue>& values, bool chained) {
  const StepMeasSettings& m = frame.step->settings.meas;
  // The strand number is the length of the list, so callers pass an entry for every strand,
  // including those without a value.
  const std::string strands = StepName(frame) + " - Number of outer strands = " + std::to_string(values.size());
  DataFile_AppendLine(App_MainWindow(), strands.c_str());
  // Only the data-group limits are scaled by frame.k. The verdict below uses the step's limits as
  // stored.
  const MeasGroupLimits group{m.nominalValue * frame.k, m.minimumValue * frame.k, m.maximumValue * frame.k};
  int result = 1;
  for (const CableStrandValue& v : values) {
    const float value = v.defined ? v.value : ProgTbxMeas_UndefinedValue();
    int pass = 0;
    if (v.defined)
      pass = ProgTbxMeas_FormatPassFail(App_MainWindow(), frame.program, value, kMeasLength,
                                        MeasLimits{m.minimumValue, m.maximumValue}, nullptr);
    // Verdicts 1, 0, 1 go out as 1, 0, 0 when chained and as 1, 0, 1 otherwise. A frame that has
    // already failed makes every chained value a fail, even one within its limits.
    const int running = result == 1 && pass == 1 && !frame.failed ? 1 : 0;
    const int shown = ProgTbxMeas_ReportValue(frame, resultName,
                                              MeasReport{value, kKindLength, pass, chained ? running : pass, group});
    result = result == 1 && shown == 1 ? 1 : 0;
  }
  return result;
}

}  // namespace app
