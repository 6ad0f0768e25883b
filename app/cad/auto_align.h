// Auto-align of the CAD overlay: a run pulls the overlay onto the part at
// the control sections marked for it, one measurement pass and one step per
// overlay drawing, until the estimate falls below the convergence criteria,
// the iteration limit is reached or the run is aborted. "Fit" pulls only the
// sections whose edge lies outside their band, back to the band's limit.
// The operations the rest of the program calls are declared in
// dxf_overlay.h; this header adds the settings, the run's own steps and the
// Image Overlay step's multi-buffer flags.
//
// Threads: a run advances on whichever thread draws the overlay (GUI, live
// video, program run). The start and the finish take the overlay drawing's
// lock (`DXFOverlay_DrawingLock`, recursive, so the finish the drawing
// itself calls runs under the lock it holds), so neither meets a pass half
// way; the pass, the step and the stop test run under that lock inside the
// drawing. The running, abort and buffer flags are atomics the GUI thread
// and the Image Overlay step may set at any time.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

struct ControlSectionSet;

inline constexpr int kAutoAlignXYRotation = 0, kAutoAlignXY = 1, kAutoAlignRotation = 2, kAutoAlignX = 3,
                     kAutoAlignY = 4;
inline constexpr int kAutoAlignKindAlign = 0, kAutoAlignKindFit = 1;

// The settings a run uses; the rotation criterion in radians.
struct AutoAlignSettings {
  std::int32_t maximumIterations = 30;
  float translationCriterion = 0.01f;       // pixels
  float rotationCriterion = 0.000174533f;   // 0.01 degrees
  float translationAcceleration = 1.0f;
  float rotationAcceleration = 1.0f;
  std::int32_t defaultMode = kAutoAlignXYRotation;
};
AutoAlignSettings DXFOverlay_GetAutoAlignSettings();
// Takes the record as given, the iterations limited to 1-100; a default
// mode outside 0-4 keeps the previous one. The current mode is not
// changed (`DXFOverlay_SetAutoAlignModes` sets both).
void DXFOverlay_SetAutoAlignSettings(const AutoAlignSettings& settings);

// The last estimate of the running (or last) run: translation in image
// pixels, rotation in radians, the passes estimated and the sections the
// last pass used.
struct AutoAlignEstimate {
  float dx = 0, dy = 0, dTheta = 0;
  std::int32_t iterations = 0;
  std::int32_t sections = 0;
};
AutoAlignEstimate DXFOverlay_GetAutoAlignEstimate();

// Iterations, abort and pass done to 0 and every section's used flag to 0.
void DXFOverlay_ResetAutoAlignState(ControlSectionSet* sections);
// The run's centre of rotation (drawing coordinates) for the current image.
double* DXFOverlay_ComputeAutoAlignCentre(double centre[2]);
void DXFOverlay_SetAutoAlignAbort(int abort);

// The Image Overlay step's series of image buffers.
void DXFOverlay_SetAutoAlignMultiBuffer(int on);
void DXFOverlay_SetAutoAlignFirstBuffer(int first);
void DXFOverlay_SetAutoAlignLastBuffer(int last);
void DXFOverlay_SetAutoAlignImageBuffer(int number);
int DXFOverlay_GetAutoAlignImageBuffer();
// A program runs a series; such a series with the current mode 0 (its
// centre accumulates over the buffers); 0 only on a series' buffer other
// than its first, and other than its last.
int DXFOverlay_IsMultiBufferRun();
int DXFOverlay_IsMultiBufferAutoAlign();
int DXFOverlay_IsAutoAlignPassStart();

// The settings dialog (`CADAutoAlignSettingsDialogBox`), and its template's
// registration (start-up).
void DXFOverlay_ShowAutoAlignSettings(plat::Window* owner, plat::Instance instance);
int DXFOverlay_IsAutoAlignSettingsOpen();
void DXFOverlay_RegisterAutoAlignTemplates();

}  // namespace app
