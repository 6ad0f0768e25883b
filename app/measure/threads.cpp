// Thread measurement on the current image: the profile analysis inside the
// clicked box, the six results, the datums, and the output of each result.
#include "measure/threads.h"

#include <algorithm>
#include <cmath>

#include "common/msgbox.h"
#include "common/session.h"
#include "datagroups/data_file.h"
#include "datagroups/data_pack.h"
#include "datums/datum_table.h"
#include "measure/measure.h"
#include "measure/run_state.h"
#include "motion/motion_control.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "settings/units.h"

namespace app {
namespace {

// The one state of the thread mode. The analysis fills it, the report reads it, and the accessors
// below hand it out, profile included.
ThreadRunState gThreads;

const MeasurementSettings& S() { return Measure_Settings(); }

// These values index the results, the texts, the settings' threadResults and kResultNames, so a
// new or moved entry must be changed in all of them together.
enum Result { kMinor, kMajor, kPitchAverage, kPitchMinimum, kPitchMaximum, kAveragePitch };
// Rows of the settings' threadDatums. The first four are single crests or roots, the last two are
// centres between the edges.
enum DatumRow { kTopCrest, kBottomCrest, kTopRoot, kBottomRoot, kMajorCentre, kPitchCentre };

constexpr const char* kResultNames[kThreadResultCount] = {"Average Minor Diameter", "Average Major Diameter",
                                                          "Average Pitch Diameter", "Minimum Pitch Diameter",
                                                          "Maximum Pitch Diameter", "Average Pitch"};
// Has no trailing space or object. Each caller adds the quantity, as in " Average Pitch".
constexpr const char kInsufficient[] = "An insufficient number of crests/roots were detected to compute the";
constexpr const char kPitchDiameterError[] = "An error occurred calculating the pitch diameter.";

// Records and shows a failure but does not end the analysis. The caller decides whether the
// remaining results can still be computed.
void Fail(const std::string& text) {
  App_MessageBox(App_MainWindow(), text.c_str(), "ERROR!", 0);
  gThreads.error = 1;
}

// Nonzero orientation means the radial coordinate is x and the axial one y.
bool Horizontal() { return S().threadsOrientation != 0; }

// Radial and axial coordinates of the orientation in use.
NXR_POINT_2Df At(float radial, float axial) {
  return Horizontal() ? NXR_POINT_2Df{radial, axial} : NXR_POINT_2Df{axial, radial};
}

// Mean radial coordinate of the listed features. The indices are used unchecked, so the count must
// fit the list and each entry the profile. The sum is kept in double, and an empty list gives 0.
float MeanAt(const std::vector<float>& profile, const std::vector<std::int32_t>& list, int count) {
  double sum = 0;
  for (int k = 0; k < count; ++k) sum += profile[list[k]];
  return count > 0 ? static_cast<float>(sum / count) : 0.0f;
}

// The distance across the axis between two radial coordinates, so the
// calibration along the radial axis applies.
float Across(float r1, float r2, float axial) {
  int st = 0;
  return NXR_MeasurementPointToPointDistance(App_CurrentImage(), At(r1, axial), At(r2, axial), &st);
}

// A datum at an image-pixel position with the current axis positions.
void StoreDatum(int number, NXR_POINT_2Df p) {
  // Datum numbers count from 1, so number 3 fills records[2]. A number outside the table stores
  // nothing.
  if (number < 1 || number > kDatumCount) return;
  DatumTable& table = ProgTbx_Datums();
  DatumRecord& r = table.records[number - 1];
  // Clears what an earlier datum left in this slot before the new values go in.
  r = DatumRecord{};
  r.referenceX = r.currentX = p.x;
  r.referenceY = r.currentY = p.y;
  const float k = Units_GetLinearFactor(Units_GetLinearUnit());
  const float* axes = MotionControl_GetAxisPositions();
  // Axis positions are divided by the linear unit's factor, so the stored stage values do not
  // depend on the unit in use.
  for (int i = 0; i < kStageAxisCount; ++i) r.referenceStage[i] = r.currentStage[i] = axes[i] / k;
  table.defined[number - 1] = 1;
}

// The listed feature of an edge furthest out (or in), the first on ties;
// false for an empty list.
bool Extreme(const std::vector<float>& profile, const std::vector<std::int32_t>& list, int count, float out,
             bool outermost, int* index) {
  if (count <= 0) return false;
  int best = list[0];
  for (int k = 1; k < count; ++k) {
    // Multiplying by out turns "further out" into a positive difference on either edge. With out
    // -1 and coordinates 100, 90, 90 the second wins by 10, and the third differs by 0 and does
    // not replace it.
    const float d = out * (profile[list[k]] - profile[best]);
    if (outermost ? d > 0 : d < 0) best = list[k];
  }
  *index = best;
  return true;
}

// What the datum helpers need to turn a profile index back into an image position. axialLow is the
// image coordinate of sample 0.
struct Analysis {
  ROI box;
  float axialLow;
  // Midpoint between the first and last crest of edge 1, in whole samples. Crests from 12 to 95
  // with axialLow 200 give 200 + 107 / 2 = 253. Without crests it falls back to axialLow.
  float AxialCentre(const ThreadProfileVariant& v) const {
    const int first = v.edge1CrestCount > 0 ? v.edge1Crests[0] : 0;
    const int last = v.edge1CrestCount > 0 ? v.edge1Crests[v.edge1CrestCount - 1] : 0;
    return axialLow + static_cast<float>((first + last) / 2);
  }
};

// Stores the outermost crest and innermost root of each edge, where the settings ask for them.
void PointDatums(const ThreadProfileVariant& v, const Analysis& a) {
  const MeasurementSettings& s = S();
  const bool h = Horizontal();
  // Direction that leads away from the thread's axis on each edge. When radial is x, edge 1 lies
  // at the smaller coordinate and outward is negative; otherwise it is positive. Edge 2 is the
  // mirror image.
  const float out1 = h ? -1.0f : 1.0f, out2 = -out1;
  struct Row {
    int datum;
    const std::vector<float>* profile;
    const std::vector<std::int32_t>* list;
    int count;
    float out;
    bool outermost;
  };
  const Row rows[4] = {
      {kTopCrest, &v.edge1Profile, &v.edge1Crests, v.edge1CrestCount, out1, true},
      {kTopRoot, &v.edge1Profile, &v.edge1Roots, v.edge1RootCount, out1, false},
      {kBottomCrest, &v.edge2Profile, &v.edge2Crests, v.edge2CrestCount, out2, true},
      {kBottomRoot, &v.edge2Profile, &v.edge2Roots, v.edge2RootCount, out2, false},
  };
  for (const Row& r : rows) {
    const ThreadDatumOutput& d = s.threadDatums[r.datum];
    int index = 0;
    // An edge without such features is passed over silently, and its datum keeps its earlier
    // content.
    if (!d.saveAsDatum || !Extreme(*r.profile, *r.list, r.count, r.out, r.outermost, &index)) continue;
    StoreDatum(d.datumNumber, At((*r.profile)[index], a.axialLow + static_cast<float>(index)));
  }
}

// Stores the point halfway between two radial means, which lies on the thread's axis, at the axial
// centre of the crests.
void CentreDatum(int row, float r1, float r2, const ThreadProfileVariant& v, const Analysis& a) {
  const ThreadDatumOutput& d = S().threadDatums[row];
  if (d.saveAsDatum) StoreDatum(d.datumNumber, At((r1 + r2) / 2.0f, a.AxialCentre(v)));
}

}  // namespace

ThreadRunState& Measure_ThreadState() { return gThreads; }

// Puts the whole state back to its start, the analysed profile included. Results that a later
// analysis does not reach therefore read as 0.
void Measure_ResetThreadState() {
  for (int k = 0; k < kThreadResultCount; ++k) {
    gThreads.results[k] = 0;
    gThreads.texts[k].clear();
  }
  gThreads.error = 0;
  gThreads.measured = 0;
  ThreadProfile_Destroy(&gThreads.profile);
  gThreads.profile.orientation = 0;
}

// Releases the profile only; results, texts and the error flag stay. The measured flag must fall
// with it, as it tells the overlay that there is a profile to draw.
void Measure_FreeThreadProfile() {
  ThreadProfile_Destroy(&gThreads.profile);
  gThreads.measured = 0;
}

int Measure_IsThreadsMeasured() { return gThreads.measured; }
const ThreadProfile* Measure_GetThreadProfile() { return &gThreads.profile; }

// The clicks may come in any order. Clicks at (120.7, 300.2) and (80.9, 410.6) give 80, 410, 120,
// 300: smaller x, larger y, larger x, smaller y.
ROI Measure_ThreadBox() {
  const NXR_POINT_2Df p = Measure_ImagePoint(0), q = Measure_ImagePoint(1);
  const int x1 = static_cast<int>(p.x), x2 = static_cast<int>(q.x);
  const int y1 = static_cast<int>(p.y), y2 = static_cast<int>(q.y);
  return ROI{std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2)};
}

void Measure_ComputeThreads() {
  Measure_AnalyseThreads(gThreads.results);
  Measure_ReportThreadResults(gThreads.results, gThreads.texts);
}

// Runs in stages. Failing to set up the region, the profiles or the crests and roots ends the
// analysis. After that each requested result stands on its own, so a failed pitch still leaves the
// minor and major diameters.
void Measure_AnalyseThreads(float results[kThreadResultCount]) {
  const MeasurementSettings& s = S();
  ImageBuffer* image = App_CurrentImage();
  const ROI box = Measure_ThreadBox();
  // The finite test must come first, since std::clamp would let a NaN through.
  const float threshold =
      std::isfinite(s.threadsMinimumEdgeMagnitude) ? std::clamp(s.threadsMinimumEdgeMagnitude, 0.0f, 255.0f) : 0.0f;
  const int orientation = s.threadsOrientation;
  // Nothing has been created yet if this fails, so it returns without the clean-up that stop does.
  if (NXR_MeasurementCreateStructure(image) != 0) {
    Fail("Error creating measurement structure.");
    return;
  }
  // Every early return from here on has to go through this, or the image would keep its
  // measurement structure.
  auto stop = [image](const char* text) {
    Fail(text);
    NXR_MeasurementDestroyStructure(image);
  };
  if (NXR_MeasurementSetROI(image, &box) != 0) return stop("Error setting the Measurement Region Of Interest.");
  ThreadProfile& profile = gThreads.profile;
  if (!ThreadProfile_Create(&profile, box, orientation))
    return stop("An error occured allocating Threads Measurement structure.");
  if (!ThreadProfile_BuildProfiles(image, &profile, box, threshold))
    return stop("An error occurred building the Thread Profiles.");
  if (!ThreadProfile_LocateCrestsAndRoots(&profile, box))
    return stop("An error occurred locating the Crests and Roots of the Threads.");
  ThreadProfileVariant& v = *ThreadProfile_Variant(&profile);
  const Analysis a{box, static_cast<float>(orientation ? box.bottom : box.left)};
  const auto report = [&s](int k) { return s.threadResults[k].report == 1; };

  int st = 0;
  bool pitchFailed = false;
  // Failure here does not return. It only bars what builds on the pitch: the pairing of crests and
  // roots and the pitch diameters.
  if (!ThreadProfile_ComputeAveragePitch(image, &profile, box, threshold, &st)) {
    Fail(st == kThreadTooFewFeatures ? std::string(kInsufficient) + " Average Pitch"
                                     : "An error occurred determining the threads average pitch.");
    pitchFailed = true;
  }
  if (!pitchFailed) {
    if (!ThreadProfile_MatchCrestsAndRoots(image, &profile)) {
      Fail("An error occurred processing the threads crests and roots for measurement.");
      pitchFailed = true;
    } else {
      // Set only once the pairing succeeded, even if a diameter fails afterwards.
      gThreads.measured = 1;
    }
  }

  if (report(kMinor)) {
    // Both edges need at least two roots before their means are compared; two on one edge and one
    // on the other count as a failure.
    if (v.edge1RootCount >= 2 && v.edge2RootCount >= 2) {
      results[kMinor] = Across(MeanAt(v.edge1Profile, v.edge1Roots, v.edge1RootCount),
                               MeanAt(v.edge2Profile, v.edge2Roots, v.edge2RootCount), 0);
    } else {
      Fail(std::string(kInsufficient) + " Average Minor Diameter");
      results[kMinor] = 0;
    }
  }
  if (report(kMajor)) {
    if (v.edge1CrestCount >= 2 && v.edge2CrestCount >= 2) {
      const float r1 = MeanAt(v.edge1Profile, v.edge1Crests, v.edge1CrestCount);
      const float r2 = MeanAt(v.edge2Profile, v.edge2Crests, v.edge2CrestCount);
      results[kMajor] = Across(r1, r2, 0);
      // A zero or negative distance gives no centre worth storing, so the datum is left alone.
      if (results[kMajor] > 0) CentreDatum(kMajorCentre, r1, r2, v, a);
    } else {
      Fail(std::string(kInsufficient) + " Average Major Diameter");
      results[kMajor] = 0;
    }
  }

  if (report(kPitchAverage) || report(kPitchMinimum) || report(kPitchMaximum)) {
    // One computation serves all three pitch diameter results, so it runs once if any of them is
    // wanted. An earlier pitch failure rules it out without calling it.
    bool failed = pitchFailed;
    if (!failed && !ThreadProfile_ComputePitchDiameter(image, &profile, box, threshold, &st)) {
      // Another status shows nothing here; the general message below then covers it.
      if (st == kThreadOutOfMemory) Fail("Error allocating memory for pitch diameter calculations");
      else if (st == kThreadTooFewFeatures)
        Fail("The minimum number of full threads in the ROI must be greater than 2 to compute the pitch diameter.");
      failed = true;
    }
    double sum = 0, sum1 = 0, sum2 = 0;
    int count = 0, count1 = 0, count2 = 0;
    float lo = 0, hi = 0;
    if (!failed) {
      for (const PitchDiameterRecord& r : v.pitchDiameterRecords) {
        // The crossings are summed per edge for the centre datum, and a record with one valid edge
        // still counts there. A diameter needs both edges of the same record.
        if (r.edge1Valid) sum1 += r.edge1Crossing, ++count1;
        if (r.edge2Valid) sum2 += r.edge2Crossing, ++count2;
        if (!r.edge1Valid || !r.edge2Valid) continue;
        // Both ends of the distance share this axial position, so only the radial separation is
        // measured.
        const float axial = orientation ? r.edge1FirstFlankPoint.y : r.edge1FirstFlankPoint.x;
        const float d = Across(r.edge1Crossing, r.edge2Crossing, axial);
        // The first diameter seeds both bounds, as a start value of 0 would win every minimum.
        // Diameters 5.2, 5.0 and 5.1 give low 5.0, high 5.2 and mean 5.1.
        lo = count == 0 ? d : std::min(lo, d);
        hi = count == 0 ? d : std::max(hi, d);
        sum += d;
        ++count;
      }
    }
    bool shown = false;
    // Keeps the operator from getting the same box up to three times when average, minimum and
    // maximum all fail.
    auto failOnce = [&shown] {
      if (!shown) Fail(kPitchDiameterError);
      gThreads.error = 1;
      shown = true;
    };
    if (report(kPitchAverage)) {
      if (count > 0 && !failed) {
        results[kPitchAverage] = static_cast<float>(sum / count);
        if (results[kPitchAverage] > 0 && count1 > 0 && count2 > 0)
          CentreDatum(kPitchCentre, static_cast<float>(sum1 / count1), static_cast<float>(sum2 / count2), v, a);
      } else {
        failOnce();
        results[kPitchAverage] = 0;
      }
    }
    for (int k : {kPitchMinimum, kPitchMaximum}) {
      if (!report(k)) continue;
      if (failed) {
        failOnce();
        results[k] = 0;
      } else {
        results[k] = k == kPitchMinimum ? lo : hi;
      }
    }
  }

  if (report(kAveragePitch)) results[kAveragePitch] = v.averagePitch > 0 ? v.averagePitch : 0.0f;
  // Needs only crests and roots, so it runs whatever became of the pitch.
  PointDatums(v, a);
  NXR_MeasurementDestroyStructure(image);
}

// Takes results already in the current linear unit and handles each reported one alone: judge,
// write the line, then send to its data group if asked.
void Measure_ReportThreadResults(const float results[kThreadResultCount], std::string texts[kThreadResultCount]) {
  const MeasurementSettings& s = S();
  plat::Window* main = App_MainWindow();
  ImageBuffer* image = App_CurrentImage();
  const std::string unit = Units_GetUnitName(kKindLength, 0);
  const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
  for (int k = 0; k < kThreadResultCount; ++k) {
    const ThreadResultOutput& o = s.threadResults[k];
    if (o.report != 1) continue;
    std::string value;
    Measure_FormatValue(results[k], &value);
    float minimum = 0, maximum = 0, nominal = 0;
    int pass = 0;
    std::string text = std::string(kResultNames[k]) + " = " + value + " (" + unit + ")";
    if (o.applyTolerances == 1) {
      // Limits and nominal are scaled by the unit's factor to compare with the result. Both ends
      // are inclusive: with limits 4.9 and 5.1 a result of 5.1 passes.
      minimum = o.toleranceMinimum * factor;
      maximum = o.toleranceMaximum * factor;
      nominal = o.nominal * factor;
      pass = minimum <= results[k] && results[k] <= maximum;
      text += pass ? " - PASS" : " - FAIL";
    }
    if (text.size() > kThreadTextLimit) text.resize(kThreadTextLimit);
    texts[k] = text;
    DataFile_AppendLine(main, text.c_str());
    // The data file has its line by now, so a result that is not sent to a group is still
    // recorded.
    if (o.sendToDataGroup != 1) continue;
    int st = 0;
    // Without an image the sizes are 0 and the library is not asked.
    const int w = image ? NXR_GetImageWidth(image, &st) : 0, h = image ? NXR_GetImageHeight(image, &st) : 0;
    const auto activeToolLabel = Measure_GetToolWindowHooks().activeToolLabel;
    const std::u16string wide = activeToolLabel != nullptr ? activeToolLabel() : std::u16string();
    std::string label(wide.begin(), wide.end());
    if (label.size() > 80) label.resize(80);
    // Group numbers count from 1 in the settings and from 0 in the table. Without tolerances the
    // nominal, both limits and the pass mark go in as 0.
    const int added =
        DataPack_AddValue(DataPack_GetTable(), o.dataGroupNumber - 1, results[k], nominal, minimum, maximum,
                          Units_GetAutoDecimals(main, image, kKindLength), pass, "", kAddEvery, image,
                          MotionControl_GetAxisPositions(), PixelRoi{0, h - 1, w - 1, 0}, 0, -1, "", label.c_str(), 0);
    // Passes on what the table answered, with the group number as the operator knows it.
    DataPack_ReportRefusedValue(main, added, "thread measurement", o.dataGroupNumber);
  }
}

}  // namespace app
