// Placeholder bodies: the graph and map-view windows of a group, until they
// are built. None is ever open.
#include "datagroups/graph_windows.h"

namespace app {

int DataPack_OpenNumericalGraphWindow(DataGroupTable*, int) { return kDpOk; }  // placeholder: opens nothing
int DataPack_OpenPassFailGraphWindow(DataGroupTable*, int) { return kDpOk; }  // placeholder: opens nothing
int DataPack_OpenMapViewWindow(DataGroupTable*, int) { return kDpOk; }  // placeholder: opens nothing
int DataPack_CloseNumericalGraphWindow(DataGroupTable*, int) { return kDpOk; }  // placeholder: none is open
int DataPack_ClosePassFailGraphWindow(DataGroupTable*, int) { return kDpOk; }  // placeholder: none is open
int DataPack_CloseMapViewWindow(DataGroupTable*, int) { return kDpOk; }  // placeholder: none is open

}  // namespace app
