// The Check Toolset window: one column per tool of the current toolset
// with its identification, tolerances, Check button and the results of its
// last check, and the toolset-wide fields. It owns the presetter's
// calculation and capture records while it is open. GUI thread only.
#pragma once

#include "platform/window.h"

namespace app {

// Shows the pre-computing notice while the records are made, then the
// window; the records' failures are shown and leave it closed.
void QNPS_OpenCheckToolsetWindow();
// Closes the window and frees the records, the tool shape and its CAD
// drawing and pass/fail data; live video is started again.
void QNPS_CloseCheckToolsetWindow();
plat::Window* QNPS_CheckToolsetWindow();

void QNPS_ShowToolResults(int tool);
void QNPS_ShowCurrentTool();
void QNPS_ShowMachine();
void QNPS_ShowToolCodes();
void QNPS_ShowIntervals();
void QNPS_EnableProfileVariationFields();
void QNPS_EnableGetToolShapeButton(int enable);
void QNPS_EnableZStepField(int enable);
void QNPS_ReadMaximumEccentricity();
void QNPS_ReadMaximumProfileVariation();
void QNPS_ApplyProfileTolerance();
// 1 when a tool shape is defined and may no longer be changed.
int QNPS_IsToolSelectionAllowed();
// The window's outer width: its columns' full width when that fits beside
// the image (right of `imageRight`, two pixels short of the screen's edge,
// as the window is kept on the desktop), else the room there, but never
// below `minimumWidth`; what it cannot show scrolls horizontally.
int QNPS_CheckToolsetWindowWidth(int contentWidth, int minimumWidth, int imageRight, int screenWidth);
// The current tool's 0-based column and its number as shown.
int QNPS_CurrentToolIndex();
int QNPS_CurrentToolNumber();

}  // namespace app
