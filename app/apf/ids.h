// Dialog and control ids of CAD auto pass/fail, with the numbers the dialog
// templates use.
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

}  // namespace app
