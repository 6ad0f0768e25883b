// CAD auto pass/fail: control sections, entities, cross-section analysis and
// reports, as the rest of the program calls it.
#pragma once

#include <cstdint>

#include "drawing/control_sections.h"
#include "drawing/entity_types.h"
#include "drawing/settings.h"
#include "nxr/types.h"
#include "platform/window.h"

struct ImageBuffer;

namespace app {

struct CadDrawing;

// The control-section setup (issue 87) and the entity setup (issue 93), as
// the settings dialog's "Control Sections" and "Entities" open them.
int APF_ShowControlSectionSetupDialog(plat::Window* owner);
// The entity setup picks its reduced dialog while the tolerances came from
// the tolerance drawings.
int APF_ShowEntitySetupDialog(plat::Window* owner);
// A drawing load starts the control-section setup at its first section.
void APF_ResetSetupCurrentSection();

int APF_CrossSectionAnalysisMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int APF_AddControlSectionMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int APF_AddEntityMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int APF_SelectEntityMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int APF_ControlSectionPickMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
int APF_IsCrossSectionWindowOpen();
void APF_CloseCrossSectionWindows();
void APF_InitCrossSectionAnalysisDefaults();
void APF_RegisterCrossSectionReportClass();
void APF_InitToothCheckerState();
void APF_RegisterTolerancesProgressClass();
void APF_ShutdownCrossSectionAnalysis();
void APF_ShutdownCrossSectionReport();
void APF_UnregisterTolerancesProgressClass();
void APF_ShutdownToothChecker();
// Shut-down: both control-section sets, then the entity-based data.
void APF_FreeControlSectionSets();
void APF_ShutdownEntityData();
// After a nominal drawing is loaded (UTF-16 path of the DXF): its ".APF"
// control sections, then its ".EBA" entity data (drawing null after a failed load).
void APF_LoadControlSectionsForDrawing(plat::Window* owner, const char16_t* dxfPath);
// The entity data's result: the ".EBA" reader's, or 0 for fresh data.
int APF_LoadEntityDataForDrawing(plat::Window* owner, const char16_t* dxfPath, const CadDrawing* drawing);
// Clears the flag that the entity tolerance bands came from the tolerance drawings.
void APF_ClearTolerancesReadIn();

// ---- called by the overlay drawing ----------------------------------------------
// The setup dialog's working copy of each control-section set; null when
// there is none.
ControlSectionSet* APF_GetSetupControlSections();
ControlSectionSet* APF_GetSetupMirroredControlSections();
// 0 done, 70 no image, 71 nothing to evaluate, other codes on failure.
int APF_EvaluateControlSections(ImageBuffer* image, const CadDrawing* drawing, ControlSectionSet* sections);
int APF_EvaluateControlSectionsInSetup(ImageBuffer* image, const CadDrawing* drawing, ControlSectionSet* sections);
int APF_DrawControlSections(ImageBuffer* image, const CadDrawing* drawing, ControlSectionSet* sections);
int APF_ShowOverallResult(ImageBuffer* image, const CadDrawing* drawing, ControlSectionSet* sections);
// How many of the two image points lie inside the image less the border
// band the settings disregard; W and H are the last column and row.
int APF_CountPointsInsideBorder(int W, int H, NXR_POINT_2Df a, NXR_POINT_2Df b);
// The same with the border band given, for passes that read the settings
// once: the band's width in pixels, 0 while borders are not disregarded.
int APF_CountPointsInsideBand(int W, int H, int band, NXR_POINT_2Df a, NXR_POINT_2Df b);
// Where the overall PASS/FAIL text is centred in a W x H image for a PASS
// text of w x h: corner 0 top-left, 1 top-right, 2 bottom-left, 3
// bottom-right (image y runs upwards); any other corner is 1.
NXR_POINT_2Di APF_OverallResultPosition(int corner, int W, int H, int w, int h);
// The control-section setup's state the evaluation and drawing follow: its
// current section (0-based), whether it is closing, whether its add mode
// waits for the first point of a new section, and its pick mode (1 while
// on, with the section it reports and whether one is under the mouse).
int APF_GetSetupCurrentSection();
int APF_IsSetupClosing();
int APF_IsAddSectionWaitingForFirstPoint();
int APF_GetControlSectionPick(int* index, int* underMouse);
// The verdicts of the entity checks and of the tooth / thread check in the
// last evaluation: 1 when there is one, with its pass flag.
int APF_GetEntityResult(int* passed);
int APF_GetToothCheckerResult(int* passed);
// The tooth / thread check's values to their data groups.
void APF_OutputToothCheckerPoints();
// After the mapping or the drawing changed.
void APF_ComputeAllEntityMarkerGeometry();
void APF_RebuildEntityCrossSections();
// 1 while the control-section setup dialog or the entity setup dialog is open.
int APF_IsControlSectionSetupActive();
int APF_IsEntitySetupActive();

// The entity-based data of the loaded nominal drawing.
int APF_HasEntityData();
// 1 when the tolerances were read from the tolerance drawings and that
// setup's "Hide nominal" is on: no nominal entity is drawn.
int APF_IsNominalHiddenByToleranceSetup();
// 1 when the record of that type and number is selected and its own
// "Hide nominal" is on.
int APF_IsEntityNominalHidden(int typeCode, int number);
// The record number of a polyline segment (type 2 or 3) by its polyline and
// the vertex index of the segment's end; -1 when it has none.
int APF_FindSegmentRecord(int typeCode, int polyline, int vertex);
// 1 with the maximum tolerance (current units) once one has been set.
int APF_GetMaximumTolerance(float* tolerance);
// The margin in pixels by which an entity's box may lie outside the image
// and still be drawn: the maximum tolerance in pixels, else 0.
double APF_ComputeToleranceMarginPixels();
int APF_EvaluateEntities(ImageBuffer* image, const CadDrawing* drawing);
int APF_FindToothCrestsAndRoots();
int APF_DrawEntityResults(ImageBuffer* image, const CadDrawing* drawing);
int APF_DrawToothCheckerPoints(ImageBuffer* image);
// Writes the edge points of the drawing when its result output was asked for.
void APF_OutputEdgePoints(const CadDrawing* drawing, int outputNow);
// The entity setup's candidates: under the mouse in add-entity mode, under
// the mouse in select mode, and the one selected in the dialog's list; 1
// with its type code and record number, else 0.
int APF_GetAddEntityCandidate(int* typeCode, int* number);
int APF_GetSelectEntityCandidate(int* typeCode, int* number);
int APF_GetSelectedSetupEntity(int* typeCode, int* number);

// ---- called by the overlay windows ----------------------------------------------
// 1 while the CAD Auto Pass/Fail Settings dialog is open.
int APF_IsSettingsDialogOpen();
// The settings dialog. Refused while a program runs, then the password of
// class 0; brings an open dialog to the top. Returns what the box, the
// security manager or the dialog returned.
int APF_ShowSettingsDialog(plat::Window* owner);
// Opens or closes the cross-section analysis window and the report.
void APF_ToggleCrossSectionAnalysis(plat::Window* owner);
void APF_ToggleCrossSectionReport();
// The entity tolerance bands from the nominal, positive- and negative-
// tolerance drawings (sets 0, 1, 2). Returns 0.
int APF_ComputeToleranceBandsFromCad();

}  // namespace app
