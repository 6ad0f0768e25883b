// The focus meter: a small tool window showing the focus metric of a region
// of the image (the ROI, drawn on the main image while the meter is open),
// recomputed at every redraw of the main image, so during live video once
// per frame.
//
// Threads: the window, its settings dialog and the ROI hook are GUI-thread
// only. FocusMeter_Update runs wherever the display hub refreshes (GUI,
// live video, program run); its two guards are atomics, and the ROI,
// channel and method are read as one snapshot under a lock. A metric of the
// current image is computed holding the hub's image lock, so the live-video
// worker never writes the frame under it.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

void FocusMeter_Toggle();
void FocusMeter_Open();
void FocusMeter_Close();
void FocusMeter_CloseIfOpen();
void FocusMeter_InitRoi();  // left 0, top 479, right 639, bottom 0
int FocusMeter_IsOpen();
plat::Window* FocusMeter_GetWindow();
int FocusMeter_IsRoiBeingSet();
// Called by the display hub first on every refresh.
void FocusMeter_Update();
void FocusMeter_ComputeMetric(ImageBuffer* image);
void FocusMeter_ShowMetric();
// Called by the display hub when it composes and at every blit.
void FocusMeter_DrawRoi(ImageBuffer* image);
int FocusMeter_RoiMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);

// What the complete setup saves, and what the settings dialog edits.
struct FocusMeterSettings {
  ROI roi{0, 479, 639, 0};  // top the larger row; left <= right, bottom <= top
  int channel = 3;          // grayscale variable: luminance
  int method = 2;           // 0 average, 1 maximum, 2 adaptive
};
FocusMeterSettings FocusMeter_GetSettings();
// A new channel or method lets the next failure be reported again.
void FocusMeter_SetSettings(const FocusMeterSettings& settings);
float FocusMeter_GetMetric();

// Filled by runtime (the Program Toolbox): the working image (measured
// instead of the current image while a program runs) and the step-error
// report (where failures go then). Unregistered: the current image,
// message boxes.
struct FocusMeterProgramHooks {
  ImageBuffer* (*workingImage)() = nullptr;
  void (*reportStepError)(const char* text) = nullptr;
};
void FocusMeter_SetProgramHooks(const FocusMeterProgramHooks& hooks);

// Filled by imagesteps (the Smart Capture step): whether its settings
// dialog is open, which draws the ROIs itself then. Unregistered: closed.
struct FocusMeterSmartCaptureHooks {
  int (*isDialogOpen)() = nullptr;
};
void FocusMeter_SetSmartCaptureHooks(const FocusMeterSmartCaptureHooks& hooks);

// The settings dialog (dialogs.cpp), owned by the tool window.
void FocusMeter_ShowSettingsDialog(plat::Window* owner);
// The ROI setting started by the dialog's "Set" button: the next two clicks
// on the main image span the ROI.
void FocusMeter_StartRoiSetting();
// Shows the ROI in the settings dialog when it is open.
void FocusMeter_RefreshSettingsDialog();

}  // namespace app
