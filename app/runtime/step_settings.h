// The settings every step record holds for all kinds at once: one block per
// kind, the measurement block, and the values several kinds share. Each field
// has one place in the step block of the program file; the program file's
// line table (step_lines.cpp) gives its written form, version and default,
// which the reset takes too; the members follow the table's order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "datagroups/labels.h"
#include "datagroups/prolink.h"
#include "runtime/output_triggers.h"
#include "runtime/registration_settings.h"

namespace app {

// The font description of the image-manipulation text.
struct StepFont {
  // These members and the bytes below stand in the order of FontField's places, 13 for height up
  // to 25 for pitchAndFamily. Keep the two in step when a member is added or moved.
  std::int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
  // One byte each, so they need FieldType::kByte: writing italic as a kInt would also overwrite
  // underline, strikeOut and charSet.
  std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
  std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
  // Nothing here enforces the length. On Windows a font description holds 32 characters for the
  // name, the last of them the terminating zero, which is where the 31 comes from.
  std::string faceName;  // at most 31 bytes
};

// Settings that belong to no single kind. They are assigned together with the kind blocks when a
// StepKindSettings is copied, so a reset replaces them as well.
struct StepSharedSettings {
  // The digital-output parts live in the kind blocks, for instance StepMeasSettings::triggers. A
  // step's complete triggers are thus spread over two objects of the same type, and code that
  // copies or compares them has to look at both.
  OutputTriggerSettings resultTriggers;  // result-variable parts, shared by the kinds
  // How the step labels the values it sends to data groups; the program
  // file keeps it in the step settings after the trailer.
  StepLabelSettings label;
  // What the step's results send to the active ProLink database; the
  // program file keeps it in the step settings after the trailer.
  ProLinkOutputSettings prolink;
  // Five pairs of a flag and a group number. ProgTbxStep_DataGroupExists accepts 1 up to the
  // number of groups, so the initial 0 names no group and would be reported as an error if it were
  // sent to.
  std::int32_t dataGroupOutput1Flag{};
  std::int32_t dataGroupOutput1Group{};
  std::int32_t dataGroupOutput2Flag{};
  std::int32_t dataGroupOutput2Group{};
  std::int32_t dataGroupOutput3Flag{};
  std::int32_t dataGroupOutput3Group{};
  std::int32_t dataGroupOutput4Flag{};
  std::int32_t dataGroupOutput4Group{};
  std::int32_t dataGroupOutput5Flag{};
  std::int32_t dataGroupOutput5Group{};
  std::int32_t dataGroupOutputColourVerification{};
  std::int32_t dataGroupOutputCorrelationMatching{};
  std::int32_t featureBasedMatching{};
  std::int32_t featureBasedMeasurement{};
  std::int32_t featureBasedCounting{};
  std::int32_t statisticsAndMinMax{};
  std::int32_t directCorrelationCoefficientMode{};
  std::int32_t patternMatchingOption1{};
  std::int32_t patternMatchingOption2{};
  std::int32_t patternMatchingOption3{};
};

// This block belongs to kind 1, the kind a reset gives to a record, so a blank step is described
// by these values. The tests are kept as parallel arrays: index i in the arrays of 100 refers to
// the same region or test, and moving or deleting a test has to move its entry in each of them.
struct StepCaptureSettings {
  std::int32_t captureMode{};
  std::int32_t triggerSignal{};
  std::int32_t displayResult{};
  std::int32_t triggerInputChannel{};
  std::int32_t triggerTriggerLevel{};
  std::int32_t delayBetweenTriggerAndCaptureMs{};
  // The number of entries in use, at most 100, because the arrays below do not check their index.
  // A count of 3 uses entries 0 to 2. Entries beyond it still exist and are copied with the
  // record.
  std::int32_t numberSmartCaptureRegions{};
  // An edge that defaults to the image size minus 1 is the last pixel and not one past it. For an
  // image 640 wide the right edge is 639, so the width of a region is right - left + 1, here 639 -
  // 0 + 1 = 640.
  std::array<std::int32_t, 100> smartCaptureRegionLeft{};
  std::array<std::int32_t, 100> smartCaptureRegionRight{};
  std::array<std::int32_t, 100> smartCaptureRegionTop{};
  std::array<std::int32_t, 100> smartCaptureRegionBottom{};
  std::array<std::int32_t, 100> smartCaptureRegionChannel{};
  // The average, minimum and maximum tests have their own flag and their own pair of limits per
  // region, so one region can have a single test switched on while its neighbour has all three.
  std::array<std::int32_t, 100> regionAverageTestEnabled{};
  std::array<std::int32_t, 100> averageLowLimit{};
  std::array<std::int32_t, 100> averageHighLimit{};
  std::array<std::int32_t, 100> regionMinimumTestEnabled{};
  std::array<std::int32_t, 100> minimumLowLimit{};
  std::array<std::int32_t, 100> minimumHighLimit{};
  std::array<std::int32_t, 100> regionMaximumTestEnabled{};
  std::array<std::int32_t, 100> maximumLowLimit{};
  std::array<std::int32_t, 100> maximumHighLimit{};
  std::int32_t interlaceCorrection{};
  std::int32_t refreshDisplay{};
  std::int32_t waitUserInputConvertUpperCase{};
  std::int32_t keepOnlyAlphanumericCharacters{};
  std::int32_t captureOption{};
  std::int32_t firstNumberImageSequence{};
  std::int32_t imageSequenceFileExtension{};
  std::int32_t forceLengthNumberString{};
  std::int32_t lengthNumberStringCharacters{};
  std::int32_t finiteImageSequence{};
  std::int32_t lastNumberImageSequence{};
  std::int32_t addOverlay{};
  // The outputs are six plain integers here, not an OutputTriggerSettings as in the measurement
  // block. ProgTbxStep_FireOutputs takes the latter, so these values must first be put into one.
  std::int32_t failOutputAction{};
  std::int32_t failOutputChannel{};
  std::int32_t failOutputDurationMs{};
  std::int32_t passOutputAction{};
  std::int32_t passOutputChannel{};
  std::int32_t passOutputDurationMs{};
  std::int32_t captureOutputSetting1{};
  std::int32_t captureOutputSetting2{};
  std::int32_t captureOutputSetting3{};
  // Ten separate members, so code that goes through them needs a list of pointers or accessors;
  // walking on from the address of the first is not defined.
  std::int32_t dataGroupOutputValue1{};
  std::int32_t dataGroupOutputValue2{};
  std::int32_t dataGroupOutputValue3{};
  std::int32_t dataGroupOutputValue4{};
  std::int32_t dataGroupOutputValue5{};
  std::int32_t dataGroupOutputValue6{};
  std::int32_t dataGroupOutputValue7{};
  std::int32_t dataGroupOutputValue8{};
  std::int32_t dataGroupOutputValue9{};
  std::int32_t dataGroupOutputValue10{};
  std::string labelText1{};
  std::string labelText2{};
  std::string labelText3{};
  std::int32_t imageBufferOption1{};
  std::int32_t imageBufferOption2{};
  std::string imageFile{};
  std::string imageSequencePath{};
  std::string aviFile{};
  // Smart Capture's test types, focus and receding-edge settings, one entry
  // per test; the program file keeps them in the step settings after the
  // trailer.
  std::array<std::int32_t, 100> smartCaptureTestType{};  // 0 colour, 1 focus, 2 receding edge
  // The three focus arrays matter for entries whose test type is 1. For the other types their
  // entries keep whatever was last stored.
  std::array<float, 100> smartCaptureFocusThreshold{};
  std::array<std::int32_t, 100> smartCaptureFocusAcceptance{};  // 0 above, 1 below
  std::array<std::int32_t, 100> smartCaptureFocusMetric{};      // 0 average, 1 maximum, 2 adaptive
  // Four arrays make one line per test: line i runs from (StartX[i], StartY[i]) to (EndX[i],
  // EndY[i]). The line and the edge settings after it go with test type 2.
  std::array<std::int32_t, 100> smartCaptureLineStartX{};
  std::array<std::int32_t, 100> smartCaptureLineStartY{};
  std::array<std::int32_t, 100> smartCaptureLineEndX{};
  std::array<std::int32_t, 100> smartCaptureLineEndY{};
  std::array<float, 100> smartCaptureMinimumEdgeMagnitude{};
  std::array<std::int32_t, 100> smartCaptureEdgePolarity{};  // 0 dark to light, 1 light to dark
  std::array<float, 100> smartCaptureMinimumRecess{};       // pixels
};

// Holds the numbers of the alignment, not its pictures. The two pattern images are alignPattern1
// and alignPattern2 in the record's patterns, and a reset destroys them separately, so copying
// this block to another record does not bring the patterns along.
struct StepAlignSettings {
  std::int32_t pattern1RegionLeft{};
  std::int32_t pattern1RegionRight{};
  std::int32_t pattern1RegionTop{};
  std::int32_t pattern1RegionBottom{};
  // The regions come as pattern 1, search 1, pattern 2, search 2, each as left, right, top,
  // bottom. Blocks such as StepCountingSettings put bottom before top, so copy between blocks by
  // name and not by position.
  std::int32_t searchRegion1Left{};
  std::int32_t searchRegion1Right{};
  std::int32_t searchRegion1Top{};
  std::int32_t searchRegion1Bottom{};
  std::int32_t pattern2RegionLeft{};
  std::int32_t pattern2RegionRight{};
  std::int32_t pattern2RegionTop{};
  std::int32_t pattern2RegionBottom{};
  std::int32_t searchRegion2Left{};
  std::int32_t searchRegion2Right{};
  std::int32_t searchRegion2Top{};
  std::int32_t searchRegion2Bottom{};
  std::int32_t decimation{};
  float alignmentAcceptanceThreshold{};
  std::int32_t alignmentDegreesAveraging{};
  float alignmentAngularParameter1{};
  float alignmentAngularParameter2{};
  float alignmentAngularParameter3{};
  std::int32_t alignmentAngularInterpolationSelector{};
  std::int32_t displayResult{};
  std::int32_t includeScaling{};
  // Dialog choices the program file keeps after the trailer.
  std::int32_t useExistingPatterns = 1;
  // The initialisers matter here: Defaults starts from a newly made record, so a member for which
  // the tables give no default keeps the 1 or 0 written in this struct.
  std::int32_t displayEdgeMap = 0;
};

// The lists in this block are fixed arrays with a separate count. The arrays hold 8, 64 or 100
// entries and do not check an index, so whoever stores a count must keep it within the size of its
// own array.
struct StepMeasSettings {
  OutputTriggerSettings triggers;  // digital-output parts
  std::int32_t measurementCode{};
  // Counts the regions in the four arrays below; one region is one index across the four.
  std::int32_t numberRegionsInterest{};
  std::int32_t numberDisplayResult{};
  std::array<std::int32_t, 100> regionLeft{};
  std::array<std::int32_t, 100> regionRight{};
  std::array<std::int32_t, 100> regionTop{};
  std::array<std::int32_t, 100> regionBottom{};
  // Declared as minimum, maximum, nominal, while ProgTbxStep_SendToDataGroup takes nominal, lower,
  // upper. Limits of 9.9 and 10.1 around 10 must be passed as 10, 9.9, 10.1; handing them over in
  // the order written here would make 9.9 the nominal value.
  float minimumValue{};
  float maximumValue{};
  float nominalValue{};
  std::int32_t marker1Kind{};
  std::int32_t marker2Kind{};
  std::int32_t returnedValueSelector{};
  // The two markers have a count and arrays of their own, so they need not have the same number of
  // regions. With counts of 3 and 1, marker 1 uses entries 0 to 2 and marker 2 uses entry 0.
  std::int32_t numberMarker1Regions{};
  std::int32_t numberMarker2Regions{};
  std::array<std::int32_t, 100> marker1RegionLeft{};
  std::array<std::int32_t, 100> marker1RegionRight{};
  std::array<std::int32_t, 100> marker1RegionTop{};
  std::array<std::int32_t, 100> marker1RegionBottom{};
  std::array<std::int32_t, 100> marker2RegionLeft{};
  std::array<std::int32_t, 100> marker2RegionRight{};
  std::array<std::int32_t, 100> marker2RegionTop{};
  std::array<std::int32_t, 100> marker2RegionBottom{};
  // Two segments of four coordinates, start before end and x before y.
  std::int32_t lineSegment1StartX{};
  std::int32_t lineSegment1StartY{};
  std::int32_t lineSegment1EndX{};
  std::int32_t lineSegment1EndY{};
  std::int32_t lineSegment2StartX{};
  std::int32_t lineSegment2StartY{};
  std::int32_t lineSegment2EndX{};
  std::int32_t lineSegment2EndY{};
  float edgeMagnitudeThresholdSegment1{};
  float edgeMagnitudeThresholdSegment2{};
  // Kept as text, so an empty entry differs from a 0 and the wording survives a save. It has to be
  // turned into a number before it can be used in a calculation.
  std::string fixedMarkerPositionX{};
  std::string fixedMarkerPositionY{};
  // Integer and float arrays are mixed from here on: the edge strength and parameters 5 and 7 are
  // floats. Both types take four bytes, so a wrong FieldType would not overrun the field but store
  // the wrong bits. A float 1.0 read as an integer gives 1065353216.
  std::array<std::int32_t, 100> regionEdgePolaritySelector{};
  std::array<float, 100> regionEdgeStrength{};
  std::array<std::int32_t, 100> regionEdgeSelector{};
  std::array<std::int32_t, 100> regionRegionDirection{};
  std::array<std::int32_t, 100> regionParameter1{};
  std::array<std::int32_t, 100> regionParameter2{};
  std::array<std::int32_t, 100> regionParameter3{};
  std::array<std::int32_t, 100> regionParameter4{};
  std::array<float, 100> regionParameter5{};
  std::array<std::int32_t, 100> regionParameter6{};
  std::array<float, 100> regionParameter7{};
  std::int32_t numberLine1Segments{};
  std::int32_t numberLine2Segments{};
  // The upper threshold comes before the lower one, the reverse of lowerThreshold and
  // upperThreshold in StepCountingSettings.
  std::int32_t cableUpperThreshold{};
  std::int32_t cableLowerThreshold{};
  std::int32_t numberOuterStrands{};
  std::int32_t marker1GrayscaleRangeMinimum{};
  std::int32_t marker1GrayscaleRangeMaximum{};
  std::int32_t marker2GrayscaleRangeMinimum{};
  std::int32_t marker2GrayscaleRangeMaximum{};
  // Four pairs of a setting and a datum number. Datum numbers run from 1 to 500 in the Datums
  // step, so the initial 0 names no datum.
  std::int32_t datum1Setting{};
  std::int32_t datum1Number{};
  std::int32_t datum2Setting{};
  std::int32_t datum2Number{};
  std::int32_t datum3Setting{};
  std::int32_t datum3Number{};
  std::int32_t datum4Setting{};
  std::int32_t datum4Number{};
  std::int32_t laserProfilingToolSelector{};
  std::int32_t numberLaserProfilingRegions{};
  std::int32_t grayscaleRange1Minimum{};
  std::int32_t grayscaleRange1Maximum{};
  std::int32_t grayscaleRange2Minimum{};
  std::int32_t grayscaleRange2Maximum{};
  std::int32_t laserProfilingSetting1{};
  std::int32_t laserProfilingSetting2{};
  std::int32_t laserProfilingSetting3{};
  std::int32_t laserProfilingSetting4{};
  std::int32_t laserProfilingSetting5{};
  std::int32_t laserProfilingSetting6{};
  std::int32_t laserProfilingSetting7{};
  std::int32_t laserProfilingSetting8{};
  // Bottom comes before top here, unlike the region and marker arrays above. The values 10, 50,
  // 80, 20 taken in order mean left 10, right 50, bottom 80 and top 20; with regionLeft and its
  // neighbours the same order would make 80 the top.
  std::array<std::int32_t, 100> laserRegionLeft{};
  std::array<std::int32_t, 100> laserRegionRight{};
  std::array<std::int32_t, 100> laserRegionBottom{};
  std::array<std::int32_t, 100> laserRegionTop{};
  std::int32_t markerDatumNumber1{};
  std::int32_t markerDatumNumber2{};
  std::int32_t saveMarker1LocationDatum{};
  std::int32_t saveMarker2LocationDatum{};
  float markerSensitivityCoefficient{};
  std::int32_t laserProfilingSaveDatumNumber{};
  // A double, unlike the float values around it. Its default has to be written as kDouble; kFloat
  // would fill just four of its eight bytes.
  double coefficient{};
  std::int32_t applyCoefficient{};
  std::int32_t datum{};
  std::int32_t datumSetting{};
  // Counts for the two lists below, which hold 64 entries and not the 100 of the region arrays.
  std::int32_t numberLine1Values{};
  std::int32_t numberLine2Values{};
  std::array<std::int32_t, 64> line1Values{};
  std::array<std::int32_t, 64> line2Values{};
  float measurementParameter1{};
  float measurementParameter2{};
  // The list it counts has room for 8 values, far fewer than its neighbours. A loop limit copied
  // from one of the other lists would run past its end.
  std::int32_t numberDatumValues{};
  std::array<std::int32_t, 8> datumValueList{};
  std::int32_t numberDatumReferences{};
  std::array<std::int32_t, 100> datumReferenceList{};
  std::int32_t measurementSetting{};
  // A further segment beside lineSegment1 and lineSegment2, with coordinates of its own; changing
  // those two leaves this one as it is.
  std::int32_t lineSegmentStartX{};
  std::int32_t lineSegmentStartY{};
  std::int32_t lineSegmentEndX{};
  std::int32_t lineSegmentEndY{};
  float edgeMagnitudeThreshold0255{};
  std::int32_t returnedValueSelector2{};
  std::int32_t saveMidPointDatumNumber{};
  float saveMidPointTaperParameter{};
  float diameterReductionCriterionPercent{};
  float measurementLimit1{};
  float measurementLimit2{};
  std::int32_t returnAbsoluteValue{};
  float edgeCoefficient0010{};
  std::int32_t saveLineNumber{};
  std::int32_t saveCentreCircleDatum{};
  std::int32_t saveCentreDatumNumber{};
  std::int32_t fixedPositionUnitsSelector{};
  std::int32_t applyCorrectionCoefficient{};
  std::int32_t measurementSetting1{};
  std::int32_t measurementSetting2{};
  std::int32_t measurementSetting3{};
  std::int32_t measurementSetting4{};
  std::int32_t measurementSetting5{};
  std::int32_t measurementSetting6{};
  std::int32_t measurementSetting7{};
  std::int32_t measurementSetting8{};
  std::int32_t measurementSetting9{};
  std::string measurementText{};
  // These two lists have no count beside them, in contrast to list1Values and the datum lists
  // further down, which follow their own.
  std::array<std::int32_t, 64> line1Values2{};
  std::array<std::int32_t, 64> line2Values2{};
  std::int32_t angleTypeSelector{};
  float rollPinParameter{};
  std::int32_t rollPinSetting{};
  std::int32_t saveCentreCirclesDatums{};
  std::int32_t datumNumber1{};
  std::int32_t datumNumber2{};
  // Stands apart from settings 1 to 9 because the members follow the line table's order and not
  // their numbers. New members go where the table has their line.
  std::int32_t measurementSetting10{};
  // In this group the settings are integers and the values floats, and the two are numbered
  // separately. Setting 4 stands between values 2 and 3, so an equal number does not mark a pair.
  std::int32_t truePositionSetting1{};
  std::int32_t truePositionSetting2{};
  std::int32_t truePositionSetting3{};
  float truePositionValue1{};
  float truePositionValue2{};
  std::int32_t truePositionSetting4{};
  float truePositionValue3{};
  float truePositionValue4{};
  float truePositionValue5{};
  float truePositionValue6{};
  std::int32_t truePositionSetting5{};
  std::int32_t truePositionSetting6{};
  std::int32_t truePositionSetting7{};
  std::int32_t truePositionSetting8{};
  std::int32_t truePositionSetting9{};
  float truePositionValue7{};
  std::int32_t truePositionSetting10{};
  float truePositionValue8{};
  float truePositionValue9{};
  float truePositionValue10{};
  std::int32_t truePositionSetting11{};
  // Limits the use of truePositionReferenceList to its first entries, at most 64. The float
  // between the two starts with the same words but is no count.
  std::int32_t numberTruePositionReferences{};
  float numberTruePositionTolerance{};
  std::array<std::int32_t, 64> truePositionReferenceList{};
  std::int32_t useAngleDirection{};
  std::int32_t angleSetting1{};
  std::int32_t angleSetting2{};
  std::int32_t angleSetting3{};
  std::int32_t saveDatumNumber{};
  float edgeBreakThreshold{};
  // Five lists follow, each a count and then its own 64 entries. A count of 2 means entries 0 and
  // 1; what stands after them is left over and must not be read as part of the list.
  std::int32_t list1Count{};
  std::array<std::int32_t, 64> list1Values{};
  std::int32_t list2Count{};
  std::array<std::int32_t, 64> list2Values{};
  std::int32_t datumList1Count{};
  std::array<std::int32_t, 64> datumList1{};
  std::int32_t datumList2Count{};
  std::array<std::int32_t, 64> datumList2{};
  std::int32_t datumList3Count{};
  std::array<std::int32_t, 64> datumList3{};
  std::int32_t applyIterativeSubPixelRefinement{};
  std::int32_t threadSetting{};
  float threadValue{};
  float edgeMagnitudeThreshold02552{};
  // Six tests of four members, with the maximum first, then minimum and nominal. That is the exact
  // reverse of the nominal, lower, upper that ProgTbxStep_SendToDataGroup takes, and it also
  // differs from minimumValue and maximumValue above.
  std::int32_t threadTest1Enabled{};
  float threadTest1Maximum{};
  float threadTest1Minimum{};
  float threadTest1Nominal{};
  std::int32_t threadTest2Enabled{};
  float threadTest2Maximum{};
  float threadTest2Minimum{};
  float threadTest2Nominal{};
  std::int32_t threadTest3Enabled{};
  float threadTest3Maximum{};
  float threadTest3Minimum{};
  float threadTest3Nominal{};
  std::int32_t threadTest4Enabled{};
  float threadTest4Maximum{};
  float threadTest4Minimum{};
  float threadTest4Nominal{};
  std::int32_t threadTest5Enabled{};
  float threadTest5Maximum{};
  float threadTest5Minimum{};
  float threadTest5Nominal{};
  std::int32_t threadTest6Enabled{};
  float threadTest6Maximum{};
  float threadTest6Minimum{};
  float threadTest6Nominal{};
  // The outputs stand in the order 1, 2, 3, 6, 5, 4, so the fourth member belongs to test 6 and
  // not to test 4. Address them by name.
  std::int32_t threadTest1Output{};
  std::int32_t test2Output{};
  std::int32_t test3Output{};
  std::int32_t test6Output{};
  std::int32_t test5Output{};
  std::int32_t test4Output{};
  // Six pairs of a save flag and a datum number. The number starts at 0, which is no valid datum,
  // so turning on a flag calls for a number as well.
  std::int32_t saveTopMaximumCrestPositionDatum{};
  std::int32_t saveTopMaximumCrestDatumNumber{};
  std::int32_t saveBottomMaximumCrestPositionDatum{};
  std::int32_t saveBottomMaximumCrestDatumNumber{};
  std::int32_t saveTopMinimumRootPositionDatum{};
  std::int32_t saveTopMinimumRootDatumNumber{};
  std::int32_t saveBottomMinimumRootPositionDatum{};
  std::int32_t saveBottomMinimumRootDatumNumber{};
  std::int32_t saveCentreAverageMajorDiameterDatum{};
  std::int32_t saveCentreAverageMajorDatumNumber{};
  std::int32_t saveCentreAveragePitchDiameterDatum{};
  std::int32_t saveCentreAveragePitchDatumNumber{};
  // The outer index has six places, as many as there are thread tests, and the inner sizes differ:
  // 15, 10 and 9. That makes 90, 60 and 54 integers, and [5][14] is the last entry of this first
  // table but lies outside the other two.
  std::array<std::array<std::int32_t, 15>, 6> threadOutputValues{};
  std::array<std::array<std::int32_t, 10>, 6> threadRecordValues{};
  std::array<std::array<std::int32_t, 9>, 6> threadMoreValues{};
  // Four texts per outer index, with the same six places as the tables above.
  std::array<std::string, 6> threadLabel1{};
  std::array<std::string, 6> threadLabel2{};
  std::array<std::string, 6> threadLabel3{};
  std::array<std::string, 6> threadRecordText{};
  std::int32_t measurementDisplayOption{};
};

// One selector names the operation while the values for the different operations lie side by side.
// There is no union, so choosing another operation does not disturb the values of the one left.
struct StepImageProcessingSettings {
  std::int32_t imageProcessingOperationSelector{};
  std::int32_t averagingHalfWidth{};
  float imageProcessingParameter1{};
  float imageProcessingParameter2{};
  std::int32_t displayResult{};
  std::int32_t filterHalfWidth{};
  // The colour is three separate bytes. A number outside 0 to 255 does not fit, and SetNumber does
  // not limit it, so a default in the table has to be in range.
  std::uint8_t matteColourRed{};
  std::uint8_t matteColourGreen{};
  std::uint8_t matteColourBlue{};
  // The program file's first image-processing file is the image
  // difference's reference; the matte came later, with its colour.
  std::string referenceImageFile{};
  std::string matteImageFile{};
};

// The region here runs left, right, top, bottom. The outputs are six integers as in
// StepCaptureSettings, which means they too need converting before ProgTbxStep_FireOutputs can
// take them.
struct StepOcrSettings {
  std::int32_t ocrRegionLeft{};
  std::int32_t ocrRegionRight{};
  std::int32_t ocrRegionTop{};
  std::int32_t ocrRegionBottom{};
  float ocrParameter1{};
  float ocrParameter2{};
  float ocrParameter3{};
  std::int32_t ocrCharacterSplittingEnabled{};
  std::int32_t ocrParsingMode{};
  std::int32_t displayResult{};
  std::int32_t failOutputAction{};
  std::int32_t failOutputChannel{};
  std::int32_t failOutputDurationMs{};
  std::int32_t passOutputAction{};
  std::int32_t passOutputChannel{};
  std::int32_t passOutputDurationMs{};
  std::int32_t ocrSetting1{};
  std::int32_t ocrSetting2{};
  std::int32_t ocrSetting3{};
  std::int32_t darkLightParsing{};
  // The width check and the height check are switched separately, and each flag stands directly
  // before its own minimum in pixels.
  std::int32_t verifyCharacterWidth{};
  std::int32_t minimumCharacterWidthPixels{};
  std::int32_t verifyCharacterHeight{};
  std::int32_t minimumCharacterHeightPixels{};
  std::int32_t displayIndividualCharacters{};
  std::int32_t characterSeparationCriterionPixels{};
  std::string characterLibraryFile{};
};

// The pattern region says where the pattern was taken, but the image itself is fbPattern in the
// record's patterns. A reset destroys that image and gives the numbers here their defaults in the
// same call.
struct StepFbMatchSettings {
  OutputTriggerSettings triggers;  // digital-output parts
  float acceptanceThreshold{};
  std::int32_t patternRegionLeft{};
  std::int32_t patternRegionRight{};
  std::int32_t patternRegionTop{};
  std::int32_t patternRegionBottom{};
  std::int32_t searchRegionLeft{};
  std::int32_t searchRegionRight{};
  std::int32_t searchRegionTop{};
  std::int32_t searchRegionBottom{};
  std::int32_t searchRegionDecimation{};
  float searchFbParameter{};
  std::int32_t searchDegreesAveraging{};
  float angularParameter1{};
  float angularParameter2{};
  float directCorrelationCoefficientThreshold{};
  std::int32_t displayResult{};
  std::int32_t onlyDisplayResultPass{};
  std::int32_t savePatternLocationDatumNumber{};
  std::int32_t optimizeNegativeImages{};
  std::int32_t proportionalEdgeWeighting{};
  std::int32_t manualAssistFail{};
  // Dialog choices the program file keeps after the trailer.
  std::int32_t useExistingPattern = 1;
  std::int32_t displayEdgeMap = 0;
};

// Matches StepFbMatchSettings member for member from the triggers to searchRegionDecimation and
// then goes its own way; it has no angle members. Its image is ngcPattern in the record's
// patterns.
struct StepNgcMatchSettings {
  OutputTriggerSettings triggers;  // digital-output parts
  float acceptanceThreshold{};
  std::int32_t patternRegionLeft{};
  std::int32_t patternRegionRight{};
  std::int32_t patternRegionTop{};
  std::int32_t patternRegionBottom{};
  std::int32_t searchRegionLeft{};
  std::int32_t searchRegionRight{};
  std::int32_t searchRegionTop{};
  std::int32_t searchRegionBottom{};
  std::int32_t searchRegionDecimation{};
  std::int32_t displayResult{};
  std::int32_t onlyDisplayResultPass{};
  std::int32_t savePatternLocationDatumNumber{};
  std::int32_t manualAssistFail{};
  // A dialog choice the program file keeps after the trailer.
  std::int32_t useExistingPattern = 1;
};

// One region and one channel with an average, a minimum and a maximum test, each as flag, low
// limit, high limit. StepCaptureSettings holds the same three tests for up to 100 regions.
struct StepColorSettings {
  OutputTriggerSettings triggers;  // digital-output parts
  std::int32_t regionLeft{};
  std::int32_t regionRight{};
  std::int32_t regionTop{};
  std::int32_t regionBottom{};
  std::int32_t displayResult{};
  std::int32_t displayChannel{};
  std::int32_t averageTestEnabled{};
  std::int32_t averageLowLimit{};
  std::int32_t averageHighLimit{};
  std::int32_t minimumTestEnabled{};
  std::int32_t minimumLowLimit{};
  std::int32_t minimumHighLimit{};
  std::int32_t maximumTestEnabled{};
  std::int32_t maximumLowLimit{};
  std::int32_t maximumHighLimit{};
};

// Two members carry other names than their lines in the program file. Match them to the table by
// the remarks beside them, because swapping them would still compile: both are 32-bit integers.
struct StepManipulationSettings {
  StepFont font;
  std::int32_t imageManipulationOperationSelector{};
  std::int32_t evenLineOffset{};
  std::int32_t interlaceMethod{};  // the program file's "odd line offset" line
  std::int32_t displayResult{};
  std::int32_t interpolationSelector{};
  std::int32_t textStringVariableNumber{};
  std::int32_t textPositionSelector{};
  std::uint8_t textColourRed{};
  std::uint8_t textColourGreen{};
  std::uint8_t textColourBlue{};
  std::int32_t textAlignment{};  // the program file's "text size" line
  std::int32_t applyImageDisplayed{};
  // Left, right, bottom, top: bottom stands before top, as in StepCountingSettings.
  std::int32_t applyRegionLeft{};
  std::int32_t applyRegionRight{};
  std::int32_t applyRegionBottom{};
  std::int32_t applyRegionTop{};
};

// The block of kind 10, yet not private to it. ProgTbxStep_RegisterRois reads the taught stage
// position from here for the step it is given, so clearing the block for a step of another kind
// would lose that position.
struct StepCountingSettings {
  // Bottom comes before top. A region copied by position from StepCaptureSettings, which has left,
  // right, top, bottom, would be turned upside down.
  std::int32_t regionLeft{};
  std::int32_t regionRight{};
  std::int32_t regionBottom{};
  std::int32_t regionTop{};
  std::int32_t regionChannel{};
  std::int32_t displayResult{};
  std::int32_t lowerThreshold{};
  std::int32_t upperThreshold{};
  std::int32_t objectAreaLimitsEnabled{};
  float minimumObjectArea{};
  float maximumObjectArea{};
  std::int32_t removeObjectsTouchingLeftBorder{};
  std::int32_t removeObjectsTouchingRightBorder{};
  std::int32_t removeObjectsTouchingBottomBorder{};
  std::int32_t removeObjectsTouchingTopBorder{};
  std::int32_t failOutputAction{};
  std::int32_t failOutputChannel{};
  std::int32_t failOutputDurationMs{};
  std::int32_t passOutputAction{};
  std::int32_t passOutputChannel{};
  std::int32_t passOutputDurationMs{};
  std::int32_t countingOption1{};
  std::int32_t countingOption2{};
  std::int32_t countingOption3{};
  // Each object test is a flag, a lower and an upper limit. Tests 1 to 10 stand here, 11 to 16
  // after the taught positions, 17 and 18 after the counting limits, and 19 after the file name. A
  // loop over the tests therefore needs a list of accessors and cannot step through memory.
  std::int32_t objectTest1Enabled{};
  float objectTest1LowerLimit{};
  float objectTest1UpperLimit{};
  std::int32_t objectTest2Enabled{};
  float objectTest2LowerLimit{};
  float objectTest2UpperLimit{};
  std::int32_t objectTest3Enabled{};
  float objectTest3LowerLimit{};
  float objectTest3UpperLimit{};
  std::int32_t objectTest4Enabled{};
  float objectTest4LowerLimit{};
  float objectTest4UpperLimit{};
  std::int32_t objectTest5Enabled{};
  float objectTest5LowerLimit{};
  float objectTest5UpperLimit{};
  std::int32_t objectTest6Enabled{};
  float objectTest6LowerLimit{};
  float objectTest6UpperLimit{};
  std::int32_t objectTest7Enabled{};
  float objectTest7LowerLimit{};
  float objectTest7UpperLimit{};
  std::int32_t objectTest8Enabled{};
  float objectTest8LowerLimit{};
  float objectTest8UpperLimit{};
  std::int32_t objectTest9Enabled{};
  float objectTest9LowerLimit{};
  float objectTest9UpperLimit{};
  std::int32_t objectTest10Enabled{};
  float objectTest10LowerLimit{};
  float objectTest10UpperLimit{};
  // One taught stage position per axis, written by ProgTbxStep_WriteTaughtStagePosition and
  // already divided by the unit factor. Registration reads entries 0 and 1. The values are 0 when
  // the step was taught without motion control.
  std::array<float, 20> perPointValueSharedImageKinds{};
  std::int32_t objectTest11Enabled{};
  float objectTest11LowerLimit{};
  float objectTest11UpperLimit{};
  std::int32_t objectTest12Enabled{};
  float objectTest12LowerLimit{};
  float objectTest12UpperLimit{};
  std::int32_t objectTest13Enabled{};
  float objectTest13LowerLimit{};
  float objectTest13UpperLimit{};
  std::int32_t objectTest14Enabled{};
  float objectTest14LowerLimit{};
  float objectTest14UpperLimit{};
  std::int32_t objectTest15Enabled{};
  float objectTest15LowerLimit{};
  float objectTest15UpperLimit{};
  std::int32_t objectTest16Enabled{};
  float objectTest16LowerLimit{};
  float objectTest16UpperLimit{};
  std::int32_t numberObjectsTestEnabled{};
  float numberObjectsLowerLimit{};
  float numberObjectsUpperLimit{};
  std::int32_t countingOption4{};
  std::int32_t countingOption5{};
  std::int32_t countingOption6{};
  std::int32_t countingOption7{};
  std::int32_t countingNeighbourhoodPixels{};
  // A flag, a datum number and three floats for x, y and angle belong together, and the two groups
  // for the centre of all objects and the centremost object are built in the same way.
  std::int32_t saveLocationLargestObjectDatum{};
  std::int32_t saveLocationLargestDatumNumber{};
  float coefficientX{};
  float coefficientY{};
  float coefficientAngle{};
  std::int32_t saveCentreAllObjectsExtentsDatum{};
  std::int32_t saveCentreAllObjectsDatumNumber{};
  float saveCentreAllObjectsCorrection1{};
  float saveCentreAllObjectsCorrection2{};
  float saveCentreAllObjectsCorrection3{};
  std::int32_t countingSetting8{};
  std::int32_t countingSetting9{};
  float countingLimit1{};
  float countingLimit2{};
  std::int32_t saveLocationCentremostObjectDatum{};
  std::int32_t saveLocationCentremostDatumNumber{};
  // The numbering runs on from the group of all objects: corrections 4 to 6 have the place here
  // that 1 to 3 have there.
  float saveLocationCentremostCorrection4{};
  float saveLocationCentremostCorrection5{};
  float saveLocationCentremostCorrection6{};
  std::int32_t countingSetting10{};
  float countingLimit3{};
  std::int32_t countingSetting11{};
  float countingLimit4{};
  std::int32_t objectTest17Enabled{};
  float objectTest17LowerLimit{};
  float objectTest17UpperLimit{};
  std::int32_t objectTest18Enabled{};
  float objectTest18LowerLimit{};
  float objectTest18UpperLimit{};
  std::int32_t correctDatumLocationsStageConvergenceError{};
  std::int32_t saveAllObjects{};
  // Not the folder that a reset fills in: ResetWithContext writes the remembered folder to
  // saveImage.folder and leaves this one at its table default.
  std::string saveAllObjectsFolder{};
  std::string saveAllObjectsFileName{};
  std::int32_t objectTest19Enabled{};
  float objectTest19LowerLimit{};
  float objectTest19UpperLimit{};
  std::int32_t resultFlagAreaPercentage{};
  // Integers, although the names read like measured areas, so they cannot hold a fraction.
  // minimumObjectArea2 and maximumObjectArea2 are also separate from the float limits
  // minimumObjectArea and maximumObjectArea near the top of the block.
  std::int32_t totalObjectArea{};
  std::int32_t minimumObjectArea2{};
  std::int32_t maximumObjectArea2{};
  std::int32_t averageObjectArea{};
  std::int32_t averageObjectEquivalentDiam{};
  std::int32_t medianObjectArea{};
  std::int32_t largestObjectArea{};
  std::int32_t largestObjectEquivalentDiam{};
  std::int32_t largestObjectEquivalentRadius{};
  std::int32_t largestObjectPerimeter{};
  std::int32_t largestObjectXAxisProjection{};
  std::int32_t largestObjectYAxisProjection{};
  std::int32_t minimumObjectXAxisProjection{};
  std::int32_t maximumObjectXAxisProjection{};
  std::int32_t minimumObjectYAxisProjection{};
  std::int32_t maximumObjectYAxisProjection{};
  std::int32_t largestObjectMICDiam{};
  std::int32_t largestObjectMCCDiam{};
  std::int32_t smallestObjectEquivalentDiam{};
  double smallestObjectEquivalentCoefficient{};
};

// The additions to the file name are switched one by one, so several can apply at once. The text
// in fileName stays in the record when the string variable is used instead.
struct StepSaveImageSettings {
  std::int32_t addDateFileName{};
  std::int32_t addTimeFileName{};
  std::int32_t addIterationNumberFileName{};
  std::int32_t imageFileFormatSelector{};
  std::int32_t addIncrementalCounterValueFileName{};
  std::int32_t saveImageDisplayed{};
  std::int32_t useStringVariableFileName{};
  std::int32_t stringVariableNumber{};
  // Overwritten by ResetWithContext after the defaults are copied. A default given in the line
  // table would therefore not survive that reset. ProgTbx_ResetStepRecordLike takes the folder
  // from the record it copies.
  std::string folder{};
  std::string fileName{};
};

// Holds the values of the different ways to wait next to each other; waitModeSelector chooses
// among them and the rest stay stored.
struct StepWaitSettings {
  std::int32_t waitModeSelector{};
  // Given to ProgTbxStep_WaitMilliseconds, the initial 0 or a negative number returns at once
  // without a pass through its loop.
  std::int32_t waitDelayMs{};
  std::int32_t waitInputChannel{};
  std::int32_t waitInputLevel{};
  std::int32_t userInputKeepOnlyAlphanumericCharacters{};
  std::int32_t convertUpperCase{};
  std::string message{};
  std::int32_t waitResultVariableVariableNumber{};
  std::int32_t waitResultVariableVariableValue{};
  std::int32_t saveUserInputStringVariable{};
  std::int32_t stringVariableNumber{};
  std::int32_t waitSetting1{};
  std::int32_t waitSetting2{};
  std::int32_t doNotAllowBlankInput{};
  std::int32_t requirePassFailResult{};
  std::int32_t waitSetting3{};
  std::int32_t failOutputAction{};
  std::int32_t failOutputChannel{};
  std::int32_t failOutputDurationMs{};
  std::int32_t passOutputAction{};
  std::int32_t passOutputChannel{};
  std::int32_t passOutputDurationMs{};
};

struct StepOutputSettings {
  std::int32_t outputAction{};
  std::int32_t outputChannel{};
  std::int32_t outputDurationMs{};
  std::int32_t outputModeSelector{};
  // The number of conditions in use out of the 500 places below. With a count of 0 the array holds
  // nothing that applies.
  std::int32_t numberResultVariableConditions{};
  // Named for OR here but for AND in StepJumpSettings, so the same 0 need not mean the same in
  // both blocks. Check the sense before copying conditions from one to the other.
  std::int32_t conditionsCombinedOr{};
  std::int32_t outputLowTrueAndHighFalse{};
  // Five times the room of the array with the same name in StepJumpSettings, which holds 100. A
  // longer list would not fit there.
  std::array<std::int32_t, 500> conditionResultVariableNumber{};
};

// The intensities come in two runs, 1 to 8 and 9 to 12, with an integer flag between them. Code
// that steps through memory from the first float would read the flag as the ninth intensity.
struct StepIlluminationSettings {
  float illuminationIntensity1{};
  float illuminationIntensity2{};
  float illuminationIntensity3{};
  float illuminationIntensity4{};
  float illuminationIntensity5{};
  float illuminationIntensity6{};
  float illuminationIntensity7{};
  float illuminationIntensity8{};
  std::int32_t firstOpeningFlagIlluminationKind{};
  float illuminationIntensity9{};
  float illuminationIntensity10{};
  float illuminationIntensity11{};
  float illuminationIntensity12{};
};

struct StepOpticsSettings {
  float zoomPosition{};
  float focusPosition{};
};

struct StepStatisticsSettings {
  std::int32_t statisticsTestEnabled{};
  // The three limits are text. They have to be converted before ProgTbxStep_SendToDataGroup can
  // take them as floats, and empty text needs a decision of its own.
  std::string statisticsTestMinimum{};
  std::string statisticsTestMaximum{};
  std::string statisticsTestNominal{};
  std::int32_t failOutputAction{};
  std::int32_t failOutputChannel{};
  std::int32_t failOutputDuration{};
  std::int32_t passOutputAction{};
  std::int32_t passOutputChannel{};
  std::int32_t passOutputDuration{};
  // Settings 10 to 13 stand before 1 to 9, because the members follow the table's order. The
  // number in the name says nothing about the place.
  std::int32_t statisticsSetting10{};
  std::int32_t statisticsSetting11{};
  std::int32_t statisticsSetting12{};
  std::int32_t statisticsSetting13{};
  std::int32_t statisticsOperationSelector{};
  std::int32_t sendLineFeedAndCarriageReturnAfter{};
  std::int32_t useStringVariable{};
  std::int32_t stringVariableNumber{};
  std::int32_t statisticsSetting1{};
  std::int32_t statisticsSetting2{};
  std::int32_t statisticsSetting3{};
  std::int32_t statisticsSetting4{};
  std::int32_t statisticsSetting5{};
  std::int32_t statisticsSetting6{};
  std::int32_t statisticsSetting7{};
  std::int32_t statisticsSetting8{};
  std::int32_t statisticsSetting9{};
  // These three are wide and the text after them is narrow, so they need FieldType::kWide and
  // kNarrow respectively. SetNumber casts the pointer to the string type it is told, and the wrong
  // one would corrupt the object.
  std::u16string statisticsText1{};
  std::u16string statisticsText2{};
  std::u16string statisticsText3{};
  std::string text{};
};

// The Motion Control step (kind 17). The program file's generic names carry
// the step's fields:
//   motionSetting1        pause until all motion is complete (0/1)
//   motionSetting2        insert a pause after the move (0/1)
//   motionDelayMs         the pause's duration (ms)
//   motionSetting3        the operation, 0 Move ... 10 Enable/Disable limits
// per axis (20 entries):
//   pointAxisSelectionFlag  the axis takes part
//   pointTargetPosition     target (metres; for a series the shown point)
//   pointMoveFlag           auto-focus after the move
//   pointPointTolerance     auto-focus search range (+/-, metres)
//   pointSpeedPercent, pointParameter1, pointParameter2, pointParameter3
//                           auto-focus region left, right, bottom, top
//                           (image pixels, y up)
//   pointPointOption        auto-focus refreshes the display
//   pointOffset1, pointOffset2, pointOffset3
//                           scan's first corner, second corner (X and Y
//                           only), the offset an "Add offset" adds (metres)
//   convergenceCriterion    the scan's overlap as a fraction (0-1)
//   moveResultSet*          the result variable set on completion (flag,
//                           number 1-500, value)
//   useFieldViewHeight      the scan steps by the field of view's height
//   useBasePosition         a series point becomes the base position
//   setResultVariableCompletion  Set Position moves the defined datums too
// LASER auto-focus (generalsteps' LaserAutoFocusSettings), each field
// keeping its line default:
//   laserAutoFocusSetting1..3   axis to move (1-based), use the spot's
//                               vertical position, reverse polarity
//   laserAutoFocusGrayscaleRange*  the grayscale band (0-255)
//   laserAutoFocusRegionLeft/Right/Bottom/Top  the ROI (pixels, y up)
//   laserAutoFocusCaptureDelayMs  the reference was found (0/1)
//   laserAutoFocusParameter1..2   the reference centroid x, y (pixels)
//   laserAutoFocusDisplayResult   display the result
//   laserAutoFocusDelayMs         delay before the result image (ms)
// The series of points itself is the record's PointSeries.
struct StepMotionSettings {
  std::int32_t motionSetting1{};
  std::int32_t motionSetting2{};
  std::int32_t motionDelayMs{};
  std::int32_t motionSetting3{};
  // Entry i of the per-axis arrays is axis i counted from 0, as in the positions from
  // MotionControl_GetAxisPositions. The 20 places equal kPointSeriesAxes, so a row of the series
  // has one value for each of them.
  std::array<std::int32_t, 20> pointAxisSelectionFlag{};
  // Kept in metres, whereas the taught position in the counting block is divided by the unit
  // factor. The two must be brought to the same unit before they are compared.
  std::array<float, 20> pointTargetPosition{};
  std::array<std::int32_t, 20> pointMoveFlag{};
  std::array<float, 20> pointPointTolerance{};
  // This entry and the three parameters after it make one region per axis. The values 100, 300,
  // 50, 250 mean left 100, right 300, bottom 50 and top 250; with y pointing up, the top is the
  // larger number.
  std::array<std::int32_t, 20> pointSpeedPercent{};
  std::array<std::int32_t, 20> pointParameter1{};
  std::array<std::int32_t, 20> pointParameter2{};
  std::array<std::int32_t, 20> pointParameter3{};
  std::array<std::int32_t, 20> pointPointOption{};
  std::array<float, 20> pointOffset1{};
  std::array<float, 20> pointOffset2{};
  std::array<float, 20> pointOffset3{};
  // A fraction and not a percentage: an overlap of 0.25 leaves 0.75 of the field of view as new
  // ground in each scan step.
  float convergenceCriterion{};
  std::int32_t moveResultSetResultVariable{};
  // The initial 0 lies outside 1 to 500, so a number must be chosen before the flag above is
  // switched on.
  std::int32_t moveResultSetVariableNumber{};
  std::int32_t moveResultSetVariableValue{};
  std::string seriesPointsFile{};
  std::int32_t datumNumber{};
  // Counts axes from 1, while the arrays above count from 0: axis 3 is entry 2.
  std::int32_t laserAutoFocusSetting1{};
  std::int32_t laserAutoFocusSetting2{};
  std::int32_t laserAutoFocusSetting3{};
  float laserAutoFocusGrayscaleRangeMinimum{};
  float laserAutoFocusGrayscaleRangeMaximum{};
  std::int32_t laserAutoFocusRegionLeft{};
  std::int32_t laserAutoFocusRegionRight{};
  std::int32_t laserAutoFocusRegionBottom{};
  std::int32_t laserAutoFocusRegionTop{};
  // Passing this to a wait because of its name would pause for a millisecond at most; the real
  // delay is laserAutoFocusDelayMs.
  std::int32_t laserAutoFocusCaptureDelayMs{};
  float laserAutoFocusParameter1{};
  float laserAutoFocusParameter2{};
  std::int32_t laserAutoFocusDisplayResult{};
  std::int32_t laserAutoFocusDelayMs{};
  std::int32_t captureLiveVideoDuringScanOperation{};
  std::int32_t displayCapturedLiveVideo{};
  std::int32_t useFieldViewHeight{};
  std::int32_t useBasePosition{};
  // Has nothing to do with the result variable, which the moveResultSet members cover.
  std::int32_t setResultVariableCompletion{};
};

// Holds three separate sources for a jump: the conditions, an iteration count and a step number,
// the last two with a flag directly before their value.
struct StepJumpSettings {
  std::int32_t jumpModeSelector{};
  std::int32_t numberResultVariableConditions{};
  std::int32_t combineConditionsAnd{};
  std::int32_t combineJumpTrue{};
  std::int32_t combineRelativeJump{};
  // Room for 100 conditions; numberResultVariableConditions says how many of them apply and must
  // not exceed that.
  std::array<std::int32_t, 100> conditionResultVariableNumber{};
  std::int32_t iterationCountJumpEnabled{};
  std::int32_t iterationCountNumberTimes{};
  std::int32_t jumpStepNumberEnabled{};
  std::int32_t jumpStepStepNumber{};
};

struct StepSelectCameraSettings {
  std::int32_t cameraNumber{};
};

struct StepMessageSettings {
  std::string text{};
};

// The settings for a low and a high input alternate: low action, high action, low channel, high
// channel and so on. Two neighbours thus belong to different levels, and the action, channel and
// duration of one level lie two places apart.
struct StepDigitalInputSettings {
  std::int32_t readChannelNumber{};
  std::int32_t lowOutputAction{};
  std::int32_t highOutputAction{};
  std::int32_t lowOutputChannel{};
  std::int32_t highOutputChannel{};
  std::int32_t lowOutputDurationMs{};
  std::int32_t highOutputDurationMs{};
  std::int32_t lowSetResultVariable{};
  std::int32_t highSetResultVariable{};
  std::int32_t lowVariableNumber{};
  std::int32_t highVariableNumber{};
  std::int32_t highLowValue{};
  std::int32_t highHighValue{};
};

// Result variables are numbered 1 to 500, so the initial number 0 names none.
struct StepResultVariableSettings {
  std::int32_t resultVariableNumber{};
  std::int32_t resultVariableValue{};
};

struct StepTimerSettings {
  std::int32_t timerOperationSelector{};
};

struct StepDataFileSettings {
  std::int32_t dataFileOperationSelector{};
  std::int32_t dataFileWriteModeSelector{};
  std::int32_t prolinkOutputOption{};
  std::string databasePath{};
  std::int32_t modifyProlinkFactorsDatabase{};
  std::int32_t modifyProlinkProlinkSetting{};
  // One factor is spread over eight arrays, four of integers and four of texts, with 15 places
  // each. Index i must mean the same factor in all of them, so inserting or removing one has to
  // shift the eight together.
  std::array<std::int32_t, 15> factorInteger1{};
  std::array<std::int32_t, 15> factorInteger2{};
  std::array<std::int32_t, 15> factorInteger3{};
  std::array<std::int32_t, 15> factorInteger4{};
  std::array<std::string, 15> factorText1{};
  std::array<std::string, 15> factorText2{};
  std::array<std::string, 15> factorText3{};
  std::array<std::string, 15> factorText4{};
  std::int32_t dataFileOption{};
  std::string fileName{};
};

// Kind 25 needs no values of its own. The empty struct still gives it a member in StepKindSettings
// like the other kinds, and as a member it takes up at least one byte.
struct StepExecuteSettings {
};

struct StepCameraCommandSettings {
  std::int32_t firstCarriageReturnFlagCameraCommandKind{};
  std::string commandString{};
  std::int32_t addCarriageReturnAtEndSendString{};
  std::int32_t addCarriageReturnAtEndDelayMs{};
};

struct StepImageBufferSettings {
  std::int32_t imageBufferNumber{};
  std::int32_t displayResult{};
};

// The pattern image is fastFbPattern in the record's patterns. Unlike StepFbMatchSettings and
// StepNgcMatchSettings, this block keeps its outputs as six integers and has no
// OutputTriggerSettings.
struct StepFastFbMatchSettings {
  float acceptanceThreshold{};
  std::int32_t patternRegionLeft{};
  std::int32_t patternRegionRight{};
  std::int32_t patternRegionTop{};
  std::int32_t patternRegionBottom{};
  std::int32_t searchRegionLeft{};
  std::int32_t searchRegionRight{};
  std::int32_t searchRegionTop{};
  std::int32_t searchRegionBottom{};
  std::int32_t searchRegionDecimation{};
  float searchAngularParameter{};
  std::int32_t grayscaleLevelVariationRange{};
  std::int32_t manualAssistFail{};
  std::int32_t failOutputAction{};
  std::int32_t failOutputChannel{};
  std::int32_t failOutputDurationMs{};
  std::int32_t passOutputAction{};
  std::int32_t passOutputChannel{};
  std::int32_t passOutputDurationMs{};
  std::int32_t fastFbOption{};
  std::int32_t fastDisplayResult{};
  std::int32_t onlyDisplayResultPass{};
  std::int32_t fastFbSetting1{};
  std::int32_t fastFbSetting2{};
  std::int32_t fastFbSetting3{};
  std::int32_t savePatternLocationDatumNumber{};
  // Dialog choices the program file keeps after the trailer.
  std::int32_t useExistingPattern = 1;
  std::int32_t displayEdgeMap = 0;
};

// The region is stored as left, right, bottom, top.
struct StepBarcode1dSettings {
  std::int32_t regionLeft{};
  std::int32_t regionRight{};
  std::int32_t regionBottom{};
  std::int32_t regionTop{};
  std::int32_t displayResult{};
  std::int32_t n1dBarcodeSetting1{};
  std::int32_t failOutputAction{};
  std::int32_t failOutputChannel{};
  std::int32_t failOutputDurationMs{};
  std::int32_t passOutputAction{};
  std::int32_t passOutputChannel{};
  std::int32_t passOutputDurationMs{};
  std::int32_t n1dBarcodeSetting2{};
  std::int32_t n1dBarcodeSetting3{};
  std::int32_t n1dBarcodeSetting4{};
  std::int32_t fixedStringLength{};
  std::int32_t fixedStringLength2{};
  std::int32_t n1dBarcodeSetting5{};
  std::int32_t carryOutLocationCalculations{};
  float carryOutMagnitudeThreshold{};
  float carryOutBarcodeParameter{};
};

// Agrees with StepBarcode1dSettings for its first five members. The one-dimensional block then has
// a setting of its own before the outputs, so the two cannot be copied into each other as raw
// memory.
struct StepBarcode2dSettings {
  std::int32_t regionLeft{};
  std::int32_t regionRight{};
  std::int32_t regionBottom{};
  std::int32_t regionTop{};
  std::int32_t displayResult{};
  std::int32_t failOutputAction{};
  std::int32_t failOutputChannel{};
  std::int32_t failOutputDurationMs{};
  std::int32_t passOutputAction{};
  std::int32_t passOutputChannel{};
  std::int32_t passOutputDurationMs{};
  std::int32_t n2dBarcodeSetting1{};
  std::int32_t n2dBarcodeSetting2{};
  std::int32_t n2dBarcodeSetting3{};
  std::int32_t n2dBarcodeSetting4{};
  std::int32_t n2dBarcodeThreshold{};
};

// From regionLeft to removeObjectsTouchingTopBorder this has the same members in the same order as
// StepCountingSettings. The types are unrelated all the same, so values pass between them by
// member.
struct StepThresholdingSettings {
  std::int32_t regionLeft{};
  std::int32_t regionRight{};
  std::int32_t regionBottom{};
  std::int32_t regionTop{};
  std::int32_t regionChannel{};
  std::int32_t displayResult{};
  std::int32_t lowerThreshold{};
  std::int32_t upperThreshold{};
  std::int32_t objectAreaLimitsEnabled{};
  float minimumObjectArea{};
  float maximumObjectArea{};
  std::int32_t removeObjectsTouchingLeftBorder{};
  std::int32_t removeObjectsTouchingRightBorder{};
  std::int32_t removeObjectsTouchingBottomBorder{};
  std::int32_t removeObjectsTouchingTopBorder{};
  std::int32_t thresholdingSetting1{};
  std::int32_t thresholdingSetting2{};
  std::int32_t thresholdingSetting3{};
  std::int32_t thresholdingSetting4{};
  std::int32_t thresholdingNeighbourhoodPixels{};
  // The object and background colours are a flag followed by three bytes. The overlay colour at
  // the end has no flag. Alignment usually leaves a gap after three bytes, so comparing two blocks
  // byte by byte can report a difference where the values agree.
  std::int32_t setObjectColour{};
  std::uint8_t objectColourRed{};
  std::uint8_t objectColourGreen{};
  std::uint8_t objectColourBlue{};
  std::int32_t setBackgroundColour{};
  std::uint8_t backgroundColourRed{};
  std::uint8_t backgroundColourGreen{};
  std::uint8_t backgroundColourBlue{};
  std::uint8_t overlayColourRed{};
  std::uint8_t overlayColourGreen{};
  std::uint8_t overlayColourBlue{};
};

struct StepRecallSettings {
  std::int32_t settingsToolboxButtonNumber{};
};

struct StepAnalogInputSettings {
  std::int32_t analogInputChannel{};
  // The initial 0 cannot serve as a divisor, so an average needs a count of at least 1.
  std::int32_t numberReadingsAverage{};
  // The gaps are one fewer than the readings: five readings 20 ms apart span 80 ms.
  std::int32_t intervalBetweenReadingsMs{};
  // Maximum, minimum, nominal, the same order as in the thread tests and the reverse of what
  // ProgTbxStep_SendToDataGroup takes.
  float intervalBetweenMaximumValue{};
  float intervalBetweenMinimumValue{};
  float nominalValueFloat3f{};
  std::int32_t failOutputAction{};
  std::int32_t failOutputChannel{};
  std::int32_t failOutputDurationMs{};
  std::int32_t passOutputAction{};
  std::int32_t passOutputChannel{};
  std::int32_t passOutputDurationMs{};
  std::int32_t analogSetting1{};
  std::int32_t analogSetting2{};
  std::int32_t analogSetting3{};
  float gainCoefficient{};
};

struct StepLibraryCallSettings {
  std::string libraryFile{};
  std::string procedureName{};
  // Both counts are limited to the 40 places of the lists below.
  std::int32_t inputCount{};
  std::int32_t outputCount{};
  std::int32_t librarySetting{};
  // List B stands before list A for the inputs and for the outputs, so filling them by position in
  // the order A, B would exchange them.
  std::array<std::int32_t, 40> inputListB{};
  std::array<std::int32_t, 40> inputListA{};
  std::array<std::int32_t, 40> outputListB{};
  std::array<std::int32_t, 40> outputListA{};
};

// The text and the file path are separate members, so changing outputSourceSelector loses neither.
struct StepComPortSettings {
  std::int32_t comPortNumber{};
  std::int32_t outputSourceSelector{};
  std::int32_t comOutputOption{};
  std::string characterString{};
  std::string file{};
};

struct StepOverlaySettings {
  std::int32_t imageOverlayOperationSelector{};
  std::int32_t imageOverlayOverlaySetting{};
  std::int32_t imageOverlayDisplayResult{};
  std::int32_t keepAllOffsetsAndSettings{};
  // Three flags for x, y and angle, followed by three tolerances in the same order. The names of
  // the tolerances all start with angleTolerance, but the first goes with xToleranceTestEnabled
  // and the second with yToleranceTestEnabled.
  std::int32_t xToleranceTestEnabled{};
  std::int32_t yToleranceTestEnabled{};
  std::int32_t angleToleranceTestEnabled{};
  float angleToleranceXTolerance{};
  float angleToleranceYTolerance{};
  float angleToleranceAngleTolerance{};
  std::int32_t overlayReferencePointSelector{};
  float referenceXOffset{};
  float referenceYOffset{};
  std::int32_t failOutputAction{};
  std::int32_t failOutputChannel{};
  std::int32_t failOutputDurationMs{};
  std::int32_t passOutputAction{};
  std::int32_t passOutputChannel{};
  std::int32_t passOutputDurationMs{};
  std::int32_t overlayOutputSetting1{};
  std::int32_t overlayOutputSetting2{};
  std::int32_t overlayOutputSetting3{};
  float autoPassFailEdgeThreshold0255{};
  // Built like the tolerance tests above: three flags, then three values for x, y and angle that
  // share a prefix.
  std::int32_t xTestEnabled{};
  std::int32_t yTestEnabled{};
  std::int32_t angleTestEnabled{};
  float angleXOffset{};
  float angleYOffset{};
  float angleAngleOffset{};
  std::int32_t angleOverlaySetting{};
  float angleOverlayMaximum{};
  float angleOverlayMinimum{};
  float angleOverlayNominal{};
  // Set 1 has its flag and count before its buffers, set 2 after them. Each set has room for 10
  // buffers, so neither count may exceed that.
  std::int32_t set1UseMultipleImages{};
  std::int32_t set1NumberImages{};
  std::array<std::int32_t, 10> set1ImageBuffers{};
  std::array<std::int32_t, 10> set2ImageBuffers{};
  std::int32_t set2UseMultipleImages{};
  std::int32_t set2NumberImages{};
  std::int32_t setAutoPassFailEdgeThreshold{};
  std::int32_t setEdgeSearchRange{};
  float searchRangeFactor{};
  std::int32_t afterAutoAlignRotationRotatePartBy{};
  std::int32_t afterAutoAlignRotationRotateOverlaySetting{};
  std::int32_t overlaySetting{};
  std::int32_t outputEdgePositionsCsvFile{};
  std::int32_t appendDateAndTimeFileName{};
  // The variable's number comes before its flag here; StepSaveImageSettings has the flag first.
  std::int32_t stringVariableNumber{};
  std::int32_t useStringVariableFileName{};
  std::string csvOutputFile{};
  // Wide text, while csvOutputFile above is narrow. One cannot be assigned to the other without a
  // conversion.
  std::u16string cadFile{};
};

// The regions put bottom before top, in contrast to the other pattern-matching blocks, which have
// top before bottom. The image is invariantPattern in the record's patterns.
struct StepInvariantMatchSettings {
  std::int32_t patternRegionLeft{};
  std::int32_t patternRegionRight{};
  std::int32_t patternRegionBottom{};
  std::int32_t patternRegionTop{};
  std::int32_t searchRegionLeft{};
  std::int32_t searchRegionRight{};
  std::int32_t searchRegionBottom{};
  std::int32_t searchRegionTop{};
  std::int32_t failOutputAction{};
  std::int32_t failOutputChannel{};
  std::int32_t failOutputDurationMs{};
  std::int32_t passOutputAction{};
  std::int32_t passOutputChannel{};
  std::int32_t passOutputDurationMs{};
  std::int32_t passOutputDisplayResult{};
  std::int32_t onlyDisplayResultPass{};
  std::int32_t invariantBasedSetting1{};
  std::int32_t invariantBasedSetting2{};
  std::int32_t invariantBasedSetting3{};
  std::int32_t savePatternLocationDatumNumber{};
  std::int32_t savePatternLocationDatumChannel{};
  float savePatternLocationLowerThreshold{};
  float savePatternLocationUpperThreshold{};
  std::int32_t invariantBasedSetting4{};
  std::int32_t invariantBasedSetting5{};
  float blobAgreementParameter1{};
  float blobAgreementParameter2{};
  float blobAgreementParameter3{};
  float blobAgreementParameter4{};
  float blobAgreementParameter5{};
  float blobAgreementParameter6{};
};

struct StepTextStringSettings {
  std::int32_t textStringSourceSelector{};
  std::int32_t dataGroupNumber{};
  std::string text{};
  std::int32_t dataGroupNumber2{};
};

struct StepCoordinateSystemSettings {
  std::int32_t coordinateSystemNumber{};
};

// The texts of this block are wide, so their table entries need FieldType::kWide. A narrow string
// from another block has to be converted first.
struct StepVariablesSettings {
  std::int32_t variableKindSelector{};
  std::int32_t variableVariableNumber{};
  std::u16string valueText{};
  std::int32_t dataGroupOutput{};
  std::int32_t dataGroupNumber{};
  std::int32_t variableSetting1{};
  std::int32_t variableSetting2{};
  std::int32_t variableSetting3{};
  std::int32_t variableSetting4{};
  std::int32_t variableSetting5{};
  std::int32_t variableSetting6{};
  std::int32_t variableSetting7{};
  std::int32_t includeDelimiter1{};
  // A single UTF-16 unit, so a character that needs two cannot be a delimiter. Through
  // FieldType::kChar its default is written as a number: 44 gives a comma.
  char16_t delimiter1{};
  std::int32_t includeDelimiter2{};
  char16_t delimiter2{};
  std::u16string variableText2{};
  std::u16string variableText3{};
  std::u16string variableText4{};
  std::int32_t variableSetting8{};
};

// The pause has a single message text; the flags around it govern its display, so switching them
// off does not erase the text.
struct StepPauseSettings {
  std::int32_t displayMessage{};
  std::int32_t activateCurrentManualMeasurementImmediatelyPause{};
  std::string message{};
  std::int32_t displayMessageBeforePausing{};
  std::int32_t saveCopyImage{};
  std::int32_t pauseSetting1{};
  std::int32_t automaticallyResumeAfterUserDefinedTime{};
  std::int32_t pauseSetting2{};
  std::int32_t allowUserIndicateWhetherPause{};
};

// The Datums step (generalsteps/datums_step.h reads them by meaning).
struct StepDatumsSettings {
  std::int32_t datumsSourceSelector{};  // file operation: 0 clear, 1 accumulate, 2 step through
  std::int32_t datumsDatumNumber{};     // the datum the file operations append or load (1-500)
  std::string datumsFile{};             // the datums file's path
  // Has a place for each of the 20 axes like the other per-axis arrays, although just X and Y are
  // offered, so the index remains the axis number counted from 0.
  std::array<std::int32_t, 20> entryNumber{};  // datum management: 1 sets this axis (X and Y offered)
  // Doubles in metres, not divided by a unit factor as the taught stage position is. An entry
  // counts when entryNumber at the same index is 1; a 0 by itself does not say that the axis is
  // unset.
  std::array<double, 20> entryValue{};         // datum management: the axis' stage value in metres
  // Kept apart from datumsDatumNumber, so the two modes do not overwrite each other's number. With
  // datumsSetting2 at 1 the file operations use datumsDatumNumber; with 0 this one applies.
  std::int32_t datumsSetting1{};  // datum management's datum number (1-500)
  std::int32_t datumsSetting2{};  // 1 "Datum File Operations", 0 "Datum Management"
  std::int32_t datumsSetting3{};  // centre the datum at 0 the field of view's centre, 1 its zero offsets
};

// Empty like StepExecuteSettings, and there for the same reason: kind 43 has its member in
// StepKindSettings.
struct StepCircleLocatorSettings {
};

struct StepReorientationSettings {
  std::int32_t correctionSchemeSelector{};
  std::int32_t datumNumberA1P1Error{};
  std::int32_t datumNumberA1A2P2{};
  std::int32_t datumNumberA1A3P5{};
  std::int32_t datumNumberA1B1P3{};
  std::int32_t datumNumberA1B2P4{};
  std::int32_t datumNumberA1C1P6{};
  std::int32_t datumNumberP2xError{};
  std::int32_t datumNumberP4yError{};
  // Six datum rows by five stage axes make the 30 places. A sixth axis or a seventh row would need
  // a larger array.
  std::array<float, 30> referenceTable{};
  std::int32_t partReorientationSetting{};
  float reorientationValue1{};
  float reorientationValue2{};
  float reorientationValue3{};
  float reorientationValue4{};
  float reorientationValue5{};
  float reorientationValue6{};
  // Factor n belongs to reorientationValue n, so the two groups of six must be reordered together.
  float correctionFactor1{};
  float correctionFactor2{};
  float correctionFactor3{};
  float correctionFactor4{};
  float correctionFactor5{};
  float correctionFactor6{};
};

struct StepMinMaxSettings {
  std::int32_t minMaxOperationSelector{};
  std::int32_t minMaxValueSelector{};
  std::int32_t disregardFirstAndLastDataPoints{};
  // Counts from 1, so subtract 1 before indexing an array of axis positions: axis 2 is entry 1,
  // and the initial 0 would give -1.
  std::int32_t disregardFirstAndLastAxisNumber{};
  std::int32_t dataGroupNumber{};
  // Maximum, nominal, minimum: here the nominal value stands in the middle, unlike in the other
  // blocks with limits, so pass the three on by name.
  float dataGroupMaximum{};
  float dataGroupNominal{};
  float dataGroupMinimum{};
  std::int32_t failOutputAction{};
  std::int32_t failOutputChannel{};
  std::int32_t failOutputDurationMs{};
  std::int32_t passOutputAction{};
  std::int32_t passOutputChannel{};
  std::int32_t passOutputDurationMs{};
  std::int32_t minMaxOutputSetting1{};
  std::int32_t minMaxOutputSetting2{};
  std::int32_t minMaxOutputSetting3{};
};

struct StepMeasurementToolboxSettings {
  std::int32_t measurementToolboxSetting{};
  std::int32_t setMeasurementToolboxButtonNumber{};
  std::int32_t setMeasurementToolboxButtonNumber2{};
  std::u16string toolboxFile{};
};

// The zeros these members start with name no datum and no axis, since both are counted from 1.
// They have to be replaced before the step can work with them.
struct StepClockingSettings {
  std::int32_t clockingAxis1{};  // datum of the first arbor extent (1-500)
  std::int32_t clockingAxis2{};  // datum of the second arbor extent
  std::int32_t clockingAxis3{};  // datum of the point to centre
  std::int32_t clockingClockingDirection{};  // polarity: 0 forward, 1 reverse
  std::int32_t clockingAxisNumber{};  // the axis, 1 to the axis count
};

struct StepUnitsSettings {
  std::int32_t unitsSetting1{};
  std::int32_t unitsSetting2{};
  std::int32_t unitsSetting3{};
  std::int32_t unitsSetting4{};
};

// A record holds the blocks of all kinds at once and not just that of its own, so the whole can be
// copied in one assignment, as both ways of resetting do. A member added to a block is copied
// without further code, but its default is its initialiser unless kStepLines or kStepExtras lists
// it. The size counts, because a program has an array of kMaxSteps records.
struct StepKindSettings {
  StepSharedSettings shared;
  // ProgTbxStep_RegisterRois reads this to move a step's regions with the part, and
  // ProgTbxStep_EditRegistration replaces it as a whole once its dialog is accepted.
  RegistrationSettings registration;
  // The kind numbers beside the members are the values of the record's kind. A reset sets
  // kStepImageCapture, so this is the block that applies to a blank step.
  StepCaptureSettings capture;  // kind 1
  StepAlignSettings align;  // kind 2
  StepMeasSettings meas;  // kind 3
  StepImageProcessingSettings imageProcessing;  // kind 4
  StepOcrSettings ocr;  // kind 5
  StepFbMatchSettings fbMatch;  // kind 6
  StepNgcMatchSettings ngcMatch;  // kind 7
  StepColorSettings color;  // kind 8
  StepManipulationSettings manipulation;  // kind 9
  StepCountingSettings counting;  // kind 10
  StepSaveImageSettings saveImage;  // kind 11
  StepWaitSettings wait;  // kind 12
  StepOutputSettings output;  // kind 13
  StepIlluminationSettings illumination;  // kind 14
  StepOpticsSettings optics;  // kind 15
  StepStatisticsSettings statistics;  // kind 16
  StepMotionSettings motion;  // kind 17
  StepJumpSettings jump;  // kind 18
  StepSelectCameraSettings selectCamera;  // kind 19
  StepMessageSettings message;  // kind 20
  StepDigitalInputSettings digitalInput;  // kind 21
  StepResultVariableSettings resultVariable;  // kind 22
  StepTimerSettings timer;  // kind 23
  StepDataFileSettings dataFile;  // kind 24
  StepExecuteSettings execute;  // kind 25
  StepCameraCommandSettings cameraCommand;  // kind 26
  StepImageBufferSettings imageBuffer;  // kind 27
  StepFastFbMatchSettings fastFbMatch;  // kind 28
  StepBarcode1dSettings barcode1d;  // kind 29
  StepBarcode2dSettings barcode2d;  // kind 30
  StepThresholdingSettings thresholding;  // kind 31
  StepRecallSettings recall;  // kind 32
  StepAnalogInputSettings analogInput;  // kind 33
  StepLibraryCallSettings libraryCall;  // kind 34
  StepComPortSettings comPort;  // kind 35
  StepOverlaySettings overlay;  // kind 36
  StepInvariantMatchSettings invariantMatch;  // kind 37
  StepTextStringSettings textString;  // kind 38
  StepCoordinateSystemSettings coordinateSystem;  // kind 39
  StepVariablesSettings variables;  // kind 40
  StepPauseSettings pause;  // kind 41
  StepDatumsSettings datums;  // kind 42
  StepCircleLocatorSettings circleLocator;  // kind 43
  StepReorientationSettings reorientation;  // kind 44
  StepMinMaxSettings minMax;  // kind 45
  StepMeasurementToolboxSettings measurementToolbox;  // kind 46
  StepClockingSettings clocking;  // kind 47
  StepUnitsSettings units;  // kind 48
};

}  // namespace app

// Which generic fields hold the settings of two kinds whose lines do not
// name them plainly.
//
// Part Reorientation (kind 44): correctionSchemeSelector is the correction
// scheme (0-3) and partReorientationSetting the operation (0-11), as the
// names say (both lines default to 0, so the defaults do not decide it);
// datumNumber* the eight error variables (A1 / P1, A2 / P2, A3 / P5,
// B1 / P3, B2 / P4, C1 / P6, P2X, P4Y); referenceTable the datum rows A1 ...
// C1 by stage axes 1-5; reorientationValue1-6 the offsets of Dx ... Rz;
// correctionFactor1-6 their "C.F." (generalsteps/reorientation_step.h).
//
// Min / Max Tool (kind 45): dataGroupNumber the examined group,
// minMaxOperationSelector what to find (0 minimum, 1 maximum),
// minMaxValueSelector "Move axis to position of extremum",
// disregardFirstAndLastAxisNumber the 1-based axis, and
// minMaxOutputSetting1-3 the data-group output (send, group, which
// results). Taken so because its line defaults (1, 0, axis 0) then make a
// new step find the maximum and move nothing: the other reading would move
// the stage by default. An axis 0 is reported when a move is asked for
// (generalsteps/minmax_step.h).
