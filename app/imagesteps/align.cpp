// The Align step as a run meets it: both fiducials searched on the program
// image with the feature-based matcher (the structure it shares with the
// Feature-Based Pattern Matching steps), the transform from the taught
// centres to the found ones, the whole program image resampled into the
// current image, which then becomes the program image too.
#include "imagesteps/align.h"

#include <cmath>

#include "common/session.h"
#include "display/display.h"
#include "imagesteps/run_hooks.h"
#include "nxr/align.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/pattern.h"
#include "nxr/utilities.h"
#include "settings/general_preferences.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Reports a failing status and goes on; a caller tests the answer where it must put a substitute
// value in place.
bool Check(int status, const char* text) {
  if (status == 0) return true;
  ProgTbx_ReportStepError(text);
  return false;
}

// Keeps the half pixel: left 100 and right 141 give 120.5.
NXR_POINT_2Df Middle(const PatternRect& r) {
  return {static_cast<float>(r.left + r.right) * 0.5f, static_cast<float>(r.top + r.bottom) * 0.5f};
}

void ReadRect(PatternRect& r, int left, int top, int right, int bottom) { r = {left, top, right, bottom}; }

void Redraw() {
  Display_LayoutImageView(0, 1);
  Display_RefreshImage();
}

// A fiducial's search area becomes the matcher's ROI and is drawn into the
// current image (copyFlag 1: over a fresh copy of the program image).
void SearchIn(ImageBuffer* program, ImageBuffer* current, const PatternRect& search, int copyFlag) {
  const ROI roi{search.left, search.top, search.right, search.bottom};
  Check(NXR_FBPatternMatchingSetROI(program, &roi), "Error setting Feature-Based Pattern Matching ROI.");
  Check(NXR_FBPatternMatchingDrawROIIndirect(program, current, copyFlag),
        "Error drawing the Feature-Based Pattern Matching ROI.");
}

// The pattern taught with its centre as reference, the best match drawn;
// the found point.
NXR_POINT_2Df Match(ImageBuffer* program, ImageBuffer* current, ImageBuffer* pattern) {
  int status = 0;
  // The reference is half the pattern's size, in the pattern's own coordinates: a 41 x 30 pattern
  // gives (20.5, 15).
  NXR_POINT_2Df reference{};
  if (pattern != nullptr) {
    reference = {static_cast<float>(NXR_GetImageWidth(pattern, &status)) * 0.5f,
                 static_cast<float>(NXR_GetImageHeight(pattern, &status)) * 0.5f};
  }
  // Without a pattern image the status is a plain 1, so the step error is reported and the library
  // is not called with null.
  Check(pattern ? NXR_FBPatternMatchingLoadPattern(program, pattern, reference) : 1,
        "Error loading Feature-Based Pattern Matching pattern image.");
  Check(NXR_FBPatternMatchingPrepareAnalysis(program), "Error preparing Feature-Based Pattern Matching analysis.");
  FBMatchResult match = NXR_FBPatternMatchingCarryOutAnalysis(program, &status);
  // After a failed analysis an empty result replaces whatever came back, so the calls below do not
  // work on leftovers.
  if (!Check(status, "Error carrying out Feature-Based Pattern Matching analysis.")) match = FBMatchResult{};
  NXR_POINT_2Df found = NXR_FBPatternMatchingGetMatchCoords(program, &match, &status);
  // A failure here makes the found point (0, 0); the step still carries on with it.
  if (!Check(status, "Error getting the Feature-Based Pattern Matching match coordinates.")) found = {};
  Check(NXR_FBPatternMatchingDrawMatchReferencePointAndOrientationIndirect(program, current, &match, 0),
        "Error drawing the Feature-Based Pattern Matching match.");
  return found;
}

}  // namespace

// Unpacks the record into the form the step works with. The rectangles go in pairs: 0 and 2 are
// the pattern regions of the first and second fiducial, 1 and 3 their search regions. The three
// numbered angular parameters are the resolution and the start and end of the search range, in
// that order.
AlignSettings Align_Read(const ProgTbxStepRecord& step) {
  const StepAlignSettings& a = step.settings.align;
  AlignSettings s;
  ReadRect(s.rects[0], a.pattern1RegionLeft, a.pattern1RegionTop, a.pattern1RegionRight, a.pattern1RegionBottom);
  ReadRect(s.rects[1], a.searchRegion1Left, a.searchRegion1Top, a.searchRegion1Right, a.searchRegion1Bottom);
  ReadRect(s.rects[2], a.pattern2RegionLeft, a.pattern2RegionTop, a.pattern2RegionRight, a.pattern2RegionBottom);
  ReadRect(s.rects[3], a.searchRegion2Left, a.searchRegion2Top, a.searchRegion2Right, a.searchRegion2Bottom);
  s.decimation = a.decimation;
  s.minimumEdgeMagnitude = a.alignmentAcceptanceThreshold;  // the file's name for it
  s.degreesForAveraging = a.alignmentDegreesAveraging;
  s.angularResolution = a.alignmentAngularParameter1;
  s.angleFrom = a.alignmentAngularParameter2;
  s.angleTo = a.alignmentAngularParameter3;
  s.interpolation = a.alignmentAngularInterpolationSelector;
  s.includeScaling = a.includeScaling;
  s.displayResult = a.displayResult;
  s.useExisting = a.useExistingPatterns;
  s.edgeMap = a.displayEdgeMap;
  // Comes from the shared settings, not from the align ones, and Align_Write does not store it.
  s.correlationKind = step.settings.shared.directCorrelationCoefficientMode;
  return s;
}

// The mirror of Align_Read, with the same rectangle order. A setting added to one needs its line
// in the other, or an edit is lost between writing and reading.
void Align_Write(ProgTbxStepRecord& step, const AlignSettings& s) {
  StepAlignSettings& a = step.settings.align;
  const PatternRect* r = s.rects;
  a.pattern1RegionLeft = r[0].left, a.pattern1RegionTop = r[0].top, a.pattern1RegionRight = r[0].right,
  a.pattern1RegionBottom = r[0].bottom;
  a.searchRegion1Left = r[1].left, a.searchRegion1Top = r[1].top, a.searchRegion1Right = r[1].right,
  a.searchRegion1Bottom = r[1].bottom;
  a.pattern2RegionLeft = r[2].left, a.pattern2RegionTop = r[2].top, a.pattern2RegionRight = r[2].right,
  a.pattern2RegionBottom = r[2].bottom;
  a.searchRegion2Left = r[3].left, a.searchRegion2Top = r[3].top, a.searchRegion2Right = r[3].right,
  a.searchRegion2Bottom = r[3].bottom;
  a.decimation = s.decimation;
  a.alignmentAcceptanceThreshold = s.minimumEdgeMagnitude;
  a.alignmentDegreesAveraging = s.degreesForAveraging;
  a.alignmentAngularParameter1 = s.angularResolution;
  a.alignmentAngularParameter2 = s.angleFrom;
  a.alignmentAngularParameter3 = s.angleTo;
  a.alignmentAngularInterpolationSelector = s.interpolation;
  a.includeScaling = s.includeScaling;
  a.displayResult = s.displayResult;
  a.useExistingPatterns = s.useExisting;
  a.displayEdgeMap = s.edgeMap;
}

// Moves both found points by one common offset, so their distance and direction stay the same.
// With d the shift between the taught and found midpoints and θ the turn, d becomes d rotated back
// by θ. Example: taught (0,0) and (10,0), found (20,0) and (20,10) give θ = 90° and d = (15, 5);
// the offset is (-10, -20) and the points become (10,-20) and (10,-10). Without a turn the offset
// is zero.
void Align_CompensateShift(NXR_POINT_2Df r1, NXR_POINT_2Df r2, NXR_POINT_2Df* f1, NXR_POINT_2Df* f2) {
  // The difference may be off by a full turn, which does no harm because just its sine and cosine
  // are used.
  const double theta = std::atan2(double{f2->y} - f1->y, double{f2->x} - f1->x) -
                       std::atan2(double{r2.y} - r1.y, double{r2.x} - r1.x);
  const double dx = (double{f1->x} + f2->x) / 2 - (double{r1.x} + r2.x) / 2;
  const double dy = (double{f1->y} + f2->y) / 2 - (double{r1.y} + r2.y) / 2;
  const double c = std::cos(theta), s = std::sin(theta);
  // R(-θ)d - d
  const float ex = static_cast<float>(c * dx + s * dy - dx), ey = static_cast<float>(-s * dx + c * dy - dy);
  f1->x += ex, f1->y += ey;
  f2->x += ex, f2->y += ey;
}

void ProgTbxStep_ExecuteAlignment(int index) {
  // An index outside the program's steps is ignored without a report.
  if (index < 0 || index >= kMaxSteps) return;
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
  const AlignSettings s = Align_Read(step);
  ImageBuffer* program = ProgTbx_ProgramImage();
  ImageBuffer* current = App_CurrentImage();
  const DrawingDefaults defaults = GeneralPreferences_Get();

  const NXR_POINT_2Df reference1 = Middle(s.rects[0]);
  // Copy flag 1 starts the current image afresh from the program image, which clears what earlier
  // steps drew there.
  SearchIn(program, current, s.rects[1], 1);
  // The settings from here to the angular range are made once and serve both fiducials; the second
  // search changes just the region and the pattern.
  Check(NXR_FBPatternMatchingSetGrayscaleVar(program, 3), "Error setting Feature-Based Pattern Matching grayscale variable.");
  const FBCalculationParams params{s.minimumEdgeMagnitude, s.decimation, 0, s.degreesForAveraging, 0, 0,
                                   s.correlationKind};
  Check(NXR_FBPatternMatchingSetCalculationParams(program, &params),
        "Error setting Feature-Based Pattern Matching calculation parameters.");
  Check(NXR_FBPatternMatchingSetAngularResolution(program, s.angularResolution),
        "Error setting Feature-Based Pattern Matching angular resolution.");
  Check(NXR_FBPatternMatchingSetAngularSearchRange(program, {s.angleFrom, s.angleTo}),
        "Error setting Feature-Based Pattern Matching angular search range.");
  NXR_POINT_2Df found1 = Match(program, current, step.patterns.alignPattern1);
  if (s.displayResult == 1) Redraw();

  const NXR_POINT_2Df reference2 = Middle(s.rects[2]);
  // The second fiducial is drawn with the secondary line parameters; the primary ones are put back
  // at the end of the step.
  NXR_DrawingSetLineParameters(current, &defaults.secondary);
  // Copy flag 0 draws over what is there, so the first fiducial's region and match stay visible
  // beside the second's.
  SearchIn(program, current, s.rects[3], 0);
  NXR_POINT_2Df found2 = Match(program, current, step.patterns.alignPattern2);
  if (s.displayResult == 1) Redraw();

  // Must run after both searches, as it needs both found points, and before the coefficients are
  // computed from them. With scaling included the found points are used unchanged.
  if (s.includeScaling != 1) Align_CompensateShift(reference1, reference2, &found1, &found2);
  Check(NXR_RTAlignmentComputeTransformationCoefficients(program, reference1, found1, reference2, found2,
                                                         s.includeScaling),
        "Error computing the image alignment transform coefficients.");
  const RgbColor black{0, 0, 0};
  // Reads the program image and writes the current one, so the regions and matches drawn above are
  // replaced by the aligned picture.
  Check(NXR_RTAlignmentApplyTransformation(current, program, 1, &black, s.interpolation, s.includeScaling),
        "Error applying the image alignment transform coefficients.");
  // Later steps read the program image, so the aligned picture has to be copied back for them to
  // work on it.
  NXR_CopyImage(program, current);
  NXR_DrawingSetLineParameters(current, &defaults.primary);
  if (s.displayResult == 1) Display_RefreshImage();
}

}  // namespace app
