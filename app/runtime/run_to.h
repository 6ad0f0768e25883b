// The Run to target of single-step runs and the dialogs of the runtime:
// Run to, the registration settings of a step, and the checks their OK
// buttons make.
#pragma once

#include <string>

#include "platform/window.h"
#include "runtime/registration_settings.h"

namespace app {

// The modal "Run to..." dialog: 1 on OK (the target then stored), 0 on Cancel.
int ProgTbx_ShowRunToDialog(plat::Window* owner);
// The refusal of a typed Run to line for a program of `stepCount` steps;
// empty when the line is acceptable.
std::string ProgTbx_CheckRunToLine(int line, int stepCount);

// The modal "Registration Settings" dialog on a copy of `settings`; 1 on OK
// (settings then updated), 0 on Cancel (unchanged).
int ProgTbx_ShowRegistrationDialog(plat::Window* owner, RegistrationSettings* settings);
// The refusal of the dialog's OK; null when acceptable.
const char* ProgTbx_CheckRegistrationSettings(const RegistrationSettings& settings);

}  // namespace app
