// Control ids of the "Measurement Settings" sheet that more than one page or
// module uses.
#pragma once

namespace app {

// The sheet's own buttons.
inline constexpr int kMeasSheetOk = 13760;
// The sheet's buttons run without a gap from 13760 to 13764.
inline constexpr int kMeasSheetOkAll = 13761;
inline constexpr int kMeasSheetCancel = 13762;
inline constexpr int kMeasSheetHelp = 13763;
inline constexpr int kMeasSheetCancelAll = 13764;

// The ROI group of the pages with measurement ROIs.
inline constexpr int kMeasRoiCount = 13539;
// ProgTbxMeas_EnableROIControls walks every id from kMeasRoiCount to kMeasRegistration, 13539 to
// 13552. A control numbered inside that run is switched with the group, one outside it is not.
inline constexpr int kMeasRoiCountSpin = 13540;
inline constexpr int kMeasRoiNumber = 13541;
inline constexpr int kMeasRoiNumberSpin = 13542;
inline constexpr int kMeasRoiLeft = 13543;
inline constexpr int kMeasRoiRight = 13544;
inline constexpr int kMeasRoiTop = 13545;
inline constexpr int kMeasRoiBottom = 13546;
// Each arrow control is its field's id plus 4: left is 13543 and 13547, top is 13545 and 13549.
inline constexpr int kMeasRoiLeftSpin = 13547;
inline constexpr int kMeasRoiRightSpin = 13548;
inline constexpr int kMeasRoiTopSpin = 13549;
inline constexpr int kMeasRoiBottomSpin = 13550;
inline constexpr int kMeasRoiSet = 13551;
inline constexpr int kMeasRegistration = 13552;

// Tolerances, K, display and outputs.
inline constexpr int kMeasMaximumLabel = 13554;
// Fields and labels alternate up to kMeasNominal, each field one above its label.
// ProgTbxMeas_EnableToleranceControls relies on 13554 to 13559 staying one run.
inline constexpr int kMeasMaximum = 13555;
inline constexpr int kMeasMinimumLabel = 13556;
inline constexpr int kMeasMinimum = 13557;
inline constexpr int kMeasNominalLabel = 13558;
inline constexpr int kMeasNominal = 13559;
// Lies outside the run of tolerance fields, so code that enables the group must name it
// separately.
inline constexpr int kMeasTolerancesGroup = 20556;
inline constexpr int kMeasDisplayResult = 13611;
inline constexpr int kMeasOutput = 13612;
inline constexpr int kMeasKText = 13702;
inline constexpr int kMeasApplyK = 13703;

}  // namespace app

namespace app {

// The sheet's page templates, in sheet order.
inline constexpr const char* kMeasPageTemplates[11] = {
    "ProgramToolboxGeneralMeasurementToolsSettings",
    "ProgramToolboxCalipersMeasurementToolsSettings",
    "ProgramToolboxMarkerToMarkerMeasurementToolsSettings",
    "ProgramToolboxTraceWidthMeasurementToolsSettings",
    "ProgramToolboxCircleMeasurementToolsSettings",
    "ProgramToolboxLineMeasurementToolsSettings",
    "ProgramToolboxLASERProfilingMeasurementToolsSettings",
    "ProgramToolboxMiscellaneousMeasurementToolsSettings",
    "ProgramToolboxCableXSectionMeasurementToolsSettings",
    "ProgramToolboxTruePositionMeasurementToolsSettings",
    "ProgramToolboxThreadsMeasurementToolsSettings"};
// Parallel to kMeasPageTemplates: index 5 is the Line page in both, so a page added or moved in
// one array must be changed in the other.
inline constexpr const char* kMeasPageCaptions[11] = {
    "General", "Calipers", "Marker-to-marker", "Trace width", "Circle", "Line", "LASER profiling",
    "Miscellaneous", "Cable X-Section", "True Position", "Threads"};

// The General page. The ten tool radios in the order of their ids.
inline constexpr int kMeasGenToolFirst = 13360;  // 13360-13369
// Indexed by radio id minus kMeasGenToolFirst: 13364 gives code 18 and 13366 gives code 4. The
// codes are not in order, so going from a code back to its radio takes a search, not an addition.
inline constexpr int kMeasGenToolCodes[10] = {0, 1, 2, 3, 18, 17, 4, 5, 7, 13};
inline constexpr int kMeasGenDefinedGroup = 13508;
// The marker-to-marker page uses the same numbers, 13508 to 13511, for its own group and its three
// choices, so an id alone does not tell which page it came from.
inline constexpr int kMeasGenByRois = 13509;
inline constexpr int kMeasGenByDatums = 13510;
inline constexpr int kMeasGenByLines = 13511;
inline constexpr int kMeasGenDatumsGroup = 16020;
// From here each quantity takes three ids in a row: label, field, arrows.
inline constexpr int kMeasGenDatumCountLabel = 16021;
inline constexpr int kMeasGenDatumCount = 16022;
inline constexpr int kMeasGenDatumCountSpin = 16023;
inline constexpr int kMeasGenDatumIndexLabel = 16024;
inline constexpr int kMeasGenDatumIndex = 16025;
inline constexpr int kMeasGenDatumIndexSpin = 16026;
inline constexpr int kMeasGenDatumNumberLabel = 16027;
inline constexpr int kMeasGenDatumNumber = 16028;
inline constexpr int kMeasGenDatumNumberSpin = 16029;
inline constexpr int kMeasGenLinesGroup = 20490;
inline constexpr int kMeasGenSetupLines = 20499;
// The angle controls form two separate runs, 13693 to 13697 for the quadrant and 16909 to 16917
// for the rest, so one loop cannot cover them.
inline constexpr int kMeasGenAngleGroup = 16909;
inline constexpr int kMeasGenQuadrantLabel = 13693;
inline constexpr int kMeasGenQuadrantFirst = 13694;  // 13694-13697
inline constexpr int kMeasGenUseDirection = 16910;
inline constexpr int kMeasGenClockwise = 16911;
inline constexpr int kMeasGenCounterClockwise = 16912;
inline constexpr int kMeasGenRangeLow = 16913;
inline constexpr int kMeasGenRangeHigh = 16914;
inline constexpr int kMeasGenBaselineLabel = 16915;
inline constexpr int kMeasGenFromHorizontal = 16916;
inline constexpr int kMeasGenFromVertical = 16917;
// Group 13701 and label 13700 are the reverse of the LASER and marker-to-marker pages, where 13700
// is the group. Use the constant of the page at hand.
inline constexpr int kMeasGenKGroup = 13701;
inline constexpr int kMeasGenKLabel = 13700;

// The "Setup Lines" dialogs.
inline constexpr const char* kMeasSetupLinesDialog = "ProgramToolboxSetupLinesDialogBox";
inline constexpr const char* kMeasSetupLinesDatumsDialog = "ProgramToolboxSetupLinesWithExtraDatumsDialogBox";
inline constexpr int kMeasSlLineCount = 20491;
inline constexpr int kMeasSlLineCountSpin = 20492;
inline constexpr int kMeasSlLineIndex = 20494;
inline constexpr int kMeasSlLineIndexSpin = 20495;
inline constexpr int kMeasSlLineNumber = 20497;
inline constexpr int kMeasSlLineNumberSpin = 20498;
// The datum fields do not simply continue the line fields: 20499 between them is the General
// page's kMeasGenSetupLines.
inline constexpr int kMeasSlDatumCount = 20501;
inline constexpr int kMeasSlDatumCountSpin = 20502;
inline constexpr int kMeasSlDatumIndex = 20504;
inline constexpr int kMeasSlDatumIndexSpin = 20505;
inline constexpr int kMeasSlDatumNumber = 20507;
inline constexpr int kMeasSlDatumNumberSpin = 20508;
inline constexpr int kMeasSlPrompt = 20510;

// The "Define ROI" group around the ROI controls, and its labels.
inline constexpr int kMeasRoiGroup = 13590;
// The labels up to 13356 are enabled as one run, apart from the fields they describe.
inline constexpr int kMeasRoiCountLabel = 13351;
inline constexpr int kMeasRoiNumberLabel = 13352;
inline constexpr int kMeasRoiLeftLabel = 13353;
inline constexpr int kMeasRoiRightLabel = 13354;
// Bottom comes before top here, while the fields have top before bottom. A label therefore cannot
// be found from its field by a fixed offset.
inline constexpr int kMeasRoiBottomLabel = 13355;
inline constexpr int kMeasRoiTopLabel = 13356;

// The "Returned value" group of the Calipers and Miscellaneous pages.
inline constexpr int kMeasReturnedValueGroup = 13504;
// ProgTbxMeas_EnableReturnedValueControls uses this as the end of its run from 13504, so 13505 and
// 13506 are switched along with the two ids named here.
inline constexpr int kMeasReturnedStraight = 13507;

}  // namespace app
