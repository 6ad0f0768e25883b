// The menu commands of the image display: guards and actions.
#include "common/commands.h"
#include "display/display.h"
#include "display/ids.h"

namespace app {
namespace {

const CommandRows kRows({
    {kCmdFullScreen, kCmdFullScreen, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing},
     [](plat::Window*, unsigned) { Display_ShowFullScreen(); }},
    {kCmdImageDisplaySettings, kCmdImageDisplaySettings, {LiveVideoOff, ProgramStoppedOrPaused, NotAutoFocusing, Password(0)},
     [](plat::Window*, unsigned) { Display_ShowImageDisplaySettings(); }},
});

}  // namespace
}  // namespace app
