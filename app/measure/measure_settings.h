// The "Measurement Mode Settings" sheet: a working copy of the settings
// record edited on ten pages and copied over the current settings on OK,
// and the unit helpers every page shares.
#pragma once

#include "measure/settings_record.h"
#include "platform/window.h"

namespace app {

// 0 length, 1 angle (modes 6, 7, 9), 2 area (mode 65).
int MeasureSettings_GetUnitKind(MeasurementMode mode);
// Stored base unit -> displayed unit of the mode's kind.
float MeasureSettings_GetUnitFactor(MeasurementMode mode);

void MeasureSettings_BeginEdit(plat::Window* parent);
void MeasureSettings_EndEdit();
int MeasureSettings_GetStartPage();  // of the current mode
int MeasureSettings_PageOfMode(MeasurementMode mode);
int MeasureSettings_IsSheetOpen();
MeasurementSettings& MeasureSettings_WorkingCopy();
// The marker (1 or 2) the Marker-to-marker page is setting up; it lasts
// while the program runs.
int MarkerPage_GetCurrentMarker();
// The range of "No. of Datums:" for a marker kind (1..1 for codes outside
// the kinds).
int MarkerPage_GetMinimumDatumCount(int kind);
int MarkerPage_GetMaximumDatumCount(int kind);

// The tolerance and output group, with the same control ids on every page.
void MeasureSettings_ShowTolerances(plat::Window* page);
void MeasureSettings_ReadTolerances(plat::Window* page);
void MeasureSettings_ShowToleranceLabels(plat::Window* page, int unitKind);
void MeasureSettings_EnableTolerances(plat::Window* page, bool enable);
void MeasureSettings_CheckTolerances(plat::Window* page);

}  // namespace app
