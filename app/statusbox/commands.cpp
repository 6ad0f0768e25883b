// The menu commands of the status box: guards and actions.
#include "common/commands.h"
#include "statusbox/ids.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

const CommandRows kRows({
    {kCmdStatusBox, kCmdStatusBox, {OperatorPermits}, [](plat::Window*, unsigned) { StatusBox_TogglePopOut(); }},
});

}  // namespace
}  // namespace app
