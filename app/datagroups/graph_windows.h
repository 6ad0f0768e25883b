// The windows a table window opens beside it and the commands of its menu
// that belong to other parts of the data groups: the numerical and
// pass/fail graphs, the map view, the options dialog and the printed
// report. Results: 0, 2 module not initialised, 6 bad index, 7 no table.
#pragma once

#include "datagroups/data_group.h"
#include "platform/window.h"

namespace app {

int DataPack_OpenNumericalGraphWindow(DataGroupTable* table, int index);
int DataPack_OpenPassFailGraphWindow(DataGroupTable* table, int index);
int DataPack_OpenMapViewWindow(DataGroupTable* table, int index);
int DataPack_CloseNumericalGraphWindow(DataGroupTable* table, int index);
int DataPack_ClosePassFailGraphWindow(DataGroupTable* table, int index);
int DataPack_CloseMapViewWindow(DataGroupTable* table, int index);

// "&Options" of the table window: 1 on OK.
int DataPack_ShowOptionsDialog(plat::Window* owner, DataGroupTable* table, int index);
// "Print" of the table window: the group's report.
int DataPack_PrintReport(plat::Window* owner, DataGroupTable* table, int index);

}  // namespace app
