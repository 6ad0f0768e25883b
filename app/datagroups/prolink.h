// The SPC database exchange files, as the rest of the program calls it. Until it is
// built no database is configured; each body in prolink.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void ProLink_SendAccumulatedDataCommand();
void ProLink_ShowCustomizeDialog();
void ProLink_FreeDatabases();
int ProLink_IsOutputSelected();
int ProLink_IsOutputOnCommand();
int ProLink_SelectOutput();
void ProLink_DeselectOutput();
void ProLink_CloseExchangeFile();
void ProLink_InitializeFactors();

}  // namespace app
