// The sheet's overlay on the main image, by the code selected on the sheet
// (not the step's stored one, so choosing a tool shows at once): the
// measurement ROIs as a set, the current one in the primary line and the
// others in the secondary line, or the current ROI alone.
#include <algorithm>
#include <array>
#include <cstddef>

#include "measstep/page_markers.h"
#include "measstep/sheet.h"
#include "measstep/sheet_image.h"
#include "nxr/drawing.h"
#include "settings/general_preferences.h"
#include "toolbox/step_record.h"

namespace app {
namespace {

enum class Drawn : unsigned char {
  kNothing,
  kRoiSet,        // every measurement ROI
  kRoiSetByRois,  // every measurement ROI while the step is "Defined using ROIs"
  kCurrentRoi,
  kMarkers,       // the marker being set up on the Marker-to-marker page
};

// Codes 0..50. The LASER ROIs (16) and the calipers figures (30-33) need
// their pages' objects and draw nothing until those pages hold them; the cable cross-section codes (8-12, 21-27) show the
// current ROI without their page's preview for the same reason.
constexpr Drawn N = Drawn::kNothing, S = Drawn::kRoiSet, D = Drawn::kRoiSetByRois, C = Drawn::kCurrentRoi,
                M = Drawn::kMarkers;
constexpr std::array<Drawn, 51> kByCode = {
    S, S, S, S, D, D, M, D, C, C,  // 0-9
    C, C, C, D, N, N, N, S, S, N,  // 10-19
    N, C, C, C, C, C, C, C, N, N,  // 20-29
    N, N, N, N, N, C, C, N, C, C,  // 30-39
    C, C, C, C, C, C, D, N, C, N,  // 40-49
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
    case Drawn::kCurrentRoi: DrawRectangle(display, ProgTbxMeas_GetCurrentROIRectangle()); return;
    case Drawn::kMarkers: ProgTbxMeas_DrawMarkerOverlay(display); return;
  }
}

}  // namespace app
