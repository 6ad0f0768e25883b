// What CAD auto pass/fail adds to other subsystems' commands.
#include "apf/apf.h"
#include "common/commands.h"
#include "settings/ids.h"

namespace app {
namespace {

// Cross-section windows show values in the units they were opened with.
const CommandPrelude kCloseBeforeUnits(kCmdUnits, [] {
  if (APF_IsCrossSectionWindowOpen()) APF_CloseCrossSectionWindows();
});

}  // namespace
}  // namespace app
