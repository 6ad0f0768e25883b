// The "Miscellaneous" page of the "Measurement Settings" sheet: the nine
// tools of codes 19, 20, 38-40, 44-46 and 49, and its working copy of their
// settings, loaded and written back with the sheet.
#pragma once

#include "measstep/misc_fields.h"
#include "platform/window.h"

namespace app {

// The page's working copy (GUI thread).
MeasMiscSettings& ProgTbxMeas_MiscWorkingCopy();

// 1 for codes 19, 20, 38, 39, 40, 44, 45, 46 and 49.
int ProgTbxMeas_IsMiscellaneousTool(int code);
// The definition choice the code can use: datums only for 19, 20 and 46,
// Line# only for 46, else ROIs; 19, 20 and 49 never use ROIs.
int ProgTbxMeas_MiscValidDefinition(int code, int definedUsing);
// With the sheet on code 49 and its device not initialised: the error box
// that says so. 1 when it was shown.
int ProgTbxMeas_CheckRS232Device(plat::Window* window);
// The captions of the page shown that carry the length unit.
void ProgTbxMeas_MiscRefreshUnitLabels();

}  // namespace app
