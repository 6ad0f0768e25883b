// Command, control and template ids of the tool presetter, with the numbers
// the menus, accelerators, buttons and dialogs use.
#pragma once

namespace app {

// Ties the presetter's code to its resource templates: the strings name dialogs, menus and window
// classes, and the numbers name the controls and commands in them. A number is unique within its
// own window, not across the presetter: 51803 to 51807 serve both the Machine Manager and the New
// Toolset dialog, and 51852 to 51855 both New Toolset and the output settings. The dialog
// procedures get an id back in the low word of a command's wParam, so a new id has to stay below
// 65536. A changed number or name has to change in the templates too.
inline constexpr unsigned kCmdMachineManager = 21320;  // Settings > Manage Machines...
inline constexpr unsigned kCmdNewToolset = 50000;  // the presetter's New Toolset button
inline constexpr unsigned kCmdRecallToolset = 52000;  // the presetter's Recall Toolset button

// The homing warning at start-up.
inline constexpr const char* kStartupWarningDialog = "QNPS_StartupWarning_DialogBox";
inline constexpr int kStartupWarningText = 52200;

// The Machine Manager and its menu.
inline constexpr const char* kMachineManagerDialog = "QNPS_MachineManagerDialogBox";
inline constexpr const char* kMachineManagerMenu = "QNPS_MachineManagerDialogBoxMenu";
// An up-down has an id of its own beside its box, since the notification it sends is told apart by
// that id and the new number is then written to the box.
inline constexpr int kMmCountLabel = 51800, kMmCount = 51801, kMmCountSpin = 51802;
inline constexpr int kMmNumberLabel = 51803, kMmNumber = 51804, kMmNumberSpin = 51805;
inline constexpr int kMmNameLabel = 51806, kMmName = 51807;
inline constexpr int kMmManufacturerLabel = 51808, kMmManufacturer = 51809;
inline constexpr int kMmControllerLabel = 51810, kMmController = 51811;
inline constexpr int kMmZOffsetLabel = 51812, kMmZOffset = 51813;
inline constexpr int kMmInfoLabel = 51814, kMmInfo = 51815;
// Unsigned like the other command ids, so the dialog procedure casts it to int before comparing it
// with the id from wParam.
inline constexpr unsigned kMmOutputSettings = 51816;
// The Help button has the value 9 in each dialog here that names one.
inline constexpr int kMmHelp = 9;
// These menu ids are shared: the output settings and the New Toolset dialog answer the same three,
// so a change here reaches all of them.
inline constexpr unsigned kMmMenuHelp = 3290, kMmMenuHowToUseHelp = 3291, kMmMenuAbout = 3292;

// The Machine Manager's output settings.
inline constexpr const char* kMachineOutputDialog = "QNPS_MachineManagerOutputSettingsDialogBox";
// The same numbers as the New Toolset interval boxes. This does no harm because each dialog
// procedure sees the commands of its own dialog.
inline constexpr int kMoLabel = 51852, kMoProfileVariation = 51853, kMoStockAllowance = 51854, kMoEccentricity = 51855;

}  // namespace app

namespace app {

// The New Toolset dialog and its menu.
inline constexpr const char* kNewToolsetDialog = "QNPS_NewToolsetDialogBox";
inline constexpr const char* kNewToolsetMenu = "QNPS_NewToolsetDialogBoxMenu";
// Each field is a pair, the label first and then its box, because some labels are rewritten with
// the current unit or disabled together with their box.
inline constexpr int kNtProfileLabel = 50020, kNtProfile = 50021;
inline constexpr int kNtBrandLabel = 50022, kNtBrand = 50023;
inline constexpr int kNtTypeLabel = 50046, kNtType = 50047;
inline constexpr int kNtDetailLabel = 50048, kNtDetail = 50049;
inline constexpr int kNtNameLabel = 50010, kNtName = 50011;
inline constexpr int kNtToolsLabel = 50012, kNtTools = 50013, kNtToolsSpin = 50014;
inline constexpr int kNtLastMetalLabel = 50015, kNtLastMetal = 50016, kNtLastMetalSpin = 50017;
// The check box for a "Tool #0". It lowers the highest last metal tool number by one.
inline constexpr int kNtToolZero = 50018;
// The two radio buttons must stay consecutive: they are passed to CheckRadioButton as the first
// and last of a range, and it clears the others in that range.
inline constexpr int kNtOrientationLabel = 50024, kNtFaceUp = 50025, kNtFaceDown = 50026;
// The list offers the named thicknesses and the box holds the value that OK reads; the box is
// enabled when the list's last entry is chosen.
inline constexpr int kNtThicknessLabel = 50028, kNtThicknessList = 50030, kNtThickness = 50029;
inline constexpr int kNtCenterMaterial = 50027;
inline constexpr int kNtZStepLabel = 50035, kNtZStep = 50036;
inline constexpr int kNtMetalsLabel = 51850, kNtMetals = 51851;
inline constexpr int kNtPolishersLabel = 51852, kNtPolishers = 51853;
inline constexpr int kNtEdmLabel = 51854, kNtEdm = 51855;
// The same numbers as the Machine Manager's number and name fields, but here the number picks the
// machine for the toolset.
inline constexpr int kNtMachineLabel = 51803, kNtMachine = 51804, kNtMachineSpin = 51805;
inline constexpr int kNtMachineNameLabel = 51806, kNtMachineName = 51807;
inline constexpr int kNtBaseCodeLabel = 50057, kNtBaseCode = 50058;
inline constexpr int kNtDateLabel = 50040, kNtDate = 50041;
inline constexpr int kNtTimeLabel = 50042, kNtTime = 50043;
inline constexpr int kNtOperatorLabel = 50044, kNtOperator = 50045;
inline constexpr int kNtHelp = 9;
// Opens the settings from the dialog's menu; the name, date, time and operator are shown afresh
// when they close.
inline constexpr unsigned kNtMenuSettings = 50050;

// The New Toolset settings.
inline constexpr const char* kNewToolsetSettingsDialog = "QNPS_NewToolsetSettingsDialogBox";
inline constexpr int kNsAutoName = 50051, kNsBaseNameLabel = 50052, kNsBaseName = 50053;
inline constexpr int kNsDateEditable = 50054, kNsTimeEditable = 50055, kNsOperatorEditable = 50056;
// Refills the settings dialog with the defaults; they take effect with OK.
inline constexpr int kNsResetDefaults = 50070;

// The Check Toolset window, its menu and controls. Ids from 50400 to 50699
// are the window's own, for rows the commands never name.
inline constexpr const char* kCheckToolsetClass = "CheckToolsetWindowClass";
inline constexpr const char* kCheckToolsetMenu = "QNPS_CheckToolsetMenu";
inline constexpr unsigned kCtClose = 200;
// The same number as the New Toolset dialog's Z-Step box, in a different window.
inline constexpr unsigned kCtZStep = 50036;
inline constexpr unsigned kCtSaveAndClose = 50075, kCtCancel = 50076;
inline constexpr unsigned kCtSaveToolsetData = 50077, kCtSaveTemplate = 50078, kCtSettings = 50080;
// Tool index 3 gives 50143; the next fixed id, 50240, leaves room for indexes 0 to 99.
inline constexpr unsigned kCtCheckFirst = 50140;  // + tool index
inline constexpr unsigned kCtGetToolShape = 50240;
// Index 3 gives 50265. The ids can run on to 50399 before they meet the window's own range.
inline constexpr unsigned kCtProfileVariationFirst = 50262;  // + tool index
inline constexpr unsigned kCtMachineSpin = 50804, kCtCurrentToolSpin = 50809, kCtMaxEccentricity = 50811;
inline constexpr unsigned kCtEccentricityView = 50831, kCtUnfoldedView = 50832, kCtProfileView = 50833,
                          kCtToolsetView = 50834;
inline constexpr unsigned kCtOutputToMachine = 50840;
// Toolset-wide fields.
inline constexpr unsigned kCtName = 50600, kCtMachine = 50601, kCtMachineName = 50602, kCtStatus = 50603,
                          kCtUnits = 50604, kCtCurrentTool = 50605, kCtZStepLabel = 50606,
                          kCtProfileVariationLabel1 = 50607, kCtProfileVariationLabel2 = 50608;
// Per-tool rows: the row's first id + tool index.
inline constexpr unsigned kCtToolNumberFirst = 50400, kCtToolCodeFirst = 50410, kCtBrandFirst = 50420,
                          kCtTypeFirst = 50430, kCtDetailFirst = 50440, kCtStockRemovalFirst = 50450,
                          kCtResultProfileFirst = 50460, kCtResultEccentricityFirst = 50470,
                          kCtResultRadiusFirst = 50480, kCtResultLengthFirst = 50490, kCtResultPassFirst = 50500,
                          kCtResultRadiusChangeFirst = 50510, kCtMaintenanceFirst = 50520, kCtEdmFirst = 50530;

}  // namespace app

namespace app {

// The Get Tool Shape window, its menu and its settings.
inline constexpr const char* kGetToolShapeClass = "GetToolShapeWindowClass";
inline constexpr const char* kGetToolShapeMenu = "QNPS_GetToolShapeMenu";
// The same 200 as the Check Toolset window's Close; the window that gets the command tells them
// apart.
inline constexpr unsigned kGtsClose = 200;
inline constexpr unsigned kGtsSettings = 50780, kGtsUndo = 50781, kGtsStartOver = 50782, kGtsCancel = 50783,
                          kGtsAccept = 50784;
// The Get Tool Shape window's line telling what to do while its buttons wait.
inline constexpr unsigned kGtsHint = 50789;
inline constexpr const char* kGetToolShapeSettingsDialog = "QNPS_GetToolShapeSettingsDialogBox";
// 50785 to 50788 lie between the window's Accept, 50784, and its hint line, 50789, so the run has
// no room for another id.
inline constexpr int kGsResetDefaults = 50785, kGsRadiusLabel = 50786, kGsRadius = 50787, kGsRadiusSpin = 50788;
inline constexpr int kGsHelp = 9;

// The current tool's two views: their classes and Close buttons.
inline constexpr const char* kEccentricityViewClass = "QNPS-EccentricityViewClass";
inline constexpr const char* kUnfoldedViewClass = "QNPS-UnfoldedViewClass";
inline constexpr unsigned kEvClose = 52100;
inline constexpr unsigned kUvClose = 52150;

// The Check Toolset settings.
inline constexpr const char* kCheckToolsetSettingsDialog = "QNPS_CheckToolsetSettingsDialogBox";
inline constexpr int kCsResetDefaults = 50763;
inline constexpr int kCsIncrementLabel = 50764, kCsIncrement = 50765, kCsIncrementSpin = 50766;
inline constexpr int kCsProfileVariation = 50778;
inline constexpr int kCsSearchLabel1 = 50768, kCsSearchLabel2 = 50769, kCsSearch = 50770;
inline constexpr int kCsThresholdLabel = 628, kCsThreshold = 629, kCsThresholdSpin = 630;
inline constexpr int kCsAutoAlignGroup = 50771;
inline constexpr int kCsIterationsLabel = 20058, kCsIterations = 20059, kCsIterationsSpin = 20060;
inline constexpr int kCsCriterionLabel = 20061, kCsCriterion = 20062;
inline constexpr int kCsAccelerationLabel = 50772, kCsAcceleration = 50773;
inline constexpr int kCsShowMaterial = 50774, kCsAsLines = 50775, kCsAsSolid = 50776, kCsMaterialColor = 50777;
inline constexpr int kCtsHelp = 9;

}  // namespace app
