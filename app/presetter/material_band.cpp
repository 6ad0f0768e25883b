// The material band: the height the stone slab occupies along the tool,
// placed against the tool shape on the image and drawn as two lines or as
// its brighter half painted in the material colour. Runs on the live-video
// worker and on the GUI thread; one atomic flag keeps a second drawing out.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "cad/live_image_overlay.h"
#include "calibration/calibration.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/pixels.h"
#include "presetter/presetter.h"
#include "presetter/settings_files.h"
#include "presetter/tool_shape.h"
#include "presetter/toolset_record.h"

namespace app {
namespace {

constexpr int kLuminance = 3;

std::atomic_flag gDrawing = ATOMIC_FLAG_INIT;

struct ClearOnExit {
  ~ClearOnExit() { gDrawing.clear(std::memory_order_release); }
};

struct Band {
  double upper, lower;  // pixels, y upward
};

Band MaterialBand(const ToolsetRecord& t, double h, double top, double bottom, double mid) {
  const double T = t.materialThickness, Z = t.zStep;
  if (t.centerMaterial == 1) return {mid + (T / 2 + Z) / h, mid - (T / 2 - Z) / h};
  if (t.materialOrientation == 0) return {bottom + (Z + T) / h, bottom + Z / h};
  return {top - Z / h, top - (Z + T) / h};
}

void DrawLines(ImageBuffer* image, int width, const Band& band, const RgbColor& colour) {
  LineParameters line{};
  line.width = LiveImageOverlay_GetSettings().lineWidth;
  line.penStyle = 0;
  line.color = colour;
  NXR_DrawingSetLineParameters(image, &line);
  const float right = static_cast<float>(width - 1);
  for (double y : {band.upper, band.lower})
    NXR_DrawLine(image, {0.0f, static_cast<float>(y)}, {right, static_cast<float>(y)});
}

// The band's rows clipped to the image; a band that misses it paints
// nothing, since its threshold would come from a refused region.
void PaintSolid(ImageBuffer* image, int width, int height, const Band& band, const RgbColor& colour) {
  const double top = std::floor(band.upper + 0.5), bottom = std::floor(band.lower + 0.5);
  if (!(top >= 0) || !(bottom <= height - 1) || top < bottom) return;
  ROI region{0, static_cast<int>(std::min<double>(top, height - 1)), width - 1,
             static_cast<int>(std::max<double>(bottom, 0))};
  int status = 0;
  const NXR_RANGE_2Df range = NXR_GetMinMaxGrayscaleValuesInImagePortion(image, region, kLuminance, &status);
  if (status != 0) return;
  NXR_SetImageColorBasedOnThresholdsInImagePortion(image, region, kLuminance,
                                                   {(range.minimum + range.maximum) / 2.0f, 255.0f}, colour);
}

}  // namespace

int QNPS_DrawMaterial(ImageBuffer* image) {
  const PresetterOutsideValues& settings = QNPS_OutsideValues();
  if (settings.showMaterial != 1) return 0;
  if (gDrawing.test_and_set(std::memory_order_acquire)) return kMaterialBusy;
  ClearOnExit clear;
  int status = 0;
  const int width = image ? NXR_GetImageWidth(image, &status) : 0;
  const int height = image && status == 0 ? NXR_GetImageHeight(image, &status) : 0;
  if (image == nullptr || status != 0 || width < 1 || height < 1) return kMaterialNoImage;
  if (QNPS_IsToolShapeDefined() != 1) return kMaterialNoShape;
  NXR_POINT_2Df top{}, bottom{};
  double mid = 0;
  if (int refused = QNPS_GetToolShapeExtents(&top, &bottom, &mid)) return refused;
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  const double h = (static_cast<double>(scale.X) + scale.Y) / 2;
  if (!(h > 0)) return 0;  // no scale, no height
  const Band band = MaterialBand(QNPS_Toolset(), h, top.y, bottom.y, mid);
  const RgbColor colour{settings.materialColor[0], settings.materialColor[1], settings.materialColor[2]};
  if (settings.materialDrawingMode == 0) DrawLines(image, width, band, colour);
  else PaintSolid(image, width, height, band, colour);
  return 0;
}

}  // namespace app
