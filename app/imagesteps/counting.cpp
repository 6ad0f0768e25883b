// The Counting & Sizing step's run: blob analysis of the registered ROI on
// the program image, the 21 results judged and reported, the outputs, the
// object list file and up to three datums.
#include "imagesteps/counting.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/msgbox.h"
#include "common/session.h"
#include "datagroups/data_pack.h"
#include "datums/datum_table.h"
#include "display/display.h"
#include "runtime/last_move_target.h"
#include "imagesteps/counting_fields.h"
#include "imagesteps/run_hooks.h"
#include "measstep/points.h"
#include "nxr/blob.h"
#include "nxr/calibration.h"
#include "nxr/drawing.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/run_state.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Measures and judges the blobs of one step and passes on what was found. The run registers the
// ROI, settles the thresholds, analyses the program image and draws the overlay on the current
// image. It then judges the enabled rows, fires the outputs with the joint verdict, and lastly
// writes the object list and the datums. The analysis results stay attached to the program image,
// so the later stages query that image instead of passing results along, and none of them can run
// before the analysis. Failures are reported through a callback or as step errors, and mostly the
// run goes on.
int g_saveAllObjectsNumber = 0;  // run thread

// A failed call reports `text`; the value stays what the call gave.
template <class T>
T Checked(T value, int status, const char* text, const CnsReport& report) {
  if (status != 0) report(text);
  return value;
}

int ObjectCount(ImageBuffer* image, const CnsReport& report) {
  int st = 0;
  const int n = NXR_BlobAnalysisGetNumberOfObjects(image, &st);
  if (st != 0) {
    report("Error getting the number of objects.");
    // A failed count reads as 0, so callers take the same path as for an image without objects.
    return 0;
  }
  return n;
}

// The value of the largest object's row 8-13; 0 when it cannot be located.
double LargestObjectValue(ImageBuffer* image, int row, const CnsReport& report) {
  // The object is looked up once and the row then picks which of its properties is returned.
  // Callers must have made sure that objects exist.
  int st = 0;
  const int object = NXR_BlobAnalysisGetObjectNumberOfLargestObject(image, &st);
  if (st != 0) {
    report("Blob analysis error: error locating the largest object.");
    return 0;
  }
  switch (row) {
    case 8: return Checked(NXR_BlobAnalysisGetObjectArea(image, object, &st), st, "Error getting the area of the largest object.", report);
    case 9:
      return Checked(NXR_BlobAnalysisGetObjectEquivalentDiameter(image, object, &st), st,
                     "Error getting the equivalent diameter of the largest object.", report);
    case 10:
      return Checked(NXR_BlobAnalysisGetObjectEquivalentRadius(image, object, &st), st,
                     "Error getting the radius of the largest object.", report);
    case 11:
      return Checked(NXR_BlobAnalysisGetObjectPerimeter(image, object, &st), st,
                     "Error getting the perimeter of the largest object.", report);
    case 12:
      return Checked(NXR_BlobAnalysisGetObjectXAxisProjection(image, object, &st), st,
                     "Error getting the x-axis projection of the largest object.", report);
    case 13:
      return Checked(NXR_BlobAnalysisGetObjectYAxisProjection(image, object, &st), st,
                     "Error getting the y-axis projection of the largest object.", report);
    default: break;
  }
  // 18, 19: the inscribed and circumscribed circles.
  const bool inscribed = row == 18;
  // The circles are not ready after the general analysis; this call computes both for the one
  // object, and the getters below have to come after it. If it fails, 0 is returned without asking
  // for a diameter.
  if (NXR_BlobAnalysisComputeObject_MIC_MCC(image, object) != 0) {
    report(inscribed ? "Error computing the Maximum Inscribed Circle Diameter of the largest object."
                     : "Error computing the Minimal Circumscribed Circle Diameter of the largest object.");
    return 0;
  }
  const float d = inscribed ? NXR_BlobAnalysisGetObjectMaximumInscribedCircleDiameter(image, object, &st)
                            : NXR_BlobAnalysisGetObjectMinimalCircumscribedCircleDiameter(image, object, &st);
  return Checked(d, st,
                 inscribed ? "Error getting the Maximum Inscribed Circle Diameter of the largest object."
                           : "Error getting the Minimal Circumscribed Circle Diameter of the largest object.",
                 report);
}

double ProjectionExtreme(ImageBuffer* image, int row, const CnsReport& report) {
  using Getter = int (*)(ImageBuffer*, float*, int*);
  // The entries follow rows 14 to 17 in order, because the row number is turned into an index: row
  // 16 gives extremes[2], the minimum along Y. The caller has checked the range.
  static const struct {
    Getter get;
    const char* failure;
  } extremes[] = {
      {NXR_BlobAnalysisGetObjectNumberOfMinimumXAxisProjectionObject, "Error obtaining the Object Minimum X-Axis Projection."},
      {NXR_BlobAnalysisGetObjectNumberOfMaximumXAxisProjectionObject, "Error obtaining the Object Maximum X-Axis Projection."},
      {NXR_BlobAnalysisGetObjectNumberOfMinimumYAxisProjectionObject, "Error obtaining the Object Minimum Y-Axis Projection."},
      {NXR_BlobAnalysisGetObjectNumberOfMaximumYAxisProjectionObject, "Error obtaining the Object Maximum Y-Axis Projection."},
  };
  const auto& e = extremes[row - 14];
  float value = 0;
  int st = 0;
  // The returned object number is dropped; the projection itself arrives through the pointer.
  e.get(image, &value, &st);
  return Checked(value, st, e.failure, report);
}

}  // namespace

double CountingAndSizing_RowValue(ImageBuffer* image, int row, const CnsReport& report) {
  int st = 0;
  // Rows 0 to 7 describe the whole set of objects and are asked for directly. The higher rows
  // concern a single object or an extreme and first pass the checks below the switch.
  switch (row) {
    case 0: return ObjectCount(image, report);
    case 1: return Checked(NXR_BlobAnalysisGetAreaPercentage(image, &st), st, "Error getting the area percentage.", report);
    case 2: return Checked(NXR_BlobAnalysisGetTotalObjectArea(image, &st), st, "Error getting the total object area.", report);
    case 3:
    case 4: {
      // One library call yields both ends of the range, so rows 3 and 4 share it and differ in the
      // half they return and the message they give. On failure the value is 0.
      const BlobAnalysisAreaRange r = NXR_BlobAnalysisGetMinMaxObjectArea(image, &st);
      if (st != 0) report(row == 3 ? "Error getting the minimum object area." : "Error getting the maximum object area.");
      return st != 0 ? 0 : row == 3 ? r.minimum : r.maximum;
    }
    case 5: return Checked(NXR_BlobAnalysisGetAverageObjectArea(image, &st), st, "Error getting the average object area.", report);
    case 6: {
      // The diameter is derived from the average area, not by averaging the diameters of the
      // objects, so the area has to be obtained first and a failure there ends the row.
      const float average = NXR_BlobAnalysisGetAverageObjectArea(image, &st);
      if (st != 0) {
        report("Error getting the average object area.");
        return 0;
      }
      return Checked(NXR_BlobAnalysisGetAverageObjectEqDiamFromAverageObjectArea(average, &st), st,
                     "Error getting the average object equivalent diameter.", report);
    }
    case 7: return Checked(NXR_BlobAnalysisGetMedianObjectArea(image, &st), st, "Error getting the median object area.", report);
    default: break;
  }
  // A row outside the table gives 0 without a report.
  if (row < 8 || row >= kCnsResultCount) return 0;
  // The rows of single objects and extremes are 0 without objects.
  if (ObjectCount(image, report) <= 0) return 0;
  if (row >= 14 && row <= 17) return ProjectionExtreme(image, row, report);
  // Row 20 is the one row about the smallest object. What is left after it, rows 8 to 13, 18 and
  // 19, belongs to the largest object.
  if (row == 20) {
    const int object = NXR_BlobAnalysisGetObjectNumberOfSmallestObject(image, &st);
    if (st != 0) {
      report("Blob analysis error: error locating the smallest object.");
      return 0;
    }
    return Checked(NXR_BlobAnalysisGetObjectEquivalentDiameter(image, object, &st), st,
                   "Error getting the equivalent diameter of the smallest object.", report);
  }
  return LargestObjectValue(image, row, report);
}

float ProgTbxStep_CnsComputeAdaptiveThresholds(plat::Window* owner, ImageBuffer* image, const int roi[4], int channel,
                                               float percentile, int limitFlag, int side, float limit) {
  // The same calculation serves a running program and a dialog. In run state 1 a failure becomes a
  // step error, so that no message box halts the run; otherwise the user sees a box over the owner
  // window.
  const CnsReport report = [owner](const char* text) {
    if (ProgTbx_GetRunState() == 1) ProgTbx_ReportStepError(text);
    else App_MessageBox(owner, text, "ERROR!", plat::kMbOk);
  };
  int st = 0;
  // A structure already on the image is reused, and one is created just when there is none. It
  // stays on the image afterwards.
  if (!NXR_BlobAnalysisIsStructurePresent(image, &st) && NXR_BlobAnalysisCreateStructure(image) != 0)
    report("Error creating blob analysis structure.");
  // The four numbers come as left, top, right, bottom, the order in which the run fills them.
  const ROI r{roi[0], roi[1], roi[2], roi[3]};
  if (NXR_BlobAnalysisSetROI(image, &r) != 0) report("Error setting the blob analysis ROI.");
  const AdaptiveThresholdParams params{0, percentile, limitFlag, side, limit};
  if (NXR_BlobAnalysisSetAdaptiveThresholdingCalculationParams(image, &params) != 0)
    report("Error setting the blob analysis adaptive thresholding calculation parameters.");
  if (NXR_BlobAnalysisSetGrayscaleVar(image, channel) != 0) report("Error setting the blob analysis grayscale variable.");
  // Comes last because it works from the ROI, parameters and channel set above. A failed setting
  // is reported and the calculation still tried; a failure of the calculation itself gives 0,
  // which the run then uses as the threshold.
  const float threshold = NXR_BlobAnalysisCarryOutAdaptiveThresholdingCalculations(image, &st);
  if (st != 0) {
    report("Error carrying out the blob analysis adaptive thresholding calculations.");
    return 0;
  }
  return threshold;
}

// The next file saved after this ends in "-1.TXT", as the counter is raised before it is used.
void ProgTbxStep_ResetSaveAllObjectsCounter() { g_saveAllObjectsNumber = 0; }

namespace {

// A field of `width` characters: the text, then blanks; a longer text whole.
std::string Field(const std::string& text, size_t width) {
  // "12" in a width of 8 gets six blanks. A longer text is never cut: the columns shift, but no
  // digit is lost.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Longest path we try; the folder and the name each come from the program
// file and may be anything.
constexpr size_t kLongestPath = 4095;

}  // namespace

void ProgTbxStep_SaveAllObjects(ImageBuffer* image, int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const StepCountingSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.counting;
  // The number is taken before the path is checked, so a save that fails still uses one up and the
  // following file has a gap before it.
  const int number = ++g_saveAllObjectsNumber;
  const std::string path = s.saveAllObjectsFolder + "/" + s.saveAllObjectsFileName + "-" + std::to_string(number) + ".TXT";
  int st = 0;
  // The length is tested first, so an overlong path never reaches the library.
  if (path.size() > kLongestPath || NXR_IsFilenameValid(path.c_str(), &st) != 1) {
    ProgTbx_ReportStepError(("Cannot write to file " + path).c_str());
    return;
  }
  std::string text;
  // Captures text by reference and so saves whatever has been gathered when it is called. The
  // early exits below use it too, which leaves a file with the part completed so far.
  auto write = [&] {
    if (!plat::SafeSave(path, text)) ProgTbx_ReportStepError(("Error opening file " + path).c_str());
  };
  const int count = NXR_BlobAnalysisGetNumberOfObjects(image, &st);
  if (st != 0) {
    ProgTbx_ReportStepError("Error during computations while attempting to save all objects");
    write();
    return;
  }
  text += "Number of objects =   " + std::to_string(count) + "\r\n";
  // Without objects the file ends after the count line; no units or column heads follow.
  if (count <= 0) return write();
  int stw = 0, sth = 0;
  const int width = NXR_GetImageWidth(image, &stw), height = NXR_GetImageHeight(image, &sth);
  if (stw != 0 || sth != 0) {
    ProgTbx_ReportStepError("Error getting image width.");
    return write();
  }
  text += "Units =   " + Units_GetUnitName(kKindLength, 0) + "\r\n";
  text += "  Number  X              Y              Eq. Diam.    \r\n";
  const CalibrationCoefficients scale = Units_GetCurrentScale();
  const float f = Units_GetLinearFactor(Units_GetLinearUnit());
  const std::array<float, 20>& stage = ProgTbx_ProgramAxisPositions();
  for (int i = 0; i < count; ++i) {
    int s1 = 0, s2 = 0, s3 = 0;
    // The loop counts the objects that qualify, while the centroid and diameter calls take the
    // library's full-scale number, so each index is translated first. Every call depends on the
    // one before it and is skipped once one has failed.
    const int object = NXR_BlobAnalysisGetFullScaleObjectNumberThatCorrespondsToQualifyingObjectNumber(image, i, &s1);
    const NXR_POINT_2Df c = s1 == 0 ? NXR_BlobAnalysisGetObjectCentroid(image, object, &s2) : NXR_POINT_2Df{};
    const float d = s1 == 0 && s2 == 0 ? NXR_BlobAnalysisGetObjectEquivalentDiameter(image, object, &s3) : 0;
    if (s1 != 0 || s2 != 0 || s3 != 0) {
      ProgTbx_ReportStepError("Error during computations while attempting to save all objects");
      // The objects listed before the failure are kept, as the write after the loop still takes
      // place.
      break;
    }
    // The pixel position is measured from the image centre, scaled to the current unit and reduced
    // by the stage position. With a width of 640, a centroid at 420, a scale of 0.01, a factor of
    // 1 and the stage at 0.25, x is (420 - 320) * 0.01 - 0.25 = 0.75. An odd width is halved
    // downwards.
    const float x = (c.x - static_cast<float>(width / 2)) * scale.X * f - stage[0];
    const float y = (c.y - static_cast<float>(height / 2)) * scale.Y * f - stage[1];
    plat::Window* owner = App_MainWindow();
    // Objects are numbered from 1 in the file, although the loop starts at 0.
    text += "  " + Field(std::to_string(i + 1), 8) + "  " + Field(Units_FormatValue(owner, image, -1, kKindLength, x), 13) +
            "  " + Field(Units_FormatValue(owner, image, -1, kKindLength, y), 13) + "  " +
            Field(Units_FormatValue(owner, image, -1, kKindLength, d), 13) + "\r\n";
  }
  write();
}

namespace {

// Lets the helpers that take a report callback raise step errors during a run.
const CnsReport kStepError = [](const char* text) { ProgTbx_ReportStepError(text); };

// One judged row: the line, the data group, the verdict.
int JudgeRow(int index, const StepKindSettings& k, int row, ImageBuffer* image, float u, const PixelRoi& roi) {
  const StepCountingSettings& s = k.counting;
  const CnsResultRow& r = kCnsResults[row];
  const CnsTolerance t = CountingAndSizing_Tolerance(s, row);
  double value = CountingAndSizing_RowValue(image, row, kStepError);
  // The coefficient is applied before the comparison, so the verdict, the posted line and the data
  // group share the corrected value.
  if (CountingAndSizing_ApplyK(s, row)) value = static_cast<float>(value) * static_cast<float>(s.smallestObjectEquivalentCoefficient);
  double lower = t.lower, upper = t.upper;
  // The limits are brought to the units of the measured value, lengths by u and areas by its
  // square. With u = 2, limits of 10 and 20 become 20 and 40 for a length but 40 and 80 for an
  // area. Counts and percentages have no unit and stay as they are.
  if (r.kind == kCnsArea) lower *= double{u} * u, upper *= double{u} * u;
  if (r.kind == kCnsLength) lower *= u, upper *= u;
  int passed = 0;
  char text[512];
  int decimals = 0, valueKind = 3, unitKind = kKindLength;
  if (r.kind == kCnsCount) {
    const int n = static_cast<int>(value);
    // Counts are compared as whole numbers, so the limits lose their fraction: a lower limit of
    // 2.9 admits 2.
    passed = static_cast<int>(lower) <= n && n <= static_cast<int>(upper);
    std::snprintf(text, sizeof text, "%s = %d   %s", r.statusName, n, passed ? "PASS" : "FAIL");
  } else {
    const float v = static_cast<float>(value);
    // Both limits belong to the allowed range. They are narrowed to float like the value, so that
    // a measurement equal to a limit is not failed by leftover double digits.
    passed = static_cast<float>(lower) <= v && v <= static_cast<float>(upper);
    if (r.kind == kCnsPercent) {
      decimals = 3;
      std::snprintf(text, sizeof text, "%s = %.3f %s  %s", r.statusName, value, "%", passed ? "PASS" : "FAIL");
    } else {
      unitKind = r.kind == kCnsArea ? kKindArea : kKindLength;
      valueKind = r.kind == kCnsArea ? 2 : 0;
      plat::Window* owner = App_MainWindow();
      decimals = Units_GetAutoDecimals(owner, image, unitKind);
      std::snprintf(text, sizeof text, "%s = %s %s  %s", r.statusName,
                    Units_FormatValue(owner, image, -1, unitKind, v).c_str(), Units_GetUnitName(unitKind, 0).c_str(),
                    passed ? "PASS" : "FAIL");
    }
  }
  // The line is posted whatever the verdict; the filter below concerns the data group alone.
  ProgTbxStep_PostResultLine(index, text, -1);
  const OutputTriggerSettings outputs = CountingAndSizing_Outputs(k);
  const bool wanted = outputs.whichResults == kAddPassesOnly ? passed : outputs.whichResults == kAddFailsOnly ? !passed : true;
  // The data group gets the limits as scaled above, with their midpoint as the nominal value: 40
  // and 80 give 60.
  if (outputs.sendToDataGroup == 1 && wanted)
    ProgTbxStep_SendToDataGroup(index, outputs.dataGroup, static_cast<float>(value), valueKind,
                                static_cast<float>((lower + upper) / 2), static_cast<float>(lower),
                                static_cast<float>(upper), passed, decimals, "", roi);
  return passed;
}

// Every enabled row judged in order; 1 when all passed (also when none is on).
int EvaluateResults(int index, const StepKindSettings& k, ImageBuffer* image, const PixelRoi& roi) {
  // The coefficient is read once for all rows. A failure is reported, and the rows are judged with
  // the value the call gave.
  int st = 0;
  float u = NXR_GetLinearUnitsCoefficient(image, &st);
  if (st != 0) ProgTbx_ReportStepError("Error getting linear units coefficient.");
  int passed = 1;
  for (int row = 0; row < kCnsResultCount; ++row)
    if (CountingAndSizing_Tolerance(k.counting, row).enabled && !JudgeRow(index, k, row, image, u, roi)) passed = 0;
  return passed;
}

// How far the stage stood from its last target when the image was taken,
// in pixels; nothing where the scale cannot turn it into pixels.
NXR_POINT_2Df StageConvergenceOffset(const StepCountingSettings& s) {
  if (!s.correctDatumLocationsStageConvergenceError) return {0, 0};
  const CalibrationCoefficients scale = Units_GetCurrentScale();
  const float f = Units_GetLinearFactor(Units_GetLinearUnit());
  const std::array<float, 20>& stage = ProgTbx_ProgramAxisPositions();
  const std::array<float, 20>& target = ProgTbxLastMoveTarget();
  // Size of one pixel along each axis in the current unit. With a pixel of 0.01, a stage at 10.02
  // and a target of 10.00, the offset is 2 pixels. Each axis is tested by itself, so a scale near
  // zero on one gives 0 there and leaves the other corrected.
  const double px = double{scale.X} * f, py = double{scale.Y} * f;
  return {std::fabs(px) < 1e-10 ? 0.f : static_cast<float>((stage[0] - target[0]) / px),
          std::fabs(py) < 1e-10 ? 0.f : static_cast<float>((stage[1] - target[1]) / py)};
}

// Points into the program's datum table and owns nothing. Both pointers are null when the number
// names no datum.
struct DatumTarget {
  DatumRecord* record = nullptr;
  int* defined = nullptr;
};
DatumTarget Datum(int number) {
  // Datums are numbered from 1, so number 1 is entry 0. With 0 or a number past the last datum the
  // caller gets null pointers and skips the output.
  if (number < 1 || number > kDatumCount) return {};
  DatumTable& t = ProgTbx_Datums();
  return {&t.records[static_cast<size_t>(number - 1)], &t.defined[static_cast<size_t>(number - 1)]};
}

// The datum takes the output's references, the point and angle found and
// the stage positions: taught ones as references, the program image's as
// found.
void DefineDatum(const DatumTarget& d, const ProgTbxStepRecord& step, const CnsDatumOutput& out, NXR_POINT_2Df found,
                 float angle) {
  const StepCountingSettings& s = step.settings.counting;
  d.record->referenceX = s.*out.referenceX, d.record->referenceY = s.*out.referenceY;
  d.record->referenceAngle = s.*out.referenceAngle;
  *d.defined = 1;
  d.record->currentX = found.x, d.record->currentY = found.y;
  d.record->currentAngle = angle;
  const int axes = ProgTbxMeas_AxesForSaving(d.record->currentStage);
  // The copy covers as many axes as the call above returned; entries beyond them keep their
  // earlier contents.
  for (int j = 0; j < axes; ++j)
    d.record->referenceStage[static_cast<size_t>(j)] = s.perPointValueSharedImageKinds[static_cast<size_t>(j)];
}

// An object's datum (largest or centermost); 0 after a reported failure.
int ObjectDatum(const DatumTarget& d, const ProgTbxStepRecord& step, const CnsDatumOutput& out, NXR_POINT_2Df offset,
                bool centermost, ImageBuffer* p, ImageBuffer* c) {
  // Each failure below also clears the defined flag, so a datum found in an earlier run is not
  // taken for a current one.
  int st = 0;
  const int count = NXR_BlobAnalysisGetNumberOfObjects(p, &st);
  if (st != 0) {
    ProgTbx_ReportStepError("Error getting the number of objects.");
    *d.defined = 0;
    return 0;
  }
  // Finding nothing is not an error: the datum becomes undefined, but the result is 1 and the
  // caller carries on with the next output.
  if (count == 0) {
    *d.defined = 0;
    return 1;
  }
  const int object = centermost ? NXR_BlobAnalysisGetObjectNumberOfCentermostObject(p, &st)
                                : NXR_BlobAnalysisGetObjectNumberOfLargestObject(p, &st);
  if (st != 0) {
    ProgTbx_ReportStepError(centermost ? "Blob analysis error: error locating the centermost object."
                                       : "Blob analysis error: error locating the largest object.");
    *d.defined = 0;
    return 0;
  }
  const NXR_POINT_2Df centroid = NXR_BlobAnalysisGetObjectCentroid(p, object, &st);
  if (st != 0) {
    ProgTbx_ReportStepError("Blob analysis error: error getting object centroid position.");
    *d.defined = 0;
    return 0;
  }
  float major = 0, minor = 0;
  // Both axis angles are returned, but just the major one becomes the datum's angle.
  if (NXR_BlobAnalysisPostComputePrincipalAxisAngles(p, object, &major, &minor) != 0) {
    ProgTbx_ReportStepError("Blob analysis error: error getting the angle of the object's principal axis.");
    *d.defined = 0;
    return 0;
  }
  // The offset is in pixels, like the centroid, so the two can be added directly.
  DefineDatum(d, step, out, {centroid.x + offset.x, centroid.y + offset.y}, major);
  if (step.settings.counting.displayResult) NXR_BlobAnalysisDrawObjectPrincipalAxisIndirect(p, c, object, major, 0);
  return 1;
}

void ExtentsDatum(const DatumTarget& d, const ProgTbxStepRecord& step, const CnsDatumOutput& out,
                  NXR_POINT_2Df offset, ImageBuffer* p, ImageBuffer* c) {
  // The box holds two opposite corners as x, y, x, y. A box of 10, 20, 50, 40 has its centre at
  // (30, 30). It has no direction of its own, so the datum's angle is 0.
  float box[4] = {};
  if (NXR_BlobAnalysisPostComputeExtentsOfAllObjects(p, box) != 0) {
    *d.defined = 0;
    return;
  }
  const NXR_POINT_2Df centre{(box[0] + box[2]) * 0.5f, (box[1] + box[3]) * 0.5f};
  DefineDatum(d, step, out, {centre.x + offset.x, centre.y + offset.y}, 0);
  if (!step.settings.counting.displayResult) return;
  // The box and marker are drawn where the objects appear in the image; the stage offset goes into
  // the datum alone.
  NXR_DrawRectangle(c, {static_cast<int>(box[0]), static_cast<int>(box[1])},
                    {static_cast<int>(box[2]), static_cast<int>(box[3])});
  NXR_DrawPlusMarker(c, centre);
}

void DatumOutputs(const ProgTbxStepRecord& step, NXR_POINT_2Df offset, ImageBuffer* p, ImageBuffer* c) {
  const StepCountingSettings& s = step.settings.counting;
  for (int i = 0; i < kCnsDatumOutputs; ++i) {
    const CnsDatumOutput& out = kCnsDatums[i];
    const DatumTarget d = Datum(s.*out.number);
    // An output that is switched off, or names no datum, is passed over and leaves the table
    // untouched.
    if (!(s.*out.enabled) || d.record == nullptr) continue;
    // The position in kCnsDatums decides the method: 0 takes the largest object, 1 the extents of
    // all objects, 2 the centermost. A failed object datum ends the loop, whereas the extents
    // never do.
    if (i == 1) ExtentsDatum(d, step, out, offset, p, c);
    else if (!ObjectDatum(d, step, out, offset, i == 2, p, c)) return;
  }
}

// The analysis of the registered ROI, each failure reported and the next
// call made.
void Analyse(const ProgTbxStepRecord& step, ImageBuffer* p, const int roi[4]) {
  const StepCountingSettings& s = step.settings.counting;
  CnsAnalysisSettings a;
  a.roi = {roi[0], roi[1], roi[2], roi[3]};
  // The fixed thresholds are the starting point, and each side is replaced separately when its
  // adaptive switch is on. Side 0 is the lower and side 1 the upper, so a fixed lower threshold
  // can be combined with a computed upper one.
  float thresholds[2] = {static_cast<float>(s.lowerThreshold), static_cast<float>(s.upperThreshold)};
  for (int side = 0; side < 2; ++side) {
    const CnsAdaptive& adaptive = kCnsAdaptive[side];
    if (s.*adaptive.on)
      thresholds[side] = ProgTbxStep_CnsComputeAdaptiveThresholds(App_MainWindow(), p, roi, s.regionChannel, s.*adaptive.percentile,
                                                                  s.*adaptive.limitFlag, side, s.*adaptive.limit);
  }
  a.thresholds = {thresholds[0], thresholds[1]};
  a.limitArea = s.objectAreaLimitsEnabled;
  if (a.limitArea) {
    int st = 0;
    const float u = NXR_GetLinearUnitsCoefficient(p, &st);
    if (st != 0) ProgTbx_ReportStepError("Error getting linear units coefficient.");
    // Area limits are scaled by the square of the coefficient, as in JudgeRow, so the filter and
    // the verdict use the same units.
    a.area = {s.minimumObjectArea * u * u, s.maximumObjectArea * u * u};
  }
  a.borders = {s.removeObjectsTouchingLeftBorder, s.removeObjectsTouchingRightBorder, s.removeObjectsTouchingTopBorder,
               s.removeObjectsTouchingBottomBorder};
  a.channel = s.regionChannel;
  a.morphology = CountingAndSizing_Morphology(s);
  // Comes last because it needs the final thresholds, which the adaptive calculation may have had
  // to work out on the same image.
  CountingAndSizing_Analyse(p, a, kStepError);
}

}  // namespace

void ProgTbxStep_ExecuteCountingAndSizing(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
  const StepCountingSettings& s = step.settings.counting;
  ImageBuffer* p = ProgTbx_ProgramImage();
  ImageBuffer* c = App_CurrentImage();
  // The region is copied to a local array for registration, and everything after it reads the
  // array. The taught region in the record is thus left alone.
  int rois[1][4] = {{s.regionLeft, s.regionTop, s.regionRight, s.regionBottom}};
  ProgTbxStep_RegisterRois(index, rois, 1);
  const int* roi = rois[0];
  Analyse(step, p, roi);
  if (s.displayResult) {
    // The results sit on the program image but are drawn on the current one, hence the two
    // buffers. A drawing failure is reported and does not affect the verdict.
    if (NXR_BlobAnalysisDrawROIIndirect(p, c, 1) != 0)
      ProgTbx_ReportStepError("Error drawing the Counting & Sizing Region Of Interest.");
    if (NXR_BlobAnalysisDrawAllObjectsIndirect(p, c, 0) != 0)
      ProgTbx_ReportStepError("Error drawing the Counting & Sizing objects.");
  }
  const PixelRoi pixelRoi{roi[0], roi[1], roi[2], roi[3]};
  const int passed = EvaluateResults(index, step.settings, p, pixelRoi);
  // The outputs are fired as soon as the verdict is known, so they do not wait for the file or the
  // datums.
  ProgTbxStep_FireOutputs(passed, CountingAndSizing_Outputs(step.settings));
  const NXR_POINT_2Df offset = StageConvergenceOffset(s);
  if (s.saveAllObjects) ProgTbxStep_SaveAllObjects(p, index);
  // Follows the analysis and takes the offset worked out above, so the datums of one run share the
  // same stage correction.
  DatumOutputs(step, offset, p, c);
  // The view is refreshed at the very end, because the datum outputs may have added their own
  // marks to the current image.
  if (s.displayResult) {
    Display_LayoutImageView(0, 0);
    Display_RefreshImage();
  }
}

}  // namespace app
