// The menu commands of the tool presetter: guards and actions.
#include "common/commands.h"
#include "common/msgbox.h"
#include "presetter/ids.h"
#include "presetter/presetter.h"
#include "presetter/register.h"

namespace app {

// Adds three presetter rows to the command table, each pairing an id with its guards and an
// action. The new and recall rows carry a guard that tests for a closed Check Toolset window; the
// machine manager row has none.
void Presetter_RegisterCommands() {
  App_RegisterCommandRows({
      {kCmdMachineManager, kCmdMachineManager, {}, [](plat::Window* main, unsigned) { QNPS_ShowMachineManagerDialog(main); }},
      {kCmdNewToolset, kCmdNewToolset, {Only([] { return QNPS_IsCheckToolsetWindowOpen() == 0; })},
       [](plat::Window* main, unsigned) { QNPS_ShowNewToolsetDialog(main); }},
      {kCmdRecallToolset, kCmdRecallToolset, {Only([] { return QNPS_IsCheckToolsetWindowOpen() == 0; })},
       [](plat::Window* main, unsigned) { App_MessageBox(main, "case ID_QNPS_RECALL_TOOLSET_BTN:", "Test", 0); }},
  });
}

}  // namespace app
