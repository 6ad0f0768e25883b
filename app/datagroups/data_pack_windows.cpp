// Placeholder bodies: the data-group windows and dialogs of managing and
// setting up groups, and the group's text report, until they are built. No
// window is open.
#include "datagroups/data_pack.h"
#include "datagroups/definitions.h"
#include "datagroups/program_hooks.h"

namespace app {

void DataPack_ShowSetupDialog(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void DataPack_ShowManageDialog(plat::Instance, plat::Window*) {}  // placeholder: does nothing
void DataPack_OpenAllDataGroupWindows() {}  // placeholder: does nothing
void DataPack_CloseAllDataGroupWindows() {}  // placeholder: does nothing
void DataPack_ToggleDataGroupWindow(plat::Window*, int) {}  // placeholder: does nothing
int DataPack_RefreshTableWindow(DataGroupTable*, int) { return kDpWindowNotOpen; }  // placeholder: no table window is open
int DataPack_SaveDataGroupFile(plat::Window*, const std::string&, DataGroupTable*, int) {  // placeholder: says the report cannot be written, writes nothing
  DataPack_ReportStepError("Data Group files cannot be saved by this version of the program.");
  return 0;
}
void DataPack_RestoreDataGroupWindows(plat::Window*, const std::vector<DataGroupDefinition>&) {}  // placeholder: opens nothing

}  // namespace app
