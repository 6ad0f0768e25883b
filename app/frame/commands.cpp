// The menu commands of the frame: exit and help: guards and actions.
#include "common/commands.h"
#include "common/dialogs.h"
#include "common/help.h"
#include "common/session.h"
#include "frame/ids.h"
#include "frame/register.h"
#include "platform/messages.h"

namespace app {

void Frame_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdExit, kCmdExit, {}, [](plat::Window* main, unsigned) { plat::SendMessage(main, plat::kWmClose, 0, 0); }},
      {kCmdHelp, kCmdHowToUseHelp, {}, [](plat::Window* main, unsigned) { App_ShowHelp(main, 0, 0); }},
      {kCmdAbout, kCmdAbout, {}, [](plat::Window* main, unsigned) { App_ShowAboutDialog(App_Instance(), main); }},
  });
}

}  // namespace app
