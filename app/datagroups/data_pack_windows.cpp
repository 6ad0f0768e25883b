// Placeholder bodies: the data-group windows and dialogs of managing and
// setting up groups, until they are built. No window is open.
#include "datagroups/data_pack.h"
#include "datagroups/definitions.h"

namespace app {

void DataPack_ShowSetupDialog(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void DataPack_ShowManageDialog(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void DataPack_OpenAllDataGroupWindows() {}  // placeholder: does nothing
void DataPack_CloseAllDataGroupWindows() {}  // placeholder: does nothing
int DataPack_ToggleDataGroupWindow(plat::Window*, int) { return kDpOk; }  // placeholder: does nothing
int DataPack_RefreshTableWindow(DataGroupTable*, int) { return kDpWindowNotOpen; }  // placeholder: no table window is open
void DataPack_RestoreDataGroupWindows(plat::Window*, const std::vector<DataGroupDefinition>&) {}  // placeholder: opens nothing

}  // namespace app
