// Codes 41 and 42: a round feature segmented by a grayscale range in ROI #1;
// the circle fitted through the longest perimeter of the largest object
// gives the diameter or the radius, and may save its centre as a datum.
#include "measstep/fields.h"
#include "measstep/frame.h"
#include "measstep/points.h"
#include "measstep/sheet.h"
#include "measstep/tools.h"
#include "nxr/arrays.h"
#include "nxr/blob.h"
#include "nxr/measurement.h"
#include "runtime/step_record.h"

namespace app {
namespace {

constexpr int kLuminance = 3;
constexpr int kEightConnected = 1;

// The blob settings of the step on the program image; each failure is
// reported and the next setting still tried.
void SetUpBlobAnalysis(MeasFrame& frame, const PixelRoi& roi) {
  const StepMeasSettings& m = frame.step->settings.meas;
  ImageBuffer* image = frame.program;
  const ROI r{roi.left, roi.top, roi.right, roi.bottom};
  const BorderRemovalFlags borders{1, 1, 1, 1};  // objects cut by the ROI are not round features
  ProgTbxMeas_Check(frame, NXR_BlobAnalysisSetROI(image, &r), "Error setting the blob analysis ROI.");
  ProgTbxMeas_Check(frame, NXR_BlobAnalysisSetThresholds(image, {m.measurementLimit1, m.measurementLimit2}),
                    "Error setting the blob analysis thresholds.");
  ProgTbxMeas_Check(frame, NXR_BlobAnalysisSetCalculationParams(image, kEightConnected),
                    "Error setting the blob analysis calculation parameters.");
  ProgTbxMeas_Check(frame, NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(image, &borders),
                    "Error setting blob analysis \"borders\" flags.");
  ProgTbxMeas_Check(frame, NXR_BlobAnalysisSetGrayscaleVar(image, kLuminance),
                    "Error setting the Counting & Sizing grayscale variable.");
}

// Reports a failure that leaves nothing to fit; false.
bool Stop(MeasFrame& frame, const char* text) {
  ProgTbxMeas_Fail(frame, text);
  return false;
}

// The least-squares circle through the longest perimeter of the largest
// object. Every step needs the one before it, so the first failure ends
// the search: false, reported, the frame failed, nothing fitted.
bool FitCircle(MeasFrame& frame, CircleRecord* circle) {
  ImageBuffer* image = frame.program;
  if (!ProgTbxMeas_Check(frame, NXR_BlobAnalysisFindObjects(image),
                         "Error carrying out the Counting & Sizing calculations."))
    return false;
  int status = 0;
  const int objects = NXR_BlobAnalysisGetNumberOfObjects(image, &status);
  if (status != 0 || objects < 1) return Stop(frame, "Error getting the number of objects.");
  const int object = NXR_BlobAnalysisGetObjectNumberOfLargestObject(image, &status);
  if (!ProgTbxMeas_Check(frame, status, "Blob analysis error: error getting object number.")) return false;

  const char* perimetersText = "Error getting the object's perimeters.";
  if (!ProgTbxMeas_Check(frame, NXR_BlobAnalysisSeparateObjectPerimeters(image, object), perimetersText))
    return false;
  const int perimeters = NXR_BlobAnalysisGetObjectNumberOfIndividualPerimeters(image, object, &status);
  if (!ProgTbxMeas_Check(frame, status, perimetersText)) return false;
  if (perimeters < 1) return Stop(frame, "Invalid number of perimeters.");
  const int longest = NXR_BlobAnalysisGetPerimeterNumberofLongestPerimeter(image, object, &status);
  if (!ProgTbxMeas_Check(frame, status, perimetersText)) return false;
  const int count = NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(image, object, longest, &status);
  if (!ProgTbxMeas_Check(frame, status, perimetersText)) return false;
  if (count < 3) return Stop(frame, "Invalid number of perimeters.");

  NXR_POINT_2Df* points = NXR_CreateNXR_POINT_2DfVector(count, &status);
  if (points == nullptr) return Stop(frame, "Memory Allocation Error.");
  bool fitted = ProgTbxMeas_Check(frame, NXR_BlobAnalysisGetObjectIndividualPerimeterPixels(image, object, longest, points),
                                  "Error getting the outer perimeter's list of pixels.");
  if (fitted) {
    *circle = NXR_MeasurementComputeBestFitCircleThroughPoints(image, count, points, &status);
    fitted = ProgTbxMeas_Check(frame, status, "Error computing best-fit circle.");
  }
  status = 0;
  NXR_DestroyNXR_POINT_2DfVector(points, &status);
  ProgTbxMeas_ReportStatus(status, "Memory de-allocation error.");
  return fitted;
}

// The centre into the step's datum: defined, the point and where the stage
// stood; its reference values stay as they were.
void SaveCentre(MeasFrame& frame, const CircleRecord& circle) {
  const MeasDatumSlot slot = ProgTbxMeas_DatumForWriting(frame.step->settings.meas.saveCentreDatumNumber);
  if (slot.record == nullptr) return ProgTbxMeas_Fail(frame, "Datum is not defined.");
  slot.record->currentX = circle.centerX;
  slot.record->currentY = circle.centerY;
  ProgTbxMeas_AxesForSaving(slot.record->currentStage);
  slot.record->referenceAngle = slot.record->currentAngle = 0;
  *slot.defined = 1;
}

int ThresholdedCircle(int index, float k, bool diameter) {
  MeasFrame frame = ProgTbxMeas_OpenFrame(index, k);
  const StepMeasSettings& m = frame.step->settings.meas;
  PixelRoi roi = ProgTbxMeas_Roi(m, 0);
  ProgTbxMeas_RegisterRois(frame, &roi, 1);
  frame.lastRoi = roi;

  SetUpBlobAnalysis(frame, roi);
  CircleRecord circle{};
  const bool fitted = FitCircle(frame, &circle);
  float value = ProgTbxMeas_UndefinedValue();
  if (fitted) {
    int status = 0;
    const float pixels = diameter ? 2 * circle.radius : circle.radius;
    const float converted = NXR_MeasurementTransformLinearDistanceFromPixelsToCurrentUnits(frame.program, pixels, &status);
    if (ProgTbxMeas_Check(frame, status,
                          "Error transforming a linear distance expressed in pixels into the current measurement units"))
      value = ProgTbxMeas_ApplyK(frame, converted);
  }
  if (frame.display) {
    ProgTbxMeas_ReportStatus(NXR_BlobAnalysisDrawROIIndirect(frame.program, frame.main, 0),
                             "Error displaying the blob analysis ROI.");
    if (fitted) ProgTbxMeas_ReportStatus(NXR_MeasurementDrawCircle(frame.main, &circle), "Error drawing circle.");
    ProgTbxMeas_ShowMainImage();
  }
  // A circle found after a failed setting or registration is shown, not saved.
  if (fitted && !frame.failed && m.saveCentreCircleDatum == 1) SaveCentre(frame, circle);
  return ProgTbxMeas_ReportResult(frame, diameter ? "Diameter" : "Radius", value, kMeasLength);
}

}  // namespace

int ProgTbxMeas_ThresholdedCircleDiameter(int index, float k) { return ThresholdedCircle(index, k, true); }
int ProgTbxMeas_ThresholdedCircleRadius(int index, float k) { return ThresholdedCircle(index, k, false); }

}  // namespace app
