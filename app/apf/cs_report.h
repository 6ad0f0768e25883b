// "Auto-Pass/Fail Cross Section Report": a scrolling table of the cross
// sections of every selected entity in view, gathered when the window
// opens and filtered into rows (heading, column titles, one row per
// section, an empty end row); the values are read afresh from the records
// at every paint. Hovering a section row marks it in the main image with
// an optional magnified inset (the display hub's cross-section report row).
//
// Threads: GUI thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "apf/entity_data.h"
#include "nxr/types.h"
#include "platform/window.h"

struct ImageBuffer;

namespace app {

// One gathered entity: its number in its type and, per cross section, the
// number and pass flag the row filters read.
struct ReportSectionItem {
  int number = 0;
  float positive = 0, negative = 0, deviation = 0;
  int pass = 0;
};
struct ReportEntityItem {
  int entity = 0;
  std::vector<ReportSectionItem> sections;
};
struct ReportList {
  int type = 0;
  std::vector<ReportEntityItem> entities;
};
// The report's order of the types (no custom points lists).
inline constexpr int kReportOrder[] = {kApfLine, kApfCircle, kApfLwPolylineSegment, kApfPolylineSegment,
                                       kApfArc,  kApfEllipse, kApfSpline,          kApfSolid};

inline constexpr int kRowHeading = 0, kRowEnd = 1, kRowSection = 2, kRowTitles = 3;
struct ReportRow {
  int kind = kRowEnd, type = -1, entity = 0, section = 0;
};
inline constexpr std::size_t kReportRowLimit = 30000;

inline constexpr int kFilterPassAndFail = 0, kFilterPassOnly = 1, kFilterFailOnly = 2;
struct CrossSectionReportSettings {
  int filter = kFilterFailOnly;
  int foundEdgesOnly = 1;    // "Only Report Results with Found Edges"
  int maxDeviationOnly = 0;  // "Only Display Maximum Deviation From Nominal Per Entity in Report"
  int magnify = 1;           // "Display Magnified Region Around Cross Section"
  int large = 1;             // box size "Large", else "Small"
};
CrossSectionReportSettings APF_GetCrossSectionReportSettings();
void APF_SetCrossSectionReportSettings(const CrossSectionReportSettings& settings);
void APF_GetCrossSectionReportWindowPos(int* x, int* y);
void APF_SetCrossSectionReportWindowPos(int x, int y);
// The remembered outer size (0 while unknown).
void APF_GetCrossSectionReportWindowSize(int* width, int* height);
void APF_SetCrossSectionReportWindowSize(int width, int height);

// The rows of the gathered lists under the settings' filters; sections are
// read from the data (a section whose record cannot be read gives no row).
// At most kReportRowLimit rows: building stops at the first that does not fit.
std::vector<ReportRow> APF_BuildReportRows(const std::vector<ReportList>& lists,
                                           const CrossSectionReportSettings& settings,
                                           const EntityPassFailData* data);

// Magnified region (RW x RH) and cut-out (CW x CH) sizes, in image pixels,
// for a W x H image shown dw x dh at reduction k with zoom z.
struct ReportMagnifier {
  int rw = 0, rh = 0, cw = 0, ch = 0;
};
ReportMagnifier APF_ReportMagnifierSize(bool large, int W, int H, int dw, int dh, float k, float z);
// The lower-left corner of a box of w x h around p inside the visible image
// range (x from xLow to xHigh, y from yLow to yHigh, y up).
NXR_POINT_2Di APF_PlaceReportBox(NXR_POINT_2Df p, int w, int h, int xLow, int xHigh, int yLow, int yHigh);

void APF_ToggleCrossSectionReport();
void APF_CloseCrossSectionReport();
int APF_IsCrossSectionReportOpen();
plat::Window* APF_CrossSectionReportWindow();
// The rows on show (kept after closing until the next build).
const std::vector<ReportRow>& APF_GetReportRows();
void APF_ComputeReportMagnifierSize();
ReportMagnifier APF_GetReportMagnifier();
void APF_DrawReportSelectionOnDisplay(ImageBuffer* display);
int APF_ShowCrossSectionReportOptions(plat::Window* owner);
void APF_RegisterCrossSectionReportTemplates();

}  // namespace app
