// The display hub's overlay rows, in the order the hub asks them: the first
// row whose test holds composes the display buffer, so a row earlier in the
// list wins over every later one. Each row is named for what it draws; the
// comment names the folder that registers it. A row has one owner: a second
// registration from another place is refused and reported at start-up
// (Display_OverlayRowConflicts).
#pragma once

namespace app {

enum class OverlayOrder : int {
  kParcentralityCorrection,   // motion: the match and the search area while a correction runs
  kRadialCalibrationPicks,    // correction: the picks of the dimension being measured
  kLaserAutoFocusPreview,     // generalsteps: the LASER auto-focus step's region
  kAutoFocusPreview,          // generalsteps: the auto-focus step's region
  kMotionSettingsRoi,         // motion: the shown axis' auto-focus region in its settings
  kCalibration,               // calibration: the calibration being taken
  kFocusMeterRoiPick,         // correction: the plain image while the focus meter's region is picked
  kOcrPreview,                // imagesteps: the OCR step's working region
  kColorVerificationPreview,  // imagesteps: the colour verification step's working region
  kCutoutPreview,             // imagesteps: the image manipulation step's cut-out
  kBarcode1DPreview,          // imagesteps: the 1-D bar code step's region
  kBarcode2DPreview,          // imagesteps: the 2-D bar code step's region
  kAlignmentPreview,          // imagesteps: the alignment step's pattern and search area
  kFbPatternPreview,          // imagesteps: the pattern matching step's areas
  kFastFbPatternPreview,      // imagesteps: the fast pattern matching step's areas
  kNgcPatternPreview,         // imagesteps: the correlation pattern matching step's areas
  kParcentralitySetup,        // motion: the parcentrality setup's rectangles
  kInvariantPatternPreview,   // imagesteps: the invariant pattern matching step's areas
  kMeasurementSheet,          // measstep: the measurement step's sheet
  kControlSectionSetup,       // apf: the control section setup's overlay
  kEntitySetup,               // apf: the entity setup's mapped entities
  kSmartCapturePreview,       // imagesteps: the smart capture step's region
  kCountingAndSizingPreview,  // imagesteps: the counting and sizing step's analysis
  kThresholdingPreview,       // imagesteps: the thresholding step's preview
  kCountingAndSizingWindow,   // toolwindows: the Counting & Sizing window's analysis
  kMagnifier,                 // imagetools: the magnifier
  kHorizontalProfile,         // imagetools: the horizontal line profile
  kVerticalProfile,           // imagetools: the vertical line profile
  kMeasuring,                 // measure: the measurement being taken
  kMarkerFixedPosition,       // measure: the fixed-position marker while its settings are open
  kLaserCalibration,          // calibration: the LASER calibration's marks
  kLaserAngleCorrection,      // calibration: the LASER angle correction's marks
  kCoordinateToolbox,         // toolwindows: the Coordinate Toolbox's point
  kFocusBlendingPoint,        // toolwindows: the focus blending point being measured
  kImageCutout,               // imagetools: the cut-out rectangle being drawn
  kCrossSectionAnalysis,      // apf: the cross-section analysis' marker or label
  kCrossSectionReport,        // apf: the report's selected row
  kToolShape,                 // presetter: the tool shape being traced
  kLast = kToolShape,
};

// The row's name as the conflict report and the tests give it.
const char* Display_OverlayOrderName(OverlayOrder row);

}  // namespace app
