// The CAD overlay's and the CAD auto pass/fail windows' settings that the
// setup lines carry, put back as a program that has read no setup file has
// them (the correspondence file in the program's overlay folder), so that no
// test sees another's values.
#pragma once

#include "apf/cs_analysis.h"
#include "apf/cs_report.h"
#include "apf/entity_setup.h"
#include "drawing/settings.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/live_image_overlay.h"
#include "cad/overlay_toolbox_presets.h"
#include "platform/gdi.h"

namespace app::setuptest {

inline void ResetCadOwners() {
  LiveImageOverlay_SetSettings(LiveImageOverlaySettings{});
  LiveImageOverlay_SetImageSettings(OverlayImageSettings{});
  CadOverlaySettings overlay = DXFOverlay_GetOverlaySettings();
  overlay.fastDraw = CadOverlaySettings{}.fastDraw;
  DXFOverlay_SetOverlaySettings(overlay);
  DXFOverlayToolbox_SetSettings(OverlayToolboxSettings{});
  DXFOverlayToolbox_SetDefaultCorrespondenceFile();
  CrossSectionAnalysisSettings analysis;
  analysis.font = plat::SystemFontLogFont();
  APF_SetCrossSectionAnalysisSettings(analysis);
  APF_SetCrossSectionAnalysisWindowPos(0, 0);
  APF_SetCrossSectionReportSettings(CrossSectionReportSettings{});
  APF_SetCrossSectionReportWindowPos(0, 0);
  APF_SetCrossSectionReportWindowSize(0, 0);
  APF_SetEntitySnapRadius(APFSettings{}.entitySnapRadius);
  APF_SetCrossSectionAnalysisEnabled(APFSettings{}.crossSectionAnalysis);
  APF_SetEntityMultiSelectOn(0);
}

// Resets them when made and again when it goes.
class CadOwners {
 public:
  CadOwners() { ResetCadOwners(); }
  ~CadOwners() { ResetCadOwners(); }
  CadOwners(const CadOwners&) = delete;
  CadOwners& operator=(const CadOwners&) = delete;
};

}  // namespace app::setuptest
