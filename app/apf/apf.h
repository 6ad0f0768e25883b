// CAD auto pass/fail: control sections, entities, cross-section analysis and
// reports, as the rest of the program calls it. Until it is built nothing is
// loaded and no window is open; each body in apf.cpp says what it does
// meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

struct CadDrawing;

int APF_CrossSectionAnalysisMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int APF_AddControlSectionMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int APF_AddEntityMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int APF_SelectEntityMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int APF_ControlSectionPickMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int APF_IsCrossSectionWindowOpen();
void APF_CloseCrossSectionWindows();
void APF_InitAtStartup();
void APF_InitCrossSectionAnalysisDefaults();
void APF_RegisterCrossSectionReportClass();
void APF_InitToothCheckerState();
void APF_RegisterTolerancesProgressClass();
void APF_ShutdownCrossSectionAnalysis();
void APF_ShutdownCrossSectionReport();
void APF_UnregisterTolerancesProgressClass();
void APF_ShutdownToothChecker();
void APF_FreeControlSectionSets();
// After a nominal drawing is loaded (UTF-16 path of the DXF): its ".APF"
// control sections, then its ".EBA" entity data (drawing null after a failed load).
void APF_LoadControlSectionsForDrawing(plat::Window* owner, const char16_t* dxfPath);
void APF_LoadEntityDataForDrawing(plat::Window* owner, const char16_t* dxfPath, const CadDrawing* drawing);
// Clears the flag that the entity tolerance bands came from the tolerance drawings.
void APF_ClearTolerancesReadIn();

// ---- used by the CAD Overlay dialog ----------------------------------------------
// "Enable CAD Auto Pass/Fail" (its OK takes the staged value over).
int APF_IsEnabled();
void APF_SetEnabled(int enabled);
// Whether entity-based data exists for the loaded drawing; its cross
// sections are rebuilt after the mapping may have changed.
int APF_HasEntityData();
void APF_RebuildEntityCrossSections();

}  // namespace app
