// The windows a table window opens beside it and the commands of its menu
// that belong to other parts of the data groups: the numerical and
// pass/fail graphs, the map view, the options dialog and the printed
// report. Results: 0, 2 module not initialised, 6 bad index (or, for the
// numerical graph, a group without numerical values), 7 no table.
//
// Threads: the windows live on the GUI thread. The redraws may be called
// from any thread, with or without the table lock held: off the GUI thread
// they only post to the window, which reads the group under
// DataPack_TableLock() when it paints. The drawing functions take the lock
// themselves while they copy what they draw.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "datagroups/data_group.h"
#include "nxr/types.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace app {

// ---- graph windows (graph_windows.cpp) ----------------------------------------------------
inline constexpr const char* kNumericalGraphClass = "DataPackNumericalGraphWindowStructsClass";
inline constexpr const char* kPassFailGraphClass = "DataPackPassFailGraphWindowStructsClass";
inline constexpr const char* kNumericalGraphMenu = "DataGroupNumericalGraphWindowMenu";
inline constexpr const char* kPassFailGraphMenu = "DataGroupPassFailGraphWindowMenu";

int DataPack_RegisterNumericalGraphClass();
int DataPack_RegisterPassFailGraphClass();
int DataPack_UnregisterNumericalGraphClass();
int DataPack_UnregisterPassFailGraphClass();
void DataPack_RegisterGraphTemplates();

int DataPack_OpenNumericalGraphWindow(DataGroupTable* table, int index);
int DataPack_OpenPassFailGraphWindow(DataGroupTable* table, int index);
int DataPack_CloseNumericalGraphWindow(DataGroupTable* table, int index);
int DataPack_ClosePassFailGraphWindow(DataGroupTable* table, int index);
// Nothing (0) when the window is closed.
int DataPack_RedrawNumericalGraph(DataGroupTable* table, int index);
int DataPack_RedrawPassFailGraph(DataGroupTable* table, int index);
// The open graph windows of a group, or null.
plat::Window* DataPack_GetNumericalGraphWindow(int index);
plat::Window* DataPack_GetPassFailGraphWindow(int index);

// ---- graph drawing (graph_draw.cpp) ---------------------------------------------------------
struct GraphSize {
  int width = 0, height = 0;
};
// The drawing areas: 70 average desktop-font characters wide, 25 character
// heights high (numerical) or 15 less one menu bar (pass/fail).
GraphSize DataPack_NumericalGraphSize();
GraphSize DataPack_PassFailGraphSize();
// The x axis of a graph of `count` values: 0 to 5 x ceil(count / 5), at least 5.
int DataPack_GraphXMaximum(int count);

// Draw the group's graph at its stored size into dc, in the print colours
// when forPrinting is 1.
int DataPack_DrawNumericalGraph(plat::Dc* dc, DataGroupTable* table, int index, int forPrinting);
int DataPack_DrawPassFailGraph(plat::Dc* dc, DataGroupTable* table, int index, int forPrinting);
int DataPack_DrawNumericalGraphForPrinting(plat::Dc* dc, DataGroupTable* table, int index);
int DataPack_DrawPassFailGraphForPrinting(plat::Dc* dc, DataGroupTable* table, int index);

// The pass/fail bar chart: ten colours (background, axes, title, subtitle,
// x caption, pass caption and bar outline, pass fill, fail caption and bar
// outline, fail fill, tick labels), one bar per value, up for a pass and
// down for a fail, drawn off-screen and copied into dc.
struct PassFailChart {
  int width = 0, height = 0;
  std::array<RgbColor, 10> colors{};
  std::string title;
  int titleSize = 18;
  std::string subtitle;
  int subtitleSize = 15;
  std::string xCaption, passCaption, failCaption;
  int captionSize = 12, tickSize = 12;
  int count = 0;
  const int* passFlags = nullptr;  // count flags, 1 pass
};
void DataPack_RenderPassFailGraph(plat::Dc* dc, const PassFailChart& chart);

// ---- map view (map_view.cpp) ------------------------------------------------------------------
inline constexpr const char* kMapViewClass = "DataPackMapViewWindowStructsClass";
int DataPack_RegisterMapViewClass();
int DataPack_UnregisterMapViewClass();
// Open refuses a group whose map view is not enabled (6).
int DataPack_OpenMapViewWindow(DataGroupTable* table, int index);
int DataPack_CloseMapViewWindow(DataGroupTable* table, int index);
int DataPack_RedrawMapView(DataGroupTable* table, int index);
void DataPack_RefreshMapViews();
plat::Window* DataPack_GetMapViewWindow(int index);

// ---- options dialog (options_dialog.cpp) -----------------------------------------------------
inline constexpr const char* kDataGroupOptionsDialog = "DataPackOptionsDialogBox";
void DataPack_RegisterOptionsTemplates();
// "&Options" of the table window: 1 on OK, 0 on Cancel.
int DataPack_ShowOptionsDialog(plat::Window* owner, DataGroupTable* table, int index);
// The dialog's dependent controls: the Displayed / Raw choice, the COM
// port's controls, and "Support Reason Strings" (enabled with reversal)
// with its "Setup" (enabled when both are on).
void DataPack_EnableImageChoice(plat::Window* dialog, int enable);
void DataPack_EnableComControls(plat::Window* dialog, int enable);
void DataPack_SetReversalControls(plat::Window* dialog, int reversalOn, int reasonsChecked);

// ---- printing (print_graphs.cpp, print_report.cpp) -------------------------------------------
// The graphs printed on one page under the group's name.
void DataPack_PrintNumericalGraph(plat::Window* owner, DataGroupTable* table, int index, int width, int height);
void DataPack_PrintPassFailGraph(plat::Window* owner, DataGroupTable* table, int index, int width, int height);
// The graph drawn in print colours into a new image (null when the group
// is missing or memory runs out); the caller destroys it.
ImageBuffer* DataPack_RenderNumericalGraphImage(DataGroupTable* table, int index, int width, int height);
ImageBuffer* DataPack_RenderPassFailGraphImage(DataGroupTable* table, int index, int width, int height);
// The chart's place on a page of horzRes x vertRes: 60 % of the page with
// the graph's aspect ratio, centred horizontally.
struct ChartPlacement {
  int x = 0, width = 0, height = 0;
};
ChartPlacement DataPack_FitChart(int horzRes, int vertRes, int graphWidth, int graphHeight);
// "Print" of the table window: the group's report. 0, or the codes above.
int DataPack_PrintReport(plat::Window* owner, DataGroupTable* table, int index);

}  // namespace app
