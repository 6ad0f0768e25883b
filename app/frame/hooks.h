// The registrations of start-up: each subsystem above plugs into the ones
// below it here, before anything can call back.
#pragma once

namespace app {

void App_RegisterHooks();

}  // namespace app
