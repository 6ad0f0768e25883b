// The entity cross-section analysis window: while it runs, the evaluated
// cross section nearest the mouse over the image is marked and listed; two
// clicks drop a label (marker, leader line, text block) into the current
// image, which Clear and Edit > Undo take back. Also the pieces the report
// window shares with it: the in-view test, the Error value and the lines
// that describe one cross section.
//
// Threads: GUI thread only (window, mouse hook, settings dialog and the
// display hub's cross-section analysis row all run there).
#pragma once

#include <string>

#include "apf/entity_data.h"
#include "nxr/drawing.h"
#include "platform/window.h"

struct ImageBuffer;

namespace app {

struct CadDrawing;

inline constexpr int kLeastAnalysisSnapRadius = 1, kMostAnalysisSnapRadius = 40;

struct CrossSectionAnalysisSettings {
  int snapRadius = 20;     // pixels
  int failedOnly = 0;      // "Snap Only to Failed Points"
  int foundEdgesOnly = 0;  // "Only Analyze Results With Found Edges"
  int includeData = 1;     // "Include Entity and Cross Section Data in Image Annotation"
  plat::LogFont font;      // the annotation font (drawn in black)
};
CrossSectionAnalysisSettings APF_GetCrossSectionAnalysisSettings();
void APF_SetCrossSectionAnalysisSettings(const CrossSectionAnalysisSettings& settings);
void APF_GetCrossSectionAnalysisWindowPos(int* x, int* y);
// Both non-zero: the window opens there rather than centred.
void APF_SetCrossSectionAnalysisWindowPos(int x, int y);

// The signed amount by which the deviation lies beyond the nearer of the
// limits +positive and -negative.
float APF_CrossSectionError(float deviation, float positiveTolerance, float negativeTolerance);

// The snap radius edit's text as the dialog keeps it: 0 or less (or no
// number) gives 1, more than 40 gives 40.
int APF_ClampAnalysisSnapRadius(const std::string& text);

// What describes one picked section, formatted in the current unit.
struct CrossSectionLines {
  std::string type, entity, section, positive, negative, deviation, error, result;
  bool hasError = false;  // an edge was found and the section failed
  bool passed = false;
};
// label: the text block's form of the Error line (three leading blanks)
// instead of the window's (a trailing blank).
CrossSectionLines APF_DescribeCrossSection(int typeCode, int entity, int section, const EntityCrossSection& c,
                                           bool label);

// 1 when a record's entity is in view: its drawing entity exists and the
// last overlay drawing saw it, or, when its nominal is hidden (so it is
// not drawn), its box reaches the image.
int APF_IsEntityInView(ImageBuffer* image, const CadDrawing& drawing, const EntityPassFailData& data, int typeCode,
                       int number);

// Over the selected, in-view entities with computed cross sections, the
// section whose image point lies in the snap square around *point and is
// nearest it (ties: the first in the search order). 1 with its place and
// *point moved onto it; 0 otherwise. status: 20 no image, 15 no drawing,
// the mapping's code, else 0.
int APF_FindNearestCrossSection(ImageBuffer* image, NXR_POINT_2Df* point, int* typeCode, int* entity, int* section,
                                int* status);

void APF_OpenCrossSectionAnalysis(plat::Window* owner);
void APF_CloseCrossSectionAnalysis();
int APF_IsCrossSectionAnalysisOpen();
plat::Window* APF_CrossSectionAnalysisWindow();

// The label: begun on a picked section, drawn into the current image while
// the mouse moves, dropped by the second click or cancelled.
void APF_BeginCrossSectionAnnotation();
void APF_DrawCrossSectionAnnotation(ImageBuffer* display);
void APF_EndCrossSectionAnnotation();
void APF_CancelCrossSectionAnnotation();
int APF_IsCrossSectionAnnotationPlacing();

int APF_ShowCrossSectionAnalysisSettings(plat::Window* owner);
void APF_RegisterCrossSectionTemplates();

}  // namespace app
