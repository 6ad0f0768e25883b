// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): MeasStep_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void MeasStep_Register();

// What MeasStep_Register calls, one function per file that registers.
void ProgTbxMeas_RegisterMarkersPageFields();  // measstep/marker_state.cpp
void ProgTbxMeas_RegisterCablePageFields();  // measstep/page_cable.cpp
void ProgTbxMeas_RegisterCalipersPageFields();  // measstep/page_calipers.cpp
void ProgTbxMeas_RegisterCirclePageFields();  // measstep/page_circle.cpp
void ProgTbxMeas_RegisterLaserPageFields();  // measstep/page_laser.cpp
void ProgTbxMeas_RegisterLinePageFields();  // measstep/page_line.cpp
void ProgTbxMeas_RegisterLinePageUnitsListener();  // measstep/page_line.cpp
void ProgTbxMeas_RegisterMarkersPageUnitsListener();  // measstep/page_markers.cpp
void ProgTbxMeas_RegisterMiscellaneousPageFields();  // measstep/page_miscellaneous.cpp
void ProgTbxMeas_RegisterMiscellaneousPageUnitsListener();  // measstep/page_miscellaneous.cpp
void ProgTbxMeas_RegisterThreadsPageFields();  // measstep/page_threads.cpp
void ProgTbxMeas_RegisterThreadsPageUnitsListener();  // measstep/page_threads.cpp
void ProgTbxMeas_RegisterTraceWidthPageFields();  // measstep/page_trace_width.cpp
void ProgTbxMeas_RegisterTruePositionPageFields();  // measstep/page_true_position.cpp
void ProgTbxMeas_RegisterTruePositionPageUnitsListener();  // measstep/page_true_position.cpp
void ProgTbxMeas_RegisterSheetUnitsListener();  // measstep/sheet_helpers.cpp

}  // namespace app
