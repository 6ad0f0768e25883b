// The radial calibration: the operator centres a standard on live video,
// presses OK and picks the two ends of its inner and then of its outer
// dimension; the two lengths give the radial model's coefficient.
#include <cmath>

#include "acquisition/acquisition.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "correction/distortion.h"
#include "correction/distortion_calibration.h"
#include "correction/distortion_internal.h"
#include "correction/ids.h"
#include "correction/register.h"
#include "display/display.h"
#include "imagecmds/undo.h"
#include "nxr/distortion.h"
#include "nxr/drawing.h"
#include "platform/controls.h"
#include "platform/msgbox.h"
#include "settings/general_preferences.h"

namespace app {
namespace {

// Leads the operator through one calibration whose state is held in gRadial: the window open over
// live video, then measuring on a still image, then computed or cancelled. Starting saves and
// clears the dataLoaded flag, and OK lets the mouse handler fill four points while the overlay row
// draws them from the same array. The fourth click runs Compute, which stores and writes the
// coefficient, sets dataLoaded and corrects the current image. Cancel puts the saved flag back
// instead; it and a successful Compute both end in Close.
constexpr const char* kClass = "RadialDistortionCorrectionCalibrationMsgWndClass";

// GUI thread only; the hub reads the picks while it draws on that thread.
struct RadialCalibration {
  int open = 0;
  int measuring = 0;
  int picked = 0;  // points fixed, 0-4
  // Entries 0 and 1 are the ends of the inner dimension, 2 and 3 those of the outer; the entry at
  // index picked follows the mouse until a click fixes it.
  NXR_POINT_2Df points[4] = {};
  int savedDataLoaded = 0;
  int savedOverlay = 0;
  plat::Window* window = nullptr;
  WindowPlacement placement;
};
RadialCalibration gRadial;

void SetTexts(const char* first, const char* second) {
  plat::SetWindowText(plat::GetDlgItem(gRadial.window, kRadialText1), first);
  plat::SetWindowText(plat::GetDlgItem(gRadial.window, kRadialText2), second);
}

// Leaves dataLoaded alone, so the caller settles that flag first: Cancel restores the saved value,
// Compute sets 1. Clearing measuring is what shuts out the mouse handler, since picked keeps its
// count.
void Close() {
  const DistortionLiveOverlayHooks& hooks = DistortionCorrection_LiveOverlayHooks();
  if (hooks.setKind) hooks.setKind(gRadial.savedOverlay);
  gRadial.open = 0;
  gRadial.measuring = 0;
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
  plat::Window* window = gRadial.window;
  gRadial.window = nullptr;
  DistortionCorrection_DestroyCalibrationWindow(window, kClass);
  Display_RefreshImage();
}

void Cancel() {
  DistortionCorrection_Settings().dataLoaded = gRadial.savedDataLoaded;
  Close();
}

// Live video stops so that the four picks refer to one frame. Setting measuring is what lets the
// mouse handler and the overlay row start working.
void StartMeasuring() {
  if (gRadial.measuring) return;
  gRadial.measuring = 1;
  const DistortionLiveOverlayHooks& hooks = DistortionCorrection_LiveOverlayHooks();
  if (hooks.setKind) hooks.setKind(0);
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
  SetTexts("Measure the inner dimension.", "");
  plat::EnableWindow(plat::GetDlgItem(gRadial.window, kRadialOk), false);
}

// The order of the two ends does not matter: (10, 20) and (40, 60) give hypot(30, 40) = 50.
float Distance(NXR_POINT_2Df a, NXR_POINT_2Df b) { return std::hypot(b.x - a.x, b.y - a.y); }

void Compute() {
  plat::Window* owner = App_MainWindow();
  const int previous = plat::SetCursorShape(plat::kCursorWait);
  int status = 0;
  const float k = NXR_DistortionCorrectionComputeRadialModelCoefficient(
      Distance(gRadial.points[0], gRadial.points[1]), Distance(gRadial.points[2], gRadial.points[3]), &status);
  plat::SetCursorShape(previous);
  // By now picked is 4, so the mouse handler turns further clicks away, and dataLoaded stays 0
  // until Cancel restores it.
  if (status != 0) {
    // The window stays open with its points; only Cancel is left.
    App_MessageBox(owner, "Error computing the Distortion Correction coefficient.", "ERROR!", 0);
    return;
  }
  {
    // Coefficient and kind change under one hold, so a reader that takes the lock cannot see the
    // new kind with the old coefficient. The block ends before the file is written.
    auto hold = DistortionCorrection_Lock();
    DistortionData& data = DistortionCorrection_Settings().data;
    data.radialCoefficient = k;
    data.kind = kDistortionRadial;
  }
  DistortionCorrection_WriteFile(owner, 0);
  DistortionCorrection_Settings().dataLoaded = 1;
  Acquisition_EnableDistortionCorrection();
  ImageBuffer* image = App_CurrentImage();
  if (image) DistortionCorrection_SetupStructure(owner, image, 1);
  Close();
  // Has to come before the correction, so that the saved image is the uncorrected one.
  Undo_SaveImage();
  if (image) DistortionCorrection_CorrectImage(owner, image);
  Display_RefreshImage();
}

plat::LResult RadialWindowProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmCreate: {
      gRadial.window = window;
      App_PlaceWindow(window, gRadial.placement);
      const unsigned centred = plat::kSsCenter;
      DistortionCorrection_AddControl(window, plat::kStaticClass, centred, kRadialText1, "Center and align the standard in",
                                      1, 2, 38, 1.2f);
      DistortionCorrection_AddControl(window, plat::kStaticClass, centred, kRadialText2, "the field-of-view and press OK", 1,
                                      4, 38, 1.2f);
      DistortionCorrection_AddControl(window, plat::kButtonClass, plat::kBsPushButton | plat::kWsTabStop, kRadialOk, "OK", 6,
                                      9, 9.5f, 1.6f);
      DistortionCorrection_AddControl(window, plat::kButtonClass, plat::kBsPushButton | plat::kWsTabStop, kRadialCancel,
                                      "Cancel", 25, 9, 9.5f, 1.6f);
      const DistortionLiveOverlayHooks& hooks = DistortionCorrection_LiveOverlayHooks();
      // Read before setKind replaces it, because Close hands this value back; without a getter, 0
      // is restored.
      gRadial.savedOverlay = hooks.getKind ? hooks.getKind() : 0;
      if (hooks.setKind) hooks.setKind(1);  // the crosshair centres the standard
      return 0;
    }
    case plat::kWmCommand:
      if (plat::HiWord(wParam) != plat::kBnClicked) break;
      if (plat::LoWord(wParam) == kRadialOk) StartMeasuring();
      if (plat::LoWord(wParam) == kRadialCancel) Cancel();
      return 0;
    // Closing the window counts as Cancel; the default handling would destroy it with open still 1
    // and the saved flag not restored.
    case plat::kWmClose:
      Cancel();
      return 0;
    case plat::kWmPaint:
      plat::ValidateRect(window, nullptr);
      return 0;
    case plat::kWmDestroy:
      App_RememberPlacement(window, gRadial.placement);
      return 0;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

// The hub's row: the picks of the dimension being measured, markers in the
// primary pen and the line between a pair in the secondary one.
void DistortionCorrection_RegisterRadialOverlayRow() {
  OverlayRow row;
  row.holds = [] { return DistortionCorrection_IsRadialCalibrationOpen() && DistortionCorrection_IsRadialMeasuring(); };
  row.pen = OverlayPen::kPrimary;
  row.draw = [](ImageBuffer* buffer) {
    const int s = gRadial.picked;
    const NXR_POINT_2Df* p = gRadial.points;
    // Chooses the pair being measured: picked 0 or 1 gives points 0 and 1, picked 2 or 3 gives
    // points 2 and 3.
    const int first = s < 2 ? 0 : 2;
    if (s > 3) return;
    NXR_DrawPlusMarker(buffer, p[first]);
    // At 0 or 2 only the first end exists, still moving with the mouse. At 1 or 3 the second end
    // moves, so the line stretches from the fixed end to the pointer.
    if (s != 1 && s != 3) return;
    NXR_DrawPlusMarker(buffer, p[first + 1]);
    const DrawingDefaults defaults = GeneralPreferences_Get();
    NXR_DrawingSetLineParameters(buffer, &defaults.secondary);
    NXR_DrawLine(buffer, p[first], p[first + 1]);
  };
  Display_RegisterOverlayRow(OverlayOrder::kRadialCalibrationPicks, row);
}

void DistortionCorrection_StartRadialCalibration(plat::Window* owner) {
  // A second start would save the already cleared dataLoaded as the value to restore.
  if (gRadial.open) return;
  if (App_MessageBox(owner,
                     "You are about to carry out radial distortion correction.\nAre you sure that you want to continue?",
                     "Confirm", plat::kMbYesNo | plat::kMbIconQuestion) != plat::kIdYes)
    return;
  // Correction pauses while the standard is measured on raw frames.
  gRadial.savedDataLoaded = DistortionCorrection_Settings().dataLoaded.exchange(0);
  // Close does not reset picked, so a new run has to do it here; a leftover 4 would block every
  // pick.
  gRadial.picked = 0;
  gRadial.measuring = 0;
  const CalibrationWindowSpec spec{kClass, "Radial Distortion Correction", &RadialWindowProc, 40.0f};
  if (!DistortionCorrection_CreateCalibrationWindow(spec, owner)) {
    DistortionCorrection_Settings().dataLoaded = gRadial.savedDataLoaded;
    return;
  }
  gRadial.open = 1;
  Acquisition_StartLiveVideo();
}

int DistortionCorrection_RadialCalibrationMouseHandler(plat::Window*, unsigned message, plat::WParam,
                                                       plat::LParam lParam) {
  if (!gRadial.measuring || gRadial.picked >= 4) return 0;
  if (message != plat::kWmMouseMove && message != plat::kWmLButtonDown) return 0;
  if (!Display_IsPointInImageArea(lParam)) return 0;
  ImageBuffer* image = App_CurrentImage();
  if (!image) return 0;
  // Moves and clicks both write to this entry, and a click then fixes it by advancing picked.
  // After the first click picked is 1 and point 1 equals point 0, so the line has no length until
  // the mouse moves.
  NXR_POINT_2Df& point = gRadial.points[gRadial.picked];
  Display_MouseToImagePoint(image, lParam, &point.x, &point.y);
  if (message == plat::kWmLButtonDown) {
    const int s = ++gRadial.picked;
    // The next point starts where the last one ended.
    if (s < 4) gRadial.points[s] = gRadial.points[s - 1];
    Display_RefreshImage();
    if (s == 2) SetTexts("", "Now measure the outer dimension.");
    if (s == 4) Compute();
    return 0;
  }
  Display_RefreshImage();
  return 0;
}

int DistortionCorrection_IsRadialCalibrationOpen() { return gRadial.open; }
int DistortionCorrection_IsRadialMeasuring() { return gRadial.measuring; }

}  // namespace app
