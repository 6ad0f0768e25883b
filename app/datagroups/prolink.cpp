// Placeholder bodies: the SPC database exchange files, until it is built.
#include "datagroups/prolink.h"

namespace app {

void ProLink_SendAccumulatedDataCommand() {}  // placeholder: does nothing
void ProLink_ShowCustomizeDialog() {}  // placeholder: does nothing
void ProLink_FreeDatabases() {}  // placeholder: does nothing
int ProLink_IsOutputSelected() { return 0; }  // placeholder: ProLink is not selected
int ProLink_IsOutputOnCommand() { return 0; }  // placeholder: real-time mode
int ProLink_SelectOutput() { return 0; }  // placeholder: cannot be selected, output is not started
void ProLink_DeselectOutput() {}  // placeholder: does nothing, it is never selected
void ProLink_CloseExchangeFile() {}  // placeholder: does nothing, no exchange file is open
void ProLink_InitializeFactors() {}  // placeholder: does nothing
ProLinkDatabase* ProLink_FindOrAddDatabase(const char*) { return nullptr; }  // placeholder: finds and adds none
ProLinkDatabase* ProLink_GetActiveDatabase() { return nullptr; }  // placeholder: no database is active
void ProLink_SetActiveDatabase(ProLinkDatabase*) {}  // placeholder: does nothing
void ProLink_HandlePendingDataAtProgramStartStop(plat::Window*) {}  // placeholder: does nothing, nothing is pending
int ProLink_SendActiveDatabase(plat::Window*) { return 0; }  // placeholder: sends nothing, reports failure
int ProLink_SendAllAccumulatedData(plat::Window*) { return 0; }  // placeholder: sends nothing, reports failure
int ProLink_ShowFactorsDialog(plat::Window*) { return 0; }  // placeholder: not offered, as if cancelled

}  // namespace app
