// The map view's state of each value, kept beside the groups of a table
// (DataGroupTable::mapViewStates, one entry per group position). Whoever
// adds, removes or rebuilds groups keeps the entries in step: a rebuilt
// group's entry is re-made by DataPack_RecreateDataGroup, all of them go
// with DataPack_RemoveAllDataGroups, and the manage dialog appends and
// removes them with its groups. Table lock held inside; results of
// data_group.h (0, 2, 5 out of memory, 6 bad position, 7 no table).
#pragma once

#include "datagroups/data_group.h"

namespace app {

// Sizes the entry of group `index` to the group's maximum number of values,
// every value unmarked (the list grows to the group count when shorter).
int DataPack_AllocMapViewState(DataGroupTable* table, int index);
// Empties the entry of group `index`; the position stays.
int DataPack_FreeMapViewState(DataGroupTable* table, int index);
// Drops every entry.
int DataPack_FreeAllMapViewStates(DataGroupTable* table);
// Entries for the groups at positions first to last (appended groups).
int DataPack_AppendMapViewStates(DataGroupTable* table, int first, int last);
// Drops every entry and makes one per group.
int DataPack_CreateMapViewStates(DataGroupTable* table);
// Removes the entry at `position`, the later ones moving down one.
int DataPack_RemoveMapViewState(DataGroupTable* table, int position);

}  // namespace app
