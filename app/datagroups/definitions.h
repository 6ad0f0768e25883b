// Data-group definitions: a group's settings as program and setup files
// carry them, read from the table and applied back to it in one go.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "datagroups/data_group.h"
#include "platform/window.h"

namespace app {

// One data group as a file carries it. `excelSetting` holds the automatic
// DDE flag, the base row and the column; `options` the 21 option values in
// file order (kDefinitionOptionFields in definitions.cpp names each).
struct DataGroupDefinition {
  std::string name;
  int maximumValues = 0;
  int kind = 0;  // 0 pass/fail, 1 numerical and pass/fail, 2 strings and pass/fail
  std::array<int, 3> excelSetting{};
  std::u16string workbook, sheet, fileToOpen;
  std::array<int, 21> options{};
  std::vector<std::string> overrideReasons;  // at most 79 characters each
  std::string comPrefix;
  struct Window {
    int open = 0;
    int left = 0, top = 0, width = 0, height = 0;
  };
  std::array<Window, 4> windows{};  // table, numerical graph, pass/fail graph, map view
};

// The groups of the program's table as definitions, in table order (empty
// when there is no table).
std::vector<DataGroupDefinition> DataPack_GetDataGroupDefinitions();

// Makes the data groups those of `definitions`: when count, names, kinds,
// sizes and reason counts match, every group keeps its values and takes the
// definition's options; otherwise all groups are removed and created anew,
// empty. Each group's DDE row goes back to its base row, decimals follow the
// current scale, the Data Groups menu lists the groups and offers Manage
// Data Groups... while one exists. An empty list removes every group. A
// group that cannot be made is reported on `owner`.
void DataPack_ApplyDataGroupDefinitions(plat::Window* owner, const std::vector<DataGroupDefinition>& definitions);

// Gives the group the definition's options (everything but name, size and
// kind), its current DDE row at the base row. Table lock held by the caller.
void DataPack_TakeDefinitionOptions(DataGroup& group, const DataGroupDefinition& definition);

// True when DataPack_ApplyDataGroupDefinitions would keep the groups (same
// count, names, kinds, sizes and reason counts) and only change options.
bool DataPack_DefinitionsKeepGroups(const std::vector<DataGroupDefinition>& definitions);

// How many groups holding values DataPack_ApplyDataGroupDefinitions would
// empty: 0 when it keeps them all (same count, names, kinds, sizes and
// reason counts), else every group that holds a value.
int DataPack_CountGroupsLosingValues(const std::vector<DataGroupDefinition>& definitions);

// A definition of a new group: the options a freshly created group has.
DataGroupDefinition DataPack_NewGroupDefinition(const std::string& name, int maximumValues, int kind);

// Opens each window whose flag is set at its saved place.
void DataPack_RestoreDataGroupWindows(plat::Window* owner, const std::vector<DataGroupDefinition>& definitions);

// Rewrites the Data Groups menu's per-group items (ids 17000 + index) in both
// menus, checked while a group's table window is open.
void DataPack_RebuildDataGroupMenuItems();

}  // namespace app
