// The Image Overlay step (kind 36): each step drives the CAD overlay with
// one of fifteen operations. Its settings dialog and sub-dialogs are in
// image_overlay_dialog.cpp, the executor in image_overlay_step.cpp.
//
// Which member of `StepOverlaySettings` holds each field of the step's
// record (the members are named after the program file's lines):
//
//   registration settings       the step-wide `registration` (type, datums)
//   registration option         `registration.stageReferenced`
//   operation (0-14)            imageOverlayOperationSelector
//   CAD file name (UTF-16)      cadFile
//   keep all offsets/settings   keepAllOffsetsAndSettings
//   auto-align mode (0-4)       imageOverlayOverlaySetting
//   display result              imageOverlayDisplayResult
//   Move X, Y, Angle enabled    xToleranceTestEnabled, yToleranceTestEnabled, angleToleranceTestEnabled
//   Move X, Y (m), Angle (deg)  angleToleranceXTolerance, angleToleranceYTolerance, angleToleranceAngleTolerance
//   Set X, Y, Angle enabled     xTestEnabled, yTestEnabled, angleTestEnabled
//   Set X, Y (m), Angle (deg)   angleXOffset, angleYOffset, angleAngleOffset
//   position output (0-2)       angleOverlaySetting
//   Minimum, Maximum, Nominal   angleOverlayMinimum, angleOverlayMaximum, angleOverlayNominal
//   centre-of-rotation mode     overlayReferencePointSelector
//   user centre X, Y (m)        referenceXOffset, referenceYOffset
//   edge threshold              autoPassFailEdgeThreshold0255
//   set edge threshold          setAutoPassFailEdgeThreshold
//   set edge search range       setEdgeSearchRange
//   edge search range factor    searchRangeFactor
//   auto-align series           set1UseMultipleImages, set1NumberImages, set1ImageBuffers (0-9)
//   auto pass/fail series       set2UseMultipleImages, set2NumberImages, set2ImageBuffers (0-9)
//   signal outputs              fail/passOutputAction, ...Channel, ...DurationMs
//   data-group output           overlayOutputSetting1 (flag), 2 (group), 3 (which results)
//   turn the part               afterAutoAlignRotationRotatePartBy
//   turn in reverse             afterAutoAlignRotationRotateOverlaySetting
//   output edges to CSV         outputEdgePositionsCsvFile
//   edge output file            csvOutputFile
//   append date and time        appendDateAndTimeFileName
//   name by string variable     useStringVariableFileName
//   string variable (1-20)      stringVariableNumber
//   overlaySetting              a line the record keeps and no operation reads
#pragma once

#include "platform/window.h"
#include "runtime/kind_outputs.h"
#include "runtime/step_settings.h"

namespace app {

inline constexpr int kIoReadCad = 0, kIoAutoAlign = 1, kIoMirror = 2, kIoReset = 3, kIoCenter = 4, kIoMove = 5,
                     kIoSetCentre = 6, kIoRegistration = 7, kIoAutoPassFail = 8, kIoCrosshair = 9, kIoRemove = 10,
                     kIoModifyPassFail = 11, kIoSetPosition = 12, kIoOutputPosition = 13, kIoFit = 14;
inline constexpr int kIoOperationCount = 15;
// What operation 13 outputs.
inline constexpr int kIoOutputX = 0, kIoOutputY = 1, kIoOutputAngle = 2;
// Degrees per radian as the step's angles are shown and output.
inline constexpr float kIoDegreesPerRadian = 57.2957764f;
inline constexpr int kIoMaxImages = 10;
inline constexpr int kIoCadNameLimit = 1023;

using OverlayFields = StepOverlaySettings;
inline constexpr KindOutputMembers<OverlayFields> kImageOverlayOutputs{
    &OverlayFields::passOutputAction,      &OverlayFields::passOutputChannel,
    &OverlayFields::passOutputDurationMs,  &OverlayFields::failOutputAction,
    &OverlayFields::failOutputChannel,     &OverlayFields::failOutputDurationMs,
    &OverlayFields::overlayOutputSetting1, &OverlayFields::overlayOutputSetting2,
    &OverlayFields::overlayOutputSetting3};

// The overlay's own auto-align mode for the step's: the step lists "XY
// only" first, the overlay "XY and rotation".
int ImageOverlay_OverlayAutoAlignMode(int stepMode);

// The executor: 1 when the operation was carried out, 0 after a reported
// step error.
int ProgTbxStep_ExecuteImageOverlay(int index);

// The settings dialog on the current step; posts the kind selector's OK
// or Cancel when it ends.
int ProgTbxStep_ShowImageOverlaySettings(plat::Instance instance, plat::Window* owner);
// Rewrites the three tolerance captions for the current unit; nothing
// while the dialog is closed.
void ProgTbxStep_UpdateImageOverlayToleranceCaptions();
void ImageSteps_RegisterImageOverlayTemplates();

// Start-up: the Image Overlay slots of the auto pass/fail's program hooks
// and the unit switch's caption refresh.
void ProgTbxStep_RegisterImageOverlay();

}  // namespace app
