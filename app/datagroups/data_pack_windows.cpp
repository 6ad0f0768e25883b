// Placeholder bodies: the data-group table windows, until they are built.
// No window is open.
#include "datagroups/data_pack.h"

namespace app {

void DataPack_OpenAllDataGroupWindows() {}  // placeholder: does nothing
void DataPack_CloseAllDataGroupWindows() {}  // placeholder: does nothing
int DataPack_ToggleDataGroupWindow(plat::Window*, int) { return kDpOk; }  // placeholder: does nothing
int DataPack_RefreshTableWindow(DataGroupTable*, int) { return kDpWindowNotOpen; }  // placeholder: no table window is open
int DataPack_OpenTableWindow(plat::Window*, DataGroupTable*, int) { return kDpOk; }  // placeholder: opens nothing
int DataPack_CloseTableWindow(DataGroupTable*, int) { return kDpOk; }  // placeholder: none is open
plat::Window* DataPack_GetTableWindow(int) { return nullptr; }  // placeholder: none is open

}  // namespace app
