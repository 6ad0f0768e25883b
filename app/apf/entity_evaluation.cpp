// The entity checks on each due overlay drawing. Deviations and limits are
// compared as the user sees them (formatted with the automatic decimals and
// read back), like the control sections', so a deviation that shows as the
// limit passes.
#include "apf/entity_evaluation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "apf/apf.h"
#include "apf/cross_sections.h"
#include "cad/cad_mapping.h"
#include "cad/cad_mirror.h"
#include "common/session.h"
#include "drawing/settings.h"
#include "motion/motion_control.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "nxr/presence.h"
#include "settings/units.h"

namespace app {
namespace {

constexpr int kNoImage = 70, kNothingToEvaluate = 71;
constexpr int kPolarityDarkToBright = 0, kBilinear = 1, kNearestEdgeFromStart = 0;

std::atomic<int> gRequested{0};

NXR_POINT_2Df Map(const EntityEvaluationPass& pass, EntityPointD p, bool mirror) {
  double point[2] = {p.x, p.y};
  if (mirror) DXFOverlay_MirrorX(pass.drawing, &point[0]);
  DXFOverlay_CadPointToImage(pass.drawing, point, pass.axes.data());
  return {static_cast<float>(point[0]), static_cast<float>(point[1])};
}

void MapMarker(const EntityEvaluationPass& pass, EntityPassFailRecord& r, const std::array<EntityPointD, 5>& m) {
  for (int j = 0; j < 5; ++j) {
    const NXR_POINT_2Df p = Map(pass, m[static_cast<std::size_t>(j)], pass.mirrored);
    r.markerPixels[static_cast<std::size_t>(j)] = {p.x, p.y};
  }
}

// The five points of every section to pixels, a few dozen sections to a
// mapping call, so that the mapping's state and the stage's direction signs
// are read once for them; points(c) gives a section's drawing points, and
// mapped(i) sees section i as soon as its chunk is mapped, while the
// section is still in the cache.
template <typename Points, typename Mapped>
void MapSections(const EntityEvaluationPass& pass, std::vector<EntityCrossSection>& sections, Points&& points,
                 Mapped&& mapped) {
  constexpr std::size_t kChunk = 64;
  double xy[kChunk * 5][2];
  for (std::size_t first = 0; first < sections.size(); first += kChunk) {
    const std::size_t count = std::min(kChunk, sections.size() - first);
    for (std::size_t i = 0; i < count; ++i) {
      const std::array<EntityPointD, 5> drawn = points(sections[first + i]);
      for (std::size_t j = 0; j < 5; ++j) xy[5 * i + j][0] = drawn[j].x, xy[5 * i + j][1] = drawn[j].y;
    }
    DXFOverlay_CadPointsToImage(pass.drawing, xy, static_cast<int>(5 * count), pass.axes.data());
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t j = 0; j < 5; ++j)
        sections[first + i].pixelPoints[j] = {static_cast<float>(xy[5 * i + j][0]),
                                              static_cast<float>(xy[5 * i + j][1])};
      mapped(first + i);
    }
  }
}

// A section's points as the evaluation keeps them in the drawing.
std::array<EntityPointD, 5> DrawingPoints(const EntityCrossSection& c) {
  return {c.positiveBandEndD, c.negativeBandEndD, c.positiveSearchEnd, c.negativeSearchEnd, c.nominalD};
}

NXR_POINT_2Df Pixel(const EntityCrossSection& c, int which) {
  const EntityPoint p = c.pixelPoints[static_cast<std::size_t>(which)];
  return {p.x, p.y};
}

bool Usable(const EntityPassFailRecord& r) {
  return r.selected == 1 && r.crossSectionsValid == 1 && r.crossSectionCount > 0 &&
         r.crossSections.size() == static_cast<std::size_t>(r.crossSectionCount);
}

// The edge searches of one record's measured cross sections, made together
// so that the image is checked once for them all.
struct SectionSearches {
  std::vector<int> inside;  // band ends inside the image, -1 for a section not measured
  std::vector<int> slot;    // a section's search, -1 for none
  std::vector<NXR_POINT_2Df> firsts, seconds, points, nominals;
  std::vector<float> starts, lows, spans, positions, distances;  // lows, spans: the search offsets
  std::vector<int> statuses;
};

// Steps shared by profile tolerance and the tooth / thread measurement:
// the sections mapped, the edge along each search range and its signed,
// shown deviation. The sections measured are every one, or those with a
// valid band; searches->inside says how many band ends of each lie inside
// the image. judged(i) sees each section i in turn once its result is set,
// so that a section is read twice a pass, once mapped and once judged.
template <typename Judged>
void Measure(EntityEvaluationPass& pass, EntityPassFailRecord& r, bool validBandsOnly, SectionSearches* searches,
             Judged&& judged) {
  const std::size_t n = r.crossSections.size();
  searches->inside.assign(n, -1);
  searches->slot.assign(n, -1);
  for (auto* list : {&searches->firsts, &searches->seconds, &searches->nominals}) list->reserve(n);
  for (auto* list : {&searches->starts, &searches->lows, &searches->spans}) list->reserve(n);
  MapSections(pass, r.crossSections, DrawingPoints, [&](std::size_t i) {
    EntityCrossSection& c = r.crossSections[i];
    if (validBandsOnly && c.bandValid != 1) return;
    const int e =
        APF_CountPointsInsideBand(pass.W, pass.H, pass.border, Pixel(c, kPositiveBandEnd), Pixel(c, kNegativeBandEnd));
    searches->inside[i] = e;
    c.pass = 0, c.edgeFound = 0, c.edgePoint = {0, 0};
    if (e < 1) return;
    const auto [lo, hi] = APF_SearchOffsets(r, c.negativeTolerance, c.positiveTolerance, pass.k);
    const float span = hi - lo;
    searches->slot[i] = static_cast<int>(searches->firsts.size());
    searches->firsts.push_back(Pixel(c, kNegativeSearchEnd));
    searches->seconds.push_back(Pixel(c, kPositiveSearchEnd));
    searches->nominals.push_back(Pixel(c, kNominalPoint));
    searches->starts.push_back(span != 0 ? std::clamp(-lo / span, 0.0f, 1.0f) : 0.5f);
    searches->lows.push_back(lo);
    searches->spans.push_back(span);
  });
  const std::size_t count = searches->firsts.size();
  searches->points.resize(count);
  searches->positions.assign(count, -1.0f);
  searches->statuses.assign(count, 1);
  searches->distances.assign(count, 0.0f);
  if (count > 0) {
    NXR_MeasurementGetEdgePointsAlongLineSegments(
        pass.image, static_cast<int>(count), searches->firsts.data(), searches->seconds.data(),
        searches->starts.data(), kPolarityDarkToBright, pass.threshold, kBilinear, kNearestEdgeFromStart,
        searches->points.data(), searches->positions.data(), searches->statuses.data());
    // The distances of the edges found from their nominal points, the
    // image's scale read once for them all.
    NXR_MeasurementPointToPointDistances(pass.image, static_cast<int>(count), searches->points.data(),
                                         searches->nominals.data(), searches->distances.data());
  }
  for (std::size_t i = 0; i < n; ++i) {
    const int slot = searches->slot[i];
    const float f = slot >= 0 ? searches->positions[slot] : -1.0f;
    if (slot >= 0 && searches->statuses[slot] == 0 && f >= 0 && f <= 1) {
      EntityCrossSection& c = r.crossSections[i];
      const NXR_POINT_2Df edge = searches->points[slot];
      const float lo = searches->lows[slot], span = searches->spans[slot];
      const float d = searches->distances[slot];
      const float shown = static_cast<float>(Units_ShownNumber(d, pass.decimals));
      c.deviation = lo + span * f < 0 ? -shown : shown;
      if (!(c.negativeTolerance == pass.lastNegative)) {
        pass.lastNegative = c.negativeTolerance;
        pass.shownLower = static_cast<float>(Units_ShownNumber(-c.negativeTolerance, pass.decimals));
      }
      if (!(c.positiveTolerance == pass.lastPositive)) {
        pass.lastPositive = c.positiveTolerance;
        pass.shownUpper = static_cast<float>(Units_ShownNumber(c.positiveTolerance, pass.decimals));
      }
      c.pass = c.deviation < pass.shownLower || c.deviation > pass.shownUpper ? 0 : 1;
      c.edgeFound = 1;
      c.edgePoint = {edge.x, edge.y};
    }
    judged(i);
  }
}

// q > p with q in single and p in double precision, as the share is shown.
bool ShareAbove(int failed, int counted, float percent) {
  const float q = static_cast<float>(failed) / static_cast<float>(counted);
  const double p = static_cast<double>(percent) / 100.0;
  return static_cast<double>(q) > p;
}

void ProfileTolerance(EntityEvaluationPass& pass, EntityPassFailRecord& r) {
  bool considered = false;
  int counted = 0, failed = 0;
  SectionSearches searches;
  Measure(pass, r, true, &searches, [&](std::size_t i) {
    const EntityCrossSection& c = r.crossSections[i];
    const int e = searches.inside[i];
    if (e < 0) return;  // no valid band
    if (!((c.pass == 1 && e >= 1) || e == 2)) return;
    considered = true;
    if (c.edgeFound == 1 && (r.largestDeviationFound == 0 || std::fabs(c.deviation) > std::fabs(r.largestDeviation))) {
      r.largestDeviationFound = 1;
      r.largestDeviation = c.deviation;
      r.largestDeviationSection = static_cast<std::int32_t>(i);
    }
    if (e == 2) {
      ++counted, ++pass.countedSections;
      if (c.pass == 0) ++failed, ++pass.failedSections;
    }
  });
  if (!considered) return;
  pass.evaluated = 1;
  if (counted >= 1 && ShareAbove(failed, counted, r.outOfSpecPercent)) pass.entityPass = 0;
}

void PresenceVerification(EntityEvaluationPass& pass, EntityPassFailRecord& r) {
  bool anyInside = false, willFail = false, anyPresent = false;
  float firstLow = 0, firstHigh = 0, lastLow = 0, lastHigh = 0;
  for (EntityCrossSection& c : r.crossSections) {
    c.insideCount =
        APF_CountPointsInsideBand(pass.W, pass.H, pass.border, Pixel(c, kPositiveBandEnd), Pixel(c, kNegativeBandEnd));
    float first = 0, last = 0;
    int present = 0;
    const int status = NXR_PresenceVerificationAlongLineSegment(pass.image, Pixel(c, kNegativeBandEnd),
                                                                Pixel(c, kPositiveBandEnd), pass.threshold, kBilinear,
                                                                &first, &last, &present);
    if (status != 0) {
      c.pass = 0;
      willFail = true;
      continue;
    }
    c.firstLuminance = first, c.lastLuminance = last;
    if (c.insideCount != 2) continue;  // keeps its last verdict
    c.pass = present;
    if (first - last > pass.threshold) willFail = true;
    if (!anyInside) firstLow = firstHigh = first, lastLow = lastHigh = last;
    firstLow = std::min(firstLow, first), firstHigh = std::max(firstHigh, first);
    lastLow = std::min(lastLow, last), lastHigh = std::max(lastHigh, last);
    anyPresent = anyPresent || present == 1;
    anyInside = true;
  }
  if (!anyInside) return;
  if (willFail || firstHigh - firstLow > pass.threshold || lastHigh - lastLow > pass.threshold || !anyPresent)
    pass.entityPass = 0;
  pass.evaluated = 1;
}

}  // namespace

void APF_RequestEntityEvaluation(int flag) { gRequested.store(flag != 0 ? 1 : 0); }
int APF_IsEntityEvaluationRequested() { return gRequested.load(); }

std::array<float, 2> APF_SearchOffsets(const EntityPassFailRecord& r, float tn, float tp, float k) {
  const float lo = APF_NegativeSignTest(r) ? -k * tn : tn * (k - 1);
  const float hi = APF_PositiveSignTest(r) ? k * tp : tp * (1 - k);
  return {lo, hi};
}

void APF_ResetEntityResult() {
  if (EntityPassFailData* data = APF_GetEntityData()) {
    data->entityResultValid = 0;
    data->entityOverallPass = 1;
  }
}

int APF_GetEntityResult(int* passed) {
  const std::shared_ptr<EntityPassFailData> data = APF_ShareEntityData();
  if (!data || data->entityResultValid != 1) return 0;
  if (passed) *passed = data->entityOverallPass;
  return 1;
}

void APF_MapEntityGeometry(const EntityEvaluationPass& pass, EntityPassFailRecord& r) {
  if (r.selected != 1) return;
  MapMarker(pass, r, APF_MarkerPoints(r, pass.k));
  if (!Usable(r)) return;
  MapSections(
      pass, r.crossSections, [&](const EntityCrossSection& c) { return APF_SectionPoints(r, c, pass.k); },
      [](std::size_t) {});
}

void APF_EvaluateEntity(EntityEvaluationPass& pass, EntityPassFailRecord& r) {
  if (r.selected != 1) return;
  const std::array<EntityPointD, 5> marker = {r.markerPositiveEnd, r.markerNegativeEnd, r.markerPositiveSearchEnd,
                                              r.markerNegativeSearchEnd, r.markerPoint};
  MapMarker(pass, r, marker);
  if (!Usable(r)) return;
  r.largestDeviationFound = 0, r.largestDeviation = 0, r.largestDeviationSection = 0;
  // The measuring tests map the sections as they list their searches.
  switch (r.test) {
    case 0: ProfileTolerance(pass, r); break;
    case 1:
      MapSections(pass, r.crossSections, DrawingPoints, [](std::size_t) {});
      PresenceVerification(pass, r);
      break;
    case 2: {
      // The tooth / thread verification judges the deviations itself.
      SectionSearches searches;
      Measure(pass, r, false, &searches, [](std::size_t) {});
      break;
    }
    default: MapSections(pass, r.crossSections, DrawingPoints, [](std::size_t) {}); break;
  }
}

int APF_EvaluateEntities(ImageBuffer* image, const CadDrawing* drawing) {
  const APFSettings settings = APF_GetSettings();
  if (settings.enabled != 1) return 0;
  if (image == nullptr) return kNoImage;
  const bool entitySetup = APF_IsEntitySetupActive() == 1;
  const bool sectionSetup = APF_IsControlSectionSetupActive() == 1;
  if (gRequested.load() != 1 && !entitySetup && Session_RunState() != kRunRunning && !sectionSetup) return 0;
  // Held for the pass: a load or a Cancel on the GUI thread frees it only
  // once this pass lets go.
  const std::shared_ptr<EntityPassFailData> data = APF_ShareEntityData();
  if (drawing == nullptr || !data) return kNothingToEvaluate;

  EntityEvaluationPass pass;
  data->entityResultValid = 0;
  data->entityOverallPass = 1;
  if (const float* axes = MotionControl_GetAxisPositions())
    std::copy(axes, axes + pass.axes.size(), pass.axes.begin());
  Units_ApplyScaleAndUnitsToImage(image);
  int status = 0;
  pass.image = image;
  pass.drawing = drawing;
  pass.mirrored = DXFOverlay_GetPlacement().mirror == 1;
  pass.k = settings.searchRangeFactor;
  pass.threshold = settings.edgeThreshold;
  pass.decimals = Units_GetAutoDecimals(App_MainWindow(), image, kKindLength);
  pass.W = NXR_GetImageWidth(image, &status) - 1;
  pass.H = NXR_GetImageHeight(image, &status) - 1;
  pass.border = settings.disregardImageBorders == 1 ? settings.borderWidth : 0;

  const bool setup = entitySetup || sectionSetup;
  for (int type : kEntityListOrder)
    for (EntityPassFailRecord& r : *APF_RecordList(data.get(), type)) {
      if (setup) APF_MapEntityGeometry(pass, r);
      else APF_EvaluateEntity(pass, r);
    }

  if (APF_AreTolerancesReadIn() == 1) {
    pass.entityPass = 1;
    if (pass.evaluated == 1 && pass.countedSections > 0 &&
        ShareAbove(pass.failedSections, pass.countedSections, data->cadOutOfSpecPercent))
      pass.entityPass = 0;
  }
  data->entityResultValid = pass.evaluated;
  gRequested.store(0);
  data->entityOverallPass = pass.entityPass;
  return 0;
}

}  // namespace app
