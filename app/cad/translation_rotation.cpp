// The Overlay Translation / Rotation window's operations on the placement:
// the auto-repeat steps, the readouts and targets, re-centring at the stage
// position, the centre-of-rotation changes that keep the overlay in place,
// placing the user centre with the mouse and "Output".
#include "cad/translation_rotation.h"

#include <cmath>
#include <cstdlib>

#include "acquisition/acquisition.h"
#include "cad/cad_mapping.h"
#include "cad/cad_mirror.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "cad/translation_rotation_internal.h"
#include "calibration/calibration.h"
#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "display/display.h"
#include "measure/measure.h"
#include "motion/motion_control.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {

namespace translation_rotation {

namespace {

// Turns button steps, typed targets and mouse clicks into changes of the shared
// CadOverlayPlacement. The functions take a copy, alter it and store it whole, so a copy held
// across another store would undo that store. Translations are in metres and rotations in degrees;
// PixelSize links metres to image pixels. Where a change of centre would shift the overlay, the
// drawing centre's image position is taken first and the translation corrected afterwards. S()
// holds the window, the repeat timers and the state of placing a centre with the mouse.
constexpr double kTiny = 1e-10;
constexpr double kDegreesPerRadian = 57.29578;

// Both angle constants are 0 until DXFOverlay_InitAngleConstants has run.
double gDegreesToRadians = 0;
double gFullTurn = 0;
TranslationRotationTimers gTimers;
PresetterQueries gPresetterQueries;

// The drawing the operator sees, mirrored or as read; callers must handle null.
const CadDrawing* DrawingInUse() {
  return DXFOverlay_GetPlacement().mirror == 1 ? DXFOverlay_GetMirroredDrawing(kSetNominal)
                                                : DXFOverlay_GetDrawing(kSetNominal);
}

// The placement's increments and convention turned into one step.
void ApplyStep(int code) {
  // Codes 1 and 2 step along X, 3 and 4 along Y, 5 and 6 turn. The convention multiplies each
  // step, so a value of -1 reverses all six.
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  const float c = static_cast<float>(p.convention);
  const float i = static_cast<float>(p.currentTranslationIncrement);
  const float r = p.currentRotationIncrement;
  float sx = 0, sy = 0;
  PixelSize(&sx, &sy);
  // An overlay image has its own offsets, which take the increment without the pixel size; its
  // rotation codes still go to the placement below.
  if (code <= 4 && LiveImageOverlay_GetKind() == kOverlayImage) {
    OverlayImageSettings image = LiveImageOverlay_GetImageSettings();
    if (code == 1) image.offsetX -= c * i;
    if (code == 2) image.offsetX += c * i;
    if (code == 3) image.offsetY += c * i;
    if (code == 4) image.offsetY -= c * i;
    LiveImageOverlay_SetImageSettings(image);
  } else {
    // The translation increment counts pixels and is stored as metres: 5 pixels at 2e-6 m per
    // pixel with convention 1 make code 2 add 1e-5 m.
    switch (code) {
      case 1: p.translationX -= i * sx * c; break;
      case 2: p.translationX += i * sx * c; break;
      case 3: p.translationY += i * sy * c; break;
      case 4: p.translationY -= i * sy * c; break;
      case 5: p.rotation -= c * r; break;
      case 6: p.rotation += c * r; break;
      default: return;
    }
    DXFOverlay_SetPlacement(p);
  }
  UpdateMeasurementPoint();
}

// One tick of an auto-repeat timer. The slot's idle flag is 0 while its step runs, so a tick
// arriving from inside that step is dropped instead of stepping twice; the other slots have flags
// of their own.
void TimerStep(int slot, std::uintptr_t id) {
  static constexpr std::uintptr_t kIds[3] = {kTimerMoveX, kTimerMoveY, kTimerRotate};
  if (slot < 0 || slot > 2 || id != kIds[slot]) return;
  RepeatTimer& t = S().timers[slot];
  if (t.idle == 0) return;
  t.idle = 0;
  ApplyStep(t.code);
  t.idle = 1;
}

plat::Window* Owner() {
  return S().window != nullptr ? S().window : App_MainWindow();
}

// A null userCentre changes the mode alone and keeps the stored user point.
void SetPlacementCentre(int mode, const double* userCentre) {
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.centreMode = mode;
  if (userCentre != nullptr) {
    p.userCentreX = static_cast<float>(userCentre[0]);
    p.userCentreY = static_cast<float>(userCentre[1]);
  }
  DXFOverlay_SetPlacement(p);
  // Comes after the store, because the call is handed the drawing only and not the new point.
  if (userCentre != nullptr) DXFOverlay_SetMirroredRotationCentre(DXFOverlay_GetDrawing(kSetNominal));
}

}  // namespace

State& S() {
  static State state;
  return state;
}

// Uses the replacement timer function when one is set, otherwise the platform's; StopTimer chooses
// the same way, so both should be replaced together.
void StartTimer(std::uintptr_t id, unsigned periodMs, plat::TimerProc proc) {
  if (gTimers.start != nullptr) {
    gTimers.start(S().window, id, periodMs, proc);
    return;
  }
  plat::SetTimer(S().window, id, periodMs, proc);
}

void StopTimer(std::uintptr_t id) {
  if (gTimers.kill != nullptr) {
    gTimers.kill(S().window, id);
    return;
  }
  plat::KillTimer(S().window, id);
}

// Must agree with the order of kIds in TimerStep and with TimerProcOf: codes 1 and 2 give slot 0,
// 3 and 4 give slot 1, the rest slot 2.
int TimerSlot(int code) { return code <= 2 ? 0 : code <= 4 ? 1 : 2; }

plat::TimerProc TimerProcOf(int slot) {
  if (slot == 0) return &DXFOverlay_MoveXTimerProc;
  if (slot == 1) return &DXFOverlay_MoveYTimerProc;
  return &DXFOverlay_RotateTimerProc;
}

bool AutoAlignRuns() { return DXFOverlay_IsAutoAlignRunning() != 0; }

// True means the message has been shown and the caller must drop the operation.
bool RefusedDuringAutoAlign(plat::Window* owner) {
  if (!AutoAlignRuns()) return false;
  App_MessageBox(owner, kWaitForAutoAlign, "ERROR!", 0);
  return true;
}

bool IsCadOverlay() { return LiveImageOverlay_GetKind() == kOverlayCad; }
bool ToolShapeDefined() {
  return gPresetterQueries.toolShapeDefined != nullptr && gPresetterQueries.toolShapeDefined() == 1;
}

// A pixel size below kTiny in magnitude gives 0 pixels instead of a huge or infinite value;
// otherwise 1e-5 m at 2e-6 m per pixel is 5 pixels.
double PixelsOf(double metres, double s) { return std::fabs(s) < kTiny ? 0.0 : metres / s; }

void PixelSize(float* sx, float* sy) {
  const CalibrationCoefficients c = Calibration_GetCurrentScaleXY();
  *sx = c.X;
  *sy = c.Y;
}

// The image centre in pixels, moved by the overlay's translation. With pixels counted from 0, a
// width of 640 has its centre at 319.5, and a shift of 5 pixels gives 324.5. On false the point is
// left unset.
bool ShiftedImageCentre(double point[2]) {
  ImageBuffer* image = App_CurrentImage();
  if (image == nullptr) return false;
  int status = 0;
  const int width = NXR_GetImageWidth(image, &status);
  if (status != 0) return false;
  const int height = NXR_GetImageHeight(image, &status);
  if (status != 0) return false;
  const CadOverlayPlacement p = DXFOverlay_GetPlacement();
  float sx = 0, sy = 0;
  PixelSize(&sx, &sy);
  point[0] = (width - 1) * 0.5 + PixelsOf(p.translationX, sx);
  point[1] = (height - 1) * 0.5 + PixelsOf(p.translationY, sy);
  return true;
}

void UpdateMeasurementPoint() {
  if (Measure_IsMeasuring() != 1) return;
  double point[2];
  if (!ShiftedImageCentre(point)) return;
  // The point count is read as the index before Measure_AddPoint is called, so these two calls
  // must keep their order.
  Measure_SetPoint(Measure_GetPointCount(), {static_cast<float>(point[0]), static_cast<float>(point[1])});
  Measure_AddPoint();
}

// Text that reads as infinity or NaN becomes 0, so it cannot reach the placement.
double FiniteNumber(const std::string& text) {
  const double value = plat::AtofC(text.c_str());
  return std::isfinite(value) ? value : 0.0;
}

namespace {

// A length in metres along an axis of pixel size s, as the current unit's text.
std::string LengthText(plat::Window* owner, double metres, double s) {
  ImageBuffer* image = App_CurrentImage();
  if (image == nullptr) return std::string();
  // The conversion works from the scale and unit held by the image, so they are brought up to date
  // first.
  Units_ApplyScaleAndUnitsToImage(image);
  int status = 0;
  const float value = NXR_MeasurementTransformLinearDistanceFromPixelsToCurrentUnits(
      image, static_cast<float>(PixelsOf(metres, s)), &status);
  return Units_FormatValue(owner, image, -1, kKindLength, status == 0 ? value : 0.0f);
}

std::string AngleText(plat::Window* owner, double degrees) {
  // Degrees become radians before the unit's factor is applied: 90 / 57.29578 is about 1.5708.
  const float value = static_cast<float>(degrees / kDegreesPerRadian * Units_GetAngleFactor(Units_GetAngleUnit()));
  return Units_FormatValue(owner, App_CurrentImage(), -1, kKindAngle, value);
}

void SetText(int id, const std::string& text) {
  if (S().window == nullptr) return;
  plat::Window* control = plat::GetDlgItem(S().window, id);
  // Text is set only when it differs, so repeated refreshes with an unchanged value leave the
  // control alone.
  if (control != nullptr && plat::GetWindowText(control) != text) plat::SetWindowText(control, text);
}

// Metres from a length typed in the current unit along an axis of pixel size s.
double MetresOfTyped(const std::string& text, double s) {
  ImageBuffer* image = App_CurrentImage();
  if (image == nullptr) return 0;
  Units_ApplyScaleAndUnitsToImage(image);
  int status = 0;
  const float pixels = NXR_MeasurementTransformLinearDistanceFromCurrentUnitsToPixels(
      image, static_cast<float>(FiniteNumber(text)), &status);
  if (status != 0 || !std::isfinite(pixels)) return 0;
  return pixels * s;
}

}  // namespace

// Shows values relative to the operator's zero: a translation of 3e-5 m with a reference of 1e-5 m
// reads as 2e-5 m in the current unit.
void RefreshReadouts() {
  if (S().window == nullptr) return;
  const CadOverlayPlacement p = DXFOverlay_GetPlacement();
  float sx = 0, sy = 0;
  PixelSize(&sx, &sy);
  SetText(kReadX, LengthText(S().window, p.translationX - p.translationRefX, sx));
  SetText(kReadY, LengthText(S().window, p.translationY - p.translationRefY, sy));
  SetText(kReadAngle, AngleText(S().window, p.rotation - p.rotationRef));
}

void WriteTargets() {
  if (S().window == nullptr) return;
  const CadOverlayPlacement p = DXFOverlay_GetPlacement();
  float sx = 0, sy = 0;
  PixelSize(&sx, &sy);
  SetText(kTargetX, LengthText(S().window, p.targetX - p.translationRefX, sx));
  SetText(kTargetY, LengthText(S().window, p.targetY - p.translationRefY, sy));
  SetText(kTargetAngle, AngleText(S().window, p.targetAngle - p.rotationRef));
}

// Undoes the subtraction made by WriteTargets, so the stored targets are absolute. A field that
// yields 0, including one with an unusable number, puts its target on the reference itself.
void ReadTargets() {
  plat::Window* w = S().window;
  if (w == nullptr) return;
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  float sx = 0, sy = 0;
  PixelSize(&sx, &sy);
  p.targetX = static_cast<float>(MetresOfTyped(plat::GetDlgItemText(w, kTargetX), sx) + p.translationRefX);
  p.targetY = static_cast<float>(MetresOfTyped(plat::GetDlgItemText(w, kTargetY), sy) + p.translationRefY);
  const std::string angle = plat::GetDlgItemText(w, kTargetAngle);
  float radians = std::isfinite(plat::AtofC(angle.c_str())) ? Units_ParseValue(angle.c_str(), kKindAngle) : 0.0f;
  if (!std::isfinite(radians)) radians = 0;
  // The parsed angle is in radians and the placement in degrees: 1.5708 with a reference of 10 is
  // stored as about 100.
  p.targetAngle = static_cast<float>(radians * kDegreesPerRadian + p.rotationRef);
  DXFOverlay_SetPlacement(p);
}

// Gives the image position of the centre of the drawing in use, under the current placement and
// stage position. The mapping must be set up before the point is converted. The point is converted
// in place, so after false its contents must not be used.
bool DrawingCentreOnImage(double point[2]) {
  const CadDrawing* drawing = DrawingInUse();
  if (drawing == nullptr) return false;
  ImageBuffer* image = App_CurrentImage();
  if (image == nullptr || DXFOverlay_SetupImageMapping(image, drawing) != 0) return false;
  point[0] = drawing->centreX;
  point[1] = drawing->centreY;
  return DXFOverlay_CadPointToImage(drawing, point, MotionControl_GetAxisPositions()) == 0;
}

// Moves the overlay back so that its drawing centre lies at p0 again, a position taken before the
// change. If the centre went from x 100 to 110 at 2e-6 m per pixel, translationX drops by 2e-5 m.
// Nothing changes when the centre cannot be mapped.
void KeepInPlace(const double p0[2]) {
  double p1[2];
  if (!DrawingCentreOnImage(p1)) return;
  float sx = 0, sy = 0;
  PixelSize(&sx, &sy);
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.translationX -= static_cast<float>((p1[0] - p0[0]) * sx);
  p.translationY -= static_cast<float>((p1[1] - p0[1]) * sy);
  DXFOverlay_SetPlacement(p);
}

void ChangeCentreMode(int mode, const double* userCentre) {
  double p0[2];
  // Must be taken before the mode changes. If it fails, the new centre still applies, but without
  // the correction that holds the overlay still.
  const bool before = DrawingCentreOnImage(p0);
  SetPlacementCentre(mode, userCentre);
  DXFOverlay_RepaintTranslationRotation();
  if (before) KeepInPlace(p0);
}

void BeginPlacing() {
  State& s = S();
  // Taken when placing starts; the click that ends it corrects the overlay back to this position.
  s.placingStartValid = DrawingCentreOnImage(s.placingStart) ? 1 : 0;
  const CadOverlayPlacement p = DXFOverlay_GetPlacement();
  // Starts from the stored user centre, so a click before any successful mapping keeps that
  // centre.
  s.hover[0] = p.userCentreX, s.hover[1] = p.userCentreY;
  s.hoverMirrored[0] = p.mirroredUserCentreX, s.hoverMirrored[1] = p.mirroredUserCentreY;
  s.placing = 1;
}

void EndPlacing() { S().placing = 0; }

}  // namespace translation_rotation

using namespace translation_rotation;

double DXFOverlay_InitAngleConstants() {
  gDegreesToRadians = 0.017453292519943278;
  gFullTurn = 6.28318530717958;
  return gDegreesToRadians;
}
double DXFOverlay_DegreesToRadians() { return gDegreesToRadians; }
double DXFOverlay_FullTurn() { return gFullTurn; }

void DXFOverlay_SetTranslationRotationTimersForTest(const TranslationRotationTimers& timers) { gTimers = timers; }

void DXFOverlay_SetPresetterQueries(const PresetterQueries& queries) {
  // Notes whether both queries are set; the whole struct is then replaced, so a null field also
  // removes an earlier function.
  App_NoteRegistration("DXFOverlay_SetPresetterQueries",
                       queries.toolShapeDefined != nullptr && queries.toolCheckInProgress != nullptr);
  gPresetterQueries = queries;
}

int DXFOverlay_IsToolShapeDefined() { return ToolShapeDefined() ? 1 : 0; }

int DXFOverlay_IsToolCheckInProgress() {
  return gPresetterQueries.toolCheckInProgress != nullptr && gPresetterQueries.toolCheckInProgress() == 1 ? 1 : 0;
}

void DXFOverlay_MoveXTimerProc(plat::Window*, unsigned, std::uintptr_t id, std::uint32_t) { TimerStep(0, id); }
void DXFOverlay_MoveYTimerProc(plat::Window*, unsigned, std::uintptr_t id, std::uint32_t) { TimerStep(1, id); }
void DXFOverlay_RotateTimerProc(plat::Window*, unsigned, std::uintptr_t id, std::uint32_t) { TimerStep(2, id); }

void DXFOverlay_ApplySpeedIncrements() {
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  // -1 stands for a period that matches none of the three speeds; the increments are then kept.
  int speed = -1;
  if (p.repeatPeriodMs == kPeriodFastMs) speed = kSpeedFast;
  if (p.repeatPeriodMs == kPeriodMediumMs) speed = kSpeedMedium;
  if (p.repeatPeriodMs == kPeriodSlowMs) speed = kSpeedSlow;
  if (speed < 0) return;
  p.currentTranslationIncrement = p.translationIncrements[speed];
  p.currentRotationIncrement = p.rotationIncrements[speed];
  DXFOverlay_SetPlacement(p);
}

void DXFOverlay_SetSpeed(int speed) {
  if (speed < kSpeedSlow || speed > kSpeedFast) return;
  // Indexed by speed, as are the increment arrays, so the order here must follow the speed
  // constants.
  static constexpr int kPeriods[3] = {kPeriodSlowMs, kPeriodMediumMs, kPeriodFastMs};
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.repeatPeriodMs = kPeriods[speed];
  p.currentTranslationIncrement = p.translationIncrements[speed];
  p.currentRotationIncrement = p.rotationIncrements[speed];
  DXFOverlay_SetPlacement(p);
  UpdateButtons();
}

std::int64_t DXFOverlay_GetTranslationRotationWindowPos() {
  // Each half passes through an unsigned 32-bit type, so a negative x does not spread its sign
  // into y: x -1 and y 2 pack to 0x2FFFFFFFF.
  return static_cast<std::int64_t>(static_cast<std::uint32_t>(S().x)) |
         (static_cast<std::int64_t>(static_cast<std::uint32_t>(S().y)) << 32);
}

void DXFOverlay_SetTranslationRotationWindowPos(std::int64_t packed) {
  S().x = static_cast<std::int32_t>(static_cast<std::uint32_t>(packed & 0xFFFFFFFF));
  S().y = static_cast<std::int32_t>(static_cast<std::uint32_t>((packed >> 32) & 0xFFFFFFFF));
  if (S().x != 0 && S().y != 0) S().firstShow = 0;
}

// Makes the current stage position the overlay's new zero, then sets the translation so that the
// drawing centre falls where it would lie if the overlay turned about that centre untranslated.
// The stage offsets are already changed when a later step returns early.
void DXFOverlay_AnchorAtStagePosition() {
  const float* axes = MotionControl_GetAxisPositions();
  const int ax = DXFOverlay_GetStageAxisX(), ay = DXFOverlay_GetStageAxisY();
  // The negated position makes offset and axis cancel out here: at 0.012 the offset becomes
  // -0.012. An axis index out of range leaves that offset as it was.
  if (ax >= 0 && ax < kAxisCount && axes != nullptr) DXFOverlay_SetStageOffsetX(-axes[ax]);
  if (ay >= 0 && ay < kAxisCount && axes != nullptr) DXFOverlay_SetStageOffsetY(-axes[ay]);
  if (!IsCadOverlay()) {
    CadOverlayPlacement p = DXFOverlay_GetPlacement();
    p.translationX = p.translationY = 0;
    p.translationRefX = p.translationRefY = 0;
    DXFOverlay_SetPlacement(p);
    return;
  }
  const CadDrawing* drawing = DrawingInUse();
  if (drawing == nullptr) return;
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  const int mode = p.centreMode;
  if (mode == kRotateAboutCentre) {
    p.translationX = p.translationY = 0;
  } else if (mode == kRotateAboutOrigin || mode == kRotateAboutUserPoint) {
    // Where the centre lies when rotating about itself, against where it
    // lies with the real centre, both without translation.
    CadOverlayPlacement trial = p;
    // The trial placements are really stored, because DrawingCentreOnImage reads the shared
    // placement and takes no other; p keeps the original meanwhile.
    trial.translationX = trial.translationY = 0;
    trial.centreMode = kRotateAboutCentre;
    DXFOverlay_SetPlacement(trial);
    double p1[2], p2[2];
    const bool haveP1 = DrawingCentreOnImage(p1);
    trial.centreMode = mode;
    DXFOverlay_SetPlacement(trial);
    const bool haveP2 = haveP1 && DrawingCentreOnImage(p2);
    if (!haveP2) {
      // Puts the original placement back, since a trial one is stored at this point.
      DXFOverlay_SetPlacement(p);
      return;
    }
    float sx = 0, sy = 0;
    PixelSize(&sx, &sy);
    // Cancels the shift caused by the centre mode: with p1 at x 320, p2 at 350 and 2e-6 m per
    // pixel, translationX becomes -6e-5 m.
    p.translationX = static_cast<float>(-(p2[0] - p1[0]) * sx);
    p.translationY = static_cast<float>(-(p2[1] - p1[1]) * sy);
  }
  // Readouts count from 0 again, so they show the whole translation just set.
  p.translationRefX = p.translationRefY = 0;
  DXFOverlay_SetPlacement(p);
}

void DXFOverlay_OutputButton() {
  if (RefusedDuringAutoAlign(Owner())) return;
  DXFOverlay_RequestResultOutput();
  if (DXFOverlay_GetPlacement().audibleOutput == 1) plat::MessageBeep(plat::kMbIconInformation);
}

int DXFOverlay_IsPlacingRotationCentre() { return S().placing; }

void DXFOverlay_GetRotationCentreHover(int mirrored, double point[2]) {
  const double* source = mirrored == 1 ? S().hoverMirrored : S().hover;
  point[0] = source[0];
  point[1] = source[1];
}

CadRgb DXFOverlay_GetRotationMarkerColor() { return DXFOverlay_GetPlacement().markerColor; }

// Returns 0 for messages it leaves alone, which is every message while no centre is being placed.
// While placing, moves update the hover point and a left click stores it as the user centre.
int DXFOverlay_RotationCentreMouseHandler(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  State& s = S();
  if (s.placing != 1) return 0;
  switch (message) {
    case plat::kWmMouseMove:
    case plat::kWmLButtonDown: {
      if (Display_IsPointInImageArea(lParam) != 1) {
        // A click outside the image area cancels placing and leaves the centre unchanged; a mere
        // move there is ignored and placing goes on.
        if (message == plat::kWmLButtonDown) EndPlacing();
        return 1;
      }
      // Mapping uses the drawing as read even when the mirrored one is shown, because the user
      // centre is stored in as-read coordinates.
      const CadDrawing* asRead = DXFOverlay_GetDrawing(kSetNominal);
      double point[2] = {0, 0};
      bool mapped = false;
      ImageBuffer* image = App_CurrentImage();
      if (image != nullptr && asRead != nullptr && DXFOverlay_SetupImageMapping(image, asRead) == 0) {
        float x = 0, y = 0;
        Display_MouseToImagePoint(image, lParam, &x, &y);
        point[0] = x, point[1] = y;
        mapped = true;
      }
      if (mapped && DXFOverlay_ImagePointToCad(asRead, point, MotionControl_GetAxisPositions()) == 0) {
        // The overlay shows the mirrored drawing: the point under the mouse
        // is kept as read, with its mirrored twin for drawing the marker.
        if (DXFOverlay_GetPlacement().mirror == 1) DXFOverlay_MirrorX(asRead, &point[0]);
        s.hover[0] = point[0], s.hover[1] = point[1];
        double twin = point[0];
        DXFOverlay_MirrorX(asRead, &twin);
        s.hoverMirrored[0] = twin, s.hoverMirrored[1] = point[1];
      }
      if (message == plat::kWmLButtonDown) {
        // Uses the last point that mapped successfully, so a click whose own mapping failed takes
        // the previous hover point.
        const double centre[2] = {s.hover[0], s.hover[1]};
        SetPlacementCentre(kRotateAboutUserPoint, centre);
        DXFOverlay_RepaintTranslationRotation();
        // The correction is skipped when BeginPlacing could not map the centre, as placingStart
        // then holds no usable position.
        if (s.placingStartValid == 1) KeepInPlace(s.placingStart);
        EndPlacing();
      }
      return 1;
    }
    // Any key or command, or the window being resized or closed, cancels placing without touching
    // the stored centre.
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmClose:
    case plat::kWmKeyDown:
    case plat::kWmCommand:
      EndPlacing();
      return 1;
    default:
      return 0;
  }
}

}  // namespace app
