// The image display mode the view and the hub read, and the full-screen
// display and image display settings dialog until they are built.
#include <atomic>

#include "display/display.h"

namespace app {
namespace {

std::atomic<int> gDisplayMode{0};

}  // namespace

int Display_GetImageDisplayMode() { return gDisplayMode.load(); }
void Display_SetImageDisplayMode(int mode) { gDisplayMode.store(mode); }

float Display_GetReductionFactor() {
  int mode = gDisplayMode.load();
  return mode >= 1 && mode <= 4 ? static_cast<float>(mode + 1) : 1.0f;
}

void Display_ShowFullScreen() {}  // placeholder: does nothing
int Display_FullScreenMessageHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
void Display_ShowImageDisplaySettings() {}  // placeholder: does nothing

}  // namespace app
