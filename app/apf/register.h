// What this folder registers with the folders below it (hooks, listeners,
// overlay rows, carry-over windows): Apf_Register() does all of it, and
// App_RegisterHooks (frame/hooks.cpp) calls it at start-up. Calling it
// again registers nothing twice.
#pragma once

namespace app {

void Apf_Register();

// What Apf_Register calls, one function per file that registers.
void APF_RegisterUnitsPrelude();  // apf/commands.cpp
void APF_RegisterMotionWindowHooks();  // apf/commands.cpp
void APF_RegisterCrossSectionAnalysisRow();  // apf/cs_analysis.cpp
void APF_RegisterCrossSectionReportRow();  // apf/cs_report.cpp
void APF_RegisterReportZoomListener();  // apf/cs_report.cpp
void APF_RegisterControlSectionSetupRow();  // apf/cs_setup.cpp
void APF_RegisterMouseModeQuery();  // apf/entity_modes.cpp
void APF_RegisterEntitySetupRow();  // apf/entity_setup.cpp
void APF_RegisterOverlayHooks();  // apf/overlay_hooks.cpp

}  // namespace app
