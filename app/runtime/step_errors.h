// The one way any operation that fails while a program may be running
// reports it: the message (unless non-critical errors are silenced), the
// error's result variable, and then a stop or a jump to the error step, as
// the program's error settings say. Callable from any thread, running or
// not.
#pragma once

#include "platform/window.h"

namespace app {

void ProgTbx_ReportStepError(const char* text);
// The box of a step error on the calling thread, with the program error
// output raised while it shows.
void ProgTbx_ShowStepErrorBox(const char* text);
void ProgTbx_ReportStepErrorW(const char16_t* text);
// An axis outside its target tolerance after a program step's move
// (axis 0-based).
void ProgTbx_ReportAxisConvergenceError(plat::Window* window, int axis);

// Registers the report and the program image with the modules below that
// call back into the toolbox (display hub, numbered image buffers, data
// groups).
void ProgTbx_RegisterRuntimeHooks();

}  // namespace app
