// Program entry of qnZozuza: registers the main window class, opens the
// main window maximised and runs the message loop.
#pragma once

namespace app {

// Returns the quit code of the message loop, or 0 when the class cannot be
// registered or the window cannot be created.
int RunMainWindow(int argc, char** argv);

}  // namespace app
