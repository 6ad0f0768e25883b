#include "toolbox/program_wide.h"

#include "motion/reorientation_window.h"

namespace app {
namespace {
CustomerSettings gCustomer;
int gCustomerMode = 0;
}  // namespace

FiveAxisSettings ProgTbx_FiveAxisSettings() { return MotionControl_CopyFiveAxisSettings(); }
void ProgTbx_StoreFiveAxisSettings(const FiveAxisSettings& settings) { MotionControl_StoreFiveAxisSettings(settings); }
void ProgTbx_ResetFiveAxisSettings() {
  MotionControl_ResetFiveAxisTransforms();
  MotionControl_ResetReorientationMultipliers();
}
CustomerSettings& ProgTbx_CustomerSettings() { return gCustomer; }

// placeholder: the customer data-file mode is off unless a test turns it on
int ProgTbx_CustomerModeEnabled() { return gCustomerMode; }
void ProgTbx_SetCustomerModeForTest(int on) { gCustomerMode = on; }

// placeholder: the preferences' line colour, red
std::array<int, 3> ProgTbx_DefaultLineColour() { return {255, 0, 0}; }

}  // namespace app
