// Dialog, control and command ids of CAD auto pass/fail, with the numbers the
// dialog templates use.
#pragma once

namespace app {

// ---- "CAD Auto Pass/Fail Settings" -------------------------------------------
inline constexpr const char* kApfSettingsDialog = "CADAUTOPASSFAILSETTINGSDIALOGBOX";
inline constexpr int kApfDisplayOverall = 634, kApfPositionLabel = 635, kApfTopLeft = 636, kApfTopRight = 637,
                     kApfBottomLeft = 638, kApfBottomRight = 639, kApfTextStyle = 640;
inline constexpr int kApfThresholdLabel = 628, kApfThreshold = 629, kApfThresholdSpin = 630;
inline constexpr int kApfLineWidthLabel = 631, kApfLineWidth = 632, kApfLineWidthSpin = 633;
inline constexpr int kApfLineStyleLabel = 20020, kApfSolidStyle = 20021, kApfDottedStyle = 20022, kApfDashedStyle = 20023;
inline constexpr int kApfGranularityLabel = 20024, kApfGranularity = 20025, kApfGranularitySpin = 20026;
inline constexpr int kApfFixed = 20027, kApfMarquee = 20028;
inline constexpr int kApfPassColor = 626, kApfFailColor = 627;
inline constexpr int kApfDisplayDeviation = 641, kApfNumberStyle = 642;
inline constexpr int kApfSearchRangeLabel = 643, kApfSearchRangeLabel2 = 644, kApfSearchRangeFactor = 645;
inline constexpr int kApfDisplaySearchRange = 646, kApfSearchRangeColor = 647;
inline constexpr int kApfControlSections = 648, kApfEntities = 11370;
inline constexpr int kApfDisplayEdges = 713;
inline constexpr int kApfDisregardBorders = 708, kApfBorderLabel = 709, kApfBorderWidth = 710, kApfBorderSpin = 711;
inline constexpr int kApfOutputOverall = 691, kApfGroupLabel = 692, kApfGroup = 693, kApfGroupSpin = 694;
inline constexpr int kApfOk = 623, kApfCancel = 625, kApfReset = 624, kApfHelp = 3290;

// ---- "Setup the Control Sections and Tolerances" ---------------------------------
inline constexpr const char* kCsSetupDialog = "CADAUTOPASSFAIL_SETUPCONTROLSECTIONSDIALOGBOX";
inline constexpr const char* kCsSetupMenu = "CADAutoPassFail_SetupControlSections_Menu";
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
inline constexpr int kTlCustomize = 21150, kTlUseText = 21151, kTlText = 21152, kTlString = 21153,
                     kTlStringNumber = 21154, kTlStringSpin = 21155, kTlNumerical = 21156, kTlNumericalNumber = 21157,
                     kTlNumericalSpin = 21158, kTlPointNumbers = 21159, kTlPreviewLabel = 21160, kTlPreview = 21161,
                     kTlOk = 1, kTlCancel = 2, kTlHelp = 9, kTlReset = 3310;

}  // namespace app
