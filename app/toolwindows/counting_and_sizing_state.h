// The Counting & Sizing window's module state, shared by its files: the
// window, its analysis, overlay and mouse hook (counting_and_sizing.cpp), the
// results view (counting_and_sizing_results.cpp) and the settings dialog
// (counting_and_sizing_settings.cpp).
//
// Threads: the GUI thread owns everything here. The display hub draws the
// overlay on whichever thread refreshes the image and reads the settings,
// the analysed copy, the selection and the region being set under `lock`,
// which their writers hold; the hub holds its own lock when it does, so
// code holding `lock` never refreshes the image, shows a box or asks
// another module for anything.
#pragma once

#include <array>
#include <atomic>
#include <mutex>
#include <vector>

#include "common/placement.h"
#include "imagetools/xy_graph.h"
#include "nxr/types.h"
#include "platform/window.h"
#include "toolwindows/counting_and_sizing.h"

namespace app {

struct CountingState {
  CountingSizingSettings settings;
  int lower = 0, upper = 127;  // the grey band: dark objects on a light ground

  std::atomic<int> active{0};
  plat::Window* window = nullptr;
  plat::Window* owner = nullptr;
  double cw = 8, ch = 16;  // the desktop font's character cell
  WindowPlacement placement, dialogPlacement;
  int group = 1;      // the data group the results go to
  int sendSizes = 0;  // 0 the number of objects, 1 every object's size

  std::mutex lock;
  ImageBuffer* copy = nullptr;  // the current image as analysed, with its blob structure
  int analysed = 0;             // the copy's objects were found with the settings as they are
  int selected = -1;            // full-scale object number, -1 none
  int settingRegion = 0;        // the next click starts a region
  int cornerFixed = 0;          // ... and has: `corner` to `far` is the region so far
  NXR_POINT_2Df corner{0, 0}, far{0, 0};
  ROI region{0, 0, 0, 0};  // the region of the last analysis

  // Filled by each analysis on the GUI thread; the window shows them.
  std::array<int, 256> histogram{};
  std::vector<CountedObject> objects;
  XYGraphLayout histogramLayout;  // where the last drawing put the plot
};
CountingState& CountingAndSizing_State();

// Each erosion or dilation pass costs a walk over the region: a setup file's
// neighbourhood is held to the range the settings dialog offers.
inline constexpr int kCnsMaxNeighbourhood = 100;
inline int CountingAndSizing_Neighbourhood(const CountingSizingSettings& s) {
  return s.neighbourhood < 1 ? 1 : s.neighbourhood > kCnsMaxNeighbourhood ? kCnsMaxNeighbourhood : s.neighbourhood;
}

// The analysis again on a fresh copy of the current image, then the window
// and the image redrawn. A failed library call is shown in a box owned by
// `owner`.
void CountingAndSizing_Reanalyse(plat::Window* owner);
// The objects and their sizes read from the analysed copy (caller holds the
// lock); false when a library call failed.
bool CountingAndSizing_ReadObjects(ImageBuffer* copy, int expression, std::vector<CountedObject>* objects);

// The results view inside the window: the count (also in the caption), the
// size caption and the list. GUI thread.
void CountingAndSizing_CreateResultsView(plat::Window* window);
void CountingAndSizing_ShowResults();
// The window's commands from the results view's controls.
void CountingAndSizing_ResultsCommand(plat::Window* window, int id, int code);
// The grey-level histogram of the region with the band marked, and the grey
// level a click in it picks (-1 outside).
void CountingAndSizing_DrawHistogram(plat::Window* window);
int CountingAndSizing_HistogramLevelAt(plat::Window* window, plat::LParam mouse);

}  // namespace app
