// Data-group definitions: reading the table into definitions and applying
// definitions back, the way program and setup files carry groups.
#include "datagroups/definitions.h"

#include "buttons/buttons.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "datagroups/data_pack.h"
#include "datagroups/ids.h"
#include "datagroups/map_view_states.h"
#include "datagroups/table_window.h"
#include "platform/menus.h"
#include "platform/numbers.h"

namespace app {
namespace {

// The group field behind each of the 21 option values, in file order.
constexpr int DataGroup::*kDefinitionOptionFields[21] = {
    &DataGroup::ddeResetRowOnClear, &DataGroup::ddeSyncRows,      &DataGroup::ddeSyncGroup,
    &DataGroup::ddeRowCarryover,    &DataGroup::collectImages,    &DataGroup::imageFromDisplay,
    &DataGroup::statisticsOn,       &DataGroup::mapViewEnabled,   &DataGroup::graphShowsLimits,
    &DataGroup::reversalEnabled,    &DataGroup::reasonStringsOn,  &DataGroup::comOutput,
    &DataGroup::comPort,            &DataGroup::comCrLf,          &DataGroup::comTrailingComma,
    &DataGroup::includeLabels,      &DataGroup::includeNominals,  &DataGroup::keepToolboxButton,
    &DataGroup::keepIllumination,   &DataGroup::keepCoordinateSystem, &DataGroup::keepOverlay,
};

// The UI text table has no entry for the item's leading word; this is its
// English text.
constexpr const char* kDataGroupItemText = "Data Group";

// Reads a group's settings but none of its values. Of the window records just the open flags are
// filled; the places and sizes stay 0. The group's current DDE row is not carried, so TakeOptions
// has to set it anew.
DataGroupDefinition DefinitionOf(const DataGroup& g) {
  DataGroupDefinition d;
  d.name = g.name;
  d.maximumValues = g.maximumValues;
  d.kind = g.kind;
  d.excelSetting = {g.autoDde, g.ddeBaseRow, g.ddeColumn};
  d.workbook = g.ddeWorkbook;
  d.sheet = g.ddeSheet;
  d.fileToOpen = g.ddeExcelFile;
  // Both this loop and the one in TakeOptions go through kDefinitionOptionFields by position, so
  // reordering that table changes the meaning of option values already written to files.
  for (std::size_t i = 0; i < d.options.size(); ++i) d.options[i] = g.*kDefinitionOptionFields[i];
  d.overrideReasons = g.reasonStringList;
  d.comPrefix = g.comPrefix;
  d.windows[0].open = g.tableOpen;
  d.windows[1].open = g.numGraphOpen;
  d.windows[2].open = g.pfGraphOpen;
  d.windows[3].open = g.mapOpen;
  return d;
}

// The reverse of DefinitionOf for the options. Name, size, kind and the window flags of the
// definition are not looked at.
void TakeOptions(DataGroup& g, const DataGroupDefinition& d) {
  g.autoDde = d.excelSetting[0];
  g.ddeBaseRow = d.excelSetting[1];
  g.ddeColumn = d.excelSetting[2];
  // A group with base row 5 that had reached row 40 stands at row 5 again after this.
  g.ddeCurrentRow = g.ddeBaseRow;
  g.ddeWorkbook = d.workbook;
  g.ddeSheet = d.sheet;
  g.ddeExcelFile = d.fileToOpen;
  for (std::size_t i = 0; i < d.options.size(); ++i) g.*kDefinitionOptionFields[i] = d.options[i];
  g.reasonStringList.clear();
  // One entry is pushed for each reason even if cutting shortens it, so the count stays equal to
  // the definition's, which SameShape compares.
  for (const std::string& reason : d.overrideReasons) g.reasonStringList.push_back(DataPack_CutText(reason));
  g.comPrefix = DataPack_CutText(d.comPrefix);
}

// Compares position by position, so the same groups in another order count as a different shape.
// The caller holds the table lock.
bool SameShape(const DataGroupTable& table, const std::vector<DataGroupDefinition>& definitions) {
  if (static_cast<std::size_t>(table.count()) != definitions.size()) return false;
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    const DataGroup& g = *table.groups[i];
    const DataGroupDefinition& d = definitions[i];
    // The definition's name is cut to kNameBytes before the comparison; without that, an overlong
    // name from a file would not match the cut name a group holds.
    if (g.name != DataPack_CutText(d.name, kNameBytes) || g.kind != d.kind || g.maximumValues != d.maximumValues ||
        g.reasonStringList.size() != d.overrideReasons.size())
      return false;
  }
  return true;
}

// Index 0 with the name " Bore " gives "Data Group # 1: Bore"; a name of nothing but blanks gives
// "Data Group # 1".
std::string MenuItemText(int index, const std::string& name) {
  std::u16string trimmed = Utf8ToUtf16(name);
  String_TrimW(trimmed);
  if (trimmed.empty()) return plat::FormatC("%s # %d", kDataGroupItemText, index + 1);
  return plat::FormatC("%s # %d: %s", kDataGroupItemText, index + 1, Utf16ToUtf8(trimmed).c_str());
}

}  // namespace

// The definitions are copies made under one hold of the lock, so they show the table at a single
// moment and do not follow later changes.
std::vector<DataGroupDefinition> DataPack_GetDataGroupDefinitions() {
  std::lock_guard guard(DataPack_TableLock());
  std::vector<DataGroupDefinition> definitions;
  if (const DataGroupTable* table = DataPack_GetTable())
    for (const auto& g : table->groups) definitions.push_back(DefinitionOf(*g));
  return definitions;
}

void DataPack_ApplyDataGroupDefinitions(plat::Window* owner, const std::vector<DataGroupDefinition>& definitions) {
  std::string failure;
  int groups = 0;
  // Windows of groups that go would show the new groups at their numbers.
  if (!DataPack_DefinitionsKeepGroups(definitions)) DataPack_CloseAllDataGroupWindows();
  {
    // The check above took the lock and let it go again, so the shape is tested once more inside
    // this block before anything is removed.
    std::lock_guard guard(DataPack_TableLock());
    DataGroupTable* table = DataPack_GetTable();
    if (!table) return;
    if (!SameShape(*table, definitions)) {
      DataPack_RemoveAllDataGroups(table);
      for (const DataGroupDefinition& d : definitions) {
        const int r = DataPack_CreateDataGroup(table, d.maximumValues, d.name.c_str(), d.kind, d.kind == kKindNumerical,
                                               d.kind == kKindNumerical, 1, d.kind == kKindStrings, 3, 1, nullptr);
        if (r != kDpOk) {
          // The groups after a failed one would take the wrong numbers.
          failure = plat::FormatC("Error creating data group \"%s\".", d.name.c_str());
          break;
        }
      }
      // Made once for the whole table, after the creation loop. It also runs when that loop
      // stopped early, and its message then replaces the one about the group.
      if (DataPack_CreateMapViewStates(table) == kDpOutOfMemory) failure = "Memory Allocation Error.";
    }
    // The bound is the table's count, not the list's: when creation stopped early, the table holds
    // fewer groups than there are definitions.
    for (int i = 0; i < table->count(); ++i) TakeOptions(*table->groups[static_cast<std::size_t>(i)], definitions[static_cast<std::size_t>(i)]);
    groups = table->count();
  }
  // The text waits in a variable so that the box comes up after the lock is released; otherwise
  // the table would stay locked for as long as the user reads it.
  if (!failure.empty()) App_MessageBox(owner, failure.c_str(), "ERROR!", 0);
  // Takes the table lock itself, and runs for kept groups as well as for new ones.
  DataPack_UpdateDecimalPlacesForAll(owner, 1);
  DataPack_RebuildDataGroupMenuItems();
  // Managing needs a group to manage; the manage dialog's Close does the same.
  App_EnableMenuCommand(kCmdManageDataGroups, groups > 0);
}

void DataPack_TakeDefinitionOptions(DataGroup& group, const DataGroupDefinition& definition) {
  TakeOptions(group, definition);
}

bool DataPack_DefinitionsKeepGroups(const std::vector<DataGroupDefinition>& definitions) {
  std::lock_guard guard(DataPack_TableLock());
  const DataGroupTable* table = DataPack_GetTable();
  return table && SameShape(*table, definitions);
}

// One mismatch costs every group its values: if three groups hold 5, 0 and 12 values and the list
// renames just one of them, the answer is 2.
int DataPack_CountGroupsLosingValues(const std::vector<DataGroupDefinition>& definitions) {
  std::lock_guard guard(DataPack_TableLock());
  const DataGroupTable* table = DataPack_GetTable();
  if (!table || SameShape(*table, definitions)) return 0;
  int losing = 0;
  for (const auto& g : table->groups) losing += g->count > 0 ? 1 : 0;
  return losing;
}

DataGroupDefinition DataPack_NewGroupDefinition(const std::string& name, int maximumValues, int kind) {
  // The options come from a default-constructed DataGroup, so the defaults are kept in one place,
  // the initializers of that type.
  DataGroupDefinition d = DefinitionOf(DataGroup{});
  d.name = name;
  d.maximumValues = maximumValues;
  d.kind = kind;
  return d;
}

// Copies names and open flags under the lock first, then changes the menus without holding it.
void DataPack_RebuildDataGroupMenuItems() {
  std::vector<std::string> items;
  std::vector<bool> open;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (const DataGroupTable* table = DataPack_GetTable())
      for (int i = 0; i < table->count(); ++i) {
        items.push_back(MenuItemText(i, table->groups[static_cast<std::size_t>(i)]->name));
        open.push_back(table->groups[static_cast<std::size_t>(i)]->tableOpen == 1);
      }
  }
  App_EnableOpenAllDataGroupsButton(items.empty() ? 0 : 1);
  App_ChangeBothMenus([&](plat::Menu* menu) {
    plat::Menu* groups = nullptr;
    for (int p = 0; p < plat::GetMenuItemCount(menu) && !groups; ++p) {
      plat::Menu* sub = plat::GetSubMenu(menu, p);
      // The submenu is recognised by its first item, not by its caption or place, so
      // kCmdSetupDataGroups must stay the first item there. A menu without such a submenu is left
      // alone.
      if (sub && plat::GetMenuItemId(sub, 0) == kCmdSetupDataGroups) groups = sub;
    }
    if (!groups) return;
    // Goes from the end because deleting by position moves later items up: deleting position 4
    // first would turn 5 into 4, and a forward loop would step over it.
    for (int p = plat::GetMenuItemCount(groups) - 1; p >= 0; --p) {
      const unsigned id = plat::GetMenuItemId(groups, p);
      if (id >= kCmdFirstDataGroup && id < kCmdLastDataGroup)
        plat::DeleteMenu(groups, static_cast<unsigned>(p), plat::kMfByPosition);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      const unsigned id = kCmdFirstDataGroup + static_cast<unsigned>(i);
      plat::AppendMenu(groups, plat::kMfString | (open[i] ? plat::kMfChecked : 0u), id, items[i].c_str());
    }
  });
}

}  // namespace app
