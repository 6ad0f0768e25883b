// The menu commands of operator mode: guards and actions.
#include "common/commands.h"
#include "operatormode/ids.h"
#include "operatormode/operatormode.h"

namespace app {
namespace {

const CommandRows kRows({
    {kCmdOperatorModeSetup, kCmdOperatorModeSetup, {Password(0)},
     [](plat::Window* main, unsigned) { OperatorMode_ShowSetupDialog(main); }},
});

}  // namespace
}  // namespace app
