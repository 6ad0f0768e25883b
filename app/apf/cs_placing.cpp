// The add mode of the control-section setup: the first click fixes a
// section's location (snapped to the drawing when near enough), the second
// its orientation; moves in between preview both on the image.
#include <cmath>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "apf/cs_placing.h"
#include "apf/cs_setup.h"
#include "apf/ids.h"
#include "cad/cad_mapping.h"
#include "cad/cad_mirror.h"
#include "common/session.h"
#include "display/display.h"
#include "drawing/control_sections.h"
#include "drawing/settings.h"
#include "motion/motion_control.h"
#include "nxr/utilities.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"

namespace app {
namespace {

// GUI thread only.
struct AddMode {
  int active = 0;
  // 0 while the location is open, 1 while the orientation is; the second click completes the
  // section.
  int clicks = 0;
  NXR_POINT_2Df first{}, last{};
  // Whether the first click landed on the drawing; only then does cadNormal hold a normal to
  // follow.
  int snapped = 0;
  float cadNormal = 0;  // degrees
  // 1 when an already placed section is being moved. A cancel then restores it instead of removing
  // it, and no further section is started after it.
  int replacing = 0;
  int several = 0;
  plat::Window* dialog = nullptr;
  // What "Set" found, for an early end that gives it back.
  NXR_POINT_2Df previousLocation{};
  float previousOrientation = 0;
};
AddMode gAdd;

constexpr char kAddText[] = "Add a Control Section";
constexpr char kStopText[] = "Stop Adding Control Sections";

// Disabled while the mode runs; the Add button is handled on its own.
constexpr int kLockedWhileAdding[] = {kCsOk,          kCsCancel,      kCsSet,         kCsX,
                                      kCsY,           kCsOrientation, kCsMultiSelect, kCsRemove,
                                      kCsRemoveAll,   kCsPositive,    kCsNegative,    kCsDefTolApply,
                                      kCsDefSideApply, kCsDefAlignApply, kCsDefPassFailApply, kCsNumberSpin,
                                      kCsSidePositive, kCsSideNegative, kCsOutput,    kCsSelect};

void Enable(plat::Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }

void Redraw() {
  if (!Acquisition_IsLiveVideoOn()) Display_RefreshImage();
}

// Checks the current index against the working copy on each use and returns null when it does not
// fit, so callers may index the arrays without a test of their own. The index is written either
// way.
ControlSectionSet* CurrentSet(int* index) {
  ControlSectionSet* set = APF_GetSetupControlSections();
  *index = APF_GetSetupCurrentSection();
  if (set == nullptr || *index < 0 || *index >= set->count) return nullptr;
  return set;
}

// Before the first click the mouse moves the section's location; after it the location stays and
// the mouse turns the orientation about it.
void Preview(plat::LParam mouse) {
  int index = 0;
  ControlSectionSet* set = CurrentSet(&index);
  double p[2];
  if (set == nullptr || !APF_MouseToDrawingPoint(mouse, p)) return;
  if (gAdd.clicks == 0) {
    double angle = 0;
    int status = 0;
    // The snapped point replaces p in place, so the preview shows the spot a click would fix.
    // Without a snap p stays the mouse position, which is why the result is not tested.
    APF_SnapToCad(App_CurrentImage(), DXFOverlay_GetDrawing(kSetNominal), p, &angle, &status);
    set->location[index] = {float(p[0]), float(p[1])};
  } else {
    gAdd.last = {float(p[0]), float(p[1])};
    set->orientation[index] = APF_OrientedAngle(gAdd.first, gAdd.last, gAdd.snapped, gAdd.cadNormal,
                                                APF_GetSettings().orientationNormalToCad);
  }
  // The section is updated from the new values before the redraw that shows it.
  APF_UpdateSetupSection(index);
  if (!Acquisition_IsLiveVideoOn()) {
    Display_RefreshImage();
    if (gAdd.dialog) APF_ShowSetupControlSection(gAdd.dialog);
  }
}

void Click(plat::LParam mouse) {
  ++gAdd.clicks;
  int index = 0;
  ControlSectionSet* set = CurrentSet(&index);
  double p[2];
  if (set == nullptr || !APF_MouseToDrawingPoint(mouse, p)) return;
  if (gAdd.clicks == 1) {
    double angle = 0;
    int status = 0;
    gAdd.snapped = APF_SnapToCad(App_CurrentImage(), DXFOverlay_GetDrawing(kSetNominal), p, &angle, &status);
    gAdd.cadNormal = 0;
    // The snap reports radians while orientations are kept in degrees. Without a snap the normal
    // stays 0, which is then also the starting orientation.
    if (gAdd.snapped) NXR_ConvertRadiansToDecimalDegrees(float(angle), &gAdd.cadNormal);
    gAdd.first = gAdd.last = {float(p[0]), float(p[1])};
    set->location[index] = gAdd.first;
    set->orientation[index] = gAdd.cadNormal;
    APF_UpdateSetupSection(index);
    Redraw();
    if (gAdd.dialog) APF_ShowSetupControlSection(gAdd.dialog);
    return;
  }
  // The second point is not snapped: it only gives a direction from the first.
  gAdd.last = {float(p[0]), float(p[1])};
  set->orientation[index] =
      APF_OrientedAngle(gAdd.first, gAdd.last, gAdd.snapped, gAdd.cadNormal, APF_GetSettings().orientationNormalToCad);
  APF_UpdateSetupSection(index);
  Redraw();
  plat::Window* dialog = gAdd.dialog;
  if (dialog) APF_ShowSetupControlSection(dialog);
  // With multiple sections on, a finished section leads straight to the next. A section being
  // re-placed is excluded, since nothing new was asked for.
  if (APF_GetSettings().createMultipleSections == 1 && !gAdd.replacing && dialog) {
    // The mode is switched off by hand rather than through APF_LeaveAddControlSectionMode, so the
    // controls stay locked until the next section enters the mode again.
    gAdd.active = 0;
    gAdd.clicks = 0;
    APF_ShowSetupControlSection(dialog);
    APF_StartAddingControlSection(dialog);
    return;
  }
  APF_LeaveAddControlSectionMode(1);
}

}  // namespace

int APF_MouseToDrawingPoint(plat::LParam mouse, double point[2]) {
  ImageBuffer* image = App_CurrentImage();
  const CadDrawing* drawing = DXFOverlay_GetDrawing(kSetNominal);
  if (image == nullptr || drawing == nullptr) return 0;
  float x = 0, y = 0;
  Display_MouseToImagePoint(image, mouse, &x, &y);
  point[0] = x, point[1] = y;
  // The mapping between image and drawing has to be set up for this pair before the conversion
  // that follows.
  DXFOverlay_SetupImageMapping(image, drawing);
  DXFOverlay_ImagePointToCad(drawing, point, MotionControl_GetAxisPositions());
  // Sections are held on the drawing as read.
  if (DXFOverlay_GetPlacement().mirror) DXFOverlay_MirrorX(drawing, &point[0]);
  return 1;
}

int APF_SnapToCad(ImageBuffer* image, const CadDrawing* drawing, double point[2], double* angle, int* status) {
  const APFSettings s = APF_GetSettings();
  if (s.snapMode != 1) {
    if (status) *status = 0;
    return 0;
  }
  return APF_SnapToCadWithin(image, drawing, point, angle, status, double(s.snapRadius));
}

// The drawing's normal has two directions, and the one on the mouse's side is chosen. With normal
// 30 and direction 200 the difference is 170, so the result is 210; normal 270 and direction 100
// give 450, wrapped to 90.
float APF_OrientedAngle(NXR_POINT_2Df first, NXR_POINT_2Df last, int snapped, float cadNormal, int normalToCad) {
  const float direction = APF_DirectionAngleDegrees(first, last);
  if (!(snapped && normalToCad)) return direction;
  // A difference of 270 or more is a short turn across 0: normal 10 and direction 350 differ by
  // 340 but are only 20 apart, so the normal is kept.
  const float d = std::fabs(direction - cadNormal);
  float angle = d > 90.0f && d < 270.0f ? cadNormal + 180.0f : cadNormal;
  return NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360(&angle);
}

void APF_StartAddingControlSection(plat::Window* dialog) {
  APF_SetSetupAddingBusy(1);
  // The dialog's fields are stored into the current section before the append, so edits not yet
  // taken over are kept.
  APF_StoreSetupControlSection(dialog);
  const int appended = APF_AppendSetupControlSection(dialog);
  // A failed append leaves the mode off and the setup not marked as unsaved.
  if (appended) APF_EnterAddControlSectionMode(dialog);
  APF_SetSetupAddingBusy(0);
  if (appended) APF_SetSetupUnsaved();
}

void APF_EnterAddControlSectionMode(plat::Window* dialog) {
  gAdd.clicks = 0;
  gAdd.active = 1;
  gAdd.dialog = dialog;
  int index = 0;
  if (const ControlSectionSet* set = CurrentSet(&index)) {
    // Kept for a cancel while re-placing; for a newly appended section the cancel removes it and
    // these values go unused.
    gAdd.previousLocation = set->location[index];
    gAdd.previousOrientation = set->orientation[index];
  }
  for (int id : kLockedWhileAdding) Enable(dialog, id, false);
  plat::Window* add = plat::GetDlgItem(dialog, kCsAdd);
  // When sections follow one another the Add button stays enabled and becomes the stop button; for
  // a single one it is locked with the rest.
  if (APF_GetSettings().createMultipleSections == 1 && !gAdd.replacing) {
    plat::EnableWindow(add, true);
    plat::SetWindowText(add, kStopText);
  } else {
    plat::EnableWindow(add, false);
  }
  APF_ShowSetupControlSection(dialog);
}

void APF_LeaveAddControlSectionMode(int enableControls) {
  // The state is cleared first, so the mode is over even if the dialog no longer exists.
  gAdd.active = 0;
  gAdd.clicks = 0;
  plat::Window* dialog = gAdd.dialog;
  if (dialog == nullptr || !plat::IsWindow(dialog)) return;
  if (enableControls == 1) {
    for (int id : kLockedWhileAdding) Enable(dialog, id, true);
    plat::Window* add = plat::GetDlgItem(dialog, kCsAdd);
    plat::SetWindowText(add, kAddText);
    plat::EnableWindow(add, true);
  }
  APF_ShowSetupControlSection(dialog);
}

// Leaves the mode first, then undoes the placing: a moved section gets its saved location and
// orientation back, a new one is removed. The replacing flag is cleared only on the first of these
// ways.
void APF_CancelAddControlSection() {
  gAdd.several = 0;
  const int replacing = gAdd.replacing;
  APF_LeaveAddControlSectionMode(1);
  int index = 0;
  if (replacing) {
    // "Set" moved a section that was already placed: it goes back.
    if (ControlSectionSet* set = CurrentSet(&index)) {
      set->location[index] = gAdd.previousLocation;
      set->orientation[index] = gAdd.previousOrientation;
      APF_UpdateSetupSection(index);
    }
    gAdd.replacing = 0;
    if (gAdd.dialog && plat::IsWindow(gAdd.dialog)) APF_ShowSetupControlSection(gAdd.dialog);
  } else {
    APF_RemoveSetupControlSection(gAdd.dialog);
  }
  Display_RefreshImage();
}

// Needs no living window; dropping the dialog pointer keeps later calls from reaching for it.
void APF_ClearAddControlSectionMode() {
  gAdd.active = 0;
  gAdd.clicks = 0;
  gAdd.several = 0;
  gAdd.replacing = 0;
  gAdd.dialog = nullptr;
}

int APF_IsAddControlSectionModeActive() { return gAdd.active; }
int APF_GetAddControlSectionClickCount() { return gAdd.clicks; }
int APF_IsAddSectionWaitingForFirstPoint() { return gAdd.active && gAdd.clicks == 0 ? 1 : 0; }
int APF_IsReplacingControlSection() { return gAdd.replacing; }
void APF_SetReplacingControlSection(int replacing) { gAdd.replacing = replacing; }
int APF_IsAddingSeveralSections() { return gAdd.several; }
void APF_SetAddingSeveralSections(int several) { gAdd.several = several; }

// Messages of the first group cancel the placing and are consumed. Moves and clicks that are
// worked on return 0, so they still pass on to others.
int APF_AddControlSectionMouseHandler(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  if (!gAdd.active) return 0;
  switch (message) {
    case plat::kWmKeyDown:
    case plat::kWmCommand:
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmClose:
      APF_CancelAddControlSection();
      return 1;
    case plat::kWmMouseMove:
      if (Acquisition_IsLiveVideoOn() || !Display_IsPointInImageArea(lParam)) return 1;
      Preview(lParam);
      return 0;
    case plat::kWmLButtonDown:
      // During live video a click only stops the video: it places nothing and is not counted, and
      // the mode goes on.
      if (Acquisition_IsLiveVideoOn()) {
        Acquisition_StopLiveVideo();
        return 1;
      }
      // A click outside the image counts as giving up, even when the location is already fixed.
      if (!Display_IsPointInImageArea(lParam)) {
        APF_CancelAddControlSection();
        return 1;
      }
      Click(lParam);
      return 0;
    default:
      return 0;
  }
}

}  // namespace app
