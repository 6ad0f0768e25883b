// Data groups: the module, the table and its groups, adding values,
// statistics, clearing and removing values, the automatic-DDE rows and the
// carry-over file. Group indexes are 0-based table positions (users number
// groups from 1). Every operation returns a code of data_group.h.
#pragma once

#include <string>

#include "datagroups/data_group.h"
#include "datagroups/table_window.h"
#include "platform/window.h"

namespace app {

// ---- module and table -------------------------------------------------------------
int DataPack_Initialize();
int DataPack_Uninitialize();
int DataPack_SetInitializedFlag();
int DataPack_ClearInitializedFlag();
int DataPack_CheckInitialized();
DataGroupTable* DataPack_CreateTable(int* result);
int DataPack_DestroyTable(DataGroupTable* table);
int DataPack_IsTablePresent(const DataGroupTable* table);

// Start-up: greys 4401-4403, initialises the module and creates the table.
void DataPack_InitializeDataGroups();
// Shut-down: destroys the table and uninitialises the module.
void DataPack_FreeDataGroups();
// 1 to go on, 0 when the user keeps unsaved values.
int DataPack_ConfirmUnsavedData();
// Asks whether unsaved values may be lost: 1 to go on, 0 for No.
int DataPack_AskToDiscardUnsavedData(plat::Window* owner);

// ---- groups -------------------------------------------------------------------------
int DataPack_CreateDataGroup(DataGroupTable* table, int maximumValues, const char* name, int kind, int hasValues,
                             int hasLimits, int hasPassFail, int hasStrings, int decimals, int hasStatistics,
                             int* newIndex);
int DataPack_RemoveDataGroup(DataGroupTable* table, int index);
int DataPack_RemoveAllDataGroups(DataGroupTable* table);
int DataPack_RecreateDataGroup(DataGroupTable* table, int maximumValues, const char* name, int kind, int hasValues,
                               int hasLimits, int hasPassFail, int hasStrings, int decimals, int hasStatistics,
                               int index);
int DataPack_SetDecimalPlaces(DataGroupTable* table, int index, int decimals);
// Every group of the program's table takes the decimals the current scale
// resolves on the current image; refresh 1 also refreshes their windows.
void DataPack_UpdateDecimalPlacesForAll(plat::Window* owner, int refresh);
// Restates every group's values, with their limits and nominals, after a
// switch of units: lengths by the linear ratio, angles by the angle ratio,
// areas by the linear ratio squared; refresh 1 also refreshes the windows.
// kDpNoTable without a table.
int DataPack_RescaleValues(float linearRatio, float angleRatio, int refresh);

int DataPack_GetKind(DataGroupTable* table, int index, int* kind);
int DataPack_GetValueCount(DataGroupTable* table, int index, int* count);
int DataPack_GetLastValue(DataGroupTable* table, int index, float* value);
int DataPack_GetLastString(DataGroupTable* table, int index, std::string* text);
int DataPack_GetLastPassFail(DataGroupTable* table, int index, int* passFail);

// ---- adding values -------------------------------------------------------------------
struct PixelRoi {
  int left = 0, top = 0, right = 0, bottom = 0;  // top is the larger y
};
inline constexpr int kAddEvery = 0, kAddPassesOnly = 1, kAddFailsOnly = 2;

int DataPack_AddValue(DataGroupTable* table, int index, float value, float nominal, float lowerLimit,
                      float upperLimit, int decimals, int verdict, const char* text, int addFilter,
                      ImageBuffer* image, const float* stagePositions, PixelRoi roi, int checkKind,
                      int expectedKind, const char* reason, const char* label, int unitType);
int DataPack_AddNumericalValue(DataGroupTable* table, int index, float value, float nominal, float lowerLimit,
                               float upperLimit, int decimals, int verdict, ImageBuffer* image,
                               const float* stagePositions, PixelRoi roi, const char* reason, const char* label,
                               int unitType);
int DataPack_AddStringValue(DataGroupTable* table, int index, const char* text, int verdict, ImageBuffer* image,
                            const float* stagePositions, PixelRoi roi, const char* reason, const char* label);
int DataPack_AddPassFailValue(DataGroupTable* table, int index, int verdict, ImageBuffer* image,
                              const float* stagePositions, PixelRoi roi, const char* reason, const char* label);
// What a producer does with an add's result: a value the group refused (no
// such group, or one that keeps no such values) is said, "The <what> could
// not be added to data group #<group>.", as a step error while a program
// runs, else in a box (caption "ERROR!"), so that it never vanishes without
// a word. An added value, or one a producer sending only to groups of one
// kind left out (kDpKindMismatch), says nothing. Returns `result`.
int DataPack_ReportRefusedValue(plat::Window* owner, int result, const std::string& what, int group);

// What the SPC database hook gets of a value: the numbers by the group's
// kind, the label (or the group's name) as the characteristic.
struct ProLinkResult;
ProLinkResult DataPack_ProLinkResultOf(const DataGroup& g, int index, int kind, float value, float nominal,
                                       float lowerLimit, float upperLimit, int decimals, int verdict,
                                       const char* label);

// The "Add Value..." dialog of a strings group and the add it makes.
int DataPack_ShowAddCharacterStringDialog(plat::Window* owner, DataGroupTable* table, int index, const char* reason);
int DataPack_AddCharacterStringValue(plat::Window* owner, DataGroupTable* table, int index, const char* reason);

// ---- statistics, clearing, removing -----------------------------------------------------
int DataPack_IsAboveResolution(float x, int decimals);
int DataPack_UpdateStatistics(DataGroupTable* table, int index);
int DataPack_ComputeNumericalStatistics(DataGroupTable* table, int index);
int DataPack_ComputeProcessCapability(DataGroupTable* table, int index);
int DataPack_ComputePassFailStatistics(DataGroupTable* table, int index);
// What one add changed, for DataPack_AddToStatistics: the slot written and,
// when the full ring dropped its oldest value there, that value and verdict.
struct AddedValue {
  bool numerical = false;  // a numerical value was stored
  int slot = 0;
  bool replaced = false;
  float oldValue = 0;
  int oldVerdict = 0;
};
// The statistics after one add, at a cost that does not grow with the
// group: the running sums, the sliding extremes and the verdict counts are
// updated, the median is left to be found when read. The table lock is held.
void DataPack_AddToStatistics(DataGroupTable* table, int index, const AddedValue& added);
// The median of the group's values (0 without values), found when the
// values changed since it was last asked for; takes the table lock.
float DataPack_Median(const DataGroup& g);
int DataPack_SetUserLimits(DataGroupTable* table, int index, float upper, float lower);
int DataPack_ClearDataGroup(DataGroupTable* table, int index);
int DataPack_RemoveNumericalValue(DataGroupTable* table, int index, int position);
int DataPack_RemoveStringValue(DataGroupTable* table, int index, int position);
int DataPack_RemovePassFailValue(DataGroupTable* table, int index, int position);
int DataPack_AskRemoveValue(plat::Window* owner, DataGroupTable* table, int index);

// ---- automatic DDE rows and the carry-over file ---------------------------------------------
// With a program path: that path less its last four characters plus
// ".dgco"; an empty one selects "qnZoZuza.dgco" in the Setups folder.
void DataPack_SetCarryoverFilePath(const std::string& programPath);
void DataPack_InitCarryoverFilePath();
std::string DataPack_GetCarryoverFilePath();
int DataPack_HasDdeCarryover();
void DataPack_WriteCarryoverFile();
void DataPack_UpdateCarryoverRow(int index, int row);
void DataPack_ReadCarryoverFile(plat::Window* owner, const std::string& path);
void DataPack_ReadDefaultCarryoverFile(plat::Window* owner);
// The program's own file: its path less the last four characters plus
// ".dgco"; nothing without a program path.
void DataPack_ReadProgramCarryoverFile(plat::Window* owner, const std::string& programPath);
// Deletes the default file and, when a program is loaded and its ".dgco"
// exists, that one too; with ask 1 only when the user does not want to keep
// it.
void DataPack_DeleteCarryoverFiles(plat::Window* owner, int ask);
// Applies carry-over file content to the groups: 1 applied or ignored, 0
// when a line could not be read (the fuzzed reader).
int DataPack_ApplyCarryoverText(const std::string& content);
// Runs the settings dialog of group `index`; 1 on OK.
int DataPack_ShowAutomaticDdeSettingsDialog(plat::Window* owner, int index);

// ---- the data-group file (group_file.h has its reader) -------------------------------------
// Writes the group's text report to `path` and clears its unsaved flag: 1,
// or 0 after reporting the failure (a step error while a program runs).
int DataPack_SaveDataGroupFile(plat::Window* owner, const std::string& path, DataGroupTable* table, int index);

// ---- dialogs of setting up and managing groups ----------------------------------------
void DataPack_ShowSetupDialog(plat::Instance, plat::Window*);
void DataPack_ShowManageDialog(plat::Instance, plat::Window*);

}  // namespace app
