// The live image overlay: its settings, the drawing of every kind, the
// overlay image's file and cache, and the questions other subsystems ask.
#include "cad/live_image_overlay.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "acquisition/acquisition.h"
#include "cad/cad_mapping.h"
#include "cad/cad_navigator.h"
#include "cad/dxf_overlay.h"
#include "cad/overlay_builder.h"
#include "cad/register.h"
#include "calibration/calibration.h"
#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "correction/distortion_calibration.h"
#include "display/display.h"
#include "imagecmds/imagecmds.h"
#include "motion/control_window_hooks.h"
#include "nxr/drawing.h"
#include "nxr/enhance.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/overlay.h"
#include "nxr/transforms.h"
#include "platform/gdi.h"

namespace app {
namespace {

constexpr double kTiny = 1e-10;
// Far outside any image, well inside int.
constexpr double kFarAway = 268435456.0;
// More rings than this lie closer than a pixel on any camera we know; a
// hand-edited setup file must not make one frame draw millions.
constexpr int kMostRings = 4096;
constexpr RgbColor kMatte{255, 0, 255};

// The record's own fields; the pen colour, style and the follow flag are
// the CAD overlay's (`CadOverlaySettings`).
struct Settings {
  std::mutex lock;
  std::int32_t kind = kOverlayNone;
  std::int32_t rings = 5;
  std::int32_t lineWidth = 1;
  std::int32_t addWhenFreezing = 0;
  std::int32_t moveEnabled = 1;
  std::int32_t cadLineStyles = 0;
  std::int32_t cadColors = 0;
  std::string imagePath;
};
Settings& S() {
  static Settings settings;
  return settings;
}

std::atomic<int> gCadDrawingShown{0};
std::atomic<void (*)(ImageBuffer*)> gMaterialDrawer{nullptr};

// `OverlayImageState`: the overlay image's values and its cache, all under
// one lock held for a whole drawing.
struct ImageCache {
  std::mutex lock;
  OverlayImageSettings values;
  RgbColor key = kMatte;
  ImageBuffer* loaded = nullptr;
  ImageBuffer* rotated = nullptr;
  float rotatedAngle = 0;
  int rebuild = 1;
  ImageBuffer* resized = nullptr;
  float resizedScaling = 1;
  int rotatedNewer = 0;
  float centringX = 0, centringY = 0;
};
ImageCache& C() {
  static ImageCache cache;
  return cache;
}

void Drop(ImageBuffer*& image) {
  if (image) NXR_DestroyImageBuffer(image);
  image = nullptr;
}

int Width(ImageBuffer* image) {
  int status = 0;
  const int w = NXR_GetImageWidth(image, &status);
  return status == 0 ? w : 0;
}
int Height(ImageBuffer* image) {
  int status = 0;
  const int h = NXR_GetImageHeight(image, &status);
  return status == 0 ? h : 0;
}

bool Drawable(int kind) {
  return kind == kOverlayCrosshair || kind == kOverlayBullseye || kind == kOverlayBuilder || kind == kOverlayCad ||
         kind == kOverlayImage;
}

// The crosshair's displacement in pixels: the placement's translation at
// the current scale, plus the field of view's zero offsets.
NXR_POINT_2Df Displacement(const CadOverlayPlacement& placement) {
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  float fx = 0, fy = 0;
  App_GetFovZeroOffsets(&fx, &fy);
  const double tx = std::fabs(scale.X) > kTiny ? double(placement.translationX) / scale.X : 0.0;
  const double ty = std::fabs(scale.Y) > kTiny ? double(placement.translationY) / scale.Y : 0.0;
  return {static_cast<float>(std::clamp(tx + fx, -kFarAway, kFarAway)),
          static_cast<float>(std::clamp(ty + fy, -kFarAway, kFarAway))};
}

void DrawCrosshair(ImageBuffer* image, const CadOverlayPlacement& placement, NXR_POINT_2Df d) {
  NXR_DrawTranslatedAndRotatedFullScreenCrossHair(image, d, -placement.rotation);
}

void DrawBullseye(ImageBuffer* image, int rings, const CadOverlayPlacement& placement) {
  const NXR_POINT_2Df d = Displacement(placement);
  DrawCrosshair(image, placement, d);
  if (rings < 1) return;
  const float halfW = static_cast<float>(Width(image) - 1) * 0.5f, halfH = static_cast<float>(Height(image) - 1) * 0.5f;
  const NXR_POINT_2Df centre{halfW + d.x, halfH + d.y};
  const float step = std::min(halfW, halfH) / static_cast<float>(rings);
  const int drawn = std::min(rings, kMostRings);
  for (int i = 1; i <= drawn; ++i) NXR_DrawCircle(image, centre, static_cast<float>(i) * step);
}

void DrawCad(ImageBuffer* image, CadRgb colour) {
  DrawingFont font;
  plat::GetObjectLogFont(plat::GetStockObject(plat::kSystemFont), &font.font);
  font.textColor = RgbColor{colour.r, colour.g, colour.b};
  font.textAlignment = 24;  // baseline
  NXR_DrawingSetFont(image, &font);
  DXFOverlay_DrawOverlay(image);
  if (auto material = gMaterialDrawer.load()) material(image);
}

// The placement angle folded into [0, 360], 360 kept: the same picture as
// 0, but its own rotated copy.
float FoldAngle(float a) {
  if (a > 360.0f) {
    a = std::fmod(a, 360.0f);
    if (a == 0.0f) a = 360.0f;
  } else if (a < 0.0f) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
  }
  return a == 0.0f ? 0.0f : a;
}

// The copy to lay down, rebuilt only when the angle, the scaling or the
// rebuild flag changed; null when a rebuild failed (the next drawing
// tries again). The cache lock is held.
ImageBuffer* CopyInUse(ImageCache& c, float angle) {
  if (c.rebuild == 1 || angle != c.rotatedAngle || c.rotated == nullptr) {
    Drop(c.rotated);
    int status = 0;
    ImageBuffer* rotated = NXR_ArbitraryImageRotation(c.loaded, angle, c.values.interpolation, c.key, &status);
    if (rotated == nullptr || status != 0) {
      Drop(rotated);
      c.rebuild = 1;
      return nullptr;
    }
    c.rotated = rotated;
    c.rotatedAngle = angle;
    c.rotatedNewer = 1;
    c.rebuild = 0;
  }
  ImageBuffer* copy = c.rotated;
  const float scaling = c.values.scaling;
  if (scaling != 1.0f) {
    if (scaling != c.resizedScaling || c.rotatedNewer == 1 || c.resized == nullptr) {
      Drop(c.resized);
      int status = 0;
      ImageBuffer* resized = NXR_ResizeImage(c.rotated, scaling, &status);
      if (resized == nullptr || status != 0) {
        Drop(resized);
        return nullptr;
      }
      c.resized = resized;
      c.resizedScaling = scaling;
      c.rotatedNewer = 0;
    }
    copy = c.resized;
  }
  // The copy's centre stays where the unrotated, unscaled picture's would be.
  c.centringX = static_cast<float>(Width(c.loaded) - Width(copy)) * 0.5f;
  c.centringY = static_cast<float>(Height(c.loaded) - Height(copy)) * 0.5f;
  return copy;
}

void DrawImage(ImageBuffer* image, const CadOverlayPlacement& placement) {
  ImageCache& c = C();
  std::lock_guard<std::mutex> hold(c.lock);
  if (c.loaded == nullptr || !std::isfinite(placement.rotation)) return;
  ImageBuffer* copy = CopyInUse(c, FoldAngle(placement.rotation));
  if (copy == nullptr) return;
  auto truncated = [](double v) {
    return static_cast<int>(std::isfinite(v) ? std::clamp(v, -kFarAway, kFarAway) : 0.0);
  };
  const NXR_POINT_2Di at{truncated(double(c.values.offsetX) + c.centringX),
                         truncated(double(c.values.offsetY) + c.centringY)};
  // A transparency from a setup file or an edit outside 0..1 would make the
  // library refuse and the overlay vanish without a word.
  const float t = std::isnan(c.values.transparency) ? 0.5f : std::clamp(c.values.transparency, 0.0f, 1.0f);
  NXR_ImageOverlayKeyed(image, copy, c.values.type, c.key, at, t);
}

// The common frame: the image's pen kept, the overlay's set, the kind
// drawn, the kept pen set back.
void Draw(ImageBuffer* image, const LiveImageOverlaySettings& s) {
  if (!Drawable(s.kind)) return;
  int status = 0;
  const LineParameters kept = NXR_DrawingGetLineParameters(image, &status);
  if (status != 0) return;
  const LineParameters pen{s.lineWidth, s.lineStyle, RgbColor{s.lineColor.r, s.lineColor.g, s.lineColor.b}};
  NXR_DrawingSetLineParameters(image, &pen);
  const CadOverlayPlacement placement = DXFOverlay_GetPlacement();
  switch (s.kind) {
    case kOverlayCrosshair:
      DrawCrosshair(image, placement, Displacement(placement));
      break;
    case kOverlayBullseye:
      DrawBullseye(image, s.rings, placement);
      break;
    case kOverlayBuilder: {
      RgbColor matte = kMatte;
      NXR_SuperimposeImageWithMatte(OverlayBuilder_GetOverlay(), &matte, image);
      break;
    }
    case kOverlayCad:
      DrawCad(image, s.lineColor);
      break;
    case kOverlayImage:
      DrawImage(image, placement);
      break;
    default:
      break;
  }
  NXR_DrawingSetLineParameters(image, &kept);
}

// The message of a failed read, shown once the cache lock is released.
std::string ReadFailure(int code, const std::string& extension, int status) {
  switch (code) {
    case 1:
      return "Invalid TIFF format";
    case 2:
    case 22:
      if (status >= 150 && status <= 152) return "IJL Library Error";
      return status == 153 ? "Invalid JPEG format" : "";
    case 3:
      return "Invalid BMP format";
    default:
      return "\"" + extension + "\" : " + "Unknown graphics file format extension";
  }
}

ImageBuffer* ReadByCode(int code, const std::string& path, int* status) {
  switch (code) {
    case 1:
      return NXR_ReadTIFFImageFile(path.c_str(), status);
    case 2:
    case 22:
      return NXR_ReadJPEGImageFile(path.c_str(), status);
    case 3:
      return NXR_ReadWindowsBitmapFile(path.c_str(), status);
    default:
      *status = -1;
      return nullptr;
  }
}

int KindIsCrosshair() { return LiveImageOverlay_GetKind() == kOverlayCrosshair ? 1 : 0; }
void SwitchToCrosshair() { LiveImageOverlay_SetKind(kOverlayCrosshair); }
void Offset(float* x, float* y) {
  const CadOverlayPlacement p = DXFOverlay_GetPlacement();
  if (x) *x = p.translationX;
  if (y) *y = p.translationY;
}

}  // namespace

// The hooks of the subsystems below: the display hub's blit, the
// distortion calibrations' crosshair, live video's start and stop, and the
// Motion Control window's zero-on-centre procedure.
void LiveImageOverlay_RegisterHooks() {
  Display_RegisterBlitOverlay(BlitOverlay::kLiveImageOverlay, &LiveImageOverlay_DrawOnDisplay);
  DistortionCorrection_SetLiveOverlayHooks({&LiveImageOverlay_GetKind, &LiveImageOverlay_SetKind});
  Acquisition_SetLiveOverlayHooks({&LiveImageOverlay_IsSheetOpen, &LiveImageOverlay_ReloadImageFile,
                                   [] { DXFOverlay_PrepareDrawing(); }, &LiveImageOverlay_DrawOverlays,
                                   &DXFOverlay_OpenWithLiveVideo, &DXFOverlay_CloseTranslationRotation,
                                   [] {
                                     if (DXFOverlay_IsAutoAlignRunning() == 1) DXFOverlay_FinishAutoAlign();
                                   },
                                   [] { DXFOverlay_OpenCadNavigator(1); }, &DXFOverlay_CloseCadNavigatorWithLiveVideo,
                                   &DXFOverlay_CancelResultOutput});
  MotionControl_SetWindowLiveOverlayHooks({&KindIsCrosshair, &SwitchToCrosshair, &Offset});
}

LiveImageOverlaySettings LiveImageOverlay_GetSettings() {
  LiveImageOverlaySettings out;
  {
    Settings& s = S();
    std::lock_guard<std::mutex> hold(s.lock);
    out.kind = s.kind;
    out.rings = s.rings;
    out.lineWidth = s.lineWidth;
    out.addWhenFreezing = s.addWhenFreezing;
    out.moveEnabled = s.moveEnabled;
    out.cadLineStyles = s.cadLineStyles;
    out.cadColors = s.cadColors;
    out.imagePath = s.imagePath;
  }
  const CadOverlaySettings cad = DXFOverlay_GetOverlaySettings();
  out.lineStyle = cad.defaultLineStyle;
  out.lineColor = cad.defaultColor;
  out.followStage = cad.followStage;
  return out;
}

void LiveImageOverlay_SetSettings(const LiveImageOverlaySettings& in) {
  {
    Settings& s = S();
    std::lock_guard<std::mutex> hold(s.lock);
    s.kind = in.kind;
    s.rings = in.rings;
    s.lineWidth = in.lineWidth;
    s.addWhenFreezing = in.addWhenFreezing;
    s.moveEnabled = in.moveEnabled;
    s.cadLineStyles = in.cadLineStyles;
    s.cadColors = in.cadColors;
    s.imagePath = in.imagePath;
  }
  CadOverlaySettings cad = DXFOverlay_GetOverlaySettings();
  cad.defaultLineStyle = in.lineStyle;
  cad.defaultColor = in.lineColor;
  cad.followStage = in.followStage;
  DXFOverlay_SetOverlaySettings(cad);
}

int LiveImageOverlay_GetKind() {
  std::lock_guard<std::mutex> hold(S().lock);
  return S().kind;
}
void LiveImageOverlay_SetKind(int kind) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().kind = kind;
}

OverlayImageSettings LiveImageOverlay_GetImageSettings() {
  std::lock_guard<std::mutex> hold(C().lock);
  return C().values;
}
void LiveImageOverlay_SetImageSettings(const OverlayImageSettings& settings) {
  std::lock_guard<std::mutex> hold(C().lock);
  C().values = settings;
}

void LiveImageOverlay_InitDefaults() {
  LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  s.lineWidth = 1;
  s.lineStyle = 0;
  s.lineColor = CadRgb{255, 0, 0};
  s.addWhenFreezing = 0;
  s.cadLineStyles = 0;
  s.cadColors = 0;
  LiveImageOverlay_SetSettings(s);
  CadMappingSettings mapping;
  mapping.factorDecimals = 3;
  DXFOverlay_SetMappingSettings(mapping);
}

void LiveImageOverlay_DrawOnDisplay(ImageBuffer* image) {
  if (image == nullptr || Acquisition_IsLiveVideoOn() != 1) return;
  const LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  // Another thread drawing the CAD overlay keeps this one out of it.
  if (s.kind == kOverlayCad && DXFOverlay_IsDrawingBusy() == 1) return;
  Draw(image, s);
}

void LiveImageOverlay_DrawOverlays(ImageBuffer* image) {
  if (image == nullptr) return;
  const LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  if (s.addWhenFreezing != 1) return;
  Draw(image, s);
}

int LiveImageOverlay_MeasureFrame(ImageBuffer* image) {
  if (image == nullptr) return 0;
  const LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  if (s.addWhenFreezing == 1) {
    Draw(image, s);
    return 1;
  }
  // The pass/fail reads the pixels before anything is drawn, so a copy is
  // measured exactly as the frame would be, and the frame stays as captured.
  int status = 0;
  ImageBuffer* copy = NXR_CreateCompatibleImageBuffer(image, &status);
  const bool copied = copy != nullptr && status == 0 && NXR_CopyImage(copy, image) == 0;
  if (copied) Draw(copy, s);
  Drop(copy);
  return copied ? 1 : 0;
}

int LiveImageOverlay_IsActive() {
  const LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  if (s.moveEnabled != 1) return 0;
  switch (s.kind) {
    case kOverlayCrosshair:
    case kOverlayBullseye:
      return 1;
    case kOverlayCad:
      return gCadDrawingShown.load() == 1 ? 1 : 0;
    case kOverlayImage:
      return s.imagePath.empty() ? 0 : 1;
    default:
      return 0;
  }
}

int LiveImageOverlay_ReadImageFile(plat::Window* owner, const std::string& path) {
  if (LiveImageOverlay_GetKind() != kOverlayImage) return 0;
  std::string extension;
  int length = 0;
  const int code = App_GetFileExtensionCode(path, &extension, &length);
  if (App_FileExists(path) != 1) {
    const std::string text = std::string("Error opening the Overlay Image file specified in the Live Image Overlay menu: ") +
                             "\"" + path + "\".\n" + "The file is invalid or cannot be found.";
    App_MessageBox(owner, text.c_str(), "ERROR!", 0);
    return 0;
  }
  // Read outside the cache lock: live video keeps drawing the old picture
  // meanwhile, and a message box never holds it.
  int status = 0;
  ImageBuffer* fresh = ReadByCode(code, path, &status);
  if (fresh != nullptr && status != 0) Drop(fresh);
  ImageCache& c = C();
  if (fresh == nullptr) {
    {
      std::lock_guard<std::mutex> hold(c.lock);
      Drop(c.loaded);
    }
    const std::string text = ReadFailure(code, extension, status);
    if (!text.empty()) App_MessageBox(owner, text.c_str(), "ERROR!", 0);
    return 0;
  }
  // Browse starts where the picture was found (no trailing separator, as
  // every folder of the program).
  std::string folder = App_GetDirectoryFromPath(path);
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  if (!folder.empty()) App_Folders().images = folder;
  std::lock_guard<std::mutex> hold(c.lock);
  Drop(c.loaded);
  c.loaded = fresh;
  // Until the next drawing rotates it, the copy is the picture itself.
  Drop(c.rotated);
  ImageBuffer* plain = NXR_CreateCompatibleImageBuffer(c.loaded, &status);
  if (plain == nullptr || status != 0 || NXR_CopyImage(plain, c.loaded) != 0) {
    Drop(plain);
    return 0;
  }
  c.rotated = plain;
  c.rebuild = 1;
  return 1;
}

int LiveImageOverlay_ReloadImageFile(plat::Window* owner) {
  const LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  if (s.kind != kOverlayImage) return 1;
  return LiveImageOverlay_ReadImageFile(owner, s.imagePath);
}

void LiveImageOverlay_ResetImagePlacement() {
  ImageCache& c = C();
  std::lock_guard<std::mutex> hold(c.lock);
  c.values.transparency = 0.5f;
  c.rotatedAngle = 0;
  c.rebuild = 1;
  c.values.scaling = 1.0f;
  c.centringX = c.centringY = 0;
  ImageBuffer* current = App_CurrentImage();
  if (current != nullptr && c.loaded != nullptr) {
    c.values.offsetX = static_cast<float>(Width(current)) * 0.5f - static_cast<float>(Width(c.loaded)) * 0.5f;
    c.values.offsetY = static_cast<float>(Height(current)) * 0.5f - static_cast<float>(Height(c.loaded)) * 0.5f;
  }
}

void LiveImageOverlay_SetImageRebuildFlag(int value) {
  std::lock_guard<std::mutex> hold(C().lock);
  C().rebuild = value;
}

void LiveImageOverlay_FreeImages() {
  ImageCache& c = C();
  std::lock_guard<std::mutex> hold(c.lock);
  Drop(c.loaded);
  Drop(c.rotated);
  Drop(c.resized);
  OverlayBuilder_Free();
}

void LiveImageOverlay_SetCadDrawingShown(int shown) { gCadDrawingShown.store(shown); }
int LiveImageOverlay_IsCadDrawingShown() { return gCadDrawingShown.load(); }

void LiveImageOverlay_SetMaterialDrawer(void (*draw)(ImageBuffer* image)) {
  App_NoteRegistration("LiveImageOverlay_SetMaterialDrawer", draw != nullptr);
  gMaterialDrawer.store(draw);
}

}  // namespace app
