// The registrations of start-up: each folder's registration function, the
// lowest folder first, the frame's own wiring last (frame/hooks.cpp).
// App_Main calls it before anything can call back; it may run again and
// then registers nothing twice.
#pragma once

namespace app {

void App_RegisterHooks();

}  // namespace app
