// The SPC database exchange files, as the rest of the program calls it. Until it is
// built no database is configured; each body in prolink.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

// One SPC database record (its name and factors); opaque to its callers.
struct ProLinkDatabase;

void ProLink_SendAccumulatedDataCommand();
void ProLink_ShowCustomizeDialog();
void ProLink_FreeDatabases();
int ProLink_IsOutputSelected();
int ProLink_IsOutputOnCommand();
int ProLink_SelectOutput();
void ProLink_DeselectOutput();
void ProLink_CloseExchangeFile();
void ProLink_InitializeFactors();
// The database record of that name, added when it is new; null when none
// can be had.
ProLinkDatabase* ProLink_FindOrAddDatabase(const char* name);
// The database results go to while ProLink output is selected.
ProLinkDatabase* ProLink_GetActiveDatabase();
void ProLink_SetActiveDatabase(ProLinkDatabase* database);
// Sends, discards or asks about results not yet sent, by the ProLink
// settings, when a program starts or ends.
void ProLink_HandlePendingDataAtProgramStartStop(plat::Window* owner);
// 1 when the active database's, or every open database's, accumulated
// results were handed over.
int ProLink_SendActiveDatabase(plat::Window* owner);
int ProLink_SendAllAccumulatedData(plat::Window* owner);
// The factors dialog of a Data File step's database: 1 after OK.
int ProLink_ShowFactorsDialog(plat::Window* owner);

}  // namespace app
