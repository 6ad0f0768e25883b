// The menu commands of the Program Toolbox: guards and actions.
#include "common/commands.h"
#include "runtime/ids.h"
#include "runtime/toolbox.h"

namespace app {
namespace {

const CommandRows kRows({
    {kCmdProgramToolbox, kCmdProgramToolbox, {OperatorPermits}, [](plat::Window*, unsigned) { ProgTbx_ToggleWindow(); }},
    {kCmdCloseProgramToolbox, kCmdCloseProgramToolbox, {}, [](plat::Window*, unsigned) { ProgTbx_CloseWindow(); }},
});

}  // namespace
}  // namespace app
