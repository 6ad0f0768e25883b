// Data output to Excel, as the rest of the program calls it. Until it is
// built no Excel output is configured; each body in excel_dde.cpp says what it does meanwhile.
#pragma once

#include "platform/window.h"

namespace app {

void ExcelDDE_ShowCustomizeDialog();
void ExcelDDE_Initialize();
void ExcelDDE_Shutdown();

}  // namespace app
