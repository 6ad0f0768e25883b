// Ids of the data groups' windows and of the dialogs that manage and set up
// groups, apart from ids.h so that tests can name them beside the step
// dialogs' ids (some of ids.h's names are also the steps').
#pragma once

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

// The graph windows' "&Print" items, and the command that closes a graph.
inline constexpr unsigned kCmdNumericalGraphPrint = 4541;
inline constexpr unsigned kCmdPassFailGraphPrint = 4542;
inline constexpr unsigned kCmdGraphClose = 4471;

// "Data Group Options" (the table window's &Options).
inline constexpr int kOptIncludeLabels = 4487, kOptIncludeNominals = 4488;
inline constexpr int kOptCollectImages = 4474, kOptDisplayedImage = 4493, kOptRawImage = 4492;
inline constexpr int kOptStatistics = 4475, kOptMapView = 4476;
inline constexpr int kOptReversal = 4477, kOptReasonStrings = 4490, kOptReasonSetup = 4491;
inline constexpr int kOptGraphLimits = 4486;
inline constexpr int kOptComOutput = 4478, kOptComPortLabel = 4479, kOptComPort = 4480, kOptComPortSpin = 4481;
inline constexpr int kOptComPrefixLabel = 4482, kOptComPrefix = 4483;
inline constexpr int kOptComTrailingComma = 4484, kOptComCrLf = 4485;
inline constexpr int kOptKeepCaption = 4650, kOptKeepToolboxButton = 4651, kOptKeepIllumination = 4652;
inline constexpr int kOptKeepCoordinateSystem = 4653, kOptKeepOverlay = 4654;

// Adding a character string from a strings group's window.
inline constexpr const char* kAddCharacterStringDialog = "AddCharacterStringDialogBox";
inline constexpr int kAddStringEdit = 4706, kAddStringPass = 4707, kAddStringFail = 4708;

inline constexpr const char* kEditLabelDialog = "DataPackEditLabelDialogBox";
inline constexpr int kEditLabelText = 4488;

inline constexpr const char* kSetupReasonStringsDialog = "DataPackSetupReasonStringsDialogBox";
inline constexpr const char* kSelectReasonDialog = "DataPackSelectReasonStringOnOverrideDialogBox";
inline constexpr int kReasonCountLabel = 14143, kReasonCount = 14144, kReasonCountSpin = 14145;
inline constexpr int kReasonNumberLabel = 14146, kReasonNumber = 14147, kReasonNumberSpin = 14148;
inline constexpr int kReasonTextLabel = 14149, kReasonText = 14150;
inline constexpr int kReasonList = 14151;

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

// Customize Data Transfer to Excel.
inline constexpr const char* kExcelCustomizeDialog = "CustomizeDataTransfer_Excel_DialogBox";
inline constexpr int kExcelRowLabel = 11011, kExcelRowString = 11012;
inline constexpr int kExcelColumnLabel = 11013, kExcelColumnString = 11014;
inline constexpr int kExcelDelayLabel = 11015, kExcelDelay = 11016;
inline constexpr int kExcelAsynchronous = 11040, kExcelSynchronous = 11041;
inline constexpr int kExcelTimeoutLabel = 11042, kExcelTimeout = 11043;

// The DDE server's measurement window.
inline constexpr const char* kDdeMeasurementDialog = "DDE_GetMeasurementDialogBox";
inline constexpr int kDdeMeasurementLabel = 21250, kDdeMeasurementText = 21251;

}  // namespace app
