// Placeholder bodies: the SPC database exchange files, until it is built.
#include "datagroups/prolink.h"

namespace app {

void ProLink_SendAccumulatedDataCommand() {}  // placeholder: does nothing
void ProLink_ShowCustomizeDialog() {}  // placeholder: does nothing
void ProLink_FreeDatabases() {}  // placeholder: does nothing

}  // namespace app
