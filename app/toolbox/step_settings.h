// The settings every step record holds for all kinds at once. Each field has
// one place in the step block of the program file, with its default there.
#pragma once

#include "toolbox/output_triggers.h"
#include "toolbox/registration_settings.h"

namespace app {

struct StepKindSettings {
  // Filled in with the program file's step lines.
};

}  // namespace app
