// Operator-mode flag; read by the GUI thread's command guards.
#include "operatormode/operatormode.h"

#include <atomic>

namespace app {
namespace {
std::atomic<int> gEnabled{0};
}

int OperatorMode_IsEnabled() { return gEnabled.load(); }
int OperatorMode_IsCommandPermitted(unsigned) { return 0; }
int OperatorMode_IsConfigured() { return 0; }
void OperatorMode_ClearConfigured() {}
void ApplyOperatorMode(plat::Window*, int) {}
void OperatorMode_Initialize() {}
void OperatorMode_ShowSetupDialog() {}
void OperatorMode_SetEnabledForTest(int on) { gEnabled.store(on ? 1 : 0); }

}  // namespace app
