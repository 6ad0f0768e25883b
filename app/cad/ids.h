// Command, control and dialog ids of the CAD overlay, with the numbers the
// menus, accelerators, buttons and pages use.
#pragma once

namespace app {

// Gives the overlay's menus, dialogs and windows one shared set of numbers and resource names, so
// that the code opening a window and the code answering its messages agree on them. There is no
// logic here: a handler compares the id that a message brings with these constants. They are
// inline constexpr, so several source files can include them without a clash of definitions. Some
// numbers come back in different windows, such as 200 and 3290, so an id has a meaning only
// together with the window it came from.
inline constexpr unsigned kCmdLiveImageOverlay = 502;  // Settings > Live image overlay...
inline constexpr unsigned kCmdOverlayToolbox = 3600;  // Tools > Overlay Toolbox...
inline constexpr unsigned kCmdOverlayOutput = 9109;  // the overlay translation window's Output button

// The "Live Image Overlay" sheet's pages.
inline constexpr const char* kLiveOverlayOverlayPage = "LiveImageOverlayPage_Overlay";
// Dialog templates are looked up by these strings at run time, so a spelling that differs from the
// resource still compiles and shows up only when the page is opened.
inline constexpr const char* kLiveOverlayLinePage = "LiveImageOverlayPage_LineProperties";

// Overlay page.
inline constexpr int kLoNone = 519;
inline constexpr int kLoCrosshair = 520;
inline constexpr int kLoBullseye = 521;
inline constexpr int kLoBuilder = 522;
// The six overlay choices are not one run: 519 to 522 sit together, then come 613 and 618.
// Subtracting kLoNone therefore gives no usable index, and a range from 519 to 618 would take in
// other controls, such as the line styles at 524 to 526.
inline constexpr int kLoCad = 613;
inline constexpr int kLoImage = 618;
inline constexpr int kLoBuilderButton = 518;
inline constexpr int kLoCadButton = 527;
inline constexpr int kLoRingsLabel = 540;
inline constexpr int kLoRings = 541;
// One number can serve both up-downs because they are on different pages: a child id has to be
// unique only within its parent window.
inline constexpr int kLoSpin = 542;  // the rings' up-down, and the line width's
inline constexpr int kLoImagePath = 619;
inline constexpr int kLoBrowse = 620;
inline constexpr int kLoMoveEnabled = 515;
inline constexpr int kLoFollowStage = 516;
inline constexpr int kLoAddWhenFreezing = 539;

// Line Properties page.
inline constexpr int kLoColour = 523;
inline constexpr int kLoWidthLabel = 537;
inline constexpr int kLoWidth = 538;
// The three styles run from 524 to 526 without a gap, so they can be handled as one radio range;
// 523 and 527 on either side are other controls.
inline constexpr int kLoSolid = 524;
inline constexpr int kLoDotted = 525;
inline constexpr int kLoDashed = 526;
inline constexpr int kLoCadLineStyles = 544;
inline constexpr int kLoCadColors = 543;

// The CAD Overlay dialog, opened by the Overlay page's "CAD Overlay" button.
inline constexpr const char* kCadOverlayDialog = "LiveImageOverlayDXFOverlayDlgBox";
inline constexpr const char* kCadOverlayMenu = "OverlayBuilder_DXF_Overlay_Menu";
inline constexpr int kCoScalingGroup = 600;
// The scaling choices are the run 528 to 530. The edit box that belongs to the last one is at 536,
// beyond the position controls.
inline constexpr int kCoCalibrated = 528;  // "Based on calibration"
inline constexpr int kCoFit = 529;         // "Fit to display"
inline constexpr int kCoFactor = 530;      // "Scale using scaling factor"
inline constexpr int kCoFactorEdit = 536;
inline constexpr int kCoPositionGroup = 601;
inline constexpr int kCoMatchCentres = 531;
// The position choices are 531, 534 and 532, with the label 533 between them. A range from 531 to
// 534 would include that label, so the buttons have to be named one by one.
inline constexpr int kCoBottomLeft = 534;
inline constexpr int kCoBottomLeftLabel = 535;
inline constexpr int kCoCentre = 532;
inline constexpr int kCoCentreLabel = 533;
// The preview's scroll bars in this dialog use 615 by default (kPreviewScrollBar), so that number
// is taken although it is not listed here.
inline constexpr int kCoOffsetLabel = 617;
inline constexpr int kCoOffsetXLabel = 603;
inline constexpr int kCoOffsetYLabel = 604;
inline constexpr int kCoOffsetX = 605;
inline constexpr int kCoOffsetY = 606;
inline constexpr int kCoAutoUnits = 607;
inline constexpr int kCoNotifyUnitless = 608;
inline constexpr int kCoMirror = 609;
inline constexpr int kCoNavigator = 14081;
inline constexpr int kCoAutoPassFail = 621;
inline constexpr int kCoFastDraw = 21316;
inline constexpr int kCoOk = 611;
// Esc reaches a Win32 dialog as the system's cancel id, 2, and not as this number; a test for 612
// alone does not see it.
inline constexpr int kCoCancel = 612;
// Its menu.
inline constexpr unsigned kCmdReadCadFile = 599;
inline constexpr unsigned kCmdCadOverlayExit = 614;
// Help, how-to-use and about have the same three numbers in the toolbox menu, 3290 to 3292. One
// switch that named both sets would not compile, because its case values would repeat.
inline constexpr unsigned kCmdCadOverlayHelp = 3290;
inline constexpr unsigned kCmdCadOverlayHowToUseHelp = 3291;
inline constexpr unsigned kCmdCadOverlayAbout = 3292;

// The auto-align settings dialog, opened from the Overlay Toolbox.
inline constexpr const char* kAutoAlignSettingsDialog = "CADAutoAlignSettingsDialogBox";
inline constexpr int kAaOk = 20050;
inline constexpr int kAaCancel = 20051;
inline constexpr int kAaReset = 20052;
inline constexpr int kAaAccelerationGroup = 20053;
inline constexpr int kAaTranslationAccelerationLabel = 20054;
inline constexpr int kAaTranslationAcceleration = 20055;
inline constexpr int kAaRotationAccelerationLabel = 20056;
inline constexpr int kAaRotationAcceleration = 20057;
inline constexpr int kAaIterationsLabel = 20058;
inline constexpr int kAaIterations = 20059;
// The up-down beside kAaIterations; it is a control of its own, so it needs an id different from
// the edit box's.
inline constexpr int kAaIterationsSpin = 20060;
inline constexpr int kAaTranslationCriterionLabel = 20061;
inline constexpr int kAaTranslationCriterion = 20062;
inline constexpr int kAaRotationCriterionLabel = 20063;
inline constexpr int kAaRotationCriterion = 20064;
inline constexpr int kAaModeGroup = 20088;
// The five modes fill 20089 to 20093 without a gap, directly after their group box. A new mode in
// the middle would shift the others and break any use of them as a range.
inline constexpr int kAaModeXYRotation = 20089;
inline constexpr int kAaModeX = 20090;
inline constexpr int kAaModeY = 20091;
inline constexpr int kAaModeXY = 20092;
inline constexpr int kAaModeRotation = 20093;
// The same number as kCmdCadOverlayHelp, but an int like the other control ids of this dialog.
inline constexpr int kAaHelp = 3290;

// The CAD Navigator: its window, the refresh timer on the main window, the
// controls beside the thumbnail and its menu.
inline constexpr const char* kCadNavigatorClass = "LIOB_DXF_CADNavigatorWindowClass";
inline constexpr const char* kCadNavigatorMenu = "CAD_Navigator_Menu";
// Timer ids are separate from control ids but shared by all timers of one window: setting another
// timer with 14082 on the main window would replace this one.
inline constexpr unsigned kCadNavigatorTimer = 14082;
inline constexpr int kNavClose = 14084;
inline constexpr int kNavClickLabel = 14085;
inline constexpr int kNavOverlay = 14086;
inline constexpr int kNavPart = 14087;
inline constexpr unsigned kCmdNavFileInfo = 14090;
inline constexpr unsigned kCmdNavSettings = 14094;
// Equal to kCmdOtExit. The two can coexist because each command goes to the window that owns the
// menu.
inline constexpr unsigned kCmdNavExit = 200;
// "CAD File Info...": the counts of each kind, the vertex sums, the total
// and the drawing's units.
inline constexpr const char* kNavEntityInfoDialog = "LIOB_DXF_CADNavigator_EntityInfoDialogBox";
inline constexpr int kNiClose = 14091;
inline constexpr int kNiUnits = 14093;
// The two vertex sums are 14107 and 14109, outside the even run of the counts below.
inline constexpr int kNiLwVertices = 14107;
inline constexpr int kNiPolyVertices = 14109;
// From here to kNiTotal the ids go up in twos: 14112 for lines, 14114 for circles, and so on to
// 14136. The odd numbers between them are not counts, so a loop over these fields must step by
// two.
inline constexpr int kNiLines = 14112;
inline constexpr int kNiCircles = 14114;
inline constexpr int kNiLwPolylines = 14116;
inline constexpr int kNiPolylines = 14118;
inline constexpr int kNiArcs = 14120;
inline constexpr int kNiSplines = 14122;
inline constexpr int kNiEllipses = 14124;
inline constexpr int kNiTolerances = 14126;
inline constexpr int kNiSolids = 14128;
inline constexpr int kNiTexts = 14130;
inline constexpr int kNiMTexts = 14132;
inline constexpr int kNiPointLists = 14134;
inline constexpr int kNiTotal = 14136;
// "Settings": the navigator's own line settings, applied at once.
inline constexpr const char* kNavSettingsDialog = "LIOB_DXF_CADNavigator_SettingsDialogBox";
inline constexpr int kNsClose = 14095;
inline constexpr int kNsColor = 14096;
inline constexpr int kNsWidth = 14098;
inline constexpr int kNsWidthSpin = 14099;
inline constexpr int kNsCadColors = 14100;
inline constexpr int kNsCadStyles = 14101;
// Solid, dotted and dashed are again three neighbours in the same order as on the Line Properties
// page, but with numbers of their own.
inline constexpr int kNsSolid = 14103;
inline constexpr int kNsDotted = 14104;
inline constexpr int kNsDashed = 14105;
inline constexpr int kNavHelp = 9;

// The Overlay Toolbox window: its controls, menu commands and pop-ups.
inline constexpr const char* kOverlayToolboxClass = "DXFOverlayToolboxWindowClass";
inline constexpr const char* kOverlayToolboxMenu = "DXFOverlayToolboxMenu";
inline constexpr const char* kOverlayToolboxPopup = "DXFOverlayToolboxFloatingPopupMenu";
inline constexpr const char* kOverlayToolboxButtonPopup = "DXFOverlayToolboxButtonFloatingPopupMenu";
// Row r, counted from 0, has its button at 3601 + r, so the last one is 3620. The next number,
// 3621, is already kCmdOtRemoveButton.
inline constexpr int kOtButtonFirst = 3601;  // 20 preset buttons, one a row
// Row r has its box at 3661 + r, 60 above its button: row 4 pairs 3605 with 3665. The last box is
// 3680, just below kOrLabel.
inline constexpr int kOtLockFirst = 3661;    // their "Lock" boxes
// Raising this needs new id ranges first: a 21st row would give its button 3621 and its box 3681,
// which are both in use.
inline constexpr int kOtRows = 20;
inline constexpr int kOtCrosshair = 3641;
inline constexpr int kOtBullseye = 3642;
inline constexpr int kOtNone = 3643;
inline constexpr int kOtQuickLoadLabel = 3644;
inline constexpr int kOtQuickLoad = 3645;
inline constexpr int kOtBrowse = 3646;
inline constexpr int kOtLockLabel = 3658;
inline constexpr int kOtMirror = 3660;
inline constexpr int kOtCadNavigator = 14080;  // the button and the menu item
// Lies inside the run of menu commands from 3621 to 3630, so a range test on those commands also
// catches this and kOtAutoAlign.
inline constexpr int kOtAutoPassFail = 3628;   // the button and the menu item
inline constexpr int kOtAutoAlign = 3629;
inline constexpr unsigned kCmdOtRemoveButton = 3621;
inline constexpr unsigned kCmdOtClearAll = 3622;
inline constexpr unsigned kCmdOtTen = 3623;
inline constexpr unsigned kCmdOtTwenty = 3624;
inline constexpr unsigned kCmdOtForty = 3625;
inline constexpr unsigned kCmdOtSettings = 3626;
inline constexpr unsigned kCmdOtUnits = 3627;
inline constexpr unsigned kCmdOtAdvanced = 3630;
inline constexpr unsigned kCmdOtConfigurePinned = 3919;
inline constexpr unsigned kCmdOtFovZeroOffsets = 14706;
inline constexpr unsigned kCmdOtHelp = 3290;
inline constexpr unsigned kCmdOtHowToUseHelp = 3291;
inline constexpr unsigned kCmdOtAbout = 3292;
inline constexpr unsigned kCmdOtExit = 200;
// The pop-up of a preset button.
inline constexpr unsigned kCmdOtPinButton = 3940;
inline constexpr unsigned kCmdOtLoadPinned = 3941;
inline constexpr unsigned kCmdOtRemoveContents = 3942;
inline constexpr int kOtHelpTopic = 11;

// Its dialogs.
inline constexpr const char* kOtSettingsDialog = "DXFOverlayToolboxSettingsDialogBox";
inline constexpr int kOsDisplayNumbers = 3649;
inline constexpr int kOsCorrespondence = 3650;
inline constexpr int kOsQuickSaveName = 3651;
inline constexpr int kOsFileLabel = 3652;
inline constexpr int kOsFile = 3653;
inline constexpr int kOsBrowse = 3654;
inline constexpr int kOsDelayLabel = 3655;
inline constexpr int kOsDelay = 3656;
inline constexpr const char* kOtAdvancedDialog = "DXFOverlayToolboxSettingsAdvancedDialogBox";
// The ten controls of this dialog fill 3631 to 3640, between kCmdOtAdvanced and kOtCrosshair,
// which leaves no room for another in the run.
inline constexpr int kOaReadBands = 3631;
inline constexpr int kOaReadBandsText = 3632;
inline constexpr int kOaApplyMaximum = 3633;
inline constexpr int kOaMaximumLabel = 3634;
inline constexpr int kOaMaximum = 3635;
inline constexpr int kOaDecimationLabel = 3636;
inline constexpr int kOaDecimation = 3637;
inline constexpr int kOaDecimationSpin = 3638;
inline constexpr int kOaSameType = 3639;
inline constexpr int kOaOneToOne = 3640;
inline constexpr const char* kOtPinnedDialog = "DXFOverlayToolboxConfigurePinnedButtonsDialogBox";
inline constexpr int kOpLabel = 3920;
inline constexpr int kOpCount = 3921;
inline constexpr int kOpSpin = 3922;
inline constexpr const char* kOtPinDialog = "DXFOverlayToolboxPinSelectedButtonDialogBox";
inline constexpr int kOnLabel = 3933;
inline constexpr int kOnPosition = 3934;
inline constexpr int kOnSpin = 3935;
inline constexpr const char* kOtRemoveDialog = "DXFOverlayToolboxRemoveButtonContentsDialogBox";
inline constexpr int kOrLabel = 3681;
inline constexpr int kOrNumber = 3682;
inline constexpr int kOrSpin = 3683;
// Shares 3290 with the toolbox menu's help command, so a handler must tell the two apart by
// window.
inline constexpr int kOtDialogHelp = 3290;

// The script file's overwrite-or-append question.
inline constexpr const char* kScriptFileDialog = "ScriptFile_OverwriteOrAppendDialogBox";
// The answers are two separate ids, so closing the question without choosing has to be told apart
// from both.
inline constexpr int kSfOverwrite = 11129;
inline constexpr int kSfAppend = 11130;

}  // namespace app
