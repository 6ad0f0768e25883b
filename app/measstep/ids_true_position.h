// Control ids of the True Position page: its template and the controls it
// creates while it is the active page.
#pragma once

namespace app {

// Template.
inline constexpr int kTpTool = 16600;
// The ids 16602-16604 come with the page's template, while those from 16610 up belong to controls
// the page creates itself.
inline constexpr int kTpToleranceLabel = 16602;
inline constexpr int kTpTolerance = 16603;
inline constexpr int kTpToleranceUnit = 16604;

// Run time: the tab control and its label.
inline constexpr int kTpTabs = 16696;
// Both this id and the tab control's lie above the two tabs' own ranges, which end at 16682.
inline constexpr int kTpFeatureLabel = 16695;

// Shared by both tabs (other places and meanings per tab).
inline constexpr int kTpCoordinatesLabel = 16611;
// One id serves both tabs here, so code that reads, fills or places such a control has to know
// which tab is active.
inline constexpr int kTpCartesian = 16612;
inline constexpr int kTpPolar = 16613;
inline constexpr int kTpNominalGroup = 16614;
inline constexpr int kTpActualGroup = 16615;
// The shared ids run from 16629 to 16635 and resume at 16640 for the angle. The four between them,
// 16636-16639, are the Cylindrical tab's radius controls, so a loop over the whole span would
// touch both sets.
inline constexpr int kTpOffsetsLabel = 16629;
inline constexpr int kTpOffsetXLabel = 16630;
inline constexpr int kTpOffsetX = 16631;
inline constexpr int kTpOffsetXUnit = 16632;
inline constexpr int kTpOffsetYLabel = 16633;
inline constexpr int kTpOffsetY = 16634;
inline constexpr int kTpOffsetYUnit = 16635;
inline constexpr int kTpAngleLabel = 16640;
inline constexpr int kTpAngle = 16641;
inline constexpr int kTpAngleUnit = 16642;

// Cylindrical tab.
inline constexpr int kTpCylindrical = 16610;
inline constexpr int kTpOriginLabel = 16616;
inline constexpr int kTpOrigin = 16617;  // its up-down is the next id
inline constexpr int kTpBasicLabel = 16619;
inline constexpr int kTpBasicXLabel = 16620;
inline constexpr int kTpBasicX = 16621;
inline constexpr int kTpBasicXUnit = 16622;
inline constexpr int kTpBasicYLabel = 16623;
inline constexpr int kTpBasicY = 16624;
inline constexpr int kTpBasicYUnit = 16625;
inline constexpr int kTpCentreLabel = 16626;
inline constexpr int kTpCentre = 16627;
inline constexpr int kTpRadiusOffsetsLabel = 16636;
inline constexpr int kTpRadiusLabel = 16637;
inline constexpr int kTpRadius = 16638;
inline constexpr int kTpRadiusUnit = 16639;
inline constexpr int kTpSaveAsDatum = 16643;
inline constexpr int kTpDatumToSave = 16644;
inline constexpr int kTpActualLabel = 16646;
inline constexpr int kTpActual = 16647;

// Non-Circular tab.
inline constexpr int kTpNonCircular = 16660;
inline constexpr int kTpLineDatum1Label = 16661;
// No constant names 16663, nor 16666, 16672 and 16680 further down. The Origin field's up-down
// takes the unnamed id after its field, so check such a gap before giving it to a new control.
inline constexpr int kTpLineDatum1 = 16662;
inline constexpr int kTpLineDatum2Label = 16664;
inline constexpr int kTpLineDatum2 = 16665;
inline constexpr int kTpLineOffsetLabel = 16667;
inline constexpr int kTpLineOffset = 16668;
inline constexpr int kTpLineOffsetUnit = 16669;
inline constexpr int kTpLineCentreLabel = 16670;
inline constexpr int kTpLineCentre = 16671;
// The three choices have consecutive ids, 16673-16675, in the order point, two-point line,
// four-point center line.
inline constexpr int kTpPoint = 16673;
inline constexpr int kTpTwoPointLine = 16674;
inline constexpr int kTpFourPointCenterLine = 16675;
inline constexpr int kTpDatumsToDefineLabel = 16676;
inline constexpr int kTpDatumsToDefine = 16677;
inline constexpr int kTpPointNumberLabel = 16678;
inline constexpr int kTpPointNumber = 16679;
inline constexpr int kTpPointDatumLabel = 16681;
inline constexpr int kTpPointDatum = 16682;

}  // namespace app
