// Control ids of the "Marker-to-marker" page.
#pragma once

namespace app {

inline constexpr int kMkTool = 13400;  // "Marker-to-marker"
inline constexpr int kMkHeadMarker1 = 13401;
// In kMkKindButtons the first column belongs to marker 1 and the second to marker 2. Ids must be
// looked up there, not computed: kind 3 has 13448 while kind 4 has 13446 and 13447. A 0 is not a
// control and has to be skipped.
inline constexpr int kMkHeadMarker2 = 13402;
// Row r has label 13403 + r; 22 rows, one for each entry of kMkKindButtons, would end at 13424,
// below the first radio at 13440.
inline constexpr int kMkRowLabelFirst = 13403;  // one per row of the kind grid

// This id and the next lie inside the run that ProgTbxMeas_EnableReturnedValueControls switches,
// so calling it on this page would affect both.
inline constexpr int kMkHorizontal = 13505;
inline constexpr int kMkVertical = 13506;
inline constexpr int kMkSetupGroup = 13508;
// The three setup choices and their group carry the same numbers as those of the General page.
inline constexpr int kMkByRois = 13509;
inline constexpr int kMkByDatums = 13510;
inline constexpr int kMkByLines = 13511;
inline constexpr int kMkLinesGroup = 13512;
inline constexpr int kMkMarkerLabel = 13516;
inline constexpr int kMkMarker = 13517;
inline constexpr int kMkMarkerSpin = 13518;

inline constexpr int kMkRoiGroup = 13519;
inline constexpr int kMkRoiCountLabel = 13520;
inline constexpr int kMkRoiCount = 13521;
inline constexpr int kMkRoiCountSpin = 13522;
inline constexpr int kMkRoiNumberLabel = 13523;
inline constexpr int kMkRoiNumber = 13524;
inline constexpr int kMkRoiNumberSpin = 13525;
// Labels, fields and arrows share one order at steps of 4: top is 13529, 13533 and 13537.
inline constexpr int kMkLeftLabel = 13526;
inline constexpr int kMkRightLabel = 13527;
inline constexpr int kMkBottomLabel = 13528;
inline constexpr int kMkTopLabel = 13529;
inline constexpr int kMkLeft = 13530;
inline constexpr int kMkRight = 13531;
inline constexpr int kMkBottom = 13532;
inline constexpr int kMkTop = 13533;
inline constexpr int kMkLeftSpin = 13534;
inline constexpr int kMkRightSpin = 13535;
inline constexpr int kMkBottomSpin = 13536;
inline constexpr int kMkTopSpin = 13537;
// Last free number of this run, as 13539 is already kMeasRoiCount.
inline constexpr int kMkRoiSet = 13538;

inline constexpr int kMkSegmentGroup = 13560;
inline constexpr int kMkStartLabel = 13561;
inline constexpr int kMkStartXLabel = 13562;
inline constexpr int kMkStartYLabel = 13563;
inline constexpr int kMkStartX = 13564;
inline constexpr int kMkStartY = 13565;
// The arrows are the field's id plus 2 on this page, against plus 1 on the Calipers page. The end
// point repeats the start point's layout 7 higher: start X is 13564, end X is 13571.
inline constexpr int kMkStartXSpin = 13566;
inline constexpr int kMkStartYSpin = 13567;
inline constexpr int kMkEndLabel = 13568;
inline constexpr int kMkEndXLabel = 13569;
inline constexpr int kMkEndYLabel = 13570;
inline constexpr int kMkEndX = 13571;
inline constexpr int kMkEndY = 13572;
inline constexpr int kMkEndXSpin = 13573;
inline constexpr int kMkEndYSpin = 13574;
inline constexpr int kMkSegmentSet = 13575;
inline constexpr int kMkParametersGroup = 13576;
inline constexpr int kMkEdgeLabel1 = 13577;
inline constexpr int kMkEdgeLabel2 = 13578;
inline constexpr int kMkEdge = 13579;
inline constexpr int kMkEdgeSpin = 13580;
inline constexpr int kMkSensitivityLabel = 13581;
inline constexpr int kMkSensitivity = 13582;

inline constexpr int kMkPositionGroup = 13583;
inline constexpr int kMkXLabel = 13584;
inline constexpr int kMkX = 13585;
inline constexpr int kMkYLabel = 13586;
inline constexpr int kMkY = 13587;
inline constexpr int kMkXUnit = 13588;
inline constexpr int kMkYUnit = 13589;
// The numbering jumps from 13589 because 13590 is kMeasRoiGroup.
inline constexpr int kMkPixels = 13592;
inline constexpr int kMkUnits = 13593;
inline constexpr int kMkAngleGroup = 13594;
inline constexpr int kMkAcute = 13595;
inline constexpr int kMkObtuse = 13596;

inline constexpr int kMkDatumsGroup = 13597;
inline constexpr int kMkDatumCountLabel = 13598;
inline constexpr int kMkDatumCount = 13599;
inline constexpr int kMkDatumCountSpin = 13600;
inline constexpr int kMkIsDatumLabel = 13601;
inline constexpr int kMkIsDatum = 13602;
inline constexpr int kMkIsDatumSpin = 13603;
inline constexpr int kMkDatumIndexLabel = 13604;
inline constexpr int kMkDatumIndex = 13605;
inline constexpr int kMkDatumIndexSpin = 13606;
inline constexpr int kMkAtOrigin = 13607;

inline constexpr int kMkSave = 13613;
inline constexpr int kMkSaveLabel = 13614;
inline constexpr int kMkSaveDatum = 13615;
inline constexpr int kMkSaveDatumSpin = 13616;
inline constexpr int kMkAbsolute = 16040;
// Same number as kMeasGenSetupLines on the General page.
inline constexpr int kMkSetupLines = 20499;

inline constexpr int kMkGrayGroup = 13640;
// The minimum precedes the maximum here, the opposite of the range controls on the LASER page.
inline constexpr int kMkGrayMinLabel = 13641;
inline constexpr int kMkGrayMin = 13642;
inline constexpr int kMkGrayMinSpin = 13643;
inline constexpr int kMkGrayMaxLabel = 13644;
inline constexpr int kMkGrayMax = 13645;
inline constexpr int kMkGrayMaxSpin = 13646;

// Group and label are numbered as on the LASER page, not as on the General page.
inline constexpr int kMkKGroup = 13700;
inline constexpr int kMkKLabel = 13701;

// The kind grid's radio buttons: marker #1's and marker #2's for each kind,
// 0 where that marker does not offer the kind.
inline constexpr int kMkKindButtons[22][2] = {
    {13440, 13441}, {13442, 13443}, {13444, 13445}, {13448, 0},     {13446, 13447}, {13449, 13450},
    {13451, 13452}, {13453, 13454}, {0, 13461},     {0, 13462},     {13463, 13464}, {13455, 13456},
    {13457, 13458}, {13459, 13460}, {0, 13465},     {0, 13466},     {13467, 13468}, {0, 13469},
    {13470, 13471}, {0, 13472},     {13473, 13474}, {0, 13475}};

}  // namespace app
