// What the device steps' settings dialogs share: the messages every one of
// them answers alike (opening, closing, the arrows of its number fields).
#pragma once

#include <cstdint>

#include "platform/window.h"
#include "runtime/step_module.h"

namespace app {

struct DeviceDialog {
  StepDialogMemory* memory;
  void (*open)(plat::Window* dialog);  // after the dialog is placed
  // One click on arrow `id`: step +1 up, -1 down; 0 when it is no arrow of
  // the dialog's. Null for a dialog without arrows.
  int (*spin)(plat::Window* dialog, int id, int step);
};

// Answers the opening, the closing and the arrows; true with the
// procedure's result when `message` was one of them.
bool DeviceDialog_Answer(const DeviceDialog& dialog, plat::Window* d, unsigned message, plat::LParam lParam,
                         std::intptr_t* result);

// A number field as a decimal integer; text that is none reads 0.
int DeviceDialog_Number(plat::Window* d, int id);

}  // namespace app
