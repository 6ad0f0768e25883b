// The CAD auto pass/fail settings: how edges are searched, how results are
// drawn, where the overall verdict goes, and the control-section setup's
// own choices. One record for the whole program, read by every thread that
// draws the overlay: it is kept under a lock and handed out as a copy.
#pragma once

#include <cstdint>

#include "nxr/drawing.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace app {

// Text alignment of the overall text and the numbers: centre and baseline.
inline constexpr int kApfTextAlignCentreBaseline = 30;

struct APFSettings {
  std::int32_t enabled = 1;  // "Enable Auto Pass/Fail", set by the CAD overlay's page
  float edgeThreshold = 100.0f;  // 0 to 255
  std::int32_t displayOverallResult = 1;
  std::int32_t overallResultCorner = 1;  // 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
  LineParameters passPen{1, 0, {41, 205, 50}};
  std::int32_t displaySearchRange = 0;
  LineParameters failPen{1, 0, {255, 0, 0}};  // width kept equal to the PASS pen's
  std::int32_t displayEdges = 0;
  DrawingFont passTextFont{plat::SystemFontLogFont(), {41, 205, 50}, kApfTextAlignCentreBaseline};
  std::int32_t outputOverallResult = 0;
  std::int32_t passTextWidth = 0, passTextHeight = 0;  // "PASS" measured on the main window
  DrawingFont failTextFont{plat::SystemFontLogFont(), {255, 0, 0}, kApfTextAlignCentreBaseline};
  std::int32_t disregardImageBorders = 0;
  std::int32_t lineStyle = 0;           // 0 solid, 1 dashed, 2 dotted
  std::int32_t dottedLineMovement = 0;  // 0 fixed, 1 scrolling marquee
  DrawingFont numberFont{plat::SystemFontLogFont(), {41, 205, 50}, kApfTextAlignCentreBaseline};
  LineParameters searchLinePen{1, 0, {0, 192, 192}};
  std::int32_t displayDeviation = 1;
  float searchRangeFactor = 2.0f;  // always above 1
  std::int32_t overallResultDataGroup = 1;  // 1 to 500
  std::int32_t borderWidth = 1;             // pixels, at least 1
  std::int32_t dottedLineGranularity = 5;   // at least 1
  // The control-section setup's settings.
  std::int32_t snapMode = 1;  // 0 no snap, 1 snap to CAD
  std::int32_t snapRadius = 5;  // pixels, 1 to 25
  std::int32_t orientationNormalToCad = 1;
  float undefinedSectionValue = -99.99f;
  std::int32_t sendUndefinedSections = 0;
  std::int32_t noEntitiesInSectionSetup = 1;  // "Do not draw entities during the setup of the control sections"
  std::int32_t createMultipleSections = 0;    // "Multi-Select"
  std::int32_t hideAllSections = 0;           // kept in the drawing's ".APF" file, not in "*.SET"
  // The entity setup's general settings.
  std::int32_t entitySnapRadius = 5;      // pixels, 1 to 25, for picking entities on the image
  std::int32_t crossSectionAnalysis = 0;  // "Enable Auto-Pass/Fail Entitiy Cross Section Analysis/Report"
};

// Every field that has a default back to it, except the master switch, the
// line style and its granularity and movement, the control-section setup's
// eight and the entity setup's two, which keep what the program started
// with; then "PASS" is measured for the overall text. Called once at start-up.
void APF_InitSettingsDefaults();
// Start-up's part of auto pass/fail: the settings' defaults.
void APF_InitAtStartup();
// Measures "PASS" in the PASS text font on the main window into the PASS
// text size of the settings.
void APF_MeasurePassTextSize();

APFSettings APF_GetSettings();
void APF_SetSettings(const APFSettings& settings);
// "Enable CAD Auto Pass/Fail", as the CAD Overlay dialog's OK takes it over.
void APF_SetEnabled(int enabled);
// The entity setup's general settings, one at a time (the setup file reads
// and writes them so): the snap radius within 1 to 25 pixels, and the
// cross-section analysis and report switch.
int APF_GetEntitySnapRadius();
void APF_SetEntitySnapRadius(int radius);
void APF_SetCrossSectionAnalysisEnabled(int enabled);
// 1 while the cross-section analysis is switched on in the entity setup.
int APF_IsCrossSectionAnalysisEnabled();
// 1 while "Display deviation from nominal" is on.
int APF_IsDeviationDisplayOn();
// 1 while the control-section line style is not solid and its dashes move.
int APF_IsDottedLineMovementOn();

}  // namespace app
