// Command ids of data groups and data output, with the numbers the menus, accelerators and
// buttons use.
#pragma once

#include "datagroups/data_file_ids.h"

namespace app {

inline constexpr unsigned kCmdStartDataFile = 222;  // File > Data > Start data file...
inline constexpr unsigned kCmdStopDataFile = 223;
inline constexpr unsigned kCmdProLinkSend = 224;
inline constexpr unsigned kCmdExcelCustomize = 11010;  // Customize > Data transfer > Excel...
inline constexpr unsigned kCmdProLinkCustomize = 11030;
inline constexpr unsigned kCmdSetupDataGroups = 4400;
inline constexpr unsigned kCmdManageDataGroups = 4403;
inline constexpr unsigned kCmdOpenAllDataGroups = 4401;
inline constexpr unsigned kCmdCloseAllDataGroups = 4402;
inline constexpr unsigned kCmdFirstDataGroup = 17000;  // one per data group window
inline constexpr unsigned kCmdLastDataGroup = 18000;
inline constexpr unsigned kCmdOpenAllDataGroupsButton = 19000;  // the button column's "Open all Data Groups"

}  // namespace app

namespace app {

// ---- dialog templates -------------------------------------------------------------
inline constexpr const char* kOverwriteOrAppendDialog = "DataFile_OverwriteOrAppendDialogBox";
inline constexpr const char* kAddCharacterStringDialog = "AddCharacterStringDialogBox";
inline constexpr const char* kRemoveValueDialog = "DataPack_RemoveValue_DialogBox";
inline constexpr const char* kAutomaticDdeDialog = "DataPack_AutomaticDDEToExcelSettingsDialogBox";
inline constexpr const char* kConfigureLabelDialog = "ConfigureLabelForDataGroupDialogBox";

inline constexpr int kDpDialogHelp = 9;
inline constexpr int kDpDialogReset = 3310;

// Add a character string; remove a value.
inline constexpr int kAddStringEdit = 4706;
inline constexpr int kAddStringPass = 4707;
inline constexpr int kAddStringFail = 4708;
inline constexpr int kRemoveValueLabel = 4531;
inline constexpr int kRemoveValueEdit = 4532;
inline constexpr int kRemoveValueSpin = 4533;

// Automatic DDE to Excel.
inline constexpr int kDdeWorkbookLabel = 4510, kDdeWorkbook = 4511;
inline constexpr int kDdeSheetLabel = 4513, kDdeSheet = 4514;
inline constexpr int kDdeExcelFile = 4515, kDdeExcelFileLabel = 4516;
inline constexpr int kDdeBrowse = 4517, kDdeClear = 4518;
inline constexpr int kDdeColumnLabel = 4520, kDdeColumn = 4521, kDdeColumnSpin = 4522;
inline constexpr int kDdeBaseRowLabel = 4523, kDdeBaseRow = 4524, kDdeBaseRowSpin = 4525;
inline constexpr int kDdeCurrentRowLabel = 4526, kDdeCurrentRow = 4527, kDdeCurrentRowSpin = 4528;
inline constexpr int kDdeSetToBase = 4529;
inline constexpr int kDdeResetOnClear = 4530;
inline constexpr int kDdeSync = 4536, kDdeSyncGroup = 4537, kDdeSyncGroupSpin = 4538;
inline constexpr int kDdeCarryover = 4539;

}  // namespace app

namespace app {

// Configure Label for Data Group.
inline constexpr int kLabelCustomize = 3443;
inline constexpr int kLabelStepNumber = 3444;
inline constexpr int kLabelCustomizeText = 3445;
inline constexpr int kLabelStringVariable = 3446, kLabelStringNumber = 3447, kLabelStringSpin = 3448;
inline constexpr int kLabelNumericalVariable = 3449, kLabelNumericalNumber = 3450, kLabelNumericalSpin = 3451;
inline constexpr int kLabelIteration = 3452;
inline constexpr int kLabelPoint = 3453;
inline constexpr int kLabelText = 3454;
inline constexpr int kLabelPreviewCaption = 3455, kLabelPreview = 3456;

// The Measurement Toolbox's label dialog and its UI text entries.
inline constexpr const char* kToolboxLabelDialog = "ConfigureMeasurementToolboxLabelForDataGroupDialogBox";
inline constexpr int kTbxLabelCustomize = 14501;
inline constexpr int kTbxLabelUser = 14502, kTbxLabelUserText = 14503;
inline constexpr int kTbxLabelString = 14504, kTbxLabelStringNumber = 14505, kTbxLabelStringSpin = 14506;
inline constexpr int kTbxLabelNumerical = 14507, kTbxLabelNumericalNumber = 14508, kTbxLabelNumericalSpin = 14509;
inline constexpr int kTbxLabelButton = 14510;
inline constexpr int kTbxLabelPreviewCaption = 14511, kTbxLabelPreview = 14512;
inline constexpr int kTextCustomizeLabel = 176, kTextAppendStringVariable = 177, kTextAppendNumericalVariable = 178;
inline constexpr int kTextIncludeToolboxLabel = 179, kTextPreview = 180, kTextUserDefinedLabel = 181;

}  // namespace app

namespace app {

// ---- the table window, its label edit and the reason-string dialogs -------------------------
inline constexpr const char* kTableWindowClass = "DataPackWindowStructsClass";
inline constexpr const char* kTableWindowMenu = "DataGroupWindowMenu";
inline constexpr unsigned kCmdTableOpen = 4472;
inline constexpr unsigned kCmdTableOptions = 4473;
inline constexpr unsigned kCmdTableSaveAs = 4474;
inline constexpr unsigned kCmdTableClose = 4475;
inline constexpr unsigned kCmdTablePrint = 4494;
inline constexpr int kTableScroll = 4480;
inline constexpr int kTableAddValue = 4481;
inline constexpr int kTableRemove = 4482;
inline constexpr int kTableClear = 4483;
inline constexpr int kTableAutoDde = 4484;
inline constexpr int kTableDdeSettings = 4485;
inline constexpr int kTableProLink = 4486;
inline constexpr int kTableMap = 4487;
inline constexpr int kTableNumericalGraph = 4507;
inline constexpr int kTablePassFailGraph = 4701;

inline constexpr const char* kEditLabelDialog = "DataPackEditLabelDialogBox";
inline constexpr int kEditLabelText = 4488;

inline constexpr const char* kSetupReasonStringsDialog = "DataPackSetupReasonStringsDialogBox";
inline constexpr const char* kSelectReasonDialog = "DataPackSelectReasonStringOnOverrideDialogBox";
inline constexpr int kReasonCountLabel = 14143, kReasonCount = 14144, kReasonCountSpin = 14145;
inline constexpr int kReasonNumberLabel = 14146, kReasonNumber = 14147, kReasonNumberSpin = 14148;
inline constexpr int kReasonTextLabel = 14149, kReasonText = 14150;
inline constexpr int kReasonList = 14151;

}  // namespace app

namespace app {

// ---- managing data groups and setting them up ----------------------------------------------
inline constexpr const char* kManageDataGroupsDialog = "dpInterface_ManageDataGroupsDialogBox";
inline constexpr int kMngAppendCount = 4600, kMngAppendCountSpin = 4601;
inline constexpr int kMngAppendIndex = 4602, kMngAppendIndexSpin = 4603;
inline constexpr int kMngAppendName = 4604;
inline constexpr int kMngAppendMaximum = 4605, kMngAppendMaximumSpin = 4606;
inline constexpr int kMngAppendNumerical = 4607, kMngAppendStrings = 4608, kMngAppendPassFail = 4609;
inline constexpr int kMngAppendBox = 4610;
inline constexpr int kMngRemoveIndex = 4611, kMngRemoveIndexSpin = 4612;
inline constexpr int kMngRemoveName = 4613, kMngRemoveMaximum = 4614;
inline constexpr int kMngRemoveNumerical = 4616, kMngRemoveStrings = 4617, kMngRemovePassFail = 4618;
inline constexpr int kMngRemoveBox = 4619;
inline constexpr int kMngModifyIndex = 4620, kMngModifyIndexSpin = 4621;
inline constexpr int kMngModifyName = 4622;
inline constexpr int kMngModifyMaximum = 4623, kMngModifyMaximumSpin = 4624;
inline constexpr int kMngModifyNumerical = 4625, kMngModifyStrings = 4626, kMngModifyPassFail = 4627;
inline constexpr int kMngModifyBox = 4628;
inline constexpr int kMngAppend = 4629, kMngRemove = 4630, kMngModify = 4631, kMngReset = 4632;

// "Setup Data Groups" (menu 4400): the whole set of groups at once.
inline constexpr const char* kSetupDataGroupsDialog = "DataPack_SetupDataGroupsDialogBox";
inline constexpr int kSetupCount = 4660, kSetupCountSpin = 4661;
inline constexpr int kSetupIndex = 4662, kSetupIndexSpin = 4663;
inline constexpr int kSetupName = 4664;
inline constexpr int kSetupMaximum = 4665, kSetupMaximumSpin = 4666;
inline constexpr int kSetupNumerical = 4667, kSetupStrings = 4668, kSetupPassFail = 4669;

// The most groups a table holds: one menu id each from 17000.
inline constexpr int kMaxDataGroups = 1000;

}  // namespace app
