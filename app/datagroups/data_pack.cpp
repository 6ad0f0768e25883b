// The data-group module: its initialised flag, the one table, creating,
// removing and rebuilding groups, and the newest-value accessors.
#include "datagroups/data_pack.h"

#include <atomic>
#include <new>

#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "datagroups/graph_windows.h"
#include "datagroups/ids.h"
#include "datagroups/map_view_states.h"
#include "nxr/image.h"
#include "platform/msgbox.h"

namespace app {
namespace {

// Creates, rebuilds and removes data groups and answers questions about their newest values, all
// gated by one atomic flag and one table pointer. Start-up sets the flag, then creates the table
// and publishes it in gTable; shut-down closes the windows, unpublishes the table, destroys it and
// clears the flag last. An operation on a group checks the flag, the table and the index in that
// order and returns the first failing code. A group is filled in completely before it enters the
// table, and its destructor frees the images it holds.
std::atomic<int> gInitialized{0};
DataGroupTable* gTable = nullptr;  // the program's table, under the table lock

// An image is destroyed only where its slot's flag is set and its pointer is not null. Both are
// then cleared, so a second pass over the same group destroys nothing twice.
void FreeImages(DataGroup& g) {
  for (size_t slot = 0; slot < g.images.size(); ++slot) {
    if (slot < g.hasImage.size() && g.hasImage[slot] && g.images[slot]) NXR_DestroyImageBuffer(g.images[slot]);
    g.images[slot] = nullptr;
    if (slot < g.hasImage.size()) g.hasImage[slot] = 0;
  }
}

// Allocates the per-value arrays the content flags call for. Throws
// std::bad_alloc; the caller rolls back.
void AllocateSlots(DataGroup& g) {
  const size_t n = static_cast<size_t>(g.maximumValues);
  if (g.hasValues) {
    g.values.assign(n, 0.0f);
    g.unitTypes.assign(n, 0);
  }
  if (g.hasLimits) {
    g.lowerLimits.assign(n, 0.0f);
    g.upperLimits.assign(n, 0.0f);
  }
  // Nominals and labels get their slots whatever includeNominals and includeLabels say, unlike the
  // arrays above, which stay empty when their content flag is off.
  g.nominals.assign(n, 0.0f);
  if (g.hasPassFail) {
    g.passFail.assign(n, 0);
    g.reversed.assign(n, 0);
  }
  if (g.hasStrings) g.strings.assign(n, std::string());
  g.labels.assign(n, std::string());
  // The median's work area is reserved here, one slot per value, and only for groups that hold
  // numbers and keep statistics.
  if (g.hasValues && g.hasStatistics) g.sortedValues.assign(n, 0.0f);
  g.hasImage.assign(n, 0);
  g.images.assign(n, nullptr);
  g.stagePositions.assign(n, {});
  g.rois.assign(n, {});
  g.reasons.assign(n, std::string());
  g.toolboxButtons.assign(n, 0);
  g.illumination.assign(n, {});
  g.coordinateSystems.assign(n, 0);
  g.overlays.assign(n, OverlayContext{});
  // The current time serves only as a filled-in template; year 0 is what marks a slot as having no
  // time stamp.
  plat::LocalTime none = plat::GetLocalTime();
  none.year = 0;
  g.timeStamps.assign(n, none);
}

// Refused before anything is allocated.
bool SizeAcceptable(int maximumValues) { return maximumValues <= kMaxGroupValues; }

// Leaves the user limits alone. The fresh RunningStatistics has count -1, which matches no group,
// so the next add recomputes in full instead of building on old sums.
void ResetStatistics(DataGroup& g) {
  g.minimum = g.maximum = g.average = g.variance = g.stdDev = 0;
  g.running = RunningStatistics{};
  g.medianCache = 0;
  g.medianKnown = 0;
  g.cp = g.cpkPlus = g.cpkMinus = 0;
  g.numPass = g.numFail = 0;
  g.passRate = g.failRate = 0;
}

// Must run before AllocateSlots, which reads the flags and the maximum set here. A null name
// becomes an empty one. Copying the name can throw std::bad_alloc, so callers keep this call
// inside their try block.
void SetContent(DataGroup& g, int maximumValues, const char* name, int kind, int hasValues, int hasLimits,
                int hasPassFail, int hasStrings, int decimals, int hasStatistics) {
  g.name = DataPack_CutText(name ? name : "", kNameBytes);
  g.kind = kind;
  g.maximumValues = maximumValues;
  g.hasValues = hasValues;
  g.hasLimits = hasLimits;
  g.hasPassFail = hasPassFail;
  g.hasStrings = hasStrings;
  g.decimals = decimals;
  g.hasStatistics = hasStatistics;
}

// The flag is tested first, so an uninitialised module answers kDpNotInitialized even when the
// table is null as well.
int CheckTable(const DataGroupTable* table) {
  if (DataPack_CheckInitialized() != kDpOk) return kDpNotInitialized;
  if (!table) return kDpNoTable;
  return kDpOk;
}

// Takes no lock itself: the caller must hold the table lock, or the group count could change
// between this check and the use of the index. As kDpOk is 0, callers can write "if (int r = ...)"
// to pass on a failure.
int CheckIndex(const DataGroupTable* table, int index) {
  if (int r = CheckTable(table)) return r;
  if (index < 0 || index >= table->count()) return kDpBadIndex;
  return kDpOk;
}

void EnableGroupMenus(bool enable) {
  App_EnableMenuCommand(kCmdOpenAllDataGroups, enable);
  App_EnableMenuCommand(kCmdCloseAllDataGroups, enable);
}

}  // namespace

DataGroup::~DataGroup() { FreeImages(*this); }

// Recursive because locked operations call each other: DataPack_DestroyTable calls
// DataPack_RemoveAllDataGroups, which calls DataPack_RemoveDataGroup, and each takes the lock
// again on the same thread.
std::recursive_mutex& DataPack_TableLock() {
  static std::recursive_mutex lock;
  return lock;
}

// The lock covers only the reading of the pointer. A caller that goes on to use the table must
// hold the lock itself from before this call until it is done, or shut-down could free the table
// in between.
DataGroupTable* DataPack_GetTable() {
  std::lock_guard guard(DataPack_TableLock());
  return gTable;
}

std::string DataPack_CutText(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // text[limit] exists, since the text is longer than the limit. With limit 79 and a three-byte
  // character at bytes 78 to 80, byte 79 is a continuation byte, so end steps back to 78, the lead
  // byte, and the whole character is dropped, leaving 78 bytes.
  size_t end = limit;
  // Step back over continuation bytes so that no sequence is split.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return std::string(text.substr(0, end));
}

// ---- module -------------------------------------------------------------------------

int DataPack_Initialize() {
  gInitialized.store(1);
  return kDpOk;
}
int DataPack_Uninitialize() {
  gInitialized.store(0);
  return kDpOk;
}
int DataPack_SetInitializedFlag() {
  gInitialized.store(1);
  return kDpOk;
}
int DataPack_ClearInitializedFlag() {
  gInitialized.store(0);
  return kDpOk;
}
int DataPack_CheckInitialized() { return gInitialized.load() == 1 ? kDpOk : kDpNotInitialized; }

// The new table belongs to the caller and is not yet the program's table. Null comes back when the
// module is not initialised or memory runs out, with the reason in `result` if that is given.
DataGroupTable* DataPack_CreateTable(int* result) {
  int r = DataPack_CheckInitialized();
  DataGroupTable* table = nullptr;
  if (r == kDpOk) {
    table = new (std::nothrow) DataGroupTable;
    if (!table) r = kDpOutOfMemory;
  }
  if (result) *result = r;
  return table;
}

int DataPack_DestroyTable(DataGroupTable* table) {
  if (!table) return kDpOk;
  std::lock_guard guard(DataPack_TableLock());
  DataPack_RemoveAllDataGroups(table);
  // Destroying the program's table also clears the shared pointer, so that DataPack_GetTable does
  // not hand out freed memory.
  if (table == gTable) gTable = nullptr;
  delete table;
  return kDpOk;
}

int DataPack_IsTablePresent(const DataGroupTable* table) { return table ? 1 : 0; }

void DataPack_InitializeDataGroups() {
  App_EnableMenuCommand(kCmdOpenAllDataGroups, false);
  App_EnableMenuCommand(kCmdCloseAllDataGroups, false);
  App_EnableMenuCommand(kCmdManageDataGroups, false);
  // The flag has to be set before the table is created, because DataPack_CreateTable refuses while
  // it is clear. If creation fails, gTable stays null and operations given it answer kDpNoTable.
  DataPack_Initialize();
  int result = 0;
  DataGroupTable* table = DataPack_CreateTable(&result);
  std::lock_guard guard(DataPack_TableLock());
  gTable = table;
}

void DataPack_FreeDataGroups() {
  // The windows read the table: they go first.
  DataPack_CloseAllDataGroupWindows();
  DataPack_UnregisterWindowClasses();
  DataGroupTable* table = nullptr;
  {
    // From here on DataPack_GetTable returns null, so other threads find no table while the old
    // one is taken down.
    std::lock_guard guard(DataPack_TableLock());
    table = gTable;
    gTable = nullptr;
  }
  DataPack_DestroyTable(table);
  // Comes after the destruction because DataPack_RemoveAllDataGroups checks the flag and would
  // return early, before freeing the map-view states.
  DataPack_Uninitialize();
}

int DataPack_ConfirmUnsavedData() {
  bool unsaved = false;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (!gTable || gTable->count() == 0) return 1;
    for (const auto& g : gTable->groups) unsaved = unsaved || g->unsavedData == 1;
  }
  // The question is asked after the lock is released, so an open box does not hold up threads that
  // add or read values.
  return unsaved ? DataPack_AskToDiscardUnsavedData(App_MainWindow()) : 1;
}

int DataPack_AskToDiscardUnsavedData(plat::Window* owner) {
  int answer = App_MessageBox(owner,
                              "There is unsaved data. If you continue it will be lost.\nAre you sure that you want to continue?",
                              "Quarnel(r) ZoZuza - Data groups", plat::kMbYesNo | plat::kMbIconWarning);
  // Only an explicit No stops the caller; any other answer counts as going on.
  return answer == plat::kIdNo ? 0 : 1;
}

// ---- groups -------------------------------------------------------------------------

int DataPack_CreateDataGroup(DataGroupTable* table, int maximumValues, const char* name, int kind, int hasValues,
                             int hasLimits, int hasPassFail, int hasStrings, int decimals, int hasStatistics,
                             int* newIndex) {
  if (int r = CheckTable(table)) return r;
  // A ring needs at least one slot: DataGroup::SlotOf takes the remainder by maximumValues, which
  // would divide by zero.
  if (maximumValues < 1) return kDpBadIndex;
  if (!SizeAcceptable(maximumValues)) return kDpOutOfMemory;
  std::unique_ptr<DataGroup> group;
  try {
    group = std::make_unique<DataGroup>();
    SetContent(*group, maximumValues, name, kind, hasValues, hasLimits, hasPassFail, hasStrings, decimals,
               hasStatistics);
    AllocateSlots(*group);
  } catch (const std::bad_alloc&) {
    return kDpOutOfMemory;
  }
  // The group is built before the lock is taken, so allocating a large ring does not keep readers
  // waiting.
  std::lock_guard guard(DataPack_TableLock());
  // Counting groups from 1, the first gets 2 and later ones get 1, so the default never equals the
  // group's own number.
  group->ddeSyncGroup = table->count() == 0 ? 2 : 1;
  try {
    table->groups.push_back(std::move(group));
  } catch (const std::bad_alloc&) {
    return kDpOutOfMemory;
  }
  // Only the step from no groups to one changes the menus; DataPack_RemoveDataGroup greys them
  // again when the last group goes.
  if (table->count() == 1) EnableGroupMenus(true);
  if (newIndex) *newIndex = table->count() - 1;
  return kDpOk;
}

int DataPack_RemoveDataGroup(DataGroupTable* table, int index) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckIndex(table, index)) return r;
  // Later groups move down one position, so an index above this one that was obtained earlier now
  // names a different group.
  table->groups.erase(table->groups.begin() + index);  // the record frees its images
  if (table->count() == 0) EnableGroupMenus(false);
  return kDpOk;
}

int DataPack_RemoveAllDataGroups(DataGroupTable* table) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckTable(table)) return r;
  DataPack_FreeAllMapViewStates(table);
  while (table->count() > 0) DataPack_RemoveDataGroup(table, 0);
  table->groups.shrink_to_fit();
  return kDpOk;
}

int DataPack_RecreateDataGroup(DataGroupTable* table, int maximumValues, const char* name, int kind, int hasValues,
                               int hasLimits, int hasPassFail, int hasStrings, int decimals, int hasStatistics,
                               int index) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckIndex(table, index)) return r;
  if (maximumValues < 1) return kDpBadIndex;
  if (!SizeAcceptable(maximumValues)) return kDpOutOfMemory;
  // Built aside and swapped in, so a failed allocation leaves the old group whole.
  auto fresh = std::make_unique<DataGroup>();
  // This reference is valid only until the swap below, which destroys the old group with its
  // values and images. Whatever is to survive must be copied before then.
  DataGroup& old = *table->groups[static_cast<size_t>(index)];
  try {
    SetContent(*fresh, maximumValues, name, kind, hasValues, hasLimits, hasPassFail, hasStrings, decimals,
               hasStatistics);
    AllocateSlots(*fresh);
  } catch (const std::bad_alloc&) {
    return kDpOutOfMemory;
  }
  fresh->tableOpen = 0;
  fresh->tablePlacePending = 0;
  fresh->ddeDialogPlacePending = old.ddeDialogPlacePending;
  fresh->ddeDialogX = old.ddeDialogX;
  fresh->ddeDialogY = old.ddeDialogY;
  fresh->userUpperLimit = old.userUpperLimit;
  fresh->userLowerLimit = old.userLowerLimit;
  fresh->ddeSyncGroup = index == 0 ? 2 : 1;
  ResetStatistics(*fresh);
  table->groups[static_cast<size_t>(index)] = std::move(fresh);
  // The map view's marks were for the old slots.
  if (int r = DataPack_FreeMapViewState(table, index)) return r;
  // Both map-view calls go by table position, so they follow the swap. A failure here is returned
  // although the group has already been replaced.
  return DataPack_AllocMapViewState(table, index);
}

int DataPack_SetDecimalPlaces(DataGroupTable* table, int index, int decimals) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckIndex(table, index)) return r;
  table->groups[static_cast<size_t>(index)]->decimals = decimals;
  // Statistics are updated before the windows are redrawn, so the redraws find the new figures.
  DataPack_UpdateStatistics(table, index);
  DataPack_RefreshTableWindow(table, index);
  DataPack_RedrawNumericalGraph(table, index);
  DataPack_RedrawPassFailGraph(table, index);
  DataPack_RedrawMapView(table, index);
  return kDpOk;
}

// ---- accessors ----------------------------------------------------------------------

int DataPack_GetKind(DataGroupTable* table, int index, int* kind) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckIndex(table, index)) return r;
  if (kind) *kind = table->groups[static_cast<size_t>(index)]->kind;
  return kDpOk;
}

int DataPack_GetValueCount(DataGroupTable* table, int index, int* count) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckIndex(table, index)) return r;
  if (count) *count = table->groups[static_cast<size_t>(index)]->count;
  return kDpOk;
}

int DataPack_GetLastValue(DataGroupTable* table, int index, float* value) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckIndex(table, index)) return r;
  const DataGroup& g = *table->groups[static_cast<size_t>(index)];
  // Tested before the kind, so an empty group of the wrong kind answers kDpNoValues. It also
  // guards the slot lookup: with no values NewestSlot() gives -1.
  if (g.count < 1) return kDpNoValues;
  if (g.kind != kKindNumerical || !g.hasValues) return kDpKindMismatch;
  // In a full ring of 5 with ringStart 2 the newest value is in slot 1; with ringStart 0 and 3
  // values held it is in slot 2.
  if (value) *value = g.values[static_cast<size_t>(g.NewestSlot())];
  return kDpOk;
}

int DataPack_GetLastString(DataGroupTable* table, int index, std::string* text) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckIndex(table, index)) return r;
  const DataGroup& g = *table->groups[static_cast<size_t>(index)];
  if (g.count < 1) return kDpNoValues;
  if (g.kind != kKindStrings || !g.hasStrings) return kDpKindMismatch;
  if (text) *text = g.strings[static_cast<size_t>(g.NewestSlot())];
  return kDpOk;
}

int DataPack_GetLastPassFail(DataGroupTable* table, int index, int* passFail) {
  std::lock_guard guard(DataPack_TableLock());
  if (int r = CheckIndex(table, index)) return r;
  const DataGroup& g = *table->groups[static_cast<size_t>(index)];
  if (g.count < 1) return kDpNoValues;
  // Unlike the two accessors above, this tests only the content flag, so a numerical or strings
  // group that keeps verdicts answers too.
  if (!g.hasPassFail) return kDpKindMismatch;
  if (passFail) *passFail = g.passFail[static_cast<size_t>(g.NewestSlot())];
  return kDpOk;
}

}  // namespace app
