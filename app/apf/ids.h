// Dialog, control and command ids of CAD auto pass/fail, with the numbers the
// dialog templates use.
#pragma once

namespace app {

// ---- "CAD Auto Pass/Fail Settings" -------------------------------------------
inline constexpr const char* kApfSettingsDialog = "CADAUTOPASSFAILSETTINGSDIALOGBOX";
// A control's number has to equal the one in the dialog template: changing it on one side still
// builds, but the lookup then misses the control. The four corners run without a gap from 636 to
// 639, row by row: top left, top right, bottom left, bottom right.
inline constexpr int kApfDisplayOverall = 634, kApfPositionLabel = 635, kApfTopLeft = 636, kApfTopRight = 637,
                     kApfBottomLeft = 638, kApfBottomRight = 639, kApfTextStyle = 640;
// Numeric settings here take three ids in a row, label, edit field, spin control, so 628 names the
// text, 629 the value and 630 its arrows. Enabling or greying such a setting has to reach all
// three.
inline constexpr int kApfThresholdLabel = 628, kApfThreshold = 629, kApfThresholdSpin = 630;
inline constexpr int kApfLineWidthLabel = 631, kApfLineWidth = 632, kApfLineWidthSpin = 633;
// The line style's ids are far from the line width's 631 to 633, since nothing needs them to be
// adjacent; they only have to differ within the dialog. The three choices themselves are
// consecutive, 20021 to 20023.
inline constexpr int kApfLineStyleLabel = 20020, kApfSolidStyle = 20021, kApfDottedStyle = 20022, kApfDashedStyle = 20023;
inline constexpr int kApfGranularityLabel = 20024, kApfGranularity = 20025, kApfGranularitySpin = 20026;
inline constexpr int kApfFixed = 20027, kApfMarquee = 20028;
inline constexpr int kApfPassColor = 626, kApfFailColor = 627;
// The evaluation fills a section's result text only while displayDeviation is 1, but it still
// formats the deviation for a section whose output is due, so the data file line doesn't depend on
// this setting.
inline constexpr int kApfDisplayDeviation = 641, kApfNumberStyle = 642;
// Two labels, 643 and 644, go with the one edit field 645. In the evaluation the factor multiplies
// each tolerance: with both at 0.1 and a factor of 2, the edge is looked for up to 0.2 on either
// side of the nominal point.
inline constexpr int kApfSearchRangeLabel = 643, kApfSearchRangeLabel2 = 644, kApfSearchRangeFactor = 645;
inline constexpr int kApfDisplaySearchRange = 646, kApfSearchRangeColor = 647;
// 11370 comes directly before the entity setup's own block, which starts with the command 11371,
// while 648 comes directly before the section setup's 649.
inline constexpr int kApfControlSections = 648, kApfEntities = 11370;
inline constexpr int kApfDisplayEdges = 713;
// The border width counts only while borders are disregarded; otherwise the band is 0. With a last
// column of 639 and a width of 10, section ends at x from 10 to 629 count as inside.
inline constexpr int kApfDisregardBorders = 708, kApfBorderLabel = 709, kApfBorderWidth = 710, kApfBorderSpin = 711;
inline constexpr int kApfOutputOverall = 691, kApfGroupLabel = 692, kApfGroup = 693, kApfGroupSpin = 694;
// OK and Cancel aren't the platform's standard 1 and 2 here. The standard dialog handling reports
// Esc as 2, which is no button of this dialog, so code that tests only for 625 doesn't see that
// key.
inline constexpr int kApfOk = 623, kApfCancel = 625, kApfReset = 624, kApfHelp = 3290;

// ---- "Setup the Control Sections and Tolerances" ---------------------------------
inline constexpr const char* kCsSetupDialog = "CADAUTOPASSFAIL_SETUPCONTROLSECTIONSDIALOGBOX";
// Resources with a name are found by this string at run time, so a misspelling builds and shows up
// only when the menu is loaded.
inline constexpr const char* kCsSetupMenu = "CADAutoPassFail_SetupControlSections_Menu";
// 684 is a menu command among control ids. Menu choices and button clicks both arrive as a command
// with a number, so a command must not reuse the number of a control in the same dialog.
inline constexpr int kCsCountLabel = 651, kCsCount = 652, kCsAdd = 653, kCsMultiSelect = 695, kCsRemove = 654,
                     kCsRemoveAll = 655, kCsHideAll = 715, kCsOk = 649, kCsCancel = 650, kCsHelp = 3290,
                     kCsSettingsCommand = 684;
// "Control Section Information": the current section.
inline constexpr int kCsInfoGroup = 656, kCsNumberLabel = 657, kCsNumber = 658, kCsNumberSpin = 659, kCsSelect = 712,
                     kCsSet = 674, kCsLocationLabel = 660, kCsXLabel = 661, kCsX = 662, kCsYLabel = 663, kCsY = 664,
                     kCsPositiveLabel = 665, kCsPositive = 666, kCsNegativeLabel = 667, kCsNegative = 668,
                     kCsOrientationLabel = 669, kCsOrientation = 670, kCsSideLabel = 671, kCsSidePositive = 672,
                     kCsSideNegative = 673, kCsAlign = 679, kCsAlignCad = 698, kCsAlignDatum = 699,
                     kCsAlignDatumLabel = 700, kCsAlignDatumEdit = 701, kCsAlignDatumSpin = 702, kCsPassFail = 697,
                     kCsPassFailPart = 703, kCsPassFailDatum = 704, kCsPassFailDatumLabel = 705,
                     kCsPassFailDatumEdit = 706, kCsPassFailDatumSpin = 707, kCsBuffer = 20094, kCsBufferLabel = 20095,
                     kCsBufferEdit = 20096, kCsBufferSpin = 20097, kCsOutput = 680, kCsGroupLabel = 681,
                     kCsGroupEdit = 682, kCsGroupSpin = 683, kCsAbsolute = 20102;
// "Default Values": the defaults new sections take.
inline constexpr int kCsDefTolLabel = 675, kCsDefPositive = 676, kCsDefNegative = 677,
                     kCsDefTolApply = 678, kCsDefSideLabel = 20066, kCsDefSidePositive = 20067,
                     kCsDefSideNegative = 20068, kCsDefSideApply = 20085, kCsDefAlign = 20069, kCsDefAlignCad = 20070,
                     kCsDefAlignDatum = 20071, kCsDefAlignDatumLabel = 20072, kCsDefAlignDatumEdit = 20073,
                     kCsDefAlignDatumSpin = 20074, kCsDefAlignApply = 20086, kCsDefPassFail = 20075,
                     kCsDefPassFailPart = 20076, kCsDefPassFailDatum = 20077, kCsDefPassFailDatumLabel = 20078,
                     kCsDefPassFailDatumEdit = 20079, kCsDefPassFailDatumSpin = 20080, kCsDefBuffer = 20098,
                     kCsDefBufferLabel = 20099, kCsDefBufferEdit = 20100, kCsDefBufferSpin = 20101,
                     kCsDefOutput = 20081, kCsDefGroupLabel = 20082, kCsDefGroupEdit = 20083, kCsDefGroupSpin = 20084,
                     kCsDefAbsolute = 20103, kCsDefPassFailApply = 20087;

// ---- "Setup Control Sections - Settings" -----------------------------------------
inline constexpr const char* kCsSettingsDialog = "CADAUTOPASSFAIL_SETUPCONTROLSECTIONSSETTINGSDIALOGBOX";
// 893 to 895 are used again for the radius in the entities' general settings. That works because
// ids need to be unique only within one dialog. 1, 2 and 9 are the platform's standard OK, Cancel
// and Help.
inline constexpr int kCssGroup = 687, kCssNoSnap = 891, kCssSnap = 685, kCssRadiusLabel = 893, kCssRadius = 894,
                     kCssRadiusSpin = 895, kCssNormal = 686, kCssSendUndefined = 688, kCssValueLabel = 689,
                     kCssValue = 690, kCssNoEntities = 714, kCssOk = 1, kCssCancel = 2, kCssHelp = 9,
                     kCssReset = 3310;

// ---- "Setup Entities: Tooth-Checker Settings" ----------------------------------------
inline constexpr const char* kToothSettingsDialog = "CADAUTOPASSFAIL_SETUPENTITIESTOOTHCHECKERSETTINGSDIALOGBOX";
// The four outputs' check box, number and spin control, in list order.
inline constexpr int kTcThresholdLabel = 21100, kTcThreshold = 21101, kTcDisplayPoints = 21102,
                     kTcOutputGroup = 21103, kTcOutput = 21110, kTcGroup = 21120, kTcGroupSpin = 21130,
                     kTcConfigureLabel = 21140, kTcOk = 1, kTcCancel = 2, kTcHelp = 9, kTcReset = 3310;

// ---- "Configure Label for Data Group" of the tooth checker --------------------------
inline constexpr const char* kToothLabelDialog = "CONFIGURETOOTHCHECKERLABELFORDATAGROUPDIALOGBOX";
// This block starts at 21150, clear of the tooth checker settings, whose highest number above is
// 21140. OK, Cancel, Help and Reset repeat that dialog's numbers, so a handler must know which
// dialog sent them.
inline constexpr int kTlCustomize = 21150, kTlUseText = 21151, kTlText = 21152, kTlString = 21153,
                     kTlStringNumber = 21154, kTlStringSpin = 21155, kTlNumerical = 21156, kTlNumericalNumber = 21157,
                     kTlNumericalSpin = 21158, kTlPointNumbers = 21159, kTlPreviewLabel = 21160, kTlPreview = 21161,
                     kTlOk = 1, kTlCancel = 2, kTlHelp = 9, kTlReset = 3310;

// ---- "Setup the Entities and Tolerances" -----------------------------------------
inline constexpr const char* kEsSetupDialog = "CADAUTOPASSFAIL_SETUPENTITIESDIALOGBOX";
inline constexpr const char* kEsSetupMenu = "CADAutoPassFail_SetupEntities_Menu";
// 11371 and 11387 lie inside the number range of this dialog's controls but are menu commands;
// check new control ids against them, not only against the controls.
inline constexpr int kEsGeneralCommand = 11371, kEsToothCommand = 11387, kEsOutputCommand = 11650;
// The section decimation, 11404 to 11406, is separate from an entity's own kEsDecimation, 11431,
// and from the default kEsDefDecimation, 11437. The three names are easily confused.
inline constexpr int kEsCountLabel = 11374, kEsCount = 11375, kEsMultiSelect = 11491, kEsAdd = 11376,
                     kEsRemove = 11377, kEsRemoveAll = 11378, kEsCreateSections = 11384,
                     kEsSectionDecimationLabel = 11404, kEsSectionDecimation = 11405,
                     kEsSectionDecimationSpin = 11406, kEsOk = 11372, kEsCancel = 11373, kEsHelp = 3290;
// "Entity Information", left: the current entity.
inline constexpr int kEsInfoGroup = 11379, kEsNumberLabel = 11380, kEsNumber = 11381, kEsNumberSpin = 11382,
                     kEsSelect = 11383, kEsTypeLabel = 11385, kEsType = 11386, kEsUniform = 11453,
                     kEsPositiveLabel = 11426, kEsPositive = 11427, kEsNegativeLabel = 11428, kEsNegative = 11429,
                     kEsLinear = 11454, kEsBeginLabel = 11464, kEsBeginPositiveLabel = 11455,
                     kEsBeginPositive = 11456, kEsBeginNegativeLabel = 11457, kEsBeginNegative = 11458,
                     kEsEndLabel = 11465, kEsEndPositiveLabel = 11459, kEsEndPositive = 11460,
                     kEsEndNegativeLabel = 11461, kEsEndNegative = 11462, kEsReverse = 11463,
                     kEsOutOfSpecLabel = 11470, kEsOutOfSpec = 11471, kEsDecimationLabel = 11430,
                     kEsDecimation = 11431;
// "Default values:", left.
inline constexpr int kEsDefaultGroup = 11488, kEsDefTolLabel = 11432, kEsDefPositive = 11433,
                     kEsDefNegative = 11434, kEsDefBeginPositive = 11466, kEsDefBeginNegative = 11467,
                     kEsDefEndPositive = 11468, kEsDefEndNegative = 11469, kEsDefTolApply = 11435,
                     kEsDefOutOfSpecLabel = 11472, kEsDefOutOfSpec = 11473, kEsDefOutOfSpecApply = 11474,
                     kEsDefDecimationLabel = 11436, kEsDefDecimation = 11437, kEsDefDecimationApply = 11438;
// "Entity Information", right: the current entity's test.
inline constexpr int kEsTestGroup = 11489, kEsTestLabel = 11439, kEsProfile = 11440, kEsPresence = 11442,
                     kEsTooth = 11443, kEsProfileNumberLabel = 11444, kEsProfileNumber = 11445,
                     kEsProfileNumberSpin = 11446, kEsCrest = 11447, kEsRoot = 11448, kEsHideNominal = 11449,
                     kEsMaxDeviation = 11484, kEsMaxDeviationLabel = 11485;
// "Default values:", right: the default test.
inline constexpr int kEsDefTestGroup = 11490, kEsDefTestLabel = 11475, kEsDefProfile = 11476,
                     kEsDefPresence = 11477, kEsDefTooth = 11478, kEsDefProfileNumberLabel = 11479,
                     kEsDefProfileNumber = 11480, kEsDefProfileNumberSpin = 11481, kEsDefCrest = 11482,
                     kEsDefRoot = 11483, kEsHideAll = 11450, kEsDisplayAll = 11451, kEsMaxHideAll = 11486,
                     kEsMaxDisplayAll = 11487;

// ---- "Setup the Entity Parameters" (tolerances from the tolerance drawings) ----------
inline constexpr const char* kEsReadInDialog = "CADAUTOPASSFAIL_SETUPENTITIESWHENTOLERANCESWEREREADINFROMCADDIALOGBOX";
inline constexpr const char* kEsReadInMenu = "CADAutoPassFail_SetupEntitiesWhenTolerancesWereReadInFromCAD_Menu";
// OK and Cancel are 1 and 2 here but 11372 and 11373 in the other entity setup, so code that
// serves both dialogs has to accept both pairs.
inline constexpr int kEsAnalysis = 20424, kEsrOk = 1, kEsrCancel = 2, kEsrHelp = 9, kEsrReset = 3310;

// ---- "Setup Entities: General Settings" ------------------------------------------
inline constexpr const char* kEsGeneralDialog = "CADAUTOPASSFAIL_SETUPENTITIESGENERALSETTINGSDIALOGBOX";
// The same numbers as kCssRadiusLabel, kCssRadius and kCssRadiusSpin: 894 alone doesn't tell whose
// radius is meant, only the dialog it is read from does.
inline constexpr int kEsgRadiusLabel = 893, kEsgRadius = 894, kEsgRadiusSpin = 895, kEsgOk = 1, kEsgCancel = 2,
                     kEsgHelp = 9, kEsgReset = 3310;

// ---- "Setup Entities: Output Settings" -------------------------------------------
inline constexpr const char* kEsOutputDialog = "CADAUTOPASSFAIL_SETUPENTITIESOUTPUTSETTINGSDIALOGBOX";
// The controls continue from 11650, the menu command kEsOutputCommand, so that number isn't free
// for a control here. Unlike the general settings, this block has no Reset id.
inline constexpr int kEsoOutput = 11651, kEsoNameLabel = 11652, kEsoName = 11653, kEsoBrowse = 11654,
                     kEsoAppend = 11655, kEsoOverwrite = 11656, kEsoOk = 1, kEsoCancel = 2, kEsoHelp = 9;

// ---- "Auto-Pass/Fail Entity Cross Section Analysis" ---------------------------------
inline constexpr const char* kCsaClass = "APFEntityCrossSectionAnalysisWindowClass";
inline constexpr const char* kCsaMenu = "APFEntity_CrossSection_Analysis_Menu";
// These are commands of the analysis window. 20416 falls in the middle of the settings dialog's
// numbers below, which leave it out.
inline constexpr int kCsaSaveImage = 215, kCsaPrintImage = 230, kCsaSettingsCommand = 20412, kCsaStop = 20411,
                     kCsaClear = 20416;
inline constexpr const char* kCsaSettingsDialog = "APFEntity_CrossSection_Analysis_Settings_DialogBox";
// Help is 3290 here although OK and Cancel are the standard 1 and 2; testing for 9, as in the
// general settings, would miss it.
inline constexpr int kCsasOk = 1, kCsasCancel = 2, kCsasHelp = 3290, kCsasRadiusLabel = 20413, kCsasRadius = 20414,
                     kCsasRadiusSpin = 20415, kCsasFailedOnly = 20418, kCsasFoundEdgesOnly = 20420,
                     kCsasIncludeData = 20417, kCsasTextStyle = 20419;

// ---- "Auto-Pass/Fail Cross Section Report" -------------------------------------------
inline constexpr const char* kCsrClass = "APFEntityCrossSectionReportWindowStructsClass";
inline constexpr const char* kCsrMenu = "APFEntity_CrossSection_Report_Menu";
inline constexpr const char* kCsrFloatingMenu = "APFEntity_CrossSection_Report_FloatingMenu";
// 20425 follows kEsAnalysis, 20424, and the options dialog starts at 20430, which leaves 20427 to
// 20429 unused in this header.
inline constexpr int kCsrSavePoints = 20425, kCsrOptions = 20426, kCsrHelp = 3290, kCsrHowToUseHelp = 3291,
                     kCsrAbout = 3292;
inline constexpr const char* kCsrOptionsDialog = "APFEntity_CrossSection_Report_Options_DialogBox";
// The numbers don't follow the order of the names: fail only is 20432 and pass only 20431, large
// is 20438 and small 20439. A call that takes the first and last id of a group of choices needs
// 20430 and 20432 for the filter, and 20438 before 20439 for the size.
inline constexpr int kCsroFilterGroup = 20435, kCsroPassAndFail = 20430, kCsroFailOnly = 20432,
                     kCsroPassOnly = 20431, kCsroFoundEdges = 20433, kCsroMaxDeviation = 20434,
                     kCsroMagnify = 20436, kCsroBoxSizeLabel = 20437, kCsroSmall = 20439, kCsroLarge = 20438,
                     kCsroOk = 1, kCsroCancel = 2, kCsroHelp = 3290;

// ---- "Pre-Computing Coefficients" (bands from the tolerance drawings) --------------
inline constexpr const char* kTolerancesProgressClass =
    "CADEntitiesAutoPassFail_TolerancesFromCAD_NotificationWindow_WindowClass";
inline constexpr int kTpReading = 11336, kTpCoefficients = 11337, kTpPleaseWait = 11338, kTpPercent = 11339;
// Window messages from 1024 up to 32767 are left to each window class to define, and 9010 lies in
// that range. It has this meaning only for windows of the class above, so it must not be sent to
// others.
inline constexpr unsigned kTpShowPercent = 9010;  // private: show the stored percentage

}  // namespace app
