// What the Motion Control window's modal dialogs with a row per possible
// axis share (set current position, limits, axis sequence): the template
// holds a row for every one of the 20 axes and a column of buttons beside
// them; the rows past the configured axes are destroyed and the dialog
// shrinks by their height, never below the rows the buttons need. OK
// applies and Cancel does not; both remember where the dialog stood.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "common/placement.h"
#include "platform/window.h"

namespace app {

struct AxisRowsLayout {
  int shrinkPerRow = 0;    // pixels a destroyed row gives back
  int fewestRowsShown = 0; // the rows the button column needs
};

// Destroys the controls of the rows from `rows` on (a row's control ids are
// each of `rowIdBases` plus the row), shrinks the dialog and places it.
void MotionControl_TrimAxisRows(plat::Window* dialog, int rows, std::initializer_list<int> rowIdBases,
                                const AxisRowsLayout& layout, WindowPlacement& placement);

struct AxisRowsButtons {
  WindowPlacement* placement = nullptr;
  int helpId = 0;         // the Help button's control id
  int helpTopic = 0;
  void (*apply)(plat::Window* dialog) = nullptr;  // what OK does before the dialog ends
};

// A command of the button column: OK applies and ends the dialog with 1,
// Cancel ends it with 0, Help shows the topic. 0 for any other command.
std::intptr_t MotionControl_AxisRowsCommand(plat::Window* dialog, int id, const AxisRowsButtons& buttons);

}  // namespace app
