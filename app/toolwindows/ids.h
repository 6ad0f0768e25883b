// Command ids of the tool windows, with the numbers the menus, accelerators and
// buttons use.
#pragma once

#include "variables/ids.h"

namespace app {

// Gives the tool windows their shared numbers and names, so that the code registering a menu or
// dialog and the code answering its messages use the same value. Nothing here runs; being inline
// constexpr, the constants can be included in many sources without duplicate definitions. Runs of
// ids named by a first member stand for consecutive numbers, and the item is found by subtraction,
// so such a run has to keep its length free of other ids. Some numbers recur in different windows,
// which works only as long as each window handles its own commands. Command handlers read an id
// from the low word of a parameter, as the surface plot does, so ids must fit in 16 bits.
inline constexpr unsigned kCmdQuickSaveImage = 216;  // File > Image > Quick save image
inline constexpr unsigned kCmdQuickSaveWindow = 9200;  // the button column's Quick Save
inline constexpr unsigned kCmdCountingAndSizing = 14710;
inline constexpr unsigned kCmdSettingsToolbox = 3540;
inline constexpr unsigned kCmdMeasurementToolbox = 10300;
inline constexpr unsigned kCmdAnnotationToolbox = 10000;
inline constexpr unsigned kCmdAnnotationPreferences = 10010;
inline constexpr unsigned kCmdAnnotationText = 10011;
inline constexpr unsigned kCmdAnnotationLabel = 10012;
// With the next constant this bounds an inclusive run of eleven ids, 10013 to 10023. The ids from
// 10024 on are taken, so a further tool cannot simply be added at the end.
inline constexpr unsigned kCmdFirstAnnotationTool = 10013;  // Line ... Filled ellipse
inline constexpr unsigned kCmdLastAnnotationTool = 10023;
// Only the Annotation Toolbox window's own buttons give the double arrows.
inline constexpr unsigned kCmdAnnotationDoubleArrow = 10024;
// Like its neighbours, this lies past kCmdLastAnnotationTool, so a test for the range from first
// to last tool does not catch it.
inline constexpr unsigned kCmdAnnotationDoubleAutoArrow = 10025;
inline constexpr unsigned kCmdAnnotationDoubleLineArrow = 10026;
// Controls of the annotation dialogs.
inline constexpr int kAnnPrefsTextFont = 10033;
// The dialog controls continue the 100xx numbers of the annotation commands, so a new command in
// this range must avoid them as well.
inline constexpr int kAnnPrefsWidth = 10035;
inline constexpr int kAnnPrefsWidthSpin = 10036;
inline constexpr int kAnnPrefsLineColor = 10037;
inline constexpr int kAnnPrefsFillColor = 10038;
inline constexpr int kAnnTextField = 10040;
inline constexpr int kAnnTextPreferences = 10041;
inline constexpr int kAnnLabelField = 10042;
inline constexpr int kAnnLabelPreferences = 10043;
inline constexpr int kAnnLabelCaption = 10044;
inline constexpr unsigned kCmdCoordinateToolbox = 14711;

// The Extended Quick Save Tool window and its settings dialog.
inline constexpr const char* kExtendedQuickSaveClass = "ExtendedQuickSaveWindowClass";
// Menus, dialogs and classes are found by these strings, so registration and use should both go
// through the constant; a retyped name that differs would find nothing.
inline constexpr const char* kExtendedQuickSaveMenu = "ExtendedQuickSaveMenu";
inline constexpr const char* kExtendedQuickSaveSettingsDialog = "ExtendedQuickSaveSettingsDialogBox";
// The tool's controls start right after kCmdQuickSaveWindow, which is 9200, and its settings
// dialog goes on from 9222 to 9226.
inline constexpr int kEqsSave = 9201;
inline constexpr int kEqsFirstLabel = 9202;
inline constexpr int kEqsFirstPart = 9203;
inline constexpr int kEqsSecondLabel = 9204;
inline constexpr int kEqsSecondPart = 9205;
inline constexpr int kEqsAddNumber = 9206;
inline constexpr int kEqsNumberLabel = 9207;
inline constexpr int kEqsNumber = 9208;
inline constexpr int kEqsNumberArrows = 9209;
inline constexpr int kEqsTypeLabel = 9210;
inline constexpr int kEqsBmp = 9211;
inline constexpr int kEqsJpeg = 9212;
inline constexpr int kEqsTiff = 9213;
inline constexpr int kEqsPathLabel = 9214;
inline constexpr int kEqsFolder = 9215;
inline constexpr int kEqsSettings = 9220;
inline constexpr int kEqsBrowse = 9221;
inline constexpr int kEqsDialogFirstCaption = 9222;
inline constexpr int kEqsDialogFirstLabel = 9223;
inline constexpr int kEqsDialogSecondCaption = 9224;
inline constexpr int kEqsDialogSecondLabel = 9225;
inline constexpr int kEqsDialogConfirmation = 9226;
inline constexpr int kEqsClose = 190;
// The same number as kMtbxExit. The two belong to different windows, so the number alone does not
// tell which one is meant.
inline constexpr int kEqsCloseAlso = 200;
// The values 3290 to 3292 are used again for help, how to use help and about in the blending
// window and the Measurement Toolbox. A change here alone would make the three windows differ.
inline constexpr int kEqsHelp = 3290;
inline constexpr int kEqsHowToUseHelp = 3291;
inline constexpr int kEqsAbout = 3292;
inline constexpr int kEqsHelpContext = 11;
inline constexpr int kEqsHowToUseHelpContext = 4;

// The Coordinate Toolbox window and its file-type dialog.
inline constexpr const char* kCoordinateToolboxClass = "OutputCoordinatesWindowClass";
inline constexpr const char* kCoordinateFileTypeDialog = "CoordinateToolboxSelectFileTypeDialogBox";
inline constexpr int kCtXLabel = 11120;
inline constexpr int kCtXValue = 11121;
inline constexpr int kCtYLabel = 11122;
inline constexpr int kCtYValue = 11123;
inline constexpr int kCtScriptFile = 11125;
inline constexpr int kCtTextFile = 11126;
inline constexpr int kCtOk = 11127;
inline constexpr int kCtInvertX = 11131;
inline constexpr int kCtInvertY = 11132;
// The Counting & Sizing window (its class is the one start-up registers),
// its results view and its settings dialog.
inline constexpr const char* kCountingClass = "CountingAndSizingWindowClass";
inline constexpr const char* kCountingSettingsDialog = "CountingAndSizingSettingsDialogBox";
// The window's controls take 14720 to 14730 and the settings dialog's 14740 to 14760, so the two
// sets do not overlap. The commands that open this window and the Coordinate Toolbox, 14710 and
// 14711, lie just below.
inline constexpr int kCnwCount = 14720, kCnwSizeCaption = 14721, kCnwList = 14722;
inline constexpr int kCnwSetRegion = 14723, kCnwRestore = 14724, kCnwSettings = 14725, kCnwClose = 14726;
inline constexpr int kCnwGroupLabel = 14727, kCnwGroup = 14728, kCnwSendWhat = 14729, kCnwSend = 14730;
inline constexpr int kCnsdRemoveLeft = 14740, kCnsdRemoveRight = 14741, kCnsdRemoveBottom = 14742, kCnsdRemoveTop = 14743;
inline constexpr int kCnsdErode = 14744, kCnsdIncludeDilation = 14745, kCnsdDilate = 14746, kCnsdIncludeErosion = 14747;
inline constexpr int kCnsdNeighbourhood = 14748;
inline constexpr int kCnsdObjectColour = 14750, kCnsdSelectedColour = 14751;
inline constexpr int kCnsdDiameter = 14752, kCnsdArea = 14753, kCnsdPerimeter = 14754;
inline constexpr int kCnsdLower = 14755, kCnsdUpper = 14756;
inline constexpr int kCnsdLeft = 14757, kCnsdRight = 14758, kCnsdBottom = 14759, kCnsdTop = 14760;
inline constexpr unsigned kCmdFocusBlending = 8700;
// The focus-based image blending window: its menu, the Build tab (8710-8738),
// the Process tab (8770-8775), the settings dialog and the 3D surface plot.
inline constexpr const char* kFocusBlendingClass = "FocusBasedImageBlendingWindowClass";
inline constexpr const char* kFocusBlendingMenu = "FocusBasedImageBlendingMenu";
inline constexpr const char* kFocusBlendingSettingsDialog = "FocusBasedImageBlendingSettings";
// Used three times by the plot: to register the class, to create the window and to unregister the
// class on closing. The three must name the same class.
inline constexpr const char* kFocusPlotClass = "FocusBlending3DSurfacePlotWindowClass";
inline constexpr const char* kFocusPlotMenu = "FocusBlending3DSurfacePlotMenu";
inline constexpr const char* kFocusPlotSettingsDialog = "FocusBlending3DSurfacePlotSettings";
// These follow directly on kCmdFocusBlending, 8700, the command with the window's own name, and
// end before the first control at 8710.
inline constexpr unsigned kFbSaveAs = 8701, kFbOpen = 8702, kFbNew = 8703, kFbSettings = 8704;
inline constexpr unsigned kFbHelp = 3290, kFbHowToUseHelp = 3291, kFbAbout = 3292;
inline constexpr int kFbAdd = 8710, kFbRemove = 8711, kFbList = 8712;
inline constexpr int kFbBuildSequence = 8714, kFbStop = 8715, kFbCurrentTop = 8716, kFbCurrentBottom = 8717;
inline constexpr int kFbTopLabel = 8718, kFbBottomLabel = 8719, kFbSlicesLabel = 8720;
inline constexpr int kFbTop = 8721, kFbBottom = 8722, kFbSlices = 8723;
inline constexpr int kFbPlay = 8724, kFbNext = 8725, kFbPrevious = 8726, kFbSequenceGroup = 8727;
inline constexpr int kFbClose = 8728, kFbHelpButton = 8729, kFbReset = 8730;
inline constexpr int kFbModeGroup = 8731, kFbAutoGroup = 8732;
inline constexpr int kFbPosition = 8733, kFbAxisLabel = 8734, kFbShownImage = 8735;
inline constexpr int kFbManual = 8737, kFbAutomatic = 8738;
// Lies between the last Build tab id, 8738, and the first settings dialog id, 8740, so neither run
// can grow without renumbering.
inline constexpr int kFbTabs = 8739;
// The Process tab starts at 8770, above the ids of the settings dialog and of the plot, although
// it belongs to the same window as the Build tab.
inline constexpr int kFbCompute = 8770, kFbDisplayGroup = 8771, kFbMeasure = 8772;
inline constexpr int kFbFocusedImage = 8773, kFbSurfaceMap = 8774, kFbSurfacePlot = 8775;
// The settings dialog.
inline constexpr int kFbsAxis = 8740, kFbsInterval = 8741, kFbsAlgorithm = 8742;
// The labels repeat the order of the fields they describe, three numbers higher: the axis field is
// 8740 and its label 8743.
inline constexpr int kFbsAxisLabel = 8743, kFbsIntervalLabel = 8744, kFbsAlgorithmLabel = 8745;
// The plot window's menu and its settings dialog.
inline constexpr unsigned kFpSettings = 8750, kFpClose = 8751;
// The edit fields that FocusPlotSettingsProc fills and reads. Their labels follow in the same
// order, three numbers higher.
inline constexpr int kFpsMinimum = 8752, kFpsMaximum = 8753, kFpsGridStep = 8754;
inline constexpr int kFpsMinimumLabel = 8755, kFpsMaximumLabel = 8756, kFpsGridStepLabel = 8757;

// "Halvard Settings" of the customer data-file mode.
inline constexpr const char* kHalvardSettingsDialog = "HALVARD_SETTINGS_DIALOGBOX";
inline constexpr int kHalvardDrive = 24001;
inline constexpr int kHalvardFolder = 24002;
inline constexpr int kHalvardFirstLength = 24003;
inline constexpr int kHalvardFirstSpin = 24004;
// Three choices in a row, of which the first and last have names: 24005, 24006 and 24007. The
// middle one is reached as the first plus one, so the run must stay unbroken.
inline constexpr int kHalvardFirstAlpha = 24005;  // Alpha, Numeric, Either
inline constexpr int kHalvardFirstEither = 24007;
inline constexpr int kHalvardSecondLength = 24008;
inline constexpr int kHalvardSecondSpin = 24009;
// Built like the first part's choices, with 24011 as the unnamed middle one.
inline constexpr int kHalvardSecondAlpha = 24010;
inline constexpr int kHalvardSecondEither = 24012;
// The Measurement Toolbox window, its menu and its caption dialog.
inline constexpr const char* kMeasurementToolboxClass = "MeasurementToolboxWindowClass";
inline constexpr const char* kMeasurementToolboxMenu = "MeasurementToolboxMenu";
inline constexpr const char* kMeasurementToolboxGetTextDialog = "MeasurementToolboxGetTextDialogBox";
inline constexpr unsigned kMtbxOpen = 10310, kMtbxSaveAs = 10311;
// Button n has the id 10312 + n - 1, so #20 is 10331, directly below kMtbxClearAll. A 21st button
// would collide with it.
inline constexpr unsigned kMtbxSetFirst = 10312;  // Set > Buttton #1 ... #20
inline constexpr unsigned kMtbxClearAll = 10332;
inline constexpr unsigned kMtbxTenTools = 10333, kMtbxTwentyTools = 10334;
inline constexpr int kMtbxCaptionLabel = 10335, kMtbxCaptionEdit = 10336;
inline constexpr unsigned kMtbxRefresh = 10337;  // captions and layout again
inline constexpr unsigned kMtbxMeasure = 10345, kMtbxMode = 10346, kMtbxSnap = 10347;
// One below the first tool button, so id - kMtbxButtonFirst + 1 gives 0 here and 1 to 20 for the
// buttons.
inline constexpr unsigned kMtbxNoButton = 10349;
// The twenty buttons take 10350 to 10369, a range to keep free of other ids.
inline constexpr unsigned kMtbxButtonFirst = 10350;  // tool buttons 1 ... 20
inline constexpr unsigned kMtbxExit = 200;
// These three lie outside the toolbox's own 103xx range, so they need a test of their own and are
// not caught by a range check.
inline constexpr unsigned kMtbxMeasurementMode = 757, kMtbxSnapMode = 890, kMtbxUnits = 14707;
inline constexpr unsigned kMtbxStartMeasuring = 14709;  // the main window's Measure
inline constexpr unsigned kMtbxHelp = 3290, kMtbxHowToUseHelp = 3291, kMtbxAbout = 3292;
inline constexpr int kMtbxDialogHelp = 9, kMtbxDialogReset = 3310, kMtbxConfigureLabel = 14500;

// UI text entries of the Measurement Toolbox.
inline constexpr int kTextMtbxClearAll = 172;
inline constexpr int kTextMtbxGetTextTitle = 173;
inline constexpr int kTextMtbxConfigureLabel = 174;
inline constexpr int kTextMtbxButtonNumber = 175;  // "Buttton #"
inline constexpr int kTextMtbxSnap = 182, kTextMtbxMode = 183, kTextMtbxSet = 184, kTextMtbxOptions = 185;
inline constexpr int kTextMtbxTenTools = 186, kTextMtbxTwentyTools = 187;

// The Settings Toolbox window, its menu and its store dialog.
inline constexpr const char* kSettingsToolboxClass = "SettingsToolboxWindowClass";
inline constexpr const char* kSettingsToolboxMenu = "SettingsToolboxMenu";
inline constexpr const char* kSettingsToolboxStoreDialog = "SettingsToolboxStoreDialogBox";
// Three blocks of twenty follow one another here: 17500 to 17519, 17520 to 17539 and 17540 to
// 17559. The offset within a block is the button's index, so 17527 - 17520 = 7 means Set for
// button #8.
inline constexpr unsigned kStbxButtonFirst = 17500;   // the 20 set-up buttons
inline constexpr unsigned kStbxSetFirst = 17520;      // Set > Button #1 ... #20
inline constexpr unsigned kStbxClearFirst = 17540;    // Clear > Button #1 ... #20
// Sits one below the first start-up choice, so id - kStbxStartupNone gives 0 for none and the
// button's number, 1 to 20, for the others.
inline constexpr unsigned kStbxStartupNone = 17560;   // Options > At start-up > None
inline constexpr unsigned kStbxStartupFirst = 17561;  // ... > Button #1 ... #20
// The start-up choices end at 17580, so these begin at the next number and the block before them
// cannot be extended.
inline constexpr unsigned kStbxOpen = 17581, kStbxSaveAs = 17582, kStbxExit = 17583, kStbxClearAll = 17584;
inline constexpr unsigned kStbxNumbers = 17585, kStbxHelp = 17586, kStbxAbout = 17587;
// A posted message is handled by the thread that owns the window, so the texts and the marker are
// brought up to date there and not in the thread that asked for it.
inline constexpr unsigned kStbxRefresh = 17588;  // texts and marker again (posted by other threads)
// The store dialog's controls run from 17590 to 17597, above the window's own ids, so a control
// and a menu command are never confused.
inline constexpr int kStbxDlgButton = 17590, kStbxDlgName = 17591, kStbxDlgMotion = 17592;
inline constexpr int kStbxDlgMagnify = 17593, kStbxDlgMagnification = 17594;
inline constexpr int kStbxDlgFormat = 17595, kStbxDlgBrowse = 17596, kStbxDlgHelp = 17597;

}  // namespace app
