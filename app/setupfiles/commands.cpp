// The menu commands of the setup files: guards and actions.
#include "common/commands.h"
#include "common/msgbox.h"
#include "operatormode/operatormode.h"
#include "setupfiles/ids.h"
#include "setupfiles/register.h"
#include "setupfiles/setupfiles.h"

namespace app {

void SetupFiles_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdOpenSetup, kCmdOpenSetup, {LiveVideoOff, ProgramStopped, NotAutoFocusing, OperatorModeOff},
       [](plat::Window* main, unsigned) {
         // A cancelled dialog reads nothing and leaves operator mode alone.
         if (SetupFile_Open() == 1 && OperatorMode_IsConfigured() == 1) {
           OperatorMode_ClearConfigured();
           App_MessageBox(main, "A new .set file has been read in. Enter the Operator Mode Setup to restart Operator Mode.",
                          "Warning!", 0);
         }
       }},
      {kCmdSaveSetupAs, kCmdSaveSetupAs, {LiveVideoOff, ProgramStopped, NotAutoFocusing, OperatorModeOff},
       [](plat::Window*, unsigned) { SetupFile_SaveAs(); }},
  });
}

}  // namespace app
