// What the settings dialogs of the flow steps (Wait, Pause, Jump, Set
// Result Variable, Settings Toolbox Recall, Measurement Toolbox, Units)
// share: their up-down arrows and number fields.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/window.h"

namespace app {

// An up-down notification: its control and +1 for the up arrow, -1 for
// the down arrow. False for any other notification.
bool FlowDialog_SpinArrow(plat::LParam lParam, int* spin, int* step);
// A number field as a decimal integer (leading digits after blanks; none
// gives `empty`).
int FlowDialog_Number(plat::Window* dialog, int field, int empty = 0);
// The field's number moved by `step` and kept within lower-upper; the
// notification is answered as handled.
void FlowDialog_StepField(plat::Window* dialog, int field, int step, int lower, int upper, int empty = 0);
// Enables or greys the listed controls.
void FlowDialog_Enable(plat::Window* dialog, std::initializer_list<int> ids, bool enable);
// Check box or radio state from a flag, and back.
void FlowDialog_Check(plat::Window* dialog, int id, bool on);
bool FlowDialog_IsChecked(plat::Window* dialog, int id);

}  // namespace app
