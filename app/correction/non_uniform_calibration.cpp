// The non-uniform calibration: one feature measured with marker-to-marker
// measurement at the four corners and the centre of the field of view;
// each corner's length against the centre's, over its distance from the
// image centre, gives that corner's coefficient.
#include <cmath>

#include "acquisition/acquisition.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "correction/distortion.h"
#include "correction/distortion_calibration.h"
#include "correction/distortion_internal.h"
#include "correction/ids.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "settings/units.h"

namespace app {
namespace {

constexpr const char* kClass = "NonUniformDistortionCorrectionCalibrationWndClass";
constexpr const char* kCaption = "Non-Uniform Distortion Correction Calibration";

// GUI thread only.
struct NonUniformCalibration {
  // Set once the window has been created and cleared before it is destroyed; Close and the
  // recording of measurements rely on it.
  int open = 0;
  int measured[kPositionCount] = {};
  float value[kPositionCount] = {};
  // Distance of each measurement from the image centre, in image pixels.
  float radius[kPositionCount] = {};
  // A measurement is awaited, and `index` names the position it will be filed under.
  int measuring = 0;
  int index = 0;
  // Set when all positions have a value, and it stays set until ClearState. Repeating a single
  // measurement therefore does not enable Compute a second time.
  int computeReady = 0;
  // What Cancel puts back.
  DistortionData savedData;
  int savedDataLoaded = 0;
  int savedApply = 0;
  std::function<void()> restoreMeasurementSettings;
  int savedOverlay = 0;
  plat::Window* window = nullptr;
  WindowPlacement placement;
};
NonUniformCalibration gCal;

// Built at first use, so a registration during program start does not depend on the order of
// static initialisation. The functions inside may be empty, and callers test them before the call.
DistortionMeasurementHooks& Measurement() {
  static DistortionMeasurementHooks hooks;
  return hooks;
}
DistortionLiveOverlayHooks& LiveOverlay() {
  static DistortionLiveOverlayHooks hooks;
  return hooks;
}

plat::Window* Item(int id) { return plat::GetDlgItem(gCal.window, id); }
void Enable(int id, bool on) { plat::EnableWindow(Item(id), on); }

void SetTexts(const char* first, const char* second) {
  plat::SetWindowText(Item(kNonUniformText1), first);
  plat::SetWindowText(Item(kNonUniformText2), second);
}

// Resets the measurements only. What Cancel needs, the window and the placement are left alone, so
// Clear all can be used in the middle of a calibration.
void ClearState() {
  for (int i = 0; i < kPositionCount; ++i) {
    gCal.measured[i] = 0;
    gCal.value[i] = gCal.radius[i] = 0.0f;
  }
  gCal.measuring = gCal.index = gCal.computeReady = 0;
}

void FillValueBoxes() {
  if (!gCal.window) return;
  for (int i = 0; i < kPositionCount; ++i) {
    const std::string text =
        gCal.measured[i] ? Units_FormatValue(gCal.window, App_CurrentImage(), -1, 0, gCal.value[i]) : std::string();
    plat::SetWindowText(Item(kNonUniformValue(i)), text);
  }
}

void EnableMeasureButtons(bool on) {
  for (int i = 0; i < kPositionCount; ++i) Enable(kNonUniformMeasure(i), on);
}

void StartLiveVideoIfOff() {
  if (!Acquisition_IsLiveVideoOn()) Acquisition_StartLiveVideo();
}

void SetUpMainImage(plat::Window* owner) {
  ImageBuffer* image = App_CurrentImage();
  if (!image) return;
  // The earlier cursor shape is kept and put back, whatever it was.
  const int previous = plat::SetCursorShape(plat::kCursorWait);
  DistortionCorrection_SetupStructure(owner, image, 1);
  plat::SetCursorShape(previous);
}

// The common end of Apply, Cancel and the title bar's close button. It gives back the measurement
// settings and the overlay but does not touch the correction data, which Cancel restores before
// coming here. A second call returns at once.
void Close(bool restartLiveVideo) {
  if (!gCal.open) return;
  if (gCal.restoreMeasurementSettings) gCal.restoreMeasurementSettings();
  gCal.restoreMeasurementSettings = nullptr;
  if (LiveOverlay().setKind) LiveOverlay().setKind(gCal.savedOverlay);
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
  plat::Window* window = gCal.window;
  // Handle and flag are cleared before the destruction, so that anything called from its messages
  // already finds the calibration closed.
  gCal.window = nullptr;
  gCal.open = 0;
  DistortionCorrection_DestroyCalibrationWindow(window, kClass);
  if (restartLiveVideo) StartLiveVideoIfOff();
}

void Measure(int position) {
  plat::Window* main = App_MainWindow();
  // A missing hook counts as the wrong mode: without it nothing can confirm how the edges would be
  // measured.
  if (!Measurement().isMarkerToMarkerLightToDark || !Measurement().isMarkerToMarkerLightToDark()) {
    App_MessageBox(main,
                   "The current measurement mode is incorrect.\nPlease select the Marker-to-marker measurement mode\n"
                   "with light-to-dark edge markers.",
                   "Invalid measurement mode.", 0);
    return;
  }
  // This starts the measurement; the length comes back later through
  // DistortionCorrection_RecordCalibrationMeasurement. Until then the Measure buttons stay
  // disabled, so `index` cannot change under a pending result.
  if (main) plat::SendMessage(main, plat::kWmCommand, kCmdMeasureForCalibration, 0);
  gCal.measuring = 1;
  gCal.index = position;
  EnableMeasureButtons(false);
}

void Compute() {
  plat::Window* main = App_MainWindow();
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
  const float centre = gCal.value[kCentre];
  // The centre's length is the divisor of each corner's ratio. This check and the next run before
  // anything is stored, so refused values leave the correction data as they were.
  if (std::fabs(centre) < 1e-10f) {
    App_MessageBox(main, "Invalid measured values.", kCaption, 0);
    return;
  }
  // The radius is squared in the divisor, so it may not be zero. The centre is left out, since its
  // own distance is naturally about zero and its coefficient is fixed at 0.
  for (int corner : {kTopLeft, kTopRight, kBottomLeft, kBottomRight})
    if (std::fabs(gCal.radius[corner]) < 1e-10f) {
      App_MessageBox(main, "Invalid measurement position.", kCaption, 0);
      return;
    }
  {
    // Kind and coefficients change under one lock, so a snapshot cannot combine the new kind with
    // old numbers. The lock ends before the main image is set up.
    auto hold = DistortionCorrection_Lock();
    DistortionData& data = DistortionCorrection_Settings().data;
    data.kind = kDistortionNonUniform;
    for (int i = 0; i < kPositionCount; ++i)
      data.nonUniform[i] =
          i == kCentre ? 0.0f : DistortionCorrection_NonUniformCoefficient(gCal.value[i], centre, gCal.radius[i]);
  }
  // Opening the window switched the correction off and marked the data as not loaded; both are
  // turned round here, before the main image is prepared with the new coefficients.
  Acquisition_EnableDistortionCorrection();
  DistortionCorrection_Settings().dataLoaded = 1;
  SetUpMainImage(main);
  Enable(kNonUniformCompute, false);
  Enable(kNonUniformOk, true);
  Enable(kNonUniformClearAll, true);
  SetTexts("Press the OK / Apply button to apply the non-uniform",
           "distortion correction function, or Clear All to start over.");
  StartLiveVideoIfOff();
}

void Apply() {
  // The coefficients have been in force since Compute, so applying them means writing them to the
  // file and closing.
  DistortionCorrection_WriteFile(App_MainWindow(), 0);
  Close(true);
}

void Cancel() {
  // Live video stops first, so that its worker never corrects a frame
  // while the main image's structure is set up again.
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
  {
    auto hold = DistortionCorrection_Lock();
    DistortionData& data = DistortionCorrection_Settings().data;
    // Restores the members a calibration may have changed and leaves the rest of the data alone.
    data.radialCoefficient = gCal.savedData.radialCoefficient;
    data.kind = gCal.savedData.kind;
    for (int i = 0; i < kPositionCount; ++i) data.nonUniform[i] = gCal.savedData.nonUniform[i];
  }
  // The loaded mark and the switch go back before DistortionCorrection_IsActive is asked, so that
  // the question concerns the restored state.
  DistortionCorrection_Settings().dataLoaded = gCal.savedDataLoaded;
  Acquisition_CaptureSettings().distortionOn = gCal.savedApply;
  if (DistortionCorrection_IsActive()) SetUpMainImage(App_MainWindow());
  Close(true);
}

void ClearAll() {
  // The correction just tried out is switched off for the new measurements. Its coefficients stay
  // in the data until Compute overwrites them or Cancel restores the old ones.
  Acquisition_CaptureSettings().distortionOn = 0;
  ClearState();
  FillValueBoxes();
  EnableMeasureButtons(true);
  Enable(kNonUniformOk, false);
  Enable(kNonUniformCompute, false);
  Enable(kNonUniformClearAll, false);
  SetTexts("Carry out measurements at the different", "positions across the field-of-view.");
  StartLiveVideoIfOff();
}

void CreateControls(plat::Window* window) {
  const unsigned button = plat::kBsPushButton | plat::kWsTabStop;
  DistortionCorrection_AddControl(window, plat::kStaticClass, plat::kSsCenter, kNonUniformText1,
                                  "Carry out measurements at the different", 1, 0.5f, 72, 1.2f);
  DistortionCorrection_AddControl(window, plat::kStaticClass, plat::kSsCenter, kNonUniformText2,
                                  "positions across the field-of-view.", 1, 1.8f, 72, 1.2f);
  DistortionCorrection_AddControl(window, plat::kButtonClass, button, kNonUniformOk, "OK / Apply", 75, 1, 20, 1.6f);
  DistortionCorrection_AddControl(window, plat::kButtonClass, button, kNonUniformCancel, "Cancel", 75, 3, 20, 1.6f);
  DistortionCorrection_AddControl(window, plat::kButtonClass, button, kNonUniformCompute, "Compute", 75, 6, 20, 1.6f);
  DistortionCorrection_AddControl(window, plat::kButtonClass, button, kNonUniformClearAll, "Clear all / Restart", 75,
                                  8, 20, 1.6f);
  // The index of a row is also the position number, from which the control ids are derived, so the
  // table must keep the order of the positions. Row 2, the centre, gets label 11067, box 11068 and
  // button 11069.
  struct Row {
    const char* label;
    float x, y;  // of the label; the box and button follow at fixed offsets
  };
  const Row rows[kPositionCount] = {
      {"Top-Left:", 1, 4}, {"Top-Right:", 39, 4}, {"Center:", 20, 6.5f}, {"Bottom-Left:", 1, 9}, {"Bottom-Right:", 39, 9}};
  for (int i = 0; i < kPositionCount; ++i) {
    // The offsets fit the right-hand column: from x = 39 the box starts at 53 and the button runs
    // from 64 to 74, just short of the command buttons at 75.
    const Row& r = rows[i];
    DistortionCorrection_AddControl(window, plat::kStaticClass, plat::kSsLeft, kNonUniformLabel(i), r.label, r.x,
                                    r.y + 0.3f, 13, 1.3f);
    DistortionCorrection_AddControl(window, plat::kEditClass, plat::kEsReadOnly | plat::kEsRight | plat::kWsBorder,
                                    kNonUniformValue(i), "", r.x + 14, r.y + 0.2f, 10, 1.3f);
    DistortionCorrection_AddControl(window, plat::kButtonClass, button, kNonUniformMeasure(i), "Measure", r.x + 25, r.y,
                                    10, 1.6f);
  }
  Enable(kNonUniformOk, false);
  Enable(kNonUniformCompute, false);
  Enable(kNonUniformClearAll, false);
}

plat::LResult NonUniformWindowProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmCreate: {
      // Stored first, because CreateWindowEx has not returned yet and Item, used by all the steps
      // below, looks up controls through this handle.
      gCal.window = window;
      App_PlaceWindow(window, gCal.placement);
      CreateControls(window);
      gCal.savedOverlay = LiveOverlay().getKind ? LiveOverlay().getKind() : 0;
      if (LiveOverlay().setKind) LiveOverlay().setKind(0);
      FillValueBoxes();
      gCal.savedData = DistortionCorrection_Snapshot();
      // The exchange reads the old mark and clears it in one step. With this and the switch below
      // off, the feature is measured without the previous correction.
      gCal.savedDataLoaded = DistortionCorrection_Settings().dataLoaded.exchange(0);
      gCal.savedApply = Acquisition_CaptureSettings().distortionOn;
      Acquisition_CaptureSettings().distortionOn = 0;
      // The hook saves the settings and returns the function that puts them back; Close calls it.
      // Without a hook an empty function is stored, which Close skips.
      gCal.restoreMeasurementSettings =
          Measurement().saveSettings ? Measurement().saveSettings() : std::function<void()>();
      return 0;
    }
    case plat::kWmCommand: {
      if (plat::HiWord(wParam) != plat::kBnClicked) break;
      const int id = plat::LoWord(wParam);
      for (int i = 0; i < kPositionCount; ++i)
        if (id == kNonUniformMeasure(i)) Measure(i);
      if (id == kNonUniformOk) Apply();
      if (id == kNonUniformCancel) Cancel();
      if (id == kNonUniformCompute) Compute();
      if (id == kNonUniformClearAll) ClearAll();
      return 0;
    }
    case plat::kWmClose:
      Close(true);
      return 0;
    case plat::kWmPaint:
      plat::ValidateRect(window, nullptr);
      return 0;
    case plat::kWmDestroy:
      App_RememberPlacement(window, gCal.placement);
      return 0;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

// Returns the coefficient k for which 1 + 3 * k * r * r equals the ratio of corner to centre
// length. Lengths of 103 and 100 at radius 400 give 0.03 / 160000 / 3 = 6.25e-8. Equal lengths
// give 0 and a shorter corner a negative value. Centre and radius must not be zero, which Compute
// checks beforehand.
float DistortionCorrection_NonUniformCoefficient(float corner, float centre, float radius) {
  const double r = radius;
  return static_cast<float>((static_cast<double>(corner) / centre - 1.0) / (r * r) / 3.0);
}

void DistortionCorrection_SetMeasurementHooks(DistortionMeasurementHooks hooks) {
  App_NoteRegistration("DistortionCorrection_SetMeasurementHooks",
                       static_cast<bool>(hooks.isMarkerToMarkerLightToDark) && static_cast<bool>(hooks.saveSettings));
  Measurement() = std::move(hooks);
}
const DistortionMeasurementHooks& DistortionCorrection_MeasurementHooks() { return Measurement(); }

void DistortionCorrection_SetLiveOverlayHooks(DistortionLiveOverlayHooks hooks) {
  App_NoteRegistration("DistortionCorrection_SetLiveOverlayHooks",
                       static_cast<bool>(hooks.getKind) && static_cast<bool>(hooks.setKind));
  LiveOverlay() = std::move(hooks);
}
const DistortionLiveOverlayHooks& DistortionCorrection_LiveOverlayHooks() { return LiveOverlay(); }

void DistortionCorrection_StartNonUniformCalibration(plat::Window* owner) {
  if (gCal.open) return;
  if (App_MessageBox(owner,
                     "You are about to carry out non-uniform distortion correction.\nAre you sure that you want to "
                     "continue?",
                     "Confirm", plat::kMbYesNo | plat::kMbIconQuestion) != plat::kIdYes)
    return;
  // Must precede the creation, during which the value boxes are already filled from this state.
  ClearState();
  const CalibrationWindowSpec spec{kClass, "Non-Uniform Distortion Correction", &NonUniformWindowProc, 95.5f};
  // On failure `open` stays 0 and live video is not started, so a later attempt begins afresh.
  if (!DistortionCorrection_CreateCalibrationWindow(spec, owner)) return;
  gCal.open = 1;
  Acquisition_StartLiveVideo();
}

int DistortionCorrection_IsNonUniformCalibrationOpen() { return gCal.open; }

void DistortionCorrection_RecordCalibrationMeasurement(float value, NXR_POINT_2Df position) {
  // A measurement the user makes outside this calibration arrives here without a pending request
  // and is ignored.
  if (!gCal.measuring) return;
  if (gCal.open) {
    float radius = 0.0f;
    if (ImageBuffer* image = App_CurrentImage()) {
      int s1 = 0, s2 = 0;
      const int cx = NXR_GetImageWidth(image, &s1) / 2, cy = NXR_GetImageHeight(image, &s2) / 2;
      // In a 640 by 480 image the centre is (320, 240), so a feature at (80, 60) has radius 300.
      // Without a current image the radius stays 0, which Compute refuses for a corner.
      radius = static_cast<float>(std::hypot(static_cast<double>(position.x) - cx, static_cast<double>(position.y) - cy));
    }
    gCal.value[gCal.index] = value;
    gCal.radius[gCal.index] = radius;
    gCal.measured[gCal.index] = 1;
    FillValueBoxes();
  }
  // Called before the early returns below, so the Measure buttons come back after each result,
  // whether or not positions are still missing.
  DistortionCorrection_EnableCalibrationButtons();
  if (!gCal.open || gCal.computeReady) return;
  for (int i = 0; i < kPositionCount; ++i)
    if (!gCal.measured[i]) return;
  gCal.computeReady = 1;
  Enable(kNonUniformCompute, true);
  SetTexts("Press the Compute button to calculate the ", "non-uniform distortion correction function.");
}

void DistortionCorrection_EnableCalibrationButtons() {
  // Also drops the pending request: a result that arrives after this is ignored until Measure is
  // pressed again.
  gCal.measuring = 0;
  if (gCal.open) EnableMeasureButtons(true);
}

// Passes false so that live video stays off afterwards, unlike when the user closes the window.
void DistortionCorrection_CloseNonUniformCalibrationIfOpen() { Close(false); }

}  // namespace app
