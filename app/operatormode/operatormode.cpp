// Placeholder bodies: operator mode, until it is built.
#include "operatormode/operatormode.h"

#include "common/session.h"

namespace app {

int OperatorMode_IsEnabled() { return Session_IsOperatorModeOn() ? 1 : 0; }
int OperatorMode_IsCommandPermitted(unsigned) { return 0; }  // placeholder: no command is permitted
int OperatorMode_IsConfigured() { return 0; }  // placeholder: not configured
void OperatorMode_ClearConfigured() {}  // placeholder: does nothing
void ApplyOperatorMode(plat::Window*, int) {}  // placeholder: does nothing
void OperatorMode_Initialize() {}  // placeholder: does nothing
void OperatorMode_ShowSetupDialog() {}  // placeholder: does nothing

}  // namespace app
