// Placeholder bodies: a group's options dialog and its printed report,
// until they are built.
#include "datagroups/graph_windows.h"

namespace app {

int DataPack_ShowOptionsDialog(plat::Window*, DataGroupTable*, int) { return 0; }  // placeholder: not offered, nothing changes
int DataPack_PrintReport(plat::Window*, DataGroupTable*, int) { return kDpOk; }  // placeholder: prints nothing

}  // namespace app
