// Program entry: single instance, the main window class, the main window
// (maximised), the post-show start-up and the message loop.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

// Returns 0 when another instance was found or the class could not be
// registered, else the quit code of the message loop.
int App_Main(int argc, char** argv);
// The same with a given single-instance socket (tests run several).
int App_MainWithSocket(int argc, char** argv, const std::string& socketPath);

}  // namespace app
