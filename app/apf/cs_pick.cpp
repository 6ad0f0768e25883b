// The pick mode of the control-section setup and the nearest-section search
// it runs on every mouse move.
#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "apf/cs_pick.h"
#include "apf/cs_placing.h"
#include "apf/cs_setup.h"
#include "apf/ids.h"
#include "cad/cad_mapping.h"
#include "common/session.h"
#include "display/display.h"
#include "drawing/control_sections.h"
#include "drawing/settings.h"
#include "motion/motion_control.h"
#include "nxr/measurement.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"

namespace app {
namespace {

// GUI thread only.
struct PickMode {
  // While 0, the mouse handler passes its messages on untouched.
  int active = 0;
  plat::Window* dialog = nullptr;
  int startSection = 0;  // the current section when the mode started
  // The section to highlight: the one under the mouse, or startSection when none is within the
  // limit.
  int hover = 0;
  // 1 also while nothing is near enough; a click then changes no selection.
  int sameAsCurrent = 1;
  int underMouse = 0;  // the last move found a section within the limit
};
PickMode gPick;

// Everything but the section number and the check boxes of the defaults
// waits while the user picks.
constexpr int kLockedWhilePicking[] = {
    kCsOk,          kCsCancel,           kCsSelect,          kCsSet,
    kCsX,           kCsY,                kCsOrientation,     kCsAdd,
    kCsMultiSelect, kCsRemove,           kCsRemoveAll,       kCsPositive,
    kCsNegative,    kCsDefTolApply,      kCsDefPositive,     kCsDefNegative,
    kCsNumberSpin,  kCsSidePositive,     kCsSideNegative,    kCsOutput,
    kCsAlign,       kCsAlignCad,         kCsAlignDatum,      kCsPassFail,
    kCsPassFailPart, kCsPassFailDatum,   kCsAlignDatumLabel, kCsAlignDatumEdit,
    kCsAlignDatumSpin, kCsPassFailDatumLabel, kCsPassFailDatumEdit, kCsPassFailDatumSpin,
    kCsGroupLabel,  kCsGroupEdit,        kCsGroupSpin,       kCsAbsolute,
    kCsDefSideApply, kCsDefAlignApply,   kCsDefPassFailApply};

void EnableLocked(plat::Window* dialog, bool on) {
  for (int id : kLockedWhilePicking) plat::EnableWindow(plat::GetDlgItem(dialog, id), on);
}

void Refresh() {
  if (!Acquisition_IsLiveVideoOn()) Display_RefreshImage();
}

// Turns the mouse position into a drawing point, searches there, then compares in image pixels. If
// a step fails, the hover of the last successful move stays.
void UpdateHover(plat::LParam mouse) {
  const CadDrawing* drawing = DXFOverlay_GetDrawing(kSetNominal);
  double p[2];
  if (drawing == nullptr || !APF_MouseToDrawingPoint(mouse, p)) return;
  int index = 0, status = 0;
  double nearest[2];
  if (!APF_FindNearestControlSection(App_CurrentImage(), p, &index, nearest, &status)) return;
  // Both back to image pixels: the limit is in pixels.
  const float* axes = MotionControl_GetAxisPositions();
  DXFOverlay_CadPointToImage(drawing, p, axes);
  DXFOverlay_CadPointToImage(drawing, nearest, axes);
  const double dx = nearest[0] - p[0], dy = nearest[1] - p[1];
  const APFSettings s = APF_GetSettings();
  // With snapping off the mouse has to be within one pixel of the segment. The test below compares
  // squares and includes the edge: radius 5 with dx 3 and dy 4 gives 25 <= 25, a hit.
  const double limit = s.snapMode == 1 ? double(s.snapRadius) : 1.0;
  gPick.underMouse = dx * dx + dy * dy <= limit * limit ? 1 : 0;
  if (!gPick.underMouse) {
    // Too far from the nearest section: the highlight falls back to the section the mode started
    // with.
    gPick.sameAsCurrent = 1;
    gPick.hover = gPick.startSection;
  } else {
    gPick.hover = index;
    gPick.sameAsCurrent = index == APF_GetSetupCurrentSection() ? 1 : 0;
  }
  Refresh();
}

}  // namespace

// A linear search over the working copy. The index and nearest outputs are written only on success
// and must not be null; status may be. An empty or absent set returns 0 with status 0, so the
// status alone does not tell that nothing was found.
int APF_FindNearestControlSection(ImageBuffer* image, const double point[2], int* index, double nearest[2],
                                  int* status) {
  if (image == nullptr) {
    if (status) *status = 20;
    return 0;
  }
  if (status) *status = 0;
  ControlSectionSet* set = APF_GetSetupControlSections();
  if (set == nullptr || set->count < 1) return 0;
  ApfNearest best;
  int bestIndex = 0;
  for (int i = 0; i < set->count; ++i) {
    // Brings this section's ends up to date before they are read just below; the search measures
    // to the segment between them.
    APF_UpdateSetupSection(i);
    const double a[2] = {set->positiveEnd[i].x, set->positiveEnd[i].y};
    const double b[2] = {set->negativeEnd[i].x, set->negativeEnd[i].y};
    const ApfNearest n = APF_NearestPointOnSegment(point, a, b);
    // The strict comparison keeps the lower index when two sections are equally near.
    if (!best.found || n.distance < best.distance) {
      best = n;
      bestIndex = i;
    }
  }
  *index = bestIndex;
  nearest[0] = best.x, nearest[1] = best.y;
  return 1;
}

void APF_BeginControlSectionPick(plat::Window* dialog) {
  gPick.active = 1;
  gPick.underMouse = 0;
  gPick.dialog = dialog;
  // Hover and start begin equal, so a click before the first move leaves the current section as it
  // is.
  gPick.startSection = gPick.hover = APF_GetSetupCurrentSection();
  gPick.sameAsCurrent = 1;
  EnableLocked(dialog, false);
}

// Resets the state before looking at the dialog, so the mode ends even when the window is gone.
// The current section is read again, which picks up a selection made by the click.
void APF_EndControlSectionPick() {
  plat::Window* dialog = gPick.dialog;
  gPick.active = 0;
  gPick.underMouse = 0;
  gPick.startSection = gPick.hover = APF_GetSetupCurrentSection();
  gPick.sameAsCurrent = 1;
  if (dialog == nullptr || !plat::IsWindow(dialog)) return;
  // The blanket enabling has to come first: the call after it switches off what does not apply to
  // the section shown.
  EnableLocked(dialog, true);
  APF_ShowSetupControlSection(dialog);  // sets the fields' proper enabling
}

// Unlike the normal end this touches no controls and forgets the dialog, since the window is going
// away.
void APF_CancelControlSectionPick() {
  gPick.active = 0;
  gPick.underMouse = 0;
  gPick.dialog = nullptr;
  gPick.startSection = gPick.hover = APF_GetSetupCurrentSection();
  gPick.sameAsCurrent = 1;
}

int APF_IsControlSectionPickActive() { return gPick.active; }

// Either output may be null; the return value tells whether the mode runs.
int APF_GetControlSectionPick(int* index, int* underMouse) {
  if (index) *index = gPick.hover;
  if (underMouse) *underMouse = gPick.underMouse;
  return gPick.active;
}

int APF_GetControlSectionPickHover(int* index) {
  if (index) *index = gPick.hover;
  return gPick.sameAsCurrent;
}

// Returns 1 for the messages the mode consumes and 0 for the rest. Moves outside the image area
// are consumed too, but leave the highlight alone.
int APF_ControlSectionPickMouseHandler(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  if (!gPick.active) return 0;
  switch (message) {
    case plat::kWmMouseMove:
      if (Display_IsPointInImageArea(lParam)) UpdateHover(lParam);
      return 1;
    case plat::kWmLButtonDown:
      if (Display_IsPointInImageArea(lParam)) {
        if (gPick.sameAsCurrent == 0 && gPick.hover >= 0) {
          // The new current section is set before the mode ends, because the end reads it back:
          // with current 2 and hover 5, start and hover both become 5.
          APF_SetSetupCurrentSection(gPick.hover);
          if (gPick.dialog && plat::IsWindow(gPick.dialog)) APF_ShowSetupControlSection(gPick.dialog);
        }
        APF_EndControlSectionPick();
        Refresh();
        return 1;
      }
      // A click outside the image ends the mode without a selection.
      APF_EndControlSectionPick();
      Display_RefreshImage();
      return 1;
    case plat::kWmKeyDown:
    case plat::kWmCommand:
    case plat::kWmClose:
    case plat::kWmSize:
    case plat::kWmDestroy:
      APF_EndControlSectionPick();
      Display_RefreshImage();
      return 1;
    default:
      return 0;
  }
}

}  // namespace app
