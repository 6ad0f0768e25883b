// Auto-align of the CAD overlay: starting a run (its centre of rotation
// made the user centre without moving the overlay), the measurement pass
// over the alignment sections, the step, the stop test and the finish that
// puts the user's centre back, again without moving the overlay.
#include "cad/auto_align.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

#include "acquisition/acquisition.h"
#include "cad/cad_layout.h"
#include "cad/cad_mapping.h"
#include "cad/cad_mirror.h"
#include "cad/dxf_overlay.h"
#include "cad/pass_fail_hooks.h"
#include "cad/translation_rotation.h"
#include "calibration/calibration.h"
#include "common/session.h"
#include "datums/datum_table.h"
#include "drawing/control_sections.h"
#include "drawing/settings.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "nxr/utilities.h"
#include "settings/units.h"

namespace app {
namespace {

constexpr int kNoImage = 70, kNoSections = 71;
constexpr int kPolarityDarkToBright = 0, kBilinear = 1, kNearestToStart = 0;
constexpr double kTinyWeight = 1e-10;
// As long as a drawing waits for the things it depends on.
constexpr std::chrono::milliseconds kLockDeadline{5000};

// The run record. The flags are atomics (set from the GUI thread and the
// Image Overlay step at any time); the rest is written under the drawing
// lock by the start, the finish and the passes inside a drawing.
struct Run {
  std::atomic<int> running{0};
  std::atomic<int> kind{kAutoAlignKindAlign};
  std::atomic<int> abort{0};
  std::atomic<int> passDone{0};
  std::atomic<int> iterations{0};
  std::atomic<int> multiBuffer{0}, firstBuffer{0}, lastBuffer{0}, imageBuffer{0};
  std::atomic<int> mode{kAutoAlignXYRotation};
  float dx = 0, dy = 0, dTheta = 0;
  float sx = 0, sy = 0, wx = 0, wy = 0, sTheta = 0;
  int n = 0;
  double centre[2] = {0, 0};
  int centroidCount = 0;
  float centroidX = 0, centroidY = 0;
  // The placement's centre before the run; restored by the finish only
  // when a start saved it.
  std::atomic<bool> centreSaved{false};
  int savedCentreMode = kRotateAboutCentre;
  float savedUserX = 0, savedUserY = 0;
};

Run& R() {
  static Run run;
  return run;
}

std::mutex gSettingsLock;
AutoAlignSettings gSettings;

AutoAlignSettings Settings() {
  std::lock_guard<std::mutex> hold(gSettingsLock);
  return gSettings;
}

bool Rotates(int mode) { return mode == kAutoAlignXYRotation || mode == kAutoAlignRotation; }
bool ProgramRuns() { return Session_RunState() == kRunRunning; }
bool LiveVideoOn() { return Acquisition_IsLiveVideoOn() == 1; }
bool AnySetupOpen() {
  const CadPassFailWindowHooks& apf = DXFOverlay_PassFailWindows();
  return apf.isSectionSetupActive() == 1 || apf.isEntitySetupActive() == 1;
}

// A multi-buffer centre on a buffer after its first, and on one before its last.
bool LaterCentreBuffer() { return DXFOverlay_IsMultiBufferAutoAlign() == 1 && R().firstBuffer.load() != 1; }
bool EarlierCentreBuffer() { return DXFOverlay_IsMultiBufferAutoAlign() == 1 && R().lastBuffer.load() != 1; }

bool Mirrored() { return DXFOverlay_GetPlacement().mirror == 1; }

CadDrawing* DrawingInUse() {
  return Mirrored() ? DXFOverlay_GetMirroredDrawing(kSetNominal) : DXFOverlay_GetDrawing(kSetNominal);
}

// The control sections a run aligns with (the mirrored set while mirrored);
// `held` keeps the set alive while the caller reads it.
ControlSectionSet* SectionsInUse(std::shared_ptr<ControlSectionSet>* held) {
  *held = Mirrored() ? APF_ShareMirroredControlSections() : APF_ShareControlSections();
  return held->get();
}

// Sections whose vectors all hold the entry (a set is sized once, but a
// bad count must not index past them).
int SectionCount(const ControlSectionSet& s) {
  size_t n = static_cast<size_t>(std::max(0, s.count));
  for (size_t size : {s.location.size(), s.positiveEnd.size(), s.negativeEnd.size(), s.useForAutoAlign.size(),
                      s.alignMode.size(), s.alignDatum.size(), s.positiveTolerance.size(),
                      s.negativeTolerance.size(), s.imageBufferAssociated.size(), s.imageBufferNumber.size(),
                      s.alignedInSeries.size()})
    n = std::min(n, size);
  return static_cast<int>(n);
}

void PixelSize(float* sx, float* sy) {
  const CalibrationCoefficients c = Calibration_GetCurrentScaleXY();
  *sx = c.X;
  *sy = c.Y;
}

NXR_POINT_2Df ToImage(const CadDrawing* drawing, double x, double y, const float* axes) {
  double p[2] = {x, y};
  DXFOverlay_CadPointToImage(drawing, p, axes);
  return NXR_POINT_2Df{static_cast<float>(p[0]), static_cast<float>(p[1])};
}

// The image position of the drawing's centre with the placement as it is.
bool DrawingCentreOnImage(const CadDrawing* drawing, double point[2]) {
  if (drawing == nullptr) return false;
  point[0] = drawing->centreX;
  point[1] = drawing->centreY;
  return DXFOverlay_CadPointToImage(drawing, point, MotionControl_GetAxisPositions()) == 0;
}

// Moves the translation by the drawing centre's shift since p0, so that a
// change of the centre of rotation leaves the overlay where it was. The
// mapping is set up again: a setup takes the placement as it is then.
void KeepInPlace(ImageBuffer* image, const CadDrawing* drawing, const double p0[2]) {
  double p1[2];
  if (DXFOverlay_SetupImageMapping(image, drawing) != 0 || !DrawingCentreOnImage(drawing, p1)) return;
  float sx = 0, sy = 0;
  PixelSize(&sx, &sy);
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.translationX = static_cast<float>(p.translationX - (p1[0] - p0[0]) * sx);
  p.translationY = static_cast<float>(p.translationY - (p1[1] - p0[1]) * sy);
  DXFOverlay_SetPlacement(p);
}

// The placement's centre of rotation as the overlay uses it now.
void PlacementCentre(const CadDrawing* drawing, double centre[2]) {
  const CadOverlayPlacement p = DXFOverlay_GetPlacement();
  const bool mirrored = p.mirror == 1;
  if (p.centreMode == kRotateAboutCentre) {
    centre[0] = drawing->centreX, centre[1] = drawing->centreY;
  } else if (p.centreMode == kRotateAboutUserPoint) {
    centre[0] = mirrored ? p.mirroredUserCentreX : p.userCentreX;
    centre[1] = mirrored ? p.mirroredUserCentreY : p.userCentreY;
  } else {
    centre[0] = mirrored ? p.mirroredOriginX : 0.0;
    centre[1] = mirrored ? p.mirroredOriginY : 0.0;
  }
}

// What one pass reads once.
struct Pass {
  ImageBuffer* image = nullptr;
  const CadDrawing* drawing = nullptr;
  const float* axes = nullptr;
  APFSettings apf;
  int kind = kAutoAlignKindAlign;
  int W = 0, H = 0;
  NXR_POINT_2Df centre{0, 0};
};

// The edge search of an "Align to CAD" section: its band's ends on the
// image and its range, which runs P tolerances each way (from the band's
// far limit where a tolerance is negative and the band lies wholly on one
// side), started at the nominal point's place in it.
struct CadSearch {
  NXR_POINT_2Df A{0, 0}, B{0, 0}, Em{0, 0}, Ep{0, 0};
  float a = 0, c = 0, start = 0.5f;
};

CadSearch SearchOf(const Pass& pass, const ControlSectionSet& s, int j) {
  const double P = pass.apf.searchRangeFactor;
  const double lx = s.location[j].x, ly = s.location[j].y;
  const double ax = s.positiveEnd[j].x, ay = s.positiveEnd[j].y;
  const double bx = s.negativeEnd[j].x, by = s.negativeEnd[j].y;
  const float pos = s.positiveTolerance[j], neg = s.negativeTolerance[j];
  const double epx = pos >= 0 ? lx + P * (ax - lx) : ax - P * (ax - lx);
  const double epy = pos >= 0 ? ly + P * (ay - ly) : ay - P * (ay - ly);
  const double emx = neg >= 0 ? lx - P * (lx - bx) : bx + P * (lx - bx);
  const double emy = neg >= 0 ? ly - P * (ly - by) : by + P * (ly - by);
  CadSearch q;
  q.A = ToImage(pass.drawing, ax, ay, pass.axes), q.B = ToImage(pass.drawing, bx, by, pass.axes);
  q.Ep = ToImage(pass.drawing, epx, epy, pass.axes);
  q.Em = ToImage(pass.drawing, emx, emy, pass.axes);
  const float Pf = static_cast<float>(P);
  q.a = neg >= 0 ? -(neg * Pf) : neg * Pf - neg;
  const float b = pos >= 0 ? pos * Pf : pos - pos * Pf;
  q.c = b - q.a;
  q.start = q.c != 0 ? std::clamp(-q.a / q.c, 0.0f, 1.0f) : 0.5f;
  return q;
}

// The correction of an "Align to CAD" section from the edge G its search
// found at e along the range (status its search's): the edge less the
// nominal point (or, for Fit, less the band's limit on the edge's side).
// False when the section is skipped.
bool AlignToCad(const Pass& pass, const CadSearch& q, NXR_POINT_2Df G, float e, int status, NXR_POINT_2Df L,
                NXR_POINT_2Df* v) {
  if (DXFOverlay_PassFailResults().countPointsInsideBorder(pass.W, pass.H, q.A, q.B) != 2 || status != 0 ||
      !(e >= 0 && e <= 1))
    return false;
  if (pass.kind != kAutoAlignKindFit) {
    *v = NXR_POINT_2Df{G.x - L.x, G.y - L.y};
    return true;
  }
  auto squared = [](NXR_POINT_2Df p, NXR_POINT_2Df r) {
    const double x = p.x - r.x, y = p.y - r.y;
    return x * x + y * y;
  };
  const NXR_POINT_2Df limit = q.a + e * q.c >= 0 ? q.A : q.B;
  if (squared(G, L) <= squared(limit, L)) return false;  // within its band
  *v = NXR_POINT_2Df{G.x - limit.x, G.y - limit.y};
  return true;
}

bool AlignToDatum(const Pass& pass, const ControlSectionSet& s, int j, NXR_POINT_2Df L, NXR_POINT_2Df* v) {
  if (!(L.x >= 0 && L.x <= pass.W && L.y >= 0 && L.y <= pass.H)) return false;
  // Numbers outside the table read as undefined.
  const DatumRecord* datum = ProgTbx_DefinedDatum(s.alignDatum[j]);
  if (datum == nullptr) return false;
  *v = NXR_POINT_2Df{datum->currentX - L.x, datum->currentY - L.y};
  return true;
}

}  // namespace

// ---- settings and state ---------------------------------------------------------------

AutoAlignSettings DXFOverlay_GetAutoAlignSettings() { return Settings(); }

void DXFOverlay_SetAutoAlignSettings(const AutoAlignSettings& settings) {
  std::lock_guard<std::mutex> hold(gSettingsLock);
  const int mode = gSettings.defaultMode;
  gSettings = settings;
  gSettings.maximumIterations = std::clamp(settings.maximumIterations, 1, 100);
  if (settings.defaultMode < kAutoAlignXYRotation || settings.defaultMode > kAutoAlignY) gSettings.defaultMode = mode;
}

int DXFOverlay_GetDefaultAutoAlignMode() { return Settings().defaultMode; }

void DXFOverlay_SetAutoAlignModes(int mode) {
  if (mode < kAutoAlignXYRotation || mode > kAutoAlignY) return;
  {
    std::lock_guard<std::mutex> hold(gSettingsLock);
    gSettings.defaultMode = mode;
  }
  R().mode.store(mode);
}

int DXFOverlay_GetAutoAlignMode() { return R().mode.load(); }

void DXFOverlay_SetAutoAlignMode(int mode) {
  if (mode >= kAutoAlignXYRotation && mode <= kAutoAlignY) R().mode.store(mode);
}

int DXFOverlay_GetAutoAlignKind() { return R().kind.load(); }
int DXFOverlay_IsAutoAlignRunning() { return R().running.load(); }
void DXFOverlay_RequestAutoAlignAbort() { R().abort.store(1); }
void DXFOverlay_SetAutoAlignAbort(int abort) { R().abort.store(abort); }

void DXFOverlay_ClearAutoAlignRunning() {
  R().running.store(0);
  // A later finish has nothing to put back: the drawing it was saved for is gone.
  R().centreSaved.store(false);
}

void DXFOverlay_GetAutoAlignCentre(double centre[2]) {
  centre[0] = R().centre[0];
  centre[1] = R().centre[1];
}

AutoAlignEstimate DXFOverlay_GetAutoAlignEstimate() {
  const Run& r = R();
  return {r.dx, r.dy, r.dTheta, r.iterations.load(), r.n};
}

void DXFOverlay_ResetAutoAlignState(ControlSectionSet* sections) {
  Run& r = R();
  r.iterations.store(0);
  r.abort.store(0);
  r.passDone.store(0);
  if (sections == nullptr) return;
  const int n = SectionCount(*sections);
  for (int j = 0; j < n; ++j) sections->alignedInSeries[j] = 0;
}

// ---- the series of image buffers ------------------------------------------------------

void DXFOverlay_SetAutoAlignMultiBuffer(int on) {
  R().multiBuffer.store(on);
  R().lastBuffer.store(0);
}
void DXFOverlay_SetAutoAlignFirstBuffer(int first) { R().firstBuffer.store(first); }
void DXFOverlay_SetAutoAlignLastBuffer(int last) { R().lastBuffer.store(last); }
void DXFOverlay_SetAutoAlignImageBuffer(int number) { R().imageBuffer.store(number); }
int DXFOverlay_GetAutoAlignImageBuffer() { return R().imageBuffer.load(); }

int DXFOverlay_IsMultiBufferRun() { return ProgramRuns() && R().multiBuffer.load() == 1 ? 1 : 0; }
int DXFOverlay_IsMultiBufferAutoAlign() {
  return DXFOverlay_IsMultiBufferRun() == 1 && R().mode.load() == kAutoAlignXYRotation ? 1 : 0;
}
int DXFOverlay_IsAutoAlignPassStart() {
  return DXFOverlay_IsMultiBufferRun() == 1 && R().firstBuffer.load() != 1 ? 0 : 1;
}
int DXFOverlay_IsAutoAlignPassEnd() {
  return DXFOverlay_IsMultiBufferRun() == 1 && R().lastBuffer.load() != 1 ? 0 : 1;
}

// ---- the centre of rotation ------------------------------------------------------------

double* DXFOverlay_ComputeAutoAlignCentre(double centre[2]) {
  Run& r = R();
  centre[0] = centre[1] = 0;
  ImageBuffer* image = App_CurrentImage();
  const CadDrawing* drawing = DrawingInUse();
  if (image == nullptr || DXFOverlay_GetDrawing(kSetNominal) == nullptr || drawing == nullptr) return centre;
  if (DXFOverlay_SetupImageMapping(image, drawing) != 0) return centre;
  int status = 0;
  const int width = NXR_GetImageWidth(image, &status), height = NXR_GetImageHeight(image, &status);
  const float* axes = MotionControl_GetAxisPositions();
  centre[0] = width * 0.5, centre[1] = height * 0.5;
  DXFOverlay_ImagePointToCad(drawing, centre, axes);

  if (APF_GetSettings().enabled != 1) return centre;
  if (!ProgramRuns() && (!LiveVideoOn() || AnySetupOpen())) return centre;
  std::shared_ptr<ControlSectionSet> held;
  ControlSectionSet* sections = SectionsInUse(&held);
  if (sections == nullptr) return centre;
  Units_ApplyScaleAndUnitsToImage(image);
  const bool multiBufferCentre = DXFOverlay_IsMultiBufferAutoAlign() == 1;
  if (!LaterCentreBuffer()) {
    APF_ClearControlSectionResults(sections);
    r.centroidCount = 0;
    r.centroidX = r.centroidY = 0;
  }
  const int mode = r.mode.load();
  if (mode == kAutoAlignXYRotation) {
    ControlSectionSet& s = *sections;
    const int n = SectionCount(s);
    for (int j = 0; j < n; ++j) {
      if (s.useForAutoAlign[j] != 1 || (multiBufferCentre && s.alignedInSeries[j] == 1)) continue;
      const NXR_POINT_2Df A = ToImage(drawing, s.positiveEnd[j].x, s.positiveEnd[j].y, axes);
      const NXR_POINT_2Df B = ToImage(drawing, s.negativeEnd[j].x, s.negativeEnd[j].y, axes);
      if (DXFOverlay_PassFailResults().countPointsInsideBorder(width - 1, height - 1, A, B) != 2) continue;
      r.centroidCount += 1;
      r.centroidX += s.location[j].x;
      r.centroidY += s.location[j].y;
      if (multiBufferCentre) s.alignedInSeries[j] = 1;
    }
    if (EarlierCentreBuffer()) return centre;
    if (r.centroidCount > 0) {
      const float count = static_cast<float>(r.centroidCount);
      centre[0] = r.centroidX / count;
      centre[1] = r.centroidY / count;
    }
  } else if (mode == kAutoAlignRotation) {
    PlacementCentre(drawing, centre);
  }
  return centre;
}

// ---- a run -----------------------------------------------------------------------------

void DXFOverlay_StartAutoAlign(int kind) {
  if (AnySetupOpen() || kind < kAutoAlignKindAlign || kind > kAutoAlignKindFit) return;
  const DXFOverlay_DrawingLock lock{kLockDeadline};
  if (!lock.Held()) return;
  Run& r = R();
  r.kind.store(kind);
  std::shared_ptr<ControlSectionSet> held;
  ControlSectionSet* sections = SectionsInUse(&held);
  if (sections == nullptr) return;
  const bool earlierBuffer = EarlierCentreBuffer();
  if (!LaterCentreBuffer()) {
    if (!ProgramRuns()) DXFOverlay_SetAutoAlignButtons(0);
    DXFOverlay_ResetAutoAlignState(sections);
  }
  if (Rotates(r.mode.load())) {
    const CadDrawing* drawing = DrawingInUse();
    ImageBuffer* image = App_CurrentImage();
    const bool mapped = drawing != nullptr && image != nullptr && DXFOverlay_SetupImageMapping(image, drawing) == 0;
    double p0[2] = {0, 0};
    bool haveP0 = false;
    if (!earlierBuffer) {
      const CadOverlayPlacement p = DXFOverlay_GetPlacement();
      r.savedCentreMode = p.centreMode;
      r.savedUserX = p.userCentreX, r.savedUserY = p.userCentreY;
      r.centreSaved.store(true);
      haveP0 = mapped && DrawingCentreOnImage(drawing, p0);
    }
    double centre[2];
    DXFOverlay_ComputeAutoAlignCentre(centre);
    r.centre[0] = centre[0], r.centre[1] = centre[1];
    if (earlierBuffer) return;
    // The user centre lives in as-read coordinates.
    const CadDrawing* asRead = DXFOverlay_GetDrawing(kSetNominal);
    if (Mirrored()) DXFOverlay_MirrorX(asRead, &centre[0]);
    CadOverlayPlacement p = DXFOverlay_GetPlacement();
    p.userCentreX = static_cast<float>(centre[0]);
    p.userCentreY = static_cast<float>(centre[1]);
    p.centreMode = kRotateAboutUserPoint;
    DXFOverlay_SetPlacement(p);
    DXFOverlay_SetMirroredRotationCentre(asRead);
    if (haveP0) KeepInPlace(image, drawing, p0);
  }
  if (earlierBuffer) return;
  r.running.store(1);
  DXFOverlay_ResetAutoAlignState(sections);
}

int DXFOverlay_MeasureAutoAlignPass(ImageBuffer* image, const CadDrawing* drawing, ControlSectionSet* sections) {
  Run& r = R();
  r.passDone.store(0);
  Pass pass;
  pass.apf = APF_GetSettings();
  if (pass.apf.enabled != 1) return 0;
  if (image == nullptr) return kNoImage;
  const bool liveVideoMeasures = LiveVideoOn() && !AnySetupOpen();
  if (!ProgramRuns() && DXFOverlay_IsToolCheckInProgress() != 1 && !liveVideoMeasures) return 0;
  if (sections == nullptr) return kNoSections;
  if (drawing == nullptr) return 0;  // a drawing passes its own; nothing to map without one
  ControlSectionSet& s = *sections;
  const int mode = r.mode.load();
  if (DXFOverlay_IsAutoAlignPassStart() == 1) {
    r.sx = r.sy = r.sTheta = r.wx = r.wy = 0;
    r.n = 0;
    APF_ClearControlSectionResults(sections);
  }
  Units_ApplyScaleAndUnitsToImage(image);
  int status = 0;
  pass.W = NXR_GetImageWidth(image, &status) - 1;
  pass.H = NXR_GetImageHeight(image, &status) - 1;
  pass.image = image;
  pass.drawing = drawing;
  pass.axes = MotionControl_GetAxisPositions();
  pass.kind = r.kind.load();
  pass.centre = ToImage(drawing, r.centre[0], r.centre[1], pass.axes);
  const bool multiBuffer = DXFOverlay_IsMultiBufferRun() == 1;
  const int buffer = r.imageBuffer.load();

  const int n = SectionCount(s);
  auto measured = [&](int j) {
    return s.useForAutoAlign[j] == 1 && s.alignedInSeries[j] != 1 &&
           !(multiBuffer && s.imageBufferAssociated[j] == 1 && s.imageBufferNumber[j] != buffer);
  };
  // The edge searches of the pass, made together so that the image is
  // checked once for them all.
  std::vector<int> slot(static_cast<std::size_t>(n), -1);
  std::vector<CadSearch> searches;
  std::vector<NXR_POINT_2Df> firsts, seconds, edges;
  std::vector<float> starts, positions;
  std::vector<int> statuses;
  for (int j = 0; j < n; ++j) {
    if (!measured(j) || s.alignMode[j] != 0) continue;
    slot[j] = static_cast<int>(searches.size());
    searches.push_back(SearchOf(pass, s, j));
    firsts.push_back(searches.back().Em), seconds.push_back(searches.back().Ep);
    starts.push_back(searches.back().start);
  }
  edges.resize(searches.size());
  positions.assign(searches.size(), -1.0f);
  statuses.assign(searches.size(), 1);
  if (!searches.empty())
    NXR_MeasurementGetEdgePointsAlongLineSegments(image, static_cast<int>(searches.size()), firsts.data(),
                                                  seconds.data(), starts.data(), kPolarityDarkToBright,
                                                  pass.apf.edgeThreshold, kBilinear, kNearestToStart, edges.data(),
                                                  positions.data(), statuses.data());
  for (int j = 0; j < n; ++j) {
    if (!measured(j)) continue;
    const NXR_POINT_2Df L = ToImage(drawing, s.location[j].x, s.location[j].y, pass.axes);
    NXR_POINT_2Df v{0, 0};
    bool used = false;
    if (s.alignMode[j] == 1) {
      used = AlignToDatum(pass, s, j, L, &v);
    } else if (s.alignMode[j] == 0) {
      const int k = slot[j];
      used = AlignToCad(pass, searches[k], edges[k], positions[k], statuses[k], L, &v);
    }
    if (!used) continue;
    // Each section pulls x and y in proportion to how far its correction
    // points along that axis.
    const float phi = std::atan2(v.y, v.x);
    const float cx = std::fabs(std::cos(phi)), sy = std::fabs(std::sin(phi));
    r.sx += cx * v.x;
    r.wx += cx;
    r.sy += sy * v.y;
    r.wy += sy;
    if (Rotates(mode)) {
      float turn = std::atan2(L.y + v.y - pass.centre.y, L.x + v.x - pass.centre.x) -
                   std::atan2(L.y - pass.centre.y, L.x - pass.centre.x);
      NXR_MakeSureAngleExpressedInRadiansIsWidthinMinusPiToPlusPi(&turn);
      r.sTheta += turn;
    }
    r.n += 1;
    s.alignedInSeries[j] = 1;
  }

  if (DXFOverlay_IsAutoAlignPassEnd() == 1) {
    if (r.n < 1) {
      r.dx = r.dy = 0;
      if (Rotates(mode)) r.dTheta = 0;
    } else {
      r.dx = std::fabs(r.wx) > kTinyWeight ? r.sx / r.wx : 0.0f;
      r.dy = std::fabs(r.wy) > kTinyWeight ? r.sy / r.wy : 0.0f;
      if (Rotates(mode)) r.dTheta = r.sTheta / static_cast<float>(r.n);
    }
    r.iterations.fetch_add(1);
  }
  r.passDone.store(1);
  return 0;
}

void DXFOverlay_ApplyAutoAlignStep() {
  Run& r = R();
  if (r.passDone.load() != 1) return;
  const AutoAlignSettings settings = Settings();
  const int mode = r.mode.load();
  float sx = 0, sy = 0;
  PixelSize(&sx, &sy);
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  if (mode != kAutoAlignRotation) {
    if (mode != kAutoAlignX) p.translationY += settings.translationAcceleration * r.dy * sy;
    if (mode != kAutoAlignY) p.translationX += settings.translationAcceleration * r.dx * sx;
  }
  if (Rotates(mode)) {
    float degrees = 0;
    NXR_ConvertRadiansToDecimalDegrees(settings.rotationAcceleration * r.dTheta, &degrees);
    p.rotation += degrees;
  }
  DXFOverlay_SetPlacement(p);
}

int DXFOverlay_IsAutoAlignDone() {
  const Run& r = R();
  if (r.abort.load() == 1) return 1;
  if (r.passDone.load() != 1 || DXFOverlay_IsAutoAlignPassEnd() != 1) return 0;
  const AutoAlignSettings settings = Settings();
  const int mode = r.mode.load();
  int converged = 1;
  // Both axes, whatever the mode: an "X only" run whose sections pull
  // along y ends at the iteration limit.
  if (mode != kAutoAlignRotation &&
      (std::fabs(r.dx) >= settings.translationCriterion || std::fabs(r.dy) >= settings.translationCriterion))
    converged = 0;
  if (Rotates(mode) && std::fabs(r.dTheta) >= settings.rotationCriterion) converged = 0;
  return r.iterations.load() >= settings.maximumIterations ? 1 : converged;
}

void DXFOverlay_FinishAutoAlign() {
  Run& r = R();
  {
    // Without the lock (a drawing stuck past the deadline) the run still
    // ends; only the centre stays the run's.
    const DXFOverlay_DrawingLock lock{kLockDeadline};
    if (lock.Held() && r.centreSaved.load()) {
      const CadDrawing* drawing = DrawingInUse();
      ImageBuffer* image = App_CurrentImage();
      double p0[2] = {0, 0};
      const bool haveP0 = drawing != nullptr && image != nullptr &&
                          DXFOverlay_SetupImageMapping(image, drawing) == 0 && DrawingCentreOnImage(drawing, p0);
      CadOverlayPlacement p = DXFOverlay_GetPlacement();
      p.centreMode = r.savedCentreMode;
      p.userCentreX = r.savedUserX, p.userCentreY = r.savedUserY;
      DXFOverlay_SetPlacement(p);
      DXFOverlay_SetMirroredRotationCentre(DXFOverlay_GetDrawing(kSetNominal));
      if (haveP0) KeepInPlace(image, drawing, p0);
    }
    r.centreSaved.store(false);
    r.running.store(0);
    r.multiBuffer.store(0);
    r.lastBuffer.store(0);
  }
  if (!ProgramRuns()) DXFOverlay_SetAutoAlignButtons(1);
  MotionControl_SetOverlayAxisPositions(nullptr);
  r.multiBuffer.store(0);
  r.firstBuffer.store(0);
  r.lastBuffer.store(0);
}

}  // namespace app
