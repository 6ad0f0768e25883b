// Placeholder bodies: the dialogs of managing and setting up groups and the
// restore of a program's group windows, until they are built.
#include "datagroups/data_pack.h"
#include "datagroups/definitions.h"

namespace app {

void DataPack_ShowSetupDialog(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void DataPack_ShowManageDialog(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void DataPack_RestoreDataGroupWindows(plat::Window*, const std::vector<DataGroupDefinition>&) {}  // placeholder: opens nothing

}  // namespace app
