// Start-up of the later additions of the windowing library.
#include "extras.h"

namespace plat::detail {

void InstallMenuKeys();       // menukeys.cpp
void InstallHotKeys();        // hotkeys.cpp
void RegisterToolTipClass();  // tooltips.cpp

void InstallWindowingExtras() {
  RegisterToolTipClass();
  InstallMenuKeys();
  // Installed last, so seen first: a hot key wins over every other use of
  // its key.
  InstallHotKeys();
}

}  // namespace plat::detail
