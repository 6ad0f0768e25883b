// Command ids of data groups and data output, with the numbers the menus, accelerators and
// buttons use.
#pragma once

#include "datagroups/data_file_ids.h"
#include "datagroups/window_ids.h"

namespace app {

// Holds the fixed numbers and template names that tie the data group code to its menus, buttons
// and dialogs. Commands come first, then the dialog templates, which are found by name, and then
// the control numbers, grouped by dialog. The constants are inline constexpr, so they can serve as
// case labels and the header can be included in many places without duplicate definitions. A
// number changed here must change in the matching menu or dialog too.
inline constexpr unsigned kCmdStartDataFile = 222;  // File > Data > Start data file...
inline constexpr unsigned kCmdStopDataFile = 223;
inline constexpr unsigned kCmdProLinkSend = 224;
inline constexpr unsigned kCmdExcelCustomize = 11010;  // Customize > Data transfer > Excel...
inline constexpr unsigned kCmdProLinkCustomize = 11030;
inline constexpr unsigned kCmdSetupDataGroups = 4400;
inline constexpr unsigned kCmdManageDataGroups = 4403;
// The numbers do not follow the order of the lines: 4403 stands above 4401 and 4402. Look through
// the whole group before taking a new one.
inline constexpr unsigned kCmdOpenAllDataGroups = 4401;
inline constexpr unsigned kCmdCloseAllDataGroups = 4402;
// The numbers from here to kCmdLastDataGroup are set aside for the windows, so a new command must
// be numbered outside 17000 to 18000.
inline constexpr unsigned kCmdFirstDataGroup = 17000;  // one per data group window
inline constexpr unsigned kCmdLastDataGroup = 18000;
// Differs from kCmdOpenAllDataGroups, 4401, so code meant to answer both commands has to name
// both.
inline constexpr unsigned kCmdOpenAllDataGroupsButton = 19000;  // the button column's "Open all Data Groups"

}  // namespace app

namespace app {

// ---- dialog templates -------------------------------------------------------------
inline constexpr const char* kOverwriteOrAppendDialog = "DataFile_OverwriteOrAppendDialogBox";
// Templates are named by text, so the compiler does not notice a name that matches no template.
inline constexpr const char* kRemoveValueDialog = "DataPack_RemoveValue_DialogBox";
inline constexpr const char* kAutomaticDdeDialog = "DataPack_AutomaticDDEToExcelSettingsDialogBox";
inline constexpr const char* kConfigureLabelDialog = "ConfigureLabelForDataGroupDialogBox";

// The same value as the Windows constant IDHELP.
inline constexpr int kDpDialogHelp = 9;
inline constexpr int kDpDialogReset = 3310;

// Remove a value.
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
// Jumps from 4530 to 4536 because 4531 to 4533 already belong to the dialog for removing a value.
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
// This dialog runs from 14501 to 14512 and shares no number with the other label dialog's 3443 to
// 3456, so code serving both can tell their controls apart.
inline constexpr int kTbxLabelCustomize = 14501;
inline constexpr int kTbxLabelUser = 14502, kTbxLabelUserText = 14503;
inline constexpr int kTbxLabelString = 14504, kTbxLabelStringNumber = 14505, kTbxLabelStringSpin = 14506;
inline constexpr int kTbxLabelNumerical = 14507, kTbxLabelNumericalNumber = 14508, kTbxLabelNumericalSpin = 14509;
inline constexpr int kTbxLabelButton = 14510;
inline constexpr int kTbxLabelPreviewCaption = 14511, kTbxLabelPreview = 14512;
// These are entries in the UI text, not controls, and run on through the next line from 176 to
// 181.
inline constexpr int kTextCustomizeLabel = 176, kTextAppendStringVariable = 177, kTextAppendNumericalVariable = 178;
inline constexpr int kTextIncludeToolboxLabel = 179, kTextPreview = 180, kTextUserDefinedLabel = 181;

}  // namespace app
