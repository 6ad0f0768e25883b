// Control-section evaluation: on each due overlay drawing every section
// looks for the part's edge along its search range (or takes its datum),
// measures the distance from its nominal point, signs it by the side it lies
// on and judges it against its two tolerances. Comparisons are made on the
// values as the user sees them (formatted with the automatic decimals and
// read back), so a deviation that shows as the limit passes. Sections that
// output send their deviation to a data group and a line to the results
// data file, but only on drawings whose result output is due.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "apf/apf.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "common/session.h"
#include "datagroups/data_file.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "datums/datum_table.h"
#include "drawing/control_sections.h"
#include "drawing/settings.h"
#include "motion/motion_control.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

constexpr int kNoImage = 70, kNoSections = 71;
constexpr int kPolarityDarkToBright = 0, kBilinear = 1, kNearestEdgeFromStart = 0;

// The shown value of the last number of one role (a lower or an upper
// limit): sections mostly share their tolerances, so each is formatted once
// a pass instead of once a section.
class ShownMemo {
 public:
  float operator()(float value, int decimals) {
    const auto key = std::bit_cast<std::uint32_t>(value);
    if (!valid_ || key != key_) {
      key_ = key;
      shown_ = static_cast<float>(Units_ShownNumber(value, decimals));
      valid_ = true;
    }
    return shown_;
  }

 private:
  bool valid_ = false;
  std::uint32_t key_ = 0;
  float shown_ = 0;
};

// What one pass reads once: the settings, the shown decimals, the image's
// last column and row.
struct Pass {
  APFSettings settings;
  ImageBuffer* image = nullptr;
  const CadDrawing* drawing = nullptr;
  const float* axes = nullptr;
  int decimals = 3;
  int W = 0, H = 0;
  bool outputDue = false;
  bool sectionSetup = false;
  bool entitySetup = false;
  bool freshGeometry = false;  // the setup moves sections without recomputing their stored points
  // The limits as the user sees them.
  mutable ShownMemo lower, upper, absoluteLower, absoluteUpper;
};

// [lo, hi] of |v| for sections that send the absolute deviation, from the
// signs of the two tolerances; the cases without a rule of their own take
// the band from 0 to the larger tolerance.
std::pair<float, float> AbsoluteBand(float n, float p) {
  if (n >= 0 && p <= 0) return {std::min(n, -p), std::max(n, -p)};
  if (n < 0 && p > 0) return {std::min(-n, p), std::max(-n, p)};
  if (n > 0 && p > 0) return {0.0f, p};
  if (n < 0 && p < 0) return {0.0f, -p};
  return {0.0f, std::max(std::fabs(n), std::fabs(p))};
}

// The platform's text-alignment flags for the section's text: at the end
// the text stands at, away from the section.
int LabelAlignment(int onPositiveSide, NXR_POINT_2Df p2, NXR_POINT_2Df p3) {
  const bool below = static_cast<int>(p2.y) < static_cast<int>(p3.y);
  const bool right = static_cast<int>(p2.x) >= static_cast<int>(p3.x);
  if (onPositiveSide == 1) {
    if (below) return right ? kSectionLabelLeftTop : kSectionLabelRightTop;
    return right ? kSectionLabelLeftBottom : kSectionLabelRightBottom;
  }
  if (below) return right ? kSectionLabelRightBottom : kSectionLabelLeftBottom;
  return right ? kSectionLabelRightTop : kSectionLabelLeftTop;
}

std::string SectionLabel(int i) { return plat::FormatC("%s%d", "Control Section #", i + 1); }

void SendToGroup(const Pass& pass, const ControlSectionSet& s, int i, float value, float lower, float upper,
                 int verdict) {
  const std::string label = SectionLabel(i);
  const int added =
      DataPack_AddValue(DataPack_GetTable(), s.dataGroup[i] - 1, value, 0, lower, upper, pass.decimals, verdict, "",
                        kAddEvery, pass.image, MotionControl_GetAxisPositions(), PixelRoi{0, pass.H, pass.W, 0}, 0, -1,
                        "", label.c_str(), kKindLength);
  DataPack_ReportRefusedValue(App_MainWindow(), added, label + " deviation", s.dataGroup[i]);
}

void AppendLine(int i, const std::string& value, int verdict) {
  const std::string line = plat::FormatC("%s %d = %s (%s) - %s", "Deviation from Nominal at Control Section#", i + 1,
                                         value.c_str(), Units_GetUnitName(kKindLength, 0).c_str(),
                                         verdict ? "PASS" : "FAIL");
  DataFile_AppendLine(App_MainWindow(), line.c_str());
}

// The edge searches of a pass, made together so that the image is checked
// once for them all: each section that looks for the part's edge searches
// its range from P3 to P2, started at the nominal point's place in it.
struct EdgeSearches {
  std::vector<int> slot;  // a section's search, -1 for none
  std::vector<NXR_POINT_2Df> firsts, seconds, points, locations;
  std::vector<float> starts, positions, distances;  // distances from each point to its section's location
  std::vector<int> statuses;
};

// Where P3 and P2 lie along the section, as distances from its location.
std::pair<float, float> SearchEnds(const Pass& pass, const ControlSectionSet& s, int i) {
  const float n = s.negativeTolerance[i], p = s.positiveTolerance[i];
  const float k = pass.settings.searchRangeFactor;
  return {n >= 0 ? -(n * k) : n * k - n, p >= 0 ? p * k : p - p * k};
}

bool SearchesEdge(const Pass& pass, const ControlSectionSet& s, int i) {
  return !pass.sectionSetup && !pass.entitySetup && s.useForPassFail[i] == 1 && s.passFailMode[i] == 0;
}

void SearchEdges(const Pass& pass, const ControlSectionSet& s, const std::vector<std::array<NXR_POINT_2Df, 5>>& P,
                 EdgeSearches* searches) {
  const int n = static_cast<int>(P.size());
  searches->slot.assign(static_cast<std::size_t>(n), -1);
  for (int i = 0; i < n; ++i) {
    if (!SearchesEdge(pass, s, i)) continue;
    const auto [a, b] = SearchEnds(pass, s, i);
    searches->slot[i] = static_cast<int>(searches->firsts.size());
    searches->firsts.push_back(P[i][kSectionNegativeSearchEnd]);
    searches->seconds.push_back(P[i][kSectionPositiveSearchEnd]);
    searches->starts.push_back(b - a != 0 ? std::clamp(-a / (b - a), 0.0f, 1.0f) : 0.5f);
    searches->locations.push_back(P[i][kSectionLocation]);
  }
  const std::size_t count = searches->firsts.size();
  searches->points.resize(count);
  searches->positions.assign(count, -1.0f);
  searches->statuses.assign(count, 1);
  searches->distances.assign(count, 0.0f);
  if (count == 0) return;
  NXR_MeasurementGetEdgePointsAlongLineSegments(
      pass.image, static_cast<int>(count), searches->firsts.data(), searches->seconds.data(),
      searches->starts.data(), kPolarityDarkToBright, pass.settings.edgeThreshold, kBilinear, kNearestEdgeFromStart,
      searches->points.data(), searches->positions.data(), searches->statuses.data());
  NXR_MeasurementPointToPointDistances(pass.image, static_cast<int>(count), searches->points.data(),
                                       searches->locations.data(), searches->distances.data());
}

// The edge section i's search found, its distance from the nominal point,
// and the side by where it lies against that point.
bool FoundEdge(const Pass& pass, const ControlSectionSet& s, int i, const EdgeSearches& searches,
               NXR_POINT_2Df* edge, float* distance, bool* positive) {
  const int slot = searches.slot[i];
  if (slot < 0) return false;
  const float f = searches.positions[slot];
  if (searches.statuses[slot] != 0 || !(f >= 0 && f <= 1)) return false;
  const auto [a, b] = SearchEnds(pass, s, i);
  *edge = searches.points[slot];
  *distance = searches.distances[slot];
  *positive = (b - a) * f + a >= 0;
  return true;
}

bool DatumPoint(const Pass& pass, const ControlSectionSet& s, int i, NXR_POINT_2Df nominal, NXR_POINT_2Df* edge) {
  if (!(nominal.x >= 0 && nominal.x <= pass.W && nominal.y >= 0 && nominal.y <= pass.H)) return false;
  const DatumRecord* datum = ProgTbx_DefinedDatum(s.passFailDatum[i]);
  if (!datum) return false;
  *edge = NXR_POINT_2Df{datum->currentX, datum->currentY};
  return true;
}

int BorderBand(const APFSettings& settings) {
  return settings.disregardImageBorders == 1 ? settings.borderWidth : 0;
}

// Points as their integer parts; far away and NaN are outside.
int CountInside(int W, int H, int c, NXR_POINT_2Df a, NXR_POINT_2Df b) {
  auto inside = [&](NXR_POINT_2Df p) {
    if (!(std::fabs(p.x) < 2e9f && std::fabs(p.y) < 2e9f)) return 0;
    const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    return c <= x && x <= W - c && c <= y && y <= H - c ? 1 : 0;
  };
  return inside(a) + inside(b);
}

struct Counts {
  int allPassed = 1, anyCounted = 0;
};

std::array<NXR_POINT_2Df, 5> ImagePoints(const Pass& pass, ControlSectionSet& s, int i) {
  std::array<NXR_POINT_2Df, 5> P{};
  const std::array<NXR_POINT_2Dd, 5> drawn =
      pass.freshGeometry ? APF_SectionDrawingPoints(&s, i, pass.settings.searchRangeFactor) : s.drawingPoints[i];
  double mapped[5][2];
  for (int j = 0; j < 5; ++j) mapped[j][0] = drawn[j].x, mapped[j][1] = drawn[j].y;
  DXFOverlay_CadPointsToImage(pass.drawing, mapped, 5, pass.axes);
  for (int j = 0; j < 5; ++j) P[j] = NXR_POINT_2Df{static_cast<float>(mapped[j][0]), static_cast<float>(mapped[j][1])};
  return P;
}

void EvaluateSection(const Pass& pass, ControlSectionSet& s, int i, const std::array<NXR_POINT_2Df, 5>& P,
                     const EdgeSearches& searches, Counts* counts) {
  int endsInside = 0, passed = 0, measured = 0;
  NXR_POINT_2Df edge{0, 0};
  std::string text;
  if (pass.sectionSetup || pass.entitySetup) {
    // The setup shows which section is being edited, nothing is measured.
    passed = pass.sectionSetup && APF_GetSetupCurrentSection() == i && APF_IsSetupClosing() == 0 ? 1 : 0;
  } else {
    endsInside = CountInside(pass.W, pass.H, BorderBand(pass.settings), P[kSectionPositiveEnd], P[kSectionNegativeEnd]);
    const float n = s.negativeTolerance[i], p = s.positiveTolerance[i];
    bool found = false, positive = true;
    float d = 0;
    if (s.useForPassFail[i] == 1) {
      if (s.passFailMode[i] == 0) {
        found = FoundEdge(pass, s, i, searches, &edge, &d, &positive);
      } else if (s.passFailMode[i] == 1) {
        found = DatumPoint(pass, s, i, P[kSectionLocation], &edge);
        int status = 0;
        if (found) d = NXR_MeasurementPointToPointDistance(pass.image, edge, P[kSectionLocation], &status);
      }
    }
    const bool outputs = pass.outputDue && s.outputDeviation[i] == 1;
    if (found) {
      const float shown = static_cast<float>(Units_ShownNumber(d, pass.decimals));
      const float v = positive ? shown : -shown;
      passed = pass.lower(-n, pass.decimals) <= v && v <= pass.upper(p, pass.decimals) ? 1 : 0;
      if (pass.settings.displayDeviation == 1 || outputs)
        text = (positive ? "+" : "-") + Units_FormatNumber(d, pass.decimals);
      measured = 1;
      if (outputs && ((passed && endsInside >= 1) || endsInside == 2)) {
        if (s.absoluteValue[i] == 1) {
          const auto [lo, hi] = AbsoluteBand(n, p);
          const float magnitude = std::fabs(shown);
          const int absolutePass =
              pass.absoluteLower(lo, pass.decimals) <= magnitude && magnitude <= pass.absoluteUpper(hi, pass.decimals)
                  ? 1
                  : 0;
          SendToGroup(pass, s, i, std::fabs(d), lo, hi, absolutePass);
        } else {
          SendToGroup(pass, s, i, positive ? d : -d, -n, p, passed);
        }
        AppendLine(i, text, passed);
      }
    } else {
      edge = NXR_POINT_2Df{0, 0};
      if (endsInside == 2 && pass.settings.sendUndefinedSections == 1 && outputs) {
        const float undefined = pass.settings.undefinedSectionValue;
        SendToGroup(pass, s, i, undefined, -n, p, 0);
        AppendLine(i, Units_FormatNumber(undefined, pass.decimals), 0);
      }
    }
    if (s.useForPassFail[i] == 1) {
      if ((passed && endsInside >= 1) || endsInside == 2) counts->anyCounted = 1;
      if (!passed && endsInside == 2) counts->allPassed = 0;
    }
  }

  s.labelAlign[i] = kSectionLabelLeftBottom;
  if ((pass.settings.displayDeviation == 1 && measured) || pass.sectionSetup)
    s.labelAlign[i] = LabelAlignment(s.deviationOnPositiveSide[i], P[kSectionPositiveSearchEnd],
                                     P[kSectionNegativeSearchEnd]);
  s.endsInside[i] = endsInside;
  s.passed[i] = passed;
  s.edgeFound[i] = measured;
  s.measured[i] = measured;
  s.edgePoint[i] = edge;
  s.resultText[i].fill('\0');
  if (measured && pass.settings.displayDeviation == 1)
    text.copy(s.resultText[i].data(), s.resultText[i].size() - 1);  // cut short and ended by the fill above
  s.imagePoints[i] = P;
}

int Evaluate(ImageBuffer* image, const CadDrawing* drawing, ControlSectionSet* sections, bool freshGeometry) {
  if (!image) return kNoImage;
  Pass pass;
  pass.settings = APF_GetSettings();
  pass.sectionSetup = APF_IsControlSectionSetupActive() == 1;
  pass.entitySetup = APF_IsEntitySetupActive() == 1;
  const bool due = pass.settings.enabled == 1 &&
                   (APF_IsControlSectionEvaluationRequested() == 1 || pass.sectionSetup ||
                    Session_RunState() == kRunRunning || pass.entitySetup);
  if (!due) return 0;
  if (!sections) return kNoSections;

  ControlSectionSet& s = *sections;
  APF_ClearControlSectionResults(&s);
  Units_ApplyScaleAndUnitsToImage(image);
  int status = 0;
  pass.W = NXR_GetImageWidth(image, &status) - 1;
  pass.H = NXR_GetImageHeight(image, &status) - 1;
  pass.image = image;
  pass.drawing = drawing;
  pass.axes = MotionControl_GetAxisPositions();
  pass.decimals = Units_GetAutoDecimals(App_MainWindow(), image, kKindLength);
  pass.outputDue = DXFOverlay_IsResultOutputDue() == 1 && !pass.sectionSetup && !pass.entitySetup;
  pass.freshGeometry = freshGeometry;

  Counts counts;
  const int n = std::max(0, std::min<int>(s.count, static_cast<int>(s.location.size())));
  std::vector<std::array<NXR_POINT_2Df, 5>> points(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) points[i] = ImagePoints(pass, s, i);
  EdgeSearches searches;
  SearchEdges(pass, s, points, &searches);
  for (int i = 0; i < n; ++i) EvaluateSection(pass, s, i, points[i], searches, &counts);
  s.allPassed = counts.allPassed;
  s.anyCounted = counts.anyCounted;
  if (!pass.sectionSetup) APF_ClearControlSectionEvaluationRequest();
  return 0;
}

}  // namespace

int APF_CountPointsInsideBorder(int W, int H, NXR_POINT_2Df a, NXR_POINT_2Df b) {
  return CountInside(W, H, BorderBand(APF_GetSettings()), a, b);
}

int APF_CountPointsInsideBand(int W, int H, int band, NXR_POINT_2Df a, NXR_POINT_2Df b) {
  return CountInside(W, H, band, a, b);
}

int APF_EvaluateControlSections(ImageBuffer* image, const CadDrawing* drawing, ControlSectionSet* sections) {
  return Evaluate(image, drawing, sections, false);
}

int APF_EvaluateControlSectionsInSetup(ImageBuffer* image, const CadDrawing* drawing, ControlSectionSet* sections) {
  return Evaluate(image, drawing, sections, true);
}

}  // namespace app
