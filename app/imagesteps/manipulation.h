// The Image Manipulation step (kind 9): its settings dialog edits the
// cut-out rectangle on the main image, which the display shows while the
// cut-out is chosen. Its executor, mouse hook and settings launcher are
// declared in run_hooks.h and step_hooks.h; the image operations in
// manipulation_ops.h.
#pragma once

namespace app {

struct StepPreview;

inline constexpr const char* kImageManipulationDialog = "PROGRAMTOOLBOXIMAGEMANIPULATIONSETTINGS";
enum ImageManipulationControl : int {
  kImOperationFirst = 3301,  // the radios of operations 1-8, in order
  kImOperationLast = 3308,
  kImDuplicateLines = 3311,  // interlace methods 0-2, in order
  kImShiftLines = 3312,
  kImInterpolateLines = 3313,
  kImOffsetLabel = 3314,
  kImOffset = 3315,
  kImOffsetSpin = 3316,
  kImLinear = 3317,
  kImBilinear = 3318,
  kImVariableLabel = 3320,
  kImVariable = 3321,
  kImVariableSpin = 3322,
  kImPositionLabel = 3323,
  kImTopLeft = 3324,  // text positions 0-3, in order
  kImBottomRight = 3327,
  kImTextStyle = 3328,
  kImRoiGroup = 3330,
  kImLeftLabel = 3331,  // per side: label, field, spin; sides left, right, bottom, top
  kImLeft = 3332,
  kImLeftSpin = 3333,
  kImRight = 3335,
  kImRightSpin = 3336,
  kImBottom = 3338,
  kImBottomSpin = 3339,
  kImTop = 3341,
  kImTopSpin = 3342,
  kImSet = 3343,
  kImRawImage = 3344,
  kImDisplayedImage = 3345,
  kImDisplayResult = 3346,
};

// 1 while the settings dialog exists; and while its operation is the cut-out.
int ProgTbxStep_IsImageManipulationDialogOpen();
int ProgTbxStep_IsCutoutSelected();

// The display row that shows the dialog's cut-out rectangle.
StepPreview ProgTbxStep_ImageManipulationPreview();

}  // namespace app
