// Placeholder bodies: data output to Excel, until it is built.
#include "datagroups/excel_dde.h"

namespace app {

void ExcelDDE_ShowCustomizeDialog() {}  // placeholder: does nothing
void ExcelDDE_Initialize() {}  // placeholder: does nothing
void ExcelDDE_Shutdown() {}  // placeholder: does nothing

}  // namespace app
