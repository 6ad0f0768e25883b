// The menu commands of the image display: guards and actions.
#include "common/commands.h"
#include "display/display.h"
#include "display/ids.h"
#include "display/register.h"

namespace app {

void Display_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdFullScreen, kCmdFullScreen, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing},
       [](plat::Window*, unsigned) { Display_ShowFullScreen(); }},
      {kCmdImageDisplaySettings, kCmdImageDisplaySettings, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing, Password(0)},
       [](plat::Window*, unsigned) { Display_ShowImageDisplaySettings(); }},
  });
}

}  // namespace app
