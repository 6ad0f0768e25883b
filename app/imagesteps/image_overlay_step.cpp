// The Image Overlay step as a run executes it: one operation on the CAD
// overlay's program-wide state (which overlay is live, its placement, its
// centre of rotation, its auto-align and auto pass/fail), then, where the
// operation asks for it, the program image shown with the overlay drawn.
//
// Run thread. The overlay's placement is read and written whole through
// its own lock; a series of image buffers points the overlay's axis
// positions at a copy of the buffer's positions kept here, and every way
// out of a series points them back at the live ones.
#include "imagesteps/image_overlay_step.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <vector>

#include "drawing/control_sections.h"
#include "apf/cross_sections.h"
#include "drawing/settings.h"
#include "cad/auto_align.h"
#include "drawing/cad_drawing.h"
#include "cad/cad_mapping.h"
#include "cad/cad_mirror.h"
#include "cad/dxf_overlay.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/dxf_reader.h"
#include "cad/live_image_overlay.h"
#include "cad/overlay_toolbox_presets.h"
#include "cad/translation_rotation.h"
#include "calibration/calibration.h"
#include "common/session.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "display/display.h"
#include "runtime/whole_image.h"
#include "imagecmds/image_buffers.h"
#include "runtime/camera_grab.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "nxr/image.h"
#include "nxr/utilities.h"
#include "platform/numbers.h"
#include "platform/window.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/registration.h"
#include "runtime/run_state.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"
#include "runtime/watchdog.h"

namespace app {
namespace {

// The positions stored with the buffer the overlay follows during a
// series. Written only while the overlay follows the live positions.
std::array<float, kImageBufferAxes> gBufferPositions{};

// Null takes the overlay off the kept copy of buffer positions. The auto pass/fail series calls
// this on its normal end and on its early ends.
void FollowLivePositions() { MotionControl_SetOverlayAxisPositions(nullptr); }

// Expects a buffer that BufferHoldsImage has accepted. Buffers are counted from 0 here.
void FollowBufferPositions(int buffer) {
  // The overlay lets go of the array before it is refilled, so it never draws from a mix of two
  // buffers' positions.
  FollowLivePositions();
  const std::vector<float> stored = ImageBuffer_Positions(buffer);
  // A buffer stored with fewer positions than kImageBufferAxes leaves the remaining axes at 0, not
  // at the previous buffer's values. Surplus positions are dropped by the min below.
  gBufferPositions.fill(0);
  std::copy_n(stored.begin(), std::min(stored.size(), gBufferPositions.size()), gBufferPositions.begin());
  MotionControl_SetOverlayAxisPositions(gBufferPositions.data());
}

// User units per metre, read afresh on each call so that a unit switch counts from the next step
// on. Placement values are multiplied by it for output and user values divided by it for storing.
float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

// The user's angle unit per degree as the step shows and outputs angles.
float AngleFactor() { return Units_GetAngleFactor(Units_GetAngleUnit()) / kIoDegreesPerRadian; }

// Nothing is taken out of the queue, so posted messages stay for its regular reader. On Windows a
// peek also lets messages sent from other threads be delivered, which matters in a long series.
void PeekMessages() {
  plat::Msg msg;
  plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
}

// Overwrites the current image with the undrawn program image, so that each drawing starts clean
// and does not pile up on the one before. False when either image is absent or the copy returns an
// error.
bool CopyProgramImage() {
  ImageBuffer* current = App_CurrentImage();
  ImageBuffer* program = ProgTbx_ProgramImage();
  return current != nullptr && program != nullptr && NXR_CopyImage(current, program) == 0;
}

// Always returns 0, the step's failure value, so a caller can report and leave in one statement.
// In a bool function the 0 becomes false.
int Fail(const char* text) {
  ProgTbx_ReportStepError(text);
  return 0;
}

// The program image with the overlay drawn on it, when the step shows its
// result.
int ShowResult(int index, const StepOverlaySettings& s) {
  // With the display off, nothing is copied or drawn and the step still succeeds.
  if (s.imageOverlayDisplayResult != 1) return 1;
  if (!CopyProgramImage()) return Fail("Error copying image.");
  ProgTbxStep_DrawCaptureOverlays(App_CurrentImage(), index);
  Display_RefreshImage();
  return 1;
}

// The file may hold any number: a buffer outside 0-9 exists no more than
// an empty one.
bool BufferHoldsImage(int buffer) { return buffer >= 0 && buffer < kImageBufferCount && ImageBuffer_InUse(buffer); }

// The settings count buffers from 0, the message from 1: a stored 3 is reported as buffer 4.
int BufferMissing(int buffer) {
  ProgTbx_ReportStepError(plat::FormatC("%s %d %s", "Image Buffer #", buffer + 1, "does not exist.").c_str());
  return 0;
}

// A stored count of 0 or less becomes 1, so a series loop runs at least once. The upper limit
// bounds the index into the step's buffer list.
int ImageCount(std::int32_t count) { return std::clamp<int>(count, 1, kIoMaxImages); }

// Saves the placement and stage offset under the live kind and the active button. It has to run
// before either of them is changed, or the values would be filed under the new overlay.
void StoreLivePlacement() {
  const int kind = LiveImageOverlay_GetKind();
  const int button = DXFOverlayToolbox_GetActiveButton();
  DXFOverlay_StorePlacement(kind, button);
  DXFOverlay_StoreStageOffset(kind, button);
}

// Loads the drawing, prepares it, gives it a toolbox button and makes it the live overlay. A blank
// name or a failed load returns 0 before any of the settings below are touched, though the old
// placement has been stored by then.
int ReadCadFile(int index, const StepOverlaySettings& s) {
  StoreLivePlacement();
  const std::u16string name = s.cadFile.substr(0, kIoCadNameLimit);
  // A name made up only of spaces and tabs counts as no name.
  if (name.find_first_not_of(u" \t") == std::u16string::npos) {
    // A program written before the dialog asked for the name.
    ProgTbx_ReportStepError("Error reading file: the step names no CAD file.");
    return 0;
  }
  if (DXFOverlay_LoadDxfFile(App_MainWindow(), name.c_str(), 1, kSetNominal) != 0) {
    const std::u16string text = u"Error reading file: " + name;
    ProgTbx_ReportStepErrorW(text.c_str());
    return 0;
  }
  // With keep on, the mirror flag, placement, stage offset and centre of rotation all carry over
  // to the new drawing.
  const bool keep = s.keepAllOffsetsAndSettings == 1;
  LiveImageOverlay_SetCadDrawingShown(1);
  if (!keep) {
    // The mirror flag is cleared before the drawing is prepared, the same order as in Mirror.
    CadOverlayPlacement p = DXFOverlay_GetPlacement();
    p.mirror = 0;
    DXFOverlay_SetPlacement(p);
  }
  DXFOverlayToolbox_RefreshMirrorCheckbox();
  DXFOverlay_PrepareDrawing();
  APF_RebuildEntityCrossSections();
  DXFOverlayToolbox_SetButton(name.c_str(), 0, "", 0, 0, 0, 0, -1);
  if (!keep) {
    DXFOverlay_ResetPlacement();
    DXFOverlay_ResetStageOffset();
    // Read again after the two resets: writing back a copy taken earlier would undo them, since a
    // placement is written whole.
    CadOverlayPlacement p = DXFOverlay_GetPlacement();
    // A user point chosen earlier is not carried over to the new drawing; the other centre modes
    // stay as they are.
    if (p.centreMode == kRotateAboutUserPoint) p.centreMode = kRotateAboutCentre;
    DXFOverlay_SetPlacement(p);
  }
  LiveImageOverlay_SetKind(kOverlayCad);
  return ShowResult(index, s);
}

// Auto-align and fit: the run ends by itself, by the program's stop or
// pause, or by the emergency stop, never by a count.
bool RunGoesOn() {
  // Called after each pass, because the align loop has no upper limit on its passes.
  ProgTbx_CheckWatchdogSignal();
  return ProgTbx_GetRunState() == kRunRunning && ProgTbx_IsAbortRequested() == 0;
}

// One drawing of the program image, which is one pass of the auto-align.
bool DrawPass(int index, const StepOverlaySettings& s) {
  if (!CopyProgramImage()) return false;
  ProgTbxStep_DrawCaptureOverlays(App_CurrentImage(), index);
  // Only the refresh depends on the display setting. The drawing above has to happen either way,
  // since it is what moves the auto-align forward.
  if (s.imageOverlayDisplayResult == 1) Display_RefreshImage();
  PeekMessages();
  return true;
}

// Serves both Auto-Align and Fit, told apart by kind. It starts the run, once per buffer in a
// series, draws until the run ends or the program stops, restores the mode and may then turn the
// part. A run that is stopped still goes through the normal finish and returns 1.
int AutoAlign(int index, const StepOverlaySettings& s, int kind) {
  const int savedMode = DXFOverlay_GetAutoAlignMode();
  const int stepMode = s.imageOverlayOverlaySetting;
  DXFOverlay_SetAutoAlignMode(ImageOverlay_OverlayAutoAlignMode(stepMode));
  const CadOverlayPlacement start = DXFOverlay_GetPlacement();
  // The angle is taken relative to its reference, before the run changes it, so that the turn
  // found can be worked out afterwards.
  const float startAngle = start.rotation - start.rotationRef;
  const bool series = s.set1UseMultipleImages == 1;
  const int n = ImageCount(s.set1NumberImages);
  // Every early end finishes the run, which points the overlay back at the
  // live positions and clears the series marks, and puts the mode back.
  const auto endEarly = [savedMode](const char* text, int buffer) {
    DXFOverlay_FinishAutoAlign();
    DXFOverlay_SetAutoAlignMode(savedMode);
    return text ? Fail(text) : BufferMissing(buffer);
  };

  // The series mode is written only when an overlay is live. The branch below asks for the mode
  // itself, not for the step's setting.
  if (LiveImageOverlay_GetKind() != kOverlayNone) DXFOverlay_SetAutoAlignMultiBuffer(series ? 1 : 0);
  if (DXFOverlay_IsMultiBufferAutoAlign() == 1) {
    // Each buffer is started with its own image and positions in place. In a series of one, the
    // same buffer is marked both first and last.
    for (int j = 0; j < n; ++j) {
      DXFOverlay_SetAutoAlignFirstBuffer(j == 0 ? 1 : 0);
      DXFOverlay_SetAutoAlignLastBuffer(j == n - 1 ? 1 : 0);
      const int buffer = s.set1ImageBuffers[static_cast<size_t>(j)];
      if (!BufferHoldsImage(buffer)) {
        // Earlier buffers may already have been started, so the run is told to abort before it is
        // finished.
        DXFOverlay_RequestAutoAlignAbort();
        return endEarly(nullptr, buffer);
      }
      ImageBuffer_Recall(buffer);
      FollowBufferPositions(buffer);
      DXFOverlay_StartAutoAlign(kind);
      PeekMessages();
    }
  } else {
    DXFOverlay_StartAutoAlign(kind);
  }

  do {
    if (!series) {
      if (!DrawPass(index, s)) return endEarly("Error copying image.", 0);
      // In a do-while, continue jumps to the condition, so the run and stop checks still take
      // place after each single-image pass.
      continue;
    }
    // One round draws every buffer of the series. The stop checks come after the round, so a stop
    // request waits for the remaining buffers.
    for (int j = 0; j < n; ++j) {
      DXFOverlay_SetAutoAlignFirstBuffer(j == 0 ? 1 : 0);
      DXFOverlay_SetAutoAlignLastBuffer(j == n - 1 ? 1 : 0);
      const int buffer = s.set1ImageBuffers[static_cast<size_t>(j)];
      if (!BufferHoldsImage(buffer)) return endEarly(nullptr, buffer);
      ImageBuffer_Recall(buffer);
      DXFOverlay_SetAutoAlignImageBuffer(buffer);
      FollowBufferPositions(buffer);
      if (!DrawPass(index, s)) return endEarly("Error copying image.", 0);
    }
  } while (DXFOverlay_IsAutoAlignRunning() == 1 && RunGoesOn());
  // Finished first, while the step's own mode is still set; only then does the earlier mode come
  // back, as in endEarly.
  DXFOverlay_FinishAutoAlign();
  DXFOverlay_SetAutoAlignMode(savedMode);

  // Turning the part follows an Auto-Align with rotation only.
  const MotionControlConfig& config = MotionControl_Config();
  const int axis = config.overlayStepAxis;
  const bool withRotation = stepMode == 1 || stepMode == 2;
  // An axis below 0, or beyond the configured axes or the arrays here, turns nothing and is no
  // error.
  if (kind == kAutoAlignKindAlign && s.afterAutoAlignRotationRotatePartBy == 1 && axis >= 0 &&
      axis < std::min<int>(config.axisCount, kImageBufferAxes) && withRotation) {
    const CadOverlayPlacement now = DXFOverlay_GetPlacement();
    // From 2 degrees before the run to 5 after it, the change is 3; with the setting below at 1 it
    // becomes -3.
    float change = (now.rotation - now.rotationRef) - startAngle;
    if (s.afterAutoAlignRotationRotateOverlaySetting == 1) change = -change;
    std::array<int32_t, kImageBufferAxes> flags{};
    std::array<float, kImageBufferAxes> targets{};
    flags[static_cast<size_t>(axis)] = 1;
    targets[static_cast<size_t>(axis)] = MotionControl_GetAxisPositions()[axis] /
                                             Units_GetRotaryAxisFactor(Units_GetAngleUnit()) +
                                         change / 39.3700787402f;
    ProgTbxStep_MoveStageToTarget(index, flags.data(), targets.data(), 0, 0.0f);
  }
  if (s.imageOverlayDisplayResult == 1) Display_RefreshImage();
  return 1;
}

// Sets the mirror and does not toggle it: running the step twice leaves the drawing mirrored. The
// flag goes in before the drawing is prepared, and the cross sections are rebuilt from the
// prepared drawing.
int Mirror(int index, const StepOverlaySettings& s) {
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.mirror = 1;
  DXFOverlay_SetPlacement(p);
  DXFOverlayToolbox_RefreshMirrorCheckbox();
  DXFOverlay_PrepareDrawing();
  APF_RebuildEntityCrossSections();
  return ShowResult(index, s);
}

int Center(int index, const StepOverlaySettings& s) {
  DXFOverlay_AnchorAtStagePosition();
  // Read after the anchoring, so that its new translation is kept. With the references at 0, the X
  // and Y position output equals the translation itself; the rotation reference is left alone.
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.translationRefX = p.translationRefY = 0;
  DXFOverlay_SetPlacement(p);
  return ShowResult(index, s);
}

// The offsets count from the reference, not from where the overlay is now. With a reference of
// 0.010 and an offset of 0.002 the translation becomes 0.012, however often the step runs. A
// direction that is not enabled keeps its value.
int Move(int index, const StepOverlaySettings& s) {
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  if (s.xToleranceTestEnabled == 1) p.translationX = p.translationRefX + s.angleToleranceXTolerance;
  if (s.yToleranceTestEnabled == 1) p.translationY = p.translationRefY + s.angleToleranceYTolerance;
  if (s.angleToleranceTestEnabled == 1) p.rotation = p.rotationRef + s.angleToleranceAngleTolerance;
  DXFOverlay_SetPlacement(p);
  return ShowResult(index, s);
}

// A selector outside the three modes changes no placement, but the repaint and the display still
// follow.
int SetCentre(int index, const StepOverlaySettings& s) {
  const int mode = s.overlayReferencePointSelector;
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  if (mode == kRotateAboutOrigin || mode == kRotateAboutCentre) {
    p.centreMode = mode;
    DXFOverlay_SetPlacement(p);
  } else if (mode == kRotateAboutUserPoint) {
    // The step holds metres and the user centre is kept in the current unit: 0.01 at a factor of
    // 1000 becomes 10.
    const float f = LinearFactor();
    p.userCentreX = s.referenceXOffset * f;
    p.userCentreY = s.referenceYOffset * f;
    // The mirrored centre call takes no placement, so the new centre must be stored first. The
    // placement is then read again so that an older copy does not overwrite what the call stored.
    DXFOverlay_SetPlacement(p);
    DXFOverlay_SetMirroredRotationCentre(DXFOverlay_GetDrawing(kSetNominal));
    p = DXFOverlay_GetPlacement();
    p.centreMode = kRotateAboutUserPoint;
    DXFOverlay_SetPlacement(p);
  }
  DXFOverlay_RepaintTranslationRotation();
  return ShowResult(index, s);
}

// The overlay turned about the registration's rotation centre, which stays
// where it is on the image, and shifted by the displacement of the user
// centre of rotation.
int Register(int index, const ProgTbxStepRecord& step) {
  const StepOverlaySettings& s = step.settings.overlay;
  const RegistrationSettings& r = step.settings.registration;
  ImageBuffer* image = ProgTbx_ProgramImage();
  const float f = LinearFactor();
  const std::array<float, 20>& taught = step.settings.counting.perPointValueSharedImageKinds;
  const std::array<float, 20>& captured = ProgTbx_ProgramAxisPositions();
  if (ProgTbx_ComputeRegistration(image, r.type, r.datum, r.datum1, r.datum2, r.stageReferenced, taught[0], taught[1],
                                  captured[0] / f, captured[1] / f) != 1) {
    // The registration is reset on success and failure alike, so that none is left over for a
    // later step.
    ProgTbx_ResetRegistration();
    return 0;
  }
  // The user centre is held in the current unit and enters the point
  // mapping so; the displacement goes into the placement in metres.
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  const float* live = MotionControl_GetAxisPositions();
  const NXR_POINT_2Df before{p.userCentreX, p.userCentreY};
  // The user centre goes to pixels, is moved by the registration and comes back to units. Both
  // conversions use the same axis positions, so the difference is the registration's displacement
  // alone.
  NXR_POINT_2Df point = ProgTbx_UnitsToPixels(before, 1, live[0], live[1]);
  float angle = 0;
  NXR_POINT_2Df centre{};
  const int applied =
      ProgTbx_ApplyRegistrationToPointAndAngle(image, r.type, r.stageReferenced, &point, &angle, &centre);
  ProgTbx_ResetRegistration();
  if (applied != 1) return 0;
  const NXR_POINT_2Df after = ProgTbx_PixelsToUnits(point, 1, live[0], live[1]);
  // Dividing by the factor gives metres: a move from 10 to 12 at a factor of 1000 is 0.002.
  const double dx = (after.x - before.x) / f, dy = (after.y - before.y) / f;

  const CadDrawing* drawing =
      p.mirror == 1 ? DXFOverlay_GetMirroredDrawing(kSetNominal) : DXFOverlay_GetDrawing(kSetNominal);
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  const float* overlayAxes = MotionControl_GetOverlayAxisPositions();
  DXFOverlay_SetupImageMapping(image, drawing);
  // The rotation centre in the mapping's image coordinates. A scale of 0 gives 0 and avoids a
  // division by zero.
  const double P[2] = {scale.X != 0 ? centre.x / scale.X : 0.0, scale.Y != 0 ? centre.y / scale.Y : 0.0};
  double D[2] = {P[0], P[1]};
  // Converted in place: D becomes the drawing point that lies under the rotation centre with the
  // old placement.
  DXFOverlay_ImagePointToCad(drawing, D, overlayAxes);
  float degrees = 0;
  NXR_ConvertRadiansToDecimalDegrees(angle, &degrees);
  p.rotation += degrees;
  DXFOverlay_SetPlacement(p);
  // The mapping takes the placement when it is set up.
  DXFOverlay_SetupImageMapping(image, drawing);
  // The same drawing point is mapped back with the new rotation. How far it lands from P is the
  // drift that the turn caused.
  double P2[2] = {D[0], D[1]};
  DXFOverlay_CadPointToImage(drawing, P2, overlayAxes);
  p = DXFOverlay_GetPlacement();
  // Takes the drift out and adds the displacement. With P at 100, P2 at 103 and a scale of
  // 0.00001, X is shifted by -0.00003 plus dx.
  p.translationX = static_cast<float>(p.translationX - (P2[0] - P[0]) * scale.X + dx);
  p.translationY = static_cast<float>(p.translationY - (P2[1] - P[1]) * scale.Y + dy);
  DXFOverlay_SetPlacement(p);
  return ShowResult(index, s);
}

// The return value tells whether the images were drawn, not whether the part passed; the verdict
// reaches the data group and outputs through the registered result hook.
int AutoPassFail(int index, const StepOverlaySettings& s) {
  APF_SetBufferSeriesDone(0);
  if (s.set2UseMultipleImages != 1) {
    APF_SetMultiBufferMode(0);
    DXFOverlay_RequestResultOutput();
    if (!CopyProgramImage()) {
      // Without this the request would stay open and a later drawing could answer it.
      DXFOverlay_CancelResultOutput();
      return Fail("Error copying image.");
    }
    ProgTbxStep_DrawCaptureOverlays(App_CurrentImage(), index);
    if (s.imageOverlayDisplayResult == 1) Display_RefreshImage();
    return 1;
  }
  // The request and the series mode are set before the first buffer is drawn, as the result comes
  // out of the drawing.
  DXFOverlay_RequestResultOutput();
  APF_SetMultiBufferMode(1);
  // A series that ends early outputs nothing and leaves no mark behind.
  const auto endEarly = [] {
    APF_SetBufferSeriesDone(1);
    DXFOverlay_CancelResultOutput();
    FollowLivePositions();
    APF_SetFirstBufferFlag(0);
    APF_SetLastBufferFlag(0);
    APF_SetMultiBufferMode(0);
  };
  const int n = ImageCount(s.set2NumberImages);
  for (int j = 0; j < n; ++j) {
    APF_SetFirstBufferFlag(j == 0 ? 1 : 0);
    APF_SetLastBufferFlag(j == n - 1 ? 1 : 0);
    const int buffer = s.set2ImageBuffers[static_cast<size_t>(j)];
    // Checked before the recall, since the stored number may be out of range or name an empty
    // buffer.
    if (!BufferHoldsImage(buffer)) {
      endEarly();
      return BufferMissing(buffer);
    }
    ImageBuffer_Recall(buffer);
    APF_SetCurrentImageBuffer(buffer);
    FollowBufferPositions(buffer);
    if (!CopyProgramImage()) {
      endEarly();
      return Fail("Error copying image.");
    }
    ProgTbxStep_DrawCaptureOverlays(App_CurrentImage(), index);
    if (s.imageOverlayDisplayResult == 1) Display_RefreshImage();
    PeekMessages();
  }
  // The overlay goes back to the live axes and the marks are cleared, so that later drawings are
  // not taken for part of this series.
  FollowLivePositions();
  APF_SetFirstBufferFlag(0);
  APF_SetLastBufferFlag(0);
  APF_SetMultiBufferMode(0);
  return 1;
}

int Crosshair(int index, const StepOverlaySettings& s) {
  StoreLivePlacement();
  // Read after the store above, so that anything it writes to the crosshair's slot is picked up
  // here.
  const ToolboxPlacementSlot crosshair = DXFOverlayToolbox_State().crosshair;
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  // Only translation and rotation come from the slot; references, mirror and centre mode stay as
  // they were.
  p.translationX = crosshair.translationX;
  p.translationY = crosshair.translationY;
  p.rotation = crosshair.rotation;
  DXFOverlay_SetPlacement(p);
  LiveImageOverlay_SetKind(kOverlayCrosshair);
  DXFOverlayToolbox_SetActiveButton(-1);
  DXFOverlayToolbox_RefreshMirrorCheckbox();
  return ShowResult(index, s);
}

// Shows the bare program image and so does not go through ShowResult, which would draw the
// overlays.
int Remove(const StepOverlaySettings& s) {
  StoreLivePlacement();
  LiveImageOverlay_SetKind(kOverlayNone);
  DXFOverlayToolbox_SetActiveButton(-1);
  DXFOverlayToolbox_RefreshMirrorCheckbox();
  if (s.imageOverlayDisplayResult != 1) return 1;
  if (!CopyProgramImage()) return Fail("Error copying image.");
  Display_RefreshImage();
  return 1;
}

int ModifyPassFail(const StepOverlaySettings& s) {
  if (s.setAutoPassFailEdgeThreshold != 1 && s.setEdgeSearchRange != 1) return 1;
  // The settings are written whole, so they are read first and only the enabled values replaced.
  // With neither enabled, nothing is written.
  APFSettings a = APF_GetSettings();
  if (s.setAutoPassFailEdgeThreshold == 1) a.edgeThreshold = s.autoPassFailEdgeThreshold0255;
  if (s.setEdgeSearchRange == 1) a.searchRangeFactor = s.searchRangeFactor;
  APF_SetSettings(a);
  return 1;
}

// Moves the reference and leaves the overlay where it is drawn. With a translation of 0.015 and an
// offset of 0.005 the reference becomes 0.010, so the position now reads 0.005.
int SetPosition(int index, const StepOverlaySettings& s) {
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  if (s.xTestEnabled == 1) p.translationRefX = p.translationX - s.angleXOffset;
  if (s.yTestEnabled == 1) p.translationRefY = p.translationY - s.angleYOffset;
  if (s.angleTestEnabled == 1) p.rotationRef = p.rotation - s.angleAngleOffset;
  DXFOverlay_SetPlacement(p);
  return ShowResult(index, s);
}

// The data-group table must hold the step's group, of a kind that takes a
// number, whether or not the step sends to it.
bool CheckDataGroup(int index, int group) {
  if (DataPack_CheckInitialized() != kDpOk) return Fail("DataPack not initialized.");
  // Held until the function returns, so that the table and the group stay in place while they are
  // looked at.
  std::lock_guard<std::recursive_mutex> hold(DataPack_TableLock());
  const DataGroupTable* table = DataPack_GetTable();
  if (DataPack_IsTablePresent(table) != 1) return Fail("Invalid DataPack structure (there are no data groups).");
  if (group < 1 || group > table->count())
    return Fail(plat::FormatC("%s%d - %s%d", "Line #", index + 1, "Invalid data group number", group).c_str());
  // Groups are numbered from 1 in the step and from 0 in the table. An empty entry is refused in
  // the same way as a string group.
  const DataGroup* g = table->groups[static_cast<size_t>(group - 1)].get();
  if (g == nullptr || g->kind == kKindStrings) return Fail("Invalid data group type");
  return true;
}

// Measures one of X, Y or angle against its reference, judges it by the step's limits and reports
// it. A value outside the limits is a FAIL result, yet the step itself returns 1.
int OutputPosition(int index, const ProgTbxStepRecord& step) {
  const StepOverlaySettings& s = step.settings.overlay;
  const OutputTriggerSettings outputs =
      ProgTbxStep_ReadOutputs(step.settings.shared.resultTriggers, s, kImageOverlayOutputs);
  // Checked before anything is sent, so a bad group number stops the result line and the outputs
  // as well.
  if (!CheckDataGroup(index, outputs.dataGroup)) return 0;
  const CadOverlayPlacement p = DXFOverlay_GetPlacement();
  const bool angle = s.angleOverlaySetting == kIoOutputAngle;
  const int kind = angle ? kKindAngle : kKindLength;
  const float f = angle ? AngleFactor() : LinearFactor();
  float value = 0;
  if (s.angleOverlaySetting == kIoOutputY) value = (p.translationY - p.translationRefY) * f;
  else if (angle) value = (p.rotation - p.rotationRef) * f;
  else value = (p.translationX - p.translationRefX) * f;
  // Limits and nominal take the same factor as the value, so the comparison does not depend on the
  // unit shown.
  const float minimum = s.angleOverlayMinimum * f, maximum = s.angleOverlayMaximum * f,
              nominal = s.angleOverlayNominal * f;
  // Both limits are inclusive: with a maximum of 0.1, a value of exactly 0.1 passes.
  const int pass = value >= minimum && value <= maximum ? 1 : 0;

  // The filter holds back only the data group entry; the result line and the outputs below are
  // given for every result.
  const bool filtered =
      (outputs.whichResults == kAddPassesOnly && pass != 1) || (outputs.whichResults == kAddFailsOnly && pass == 1);
  if (outputs.sendToDataGroup == 1 && !filtered) {
    const int decimals = Units_GetAutoDecimals(nullptr, ProgTbx_ProgramImage(), kind);
    // A group that refuses the value is no failure of this step.
    ProgTbxStep_SendToDataGroup(index, outputs.dataGroup, value, kind, nominal, minimum, maximum, pass, decimals, "",
                                ProgTbxStep_WholeCurrentImage());
  }
  const std::string shown = Units_FormatValue(nullptr, ProgTbx_ProgramImage(), -1, kind, value);
  const std::string text = plat::FormatC("%s = %s  %s", "Image Overlay Tool - Position Output", shown.c_str(),
                                         pass ? "PASS" : "FAIL");
  ProgTbxStep_PostResultLine(index, text.c_str(), -1);
  ProgTbxStep_FireOutputs(pass, outputs);
  return 1;
}

}  // namespace

// Translates the step's 0 and 1 into the overlay's own mode values. Other numbers pass through
// unchanged, without a range check.
int ImageOverlay_OverlayAutoAlignMode(int stepMode) {
  switch (stepMode) {
    case 0: return kAutoAlignXY;
    case 1: return kAutoAlignXYRotation;
    default: return stepMode;
  }
}

// Returns 1 when the operation was carried out and 0 when it failed. An index out of range gives 0
// without a message, while an operation number not listed here does nothing and gives 1.
int ProgTbxStep_ExecuteImageOverlay(int index) {
  if (index < 0 || index >= kMaxSteps) return 0;
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
  const StepOverlaySettings& s = step.settings.overlay;
  switch (s.imageOverlayOperationSelector) {
    case kIoReadCad: return ReadCadFile(index, s);
    case kIoAutoAlign: return AutoAlign(index, s, kAutoAlignKindAlign);
    case kIoFit: return AutoAlign(index, s, kAutoAlignKindFit);
    case kIoMirror: return Mirror(index, s);
    case kIoReset:
      DXFOverlay_ResetPlacement();
      LiveImageOverlay_ResetImagePlacement();
      return ShowResult(index, s);
    case kIoCenter: return Center(index, s);
    case kIoMove: return Move(index, s);
    case kIoSetCentre: return SetCentre(index, s);
    case kIoRegistration: return Register(index, step);
    case kIoAutoPassFail: return AutoPassFail(index, s);
    case kIoCrosshair: return Crosshair(index, s);
    case kIoRemove: return Remove(s);
    case kIoModifyPassFail: return ModifyPassFail(s);
    case kIoSetPosition: return SetPosition(index, s);
    case kIoOutputPosition: return OutputPosition(index, step);
    default: return 1;
  }
}

}  // namespace app
