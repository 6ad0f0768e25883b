// The Measurement Toolbox's module state, shared by its state, file and
// window files. Every read or write of the buttons, the number of tools and
// the active button holds `lock` (the run thread reads files and recalls
// while the GUI thread paints and edits); the window's own fields belong to
// the GUI thread.
#pragma once

#include <mutex>

#include "toolwindows/measurement_toolbox.h"

namespace app {

struct MeasurementToolboxState {
  std::recursive_mutex lock;
  MeasurementToolboxButton buttons[kMeasurementToolboxButtons];
  int toolCount = 10;
  int activeButton = 0;  // 0 none, 1..20
};

MeasurementToolboxState& MeasurementToolbox_State();

// Repaints the marker beside the buttons when the window is open (any thread).
void MeasurementToolbox_RepaintMarker();

}  // namespace app
