// Drawing-to-image mapping, overlay placement and the stage-follow offset.
#include "cad/cad_mapping.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "cad/dxf_overlay.h"
#include "cad/register.h"
#include "calibration/calibration.h"
#include "motion/control_window_hooks.h"
#include "motion/encoder_readout.h"
#include "motion/motion_control.h"
#include "motion/parcentrality.h"
#include "motion/tracking_axes.h"
#include "nxr/image.h"
#include "settings/units.h"

namespace app {
namespace {

// Turns drawing coordinates into image pixels and back, and keeps the shared settings and
// placement that decide how. A thread first calls DXFOverlay_SetupImageMapping, which copies the
// shared records under the lock and derives scales and offsets into that thread's own mapping
// record; the point functions then use that record alone for settings and placement. The forward
// path rotates, adds the stage-follow offset, then scales and aligns, and the inverse undoes these
// in the opposite order. The remaining functions edit the shared placement or hand accessors to
// the units, parcentrality and motion modules. Such edits reach a thread's mapping only at its
// next setup.
constexpr double kTiny = 1e-10;
constexpr double kRadiansPerDegree = 0.017453292519943278;
constexpr double kTwoPi = 6.28318530717958;

// Held just long enough to copy the records or make one edit. It is not recursive, so nothing that
// runs under it may call a function here that locks again.
std::mutex gLock;  // guards the three records below
CadOverlaySettings gOverlay;
CadMappingSettings gMappingSettings;
CadOverlayPlacement gPlacement;

// What one thread's last setup saw and derived: mapping a point uses these,
// so the forward and inverse transforms of one setup always agree.
struct ThreadMapping {
  // The settings, scales and offsets in pixels; the placement and follow flag beside it are those
  // of the same setup, so a change made by another thread between two points cannot split a pass.
  CadImageMapping derived;
  CadOverlayPlacement placement;
  std::int32_t followStage = 1;
};
// Each thread starts with the defaults, where both scales are 0; mapping a point before any setup
// then leaves it where it was.
thread_local ThreadMapping tMapping;

// The three shared records copied under a single lock, so that a setup never pairs new settings
// with an old placement.
struct Snapshot {
  CadOverlaySettings overlay;
  CadMappingSettings mapping;
  CadOverlayPlacement placement;
};
Snapshot TakeSnapshot() {
  std::lock_guard<std::mutex> lock(gLock);
  return {gOverlay, gMappingSettings, gPlacement};
}

// The drawing the rotation centre comes from: set 0, mirrored while the mirror flag is on.
const CadDrawing* RotationDrawing(const CadOverlayPlacement& p) {
  return p.mirror == 1 ? DXFOverlay_GetMirroredDrawing(kSetNominal) : DXFOverlay_GetDrawing(kSetNominal);
}

// Turns the point in place about the chosen centre by sign times the placement's angle, so +1 and
// -1 undo each other. Without a nominal drawing the point stays as it is, whichever centre is
// chosen. With the angle at 90 and the centre at (0, 0), (10, 0) becomes (0, 10).
void Rotate(const CadOverlayPlacement& p, double point[2], double sign) {
  const CadDrawing* d = RotationDrawing(p);
  if (d == nullptr) return;
  double a = 0, b = 0;
  if (p.centreMode == kRotateAboutOrigin) {
    // Unmirrored, the origin is (0, 0), which a and b already hold; mirroring moves it, so the
    // mirrored position is needed.
    if (p.mirror == 1) a = p.mirroredOriginX, b = p.mirroredOriginY;
  } else if (p.centreMode == kRotateAboutCentre) {
    // This is the centre of the nominal drawing, not of the drawing being mapped, so other
    // drawings turn about the same point and stay in register with it.
    a = d->centreX, b = d->centreY;
  } else if (p.centreMode == kRotateAboutUserPoint) {
    if (p.mirror == 1)
      a = p.mirroredUserCentreX, b = p.mirroredUserCentreY;
    else
      a = p.userCentreX, b = p.userCentreY;
  }
  const double dx = point[0] - a, dy = point[1] - b;
  double theta = std::atan2(dy, dx);
  if (theta < 0) theta += kTwoPi;
  const double r = std::sqrt(dx * dx + dy * dy);
  // The stored angle is in degrees, so the sum is made in degrees and turned back to radians. A
  // point straight below the centre has theta at 270 degrees after the wrap; turning it by +30
  // gives 300.
  const double turned = (theta / kRadiansPerDegree + sign * static_cast<double>(p.rotation)) * kRadiansPerDegree;
  point[0] = r * std::cos(turned) + a;
  point[1] = r * std::sin(turned) + b;
}

// The direction signs of the tracked stage axes, read once for a run of
// points (1 where an axis is not tracked).
struct FollowSigns {
  double x = 1.0, y = 1.0;
};
// Asks motion control for a sign only when following is on, positions were given and the axis
// index lies in 0 to 19. StageFollowXY makes the same tests, so the default 1 is never applied to
// an untracked axis.
FollowSigns ReadFollowSigns(int follow, const CadOverlayPlacement& p, const float* axes) {
  FollowSigns s;
  if (follow != 1 || axes == nullptr) return s;
  if (p.stageAxisX >= 0 && p.stageAxisX < kAxisCount) s.x = MotionControl_GetAxisDirectionSign(p.stageAxisX);
  if (p.stageAxisY >= 0 && p.stageAxisY < kAxisCount) s.y = MotionControl_GetAxisDirectionSign(p.stageAxisY);
  return s;
}

// On two values rather than an array: the mapping of every section point
// keeps them in registers, where an array written a half at a time and
// read whole stalled each call.
[[gnu::always_inline]] inline void StageFollowXY(int follow, const CadOverlayPlacement& p, double& x, double& y,
                                                 const float* axes, double sign, const FollowSigns& signs) {
  // Each coordinate moves by sign * direction * (axis position + stage offset). With the axis at
  // 12.5, an offset of -2.5 and a direction of -1, the forward pass adds -10 to x and the inverse
  // adds 10. An axis index outside 0 to 19 leaves its own coordinate alone and the other still
  // follows.
  if (follow != 1 || axes == nullptr) return;
  if (p.stageAxisX >= 0 && p.stageAxisX < kAxisCount)
    x += sign * signs.x * (static_cast<double>(axes[p.stageAxisX]) + static_cast<double>(p.stageOffsetX));
  if (p.stageAxisY >= 0 && p.stageAxisY < kAxisCount)
    y += sign * signs.y * (static_cast<double>(axes[p.stageAxisY]) + static_cast<double>(p.stageOffsetY));
}

void StageFollow(int follow, const CadOverlayPlacement& p, double point[2], const float* axes, double sign) {
  StageFollowXY(follow, p, point[0], point[1], axes, sign, ReadFollowSigns(follow, p, axes));
}

// Runs a read-modify-write of the placement under one lock, so two threads adding to the same
// offset cannot lose a step. The edit must stay short and must not call the getters or setters
// here, which would lock the same mutex again.
template <typename Edit>
void EditPlacement(Edit&& edit) {
  std::lock_guard<std::mutex> lock(gLock);
  edit(gPlacement);
}

// The stage-follow offset is held in the current linear unit, so a units
// switch rescales it; the translation and the user offset are metres.
void RescaleStageOffset(float linearRatio, float) {
  // The ratio is applied to the stored value, so an offset of 2 with a ratio of 25.4 becomes 50.8:
  // the same length in the new unit.
  EditPlacement([&](CadOverlayPlacement& p) { p.stageOffsetX *= linearRatio, p.stageOffsetY *= linearRatio; });
}
// At namespace scope because its address is what gets registered, and it has to stay valid after
// the registering call returns.
const UnitsListener kUnitsListener{&RescaleStageOffset, nullptr};

}  // namespace

void DXFOverlay_RegisterUnitsListener() {
  Units_RegisterListener(&kUnitsListener);
}

// The stage configuration keeps the tracking axes in its file and edits
// them in its dialog; they live here.
void DXFOverlay_RegisterTrackingAxes() {
  // Each accessor takes the lock for itself, so motion code may call them from any thread that
  // does not already hold it.
  MotionControl_SetOverlayTrackingHooks({&DXFOverlay_GetStageAxisX, &DXFOverlay_GetStageAxisY,
                                         &DXFOverlay_SetStageAxisX, &DXFOverlay_SetStageAxisY});
}

// The parcentrality correction keeps an overlay translation per
// magnification and swaps it in when the lens changes.
void DXFOverlay_RegisterParcentralityHooks() {
  ParcentralityOverlayHooks h;
  h.getTranslation = [](float* x, float* y) {
    const CadOverlayPlacement p = DXFOverlay_GetPlacement();
    *x = p.translationX;
    *y = p.translationY;
  };
  h.setTranslation = [](float x, float y) {
    // Both coordinates change under one lock, so no setup can see the x of one lens with the y of
    // another. The zero references are left as they are.
    EditPlacement([&](CadOverlayPlacement& p) { p.translationX = x, p.translationY = y; });
  };
  MultiMagParcentrality_SetOverlayHooks(h);
}

// The Motion Control window waits for an auto-align, and keeps the overlay
// on the part when it zeroes or sets a tracking axis.
void DXFOverlay_RegisterMotionWindowHooks() {
  // The add functions let an axis be renumbered without moving the overlay. What counts is axis
  // position plus offset: zeroing an axis that reads 12.5 and adding 12.5 to the offset leaves the
  // sum, and so the drawing, in place.
  MotionControl_SetWindowOverlayHooks({&DXFOverlay_IsAutoAlignRunning, &DXFOverlay_AddStageOffsetX,
                                       &DXFOverlay_AddStageOffsetY, &DXFOverlay_AddStageOffset});
}

CadOverlaySettings DXFOverlay_GetOverlaySettings() {
  std::lock_guard<std::mutex> lock(gLock);
  return gOverlay;
}
void DXFOverlay_SetOverlaySettings(const CadOverlaySettings& settings) {
  std::lock_guard<std::mutex> lock(gLock);
  gOverlay = settings;
}
CadMappingSettings DXFOverlay_GetMappingSettings() {
  std::lock_guard<std::mutex> lock(gLock);
  return gMappingSettings;
}
void DXFOverlay_SetMappingSettings(const CadMappingSettings& settings) {
  std::lock_guard<std::mutex> lock(gLock);
  gMappingSettings = settings;
}
CadOverlayPlacement DXFOverlay_GetPlacement() {
  std::lock_guard<std::mutex> lock(gLock);
  return gPlacement;
}
// Replaces the whole record, including the stage offset and axes; changes to single fields go
// through EditPlacement, which cannot overwrite another thread's edit of a different field.
void DXFOverlay_SetPlacement(const CadOverlayPlacement& placement) {
  std::lock_guard<std::mutex> lock(gLock);
  gPlacement = placement;
}

// The stage offset, tracking axes, mirror flag and centre of rotation are kept.
void DXFOverlay_ResetPlacement() {
  EditPlacement([](CadOverlayPlacement& p) {
    p.translationX = p.translationY = 0;
    p.translationRefX = p.translationRefY = 0;
    p.rotation = 0;
    p.rotationRef = 0;
  });
  // Runs after the lock is released, because the parcentrality hooks registered above take the
  // same lock.
  for (int magnification = 0; magnification < 3; ++magnification)
    MultiMagParcentrality_ClearOverlayTranslation(magnification);
}

// Returns a copy, so it keeps its values when this thread runs another setup.
CadImageMapping DXFOverlay_GetImageMapping() { return tMapping.derived; }

// Must return 0 on this thread before points are mapped for the image and drawing. It gives 100
// for a missing argument and 84 when the image size cannot be read; by then part of the record has
// already been replaced.
int DXFOverlay_SetupImageMapping(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 100;
  // The lock is released again before the calibration, units and parcentrality calls below, so
  // none of them can run into it.
  const Snapshot snap = TakeSnapshot();
  CadImageMapping& m = tMapping.derived;
  tMapping.placement = snap.placement;
  tMapping.followStage = snap.overlay.followStage;
  m.settings = snap.mapping;

  const CalibrationCoefficients pixel = Calibration_GetCurrentScaleXY();
  // Metres per pixel: the offsets, held in metres, are divided by it to give pixels.
  m.pixelSizeX = pixel.X;
  m.pixelSizeY = pixel.Y;
  m.drawingWidth = drawing->maxX - drawing->minX;
  m.drawingHeight = drawing->maxY - drawing->minY;
  int status = 0;
  const int width = NXR_GetImageWidth(image, &status);
  if (status != 0) return 84;
  m.imageWidth = width;
  const int height = NXR_GetImageHeight(image, &status);
  if (status != 0) return 84;
  m.imageHeight = height;

  m.imageCentreX = width * 0.5;
  m.imageCentreY = height * 0.5;
  // A pixel size of 0 (no calibration) must not turn the offsets into infinities.
  m.userOffsetPixelsX = std::fabs(m.pixelSizeX) > kTiny ? double(m.settings.userOffsetX / m.pixelSizeX) : 0.0;
  m.userOffsetPixelsY = std::fabs(m.pixelSizeY) > kTiny ? double(m.settings.userOffsetY / m.pixelSizeY) : 0.0;

  // Drawing units per metre, since the drawing is in the current linear unit while the pixel size
  // is in metres.
  const float k = Units_GetLinearFactor(Units_GetLinearUnit());
  switch (m.settings.scaleMode) {
    case kScaleCalibrated:
      // Drawing units per pixel, the inverse of what the two other modes store, so calibrated
      // mapping divides by it. With 0.000005 m per pixel and 1000 mm per metre the scale is 0.005,
      // and 1 mm covers 200 pixels.
      m.scaleX = m.pixelSizeX * k;
      m.scaleY = m.pixelSizeY * k;
      break;
    case kScaleFit: {
      // The drawing fills the pixel centres 0 .. width - 1 (height - 1) in
      // the tighter direction, about the middle of that span, so that a
      // frame round the drawing lies whole on the image's first and last
      // rows and columns (fast draw drops any piece with an end outside).
      // In double: a float32 scale rounded up would put an edge a hair out.
      const double spanX = std::max(width - 1, 1), spanY = std::max(height - 1, 1);
      // A drawing with no width gets a huge ratio here, so the height decides the scale, and the
      // other way round below.
      const double rx = std::fabs(m.drawingWidth) > kTiny ? std::fabs(spanX / m.drawingWidth) : 1e10;
      const double ry = std::fabs(m.drawingHeight) > kTiny ? std::fabs(spanY / m.drawingHeight) : 1e10;
      // One scale for both directions keeps the drawing's proportions. A 100 by 100 drawing in a
      // 1001 by 501 image gives 10 and 5, so 5 is taken: its height fills rows 0 to 500 and its
      // width covers 500 of the 1000 pixels available.
      m.scaleX = m.scaleY = ry < rx ? ry : rx;
      break;
    }
    case kScaleFactor: {
      const float perPixelX = m.pixelSizeX * k, perPixelY = m.pixelSizeY * k;
      // Pixels per drawing unit, the user's factor times true size: with 0.005 mm per pixel, a
      // factor of 2 gives 400 pixels per mm.
      if (std::fabs(perPixelX) > kTiny) m.scaleX = m.settings.userScale / double(perPixelX);
      if (std::fabs(perPixelY) > kTiny) m.scaleY = m.settings.userScale / double(perPixelY);
      break;
    }
    default:
      break;
  }

  float parX = 0, parY = 0;
  MultiMagParcentrality_GetOffset(&parX, &parY);
  // The lens correction and the overlay translation are both in metres, so they are added first
  // and converted to pixels once.
  const float shiftX = parX + snap.placement.translationX, shiftY = parY + snap.placement.translationY;
  const double tx = std::fabs(m.pixelSizeX) > kTiny ? shiftX / double(m.pixelSizeX) : 0.0;
  const double ty = std::fabs(m.pixelSizeY) > kTiny ? shiftY / double(m.pixelSizeY) : 0.0;

  // The offsets of every alignment are filled in whatever the mode, and the point functions pick
  // the pair they need. Fit centres on the middle of the pixel centres, 499.5 for a width of 1000,
  // where the other modes use 500, and it leaves the user offset out.
  m.fitOffsetX = (width - 1) * 0.5 + tx;
  m.fitOffsetY = (height - 1) * 0.5 + ty;
  m.matchOffsetX = m.imageCentreX + m.userOffsetPixelsX + tx;
  m.matchOffsetY = m.imageCentreY + m.userOffsetPixelsY + ty;
  m.cornerOffsetX = m.userOffsetPixelsX + tx;
  m.cornerOffsetY = m.userOffsetPixelsY + ty;
  m.centreOriginOffsetX = m.matchOffsetX;
  m.centreOriginOffsetY = m.matchOffsetY;
  return 0;
}

namespace {

// Works on local copies and writes the point only at the end, so an unknown scale or origin mode
// leaves it wholly untouched, without even the rotation. The drawing supplies only the centre used
// for alignment.
[[gnu::always_inline]] inline void MapCadPoint(const ThreadMapping& t, const CadDrawing* drawing, double point[2],
                                               const float* axisPositions, const FollowSigns& signs) {
  const CadImageMapping& m = t.derived;
  double x = point[0], y = point[1];
  // Skipping an angle of 0 spares the trigonometry and keeps the coordinates free of its rounding.
  if (t.placement.rotation != 0.0f) {
    double p[2] = {x, y};
    Rotate(t.placement, p, 1.0);
    x = p[0], y = p[1];
  }
  StageFollowXY(t.followStage, t.placement, x, y, axisPositions, 1.0, signs);
  const double cx = drawing->centreX, cy = drawing->centreY;
  const int scale = m.settings.scaleMode, origin = m.settings.originMode;
  // Fit centres the drawing by itself, so the origin mode plays no part.
  if (scale == kScaleFit) {
    point[0] = (x - cx) * m.scaleX + m.fitOffsetX;
    point[1] = (y - cy) * m.scaleY + m.fitOffsetY;
    return;
  }
  if (scale != kScaleCalibrated && scale != kScaleFactor) return;
  double baseX, baseY, offX, offY;
  if (origin == kOriginMatchCentres) {
    baseX = x - cx, baseY = y - cy, offX = m.matchOffsetX, offY = m.matchOffsetY;
  } else if (origin == kOriginBottomLeft) {
    baseX = x, baseY = y, offX = m.cornerOffsetX, offY = m.cornerOffsetY;
  } else if (origin == kOriginCentre) {
    baseX = x, baseY = y, offX = m.centreOriginOffsetX, offY = m.centreOriginOffsetY;
  } else {
    return;
  }
  if (scale == kScaleCalibrated) {
    // A scale too small to divide by leaves that coordinate as it came in.
    if (std::fabs(m.scaleX) > kTiny) point[0] = baseX / m.scaleX + offX;
    if (std::fabs(m.scaleY) > kTiny) point[1] = baseY / m.scaleY + offY;
  } else {
    point[0] = baseX * m.scaleX + offX;
    point[1] = baseY * m.scaleY + offY;
  }
}

}  // namespace

// Null axis positions map the point without stage following. The result is in pixels counted from
// the bottom left and may lie outside the image.
int DXFOverlay_CadPointToImage(const CadDrawing* drawing, double point[2], const float* axisPositions) {
  if (drawing == nullptr) return 84;
  const ThreadMapping& t = tMapping;
  MapCadPoint(t, drawing, point, axisPositions, ReadFollowSigns(t.followStage, t.placement, axisPositions));
  return 0;
}

int DXFOverlay_CadPointsToImage(const CadDrawing* drawing, double (*points)[2], int count,
                                const float* axisPositions) {
  if (drawing == nullptr) return 84;
  // A copy: the thread's mapping is reached through a call the compiler
  // makes again for every point rather than keep its address.
  const ThreadMapping t = tMapping;
  // Read once, so that all the points of a run use the same signs and motion control is not asked
  // again for each.
  const FollowSigns signs = ReadFollowSigns(t.followStage, t.placement, axisPositions);
  for (int i = 0; i < count; ++i) MapCadPoint(t, drawing, points[i], axisPositions, signs);
  return 0;
}

// Uses the thread's last setup just as the forward mapping does, so the two agree only if no other
// setup ran on this thread in between.
int DXFOverlay_ImagePointToCad(const CadDrawing* drawing, double point[2], const float* axisPositions) {
  const CadImageMapping& m = tMapping.derived;
  // Without a drawing the centre-relative rows take the centre as (0, 0).
  const double cx = drawing ? drawing->centreX : 0.0, cy = drawing ? drawing->centreY : 0.0;
  const int scale = m.settings.scaleMode, origin = m.settings.originMode;
  double p[2] = {point[0], point[1]};
  if (scale == kScaleFit) {
    p[0] = std::fabs(m.scaleX) > kTiny ? (point[0] - m.fitOffsetX) / m.scaleX + cx : point[0];
    p[1] = std::fabs(m.scaleY) > kTiny ? (point[1] - m.fitOffsetY) / m.scaleY + cy : point[1];
  } else if ((scale == kScaleCalibrated || scale == kScaleFactor) &&
             (origin == kOriginMatchCentres || origin == kOriginBottomLeft || origin == kOriginCentre)) {
    // Starts with the values for matched centres, where the drawing centre taken off by the
    // forward mapping is added back. The two other origins keep drawing coordinates as they are,
    // so they add 0.
    double offX = m.matchOffsetX, offY = m.matchOffsetY, addX = cx, addY = cy;
    if (origin == kOriginBottomLeft) offX = m.cornerOffsetX, offY = m.cornerOffsetY, addX = addY = 0;
    if (origin == kOriginCentre) offX = m.centreOriginOffsetX, offY = m.centreOriginOffsetY, addX = addY = 0;
    if (scale == kScaleCalibrated) {
      // Calibrated scales are drawing units per pixel, so the inverse multiplies here and divides
      // for a user factor. With a scale of 0.005, a point 200 pixels from the offset lies 1 mm
      // from the base.
      p[0] = (point[0] - offX) * m.scaleX + addX;
      p[1] = (point[1] - offY) * m.scaleY + addY;
    } else {
      p[0] = std::fabs(m.scaleX) > kTiny ? (point[0] - offX) / m.scaleX + addX : point[0];
      p[1] = std::fabs(m.scaleY) > kTiny ? (point[1] - offY) / m.scaleY + addY : point[1];
    }
  }
  // The forward mapping rotates before it follows the stage, so the stage offset has to come off
  // before the point is turned back.
  StageFollow(tMapping.followStage, tMapping.placement, p, axisPositions, -1.0);
  if (tMapping.placement.rotation != 0.0f) Rotate(tMapping.placement, p, -1.0);
  point[0] = p[0];
  point[1] = p[1];
  return 0;
}

// Gives pixels per drawing unit in every mode, turning calibrated scales over: 0.005 becomes 200.
// Both values stay 1 when either scale is too small or a mode is unknown, so callers can multiply
// lengths by them without a test. Returns the array it was given.
double* DXFOverlay_GetDrawingScale(double scale[2]) {
  const CadImageMapping& m = tMapping.derived;
  scale[0] = scale[1] = 1.0;
  if (!(std::fabs(m.scaleX) > kTiny) || !(std::fabs(m.scaleY) > kTiny)) return scale;
  const int origin = m.settings.originMode;
  const bool originValid = origin == kOriginMatchCentres || origin == kOriginBottomLeft || origin == kOriginCentre;
  if (m.settings.scaleMode == kScaleFit || (m.settings.scaleMode == kScaleFactor && originValid)) {
    scale[0] = m.scaleX;
    scale[1] = m.scaleY;
  } else if (m.settings.scaleMode == kScaleCalibrated && originValid) {
    scale[0] = 1.0 / m.scaleX;
    scale[1] = 1.0 / m.scaleY;
  }
  return scale;
}

// These two read the shared placement as it is now, not the thread's last setup, so after an edit
// they can differ from the mapping until the next setup.
void DXFOverlay_RotatePoint(double point[2]) { Rotate(DXFOverlay_GetPlacement(), point, 1.0); }
void DXFOverlay_UnrotatePoint(double point[2]) { Rotate(DXFOverlay_GetPlacement(), point, -1.0); }

// Like the rotation pair above, this and its inverse need no setup, because they take the current
// follow flag and placement together from one snapshot.
void DXFOverlay_ApplyStageFollowOffset(double point[2], const float* axisPositions) {
  const Snapshot snap = TakeSnapshot();
  StageFollow(snap.overlay.followStage, snap.placement, point, axisPositions, 1.0);
}
void DXFOverlay_RemoveStageFollowOffset(double point[2], const float* axisPositions) {
  const Snapshot snap = TakeSnapshot();
  StageFollow(snap.overlay.followStage, snap.placement, point, axisPositions, -1.0);
}

// Adds to the offset in the current linear unit. Changing both coordinates in one edit keeps a
// setup on another thread from seeing only half the move.
void DXFOverlay_AddStageOffset(float dx, float dy) {
  EditPlacement([&](CadOverlayPlacement& p) { p.stageOffsetX += dx, p.stageOffsetY += dy; });
}
void DXFOverlay_AddStageOffsetX(float d) { EditPlacement([&](CadOverlayPlacement& p) { p.stageOffsetX += d; }); }
void DXFOverlay_AddStageOffsetY(float d) { EditPlacement([&](CadOverlayPlacement& p) { p.stageOffsetY += d; }); }
void DXFOverlay_SetStageOffset(float x, float y) {
  EditPlacement([&](CadOverlayPlacement& p) { p.stageOffsetX = x, p.stageOffsetY = y; });
}
void DXFOverlay_SetStageOffsetX(float x) { EditPlacement([&](CadOverlayPlacement& p) { p.stageOffsetX = x; }); }
void DXFOverlay_SetStageOffsetY(float y) { EditPlacement([&](CadOverlayPlacement& p) { p.stageOffsetY = y; }); }
void DXFOverlay_ResetStageOffset() { DXFOverlay_SetStageOffset(0, 0); }
// Either pointer may be null when only one coordinate is wanted; both come from the same copy of
// the placement.
void DXFOverlay_GetStageOffset(float* x, float* y) {
  const CadOverlayPlacement p = DXFOverlay_GetPlacement();
  if (x) *x = p.stageOffsetX;
  if (y) *y = p.stageOffsetY;
}
int DXFOverlay_GetStageAxisX() { return DXFOverlay_GetPlacement().stageAxisX; }
int DXFOverlay_GetStageAxisY() { return DXFOverlay_GetPlacement().stageAxisY; }
// The index is stored unchecked and tested where it is used, so a value outside 0 to 19, such as
// -1, stops the overlay following in that direction.
void DXFOverlay_SetStageAxisX(int axis) { EditPlacement([&](CadOverlayPlacement& p) { p.stageAxisX = axis; }); }
void DXFOverlay_SetStageAxisY(int axis) { EditPlacement([&](CadOverlayPlacement& p) { p.stageAxisY = axis; }); }

}  // namespace app
