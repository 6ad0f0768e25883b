// What the hardware settings dialogs share: the OK, Cancel and Help row at
// the foot of the template, and its commands. Each dialog remembers its
// place on screen between openings.
#pragma once

#include <functional>
#include <vector>

#include "common/placement.h"
#include "platform/dialogs.h"

namespace app {

// OK at the left, Cancel beside it, Help at helpX; `y` in dialog units.
void IoSettingsDialog_AddButtons(std::vector<plat::DialogItem>& items, int y, int helpX);
// OK ends the dialog when `take` accepts the fields (it reports what it
// refuses), Cancel ends it, both remembering the place; Help opens the
// help. True when `id` was one of the three.
bool IoSettingsDialog_Command(plat::Window* dialog, int id, WindowPlacement& placement,
                              const std::function<bool()>& take);

}  // namespace app
