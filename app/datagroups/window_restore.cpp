// Data-group table windows reopened where they were: from a program file's
// definitions, and from the session carry-over (record 4), which this file
// registers, with the graph and map-view windows beside each table window.
#include "carryover/carryover.h"
#include "common/menu_state.h"
#include "datagroups/data_pack.h"
#include "datagroups/definitions.h"
#include "datagroups/graph_windows.h"
#include "datagroups/ids.h"
#include "datagroups/manage.h"
#include "datagroups/register.h"

namespace app {
namespace {

// Passes the open's code back unchanged and checks the menu item only on success, so a failed open
// leaves the menu as it was. A window already open also gives 0, and its item is simply checked
// again. Group 3's item is kCmdFirstDataGroup + 3.
int OpenChecked(plat::Window* main, int index) {
  const int r = DataPack_OpenTableWindow(main, DataPack_GetTable(), index);
  if (r == kDpOk) App_CheckMenuCommand(kCmdFirstDataGroup + static_cast<unsigned>(index), true);
  return r;
}

}  // namespace

void DataPack_RegisterCarryoverGroups() {
  CarryoverDataGroups groups;
  groups.groupCount = [] {
    // An uninitialised module and an absent table both count as no groups. The lock covers only
    // the read, so the count can be out of date once returned.
    if (DataPack_IsInitialized() != 1) return 0;
    std::lock_guard guard(DataPack_TableLock());
    const DataGroupTable* table = DataPack_GetTable();
    return table ? table->count() : 0;
  };
  groups.table = [](int index) { return DataPack_GetTableWindow(index); };
  groups.openTable = OpenChecked;
  groups.numericalGraph = DataPack_GetNumericalGraphWindow;
  groups.passFailGraph = DataPack_GetPassFailGraphWindow;
  groups.mapView = DataPack_GetMapViewWindow;
  // The table is looked up at each call, not captured here, so registration doesn't depend on a
  // table existing yet.
  groups.openNumericalGraph = [](int index) { DataPack_OpenNumericalGraphWindow(DataPack_GetTable(), index); };
  groups.openPassFailGraph = [](int index) { DataPack_OpenPassFailGraphWindow(DataPack_GetTable(), index); };
  groups.openMapView = [](int index) { DataPack_OpenMapViewWindow(DataPack_GetTable(), index); };
  Carryover_RegisterDataGroups(std::move(groups));
}

void DataPack_RestoreDataGroupWindows(plat::Window* owner, const std::vector<DataGroupDefinition>& definitions) {
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    const DataGroupDefinition::Window& place = definitions[i].windows[0];
    // A definition's position is its group index. Slot 0 is the table window: unless it was open,
    // the graphs and map view in slots 1 to 3 are skipped too, whatever their flags.
    if (place.open != 1) continue;
    const int index = static_cast<int>(i);
    if (OpenChecked(owner, index) != kDpOk) continue;  // no such group
    if (plat::Window* window = DataPack_GetTableWindow(index))
      Carryover_PlaceWindow(window, place.left, place.top, 0, 0, 0);
    DataGroupTable* table = DataPack_GetTable();
    const auto& windows = definitions[i].windows;
    if (windows[1].open == 1) DataPack_OpenNumericalGraphWindow(table, index);
    if (windows[2].open == 1) DataPack_OpenPassFailGraphWindow(table, index);
    if (windows[3].open == 1) DataPack_OpenMapViewWindow(table, index);
  }
}

}  // namespace app
