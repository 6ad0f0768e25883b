// What the overlay asks of CAD auto pass/fail, which sits above it: pass/fail
// judges the drawing the overlay draws, so it evaluates and draws its
// results inside each overlay drawing, says how the nominal drawing's
// entities draw, says which of its setups and windows are open and reads
// the drawing's companion files as the drawing loads. One table per role,
// each registered whole by pass/fail at start-up; until it is, every
// question answers "no" (0, null) and every request does nothing.
//
// The drawing threads ask while they draw: the tables are read without a
// lock and must outlive their registration (tables of static storage).
#pragma once

#include "drawing/cad_drawing.h"
#include "nxr/types.h"
#include "platform/window.h"

struct ImageBuffer;

namespace app {

struct ControlSectionSet;

// Filled by apf: the evaluation and its results inside an overlay drawing
// (cad_render.cpp, auto_align.cpp), with the codes of the auto pass/fail
// functions (71 nothing to evaluate or draw).
struct CadPassFailResultHooks {
  int (*countPointsInsideBorder)(int W, int H, NXR_POINT_2Df a, NXR_POINT_2Df b) =
      [](int, int, NXR_POINT_2Df, NXR_POINT_2Df) { return 0; };
  // The setup dialog's working copy of each control-section set, null when none.
  ControlSectionSet* (*setupSections)() = [] { return static_cast<ControlSectionSet*>(nullptr); };
  ControlSectionSet* (*setupMirroredSections)() = [] { return static_cast<ControlSectionSet*>(nullptr); };
  int (*evaluateSections)(ImageBuffer*, const CadDrawing*, ControlSectionSet*) =
      [](ImageBuffer*, const CadDrawing*, ControlSectionSet*) { return 71; };
  int (*evaluateSectionsInSetup)(ImageBuffer*, const CadDrawing*, ControlSectionSet*) =
      [](ImageBuffer*, const CadDrawing*, ControlSectionSet*) { return 71; };
  int (*evaluateEntities)(ImageBuffer*, const CadDrawing*) = [](ImageBuffer*, const CadDrawing*) { return 0; };
  int (*findToothCrestsAndRoots)() = [] { return 0; };
  int (*drawSections)(ImageBuffer*, const CadDrawing*, ControlSectionSet*) =
      [](ImageBuffer*, const CadDrawing*, ControlSectionSet*) { return 71; };
  int (*drawEntityResults)(ImageBuffer*, const CadDrawing*) = [](ImageBuffer*, const CadDrawing*) { return 71; };
  int (*drawToothCheckerPoints)(ImageBuffer*) = [](ImageBuffer*) { return 0; };
  int (*showOverallResult)(ImageBuffer*, const CadDrawing*, ControlSectionSet*) =
      [](ImageBuffer*, const CadDrawing*, ControlSectionSet*) { return 71; };
  void (*outputEdgePoints)(const CadDrawing*, int outputNow) = [](const CadDrawing*, int) {};
};

// Filled by apf: the entity-based data of the nominal drawing and how its
// entities draw (cad_render.cpp, cad_layout.cpp, the windows that show it).
struct CadPassFailEntityHooks {
  int (*hasEntityData)() = [] { return 0; };
  void (*computeEntityMarkerGeometry)() = [] {};
  int (*isNominalHiddenByToleranceSetup)() = [] { return 0; };
  int (*isEntityNominalHidden)(int typeCode, int number) = [](int, int) { return 0; };
  int (*findSegmentRecord)(int typeCode, int polyline, int vertex) = [](int, int, int) { return -1; };
  double (*toleranceMarginPixels)() = [] { return 0.0; };
  int (*addEntityCandidate)(int* typeCode, int* number) = [](int*, int*) { return 0; };
  int (*selectEntityCandidate)(int* typeCode, int* number) = [](int*, int*) { return 0; };
  int (*selectedSetupEntity)(int* typeCode, int* number) = [](int*, int*) { return 0; };
};

// Filled by apf: the setups, the settings dialog and the cross-section
// windows, as the toolbox, the overlay's windows and the drawing ask for
// them.
struct CadPassFailWindowHooks {
  // Open (1) or not.
  int (*isSectionSetupActive)() = [] { return 0; };
  int (*isEntitySetupActive)() = [] { return 0; };
  int (*isSettingsDialogOpen)() = [] { return 0; };
  int (*showSettingsDialog)(plat::Window* owner) = [](plat::Window*) { return 0; };
  int (*isCrossSectionWindowOpen)() = [] { return 0; };
  void (*closeCrossSectionWindows)() = [] {};
  void (*toggleCrossSectionAnalysis)(plat::Window* owner) = [](plat::Window*) {};
  void (*toggleCrossSectionReport)() = [] {};
  // The placement changed: the entities' cross sections follow it.
  void (*rebuildEntityCrossSections)() = [] {};
};

// Filled by apf: the drawing's companion files (dxf_reader.cpp,
// auto_align_dialog.cpp, overlay_toolbox_presets.cpp): a nominal drawing
// is being read (the tolerances read from tolerance drawings no longer
// hold); it was read (UTF-16 path of the DXF; drawing null after a failed
// load), so its ".APF" and ".EBA" files are read; the ".APF" file, where
// there is one, is written again with the auto-align mode; whether the
// entity data came from its file; the bands of the tolerance drawings are
// kept in the entity data and written to its file.
struct CadPassFailFileHooks {
  void (*clearTolerancesReadIn)() = [] {};
  void (*loadForDrawing)(plat::Window* owner, const char16_t* dxfPath, const CadDrawing* drawing) =
      [](plat::Window*, const char16_t*, const CadDrawing*) {};
  void (*rewriteSectionFile)(plat::Window* owner) = [](plat::Window*) {};
  int (*entityDataReadFromFile)() = [] { return 0; };
  void (*keepToleranceBands)(plat::Window* owner) = [](plat::Window*) {};
};

// Null puts the inert table back.
void DXFOverlay_SetPassFailResultHooks(const CadPassFailResultHooks* hooks);
void DXFOverlay_SetPassFailEntityHooks(const CadPassFailEntityHooks* hooks);
void DXFOverlay_SetPassFailWindowHooks(const CadPassFailWindowHooks* hooks);
void DXFOverlay_SetPassFailFileHooks(const CadPassFailFileHooks* hooks);
// The registered table, else the inert one.
const CadPassFailResultHooks& DXFOverlay_PassFailResults();
const CadPassFailEntityHooks& DXFOverlay_PassFailEntities();
const CadPassFailWindowHooks& DXFOverlay_PassFailWindows();
const CadPassFailFileHooks& DXFOverlay_PassFailFiles();

}  // namespace app
