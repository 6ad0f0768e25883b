// The sheet's overlay on the main image, by the code selected on the sheet
// (not the step's stored one, so choosing a tool shows at once): the
// measurement ROIs as a set, the current one in the primary line and the
// others in the secondary line, or the current ROI alone.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "common/session.h"
#include "measstep/cable_page.h"
#include "measstep/laser.h"
#include "measstep/page_miscellaneous.h"
#include "measstep/calipers.h"
#include "measstep/page_markers.h"
#include "measstep/sheet.h"
#include "measstep/sheet_image.h"
#include "nxr/drawing.h"
#include "settings/general_preferences.h"
#include "runtime/step_record.h"

namespace app {
namespace {

enum class Drawn : unsigned char {
  kNothing,
  kRoiSet,        // every measurement ROI
  kRoiSetByRois,  // every measurement ROI while the step is "Defined using ROIs"
  kCurrentRoi,
  kRoiSetByMiscRois,  // every measurement ROI while the Miscellaneous tool is "Defined using ROIs"
  kLaserRoiSet,       // the LASER ROIs of the choice
  kCalipersOutToIn,   // the calipers segment with arrows from its ends inward
  kCalipersInToOut,   // the calipers segment with arrows from its middle outward
  kMarkers,           // the marker being set up on the Marker-to-marker page
  kCableRoi,          // the current ROI with the Cable X-Section page's thresholding preview
};

// Codes 0..50.
constexpr Drawn N = Drawn::kNothing, S = Drawn::kRoiSet, D = Drawn::kRoiSetByRois, C = Drawn::kCurrentRoi,
                M = Drawn::kRoiSetByMiscRois, L = Drawn::kLaserRoiSet, K = Drawn::kMarkers;
constexpr Drawn O = Drawn::kCalipersOutToIn, I = Drawn::kCalipersInToOut, X = Drawn::kCableRoi;
constexpr std::array<Drawn, 51> kByCode = {
    S, S, S, S, D, D, K, D, X, X,  // 0-9
    X, X, X, D, N, N, L, S, S, N,  // 10-19
    N, X, X, X, X, X, X, X, N, N,  // 20-29
    O, I, O, I, N, C, C, N, C, C,  // 30-39
    C, C, C, C, C, C, M, N, C, N,  // 40-49
    C,                             // 50
};

// Rectangle {left, top, right, bottom} from {left, bottom} to {right, top}.
void DrawRectangle(ImageBuffer* display, const std::array<int, 4>& r) {
  NXR_DrawRectangle(display, {r[0], r[3]}, {r[2], r[1]});
}

void DrawRoiSet(ImageBuffer* display, const DrawingDefaults& pens) {
  const MeasurementSheetState& sheet = ProgTbxMeas_Sheet();
  const StepMeasSettings& m = ProgTbxMeas_SheetRecord().settings.meas;
  const int count = std::clamp(sheet.roiCount, 0, kMeasMaxRois);
  for (int k = 1; k <= count; ++k) {
    NXR_DrawingSetLineParameters(display, k == sheet.currentRoi ? &pens.primary : &pens.secondary);
    const auto i = static_cast<std::size_t>(k - 1);
    DrawRectangle(display, {m.regionLeft[i], m.regionTop[i], m.regionRight[i], m.regionBottom[i]});
  }
}

// The LASER ROIs the choice uses, the current one in the primary line.
void DrawLaserRois(ImageBuffer* display, const DrawingDefaults& pens) {
  const LaserSettings& laser = ProgTbxMeas_SheetLaser();
  for (int k = 1; k <= ProgTbxMeas_GetLASERROICount(); ++k) {
    NXR_DrawingSetLineParameters(display,
                                 k == ProgTbxMeas_GetCurrentLASERROINumber() ? &pens.primary : &pens.secondary);
    const PixelRoi& r = laser.rois[static_cast<std::size_t>(k - 1)];
    DrawRectangle(display, {r.left, r.top, r.right, r.bottom});
  }
}

// The pixel nearest to a point.
NXR_POINT_2Di Nearest(NXR_POINT_2Df p) {
  return {static_cast<int>(std::floor(p.x + 0.5f)), static_cast<int>(std::floor(p.y + 0.5f))};
}

// The calipers segment S-E with the search drawn on it: out-to-in, arrows
// a quarter of the segment long pointing inward from the ends, joined by
// the middle half; in-to-out, the whole segment with arrows in it pointing
// outward toward the ends.
void DrawCalipers(ImageBuffer* display, bool outToIn) {
  const CalipersSettings& c = ProgTbxMeas_CalipersSettings();
  const NXR_POINT_2Df s{static_cast<float>(c.startX), static_cast<float>(c.startY)};
  const NXR_POINT_2Df e{static_cast<float>(c.endX), static_cast<float>(c.endY)};
  const NXR_POINT_2Df d{e.x - s.x, e.y - s.y};
  auto fromStart = [&](float t) { return NXR_POINT_2Df{s.x + t * d.x, s.y + t * d.y}; };
  auto fromEnd = [&](float t) { return NXR_POINT_2Df{e.x - t * d.x, e.y - t * d.y}; };
  if (outToIn) {
    const NXR_POINT_2Df a = fromStart(0.25f), b = fromEnd(0.25f);
    NXR_DrawLineArrow(display, Nearest(a), {c.startX, c.startY});
    NXR_DrawLineArrow(display, Nearest(b), {c.endX, c.endY});
    NXR_DrawLine(display, a, b);
    return;
  }
  const NXR_POINT_2Df c1 = fromStart(0.05f), a1 = fromStart(0.3f), a2 = fromEnd(0.3f), c2 = fromEnd(0.05f);
  NXR_DrawLineArrow(display, Nearest(c1), Nearest(a1));
  NXR_DrawLineArrow(display, Nearest(c2), Nearest(a2));
  NXR_DrawLine(display, a2, a1);
  NXR_DrawLine(display, s, c1);
  NXR_DrawLine(display, e, c2);
}

}  // namespace

void ProgTbxMeas_DrawSheetOverlay(ImageBuffer* display) {
  const DrawingDefaults pens = GeneralPreferences_Get();
  NXR_DrawingSetLineParameters(display, &pens.primary);
  const int code = ProgTbxMeas_GetSelectedTool();
  if (code < 0 || code >= static_cast<int>(kByCode.size())) return;
  switch (kByCode[static_cast<std::size_t>(code)]) {
    case Drawn::kNothing: return;
    case Drawn::kRoiSetByRois:
      if (ProgTbxMeas_Sheet().definedUsing != kMeasByRois) return;
      [[fallthrough]];
    case Drawn::kRoiSet: DrawRoiSet(display, pens); return;
    case Drawn::kRoiSetByMiscRois:
      if (ProgTbxMeas_MiscWorkingCopy().definedUsing == kMeasByRois) DrawRoiSet(display, pens);
      return;
    case Drawn::kCurrentRoi: DrawRectangle(display, ProgTbxMeas_GetCurrentROIRectangle()); return;
    case Drawn::kLaserRoiSet: DrawLaserRois(display, pens); return;
    case Drawn::kCalipersOutToIn: DrawCalipers(display, true); return;
    case Drawn::kCalipersInToOut: DrawCalipers(display, false); return;
    case Drawn::kMarkers: ProgTbxMeas_DrawMarkerOverlay(display); return;
    case Drawn::kCableRoi:
      DrawRectangle(display, ProgTbxMeas_GetCurrentROIRectangle());
      ProgTbxMeas_DrawCablePreview(App_MainWindow(), display);
      return;
  }
}

}  // namespace app
