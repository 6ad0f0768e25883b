// The entity setup's add and select modes: hooks of the main window's chain
// that follow the mouse over the image with the entity hit test and call
// back into the setup dialog.
#include "apf/entity_modes.h"

#include <cmath>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "apf/cross_sections.h"
#include "apf/cs_placing.h"
#include "apf/entity_data.h"
#include "apf/entity_hit_test.h"
#include "apf/entity_setup.h"
#include "apf/ids.h"
#include "apf/register.h"
#include "common/session.h"
#include "display/display.h"
#include "drawing/cad_drawing.h"
#include "drawing/settings.h"
#include "nxr/utilities.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"

namespace app {
namespace {

// GUI thread only. The add mode: clicks 0 while it hovers, 1 once the first
// click entered the candidate (the cursor then chooses the side), 2 after
// the second.
struct AddMode {
  int active = 0;
  int clicks = 0;
  int candidate = 0, type = 0, number = 0;
  NXR_POINT_2Df picked{};  // drawing units, the drawing as read
  float normal = 0;        // degrees, as the hit test gave it
  int reversed = 0;
  plat::Window* dialog = nullptr;
};
AddMode gAdd;

// The select mode, with the dialog's selection when it started.
struct SelectMode {
  int active = 0;
  int candidate = 0, type = 0, number = 0;
  int remembered = 0, rememberedType = -1, rememberedNumber = 0;
  plat::Window* dialog = nullptr;
};
SelectMode gSelect;

}  // namespace

// The live-video guard ends a click that stopped live video while either
// setup places something with the mouse.
void APF_RegisterMouseModeQuery() {
  Acquisition_SetMouseModeQuery(&APF_IsAnyAddModeActive);
}

namespace {

constexpr char kAddText[] = "Add an Entity";
constexpr char kStopText[] = "Stop Adding Entities";

// Disabled by both modes ("Add an Entity" is handled on its own); the
// linear tolerance edits come back through the entity's display, by its
// tolerance mode.
constexpr int kLockedByBoth[] = {kEsOk,           kEsCancel,           kEsSelect,           kEsNumberSpin,
                                 kEsRemove,       kEsRemoveAll,        kEsPositive,         kEsNegative,
                                 kEsDecimation,   kEsOutOfSpec,        kEsUniform,          kEsLinear,
                                 kEsDefTolApply,  kEsDefOutOfSpecApply, kEsDefDecimationApply, kEsDefPositive,
                                 kEsDefNegative,  kEsDefBeginPositive, kEsDefBeginNegative, kEsDefEndPositive,
                                 kEsDefEndNegative, kEsDefOutOfSpec,   kEsDefDecimation,    kEsDefTestLabel,
                                 kEsDefProfile,   kEsDefPresence,      kEsDefTooth,         kEsDefProfileNumberLabel,
                                 kEsDefProfileNumber, kEsDefProfileNumberSpin, kEsDefCrest, kEsDefRoot};
constexpr int kLinearEdits[] = {kEsBeginPositive, kEsBeginNegative, kEsEndPositive, kEsEndNegative};
// Disabled by the add mode only.
constexpr int kLockedByAdd[] = {kEsOutOfSpecLabel, kEsProfile, kEsPresence, kEsTooth, kEsHideNominal};

void Enable(plat::Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }

bool Alive(plat::Window* dialog) { return dialog != nullptr && plat::IsWindow(dialog); }

void Redraw() {
  if (!Acquisition_IsLiveVideoOn()) Display_RefreshImage();
}

int SelectedCount() {
  const EntityPassFailData* data = APF_GetEntityData();
  return data ? data->selectedCount : 0;
}

// The locked controls of a mode back, "Select" only with a list to choose
// from; then the current entity shown with its own tolerance fields.
void RestoreControls(plat::Window* dialog, bool add) {
  for (int id : kLockedByBoth) Enable(dialog, id, id != kEsSelect || SelectedCount() > 0);
  if (add) {
    for (int id : kLockedByAdd) Enable(dialog, id, true);
  }
  plat::Window* button = plat::GetDlgItem(dialog, kEsAdd);
  plat::SetWindowText(button, kAddText);
  plat::EnableWindow(button, true);
  APF_ShowSetupEntity(dialog, APF_GetSetupCurrentEntity(), 1);
}

// The entity under the mouse: 1 with the point moved onto it (drawing
// units, the drawing as read), its angle (radians), type code and number.
int HitAt(plat::LParam mouse, double point[2], double* angle, int* type, int* number) {
  if (!APF_MouseToDrawingPoint(mouse, point)) return 0;
  int status = 0;
  return APF_FindNearestEntity(App_CurrentImage(), DXFOverlay_GetDrawing(kSetNominal), point, angle, type, number,
                               &status);
}

// Enters the add mode's entity with the defaults the dialog shows, at the
// end of the list, its marker where it was picked and on the chosen side.
void SetPickedRecord(float markerAngle) {
  plat::Window* dialog = gAdd.dialog;
  APF_ReadDefaultTolerances(dialog);
  APF_ReadDefaultDecimation(dialog);
  APF_ReadDefaultOutOfSpec(dialog);
  APF_ReadDefaultTest(dialog);
  const EntityPassFailData* data = APF_GetEntityData();
  if (data == nullptr) return;
  EntityRecordFields f;
  f.selected = 1;
  f.selectionOrder = data->selectedCount - 1;
  f.toleranceMode = data->defaultToleranceMode;
  f.positiveTolerance = data->defaultPositiveTolerance, f.negativeTolerance = data->defaultNegativeTolerance;
  f.beginPositiveTolerance = data->defaultBeginPositiveTolerance;
  f.beginNegativeTolerance = data->defaultBeginNegativeTolerance;
  f.endPositiveTolerance = data->defaultEndPositiveTolerance;
  f.endNegativeTolerance = data->defaultEndNegativeTolerance;
  f.markerX = gAdd.picked.x, f.markerY = gAdd.picked.y;
  f.markerAngle = markerAngle;
  f.reversed = gAdd.reversed;
  f.decimation = data->defaultDecimation;
  f.outOfSpecPercent = data->defaultOutOfSpecPercent;
  f.test = data->defaultTest, f.profileNumber = data->defaultProfileNumber, f.crestOrRoot = data->defaultCrestOrRoot;
  APF_SetEntityRecordFields(gAdd.type, gAdd.number, f);
}

// The side of the picked entity the cursor is on: the normal, or the normal
// turned round when the cursor lies more than 90 degrees from it.
void ChooseSide(const double cursor[2], int enableFields) {
  const float b = APF_DirectionAngleDegrees(gAdd.picked, {float(cursor[0]), float(cursor[1])});
  const float d = std::fabs(b - gAdd.normal);
  float marker = gAdd.normal;
  gAdd.reversed = d > 90.0f && d < 270.0f ? 1 : 0;
  if (gAdd.reversed) {
    marker = gAdd.normal + 180.0f;
    NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360(&marker);
  }
  SetPickedRecord(marker);
  APF_ShowSetupEntity(gAdd.dialog, SelectedCount() - 1, enableFields);
  if (EntityPassFailData* data = APF_GetEntityData()) {
    APF_PlaceCrossSectionsByType(data, gAdd.type, gAdd.number);
    APF_ComputeEntityBandsByType(data, gAdd.type, gAdd.number);
  }
}

void AddMouseMove(plat::LParam mouse) {
  double p[2] = {0, 0}, angle = 0;
  int type = 0, number = 0;
  if (gAdd.clicks == 0) {
    gAdd.candidate = 0;
    if (HitAt(mouse, p, &angle, &type, &number) == 1 && APF_IsEntitySelected(type, number) != 1)
      gAdd.candidate = 1, gAdd.type = type, gAdd.number = number;
  } else if (APF_MouseToDrawingPoint(mouse, p)) {
    ChooseSide(p, 0);
  }
  Redraw();
}

void AddMouseClick(plat::LParam mouse) {
  double p[2] = {0, 0}, angle = 0;
  int type = 0, number = 0;
  if (gAdd.clicks == 0) {
    EntityPassFailData* data = APF_GetEntityData();
    if (data == nullptr || HitAt(mouse, p, &angle, &type, &number) != 1 || APF_IsEntitySelected(type, number) == 1) {
      gAdd.candidate = 0;
      Display_RefreshImage();
      APF_CancelAddEntityMode();
      return;
    }
    gAdd.candidate = 1, gAdd.type = type, gAdd.number = number;
    gAdd.picked = {float(p[0]), float(p[1])};
    NXR_ConvertRadiansToDecimalDegrees(float(angle), &gAdd.normal);
    gAdd.reversed = 0;
    ++data->selectedCount;
    APF_ShowSelectedEntityCount(gAdd.dialog);
    SetPickedRecord(gAdd.normal);
    APF_SetSetupCurrentEntity(data->selectedCount - 1);
    APF_ShowSetupEntity(gAdd.dialog, data->selectedCount - 1, 0);
    // Sections of an earlier time in the list would have the old count.
    APF_FreeEntityCrossSectionsByType(data, type, number);
    APF_BuildEntityCrossSections(App_CurrentImage(), data, type, number);
    APF_ComputeEntityBandsByType(data, type, number);
    gAdd.clicks = 1;
    Display_RefreshImage();
    return;
  }
  if (!APF_MouseToDrawingPoint(mouse, p)) return;
  ChooseSide(p, 1);
  gAdd.clicks = 2;
  Display_RefreshImage();
  APF_SetEntitySetupUnsaved(1);
  plat::Window* dialog = gAdd.dialog;
  if (APF_IsEntityMultiSelectOn() == 1 && Alive(dialog)) {
    gAdd.active = 0, gAdd.clicks = 0, gAdd.reversed = 0, gAdd.candidate = 0;
    APF_StartAddingEntity(dialog);
    return;
  }
  APF_EndAddEntityMode(1);
}

void SelectMouseMove(plat::LParam mouse) {
  double p[2] = {0, 0}, angle = 0;
  int type = 0, number = 0;
  if (HitAt(mouse, p, &angle, &type, &number) == 1 && APF_IsEntitySelected(type, number) == 1) {
    gSelect.candidate = 1, gSelect.type = type, gSelect.number = number;
  } else {
    gSelect.candidate = gSelect.remembered, gSelect.type = gSelect.rememberedType;
    gSelect.number = gSelect.rememberedNumber;
  }
  Redraw();
}

void SelectMouseClick(plat::LParam mouse) {
  if (!Display_IsPointInImageArea(mouse)) {
    APF_EndSelectEntityMode();
    Display_RefreshImage();
    return;
  }
  int position = 0;
  if (gSelect.candidate == 1 && APF_GetEntityPosition(&position, gSelect.type, gSelect.number) == 1) {
    APF_SetSetupCurrentEntity(position);
    if (Alive(gSelect.dialog)) APF_ShowSetupEntity(gSelect.dialog, position, 0);
  }
  APF_EndSelectEntityMode();
  Redraw();
}

}  // namespace

// ---- add mode ------------------------------------------------------------------------

void APF_StartAddEntityMode(plat::Window* dialog) {
  gAdd.clicks = 0, gAdd.reversed = 0, gAdd.candidate = 0;
  gAdd.active = 1;
  gAdd.dialog = dialog;
  if (!Alive(dialog)) return;
  for (int id : kLockedByBoth) Enable(dialog, id, false);
  for (int id : kLinearEdits) Enable(dialog, id, false);
  for (int id : kLockedByAdd) Enable(dialog, id, false);
  plat::Window* button = plat::GetDlgItem(dialog, kEsAdd);
  if (APF_IsEntityMultiSelectOn() == 1) {
    plat::EnableWindow(button, true);
    plat::SetWindowText(button, kStopText);
  } else {
    plat::EnableWindow(button, false);
  }
  plat::CheckDlgButton(dialog, kEsUniform, plat::kBstChecked);
  plat::CheckDlgButton(dialog, kEsLinear, plat::kBstUnchecked);
  plat::CheckDlgButton(dialog, kEsHideNominal, plat::kBstUnchecked);
}

void APF_EndAddEntityMode(int restoreControls) {
  // The entity is shown while the mode still counts as running, so that
  // the dialog takes the boxes it fills for no edit of the user's.
  if (restoreControls == 1 && Alive(gAdd.dialog)) RestoreControls(gAdd.dialog, true);
  gAdd.active = 0, gAdd.clicks = 0, gAdd.reversed = 0, gAdd.candidate = 0;
}

void APF_CancelAddEntityMode() {
  APF_SetEntityMultiSelectArmed(0);
  EntityPassFailData* data = APF_GetEntityData();
  if (gAdd.active && gAdd.clicks == 1 && data != nullptr) {
    // The first click's entity waits for its side: it leaves the list again.
    APF_SetEntityRecordFields(gAdd.type, gAdd.number, EntityRecordFields{});
    APF_FreeEntityCrossSectionsByType(data, gAdd.type, gAdd.number);
    if (data->selectedCount > 0) --data->selectedCount;
    APF_SetSetupCurrentEntity(data->selectedCount - 1);
    if (Alive(gAdd.dialog)) {
      APF_ShowSelectedEntityCount(gAdd.dialog);
      APF_ShowSetupEntity(gAdd.dialog, data->selectedCount - 1, 1);
    }
  }
  APF_EndAddEntityMode(1);
  Display_RefreshImage();
}

void APF_ResetAddEntityMode() {
  gAdd = AddMode{};
}

int APF_IsAddEntityModeActive() { return gAdd.active; }

int APF_IsAnyAddModeActive() {
  return APF_IsAddEntityModeActive() == 1 || APF_IsAddControlSectionModeActive() == 1 ? 1 : 0;
}

int APF_GetAddEntityCandidate(int* typeCode, int* number) {
  if (typeCode) *typeCode = gAdd.type;
  if (number) *number = gAdd.number;
  return gAdd.active && gAdd.candidate ? 1 : 0;
}

int APF_AddEntityMouseHandler(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  if (!gAdd.active) return 0;
  switch (message) {
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmClose:
    case plat::kWmKeyDown:
    case plat::kWmCommand:
      APF_CancelAddEntityMode();
      return 1;
    case plat::kWmMouseMove:
      if (!Acquisition_IsLiveVideoOn() && Display_IsPointInImageArea(lParam)) AddMouseMove(lParam);
      return 1;
    case plat::kWmLButtonDown:
      if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
      else if (!Display_IsPointInImageArea(lParam)) APF_CancelAddEntityMode();
      else AddMouseClick(lParam);
      return 1;
    default:
      return 0;
  }
}

// ---- select mode ---------------------------------------------------------------------

void APF_StartSelectEntityMode(plat::Window* dialog) {
  int type = -1, number = 0;
  gSelect.remembered = APF_GetSelectedSetupEntity(&type, &number);
  gSelect.rememberedType = type, gSelect.rememberedNumber = number;
  gSelect.candidate = gSelect.remembered, gSelect.type = type, gSelect.number = number;
  gSelect.active = 1;
  gSelect.dialog = dialog;
  if (!Alive(dialog)) return;
  for (int id : kLockedByBoth) Enable(dialog, id, false);
  for (int id : kLinearEdits) Enable(dialog, id, false);
  Enable(dialog, kEsAdd, false);
}

void APF_EndSelectEntityMode() {
  if (Alive(gSelect.dialog)) RestoreControls(gSelect.dialog, false);
  APF_ResetSelectEntityMode();
}

void APF_ResetSelectEntityMode() {
  gSelect.active = 0;
  gSelect.candidate = gSelect.remembered, gSelect.type = gSelect.rememberedType;
  gSelect.number = gSelect.rememberedNumber;
}

int APF_IsSelectEntityModeActive() { return gSelect.active; }

int APF_GetSelectEntityCandidate(int* typeCode, int* number) {
  if (typeCode) *typeCode = gSelect.type;
  if (number) *number = gSelect.number;
  return gSelect.active && gSelect.candidate ? 1 : 0;
}

int APF_SelectEntityMouseHandler(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  if (!gSelect.active) return 0;
  switch (message) {
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmClose:
    case plat::kWmKeyDown:
    case plat::kWmCommand:
      APF_EndSelectEntityMode();
      Display_RefreshImage();
      return 1;
    case plat::kWmMouseMove:
      if (Display_IsPointInImageArea(lParam)) SelectMouseMove(lParam);
      return 1;
    case plat::kWmLButtonDown:
      SelectMouseClick(lParam);
      return 1;
    default:
      return 0;
  }
}

}  // namespace app
