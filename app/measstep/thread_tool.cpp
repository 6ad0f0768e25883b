// Code 50, threads: a screw thread in silhouette inside ROI #1. The thread
// profile (both edges, their crests and roots, the average pitch and the
// pitch lines) gives up to six results, each judged, written and sent with
// its own tolerances, K switch and outputs; six points of the profile may
// be saved as datums. The step passes when every result switched on
// passes.
#include <algorithm>
#include <string>
#include <vector>

#include "common/session.h"
#include "measstep/fields.h"
#include "measstep/frame.h"
#include "measstep/misc_fields.h"
#include "measstep/thread_settings.h"
#include "measstep/tools.h"
#include "measure/thread_profile.h"
#include "nxr/drawing.h"
#include "nxr/measurement.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Has no trailing space: the users add one and then the name of the result, as in "to compute the
// Average Pitch".
constexpr char kInsufficient[] = "An insufficient number of crests/roots were detected to compute the";
constexpr char kPitchDiameterError[] = "An error occurred calculating the pitch diameter.";

// What one execution of the tool works on, handed by reference from step to step. Radial
// coordinates run across the thread axis and are what the profiles store; axial ones run along it.
struct ThreadRun {
  MeasFrame frame;
  MeasThreadSettings settings;
  ROI roi{};
  ThreadProfile profile;
  const ThreadProfileVariant* v = nullptr;  // null: no profile data to read
  // Blocks the pitch diameters only. The minor and major diameters need no matched crests and
  // roots, so they are still measured.
  bool pitchFailed = false;

  bool Horizontal() const { return settings.orientation == 1; }
  bool On(int row) const { return settings.rows[static_cast<size_t>(row)].on == 1; }
  // A radial and an axial coordinate as an image point.
  NXR_POINT_2Df At(float radial, float axial) const {
    // Radial 120 and axial 40 give the point (120, 40) for horizontal threads and (40, 120) for
    // vertical ones.
    return Horizontal() ? NXR_POINT_2Df{radial, axial} : NXR_POINT_2Df{axial, radial};
  }
  // Where profile index 0 lies: index i has the axial coordinate AxialLow() + i.
  float AxialLow() const { return static_cast<float>(Horizontal() ? roi.bottom : roi.left); }
  // The image distance across the axis between two radial coordinates.
  float Across(float a, float b, float axial) const {
    // Both points get the same axial coordinate, so the distance is measured square to the axis.
    int status = 0;
    return NXR_MeasurementPointToPointDistance(frame.program, At(a, axial), At(b, axial), &status);
  }
  float ApplyK(int row, float value) const {
    return settings.rows[static_cast<size_t>(row)].applyK == 1
               ? value * static_cast<float>(frame.step->settings.meas.coefficient)
               : value;
  }
  // Axially halfway between edge A's first and last crest.
  float CentreAxial() const {
    // Needs a profile in `v`. The halving is in integers: crests first at 11 and last at 52 with a
    // low side of 100 give 100 + 31 = 131. Without crests the low side itself is returned.
    const int count = std::min<int>(v->edge1CrestCount, static_cast<int>(v->edge1Crests.size()));
    const int first = count > 0 ? v->edge1Crests.front() : 0;
    const int last = count > 0 ? v->edge1Crests[static_cast<size_t>(count - 1)] : 0;
    return AxialLow() + static_cast<float>((first + last) / 2);
  }
};

// The analysis up to the matching of crests and roots; stops at the first
// failure. Without a profile object `run.v` stays null.
void Analyse(ThreadRun& run, float threshold) {
  ImageBuffer* image = run.frame.program;
  if (NXR_MeasurementSetROI(image, &run.roi) != 0) {
    ProgTbx_ReportStepError("Error setting the Measurement Region Of Interest.");
    return;
  }
  if (!ThreadProfile_Create(&run.profile, run.roi, run.settings.orientation == 1 ? 1 : 0)) {
    ProgTbx_ReportStepError("An error occured allocating Threads Measurement structure.");
    return;
  }
  if (!ThreadProfile_BuildProfiles(image, &run.profile, run.roi, threshold)) {
    ProgTbx_ReportStepError("An error occurred building the Thread Profiles.");
    return;
  }
  if (!ThreadProfile_LocateCrestsAndRoots(&run.profile, run.roi)) {
    ProgTbx_ReportStepError("An error occurred locating the Crests and Roots of the Threads.");
    return;
  }
  // Set before the pitch is tried, so a failure from here on still leaves the crests and roots
  // readable.
  run.v = ThreadProfile_Variant(&run.profile);
  int status = 0;
  // The matching runs only after the pitch has succeeded; either failure sets the same flag.
  if (!ThreadProfile_ComputeAveragePitch(image, &run.profile, run.roi, threshold, &status)) {
    ProgTbx_ReportStepError(status == kThreadTooFewFeatures
                                ? (std::string(kInsufficient) + " " + kThreadResultNames[kThreadAveragePitch]).c_str()
                                : "An error occurred determining the threads average pitch.");
    run.pitchFailed = true;
  } else if (!ThreadProfile_MatchCrestsAndRoots(image, &run.profile)) {
    ProgTbx_ReportStepError("An error occurred processing the threads crests and roots for measurement.");
    run.pitchFailed = true;
  }
}

// `list` holds indexes into `profile`, not positions. The count has to be at least 1 because it is
// the divisor; Diameter lets nothing below 2 through.
float MeanAt(const std::vector<float>& profile, const std::vector<std::int32_t>& list, int count) {
  double sum = 0;
  for (int k = 0; k < count; ++k) sum += profile[static_cast<size_t>(list[static_cast<size_t>(k)])];
  return static_cast<float>(sum / count);
}

// Judged, sent to the row's data group under the row's label, written to
// the status area and the data file, and the row's outputs fired. The verdict.
int Report(ThreadRun& run, int row, float value) {
  MeasFrame& f = run.frame;
  plat::Window* window = App_MainWindow();
  const ThreadResultRow& r = run.settings.rows[static_cast<size_t>(row)];
  const ThreadRowOutputs& out = run.settings.outputs[static_cast<size_t>(row)];
  std::string verdict;
  // A result that could not be computed arrives here as 0 and is judged against the limits like
  // any other value.
  const int pass =
      ProgTbxMeas_FormatPassFail(window, f.program, value, kMeasLength, MeasLimits{r.minimum, r.maximum}, &verdict);
  // The label goes into the step's shared settings before the value is sent, and it is replaced
  // even when the choice below then holds the value back.
  if (out.outputs.sendToDataGroup == 1) {
    // The step labels its values as the row does; the last row sent stays.
    ProgTbx_Program().steps[static_cast<size_t>(f.index)].settings.shared.label = out.label;
    const int which = out.outputs.whichResults;
    // Passes-only drops a failed value and fails-only a passed one; any other choice sends both.
    if (!(which == kAddPassesOnly && pass != 1) && !(which == kAddFailsOnly && pass == 1))
      ProgTbxStep_SendToDataGroup(f.index, out.outputs.dataGroup, value, kKindLength, r.nominal * f.k,
                                  r.minimum * f.k, r.maximum * f.k, pass,
                                  Units_GetAutoDecimals(window, f.program, kKindLength), "", f.lastRoi);
  }
  const std::string line = std::string(kThreadResultNames[row]) + " = " +
                           Units_FormatValue(window, f.program, -1, kKindLength, value) + " " +
                           Units_GetUnitName(kKindLength, 0) + "  " + verdict;
  ProgTbxStep_PostResultLine(f.index, line.c_str(), -1);
  // The row's outputs follow the verdict alone, whether or not the value went to a data group.
  ProgTbxStep_FireOutputs(pass, out.outputs);
  return pass;
}

void SaveDatum(const ThreadRun& run, int choice, NXR_POINT_2Df point) {
  const ThreadDatumChoice& d = run.settings.datums[static_cast<size_t>(choice)];
  if (d.save == 1) ProgTbxMeas_SaveMeasuredDatum(d.number, point);
}

// Average minor (roots) or major (crests) diameter.
float Diameter(ThreadRun& run, int row) {
  const ThreadProfileVariant* v = run.v;
  const bool crests = row == kThreadMajorDiameter;
  // A missing profile counts as no features, so it takes the same error path as too few of them.
  const int countA = v ? (crests ? v->edge1CrestCount : v->edge1RootCount) : 0;
  const int countB = v ? (crests ? v->edge2CrestCount : v->edge2RootCount) : 0;
  if (countA < 2 || countB < 2) {
    ProgTbx_ReportStepError((std::string(kInsufficient) + " " + kThreadResultNames[row]).c_str());
    return 0;
  }
  const float a = MeanAt(v->edge1Profile, crests ? v->edge1Crests : v->edge1Roots, countA);
  const float b = MeanAt(v->edge2Profile, crests ? v->edge2Crests : v->edge2Roots, countB);
  // The mean positions belong to no single place along the axis, so 0 serves as the axial
  // coordinate of both.
  const float value = run.ApplyK(row, run.Across(a, b, 0));
  // Edges at 100 and 180 put the centre at 140. It is saved only while the major diameter is
  // switched on, since this function runs for no other reason with `crests` set.
  if (crests && value > 0) SaveDatum(run, kThreadMajorCentre, run.At((a + b) / 2, run.CentreAxial()));
  return value;
}

struct PitchDiameters {
  // True from the start, so each early return of ComputePitchDiameters counts as a failure without
  // setting it.
  bool failed = true;
  int count = 0;  // records valid on both edges
  double sum = 0;
  float minimum = 0, maximum = 0;
  // Counted per edge, apart from `count`: three records of which one lacks edge 2 give countA 3,
  // countB 2 and count 2.
  double sumA = 0, sumB = 0;  // pitch-line positions over the records valid on each edge
  int countA = 0, countB = 0;
};

PitchDiameters ComputePitchDiameters(ThreadRun& run, float threshold) {
  PitchDiameters p;
  // Both tests are needed: when the analysis stops before `v` is set, `pitchFailed` is still
  // false.
  if (!run.v || run.pitchFailed) return p;
  int status = 0;
  if (!ThreadProfile_ComputePitchDiameter(run.frame.program, &run.profile, run.roi, threshold, &status)) {
    // Names the cause where it is known. The callers add their general message for each result
    // that needed the diameters.
    if (status == kThreadOutOfMemory) ProgTbx_ReportStepError("Error allocating memory for pitch diameter calculations");
    else if (status == kThreadTooFewFeatures)
      ProgTbx_ReportStepError(
          "The minimum number of full threads in the ROI must be greater than 2 to compute the pitch diameter.");
    return p;
  }
  p.failed = false;
  for (const PitchDiameterRecord& r : run.v->pitchDiameterRecords) {
    // The comma joins the sum and its count into one statement, so the condition governs both.
    if (r.edge1Valid) p.sumA += r.edge1Crossing, ++p.countA;
    if (r.edge2Valid) p.sumB += r.edge2Crossing, ++p.countB;
    if (!r.edge1Valid || !r.edge2Valid) continue;
    // The first flank point of edge 1 supplies the axial coordinate for both ends of the diameter.
    const float axial = run.Horizontal() ? r.edge1FirstFlankPoint.y : r.edge1FirstFlankPoint.x;
    const float d = run.Across(r.edge1Crossing, r.edge2Crossing, axial);
    // The first record seeds both extremes; starting from the initial 0 would leave the minimum at
    // 0.
    p.minimum = p.count == 0 ? d : std::min(p.minimum, d);
    p.maximum = p.count == 0 ? d : std::max(p.maximum, d);
    p.sum += d;
    ++p.count;
  }
  return p;
}

float AveragePitchDiameter(ThreadRun& run, const PitchDiameters& p) {
  // The search can succeed and still give no record valid on both edges; this keeps the division
  // below from a count of 0.
  if (p.failed || p.count == 0) {
    ProgTbx_ReportStepError(kPitchDiameterError);
    return 0;
  }
  // K is applied once, to the finished average.
  const float value = run.ApplyK(kThreadPitchDiameter, static_cast<float>(p.sum / p.count));
  if (value > 0 && p.countA > 0 && p.countB > 0) {
    const auto mA = static_cast<float>(p.sumA / p.countA), mB = static_cast<float>(p.sumB / p.countB);
    // The centre lies midway between the two mean pitch lines: means of 110 and 170 give 140.
    SaveDatum(run, kThreadPitchCentre, run.At((mA + mB) / 2, run.CentreAxial()));
  }
  return value;
}

// The crest (root) of an edge furthest out (in): the first in profile order
// among equals. `larger` picks the largest profile value, else the smallest.
bool Extreme(const std::vector<float>& profile, const std::vector<std::int32_t>& list, int count, bool larger,
             int* index) {
  // The count is kept within the list, and an empty list returns false with `*index` untouched.
  count = std::min(count, static_cast<int>(list.size()));
  if (count <= 0) return false;
  int best = list.front();
  for (int k = 1; k < count; ++k) {
    const int i = list[static_cast<size_t>(k)];
    const float d = profile[static_cast<size_t>(i)] - profile[static_cast<size_t>(best)];
    // The strict comparison keeps the earlier of two equal values: for 5, 9, 9 the second entry
    // wins.
    if (larger ? d > 0 : d < 0) best = i;
  }
  *index = best;
  return true;
}

void SaveCrestAndRootDatums(const ThreadRun& run) {
  const ThreadProfileVariant* v = run.v;
  if (!v) return;
  const bool vertical = !run.Horizontal();
  struct Pick {
    int choice;
    const std::vector<float>* profile;
    const std::vector<std::int32_t>* list;
    int count;
    bool larger;  // for vertical threads; horizontal ones take the other end
  };
  // `larger` is written for vertical threads, where edge A is the top one: its outermost crest has
  // the largest value and its innermost root the smallest. Edge B faces the other way, so its
  // entries are reversed.
  const Pick picks[4] = {
      {kThreadCrestA, &v->edge1Profile, &v->edge1Crests, v->edge1CrestCount, true},
      {kThreadRootA, &v->edge1Profile, &v->edge1Roots, v->edge1RootCount, false},
      {kThreadCrestB, &v->edge2Profile, &v->edge2Crests, v->edge2CrestCount, false},
      {kThreadRootB, &v->edge2Profile, &v->edge2Roots, v->edge2RootCount, true},
  };
  for (const Pick& p : picks) {
    int i = 0;
    // Comparing with `vertical` flips the choice for horizontal threads, whose edge A is on the
    // left: crest A has `larger` true, so it takes the largest value when vertical and the
    // smallest when horizontal.
    if (run.settings.datums[static_cast<size_t>(p.choice)].save != 1 ||
        !Extreme(*p.profile, *p.list, p.count, p.larger == vertical, &i))
      continue;
    // The index gives both coordinates: the profile value at i is the radial one, and i counted
    // from the low side the axial one. With a low side of 100, index 25 lies at 125.
    SaveDatum(run, p.choice, run.At((*p.profile)[static_cast<size_t>(i)], run.AxialLow() + static_cast<float>(i)));
  }
}

void Draw(ThreadRun& run) {
  MeasFrame& f = run.frame;
  const DrawingDefaults pens = GeneralPreferences_Get();
  NXR_DrawingSetLineParameters(f.main, &pens.primary);
  ProgTbxMeas_DrawRoi(f);
  ThreadProfile_DrawProfiles(f.main, &run.profile, run.roi);
  // Line parameters stay in force until set again, so the features have to be drawn after this and
  // the ROI and profiles before it.
  NXR_DrawingSetLineParameters(f.main, &pens.secondary);
  ThreadProfile_DrawFeatures(f.main, &run.profile, run.roi);
  if (run.On(kThreadPitchDiameter)) ThreadProfile_DrawPitchLines(f.main, &run.profile);
  ProgTbxMeas_ShowMainImage();
}

}  // namespace

int ProgTbxMeas_Threads(int index, float k) {
  ThreadRun run;
  run.frame = ProgTbxMeas_OpenFrame(index, k);
  run.settings = ProgTbxMeas_ThreadSettings(run.frame.step->settings.meas);
  // A program file may hold any magnitude, so it is limited here before the searches use it.
  const float threshold = ProgTbxMeas_ThreadEdgeMagnitude(run.settings.edgeMagnitude);
  PixelRoi moved = ProgTbxMeas_Roi(run.frame.step->settings.meas, 0);
  // A registration that cannot be had was reported; the ROI stays where it got.
  ProgTbxMeas_RegisterRois(run.frame, &moved, 1);
  // Report passes this ROI on with each value sent to a data group, so it has to be set before the
  // first result.
  run.frame.lastRoi = moved;
  run.roi = ROI{moved.left, moved.top, moved.right, moved.bottom};
  Analyse(run, threshold);

  int anyOn = 0, allPass = 1;
  auto report = [&](int row, float value) {
    anyOn = 1;
    if (Report(run, row, value) != 1) allPass = 0;
  };
  for (int row : {kThreadMinorDiameter, kThreadMajorDiameter})
    if (run.On(row)) report(row, Diameter(run, row));
  // One search serves all three pitch diameter results, so it runs once if any of them is switched
  // on.
  if (run.On(kThreadPitchDiameter) || run.On(kThreadMinimumPitchDiameter) || run.On(kThreadMaximumPitchDiameter)) {
    const PitchDiameters p = ComputePitchDiameters(run, threshold);
    if (run.On(kThreadPitchDiameter)) report(kThreadPitchDiameter, AveragePitchDiameter(run, p));
    for (int row : {kThreadMinimumPitchDiameter, kThreadMaximumPitchDiameter}) {
      if (!run.On(row)) continue;
      if (p.failed) ProgTbx_ReportStepError(kPitchDiameterError);
      const float value = p.failed ? 0 : (row == kThreadMinimumPitchDiameter ? p.minimum : p.maximum);
      // K is applied row by row, so the minimum and the maximum can differ in whether they are
      // scaled.
      report(row, run.ApplyK(row, value));
    }
  }
  if (run.On(kThreadAveragePitch)) {
    // A missing profile or a pitch that is not positive is reported as 0.
    const float pitch = run.v && run.v->averagePitch > 0 ? run.v->averagePitch : 0.0f;
    report(kThreadAveragePitch, run.ApplyK(kThreadAveragePitch, pitch));
  }
  // Independent of which results are switched on, unlike the two centre datums, which are saved
  // while their diameters are computed.
  SaveCrestAndRootDatums(run);
  if (run.frame.display) Draw(run);
  // Comes after the last use of the profile, the drawing included, and is reached after a failed
  // analysis too.
  ThreadProfile_Destroy(&run.profile);
  // With no result switched on the step returns 0, although `allPass` is still 1.
  return anyOn && allPass ? 1 : 0;
}

}  // namespace app
