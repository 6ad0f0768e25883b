// The step block of the program file, line by line: every value's place,
// written form, version gate and default. Writer, reader and reset all
// walk this table; step_settings.h lists the fields in the same order.
#include "runtime/step_lines.h"

#include <cfloat>
#include <cstdint>
#include <iterator>

namespace app {
namespace {

// A text line has one entry, and RefText hands out the place together with its room, here 256
// characters. The entry gives no number format, because the text is the line's whole content. Its
// row carries the kDisplayName mark, so the name gets handling the other text lines do not. Like
// the other places, this one is found by a function that captures nothing and is given the StepIo
// at call time, so one constant table serves whichever record is being written, read or reset.
const ValueDesc kLine1[] = {{[](StepIo& io, int) { return RefText(io.rec.displayName, 256); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine2[] = {
  {[](StepIo& io, int) { return Ref(io.rec.kind); }, "%d", -1.0, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.captureMode); }, "%d", -1.0, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.triggerSignal); }, "%d", -1.0, kNumber, 3.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.ocrRegionLeft); }, "%d", -1.0, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.ocrRegionRight); }, "%d", -1.0, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.ocrRegionTop); }, "%d", -1.0, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.ocrRegionBottom); }, "%d", -1.0, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.ocrParameter1); }, "%f", -1.0, kNumber, 0.55, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.ocrParameter2); }, "%f", -1.0, kNumber, 0.9, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.ocrParameter3); }, "%f", -1.0, kNumber, 2.1, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.ocrCharacterSplittingEnabled); }, "%d", -1.0, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.pattern1RegionLeft); }, "%d", -1.0, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.pattern1RegionRight); }, "%d", -1.0, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.pattern1RegionTop); }, "%d", -1.0, kNumber, 430.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.pattern1RegionBottom); }, "%d", -1.0, kNumber, 330.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.searchRegion1Left); }, "%d", -1.0, kNumber, 20.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.searchRegion1Right); }, "%d", -1.0, kNumber, 230.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.searchRegion1Top); }, "%d", -1.0, kNumber, 460.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.searchRegion1Bottom); }, "%d", -1.0, kNumber, 300.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.pattern2RegionLeft); }, "%d", -1.0, kNumber, 340.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.pattern2RegionRight); }, "%d", -1.0, kNumber, 500.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.pattern2RegionTop); }, "%d", -1.0, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.pattern2RegionBottom); }, "%d", -1.0, kNumber, 70.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.searchRegion2Left); }, "%d", -1.0, kNumber, 310.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.searchRegion2Right); }, "%d", -1.0, kNumber, 530.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.searchRegion2Top); }, "%d", -1.0, kNumber, 230.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.searchRegion2Bottom); }, "%d", -1.0, kNumber, 40.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.imageProcessing.imageProcessingOperationSelector); }, "%d", -1.0, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.imageProcessing.averagingHalfWidth); }, "%d", -1.0, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.imageProcessing.imageProcessingParameter1); }, "%f", -1.0, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.imageProcessing.imageProcessingParameter2); }, "%f", -1.0, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.imageManipulationOperationSelector); }, "%d", -1.0, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.decimation); }, "%d", -1.0, kNumber, 20.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.alignmentAcceptanceThreshold); }, "%f", -1.0, kNumber, 0.3, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.alignmentDegreesAveraging); }, "%d", -1.0, kNumber, 10.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.alignmentAngularParameter1); }, "%f", -1.0, kNumber, 5.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.alignmentAngularParameter2); }, "%f", -1.0, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.alignmentAngularParameter3); }, "%f", -1.0, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.alignmentAngularInterpolationSelector); }, "%d", -1.0, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.ocrParsingMode); }, "%d", 2.005, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.acceptanceThreshold); }, "%f", 2.045, kNumber, 0.75, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.patternRegionLeft); }, "%d", 2.045, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.patternRegionRight); }, "%d", 2.045, kNumber, 150.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.patternRegionTop); }, "%d", 2.045, kNumber, 150.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.patternRegionBottom); }, "%d", 2.045, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.searchRegionLeft); }, "%d", 2.045, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.searchRegionRight); }, "%d", 2.045, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.searchRegionTop); }, "%d", 2.045, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.searchRegionBottom); }, "%d", 2.045, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.searchRegionDecimation); }, "%d", 2.045, kNumber, 20.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.searchFbParameter); }, "%f", 2.045, kNumber, 0.3, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.searchDegreesAveraging); }, "%d", 2.045, kNumber, 10.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.angularParameter1); }, "%f", 2.045, kNumber, 5.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.angularParameter2); }, "%f", 2.045, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.directCorrelationCoefficientThreshold); }, "%f", 2.045, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.acceptanceThreshold); }, "%f", 2.065, kNumber, 0.9, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.patternRegionLeft); }, "%d", 2.065, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.patternRegionRight); }, "%d", 2.065, kNumber, 150.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.patternRegionTop); }, "%d", 2.065, kNumber, 150.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.patternRegionBottom); }, "%d", 2.065, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.searchRegionLeft); }, "%d", 2.065, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.searchRegionRight); }, "%d", 2.065, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.searchRegionTop); }, "%d", 2.065, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.searchRegionBottom); }, "%d", 2.065, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.searchRegionDecimation); }, "%d", 2.065, kNumber, 10.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.evenLineOffset); }, "%d", 2.065, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.interlaceMethod); }, "%d", 2.065, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.displayResult); }, "%d", 2.065, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.displayResult); }, "%d", 2.065, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.displayResult); }, "%d", 2.065, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.displayResult); }, "%d", 2.065, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.imageProcessing.displayResult); }, "%d", 2.065, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.displayResult); }, "%d", 2.065, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.displayResult); }, "%d", 2.065, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.onlyDisplayResultPass); }, "%d", 2.065, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.onlyDisplayResultPass); }, "%d", 2.065, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.interpolationSelector); }, "%d", 2.075, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.regionLeft); }, "%d", 2.095, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.regionRight); }, "%d", 2.095, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.regionTop); }, "%d", 2.095, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.regionBottom); }, "%d", 2.095, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.displayResult); }, "%d", 2.095, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.displayChannel); }, "%d", 2.095, kNumber, 3.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.averageTestEnabled); }, "%d", 2.095, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.averageLowLimit); }, "%d", 2.095, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.averageHighLimit); }, "%d", 2.095, kNumber, 255.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.minimumTestEnabled); }, "%d", 2.095, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.minimumLowLimit); }, "%d", 2.095, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.minimumHighLimit); }, "%d", 2.095, kNumber, 255.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.maximumTestEnabled); }, "%d", 2.095, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.maximumLowLimit); }, "%d", 2.095, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.color.maximumHighLimit); }, "%d", 2.095, kNumber, 255.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementCode); }, "%d", 2.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberRegionsInterest); }, "%d", 2.225, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberDisplayResult); }, "%d", 2.225, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine3[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionLeft[k]); }, "%d", 2.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionRight[k]); }, "%d", 2.225, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionTop[k]); }, "%d", 2.225, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionBottom[k]); }, "%d", 2.225, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine4[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.minimumValue); }, "%.12f", 2.255, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.maximumValue); }, "%.12f", 2.255, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.nominalValue); }, "%.12f", 10.215, kNumber, 0.000381, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.triggerInputChannel); }, "%d", 2.255, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.triggerTriggerLevel); }, "%d", 2.255, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.meas.triggers.onFail.outputAction); }, "%d", 2.255, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.meas.triggers.onFail.channel); }, "%d", 2.255, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.meas.triggers.onFail.durationMs); }, "%d", 2.255, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.meas.triggers.onPass.outputAction); }, "%d", 2.255, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.meas.triggers.onPass.channel); }, "%d", 2.255, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.meas.triggers.onPass.durationMs); }, "%d", 2.255, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.color.triggers.onFail.outputAction); }, "%d", 2.255, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.color.triggers.onFail.channel); }, "%d", 2.255, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.color.triggers.onFail.durationMs); }, "%d", 2.255, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.color.triggers.onPass.outputAction); }, "%d", 2.255, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.color.triggers.onPass.channel); }, "%d", 2.255, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.color.triggers.onPass.durationMs); }, "%d", 2.255, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.fbMatch.triggers.onFail.outputAction); }, "%d", 2.255, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.fbMatch.triggers.onFail.channel); }, "%d", 2.255, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.fbMatch.triggers.onFail.durationMs); }, "%d", 2.255, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.fbMatch.triggers.onPass.outputAction); }, "%d", 2.255, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.fbMatch.triggers.onPass.channel); }, "%d", 2.255, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.fbMatch.triggers.onPass.durationMs); }, "%d", 2.255, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.ngcMatch.triggers.onFail.outputAction); }, "%d", 2.255, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.ngcMatch.triggers.onFail.channel); }, "%d", 2.255, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.ngcMatch.triggers.onFail.durationMs); }, "%d", 2.255, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.ngcMatch.triggers.onPass.outputAction); }, "%d", 2.255, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.ngcMatch.triggers.onPass.channel); }, "%d", 2.255, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.ngcMatch.triggers.onPass.durationMs); }, "%d", 2.255, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.imageProcessing.filterHalfWidth); }, "%d", 2.325, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.saveImage.addDateFileName); }, "%d", 2.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.saveImage.addTimeFileName); }, "%d", 2.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.saveImage.addIterationNumberFileName); }, "%d", 2.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.saveImage.imageFileFormatSelector); }, "%d", 2.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.delayBetweenTriggerAndCaptureMs); }, "%d", 2.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.numberSmartCaptureRegions); }, "%d", 2.325, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine5[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.smartCaptureRegionLeft[k]); }, "%d", 2.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.smartCaptureRegionRight[k]); }, "%d", 2.325, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.smartCaptureRegionTop[k]); }, "%d", 2.325, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.smartCaptureRegionBottom[k]); }, "%d", 2.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.smartCaptureRegionChannel[k]); }, "%d", 2.325, kNumber, 3.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.regionAverageTestEnabled[k]); }, "%d", 2.325, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.averageLowLimit[k]); }, "%d", 2.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.averageHighLimit[k]); }, "%d", 2.325, kNumber, 255.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.regionMinimumTestEnabled[k]); }, "%d", 2.325, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.minimumLowLimit[k]); }, "%d", 2.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.minimumHighLimit[k]); }, "%d", 2.325, kNumber, 255.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.regionMaximumTestEnabled[k]); }, "%d", 2.325, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.maximumLowLimit[k]); }, "%d", 2.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.maximumHighLimit[k]); }, "%d", 2.325, kNumber, 255.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine6[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.interlaceCorrection); }, "%d", 2.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.refreshDisplay); }, "%d", 2.325, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.waitUserInputConvertUpperCase); }, "%d", 2.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.keepOnlyAlphanumericCharacters); }, "%d", 2.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.regionLeft); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.regionRight); }, "%d", 2.365, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.regionBottom); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.regionTop); }, "%d", 2.365, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.regionChannel); }, "%d", 2.365, kNumber, 3.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.displayResult); }, "%d", 2.365, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.lowerThreshold); }, "%d", 2.365, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.upperThreshold); }, "%d", 2.365, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectAreaLimitsEnabled); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.minimumObjectArea); }, "%.10f", -1.0, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.maximumObjectArea); }, "%.10f", -1.0, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.removeObjectsTouchingLeftBorder); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.removeObjectsTouchingRightBorder); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.removeObjectsTouchingBottomBorder); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.removeObjectsTouchingTopBorder); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.failOutputAction); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.failOutputChannel); }, "%d", 2.365, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.failOutputDurationMs); }, "%d", 2.365, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.passOutputAction); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.passOutputChannel); }, "%d", 2.365, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.passOutputDurationMs); }, "%d", 2.365, kNumber, 50.0, nullptr, nullptr, false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "1", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingOption1); }, "%d", 2.365, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingOption2); }, "%d", 2.365, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingOption3); }, "%d", 2.365, kNumber, 1.0, nullptr, nullptr, false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "1", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest1Enabled); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest1LowerLimit); }, "%.10f", -1.0, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest1UpperLimit); }, "%.10f", -1.0, kNumber, 50.0, nullptr, nullptr, false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "1", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest2Enabled); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest2LowerLimit); }, "%.10f", -1.0, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest2UpperLimit); }, "%.10f", -1.0, kNumber, 0.000508, nullptr, nullptr, false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "1", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest3Enabled); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest3LowerLimit); }, "%.10f", 2.365, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest3UpperLimit); }, "%.10f", -1.0, kNumber, 0.000508, nullptr, nullptr, false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "1", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest4Enabled); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest4LowerLimit); }, "%.10f", 2.365, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest4UpperLimit); }, "%.10f", 2.365, kNumber, 0.000508, nullptr, nullptr, false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "1", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest5Enabled); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest5LowerLimit); }, "%.10f", 2.365, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest5UpperLimit); }, "%.10f", 2.365, kNumber, 0.000508, nullptr, nullptr, false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "1", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest6Enabled); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest6LowerLimit); }, "%.10f", 2.365, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest6UpperLimit); }, "%.10f", 2.365, kNumber, 0.000508, nullptr, nullptr, false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "1", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest7Enabled); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest7LowerLimit); }, "%.10f", 2.365, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest7UpperLimit); }, "%.10f", 2.365, kNumber, 0.000508, nullptr, nullptr, false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "1", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest8Enabled); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest8LowerLimit); }, "%.10f", 2.365, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest8UpperLimit); }, "%.10f", 2.365, kNumber, 0.000508, nullptr, nullptr, false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "1", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest9Enabled); }, "%d", 2.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest9LowerLimit); }, "%.10f", 2.365, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest9UpperLimit); }, "%.10f", 2.365, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest10Enabled); }, "%d", 8.625, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest10LowerLimit); }, "%.10f", 8.625, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest10UpperLimit); }, "%.10f", 8.625, kNumber, 0.000508, nullptr, nullptr, false, false},
};
const ValueDesc kLine7[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.waitModeSelector); }, "%d", 2.375, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.waitDelayMs); }, "%d", 2.375, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.waitInputChannel); }, "%d", 2.375, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.waitInputLevel); }, "%d", 2.375, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.output.outputAction); }, "%d", 2.375, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.output.outputChannel); }, "%d", 2.375, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.output.outputDurationMs); }, "%d", 2.375, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.userInputKeepOnlyAlphanumericCharacters); }, "%d", 2.375, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.convertUpperCase); }, "%d", 2.375, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.shared.resultTriggers.onPass.setVariable); }, "%d", 2.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.shared.resultTriggers.onPass.variable); }, "%d", 2.405, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.shared.resultTriggers.onPass.value); }, "%d", 2.405, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.shared.resultTriggers.onFail.setVariable); }, "%d", 2.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.shared.resultTriggers.onFail.variable); }, "%d", 2.405, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.shared.resultTriggers.onFail.value); }, "%d", 2.405, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.output.outputModeSelector); }, "%d", 2.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.output.numberResultVariableConditions); }, "%d", 2.405, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.output.conditionsCombinedOr); }, "%d", 2.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.output.outputLowTrueAndHighFalse); }, "%d", 2.405, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine8[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.output.conditionResultVariableNumber[k]); }, "%d", 2.405, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine9[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.illumination.illuminationIntensity1); }, "%.10f", 2.445, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.illumination.illuminationIntensity2); }, "%.10f", 2.445, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.illumination.illuminationIntensity3); }, "%.10f", 2.445, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.illumination.illuminationIntensity4); }, "%.10f", 2.445, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.optics.zoomPosition); }, "%.10f", 2.445, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.optics.focusPosition); }, "%.10f", 2.445, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker1Kind); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker2Kind); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.returnedValueSelector); }, "%d", 2.455, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberMarker1Regions); }, "%d", 2.455, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberMarker2Regions); }, "%d", 2.455, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine10[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker1RegionLeft[k]); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker1RegionRight[k]); }, "%d", 2.455, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker1RegionTop[k]); }, "%d", 2.455, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker1RegionBottom[k]); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine11[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker2RegionLeft[k]); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker2RegionRight[k]); }, "%d", 2.455, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker2RegionTop[k]); }, "%d", 2.455, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker2RegionBottom[k]); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
};
// Two entries near the end show how a value can be put into the middle of a line. motionSetting2
// and motionDelayMs have gate 9.675, while motionSetting1 before them has 2.495 and motionSetting3
// after them 2.575. In a file of version 3.0, motionSetting3 follows motionSetting1 directly and
// the two new values take their defaults, 1 and 250. The statistics limits are texts of up to 80
// characters with default texts "0.0", "1.0" and "0.5", so their defaults come from the text
// column instead of the number column.
const ValueDesc kLine12[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.lineSegment1StartX); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.lineSegment1StartY); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.lineSegment1EndX); }, "%d", 2.455, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.lineSegment1EndY); }, "%d", 2.455, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.lineSegment2StartX); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.lineSegment2StartY); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.lineSegment2EndX); }, "%d", 2.455, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.lineSegment2EndY); }, "%d", 2.455, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.edgeMagnitudeThresholdSegment1); }, "%.10f", 2.455, kNumber, 80.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.edgeMagnitudeThresholdSegment2); }, "%.10f", 2.455, kNumber, 80.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.dataGroupOutput1Flag); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.dataGroupOutput1Group); }, "%d", 2.455, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.dataGroupOutput2Flag); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.dataGroupOutput2Group); }, "%d", 2.455, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.dataGroupOutput3Flag); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.dataGroupOutput3Group); }, "%d", 2.455, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.dataGroupOutput4Flag); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.dataGroupOutput4Group); }, "%d", 2.455, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.dataGroupOutput5Flag); }, "%d", 2.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.dataGroupOutput5Group); }, "%d", 2.455, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsTestEnabled); }, "%d", 2.475, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.statistics.statisticsTestMinimum, 80); }, nullptr, 2.475, kDefaultText, 0, "0.0", nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.statistics.statisticsTestMaximum, 80); }, nullptr, 2.475, kDefaultText, 0, "1.0", nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.statistics.statisticsTestNominal, 80); }, nullptr, 10.215, kDefaultText, 0, "0.5", nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.failOutputAction); }, "%d", 2.475, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.failOutputChannel); }, "%d", 2.475, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.failOutputDuration); }, "%d", 2.475, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.passOutputAction); }, "%d", 2.475, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.passOutputChannel); }, "%d", 2.475, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.passOutputDuration); }, "%d", 2.475, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsSetting10); }, "%d", 2.475, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsSetting11); }, "%d", 2.475, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsSetting12); }, "%d", 2.475, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsSetting13); }, "%d", 2.475, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.motionSetting1); }, "%d", 2.495, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.motionSetting2); }, "%d", 9.675, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.motionDelayMs); }, "%d", 9.675, kNumber, 250.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.motionSetting3); }, "%d", 2.575, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine13[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.pointAxisSelectionFlag[k]); }, "%d", 2.495, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.pointTargetPosition[k]); }, "%.15f", 3.005, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.pointMoveFlag[k]); }, "%d", 3.005, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.pointPointTolerance[k]); }, "%.15f", 3.005, kNumber, 0.01, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.pointSpeedPercent[k]); }, "%d", 3.005, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.pointParameter1[k]); }, "%d", 3.005, kNumber, 540.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.pointParameter2[k]); }, "%d", 3.005, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.pointParameter3[k]); }, "%d", 3.005, kNumber, 380.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.pointPointOption[k]); }, "%d", 12.305, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.pointOffset1[k]); }, "%.15f", 3.265, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.pointOffset2[k]); }, "%.15f", 3.265, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.pointOffset3[k]); }, "%.15f", 3.375, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.perPointValueSharedImageKinds[k]); }, "%.15f", 3.685, kNumber, 0.0, nullptr, nullptr, false, false},
};
// The marker's X position is kept as text of up to 80 characters, so what was entered survives
// unchanged where a number would be reformatted. The entry itself has no gate because the row has
// one, 2.495, and a line with a single value needs no second check. A record that gets no text
// from a file starts with "0.0".
const ValueDesc kLine14a[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.meas.fixedMarkerPositionX, 80); }, nullptr, -1.0, kDefaultText, 0, "0.0", nullptr, false, false}};
// The Y text has a line of its own, directly after the X text. Free text may contain spaces, and
// two texts on one line could not be told apart the way numbers can. Its gate is the same 2.495 as
// for X, so a file has both lines or neither.
const ValueDesc kLine14b[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.meas.fixedMarkerPositionY, 80); }, nullptr, -1.0, kDefaultText, 0, "0.0", nullptr, false, false}};
const ValueDesc kLine15[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionEdgePolaritySelector[k]); }, "%d", 2.505, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionEdgeStrength[k]); }, "%.10f", 2.505, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionEdgeSelector[k]); }, "%d", 2.505, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionRegionDirection[k]); }, "%d", 2.565, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionParameter1[k]); }, "%d", 2.655, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionParameter2[k]); }, "%d", 2.655, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionParameter3[k]); }, "%d", 2.655, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionParameter4[k]); }, "%d", 2.655, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionParameter5[k]); }, "%.10f", 2.655, kNumber, 30.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionParameter6[k]); }, "%d", 2.655, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.regionParameter7[k]); }, "%.10f", 2.655, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine16[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.jump.jumpModeSelector); }, "%d", 2.685, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.jump.numberResultVariableConditions); }, "%d", 2.685, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.jump.combineConditionsAnd); }, "%d", 2.685, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.jump.combineJumpTrue); }, "%d", 2.685, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.jump.combineRelativeJump); }, "%d", 2.685, kNumber, 2.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine17[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.jump.conditionResultVariableNumber[k]); }, "%d", 2.685, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine18[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest11Enabled); }, "%d", 2.715, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest11LowerLimit); }, "%.10f", 2.715, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest11UpperLimit); }, "%.10f", 2.715, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest12Enabled); }, "%d", 2.715, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest12LowerLimit); }, "%.10f", 2.715, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest12UpperLimit); }, "%.10f", 14.035, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest13Enabled); }, "%d", 14.035, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest13LowerLimit); }, "%.10f", 14.035, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest13UpperLimit); }, "%.10f", 14.035, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest14Enabled); }, "%d", 14.035, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest14LowerLimit); }, "%.10f", 14.035, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest14UpperLimit); }, "%.10f", 14.035, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest15Enabled); }, "%d", 14.035, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest15LowerLimit); }, "%.10f", 14.035, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest15UpperLimit); }, "%.10f", 14.035, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest16Enabled); }, "%d", 14.035, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest16LowerLimit); }, "%.10f", 14.035, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest16UpperLimit); }, "%.10f", 14.035, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.selectCamera.cameraNumber); }, "%d", 2.735, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.savePatternLocationDatumNumber); }, "%d", 2.915, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.savePatternLocationDatumNumber); }, "%d", 2.915, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberLine1Segments); }, "%d", 2.925, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberLine2Segments); }, "%d", 2.925, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.cableUpperThreshold); }, "%d", 3.095, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.cableLowerThreshold); }, "%d", 3.095, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberOuterStrands); }, "%d", 3.095, kNumber, 7.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine19[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.wait.message, 80); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine20[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsOperationSelector); }, "%d", 3.185, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.digitalInput.readChannelNumber); }, "%d", 3.205, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.digitalInput.lowOutputAction); }, "%d", 3.205, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.digitalInput.highOutputAction); }, "%d", 3.205, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.digitalInput.lowOutputChannel); }, "%d", 3.205, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.digitalInput.highOutputChannel); }, "%d", 3.205, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.digitalInput.lowOutputDurationMs); }, "%d", 3.205, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.digitalInput.highOutputDurationMs); }, "%d", 3.205, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.digitalInput.lowSetResultVariable); }, "%d", 3.205, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.digitalInput.highSetResultVariable); }, "%d", 3.205, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.digitalInput.lowVariableNumber); }, "%d", 3.205, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.digitalInput.highVariableNumber); }, "%d", 3.205, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.digitalInput.highLowValue); }, "%d", 3.205, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.digitalInput.highHighValue); }, "%d", 3.205, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker1GrayscaleRangeMinimum); }, "%d", 3.215, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker1GrayscaleRangeMaximum); }, "%d", 3.215, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker2GrayscaleRangeMinimum); }, "%d", 3.215, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.marker2GrayscaleRangeMaximum); }, "%d", 3.215, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.sendLineFeedAndCarriageReturnAfter); }, "%d", 3.225, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.dataGroupOutputColourVerification); }, "%d", 3.285, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.dataGroupOutputCorrelationMatching); }, "%d", 3.285, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.featureBasedMatching); }, "%d", 3.285, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.featureBasedMeasurement); }, "%d", 3.285, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.featureBasedCounting); }, "%d", 3.285, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.statisticsAndMinMax); }, "%d", 3.285, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.convergenceCriterion); }, "%.5f", 3.295, kNumber, 0.05, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.captureOption); }, "%d", 3.305, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.firstNumberImageSequence); }, "%d", 3.305, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.imageSequenceFileExtension); }, "%d", 3.305, kNumber, 3.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.moveResultSetResultVariable); }, "%d", 3.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.moveResultSetVariableNumber); }, "%d", 3.325, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.moveResultSetVariableValue); }, "%d", 3.325, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.resultVariable.resultVariableNumber); }, "%d", 3.335, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.resultVariable.resultVariableValue); }, "%d", 3.335, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.forceLengthNumberString); }, "%d", 3.345, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.lengthNumberStringCharacters); }, "%d", 3.345, kNumber, 5.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.numberObjectsTestEnabled); }, "%d", 3.385, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.numberObjectsLowerLimit); }, "%.10f", 3.385, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.numberObjectsUpperLimit); }, "%.10f", 3.385, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.timer.timerOperationSelector); }, "%d", 3.385, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.dataFile.dataFileOperationSelector); }, "%d", 3.385, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.dataFile.dataFileWriteModeSelector); }, "%d", 3.385, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.optimizeNegativeImages); }, "%d", 3.475, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.proportionalEdgeWeighting); }, "%d", 3.475, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.waitResultVariableVariableNumber); }, "%d", 3.485, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.waitResultVariableVariableValue); }, "%d", 3.485, kNumber, 1.0, nullptr, nullptr, false, false},
};
// The path of a points file, with room for 1024 characters. It stands directly before the two rows
// that have no value table, the point count and the point rows, and shares their gate 3.645, so
// the three belong to one change of the format. A new line between them would separate the path
// from the points that follow.
const ValueDesc kLine23[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.motion.seriesPointsFile, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine26[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.jump.iterationCountJumpEnabled); }, "%d", 3.645, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.jump.iterationCountNumberTimes); }, "%d", 3.645, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.jump.jumpStepNumberEnabled); }, "%d", 3.665, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.jump.jumpStepStepNumber); }, "%d", 3.665, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.datumNumber); }, "%d", 3.685, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingOption4); }, "%d", 3.735, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingOption5); }, "%d", 3.735, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingOption6); }, "%d", 3.735, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingOption7); }, "%d", 3.735, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingNeighbourhoodPixels); }, "%d", 3.735, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.illumination.illuminationIntensity5); }, "%.10f", 3.745, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.illumination.illuminationIntensity6); }, "%.10f", 3.745, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.illumination.illuminationIntensity7); }, "%.10f", 3.745, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.illumination.illuminationIntensity8); }, "%.10f", 3.745, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.registration.type); }, "%d", 3.775, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.registration.datum); }, "%d", 3.775, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.saveUserInputStringVariable); }, "%d", 3.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.stringVariableNumber); }, "%d", 3.805, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.useStringVariable); }, "%d", 3.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.stringVariableNumber); }, "%d", 3.805, kNumber, 1.0, nullptr, nullptr, false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.datum1Setting); }, "%d", 3.885, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.datum1Number); }, "%d", 3.885, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.datum2Setting); }, "%d", 3.885, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.datum2Number); }, "%d", 3.885, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.registration.datum1); }, "%d", 3.925, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.registration.datum2); }, "%d", 3.925, kNumber, 2.0, nullptr, nullptr, false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.datum3Setting); }, "%d", 3.965, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.datum3Number); }, "%d", 3.965, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.datum4Setting); }, "%d", 3.965, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.datum4Number); }, "%d", 3.965, kNumber, 2.0, nullptr, nullptr, false, false},
};
// The first seventeen positions are constants without a field, so the two real values are the 18th
// and 19th in the line. A reader has to step over all seventeen to reach them, and removing one
// would make a constant pass for the illumination flag. These two are also the only entries in the
// file's tables that set the last flag of ValueDesc, so copying one of them as a pattern for an
// ordinary value would carry that special treatment along.
const ValueDesc kLine28[] = {
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.illumination.firstOpeningFlagIlluminationKind); }, "%d", 4.145, kNumber, 1.0, nullptr, nullptr, false, true},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.cameraCommand.firstCarriageReturnFlagCameraCommandKind); }, "%d", 4.185, kNumber, 0.0, nullptr, nullptr, false, true},
};
const ValueDesc kLine29[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.cameraCommand.commandString, 80); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine30[] = {
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.cameraCommand.addCarriageReturnAtEndSendString); }, "%d", 4.215, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.cameraCommand.addCarriageReturnAtEndDelayMs); }, "%d", 4.215, kNumber, 10.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fbMatch.manualAssistFail); }, "%d", 4.235, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ngcMatch.manualAssistFail); }, "%d", 4.235, kNumber, 0.0, nullptr, nullptr, false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.finiteImageSequence); }, "%d", 4.295, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.lastNumberImageSequence); }, "%d", 4.295, kNumber, 100.0, nullptr, nullptr, false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%.10f", -1.0, kNumber, 0, nullptr, "0.0000000000", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.directCorrelationCoefficientMode); }, "%d", 4.395, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.registration.stageReferenced); }, "%d", 4.415, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine31[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.acceptanceThreshold); }, "%.10f", 4.495, kNumber, 0.75, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.patternRegionLeft); }, "%d", 4.495, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.patternRegionRight); }, "%d", 4.495, kNumber, 150.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.patternRegionTop); }, "%d", 4.495, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.patternRegionBottom); }, "%d", 4.495, kNumber, 150.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.searchRegionLeft); }, "%d", 4.495, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.searchRegionRight); }, "%d", 4.495, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.searchRegionTop); }, "%d", 4.495, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.searchRegionBottom); }, "%d", 4.495, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.searchRegionDecimation); }, "%d", 4.495, kNumber, 20.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.searchAngularParameter); }, "%.10f", 4.495, kNumber, 0.3, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.grayscaleLevelVariationRange); }, "%d", 4.495, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.manualAssistFail); }, "%d", 4.495, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.failOutputAction); }, "%d", 4.495, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.failOutputChannel); }, "%d", 4.495, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.failOutputDurationMs); }, "%d", 4.495, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.passOutputAction); }, "%d", 4.495, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.passOutputChannel); }, "%d", 4.495, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.passOutputDurationMs); }, "%d", 4.495, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.fastFbOption); }, "%d", 4.495, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.fastDisplayResult); }, "%d", 4.495, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.onlyDisplayResultPass); }, "%d", 4.495, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.fastFbSetting1); }, "%d", 4.495, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.fastFbSetting2); }, "%d", 4.495, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.fastFbSetting3); }, "%d", 4.495, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.fastFbMatch.savePatternLocationDatumNumber); }, "%d", 4.495, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine32[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserProfilingToolSelector); }, "%d", 4.995, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberLaserProfilingRegions); }, "%d", 4.995, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.grayscaleRange1Minimum); }, "%d", 4.995, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.grayscaleRange1Maximum); }, "%d", 4.995, kNumber, 255.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.grayscaleRange2Minimum); }, "%d", 4.995, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.grayscaleRange2Maximum); }, "%d", 4.995, kNumber, 255.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserProfilingSetting1); }, "%d", 4.995, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserProfilingSetting2); }, "%d", 4.995, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserProfilingSetting3); }, "%d", 4.995, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserProfilingSetting4); }, "%d", 4.995, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserProfilingSetting5); }, "%d", 4.995, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserProfilingSetting6); }, "%d", 4.995, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserProfilingSetting7); }, "%d", 4.995, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserProfilingSetting8); }, "%d", 4.995, kNumber, 2.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine33[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserRegionLeft[k]); }, "%d", 4.995, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserRegionRight[k]); }, "%d", 4.995, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserRegionBottom[k]); }, "%d", 4.995, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserRegionTop[k]); }, "%d", 4.995, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
};
const ValueDesc kLine34[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.markerDatumNumber1); }, "%d", 5.205, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.markerDatumNumber2); }, "%d", 5.205, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveMarker1LocationDatum); }, "%d", 5.255, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveMarker2LocationDatum); }, "%d", 5.255, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.regionLeft); }, "%d", 5.285, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.regionRight); }, "%d", 5.285, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.regionBottom); }, "%d", 5.285, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.regionTop); }, "%d", 5.285, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.displayResult); }, "%d", 5.285, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.n1dBarcodeSetting1); }, "%d", 5.285, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.failOutputAction); }, "%d", 5.285, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.failOutputChannel); }, "%d", 5.285, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.failOutputDurationMs); }, "%d", 5.285, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.passOutputAction); }, "%d", 5.285, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.passOutputChannel); }, "%d", 5.285, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.passOutputDurationMs); }, "%d", 5.285, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.n1dBarcodeSetting2); }, "%d", 5.285, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.n1dBarcodeSetting3); }, "%d", 5.285, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.n1dBarcodeSetting4); }, "%d", 5.285, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.imageProcessing.matteColourRed); }, "%d", 5.305, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.imageProcessing.matteColourGreen); }, "%d", 5.305, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.imageProcessing.matteColourBlue); }, "%d", 5.305, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.fixedStringLength); }, "%d", 5.345, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.fixedStringLength2); }, "%d", 5.345, kNumber, 5.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.n1dBarcodeSetting5); }, "%d", 5.345, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.failOutputAction); }, "%d", 5.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.failOutputChannel); }, "%d", 5.355, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.failOutputDurationMs); }, "%d", 5.355, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.passOutputAction); }, "%d", 5.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.passOutputChannel); }, "%d", 5.355, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.passOutputDurationMs); }, "%d", 5.355, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.ocrSetting1); }, "%d", 5.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.ocrSetting2); }, "%d", 5.355, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.ocrSetting3); }, "%d", 5.355, kNumber, 0.0, nullptr, nullptr, false, false},
};
// Six groups of different kinds share the line: thresholding, OCR, saving, markers, laser auto
// focus and measurement corrections, added one behind the other. A region here runs left, right,
// bottom, top. The default object colour is 255, 255, 255 and is switched on, the background 0, 0,
// 0 is switched off. applyCoefficient has gate 8.149 between neighbours at 5.815 and 5.835, so a
// file of version 6.0 goes from coefficient directly to laserAutoFocusDisplayResult.
const ValueDesc kLine35[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.regionLeft); }, "%d", 5.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.regionRight); }, "%d", 5.405, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.regionBottom); }, "%d", 5.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.regionTop); }, "%d", 5.405, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.regionChannel); }, "%d", 5.405, kNumber, 3.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.displayResult); }, "%d", 5.405, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.lowerThreshold); }, "%d", 5.405, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.upperThreshold); }, "%d", 5.405, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.objectAreaLimitsEnabled); }, "%d", 5.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.minimumObjectArea); }, "%.10f", 5.405, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.maximumObjectArea); }, "%.10f", 5.405, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.removeObjectsTouchingLeftBorder); }, "%d", 5.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.removeObjectsTouchingRightBorder); }, "%d", 5.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.removeObjectsTouchingBottomBorder); }, "%d", 5.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.removeObjectsTouchingTopBorder); }, "%d", 5.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.thresholdingSetting1); }, "%d", 5.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.thresholdingSetting2); }, "%d", 5.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.thresholdingSetting3); }, "%d", 5.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.thresholdingSetting4); }, "%d", 5.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.thresholdingNeighbourhoodPixels); }, "%d", 5.405, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.setObjectColour); }, "%d", 5.415, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.objectColourRed); }, "%d", 5.415, kNumber, 255.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.objectColourGreen); }, "%d", 5.415, kNumber, 255.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.objectColourBlue); }, "%d", 5.415, kNumber, 255.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.setBackgroundColour); }, "%d", 5.415, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.backgroundColourRed); }, "%d", 5.415, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.backgroundColourGreen); }, "%d", 5.415, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.backgroundColourBlue); }, "%d", 5.415, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.darkLightParsing); }, "%d", 5.425, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.verifyCharacterWidth); }, "%d", 5.425, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.minimumCharacterWidthPixels); }, "%d", 5.425, kNumber, 10.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.verifyCharacterHeight); }, "%d", 5.425, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.minimumCharacterHeightPixels); }, "%d", 5.425, kNumber, 10.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.displayIndividualCharacters); }, "%d", 5.435, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.ocr.characterSeparationCriterionPixels); }, "%d", 5.445, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.saveImage.addIncrementalCounterValueFileName); }, "%d", 5.465, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.recall.settingsToolboxButtonNumber); }, "%d", 5.655, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.markerSensitivityCoefficient); }, "%.10f", 5.655, kNumber, 0.05, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.laserProfilingSaveDatumNumber); }, "%d", 5.685, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.patternMatchingOption1); }, "%d", 5.695, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.patternMatchingOption2); }, "%d", 5.695, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.shared.patternMatchingOption3); }, "%d", 5.695, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusSetting1); }, "%d", 5.785, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusSetting2); }, "%d", 5.785, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusSetting3); }, "%d", 5.785, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusGrayscaleRangeMinimum); }, "%.10f", 5.785, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusGrayscaleRangeMaximum); }, "%.10f", 5.785, kNumber, 255.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusRegionLeft); }, "%d", 5.785, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusRegionRight); }, "%d", 5.785, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusRegionBottom); }, "%d", 5.785, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusRegionTop); }, "%d", 5.785, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusCaptureDelayMs); }, "%d", 5.795, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusParameter1); }, "%.10f", 5.795, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusParameter2); }, "%.10f", 5.795, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.coefficient); }, "%10f", 5.815, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.applyCoefficient); }, "%d", 8.149, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusDisplayResult); }, "%d", 5.835, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.laserAutoFocusDelayMs); }, "%d", 5.835, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.datum); }, "%d", 5.855, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.datumSetting); }, "%d", 5.855, kNumber, 0.0, nullptr, nullptr, false, false},
};
// Only two counts, but four lists depend on them: 37a and 61a repeat by numberLine1Values, 37b and
// 61b by numberLine2Values. The lists came later, with gates 10.355 and 11.755, while the counts
// have 5.875, so a file between has the counts and none of these lists. The lists then consist of
// defaults for as many entries as the count says, 1 unless the file gives another number.
const ValueDesc kLine36[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberLine1Values); }, "%d", 5.875, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberLine2Values); }, "%d", 5.875, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine37a[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.meas.line1Values[k]); }, "%d", -1.0, kIndexPlus1, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine37b[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.meas.line2Values[k]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine38[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementParameter1); }, "%.10f", 10.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementParameter2); }, "%.10f", 10.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberDatumValues); }, "%d", 5.895, kNumber, 4.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine39[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.meas.datumValueList[k]); }, "%d", -1.0, kNumber, 1, nullptr, nullptr, false, false}};
const ValueDesc kLine40[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberDatumReferences); }, "%d", 5.975, kNumber, 4.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine41[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.meas.datumReferenceList[k]); }, "%d", -1.0, kIndexPlus1, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine42[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementSetting); }, "%d", 5.985, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.saveLocationLargestObjectDatum); }, "%d", 6.175, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.saveLocationLargestDatumNumber); }, "%d", 6.175, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.analogInputChannel); }, "%d", 6.195, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.numberReadingsAverage); }, "%d", 6.195, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.intervalBetweenReadingsMs); }, "%d", 6.195, kNumber, 10.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.intervalBetweenMaximumValue); }, "%.3f", 6.195, kNumber, 2000.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.intervalBetweenMinimumValue); }, "%.3f", 6.195, kNumber, 1000.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.nominalValueFloat3f); }, "%.3f", 10.215, kNumber, 1500.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.failOutputAction); }, "%d", 6.205, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.failOutputChannel); }, "%d", 6.205, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.failOutputDurationMs); }, "%d", 6.205, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.passOutputAction); }, "%d", 6.205, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.passOutputChannel); }, "%d", 6.205, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.passOutputDurationMs); }, "%d", 6.205, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.analogSetting1); }, "%d", 6.205, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.analogSetting2); }, "%d", 6.205, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.analogSetting3); }, "%d", 6.205, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.coefficientX); }, "%.10f", 6.215, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.coefficientY); }, "%.10f", 6.215, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.coefficientAngle); }, "%.10f", 6.215, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.saveCentreAllObjectsExtentsDatum); }, "%d", 6.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.saveCentreAllObjectsDatumNumber); }, "%d", 6.275, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.saveCentreAllObjectsCorrection1); }, "%.10f", 6.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.saveCentreAllObjectsCorrection2); }, "%.10f", 6.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.saveCentreAllObjectsCorrection3); }, "%.10f", 6.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.carryOutLocationCalculations); }, "%d", 6.285, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.carryOutMagnitudeThreshold); }, "%.10f", 6.285, kNumber, 0.3, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode1d.carryOutBarcodeParameter); }, "%.10f", 6.295, kNumber, 20.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.overlayColourRed); }, "%d", 6.305, kLineColour, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.overlayColourGreen); }, "%d", 6.305, kLineColour, 1, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.thresholding.overlayColourBlue); }, "%d", 6.305, kLineColour, 2, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.analogInput.gainCoefficient); }, "%.3f", 6.445, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.waitSetting1); }, "%d", 6.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.waitSetting2); }, "%d", 6.455, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.captureLiveVideoDuringScanOperation); }, "%d", 6.585, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.displayCapturedLiveVideo); }, "%d", 6.585, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine43[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.regionLeft); }, "%d", 6.735, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.regionRight); }, "%d", 6.735, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.regionBottom); }, "%d", 6.735, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.regionTop); }, "%d", 6.735, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.displayResult); }, "%d", 6.735, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.failOutputAction); }, "%d", 6.735, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.failOutputChannel); }, "%d", 6.735, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.failOutputDurationMs); }, "%d", 6.735, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.passOutputAction); }, "%d", 6.735, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.passOutputChannel); }, "%d", 6.735, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.passOutputDurationMs); }, "%d", 6.735, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.n2dBarcodeSetting1); }, "%d", 6.735, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.n2dBarcodeSetting2); }, "%d", 6.735, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.n2dBarcodeSetting3); }, "%d", 6.735, kNumber, 0.0, nullptr, nullptr, false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.n2dBarcodeSetting4); }, "%d", 6.795, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.barcode2d.n2dBarcodeThreshold); }, "%d", 6.795, kNumber, 128.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.useFieldViewHeight); }, "%d", 6.925, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.addOverlay); }, "%d", 7.305, kNumber, 0.0, nullptr, nullptr, false, false},
};
// The library path has room for 1024 characters in the record. Its row holds 255 in the third
// column, where the rows other than this and the next hold 1024, 2048 or 4096, so these two lines
// are a deliberate exception in the table and should not be evened out in passing. The path, the
// procedure name, the counts and the four lists share gate 7.315 and follow each other without a
// gap.
const ValueDesc kLine44a[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.libraryCall.libraryFile, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine44b[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.libraryCall.procedureName, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The two counts do not set the length of the lists that follow: the rows 45 have a fixed length
// of 40 whatever stands here. The row is marked kLibraryCounts, so these counts get treatment that
// a plain value line does not, and it also sets the flag that the list rows set. None of the
// entries has a gate, because the row's 7.315 covers them all.
const ValueDesc kLine44c[] = {
  {[](StepIo& io, int) { return Ref(io.rec.settings.libraryCall.inputCount); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.libraryCall.outputCount); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.libraryCall.librarySetting); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
};
// The B list of the inputs comes before the A list in the file, and the outputs follow the same
// order. Forty entries are stored in each case, also when inputCount is 3, so the lines behind it
// stay at a known place. The rows of these four lists give the number of values as a plain 1
// instead of std::size, so a second entry added here would not be picked up by itself.
const ValueDesc kLine45inputListB[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.libraryCall.inputListB[k]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// Same index, same input: entry k of this list and entry k of inputListB describe one input
// together, as both have 40 places and the same default 0. The two are stored as separate lines
// rather than as pairs, so reading one without the other would leave the inputs half set.
const ValueDesc kLine45inputListA[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.libraryCall.inputListA[k]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The outputs use lists of their own with the same fixed 40 places, so outputCount may differ from
// inputCount without moving anything in the file. B again stands before A. Exchanging the two rows
// in kStepLines would exchange the contents of the lists for programs already saved, and since
// both hold whole numbers nothing would show it.
const ValueDesc kLine45outputListB[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.libraryCall.outputListB[k]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// Last of the four library lists. The next line, 46, has gate 7.425 where these have 7.315, so a
// file of version 7.32 ends the library part here and continues with the files and texts at the
// end of the block that are old enough for it.
const ValueDesc kLine45outputListA[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.libraryCall.outputListA[k]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine46[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.useBasePosition); }, "%d", 7.425, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.comPort.comPortNumber); }, "%d", 8.305, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.comPort.outputSourceSelector); }, "%d", 8.305, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.comPort.comOutputOption); }, "%d", 8.305, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.failOutputAction); }, "%d", 8.425, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.failOutputChannel); }, "%d", 8.425, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.failOutputDurationMs); }, "%d", 8.425, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.passOutputAction); }, "%d", 8.425, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.passOutputChannel); }, "%d", 8.425, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.passOutputDurationMs); }, "%d", 8.425, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.captureOutputSetting1); }, "%d", 8.425, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.captureOutputSetting2); }, "%d", 8.425, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.captureOutputSetting3); }, "%d", 8.425, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.imageOverlayOperationSelector); }, "%d", 8.475, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.imageOverlayOverlaySetting); }, "%d", 8.475, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.imageOverlayDisplayResult); }, "%d", 8.475, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.keepAllOffsetsAndSettings); }, "%d", 9.735, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.xToleranceTestEnabled); }, "%d", 8.585, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.yToleranceTestEnabled); }, "%d", 8.585, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.angleToleranceTestEnabled); }, "%d", 8.585, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.angleToleranceXTolerance); }, "%.10f", 8.585, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.angleToleranceYTolerance); }, "%.10f", 8.585, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.angleToleranceAngleTolerance); }, "%.10f", 8.585, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.lineSegmentStartX); }, "%d", 8.735, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.lineSegmentStartY); }, "%d", 8.735, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.lineSegmentEndX); }, "%d", 8.735, kImageWidthMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.lineSegmentEndY); }, "%d", 8.735, kImageHeightMinus1, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.edgeMagnitudeThreshold0255); }, "%.10f", 8.735, kNumber, 80.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.returnedValueSelector2); }, "%d", 8.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveMidPointDatumNumber); }, "%d", 8.835, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveMidPointTaperParameter); }, "%.10f", 8.835, kNumber, 0.01, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.saveImage.saveImageDisplayed); }, "%d", 8.895, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.saveImage.useStringVariableFileName); }, "%d", 11.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.saveImage.stringVariableNumber); }, "%d", 11.355, kNumber, 1.0, nullptr, nullptr, false, false},
};
// The region order is left, right, bottom, top, with bottom 100 and top 150 for the pattern and 50
// and 200 for the search, so the default search region encloses the default pattern by 50 on each
// side. blobAgreementParameter6 is the only one of the six that does not start at 0: it has gate
// 9.325 and default 0.2. The last entries belong to overlay, meas, textString and coordinateSystem
// and only share the line because they came next, with gates up to 9.665.
const ValueDesc kLine47[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.patternRegionLeft); }, "%d", 9.275, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.patternRegionRight); }, "%d", 9.275, kNumber, 150.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.patternRegionBottom); }, "%d", 9.275, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.patternRegionTop); }, "%d", 9.275, kNumber, 150.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.searchRegionLeft); }, "%d", 9.275, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.searchRegionRight); }, "%d", 9.275, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.searchRegionBottom); }, "%d", 9.275, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.searchRegionTop); }, "%d", 9.275, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.failOutputAction); }, "%d", 9.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.failOutputChannel); }, "%d", 9.275, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.failOutputDurationMs); }, "%d", 9.275, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.passOutputAction); }, "%d", 9.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.passOutputChannel); }, "%d", 9.275, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.passOutputDurationMs); }, "%d", 9.275, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.passOutputDisplayResult); }, "%d", 9.275, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.onlyDisplayResultPass); }, "%d", 9.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.invariantBasedSetting1); }, "%d", 9.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.invariantBasedSetting2); }, "%d", 9.275, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.invariantBasedSetting3); }, "%d", 9.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.savePatternLocationDatumNumber); }, "%d", 9.275, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.savePatternLocationDatumChannel); }, "%d", 9.275, kNumber, 3.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.savePatternLocationLowerThreshold); }, "%.10f", 9.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.savePatternLocationUpperThreshold); }, "%.10f", 9.275, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.invariantBasedSetting4); }, "%d", 9.315, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.invariantBasedSetting5); }, "%d", 9.315, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.blobAgreementParameter1); }, "%.10f", 9.315, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.blobAgreementParameter2); }, "%.10f", 9.315, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.blobAgreementParameter3); }, "%.10f", 9.315, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.blobAgreementParameter4); }, "%.10f", 9.315, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.blobAgreementParameter5); }, "%.10f", 9.315, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.invariantMatch.blobAgreementParameter6); }, "%.10f", 9.325, kNumber, 0.2, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.overlayReferencePointSelector); }, "%d", 9.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.referenceXOffset); }, "%.10f", 9.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.referenceYOffset); }, "%.10f", 9.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.diameterReductionCriterionPercent); }, "%.10f", 9.385, kNumber, 3.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.textString.textStringSourceSelector); }, "%d", 9.415, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.textString.dataGroupNumber); }, "%d", 9.415, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.coordinateSystem.coordinateSystemNumber); }, "%d", 9.665, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine48[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.textString.text, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine49[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.variables.variableKindSelector); }, "%d", 9.905, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.variables.variableVariableNumber); }, "%d", 9.905, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine50[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.variables.valueText, 256); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine51[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.pause.displayMessage); }, "%d", 10.015, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.pause.activateCurrentManualMeasurementImmediatelyPause); }, "%d", 10.015, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine52[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.pause.message, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine53[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.failOutputAction); }, "%d", 10.295, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.failOutputChannel); }, "%d", 10.295, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.failOutputDurationMs); }, "%d", 10.295, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.passOutputAction); }, "%d", 10.295, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.passOutputChannel); }, "%d", 10.295, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.passOutputDurationMs); }, "%d", 10.295, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.overlayOutputSetting1); }, "%d", 10.295, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.overlayOutputSetting2); }, "%d", 10.295, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.overlayOutputSetting3); }, "%d", 10.295, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingSetting8); }, "%d", 10.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingSetting9); }, "%d", 10.325, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingLimit1); }, "%.6f", 10.325, kNumber, 95.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingLimit2); }, "%.6f", 10.325, kNumber, 5.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.saveLocationCentremostObjectDatum); }, "%d", 10.335, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.saveLocationCentremostDatumNumber); }, "%d", 10.335, kNumber, 3.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.saveLocationCentremostCorrection4); }, "%.6f", 10.335, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.saveLocationCentremostCorrection5); }, "%.6f", 10.335, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.saveLocationCentremostCorrection6); }, "%.6f", 10.335, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine54[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementLimit1); }, "%.6f", 10.345, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementLimit2); }, "%.6f", 10.345, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.returnAbsoluteValue); }, "%d", 10.385, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.datums.datumsSourceSelector); }, "%d", 10.405, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.datums.datumsDatumNumber); }, "%d", 10.415, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine55[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.datums.datumsFile, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine56[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.edgeCoefficient0010); }, "%.6f", 10.755, kNumber, 0.6, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveLineNumber); }, "%d", 10.755, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveCentreCircleDatum); }, "%d", 10.955, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveCentreDatumNumber); }, "%d", 10.955, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.fixedPositionUnitsSelector); }, "%d", 11.085, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.applyCorrectionCoefficient); }, "%d", 11.295, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.textStringVariableNumber); }, "%d", 11.365, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.textPositionSelector); }, "%d", 11.365, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.textColourRed); }, "%d", 11.365, kNumber, 210.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.textColourGreen); }, "%d", 11.365, kNumber, 17.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.textColourBlue); }, "%d", 11.365, kNumber, 75.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.textAlignment); }, "%d", 11.365, kNumber, 30.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.manipulation.font.height); }, "%d", 11.365, kSystemFont, 13, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.manipulation.font.width); }, "%d", 11.365, kSystemFont, 14, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.manipulation.font.escapement); }, "%d", 11.365, kSystemFont, 15, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.manipulation.font.orientation); }, "%d", 11.365, kSystemFont, 16, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.manipulation.font.weight); }, "%d", 11.365, kSystemFont, 17, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.manipulation.font.italic); }, "%d", 11.365, kSystemFont, 18, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.manipulation.font.underline); }, "%d", 11.365, kSystemFont, 19, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.manipulation.font.strikeOut); }, "%d", 11.365, kSystemFont, 20, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.manipulation.font.charSet); }, "%d", 11.365, kSystemFont, 21, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.manipulation.font.outPrecision); }, "%d", 11.365, kSystemFont, 22, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.manipulation.font.clipPrecision); }, "%d", 11.365, kSystemFont, 23, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.manipulation.font.quality); }, "%d", 11.365, kSystemFont, 24, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.manipulation.font.pitchAndFamily); }, "%d", 11.365, kSystemFont, 25, nullptr, nullptr, false, false},
};
// The face name has room for 32 characters, the size Windows gives it in LOGFONT, terminator
// included. Its default comes from kSystemFont like the other font fields, with 0 in the number
// column where they have 13 to 25, so a fresh step gets the name and the measures from the same
// font. Both lines have gate 11.365; reading only one of them would mix two fonts.
const ValueDesc kLine57[] = {{[](StepIo& io, int) { return RefText(io.rec.settings.manipulation.font.faceName, 32); }, nullptr, -1.0, kSystemFont, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine58[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementSetting1); }, "%d", 11.415, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementSetting2); }, "%d", 11.415, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementSetting3); }, "%d", 11.415, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementSetting4); }, "%d", 11.415, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementSetting5); }, "%d", 11.415, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementSetting6); }, "%d", 11.415, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementSetting7); }, "%d", 11.415, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementSetting8); }, "%d", 11.415, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementSetting9); }, "%d", 11.415, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.dataFile.prolinkOutputOption); }, "%d", 11.415, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine59a[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.meas.measurementText, 80); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The database path has room for 1024 characters and is the only path among the tables with a
// default text; the others give none. The default is chosen by kDefaultText, which takes the text
// column and leaves the number column unused. Changing the literal changes what a fresh step and a
// step from a file below gate 11.415 start with, but not programs that already store a path.
const ValueDesc kLine59b[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.dataFile.databasePath, 1024); }, nullptr, -1.0, kDefaultText, 0, "qnZoZuza", nullptr, false, false}};
// The datum numbers for the part reorientation default to 1 through 8, one for each role, so a
// fresh step does not use a datum twice. The first six have gate 11.715, the last two 15.015, and
// these stand at the end of the line so that older files just end earlier. Four counting values
// with gate 11.435 and two for the variables step come first.
const ValueDesc kLine60[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingSetting10); }, "%d", 11.435, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingLimit3); }, "%.6f", 11.435, kNumber, 5.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingSetting11); }, "%d", 11.435, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.countingLimit4); }, "%.6f", 11.435, kNumber, 250.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.variables.dataGroupOutput); }, "%d", 11.685, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.variables.dataGroupNumber); }, "%d", 11.685, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.correctionSchemeSelector); }, "%d", 11.705, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.datumNumberA1P1Error); }, "%d", 11.715, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.datumNumberA1A2P2); }, "%d", 11.715, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.datumNumberA1A3P5); }, "%d", 11.715, kNumber, 3.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.datumNumberA1B1P3); }, "%d", 11.715, kNumber, 4.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.datumNumberA1B2P4); }, "%d", 11.715, kNumber, 5.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.datumNumberA1C1P6); }, "%d", 11.715, kNumber, 6.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.datumNumberP2xError); }, "%d", 15.015, kNumber, 7.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.datumNumberP4yError); }, "%d", 15.015, kNumber, 8.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine61a[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.meas.line1Values2[k]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine61b[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.meas.line2Values2[k]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The table is kept as one flat array of six rows with five columns, and row r, column k is found
// at r * 5 + k. One repeat writes a column, not a row: for k = 2 it takes the entries 2, 7, 12,
// 17, 22 and 27. The five fixed repeats then cover all thirty entries from 0 to 29. The 5 in the
// index and the 5 in the row of kStepLines must agree, or entries would be taken twice or left
// out.
const ValueDesc kLine62[] = {
  {[](StepIo& io, int k) { return Ref(io.rec.settings.reorientation.referenceTable[0 * 5 + k]); }, "%.9f", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.reorientation.referenceTable[1 * 5 + k]); }, "%.9f", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.reorientation.referenceTable[2 * 5 + k]); }, "%.9f", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.reorientation.referenceTable[3 * 5 + k]); }, "%.9f", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.reorientation.referenceTable[4 * 5 + k]); }, "%.9f", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.reorientation.referenceTable[5 * 5 + k]); }, "%.9f", -1.0, kNumber, 0, nullptr, nullptr, false, false},
};
const ValueDesc kLine63[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.minMaxOperationSelector); }, "%d", 11.815, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.minMaxValueSelector); }, "%d", 11.815, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.disregardFirstAndLastDataPoints); }, "%d", 13.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.disregardFirstAndLastAxisNumber); }, "%d", 11.815, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.dataGroupNumber); }, "%d", 11.815, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.dataGroupMaximum); }, "%.8f", 11.815, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.dataGroupNominal); }, "%.8f", 11.815, kNumber, 0.000381, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.dataGroupMinimum); }, "%.8f", 11.815, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.failOutputAction); }, "%d", 11.835, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.failOutputChannel); }, "%d", 11.835, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.failOutputDurationMs); }, "%d", 11.835, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.passOutputAction); }, "%d", 11.835, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.passOutputChannel); }, "%d", 11.835, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.passOutputDurationMs); }, "%d", 11.835, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.minMaxOutputSetting1); }, "%d", 11.835, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.minMaxOutputSetting2); }, "%d", 11.835, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.minMax.minMaxOutputSetting3); }, "%d", 11.835, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.partReorientationSetting); }, "%d", 11.985, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.autoPassFailEdgeThreshold0255); }, "%.10f", 12.025, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest17Enabled); }, "%d", 12.205, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest17LowerLimit); }, "%.10f", 12.205, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest17UpperLimit); }, "%.10f", 12.205, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest18Enabled); }, "%d", 12.205, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest18LowerLimit); }, "%.10f", 12.205, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest18UpperLimit); }, "%.10f", 12.205, kNumber, 0.000508, nullptr, nullptr, false, false},
};
const ValueDesc kLine64[] = {
  {[](StepIo& io, int k) { return Ref(io.rec.settings.datums.entryNumber[k]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.datums.entryValue[k]); }, "%.15f", -1.0, kNumber, 0, nullptr, nullptr, false, false},
};
// Three entries point to io.wide instead of the step's record, so watchdogLevel, watchdogChannel
// and silentMode are not settings of this step although they stand in its block. Handling a
// further step goes to the same three places again. They have gate -1.0 and thus depend on the
// row's 12.225 alone. The values after them, one for motion and nine for statistics, start at
// 12.355, so a file from between ends with silentMode.
const ValueDesc kLine65[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.datums.datumsSetting1); }, "%d", 12.225, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.datums.datumsSetting2); }, "%d", 12.225, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.datums.datumsSetting3); }, "%d", 12.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.wide.watchdogLevel); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.wide.watchdogChannel); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.wide.silentMode); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.motion.setResultVariableCompletion); }, "%d", 12.355, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsSetting1); }, "%d", 12.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsSetting2); }, "%d", 12.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsSetting3); }, "%d", 12.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsSetting4); }, "%d", 12.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsSetting5); }, "%d", 12.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsSetting6); }, "%d", 12.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsSetting7); }, "%d", 12.355, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsSetting8); }, "%d", 12.355, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.statistics.statisticsSetting9); }, "%d", 12.355, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine66_1[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.statistics.statisticsText1, 2048); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine66_2[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.statistics.statisticsText2, 2048); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine66_3[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.statistics.statisticsText3, 2048); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// A region of 100 to 200 in both directions is the default, ordered left, right, bottom, top, and
// it does not depend on the image size as most whole-image defaults do. The last value belongs to
// the counting settings and has gate 12.645, so a file of version 12.50 has the region without it
// and leaves the datum correction off.
const ValueDesc kLine67[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.applyImageDisplayed); }, "%d", 12.455, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.applyRegionLeft); }, "%d", 12.455, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.applyRegionRight); }, "%d", 12.455, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.applyRegionBottom); }, "%d", 12.455, kNumber, 100.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.manipulation.applyRegionTop); }, "%d", 12.455, kNumber, 200.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.correctDatumLocationsStageConvergenceError); }, "%d", 12.645, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine68[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.dataFile.modifyProlinkFactorsDatabase); }, "%d", 12.705, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.dataFile.modifyProlinkProlinkSetting); }, "%d", 12.705, kNumber, 0.0, nullptr, nullptr, false, false},
};
// The row repeats 15 times and spans 5 lines: this one and the four texts behind it form one
// factor, and k numbers the factor in all five. The file thus holds the numbers of factor 0, its
// four texts, then the numbers of factor 1, and so on, 75 lines in all. A new line within the
// group needs the span raised to 6, or the repeat would close too early.
const ValueDesc kLine69[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.dataFile.factorInteger1[k]); }, "%d", 12.705, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.dataFile.factorInteger2[k]); }, "%d", 12.705, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.dataFile.factorInteger3[k]); }, "%d", 12.705, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.dataFile.factorInteger4[k]); }, "%d", 12.705, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine69_1[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.dataFile.factorText1[k], 32); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// Second text of factor k, and third line of the group of five. The line must be there for an
// empty text too, since only the order within the group tells the four texts of a factor apart.
const ValueDesc kLine69_2[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.dataFile.factorText2[k], 32); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine69_3[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.dataFile.factorText3[k], 32); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine69_4[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.dataFile.factorText4[k], 32); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine70[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.textString.dataGroupNumber2); }, "%d", 12.795, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.angleTypeSelector); }, "%d", 12.975, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine71[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.rollPinParameter); }, "%.15f", 13.185, kNumber, 0.00254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.rollPinSetting); }, "%d", 13.185, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveCentreCirclesDatums); }, "%d", 13.185, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.datumNumber1); }, "%d", 13.185, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.datumNumber2); }, "%d", 13.185, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementSetting10); }, "%d", 13.185, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine72[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.dataGroupOutputValue1); }, "%d", 13.275, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.dataGroupOutputValue2); }, "%d", 13.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.dataGroupOutputValue3); }, "%d", 13.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.dataGroupOutputValue4); }, "%d", 13.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.dataGroupOutputValue5); }, "%d", 13.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.dataGroupOutputValue6); }, "%d", 13.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.dataGroupOutputValue7); }, "%d", 13.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.dataGroupOutputValue8); }, "%d", 13.275, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.dataGroupOutputValue9); }, "%d", 13.275, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.dataGroupOutputValue10); }, "%d", 13.275, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.dataFile.dataFileOption); }, "%d", 13.275, kNumber, 0.0, nullptr, nullptr, false, false},
};
// First of three capture labels, each with room for 80 characters and a line of its own. The label
// is stored also when it is empty, as the next line would otherwise be taken for it. No default
// text is given, so a label comes from the file or from the user.
const ValueDesc kLine72_1[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.capture.labelText1, 80); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The second label. The three rows are alike apart from the field they reach, and their order in
// kStepLines is what ties a line of the file to a label. Exchanging two of them would exchange the
// labels of programs already saved.
const ValueDesc kLine72_2[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.capture.labelText2, 80); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine72_3[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.capture.labelText3, 80); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine73[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.xTestEnabled); }, "%d", 13.375, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.yTestEnabled); }, "%d", 13.375, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.angleTestEnabled); }, "%d", 13.375, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.angleXOffset); }, "%.10f", 13.375, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.angleYOffset); }, "%.10f", 13.375, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.angleAngleOffset); }, "%.10f", 13.375, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.angleOverlaySetting); }, "%d", 13.375, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.angleOverlayMaximum); }, "%.10f", 13.375, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.angleOverlayMinimum); }, "%.10f", 13.375, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.angleOverlayNominal); }, "%.10f", 13.375, kNumber, 0.000381, nullptr, nullptr, false, false},
};
const ValueDesc kLine74[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionSetting1); }, "%d", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionSetting2); }, "%d", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionSetting3); }, "%d", 13.805, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionValue1); }, "%.10f", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionValue2); }, "%.10f", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionSetting4); }, "%d", 13.805, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionValue3); }, "%.10f", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionValue4); }, "%.10f", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionValue5); }, "%.10f", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionValue6); }, "%.10f", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionSetting5); }, "%d", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionSetting6); }, "%d", 13.805, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionSetting7); }, "%d", 13.805, kNumber, 2.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine75[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionSetting8); }, "%d", 13.805, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionSetting9); }, "%d", 13.805, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionValue7); }, "%.10f", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionSetting10); }, "%d", 13.805, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionValue8); }, "%.10f", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionValue9); }, "%.10f", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionValue10); }, "%.10f", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.truePositionSetting11); }, "%d", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberTruePositionReferences); }, "%d", 13.805, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.numberTruePositionTolerance); }, "%.10f", 13.805, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine75b[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.meas.truePositionReferenceList[k]); }, "%d", -1.0, kNumber, 1.0, nullptr, nullptr, false, false}};
const ValueDesc kLine76[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.useAngleDirection); }, "%d", 14.085, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.angleSetting1); }, "%d", 14.085, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.angleSetting2); }, "%d", 14.085, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.angleSetting3); }, "%d", 14.085, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine77[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.measurementToolbox.measurementToolboxSetting); }, "%d", 14.275, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.measurementToolbox.setMeasurementToolboxButtonNumber); }, "%d", 14.275, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.measurementToolbox.setMeasurementToolboxButtonNumber2); }, "%d", 14.275, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine78[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.measurementToolbox.toolboxFile, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine79[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.variables.variableSetting1); }, "%d", 14.335, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.variables.variableSetting2); }, "%d", 14.335, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.variables.variableSetting3); }, "%d", 14.335, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.variables.variableSetting4); }, "%d", 14.335, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.variables.variableSetting5); }, "%d", 14.335, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.variables.variableSetting6); }, "%d", 14.335, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.variables.variableSetting7); }, "%d", 14.335, kNumber, 0.0, nullptr, nullptr, false, false},
};
// The flag for the first delimiter is a number and has its own line, since the delimiter itself
// follows as a character and may be a space. It is off by default. Flag and character are stored
// in pairs, first 80a and 80b, then 80c and 80d.
const ValueDesc kLine80a[] = {{[](StepIo& io, int) { return Ref(io.rec.settings.variables.includeDelimiter1); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// A single character, handled by the kind kChar and without a number format. The default 32 is the
// ASCII code of a space. Splitting this line at spaces, as is done with numbers, would lose just
// this default, which is why the character stands alone on its line and must not be trimmed.
const ValueDesc kLine80b[] = {{[](StepIo& io, int) { return Ref(io.rec.settings.variables.delimiter1); }, nullptr, -1.0, kNumber, 32, nullptr, nullptr, false, false}};
// The flag for the second delimiter, off by default like the first. It is independent of the
// first: the character on the line after it is stored in either case, so the file has the same
// number of lines whatever the two flags say.
const ValueDesc kLine80c[] = {{[](StepIo& io, int) { return Ref(io.rec.settings.variables.includeDelimiter2); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The second delimiter, again a space, code 32, by default. As with the first one, a line that
// looks empty in the file can hold a valid value here, so blank lines in this place cannot be
// skipped.
const ValueDesc kLine80d[] = {{[](StepIo& io, int) { return Ref(io.rec.settings.variables.delimiter2); }, nullptr, -1.0, kNumber, 32, nullptr, nullptr, false, false}};
const ValueDesc kLine80e[] = {{[](StepIo& io, int) { return RefText(io.rec.settings.variables.valueText, 256); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine80_2[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.variables.variableText2, 2048); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine80_3[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.variables.variableText3, 2048); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine80_4[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.variables.variableText4, 2048); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine81[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveDatumNumber); }, "%d", 14.475, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.edgeBreakThreshold); }, "%.10f", 14.485, kNumber, 0.000127, nullptr, nullptr, false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {nullptr, "%d", -1.0, kNumber, 0, nullptr, "0", false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.imageBufferOption1); }, "%d", 14.575, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.capture.imageBufferOption2); }, "%d", 14.575, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.set1UseMultipleImages); }, "%d", 14.585, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.set1NumberImages); }, "%d", 14.585, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set1ImageBuffers[0]); }, "%d", 14.585, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set1ImageBuffers[1]); }, "%d", 14.585, kNumber, 1, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set1ImageBuffers[2]); }, "%d", 14.585, kNumber, 2, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set1ImageBuffers[3]); }, "%d", 14.585, kNumber, 3, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set1ImageBuffers[4]); }, "%d", 14.585, kNumber, 4, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set1ImageBuffers[5]); }, "%d", 14.585, kNumber, 5, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set1ImageBuffers[6]); }, "%d", 14.585, kNumber, 6, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set1ImageBuffers[7]); }, "%d", 14.585, kNumber, 7, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set1ImageBuffers[8]); }, "%d", 14.585, kNumber, 8, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set1ImageBuffers[9]); }, "%d", 14.585, kNumber, 9, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.set2UseMultipleImages); }, "%d", 14.855, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.set2NumberImages); }, "%d", 14.855, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set2ImageBuffers[0]); }, "%d", 14.855, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set2ImageBuffers[1]); }, "%d", 14.855, kNumber, 1, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set2ImageBuffers[2]); }, "%d", 14.855, kNumber, 2, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set2ImageBuffers[3]); }, "%d", 14.855, kNumber, 3, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set2ImageBuffers[4]); }, "%d", 14.855, kNumber, 4, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set2ImageBuffers[5]); }, "%d", 14.855, kNumber, 5, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set2ImageBuffers[6]); }, "%d", 14.855, kNumber, 6, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set2ImageBuffers[7]); }, "%d", 14.855, kNumber, 7, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set2ImageBuffers[8]); }, "%d", 14.855, kNumber, 8, nullptr, nullptr, false, false},
  {[](StepIo& io, int) { return Ref(io.rec.settings.overlay.set2ImageBuffers[9]); }, "%d", 14.855, kNumber, 9, nullptr, nullptr, false, false},
};
const ValueDesc kLine82[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.align.includeScaling); }, "%d", 14.595, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine83[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.imageBuffer.imageBufferNumber); }, "%d", 14.705, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine84[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.imageBuffer.displayResult); }, "%d", 14.715, kNumber, 1.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine85[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.reorientationValue1); }, "%.10f", 15.075, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.reorientationValue2); }, "%.10f", 15.075, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.reorientationValue3); }, "%.10f", 15.075, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.reorientationValue4); }, "%.10f", 15.075, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.reorientationValue5); }, "%.10f", 15.075, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.reorientationValue6); }, "%.10f", 15.075, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.saveAllObjects); }, "%d", 15.155, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine86a[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.counting.saveAllObjectsFolder, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The file name has gate 15.165, while the folder has 15.155. A file of version 15.16 therefore
// has the folder and no name, and the next line there already belongs to what follows. Giving both
// rows one gate would make such a file lose a line or take a wrong one.
const ValueDesc kLine86b[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.counting.saveAllObjectsFileName, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine87[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.setAutoPassFailEdgeThreshold); }, "%d", 15.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.setEdgeSearchRange); }, "%d", 15.355, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.searchRangeFactor); }, "%.10f", 15.355, kNumber, 2.0, nullptr, nullptr, false, false},
};
// saveCopyImage is what ProgTbx_RecordStepFacts passes on as saveImageBeforePause. It defaults to
// 1, so a program saved before gate 15.425 has it set for its steps without ever having stored it.
// The three clocking axes default to 1, 2 and 3 and thus differ from each other. The last value,
// allowUserIndicateWhetherPause with gate 15.655, belongs to pause again and stands behind the
// clocking values only because it came later.
const ValueDesc kLine88[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.pause.displayMessageBeforePausing); }, "%d", 15.425, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.pause.saveCopyImage); }, "%d", 15.425, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.pause.pauseSetting1); }, "%d", 15.425, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.pause.automaticallyResumeAfterUserDefinedTime); }, "%d", 15.425, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.pause.pauseSetting2); }, "%d", 15.425, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.variables.variableSetting8); }, "%d", 15.425, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.clocking.clockingAxis1); }, "%d", 15.485, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.clocking.clockingAxis2); }, "%d", 15.485, kNumber, 2.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.clocking.clockingAxis3); }, "%d", 15.485, kNumber, 3.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.clocking.clockingClockingDirection); }, "%d", 15.485, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.clocking.clockingAxisNumber); }, "%d", 15.495, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.pause.allowUserIndicateWhetherPause); }, "%d", 15.655, kNumber, 1.0, nullptr, nullptr, false, false},
};
// No other row stores list1Count, so the length has to travel with the list; that is what sets the
// kind kCountedList apart from kList, which relies on a count from an earlier line. At most 64
// entries fit, and their default is 0. Changing the kind to kList would leave the reader without a
// length.
const ValueDesc kLine89_1[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.meas.list1Values[k]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The second list with its own count, list2Count, again without a line for it. The two lists may
// have different lengths. Their rows give the number of values as 1 instead of std::size, which is
// right as long as the table has this single entry.
const ValueDesc kLine89_2[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.meas.list2Values[k]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine90c1[] = {{[](StepIo& io, int) { return Ref(io.rec.settings.meas.datumList1Count); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine90_1[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.meas.datumList1[k]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The count of the second list stands behind the entries of the first, not next to the first
// count. Gathering the three counts at the front would look tidier but would not match files with
// gate 15.735 passed.
const ValueDesc kLine90c2[] = {{[](StepIo& io, int) { return Ref(io.rec.settings.meas.datumList2Count); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The entries of the second datum list. Its length is datumList2Count alone, so a first list with
// five entries and a second with none is a valid state, and this line then holds no values.
const ValueDesc kLine90_2[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.meas.datumList2[k]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine90c3[] = {{[](StepIo& io, int) { return Ref(io.rec.settings.meas.datumList3Count); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The entries of the third list, which closes the three pairs. A number k below the count is the
// only index used here, so entries beyond the count are not written and do not come back after a
// save.
const ValueDesc kLine90_3[] = {{[](StepIo& io, int k) { return Ref(io.rec.settings.meas.datumList3[k]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The switch for the iterative refinement, off by default, came with the datum lists: the gate is
// the same 15.735. It has a line of its own behind them, so it is reached only after the three
// lists have been read with their right lengths.
const ValueDesc kLine91[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.applyIterativeSubPixelRefinement); }, "%d", 15.735, kNumber, 0.0, nullptr, nullptr, false, false},
};
// Two settings for the rotation after the automatic alignment of an overlay, with default 0. Both
// have the gate 15.815 of the line, so a step from an older program does not turn the part
// further.
const ValueDesc kLine92[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.afterAutoAlignRotationRotatePartBy); }, "%d", 15.815, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.afterAutoAlignRotationRotateOverlaySetting); }, "%d", 15.815, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine93[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.overlaySetting); }, "%d", 15.875, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.outputEdgePositionsCsvFile); }, "%d", 15.875, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.appendDateAndTimeFileName); }, "%d", 15.875, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.stringVariableNumber); }, "%d", 15.875, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.overlay.useStringVariableFileName); }, "%d", 15.875, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine93b[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.overlay.csvOutputFile, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine94[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadSetting); }, "%d", 15.895, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadValue); }, "%.10f", 15.895, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine95[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.edgeMagnitudeThreshold02552); }, "%.10f", 15.895, kNumber, 80.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest1Enabled); }, "%d", 15.895, kNumber, 0.0, nullptr, nullptr, true, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest1Maximum); }, "%.10f", 15.895, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest1Minimum); }, "%.10f", 15.895, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest1Nominal); }, "%.10f", 15.895, kNumber, 0.000381, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest2Enabled); }, "%d", 15.895, kNumber, 0.0, nullptr, nullptr, true, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest2Maximum); }, "%.10f", 15.895, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest2Minimum); }, "%.10f", 15.895, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest2Nominal); }, "%.10f", 15.895, kNumber, 0.000381, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest3Enabled); }, "%d", 15.895, kNumber, 0.0, nullptr, nullptr, true, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest3Maximum); }, "%.10f", 15.895, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest3Minimum); }, "%.10f", 15.895, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest3Nominal); }, "%.10f", 15.895, kNumber, 0.000381, nullptr, nullptr, false, false},
};
const ValueDesc kLine96[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest4Enabled); }, "%d", 15.895, kNumber, 0.0, nullptr, nullptr, true, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest4Maximum); }, "%.10f", 15.895, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest4Minimum); }, "%.10f", 15.895, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest4Nominal); }, "%.10f", 15.895, kNumber, 0.000381, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest5Enabled); }, "%d", 15.895, kNumber, 0.0, nullptr, nullptr, true, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest5Maximum); }, "%.10f", 15.895, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest5Minimum); }, "%.10f", 15.895, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest5Nominal); }, "%.10f", 15.895, kNumber, 0.000381, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest6Enabled); }, "%d", 15.895, kNumber, 0.0, nullptr, nullptr, true, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest6Maximum); }, "%.10f", 15.895, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest6Minimum); }, "%.10f", 15.895, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest6Nominal); }, "%.10f", 16.055, kNumber, 0.000381, nullptr, nullptr, false, false},
};
const ValueDesc kLine97[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.threadTest1Output); }, "%d", 16.055, kNumber, 0.0, nullptr, nullptr, true, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.test2Output); }, "%d", 16.055, kNumber, 0.0, nullptr, nullptr, true, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.test3Output); }, "%d", 16.055, kNumber, 0.0, nullptr, nullptr, true, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.test6Output); }, "%d", 16.055, kNumber, 0.0, nullptr, nullptr, true, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.test5Output); }, "%d", 16.055, kNumber, 0.0, nullptr, nullptr, true, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.test4Output); }, "%d", 16.055, kNumber, 0.0, nullptr, nullptr, true, false},
};
// Six pairs of a switch and a datum number for positions found on a thread. The switches are off
// and all six numbers default to 1, unlike the three datum numbers of the counting step, which are
// 1, 2 and 3. Whoever switches on two of these has to choose different numbers, or the later one
// replaces the earlier in datum 1.
const ValueDesc kLine98[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveTopMaximumCrestPositionDatum); }, "%d", 15.895, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveTopMaximumCrestDatumNumber); }, "%d", 15.895, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveBottomMaximumCrestPositionDatum); }, "%d", 15.895, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveBottomMaximumCrestDatumNumber); }, "%d", 15.895, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveTopMinimumRootPositionDatum); }, "%d", 15.895, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveTopMinimumRootDatumNumber); }, "%d", 15.895, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveBottomMinimumRootPositionDatum); }, "%d", 15.895, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveBottomMinimumRootDatumNumber); }, "%d", 15.895, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveCentreAverageMajorDiameterDatum); }, "%d", 15.895, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveCentreAverageMajorDatumNumber); }, "%d", 15.895, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveCentreAveragePitchDiameterDatum); }, "%d", 15.895, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.saveCentreAveragePitchDatumNumber); }, "%d", 15.895, kNumber, 1.0, nullptr, nullptr, false, false},
};
// Opens a group of seven lines that repeats six times, once for each thread test: the row has
// repeat 6 and span 7, and k is the test, counted from 0. The second index is the place in the
// line, so value [k][n] is the value n + 1. The first six defaults, 0, 8, 50 and again 0, 8, 50,
// are the same as for the named output settings elsewhere. A group and its six followers come to
// 42 lines in all.
const ValueDesc kLine99a[] = {
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][0]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][1]); }, "%d", -1.0, kNumber, 8, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][2]); }, "%d", -1.0, kNumber, 50, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][3]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][4]); }, "%d", -1.0, kNumber, 8, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][5]); }, "%d", -1.0, kNumber, 50, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][6]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][7]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][8]); }, "%d", -1.0, kNumber, 1, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][9]); }, "%d", -1.0, kNumber, 1, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][10]); }, "%d", -1.0, kNumber, 1, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][11]); }, "%d", -1.0, kNumber, 1, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][12]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][13]); }, "%d", -1.0, kNumber, 1, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadOutputValues[k][14]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
};
const ValueDesc kLine99b[] = {
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadRecordValues[k][0]); }, "%d", -1.0, kNumber, 1, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadRecordValues[k][1]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadRecordValues[k][2]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadRecordValues[k][3]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadRecordValues[k][4]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadRecordValues[k][5]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadRecordValues[k][6]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadRecordValues[k][7]); }, "%d", -1.0, kNumber, 1, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadRecordValues[k][8]); }, "%d", -1.0, kNumber, 1, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadRecordValues[k][9]); }, "%d", -1.0, kNumber, 1, nullptr, nullptr, false, false},
};
const ValueDesc kLine99d[] = {
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadMoreValues[k][0]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadMoreValues[k][1]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadMoreValues[k][2]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadMoreValues[k][3]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadMoreValues[k][4]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadMoreValues[k][5]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadMoreValues[k][6]); }, "%d", -1.0, kNumber, 0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadMoreValues[k][7]); }, "%d", -1.0, kNumber, 1, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { return Ref(io.rec.settings.meas.threadMoreValues[k][8]); }, "%d", -1.0, kNumber, 1, nullptr, nullptr, false, false},
};
const ValueDesc kLine99c1[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.meas.threadLabel1[k], 80); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine99c2[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.meas.threadLabel2[k], 80); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// Third label of test k, the fifth line of the group. The three labels are separate arrays rather
// than one array of three, so each needs a table and a row of its own.
const ValueDesc kLine99c3[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.meas.threadLabel3[k], 80); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine99e[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.meas.threadRecordText[k], 80); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine100[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.illumination.illuminationIntensity9); }, "%.10f", 15.965, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.illumination.illuminationIntensity10); }, "%.10f", 15.965, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.illumination.illuminationIntensity11); }, "%.10f", 15.965, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.illumination.illuminationIntensity12); }, "%.10f", 15.965, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine101[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.doNotAllowBlankInput); }, "%d", 16.075, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine102[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest19Enabled); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest19LowerLimit); }, "%.10f", 16.225, kNumber, 0.000254, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.objectTest19UpperLimit); }, "%.10f", 16.225, kNumber, 0.000508, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.resultFlagAreaPercentage); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.totalObjectArea); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.minimumObjectArea2); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.maximumObjectArea2); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.averageObjectArea); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.averageObjectEquivalentDiam); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.medianObjectArea); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.largestObjectArea); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.largestObjectEquivalentDiam); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.largestObjectEquivalentRadius); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.largestObjectPerimeter); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.largestObjectXAxisProjection); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.largestObjectYAxisProjection); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.minimumObjectXAxisProjection); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.maximumObjectXAxisProjection); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.minimumObjectYAxisProjection); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.maximumObjectYAxisProjection); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.largestObjectMICDiam); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.largestObjectMCCDiam); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.smallestObjectEquivalentDiam); }, "%d", 16.225, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.counting.smallestObjectEquivalentCoefficient); }, "%.10f", 16.225, kNumber, 1.0, nullptr, nullptr, false, false},
};
// One display option for measurements, 0 by default and with gate 16.355. It shares the line with
// no other value, so an addition for measurements needs either a later gate in this table or a
// line of its own.
const ValueDesc kLine103[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.meas.measurementDisplayOption); }, "%d", 16.355, kNumber, 0.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine104[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.correctionFactor1); }, "%.10f", 16.455, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.correctionFactor2); }, "%.10f", 16.455, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.correctionFactor3); }, "%.10f", 16.455, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.correctionFactor4); }, "%.10f", 16.455, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.correctionFactor5); }, "%.10f", 16.455, kNumber, 1.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.reorientation.correctionFactor6); }, "%.10f", 16.455, kNumber, 1.0, nullptr, nullptr, false, false},
};
// Four settings of the units step; the first three start at 0 and the fourth at 3. All have the
// gate 16.905 of the line, so the step's settings are present as a whole or come entirely from
// these defaults.
const ValueDesc kLine105[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.units.unitsSetting1); }, "%d", 16.905, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.units.unitsSetting2); }, "%d", 16.905, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.units.unitsSetting3); }, "%d", 16.905, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.units.unitsSetting4); }, "%d", 16.905, kNumber, 3.0, nullptr, nullptr, false, false},
};
const ValueDesc kLine106[] = {
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.requirePassFailResult); }, "%d", 17.015, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.waitSetting3); }, "%d", 17.015, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.failOutputAction); }, "%d", 17.015, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.failOutputChannel); }, "%d", 17.015, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.failOutputDurationMs); }, "%d", 17.015, kNumber, 50.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.passOutputAction); }, "%d", 17.015, kNumber, 0.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.passOutputChannel); }, "%d", 17.015, kNumber, 8.0, nullptr, nullptr, false, false},
  {[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return Ref(s.wait.passOutputDurationMs); }, "%d", 17.015, kNumber, 50.0, nullptr, nullptr, false, false},
};
// The file names and free texts come at the very end of a block, whatever their age: the gates
// here begin again at -1.0. A file from before the later number lines has these texts directly
// behind its last number line. A new number line therefore belongs before this row, with a gate,
// and a new file name behind the last one.
const ValueDesc kLine107_1[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.capture.imageFile, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// Like the image file before it, the character library has gate -1.0, so any file has these two
// lines. They can be relied on as the fixed start of the text part, and neither may be given a
// gate later.
const ValueDesc kLine107_2[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.ocr.characterLibraryFile, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine107_3[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.saveImage.folder, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine107_4[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.saveImage.fileName, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The text of a message step. It is the only value of these settings in the tables, so a message
// step consists of nothing but this line apart from what all steps share. Its gate is 2.995.
const ValueDesc kLine107_5[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.message.text, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine107_6[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.capture.imageSequencePath, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine107_7[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.dataFile.fileName, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine107_8[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.statistics.text, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The reference image for image processing, gate 5.295. The matte image that follows has its own
// gate, 5.305, so a file of version 5.30 has this line but not the next.
const ValueDesc kLine107_9[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.imageProcessing.referenceImageFile, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine107_10[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.imageProcessing.matteImageFile, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine107_11[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.capture.aviFile, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine107_12[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.comPort.characterString, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
// The file for the serial port step, second of the pair with gate 8.305. The two lines look alike
// in the file, and only their order says which one is the character string and which the path.
const ValueDesc kLine107_13[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.comPort.file, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};
const ValueDesc kLine107_14[] = {{[](StepIo& io, int k) { (void)k; auto& s = io.rec.settings; return RefText(s.overlay.cadFile, 1024); }, nullptr, -1.0, kNumber, 0, nullptr, nullptr, false, false}};

}  // namespace

// The order of the rows is the order of the lines in the file. A row gives the kind, the gate, the
// value table with its size, the repeats, the function that finds a count with the room for it,
// and the span of a repeated group. Counts are asked from the record when a row is handled, so the
// line with a count must stand before the lines that use it. Gates do not rise steadily down the
// table, and a new line needs one even in the middle. Rows without a value table carry a fixed
// text or are handled by their kind alone.
const LineDesc kStepLines[] = {
  {kText, -1.0, 4096, kLine1, std::size(kLine1), 1, nullptr, 0, 1, false, 0, -1.0, kDisplayName, nullptr},  // line 1
  {kValues, -1.0, 4096, kLine2, std::size(kLine2), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 2
  {kValues, 2.225, 4096, kLine3, std::size(kLine3), 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.numberRegionsInterest); }, 100, 1, false, 0, -1.0, kNone, nullptr},  // line 3
  {kValues, 2.255, 1024, kLine4, std::size(kLine4), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 4
  {kValues, 2.325, 1024, kLine5, std::size(kLine5), 1, [](StepIo& io, int) { return Ref(io.rec.settings.capture.numberSmartCaptureRegions); }, 100, 1, false, 0, -1.0, kNone, nullptr},  // line 5
  {kValues, 2.325, 4096, kLine6, std::size(kLine6), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 6
  {kValues, 2.375, 4096, kLine7, std::size(kLine7), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 7
  {kValues, 2.405, 4096, kLine8, std::size(kLine8), 1, [](StepIo& io, int) { return Ref(io.rec.settings.output.numberResultVariableConditions); }, 500, 1, false, 0, -1.0, kNone, nullptr},  // line 8
  {kValues, 2.445, 4096, kLine9, std::size(kLine9), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 9
  {kValues, 2.455, 4096, kLine10, std::size(kLine10), 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.numberMarker1Regions); }, 100, 1, false, 0, -1.0, kNone, nullptr},  // line 10
  {kValues, 2.455, 4096, kLine11, std::size(kLine11), 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.numberMarker2Regions); }, 100, 1, false, 0, -1.0, kNone, nullptr},  // line 11
  {kValues, 2.455, 4096, kLine12, std::size(kLine12), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 12
  {kValues, 2.495, 4096, kLine13, std::size(kLine13), 20, nullptr, 20, 1, false, 0, -1.0, kNone, nullptr},  // line 13
  {kText, 2.495, 1024, kLine14a, std::size(kLine14a), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 14a
  {kText, 2.495, 1024, kLine14b, std::size(kLine14b), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 14b
  {kValues, 2.505, 4096, kLine15, std::size(kLine15), 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.numberRegionsInterest); }, 100, 1, false, 0, -1.0, kNone, nullptr},  // line 15
  {kValues, 2.685, 4096, kLine16, std::size(kLine16), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 16
  {kValues, 2.685, 4096, kLine17, std::size(kLine17), 1, [](StepIo& io, int) { return Ref(io.rec.settings.jump.numberResultVariableConditions); }, 100, 1, false, 0, -1.0, kNone, nullptr},  // line 17
  {kValues, 2.715, 4096, kLine18, std::size(kLine18), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 18
  {kText, 3.175, 1024, kLine19, std::size(kLine19), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 19
  {kValues, 3.185, 4096, kLine20, std::size(kLine20), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 20
  {kReserved, 3.495, 4096, nullptr, 0, 1, nullptr, 0, 1, false, 0, -1.0, kNone, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0.00000 0.00000 0.00000 0.00000 0 0 0 0 0 0 0 0.0000000000 0.0000000000 0 0 0 0 0 0 0 0 0 0 0.0000000000 0.0000000000 0 0.0000000000 0.0000000000 0 0.0000000000 0.0000000000 0 0.0000000000 0.0000000000 0 0.0000000000 0.0000000000 0 0.0000000000 0.0000000000 0 0.0000000000 0.0000000000"},  // line 21
  {kReserved, 3.605, 4096, nullptr, 0, 1, nullptr, 0, 1, false, 0, -1.0, kSkippedPoints, "0 0"},  // line 22
  {kText, 3.645, 4096, kLine23, std::size(kLine23), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 23
  {kPointCount, 3.645, 1024, nullptr, 0, 1, nullptr, 1000, 1, false, 0, -1.0, kNone, nullptr},  // line 24
  {kPointRows, 3.645, 4096, nullptr, 0, 1, nullptr, 1000, 1, true, 0, -1.0, kNone, nullptr},  // line 25
  {kValues, 3.645, 4096, kLine26, std::size(kLine26), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 26
  {kReserved, 4.035, 1024, nullptr, 0, 4, nullptr, 0, 1, false, 0, -1.0, kNone, "0.0000000000 0.0000000000"},  // line 27
  {kValues, 4.095, 1024, kLine28, std::size(kLine28), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 28
  {kText, 4.185, 1024, kLine29, std::size(kLine29), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 29
  {kValues, 4.205, 1024, kLine30, std::size(kLine30), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 30
  {kValues, 4.495, 1024, kLine31, std::size(kLine31), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 31
  {kValues, 4.995, 1024, kLine32, std::size(kLine32), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 32
  {kValues, 4.995, 1024, kLine33, std::size(kLine33), 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.numberLaserProfilingRegions); }, 100, 1, false, 0, -1.0, kNone, nullptr},  // line 33
  {kValues, 5.205, 1024, kLine34, std::size(kLine34), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 34
  {kValues, 5.405, 1024, kLine35, std::size(kLine35), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 35
  {kLegacyLists, 5.865, 1024, nullptr, 0, 1, nullptr, 0, 1, false, 0, -1.0, kOldValueLists, nullptr},  // line 36a
  {kValues, 5.875, 1024, kLine36, std::size(kLine36), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 36
  {kList, 10.355, 1024, kLine37a, std::size(kLine37a), 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.numberLine1Values); }, 64, 1, true, 0, -1.0, kNone, nullptr},  // line 37a
  {kList, 10.355, 1024, kLine37b, std::size(kLine37b), 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.numberLine2Values); }, 64, 1, true, 0, -1.0, kNone, nullptr},  // line 37b
  {kValues, 5.895, 1024, kLine38, std::size(kLine38), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 38
  {kList, 5.895, 1024, kLine39, std::size(kLine39), 8, nullptr, 8, 1, true, 4, 13.185, kNone, nullptr},  // line 39
  {kValues, 5.975, 1024, kLine40, std::size(kLine40), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 40
  {kList, 5.975, 2048, kLine41, std::size(kLine41), 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.numberDatumReferences); }, 100, 1, true, 4, 10.3549, kNone, nullptr},  // line 41
  {kValues, 5.985, 1024, kLine42, std::size(kLine42), 1, nullptr, 0, 1, false, 0, -1.0, kOldOptions, nullptr},  // line 42
  {kValues, 6.735, 4096, kLine43, std::size(kLine43), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 43
  {kText, 7.315, 255, kLine44a, std::size(kLine44a), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 44a
  {kText, 7.315, 255, kLine44b, std::size(kLine44b), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 44b
  {kValues, 7.315, 4096, kLine44c, std::size(kLine44c), 1, nullptr, 0, 1, true, 0, -1.0, kLibraryCounts, nullptr},  // line 44c
  {kList, 7.315, 1024, kLine45inputListB, 1, 40, nullptr, 40, 1, true, 0, -1.0, kNone, nullptr},  // line 45inputListB
  {kList, 7.315, 1024, kLine45inputListA, 1, 40, nullptr, 40, 1, true, 0, -1.0, kNone, nullptr},  // line 45inputListA
  {kList, 7.315, 1024, kLine45outputListB, 1, 40, nullptr, 40, 1, true, 0, -1.0, kNone, nullptr},  // line 45outputListB
  {kList, 7.315, 1024, kLine45outputListA, 1, 40, nullptr, 40, 1, true, 0, -1.0, kNone, nullptr},  // line 45outputListA
  {kValues, 7.425, 4096, kLine46, std::size(kLine46), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 46
  {kValues, 9.275, 4096, kLine47, std::size(kLine47), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 47
  {kText, 9.415, 1024, kLine48, std::size(kLine48), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 48
  {kValues, 9.905, 1024, kLine49, std::size(kLine49), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 49
  {kText, 9.905, 4096, kLine50, std::size(kLine50), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 50
  {kValues, 10.015, 1024, kLine51, std::size(kLine51), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 51
  {kText, 10.015, 4096, kLine52, std::size(kLine52), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 52
  {kValues, 10.295, 1024, kLine53, std::size(kLine53), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 53
  {kValues, 10.345, 1024, kLine54, std::size(kLine54), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 54
  {kText, 10.405, 4096, kLine55, std::size(kLine55), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 55
  {kValues, 10.755, 1024, kLine56, std::size(kLine56), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 56
  {kText, 11.365, 4096, kLine57, std::size(kLine57), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 57
  {kValues, 11.415, 1024, kLine58, std::size(kLine58), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 58
  {kText, 11.415, 4096, kLine59a, std::size(kLine59a), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 59a
  {kText, 11.415, 4096, kLine59b, std::size(kLine59b), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 59b
  {kValues, 11.435, 1024, kLine60, std::size(kLine60), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 60
  {kList, 11.755, 1024, kLine61a, std::size(kLine61a), 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.numberLine1Values); }, 64, 1, true, 0, -1.0, kNone, nullptr},  // line 61a
  {kList, 11.755, 1024, kLine61b, std::size(kLine61b), 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.numberLine2Values); }, 64, 1, true, 0, -1.0, kNone, nullptr},  // line 61b
  {kValues, 11.785, 1024, kLine62, std::size(kLine62), 5, nullptr, 5, 1, false, 0, -1.0, kNone, nullptr},  // line 62
  {kValues, 11.815, 1024, kLine63, std::size(kLine63), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 63
  {kValues, 12.225, 4096, kLine64, std::size(kLine64), 20, nullptr, 20, 1, false, 0, -1.0, kNone, nullptr},  // line 64
  {kValues, 12.225, 4096, kLine65, std::size(kLine65), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 65
  {kText, 12.355, 2048, kLine66_1, std::size(kLine66_1), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 66_1
  {kText, 12.355, 2048, kLine66_2, std::size(kLine66_2), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 66_2
  {kText, 12.355, 2048, kLine66_3, std::size(kLine66_3), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 66_3
  {kValues, 12.455, 4096, kLine67, std::size(kLine67), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 67
  {kValues, 12.705, 4096, kLine68, std::size(kLine68), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 68
  {kValues, 12.705, 4096, kLine69, std::size(kLine69), 15, nullptr, 15, 5, false, 0, -1.0, kNone, nullptr},  // line 69
  {kText, 12.705, 4096, kLine69_1, std::size(kLine69_1), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 69_1
  {kText, 12.705, 4096, kLine69_2, std::size(kLine69_2), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 69_2
  {kText, 12.705, 4096, kLine69_3, std::size(kLine69_3), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 69_3
  {kText, 12.705, 4096, kLine69_4, std::size(kLine69_4), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 69_4
  {kValues, 12.795, 4096, kLine70, std::size(kLine70), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 70
  {kValues, 13.185, 4096, kLine71, std::size(kLine71), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 71
  {kValues, 13.275, 4096, kLine72, std::size(kLine72), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 72
  {kText, 13.275, 4096, kLine72_1, std::size(kLine72_1), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 72_1
  {kText, 13.275, 4096, kLine72_2, std::size(kLine72_2), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 72_2
  {kText, 13.275, 4096, kLine72_3, std::size(kLine72_3), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 72_3
  {kValues, 13.375, 4096, kLine73, std::size(kLine73), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 73
  {kValues, 13.805, 4096, kLine74, std::size(kLine74), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 74
  {kValues, 13.805, 4096, kLine75, std::size(kLine75), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 75
  {kList, 13.805, 1024, kLine75b, std::size(kLine75b), 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.numberTruePositionReferences); }, 64, 1, true, 0, -1.0, kNone, nullptr},  // line 75b
  {kValues, 14.085, 4096, kLine76, std::size(kLine76), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 76
  {kValues, 14.275, 4096, kLine77, std::size(kLine77), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 77
  {kText, 14.275, 4096, kLine78, std::size(kLine78), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 78
  {kValues, 14.335, 4096, kLine79, std::size(kLine79), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 79
  {kValues, 14.335, 4096, kLine80a, std::size(kLine80a), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 80a
  {kChar, 14.335, 4096, kLine80b, std::size(kLine80b), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 80b
  {kValues, 14.335, 4096, kLine80c, std::size(kLine80c), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 80c
  {kChar, 14.335, 4096, kLine80d, std::size(kLine80d), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 80d
  {kText, 14.335, 2048, kLine80e, std::size(kLine80e), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 80e
  {kText, 14.335, 2048, kLine80_2, std::size(kLine80_2), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 80_2
  {kText, 14.335, 2048, kLine80_3, std::size(kLine80_3), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 80_3
  {kText, 14.335, 2048, kLine80_4, std::size(kLine80_4), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 80_4
  {kValues, 14.475, 1024, kLine81, std::size(kLine81), 1, nullptr, 0, 1, true, 0, -1.0, kNone, nullptr},  // line 81
  {kValues, 14.595, 4096, kLine82, std::size(kLine82), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 82
  {kValues, 14.705, 4096, kLine83, std::size(kLine83), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 83
  {kValues, 14.715, 4096, kLine84, std::size(kLine84), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 84
  {kValues, 15.075, 4096, kLine85, std::size(kLine85), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 85
  {kText, 15.155, 4096, kLine86a, std::size(kLine86a), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 86a
  {kText, 15.165, 4096, kLine86b, std::size(kLine86b), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 86b
  {kValues, 15.355, 4096, kLine87, std::size(kLine87), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 87
  {kValues, 15.425, 4096, kLine88, std::size(kLine88), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 88
  {kCountedList, 15.675, 4096, kLine89_1, 1, 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.list1Count); }, 64, 1, true, 0, -1.0, kNone, nullptr},  // line 89_1
  {kCountedList, 15.675, 4096, kLine89_2, 1, 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.list2Count); }, 64, 1, true, 0, -1.0, kNone, nullptr},  // line 89_2
  {kValues, 15.735, 1024, kLine90c1, 1, 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 90c1
  {kList, 15.735, 1024, kLine90_1, 1, 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.datumList1Count); }, 64, 1, true, 0, -1.0, kNone, nullptr},  // line 90_1
  {kValues, 15.735, 1024, kLine90c2, 1, 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 90c2
  {kList, 15.735, 1024, kLine90_2, 1, 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.datumList2Count); }, 64, 1, true, 0, -1.0, kNone, nullptr},  // line 90_2
  {kValues, 15.735, 1024, kLine90c3, 1, 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 90c3
  {kList, 15.735, 1024, kLine90_3, 1, 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.datumList3Count); }, 64, 1, true, 0, -1.0, kNone, nullptr},  // line 90_3
  {kValues, 15.735, 1024, kLine91, std::size(kLine91), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 91
  {kValues, 15.815, 4096, kLine92, std::size(kLine92), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 92
  {kValues, 15.875, 4096, kLine93, std::size(kLine93), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 93
  {kText, 15.875, 4096, kLine93b, std::size(kLine93b), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 93b
  {kValues, 15.895, 4096, kLine94, std::size(kLine94), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 94
  {kValues, 15.895, 4096, kLine95, std::size(kLine95), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 95
  {kValues, 15.895, 4096, kLine96, std::size(kLine96), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 96
  {kValues, 16.055, 4096, kLine97, std::size(kLine97), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 97
  {kValues, 15.895, 4096, kLine98, std::size(kLine98), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 98
  {kValues, 15.895, 4096, kLine99a, std::size(kLine99a), 6, nullptr, 6, 7, false, 0, -1.0, kNone, nullptr},  // line 99a
  {kValues, 15.895, 4096, kLine99b, std::size(kLine99b), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 99b
  {kText, 15.895, 4096, kLine99c1, std::size(kLine99c1), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 99c1
  {kText, 15.895, 4096, kLine99c2, std::size(kLine99c2), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 99c2
  {kText, 15.895, 4096, kLine99c3, std::size(kLine99c3), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 99c3
  {kValues, 15.895, 4096, kLine99d, std::size(kLine99d), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 99d
  {kText, 15.895, 4096, kLine99e, std::size(kLine99e), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 99e
  {kValues, 15.965, 4096, kLine100, std::size(kLine100), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 100
  {kValues, 16.075, 4096, kLine101, std::size(kLine101), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 101
  {kValues, 16.225, 1024, kLine102, std::size(kLine102), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 102
  {kValues, 16.355, 4096, kLine103, std::size(kLine103), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 103
  {kValues, 16.455, 4096, kLine104, std::size(kLine104), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 104
  {kValues, 16.905, 4096, kLine105, std::size(kLine105), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 105
  {kValues, 17.015, 4096, kLine106, std::size(kLine106), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 106
  {kText, -1.0, 4096, kLine107_1, std::size(kLine107_1), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_1
  {kText, -1.0, 4096, kLine107_2, std::size(kLine107_2), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_2
  {kText, 2.325, 4096, kLine107_3, std::size(kLine107_3), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_3
  {kText, 2.325, 4096, kLine107_4, std::size(kLine107_4), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_4
  {kText, 2.995, 4096, kLine107_5, std::size(kLine107_5), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_5
  {kText, 3.305, 4096, kLine107_6, std::size(kLine107_6), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_6
  {kText, 3.385, 4096, kLine107_7, std::size(kLine107_7), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_7
  {kText, 3.675, 4096, kLine107_8, std::size(kLine107_8), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_8
  {kText, 5.295, 4096, kLine107_9, std::size(kLine107_9), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_9
  {kText, 5.305, 4096, kLine107_10, std::size(kLine107_10), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_10
  {kText, 5.965, 4096, kLine107_11, std::size(kLine107_11), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_11
  {kText, 8.305, 4096, kLine107_12, std::size(kLine107_12), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_12
  {kText, 8.305, 4096, kLine107_13, std::size(kLine107_13), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_13
  {kText, 8.475, 1024, kLine107_14, std::size(kLine107_14), 1, nullptr, 0, 1, false, 0, -1.0, kNone, nullptr},  // line 107_14
};

// The number of rows is taken from the array by the compiler, so a new row is counted without
// further work. It is made available as a constant because code that knows only a declaration of
// the array without its bound cannot apply std::size to it. The count is of rows, not of lines in
// a file: a row may repeat, or be absent below its gate.
const std::size_t kStepLineCount = std::size(kStepLines);

namespace {

// The limits of the extras are kept as double, one type for whole and real values alike. A double
// holds a 32-bit integer exactly, so this bound loses nothing, while a float would have only 24
// bits for it. Used for line coordinates, where any value that fits the field is accepted.
constexpr double kInt32Min = INT32_MIN;
// The upper bound for fields limited only by their type: 2147483647, exact as a double. As a float
// it would be rounded up to 2147483648, which no longer fits the field. It also serves the data
// group numbers, whose lower bound is 0 and not kInt32Min.
constexpr double kInt32Max = INT32_MAX;
// The largest finite float, converted to double without loss. The lower bound is written as
// -kFloatMax, because FLT_MIN is the smallest positive normal float and not the most negative one.
// A range from -kFloatMax to kFloatMax admits every finite float and leaves out the infinities.
constexpr double kFloatMax = FLT_MAX;
constexpr int kSmartCaptureTests = 100;

}  // namespace

// Named by their place in the record; an array's entries by their 0-based
// index there.
const StepExtra kStepExtras[] = {
  {"shared.label.customize", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.label.customize); }, 0, 0, 1},
  {"shared.label.includeStepNumber", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.label.includeStepNumber); }, 0, 0, 1},
  {"shared.label.customizeText", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.label.customizeText); }, 0, 0, 1},
  {"shared.label.text", 1, [](StepIo& io, int) { return RefText(io.rec.settings.shared.label.text, 80); }, 0, 0, 0},
  {"shared.label.appendIteration", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.label.appendIteration); }, 0, 0, 1},
  {"shared.label.appendPoint", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.label.appendPoint); }, 0, 0, 1},
  {"shared.label.appendStringVariable", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.label.appendStringVariable); }, 0, 0, 1},
  {"shared.label.stringVariableNumber", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.label.stringVariableNumber); }, 1, 1, 20},
  {"shared.label.appendNumericalVariable", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.label.appendNumericalVariable); }, 0, 0, 1},
  {"shared.label.numericalVariableNumber", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.label.numericalVariableNumber); }, 1, 1, 20},
  {"shared.prolink.send", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.prolink.send); }, 1, 0, 1},
  {"shared.prolink.source.on", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.prolink.source.on); }, 0, 0, 1},
  {"shared.prolink.source.kind", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.prolink.source.kind); }, 1, 0, 2},
  {"shared.prolink.source.variable", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.prolink.source.variable); }, 1, 1, 20},
  {"shared.prolink.source.text", 1, [](StepIo& io, int) { return RefText(io.rec.settings.shared.prolink.source.text, 80); }, 0, 0, 0},
  {"shared.prolink.extra.on", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.prolink.extra.on); }, 0, 0, 1},
  {"shared.prolink.extra.kind", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.prolink.extra.kind); }, 1, 0, 2},
  {"shared.prolink.extra.variable", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.prolink.extra.variable); }, 1, 1, 20},
  {"shared.prolink.extra.text", 1, [](StepIo& io, int) { return RefText(io.rec.settings.shared.prolink.extra.text, 80); }, 0, 0, 0},
  {"shared.prolink.note.on", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.prolink.note.on); }, 0, 0, 1},
  {"shared.prolink.note.kind", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.prolink.note.kind); }, 1, 0, 2},
  {"shared.prolink.note.variable", 1, [](StepIo& io, int) { return Ref(io.rec.settings.shared.prolink.note.variable); }, 1, 1, 20},
  {"shared.prolink.note.text", 1, [](StepIo& io, int) { return RefText(io.rec.settings.shared.prolink.note.text, 80); }, 0, 0, 0},
  {"meas.triggers.whichResults", 1, [](StepIo& io, int) { return Ref(io.rec.settings.meas.triggers.whichResults); }, 0, 0, 2},
  {"capture.smartCaptureTestType", kSmartCaptureTests, [](StepIo& io, int k) { return Ref(io.rec.settings.capture.smartCaptureTestType[k]); }, 0, 0, 2},
  {"capture.smartCaptureFocusThreshold", kSmartCaptureTests, [](StepIo& io, int k) { return Ref(io.rec.settings.capture.smartCaptureFocusThreshold[k]); }, 0, -kFloatMax, kFloatMax},
  {"capture.smartCaptureFocusAcceptance", kSmartCaptureTests, [](StepIo& io, int k) { return Ref(io.rec.settings.capture.smartCaptureFocusAcceptance[k]); }, 0, 0, 1},
  {"capture.smartCaptureFocusMetric", kSmartCaptureTests, [](StepIo& io, int k) { return Ref(io.rec.settings.capture.smartCaptureFocusMetric[k]); }, 0, 0, 2},
  {"capture.smartCaptureLineStartX", kSmartCaptureTests, [](StepIo& io, int k) { return Ref(io.rec.settings.capture.smartCaptureLineStartX[k]); }, 0, kInt32Min, kInt32Max},
  {"capture.smartCaptureLineStartY", kSmartCaptureTests, [](StepIo& io, int k) { return Ref(io.rec.settings.capture.smartCaptureLineStartY[k]); }, 0, kInt32Min, kInt32Max},
  {"capture.smartCaptureLineEndX", kSmartCaptureTests, [](StepIo& io, int k) { return Ref(io.rec.settings.capture.smartCaptureLineEndX[k]); }, 0, kInt32Min, kInt32Max},
  {"capture.smartCaptureLineEndY", kSmartCaptureTests, [](StepIo& io, int k) { return Ref(io.rec.settings.capture.smartCaptureLineEndY[k]); }, 0, kInt32Min, kInt32Max},
  {"capture.smartCaptureMinimumEdgeMagnitude", kSmartCaptureTests, [](StepIo& io, int k) { return Ref(io.rec.settings.capture.smartCaptureMinimumEdgeMagnitude[k]); }, 0, -kFloatMax, kFloatMax},
  {"capture.smartCaptureEdgePolarity", kSmartCaptureTests, [](StepIo& io, int k) { return Ref(io.rec.settings.capture.smartCaptureEdgePolarity[k]); }, 0, 0, 1},
  {"capture.smartCaptureMinimumRecess", kSmartCaptureTests, [](StepIo& io, int k) { return Ref(io.rec.settings.capture.smartCaptureMinimumRecess[k]); }, 0, -kFloatMax, kFloatMax},
  {"align.useExistingPatterns", 1, [](StepIo& io, int) { return Ref(io.rec.settings.align.useExistingPatterns); }, 1, 0, 1},
  {"align.displayEdgeMap", 1, [](StepIo& io, int) { return Ref(io.rec.settings.align.displayEdgeMap); }, 0, 0, 1},
  {"fbMatch.useExistingPattern", 1, [](StepIo& io, int) { return Ref(io.rec.settings.fbMatch.useExistingPattern); }, 1, 0, 1},
  {"fbMatch.displayEdgeMap", 1, [](StepIo& io, int) { return Ref(io.rec.settings.fbMatch.displayEdgeMap); }, 0, 0, 1},
  {"fbMatch.triggers.dataGroup", 1, [](StepIo& io, int) { return Ref(io.rec.settings.fbMatch.triggers.dataGroup); }, 1, 0, kInt32Max},
  {"fbMatch.triggers.whichResults", 1, [](StepIo& io, int) { return Ref(io.rec.settings.fbMatch.triggers.whichResults); }, 0, 0, 2},
  {"ngcMatch.useExistingPattern", 1, [](StepIo& io, int) { return Ref(io.rec.settings.ngcMatch.useExistingPattern); }, 1, 0, 1},
  {"ngcMatch.triggers.dataGroup", 1, [](StepIo& io, int) { return Ref(io.rec.settings.ngcMatch.triggers.dataGroup); }, 1, 0, kInt32Max},
  {"ngcMatch.triggers.whichResults", 1, [](StepIo& io, int) { return Ref(io.rec.settings.ngcMatch.triggers.whichResults); }, 0, 0, 2},
  {"fastFbMatch.useExistingPattern", 1, [](StepIo& io, int) { return Ref(io.rec.settings.fastFbMatch.useExistingPattern); }, 1, 0, 1},
  {"fastFbMatch.displayEdgeMap", 1, [](StepIo& io, int) { return Ref(io.rec.settings.fastFbMatch.displayEdgeMap); }, 0, 0, 1},
  {"color.triggers.dataGroup", 1, [](StepIo& io, int) { return Ref(io.rec.settings.color.triggers.dataGroup); }, 1, 0, kInt32Max},
  {"color.triggers.whichResults", 1, [](StepIo& io, int) { return Ref(io.rec.settings.color.triggers.whichResults); }, 0, 0, 2},
};

// The number of rows in kStepExtras, not of values: the eleven smart capture rows stand for 100
// values each. Each row names a place and gives its number of entries, default, minimum and
// maximum. For example, shared.label.stringVariableNumber starts at 1 and may run from 1 to 20,
// and the kinds of the three prolink sources start at 1 within 0 to 2. Text rows have 0 for all
// three numbers, as their limit is the room given to RefText. The names identify the values, so
// renaming one is a change of the stored form.
const std::size_t kStepExtraCount = std::size(kStepExtras);

}  // namespace app
