// The Motion Control window's hooks as its commands use them: every entry
// answers, the registered one or the unregistered default that
// control_window.h describes.
#pragma once

#include "motion/control_window.h"

namespace app {

MotionControlWindowHooks MotionControl_WindowHooksOrDefaults();

}  // namespace app
