// The Counting & Sizing window's results view: the grey-level histogram of
// the region with the grey band, the number of objects, the list of their
// sizes in the current unit, the selection that marks one on the image, and
// the copy of the results to a data group.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "datagroups/data_pack.h"
#include "display/display.h"
#include "imagetools/xy_graph.h"
#include "motion/motion_control.h"
#include "nxr/blob.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "settings/units.h"
#include "toolwindows/counting_and_sizing.h"
#include "toolwindows/counting_and_sizing_state.h"
#include "toolwindows/ids.h"

namespace app {
namespace {

// Shows the outcome of an analysis in the tool window and passes the user's input back to the
// shared CountingState. ReadObjects turns the analysed copy into pairs of object number and size;
// ShowResults formats the pairs held in the state into the count, the caption and the list, and
// SendToDataGroup adds them to a data group. ResultsCommand stores the group and what to send, and
// turns a chosen list row into the marked object. DrawHistogram records where the plot landed, and
// HistogramLevelAt reads that layout, so a drawing must come before a click can be mapped.
CountingState& S() { return CountingAndSizing_State(); }

// The histogram fills the top of the window, this many character cells.
constexpr double kHistogramColumns = 46, kHistogramRows = 11.5;

// One child control, placed in character cells so that the layout follows the font: x 1 and width
// 44 become 8 and 352 pixels when a cell is 8 wide.
struct ControlDecl {
  int id;
  const char* className;
  unsigned style;
  double x, y, width, height;  // character cells
};
constexpr unsigned kBase = plat::kWsChild | plat::kWsVisible;
// The first row starts at 12 cells, just under the histogram's 11.5. The list has no sort style,
// so its rows stay in the order they are added, and ResultsCommand relies on that to use a row as
// an index into the objects.
const ControlDecl kControls[] = {
    {kCnwCount, plat::kStaticClass, kBase | plat::kSsNoPrefix, 1, 12, 44, 1.2},
    {kCnwSizeCaption, plat::kStaticClass, kBase | plat::kSsNoPrefix, 1, 13.6, 44, 1.2},
    {kCnwList, plat::kListBoxClass, kBase | plat::kWsBorder | plat::kWsVScroll | plat::kWsTabStop | plat::kLbsNotify, 1, 15,
     44, 11.6},
    {kCnwGroupLabel, plat::kStaticClass, kBase, 1, 29.6, 11, 1.2},
    {kCnwGroup, plat::kEditClass, kBase | plat::kWsBorder | plat::kWsTabStop | plat::kEsNumber, 12, 29.4, 5, 1.5},
    {kCnwSendWhat, plat::kComboBoxClass, kBase | plat::kWsTabStop | plat::kCbsDropDownList, 18, 29.4, 16, 6},
    {kCnwSend, plat::kButtonClass, kBase | plat::kWsTabStop, 35, 29.4, 10, 1.5},
};

// Looks a control up through the state's window and gives null while there is none.
// CreateResultsView asks its own parameter instead, so it does not depend on the state's window
// being set already.
plat::Window* Item(int id) { return S().window ? plat::GetDlgItem(S().window, id) : nullptr; }

// Diameter and perimeter are both lengths. An unknown code counts as a length too, in step with
// the default case of ObjectSize.
int SizeKind(int expression) { return expression == kCnsExpressArea ? kKindArea : kKindLength; }

std::string Plural(int n) { return std::to_string(n) + (n == 1 ? " object" : " objects"); }

// A failed call ends the reading: a list with a wrong size would be worse
// than none.
float ObjectSize(ImageBuffer* copy, int object, int expression, int* status) {
  switch (expression) {
    case kCnsExpressArea: return NXR_BlobAnalysisGetObjectArea(copy, object, status);
    case kCnsExpressPerimeter: return NXR_BlobAnalysisGetObjectPerimeter(copy, object, status);
    // A code outside the three constants is read as the equivalent diameter, the same fallback
    // SizeCaption uses, so the caption still names what the list holds.
    default: return NXR_BlobAnalysisGetObjectEquivalentDiameter(copy, object, status);
  }
}

}  // namespace

bool CountingAndSizing_ReadObjects(ImageBuffer* copy, int expression, std::vector<CountedObject>* objects) {
  objects->clear();
  int st = 0;
  const int count = NXR_BlobAnalysisGetNumberOfObjects(copy, &st);
  if (st != 0) return false;
  for (int k = 0; k < count; ++k) {
    CountedObject o;
    // k counts the qualifying objects, but the size calls and the selection take the full-scale
    // number, so the translation comes first. If it fails, the size call is skipped and the
    // failing status is kept for the test below.
    o.object = NXR_BlobAnalysisGetFullScaleObjectNumberThatCorrespondsToQualifyingObjectNumber(copy, k, &st);
    if (st == 0) o.size = ObjectSize(copy, o.object, expression, &st);
    if (st != 0) {
      // The objects already read go as well: a failure at k = 3 discards the three stored before
      // it.
      objects->clear();
      return false;
    }
    objects->push_back(o);
  }
  return true;
}

// Objects may still be in the state while analysed is 0; they are then reported as none.
int CountingAndSizing_GetCount() { return S().analysed ? static_cast<int>(S().objects.size()) : 0; }

std::vector<CountedObject> CountingAndSizing_Objects() {
  return S().analysed ? S().objects : std::vector<CountedObject>{};
}

std::string CountingAndSizing_SizeCaption() {
  const int expression = S().settings.resultExpression;
  const char* what = expression == kCnsExpressArea        ? "Area"
                     : expression == kCnsExpressPerimeter ? "Perimeter"
                                                          : "Equivalent diameter";
  return std::string("Object   ") + what + " (" + Units_GetUnitName(SizeKind(expression), 0) + ")";
}

void CountingAndSizing_SelectObject(int object) {
  {
    // The inner block gives the lock back before the refresh. Drawing the overlay takes the same
    // mutex, which is not recursive, so refreshing with it held could block for good.
    std::lock_guard<std::mutex> hold(S().lock);
    S().selected = object;
  }
  Display_RefreshImage();
}

void CountingAndSizing_CreateResultsView(plat::Window* window) {
  const CountingState& s = S();
  // Cell positions are cut to whole pixels: 13.6 rows of 16 pixels are 217.6 and give 217.
  for (const ControlDecl& d : kControls)
    plat::CreateWindowEx(0, d.className, "", d.style, static_cast<int>(d.x * s.cw), static_cast<int>(d.y * s.ch),
                         static_cast<int>(d.width * s.cw), static_cast<int>(d.height * s.ch), window,
                         static_cast<unsigned>(d.id), nullptr, nullptr);
  plat::SetWindowText(plat::GetDlgItem(window, kCnwGroupLabel), "Data group #:");
  plat::SetWindowText(plat::GetDlgItem(window, kCnwSend), "Send");
  plat::Window* what = plat::GetDlgItem(window, kCnwSendWhat);
  // The order of these two entries carries the meaning of sendSizes: index 0 is the count, index 1
  // the sizes. ShowResults selects by that index and ResultsCommand reads it back.
  plat::SendMessage(what, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>("Number of objects"));
  plat::SendMessage(what, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>("Object sizes"));
}

// Rebuilds every control from the state and does nothing without a window. Emptying the list drops
// its highlighted row, while the selected object in the state is left as it is.
void CountingAndSizing_ShowResults() {
  CountingState& s = S();
  if (!s.window) return;
  const int count = CountingAndSizing_GetCount();
  plat::SetWindowText(s.window, s.analysed ? "Counting & Sizing - " + Plural(count) : std::string("Counting & Sizing"));
  plat::SetWindowText(Item(kCnwCount), s.analysed ? "Number of objects: " + std::to_string(count)
                                                  : std::string("Number of objects: no analysis"));
  plat::SetWindowText(Item(kCnwSizeCaption), CountingAndSizing_SizeCaption());
  plat::Window* list = Item(kCnwList);
  plat::SendMessage(list, plat::kLbResetContent, 0, 0);
  const int kind = SizeKind(s.settings.resultExpression);
  for (size_t i = 0; i < s.objects.size() && s.analysed; ++i) {
    char number[16];
    // The number shown is the place in the list, from 1, not the full-scale object number.
    // SendToDataGroup labels the sizes the same way, so row 3 is sent as "Object 3".
    std::snprintf(number, sizeof number, "%6zu", i + 1);
    const std::string row = std::string(number) + "   " + Units_FormatValue(s.window, s.copy, -1, kind, s.objects[i].size);
    plat::SendMessage(list, plat::kLbAddString, 0, reinterpret_cast<plat::LParam>(row.c_str()));
  }
  plat::SetWindowText(Item(kCnwGroup), std::to_string(s.group));
  plat::SendMessage(Item(kCnwSendWhat), plat::kCbSetCurSel, static_cast<plat::WParam>(s.sendSizes), 0);
}

void CountingAndSizing_ResultsCommand(plat::Window* window, int id, int code) {
  CountingState& s = S();
  switch (id) {
    case kCnwList:
      if (code == static_cast<int>(plat::kLbnSelChange)) {
        const auto row = static_cast<int>(plat::SendMessage(Item(kCnwList), plat::kLbGetCurSel, 0, 0));
        // The list box answers -1 when no row is selected, and the upper test keeps the index
        // inside the objects held now.
        if (row >= 0 && row < static_cast<int>(s.objects.size()))
          CountingAndSizing_SelectObject(s.objects[static_cast<size_t>(row)].object);
      }
      return;
    case kCnwSendWhat:
      if (code == static_cast<int>(plat::kCbnSelChange))
        s.sendSizes = static_cast<int>(plat::SendMessage(Item(kCnwSendWhat), plat::kCbGetCurSel, 0, 0)) == 1 ? 1 : 0;
      return;
    case kCnwGroup:
      // An emptied field gives 0. The number is stored as typed, without a range check at this
      // point.
      if (code == static_cast<int>(plat::kEnChange)) s.group = std::atoi(plat::GetWindowText(Item(kCnwGroup)).c_str());
      return;
    case kCnwSend: CountingAndSizing_SendToDataGroup(window, s.group, s.sendSizes); return;
    default: return;
  }
}

int CountingAndSizing_SendToDataGroup(plat::Window* owner, int group, int sizes) {
  CountingState& s = S();
  if (!s.active || !s.analysed) {
    App_MessageBox(owner, "There are no Counting & Sizing results to send.", "ERROR!", 0);
    return 0;
  }
  // The values are filed with the current image, not the analysed copy; the copy only serves to
  // find the decimals below. The region is the one of the last analysis, which may differ from the
  // region in the settings.
  ImageBuffer* image = App_CurrentImage();
  const PixelRoi roi{s.region.left, s.region.top, s.region.right, s.region.bottom};
  const float* stage = MotionControl_GetAxisPositions();
  DataGroupTable* table = DataPack_GetTable();
  // Nothing is judged here: no limits, as measurement mode sends a value
  // without tolerances.
  int result = kDpOk;
  if (!sizes) {
    // Groups are numbered from 1 for the user and from 0 in the table. The count is a whole
    // number, so it goes in with 0 decimals.
    result = DataPack_AddValue(table, group - 1, static_cast<float>(s.objects.size()), 0, 0, 0, 0, 0, "", kAddEvery,
                               image, stage, roi, 0, -1, "", "Number of objects", 3);
  } else {
    const int kind = SizeKind(s.settings.resultExpression);
    // Asked once before the loop, so that all the sizes of one sending have the same number of
    // decimals.
    const int decimals = Units_GetAutoDecimals(owner, s.copy, kind);
    // Stops at the first value that is refused. The sizes added before it are not taken back here,
    // so a return of 0 can still leave part of the list in the group.
    for (size_t i = 0; i < s.objects.size() && result == kDpOk; ++i) {
      const std::string label = "Object " + std::to_string(i + 1);
      result = DataPack_AddValue(table, group - 1, s.objects[i].size, 0, 0, 0, decimals, 0, "", kAddEvery, image, stage,
                                 roi, 0, -1, "", label.c_str(), kind == kKindArea ? 2 : 0);
    }
  }
  return DataPack_ReportRefusedValue(owner, result, "Counting & Sizing results", group) == kDpOk ? 1 : 0;
}

// ---- the histogram -----------------------------------------------------------------

void CountingAndSizing_DrawHistogram(plat::Window* window) {
  CountingState& s = S();
  std::vector<float> levels(256), counts(256);
  // Starting at 1 keeps the vertical axis from having no height when every count is 0.
  float highest = 1;
  for (int i = 0; i < 256; ++i) {
    levels[static_cast<size_t>(i)] = static_cast<float>(i);
    counts[static_cast<size_t>(i)] = static_cast<float>(s.histogram[static_cast<size_t>(i)]);
    highest = std::max(highest, counts[static_cast<size_t>(i)]);
  }
  // Each end of the band is a two-point series with the same x twice, drawn from 0 up to the
  // highest count as a vertical line.
  const float lower[2] = {static_cast<float>(s.lower), static_cast<float>(s.lower)};
  const float upper[2] = {static_cast<float>(s.upper), static_cast<float>(s.upper)};
  const float span[2] = {0, highest};
  XYGraph g;
  g.width = static_cast<int>(kHistogramColumns * s.cw);
  g.height = static_cast<int>(kHistogramRows * s.ch);
  g.background = {255, 255, 255};
  g.axes = {0, 0, 0};
  g.titleColor = {0, 0, 0};
  g.title = "Grey levels in the region";
  g.xLabel = "Luminance";
  g.yLabel = "Pixels";
  // The series only point at the local arrays, so these must live until XYGraph_Draw has returned.
  g.series = {XYSeries{levels.data(), counts.data(), 256, {0, 0, 0}},
              XYSeries{lower, span, 2, s.settings.objectColour}, XYSeries{upper, span, 2, s.settings.objectColour}};
  g.fixedX = true, g.xMin = 0, g.xMax = 255;
  g.customXTicks = true, g.xIntervals = 5;
  g.fixedXDecimals = true, g.xDecimals = 0;
  g.fixedY = true, g.yMin = 0, g.yMax = highest;
  g.fixedYDecimals = true, g.yDecimals = 0;
  if (plat::Dc* dc = plat::GetDc(window)) {
    // Kept for HistogramLevelAt. Without a device context the layout of the previous drawing stays
    // in force.
    s.histogramLayout = XYGraph_Draw(dc, g);
    plat::ReleaseDc(window, dc);
  }
}

int CountingAndSizing_HistogramLevelAt(plat::Window*, plat::LParam mouse) {
  // Rejecting an empty layout also keeps the division below from dividing by zero. The strip under
  // the plot is a fifth of its height: with top 10 and bottom 110, clicks down to 130 count.
  const XYGraphLayout& l = S().histogramLayout;
  const int mx = plat::LoWord(static_cast<plat::WParam>(mouse)), my = plat::HiWord(static_cast<plat::WParam>(mouse));
  // The plot and the axis numbers under it; a click left or right of the
  // plot is not a grey level.
  if (l.right <= l.left || mx < l.left || mx > l.right || my < l.top || my > l.bottom + 2 * (l.bottom - l.top) / 10)
    return -1;
  float x = 0, y = 0;
  Display_MouseToRectPoint(mouse, &x, &y, l.left, l.top, l.right - l.left + 1, l.bottom - l.top + 1);
  // Maps linearly onto the axis: with the axis from 0 to 255 and right - left = 510, an x of 255
  // gives 127.5, which the next line rounds to 128.
  const double level = l.xMin + x * (static_cast<double>(l.xMax) - l.xMin) / (l.right - l.left);
  return std::clamp(static_cast<int>(level + 0.5), 0, 255);
}

}  // namespace app
