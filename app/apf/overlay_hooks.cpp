// Auto pass/fail's part in the CAD overlay below it: what the overlay asks
// while it draws, loads a drawing or changes its placement, registered as
// the program loads.
#include <string>

#include "apf/apf.h"
#include "apf/apf_file.h"
#include "apf/eba_file.h"
#include "apf/entity_data.h"
#include "apf/register.h"
#include "cad/pass_fail_hooks.h"
#include "common/textconv.h"

namespace app {
namespace {

// Both loads run whatever the first one finds, and neither outcome is returned to the overlay.
// Only the entity data needs the drawing itself; the sections are loaded from the path alone.
void LoadForDrawing(plat::Window* owner, const char16_t* dxfPath, const CadDrawing* drawing) {
  APF_LoadControlSectionsForDrawing(owner, dxfPath);
  APF_LoadEntityDataForDrawing(owner, dxfPath, drawing);
}

// The drawing's ".APF" file, found as it exists (its name's case may
// differ), written again; nothing when there is none.
void RewriteSectionFile(plat::Window* owner) {
  // The stored path is UTF-16 but the search works in UTF-8, hence the conversion there and back.
  // Writing to the name that was found, not the stored one, keeps a file system that tells case
  // apart from ending up with a second file.
  const std::u16string path = APF_GetControlSectionFilePath();
  if (path.empty()) return;
  const std::string file = APF_FindCompanionFile(Utf16ToUtf8(path));
  if (!file.empty()) APF_WriteApfFile(owner, Utf8ToUtf16(file).c_str());
}

// Only the nominal drawing and its bands stay: the bands are saved with
// the entity data before the tolerance drawings go.
void KeepToleranceBands(plat::Window* owner) {
  // The bands come first because they are computed from the tolerance drawings, which must still
  // be loaded; the file is written last, after the flag and the maximum tolerance are set.
  APF_ComputeToleranceBandsFromCad();
  APF_SetTolerancesReadIn(1);
  APF_ComputeMaximumTolerance();
  const std::u16string eba = APF_GetEntityFilePath();
  APF_WriteEbaFile(owner, eba.c_str());
}

// Members are assigned by name, so reordering the struct can't cross two hooks. Mixing up
// evaluateSections and evaluateSectionsInSetup would still compile, as their signatures match; the
// setup one recomputes each section's points instead of using the stored ones.
CadPassFailResultHooks MakeResultHooks() {
  CadPassFailResultHooks h;
  h.countPointsInsideBorder = &APF_CountPointsInsideBorder;
  h.setupSections = &APF_GetSetupControlSections;
  h.setupMirroredSections = &APF_GetSetupMirroredControlSections;
  h.evaluateSections = &APF_EvaluateControlSections;
  h.evaluateSectionsInSetup = &APF_EvaluateControlSectionsInSetup;
  h.evaluateEntities = &APF_EvaluateEntities;
  h.findToothCrestsAndRoots = &APF_FindToothCrestsAndRoots;
  h.drawSections = &APF_DrawControlSections;
  h.drawEntityResults = &APF_DrawEntityResults;
  h.drawToothCheckerPoints = &APF_DrawToothCheckerPoints;
  h.showOverallResult = &APF_ShowOverallResult;
  h.outputEdgePoints = &APF_OutputEdgePoints;
  return h;
}

CadPassFailEntityHooks MakeEntityHooks() {
  CadPassFailEntityHooks h;
  h.hasEntityData = &APF_HasEntityData;
  h.computeEntityMarkerGeometry = &APF_ComputeAllEntityMarkerGeometry;
  h.isNominalHiddenByToleranceSetup = &APF_IsNominalHiddenByToleranceSetup;
  h.isEntityNominalHidden = &APF_IsEntityNominalHidden;
  h.findSegmentRecord = &APF_FindSegmentRecord;
  h.toleranceMarginPixels = &APF_ComputeToleranceMarginPixels;
  h.addEntityCandidate = &APF_GetAddEntityCandidate;
  h.selectEntityCandidate = &APF_GetSelectEntityCandidate;
  h.selectedSetupEntity = &APF_GetSelectedSetupEntity;
  return h;
}

// The two setup queries are the same functions the evaluation asks, so overlay and evaluation
// agree on whether a setup is open.
CadPassFailWindowHooks MakeWindowHooks() {
  CadPassFailWindowHooks h;
  h.isSectionSetupActive = &APF_IsControlSectionSetupActive;
  h.isEntitySetupActive = &APF_IsEntitySetupActive;
  h.isSettingsDialogOpen = &APF_IsSettingsDialogOpen;
  h.showSettingsDialog = &APF_ShowSettingsDialog;
  h.isCrossSectionWindowOpen = &APF_IsCrossSectionWindowOpen;
  h.closeCrossSectionWindows = &APF_CloseCrossSectionWindows;
  h.toggleCrossSectionAnalysis = &APF_ToggleCrossSectionAnalysis;
  h.toggleCrossSectionReport = &APF_ToggleCrossSectionReport;
  h.rebuildEntityCrossSections = &APF_RebuildEntityCrossSections;
  return h;
}

// Three entries are the local functions above, which bundle several calls in their required order,
// so the overlay needs just one call for each.
CadPassFailFileHooks MakeFileHooks() {
  CadPassFailFileHooks h;
  h.clearTolerancesReadIn = &APF_ClearTolerancesReadIn;
  h.loadForDrawing = &LoadForDrawing;
  h.rewriteSectionFile = &RewriteSectionFile;
  h.entityDataReadFromFile = &APF_EntityDataReadFromFile;
  h.keepToleranceBands = &KeepToleranceBands;
  return h;
}

// The tables need static lifetime because their addresses are handed out below. They are filled
// during static initialization, whose order between source files isn't fixed: an address may be
// passed on early, but a hook may be called only once its table is filled.
const CadPassFailResultHooks kResultHooks = MakeResultHooks();
const CadPassFailEntityHooks kEntityHooks = MakeEntityHooks();
const CadPassFailWindowHooks kWindowHooks = MakeWindowHooks();
const CadPassFailFileHooks kFileHooks = MakeFileHooks();

}  // namespace

// Passes on addresses only and calls no hook, so it doesn't depend on the tables being filled yet.
void APF_RegisterOverlayHooks() {
  DXFOverlay_SetPassFailResultHooks(&kResultHooks);
  DXFOverlay_SetPassFailEntityHooks(&kEntityHooks);
  DXFOverlay_SetPassFailWindowHooks(&kWindowHooks);
  DXFOverlay_SetPassFailFileHooks(&kFileHooks);
}
}  // namespace app
