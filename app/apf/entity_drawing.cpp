// Drawing the entity checks. Every line is drawn only when both its ends lie
// in the image; bands whose sections got no band from the tolerance drawings
// are left out.
#include "apf/entity_drawing.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "apf/apf.h"
#include "apf/cross_sections.h"
#include "apf/entity_modes.h"
#include "apf/entity_setup.h"
#include "cad/cad_render.h"
#include "cad/translation_rotation.h"
#include "common/session.h"
#include "drawing/cad_drawing.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "settings/units.h"

namespace app {
namespace {

constexpr int kNoImage = 70, kNothingToDraw = 71;
constexpr int kDashed = 1, kScrollingMarquee = 1;

// Shared by all drawings and changed only through APF_AdvanceMarqueePhase, whose result is copied
// into the pass so that one drawing keeps one phase.
std::atomic<int> gMarqueePhase{0};

// Reads the pixels stored in the section and maps nothing itself, so lines and text appear where
// the last mapping of the sections put them.
NXR_POINT_2Df Pixel(const EntityCrossSection& c, int which) {
  const EntityPoint p = c.pixelPoints[static_cast<std::size_t>(which)];
  return {p.x, p.y};
}

// W and H are the last column and row, so both limits are inclusive: in an image 640 wide, x = 639
// is drawable and 639.5 is not. A NaN coordinate fails the comparisons and is not drawn.
bool Drawable(const EntityDrawingPass& pass, NXR_POINT_2Df p) {
  return p.x >= 0 && p.x <= static_cast<float>(pass.W) && p.y >= 0 && p.y <= static_cast<float>(pass.H);
}

// Nothing is clipped: a line with one end outside is dropped whole. The pen is whatever UsePen set
// last, so callers must set it first.
void Line(const EntityDrawingPass& pass, NXR_POINT_2Df a, NXR_POINT_2Df b) {
  if (Drawable(pass, a) && Drawable(pass, b)) NXR_DrawLine(pass.image, a, b);
}

// The library takes a pointer to non-const parameters, so it gets a local copy and the settings'
// pen stays const.
void UsePen(const EntityDrawingPass& pass, const LineParameters& pen) {
  LineParameters p = pen;
  NXR_DrawingSetLineParameters(pass.image, &p);
}

// The size must equal the count because the drawing code indexes the vector with numbers up to
// crossSectionCount - 1.
bool HasSections(const EntityPassFailRecord& r) {
  return r.selected == 1 && r.crossSectionsValid == 1 && r.crossSectionCount > 0 &&
         r.crossSections.size() == static_cast<std::size_t>(r.crossSectionCount);
}

// One walk over the cross sections in strides: dashed lines step from the
// last section reached to granularity / 2 + 2 sections further, others to
// the next one. `step` gets the stride's first and last section and says
// whether the phase moves on.
template <class Step>
void Walk(const EntityDrawingPass& pass, int n, Step step) {
  const bool dashed = pass.settings.lineStyle == kDashed;
  // At least 1, since the phase is taken modulo g below.
  const int g = std::max(1, pass.settings.dottedLineGranularity);
  int phase = pass.settings.dottedLineMovement == kScrollingMarquee ? pass.phase : 0;
  for (int from = 0; from < n - 1;) {
    // With granularity 4 and 10 sections the dashed strides are 0-4, 4-8 and 8-9. The minimum cuts
    // the last stride short so that it ends on the last section. With fewer than two sections the
    // loop does not run.
    const int to = dashed ? std::min(from + 1 + g / 2 + 1, n - 1) : from + 1;
    // Of g strides in a row that move the phase on, one is drawn, the one met at phase 0. With g =
    // 4 a start at 0 draws the first stride and a start at 1 the fourth, so a rising start phase
    // shifts the dashes towards the first section.
    if (step(from, to, !dashed || phase == 0)) phase = (phase + 1) % g;
    from = to;
  }
}

// bandValid counts only when the tolerances were read from drawings; otherwise each section is
// usable.
bool Usable(const EntityDrawingPass& pass, const EntityCrossSection& c) { return !pass.bandsFromCad || c.bandValid == 1; }

void DrawLargestDeviation(const EntityDrawingPass& pass, const EntityPassFailRecord& r) {
  if (r.showMaxDeviation != 1 || r.largestDeviationFound != 1) return;
  // The section number is checked against the count here because it indexes the vector on the next
  // line.
  if (r.largestDeviationSection < 0 || r.largestDeviationSection >= r.crossSectionCount) return;
  const EntityCrossSection& m = r.crossSections[static_cast<std::size_t>(r.largestDeviationSection)];
  const bool passed = m.pass == 1;
  const LineParameters& pen = passed ? pass.settings.passPen : pass.settings.failPen;
  DrawingFont font = pass.settings.numberFont;
  font.textColor = pen.color;
  font.textAlignment =
      APF_LargestDeviationAlignment(r.largestDeviation, Pixel(m, kPositiveSearchEnd), Pixel(m, kNegativeSearchEnd));
  NXR_DrawingSetFont(pass.image, &font);
  UsePen(pass, pen);
  const bool negative = r.largestDeviation < 0;
  // The text goes to the outer end on the deviation's side: the search end when the search range
  // is displayed, else the band end. A deviation of exactly 0 counts as positive.
  const int at = pass.settings.displaySearchRange == 1 ? (negative ? kNegativeSearchEnd : kPositiveSearchEnd)
                                                       : (negative ? kNegativeBandEnd : kPositiveBandEnd);
  const NXR_POINT_2Df p = Pixel(m, at);
  const std::string text = Units_FormatValue(App_MainWindow(), pass.image, -1, kKindLength, r.largestDeviation);
  if (Drawable(pass, p)) NXR_DrawText(pass.image, {static_cast<int>(p.x), static_cast<int>(p.y)}, text.c_str());
  // Marks the section across its band in the pen set above. It is tested apart from the text, so
  // it can appear when the text's point lies outside the image.
  Line(pass, Pixel(m, kPositiveBandEnd), Pixel(m, kNegativeBandEnd));
}

// Fills the caller's array and returns it, so that the call can stand as an argument; the array
// must outlive the use of the pointer.
const double* BoxOf(const CadBox& b, double out[4]) {
  out[0] = b.minX, out[1] = b.minY, out[2] = b.maxX, out[3] = b.maxY;
  return out;
}

// The entity the setup highlights: while a mouse mode runs only its
// candidate under the mouse (none once the setup has ended), else the one
// current in the dialog's list.
bool Highlighted(int typeCode, int number) {
  int type = -1, n = 0;
  bool found = false;
  if (APF_IsAddEntityModeActive() == 1)
    found = APF_HasEntitySetupEnded() == 0 && APF_GetAddEntityCandidate(&type, &n) == 1;
  else if (APF_IsSelectEntityModeActive() == 1)
    found = APF_HasEntitySetupEnded() == 0 && APF_GetSelectEntityCandidate(&type, &n) == 1;
  else
    found = APF_GetSelectedSetupEntity(&type, &n) == 1;
  return found && type == typeCode && n == number;
}

}  // namespace

int APF_AdvanceMarqueePhase(int granularity) {
  const int g = std::max(1, granularity);
  // A failed exchange reloads phase with the current value, so the loop computes next afresh. The
  // modulo also brings back a phase left by a larger granularity: 7 with g = 4 gives 8 % 4 = 0.
  int phase = gMarqueePhase.load();
  int next = 0;
  do next = (phase + 1) % g;
  while (!gMarqueePhase.compare_exchange_weak(phase, next));
  return next;
}

int APF_LargestDeviationAlignment(float deviation, NXR_POINT_2Df positiveSearchEnd, NXR_POINT_2Df negativeSearchEnd) {
  const int px = static_cast<int>(positiveSearchEnd.x), py = static_cast<int>(positiveSearchEnd.y);
  const int nx = static_cast<int>(negativeSearchEnd.x), ny = static_cast<int>(negativeSearchEnd.y);
  // Compared in whole pixels, and ties count as not below and not right. With the positive end at
  // (100, 50) and the negative at (120, 80) both are true: a deviation of 0.2 gives right/top,
  // -0.2 gives left/bottom, so the text extends sideways away from the other end.
  const bool below = py < ny, right = nx > px;
  if (deviation < 0) {
    if (below) return right ? kDeviationLeftBottom : kDeviationRightBottom;
    return right ? kDeviationLeftTop : kDeviationRightTop;
  }
  if (below) return right ? kDeviationRightTop : kDeviationLeftTop;
  return right ? kDeviationRightBottom : kDeviationLeftBottom;
}

const CadBox* APF_EntityDrawingBox(const CadDrawing& d, const EntityPassFailData& data, int typeCode, int number) {
  auto item = [number](const auto* list, int count) -> const CadBox* {
    return list != nullptr && number >= 0 && number < count ? &list[number].box : nullptr;
  };
  // Goes from segment number through the map to a polyline index, checking both ranges. Segments
  // of one polyline therefore share its box.
  auto segment = [number](const std::vector<SegmentPlace>& map, const CadPolyline* lists, int count) -> const CadBox* {
    if (number < 0 || static_cast<std::size_t>(number) >= map.size() || lists == nullptr) return nullptr;
    const int p = map[static_cast<std::size_t>(number)].polyline;
    return p >= 0 && p < count ? &lists[p].box : nullptr;
  };
  switch (typeCode) {
    case kApfLine: return item(d.lines, d.lineCount);
    case kApfCircle: return item(d.circles, d.circleCount);
    case kApfLwPolylineSegment: return segment(data.lwPolylineSegmentMap, d.lwPolylines, d.lwPolylineCount);
    case kApfPolylineSegment: return segment(data.polylineSegmentMap, d.polylines, d.polylineCount);
    case kApfArc: return item(d.arcs, d.arcCount);
    case kApfSpline: return item(d.splines, d.splineCount);
    case kApfEllipse: return item(d.ellipses, d.ellipseCount);
    case kApfSolid:
      // Four consecutive numbers belong to one solid: 8 to 11 give solid 2. The test for number >=
      // 0 is needed because -1 / 4 truncates to 0 and would pick the first solid.
      return d.solids != nullptr && number >= 0 && number / 4 < d.solidCount ? &d.solids[number / 4].box : nullptr;
    case kApfPointList: return item(d.pointLists, d.pointListCount);
    default: return nullptr;
  }
}

int APF_IsEntityVisible(ImageBuffer* image, const CadDrawing& drawing, const EntityPassFailData& data, int typeCode,
                        int number) {
  // An entity without a box in the drawing counts as not visible, so the caller skips its record.
  const CadBox* box = APF_EntityDrawingBox(drawing, data, typeCode, number);
  if (box == nullptr) return 0;
  double b[4];
  return DXFOverlay_IsBoxVisible(image, &drawing, box->valid, BoxOf(*box, b));
}

void APF_DrawEntityResult(const EntityDrawingPass& pass, const EntityPassFailRecord& r) {
  if (!HasSections(r)) return;
  const auto& c = r.crossSections;
  const int n = r.crossSectionCount;
  const bool dashed = pass.settings.lineStyle == kDashed;

  Walk(pass, n, [&](int from, int to, bool shown) {
    // A solid line takes the verdict of the section it leads to. A dashed stride passes only if
    // all its sections pass, both ends included, so a failure between the ends still shows.
    bool passed = c[static_cast<std::size_t>(to)].pass == 1;
    if (dashed)
      for (int i = from; i <= to && passed; ++i) passed = c[static_cast<std::size_t>(i)].pass == 1;
    const EntityCrossSection &a = c[static_cast<std::size_t>(from)], &b = c[static_cast<std::size_t>(to)];
    if (Usable(pass, a) && Usable(pass, b) && shown) {
      UsePen(pass, passed ? pass.settings.passPen : pass.settings.failPen);
      Line(pass, Pixel(a, kPositiveBandEnd), Pixel(b, kPositiveBandEnd));
      Line(pass, Pixel(a, kNegativeBandEnd), Pixel(b, kNegativeBandEnd));
    }
    // The phase moves on even over strides left out, so gaps in the bands do not shift the dashes
    // after them.
    return true;
  });

  if (pass.settings.displayEdges == 1)
    Walk(pass, n, [&](int from, int to, bool shown) {
      const EntityCrossSection &a = c[static_cast<std::size_t>(from)], &b = c[static_cast<std::size_t>(to)];
      const bool usable = Usable(pass, a) && Usable(pass, b);
      if (shown && a.edgeFound == 1 && b.edgeFound == 1) {
        // Edges are drawn even where a band is not usable, then in the PASS pen, as there is no
        // band to judge them by. Otherwise the stride's last section decides.
        UsePen(pass, !usable || b.pass == 1 ? pass.settings.passPen : pass.settings.failPen);
        Line(pass, {a.edgePoint.x, a.edgePoint.y}, {b.edgePoint.x, b.edgePoint.y});
      }
      // Unlike for the bands, a stride without usable bands leaves the phase where it is, so the
      // next stride is shown or hidden like this one.
      return usable;
    });

  if (pass.settings.displaySearchRange == 1)
    Walk(pass, n, [&](int from, int to, bool shown) {
      const EntityCrossSection &a = c[static_cast<std::size_t>(from)], &b = c[static_cast<std::size_t>(to)];
      if (Usable(pass, a) && Usable(pass, b) && shown) {
        UsePen(pass, pass.settings.searchLinePen);
        Line(pass, Pixel(a, kPositiveSearchEnd), Pixel(b, kPositiveSearchEnd));
        Line(pass, Pixel(a, kNegativeSearchEnd), Pixel(b, kNegativeSearchEnd));
      }
      return true;
    });

  // Drawn last so that the number and its line lie over the bands, edges and search ranges.
  DrawLargestDeviation(pass, r);
}

void APF_DrawEntityInSetup(const EntityDrawingPass& pass, const EntityPassFailRecord& r, bool highlighted) {
  if (r.selected != 1) return;
  UsePen(pass, highlighted ? pass.settings.passPen : pass.settings.failPen);
  // The marker arrow belongs to the entity setup and is left out in a control section setup. It
  // comes before the section check, so an entity without cross sections still shows its marker.
  if (APF_IsEntitySetupActive() == 1) {
    const EntityPoint p = r.markerPixels[kPositiveBandEnd], q = r.markerPixels[kNegativeBandEnd];
    if (Drawable(pass, {p.x, p.y}) && Drawable(pass, {q.x, q.y}))
      NXR_DrawLineArrowF(pass.image, {p.x, p.y}, {q.x, q.y});
  }
  if (!HasSections(r)) return;
  const auto& c = r.crossSections;
  // Setup lines join each neighbouring pair, without dashes, verdicts or band validity. Starting
  // at 1 keeps i - 1 in range.
  for (std::size_t i = 1; i < c.size(); ++i) {
    Line(pass, Pixel(c[i - 1], kPositiveBandEnd), Pixel(c[i], kPositiveBandEnd));
    Line(pass, Pixel(c[i - 1], kNegativeBandEnd), Pixel(c[i], kNegativeBandEnd));
  }
  if (pass.settings.displaySearchRange != 1) return;
  UsePen(pass, pass.settings.searchLinePen);
  for (std::size_t i = 1; i < c.size(); ++i) {
    Line(pass, Pixel(c[i - 1], kPositiveSearchEnd), Pixel(c[i], kPositiveSearchEnd));
    Line(pass, Pixel(c[i - 1], kNegativeSearchEnd), Pixel(c[i], kNegativeSearchEnd));
  }
}

int APF_DrawEntityResults(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr) return kNoImage;
  // The shared pointer keeps the records alive until the drawing ends, even if the data is
  // replaced meanwhile.
  const std::shared_ptr<EntityPassFailData> data = APF_ShareEntityData();
  if (drawing == nullptr || !data) return kNothingToDraw;
  EntityDrawingPass pass;
  pass.settings = APF_GetSettings();
  const bool setup = APF_IsEntitySetupActive() == 1 || APF_IsControlSectionSetupActive() == 1;
  // A setup is drawn even when the checks are disabled or a tool shape is defined; results are
  // not.
  if (!setup && (pass.settings.enabled != 1 || DXFOverlay_IsToolShapeDefined() == 1)) return 0;
  int status = 0;
  pass.image = image;
  pass.W = NXR_GetImageWidth(image, &status) - 1;
  pass.H = NXR_GetImageHeight(image, &status) - 1;
  pass.bandsFromCad = APF_AreTolerancesReadIn() == 1;
  // Advanced once per drawing, before the loop, so that all entities share one phase. A setup
  // leaves the marquee where it was.
  if (!setup) pass.phase = APF_AdvanceMarqueePhase(pass.settings.dottedLineGranularity);
  for (int type : kEntityListOrder) {
    const auto& list = *APF_RecordList(data.get(), type);
    for (std::size_t i = 0; i < list.size(); ++i) {
      // The record's index in its list is also the entity's number, used for both the box lookup
      // and the highlight.
      const int number = static_cast<int>(i);
      if (list[i].selected != 1 || APF_IsEntityVisible(image, *drawing, *data, type, number) != 1) continue;
      if (setup) APF_DrawEntityInSetup(pass, list[i], Highlighted(type, number));
      else APF_DrawEntityResult(pass, list[i]);
    }
  }
  return 0;
}

}  // namespace app
