// The table window of a data group: ten rows of values with their limits,
// verdicts, nominals and labels over a scroll bar, a statistics area, the
// group's buttons and its menu. One window per group at most; the window
// keeps the group index, not the record, and reads the group under
// DataPack_TableLock() only when it paints or acts, so a group removed or
// re-created while the window is open is seen as such.
//
// Threads: the refreshes may be called from any thread (the run thread adds
// values); off the GUI thread they post to the window, which reads the group
// when it paints. Everything else runs on the GUI thread. No function here
// holds the table lock while it waits for another thread.
#pragma once

#include "datagroups/data_group.h"
#include "platform/window.h"

namespace app {

// The table window's class, and the desktop font's metrics that size it.
// Unregister: 2 when the module is not initialised, 3 when the classes were
// not registered, else 0.
int DataPack_RegisterWindowClasses();
int DataPack_UnregisterWindowClasses();

// Open (0 also when already open), close (0 also when closed); 2 module not
// initialised, 6 bad index, 7 no table. Callers close the group's graph and
// map-view windows first.
int DataPack_OpenTableWindow(plat::Window* main, DataGroupTable* table, int index);
int DataPack_CloseTableWindow(DataGroupTable* table, int index);
// Closes the group's windows and unchecks its menu item when its table
// window is open, else opens it and checks the item: 0, 6, 7 or the failing
// code of the open or close.
int DataPack_ToggleDataGroupWindow(plat::Window* owner, int index);
void DataPack_OpenAllDataGroupWindows();
void DataPack_CloseAllDataGroupWindows();
// The group's table window, or null when it is not open.
plat::Window* DataPack_GetTableWindow(int index);
// Posts `message` to every open table window (operator mode's 1026, 1027).
void DataPack_PostToTableWindows(unsigned message);

// Refreshes of the open window: 8 when it is not open, 6 when the group
// lacks the part refreshed.
int DataPack_RefreshTableWindow(DataGroupTable* table, int index);
int DataPack_RefreshTableRows(DataGroupTable* table, int index);
int DataPack_RefreshTableStatistics(DataGroupTable* table, int index);
int DataPack_RefreshTableCapability(DataGroupTable* table, int index, int rewriteUserLimits);
int DataPack_RefreshTableStrings(DataGroupTable* table, int index);
int DataPack_RefreshTableLabels(DataGroupTable* table, int index);
int DataPack_RefreshTablePassFail(DataGroupTable* table, int index);
void DataPack_RefreshAllTableWindows(DataGroupTable* table);
// How many refreshes the table windows have painted so far.
unsigned DataPack_TableRepaintsForTest();

// Controls and layout: they follow includeLabels, includeNominals and
// statisticsOn (the options dialog calls them after a change).
int DataPack_CreateTableControls(DataGroupTable* table, int index);
int DataPack_DestroyTableControls(DataGroupTable* table, int index);
int DataPack_CreateTableStatisticsArea(DataGroupTable* table, int index);
int DataPack_RemoveTableStatisticsArea(DataGroupTable* table, int index);
int DataPack_GetTableWindowWidth(DataGroupTable* table, int index);
int DataPack_EnableMapButton(DataGroupTable* table, int index, int enable);

// A run greys Clear and Remove... of every open window and gives them back
// at its end.
void DataPack_DisableGroupWindowButtons();
void DataPack_EnableGroupWindowButtons();

// Reverses the verdict of the value in `slot`: 8 window not open, 6 pass/fail
// off or bad slot, 11 reversal not enabled. With askReason 1 a reversal
// asks for the reason when the group's reason strings are on.
inline constexpr int kDpReversalOff = 11;
int DataPack_ToggleValuePassFail(int askReason, plat::Window* owner, DataGroupTable* table, int index, int slot);

// The reason-string dialogs: setup returns 1 on OK; the override question
// returns 1 when a reason was chosen, 0 on Cancel (the reason emptied) or
// when nothing is asked.
int DataPack_ShowSetupReasonStringsDialog(plat::Window* owner, DataGroupTable* table, int index);
int DataPack_SelectReasonOnOverride(plat::Window* owner, DataGroupTable* table, int index, int slot);
// A click on a value's label cell: a dialog edits it.
int DataPack_EditValueLabel(plat::Window* owner, DataGroupTable* table, int index, int slot);

}  // namespace app
