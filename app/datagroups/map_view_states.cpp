// The map view's per-value state beside the groups of a table.
#include "datagroups/map_view_states.h"

#include <new>

#include "datagroups/data_pack.h"

namespace app {
namespace {

// Sizes, empties and removes the map view entries in a table's mapViewStates list, where an
// entry's position is the position of its group. Each public function takes the table lock first
// and then lets CheckTable turn away an uninitialised data pack or a null table before the table
// is read. The functions that make entries share Allocate, which takes no lock and checks no
// index, so both must be settled before it is called.
int CheckTable(const DataGroupTable* table) {
  if (DataPack_CheckInitialized() != kDpOk) return kDpNotInitialized;
  return table ? kDpOk : kDpNoTable;
}

// The group's maximum is at most kMaxGroupValues, so the entry's size is
// bounded before it is allocated.
int Allocate(DataGroupTable& table, int index) {
  const auto position = static_cast<std::size_t>(index);
  try {
    // Growing to position + 1 leaves empty entries for the positions passed over: with 2 entries
    // and index 4 the list becomes 5 long, and 2 and 3 stay empty.
    if (table.mapViewStates.size() <= position) table.mapViewStates.resize(position + 1);
    table.mapViewStates[position].assign(static_cast<std::size_t>(table.groups[position]->maximumValues),
                                         MapViewValue{});
  } catch (const std::bad_alloc&) {
    return kDpOutOfMemory;
  }
  return kDpOk;
}

}  // namespace

int DataPack_AllocMapViewState(DataGroupTable* table, int index) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckTable(table)) return r;
  if (index < 0 || index >= table->count()) return kDpBadIndex;
  return Allocate(*table, index);
}

int DataPack_FreeMapViewState(DataGroupTable* table, int index) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckTable(table)) return r;
  // An index past the end of the list is no error here: there is no entry to empty, so the call
  // does nothing and returns kDpOk.
  if (index < 0) return kDpBadIndex;
  const auto position = static_cast<std::size_t>(index);
  if (position < table->mapViewStates.size()) MapViewState().swap(table->mapViewStates[position]);
  return kDpOk;
}

int DataPack_FreeAllMapViewStates(DataGroupTable* table) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckTable(table)) return r;
  std::vector<MapViewState>().swap(table->mapViewStates);
  return kDpOk;
}

int DataPack_AppendMapViewStates(DataGroupTable* table, int first, int last) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckTable(table)) return r;
  if (first < 0 || last >= table->count()) return kDpBadIndex;
  // With first greater than last nothing is made and the result is kDpOk. A failure stops the
  // loop, and the entries made before it stay.
  for (int index = first; index <= last; ++index)
    if (int r = Allocate(*table, index)) return r;
  return kDpOk;
}

int DataPack_CreateMapViewStates(DataGroupTable* table) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckTable(table)) return r;
  std::vector<MapViewState>().swap(table->mapViewStates);
  for (int index = 0; index < table->count(); ++index)
    if (int r = Allocate(*table, index)) return r;
  return kDpOk;
}

int DataPack_RemoveMapViewState(DataGroupTable* table, int position) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckTable(table)) return r;
  if (position < 0 || static_cast<std::size_t>(position) >= table->mapViewStates.size()) return kDpBadIndex;
  table->mapViewStates.erase(table->mapViewStates.begin() + position);
  return kDpOk;
}

}  // namespace app
