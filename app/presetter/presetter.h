// The tool presetter, as the rest of the program calls it: the start-up
// with its homing warning and reference image, the shut-down, the toolset
// buttons, the Machine Manager, the New Toolset dialog, the please-wait
// notices, the Check Toolset window, the tool shape, the tool check and the
// current tool's two views. The settings files, the toolset record, the
// calculation records, the notices, the window, the tool check and the
// views have headers of their own.
#pragma once

#include <functional>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

int QNPS_GetToolShapeMouseHandler(plat::Window*, unsigned, plat::WParam, plat::LParam);
// Command 21320: the modal Machine Manager.
void QNPS_ShowMachineManagerDialog(plat::Window* owner);
// Its "Output Settings" (also reachable on its own).
void QNPS_ShowMachineOutputSettingsDialog(plat::Window* owner);
// Move the shown machine between the Machine Manager's controls and its
// edit copy.
void QNPS_LoadMachineFields(plat::Window* dialog);
void QNPS_StoreMachineFields(plat::Window* dialog);
// Command 50000: the modal New Toolset dialog; its OK opens the Check
// Toolset window. 1 confirmed, 0 cancelled.
int QNPS_ShowNewToolsetDialog(plat::Window* owner);
// Its thickness list: entries 0-6 show their thickness in the box and lock
// it, 7 ("Other") frees the box, anything else does nothing.
void QNPS_ApplyThicknessChoice(plat::Window* dialog, int index);
// Its menu's Settings: the name proposal's settings; 1 when confirmed.
int QNPS_ShowNewToolsetSettingsDialog(plat::Window* owner);
int QNPS_IsCheckToolsetWindowOpen();
// 1 from the start to the end of a tool check.
int QNPS_IsToolCheckInProgress();

// The last step of the program's start-up: the options and machine files,
// the homing warning, the homing and the reference image under light
// source 1. 0 when the operator cancelled the warning (the program ends).
int QNPS_Startup(plat::Window* owner);
// The homing warning, "Quarnel(r) Stage Homing Procedure": 1 OK, 0 Cancel.
int QNPS_ShowStartupWarning(plat::Window* owner);
// One all-axis go-to that sends the presetter's Z axis (index 1) to its
// home side, waited for.
void QNPS_HomeStage(plat::Window* owner);
// Writes the options file and frees the tool shape; always 1.
int QNPS_Shutdown(plat::Window* owner);
// Enables command 21320 in both menus.
void QNPS_EnableMenuItems();
// The Check Toolset window's two buttons that only name themselves.
void QNPS_ShowProfileViewPlaceholder(plat::Window* owner);
void QNPS_ShowToolsetViewPlaceholder(plat::Window* owner);
// After a change of units, while the Check Toolset window is open: its
// values, the tool shape and both views in the new units.
void QNPS_RefreshViews();

// "New Toolset" (50000) and "Recall Toolset" (52000) at the button column's
// left, one and a half rows apart from `row`; registered with the column.
void QNPS_CreateToolsetButtons(plat::Window* mainWindow, int left, float row, int width, int height, float offset);
void QNPS_DestroyToolsetButtons();

void QNPS_RegisterMemoryAllocationNotificationClass();
void QNPS_RegisterCalculationsNotificationClass();
void QNPS_RegisterEccentricityViewClass();
void QNPS_RegisterUnfoldedViewClass();
// The notices' classes and the views'.
void QNPS_UnregisterWindowClasses();
void QNPS_UnregisterEccentricityViewClass();
void QNPS_UnregisterUnfoldedViewClass();
// The current tool's material band, drawn over the CAD overlay when that
// display is on and a tool shape is defined.
// 0 drawn or not shown; 29 while another drawing runs; 20 without an
// image; -1 without a tool shape; 4 without its drawing.
int QNPS_DrawMaterial(ImageBuffer* image);
// 1 once a tool shape is the presetter's CAD drawing.
int QNPS_IsToolShapeDefined();
// 1 until the first tool check of the toolset.
int QNPS_IsToolShapeChangeable();
void QNPS_SetToolShapeDefined(int defined);
void QNPS_OpenGetToolShapeWindow(plat::Window* owner);
int QNPS_IsGetToolShapeWindowOpen();
// Command 50080 of the Check Toolset window.
void QNPS_ShowCheckToolsetSettingsDialog(plat::Window* owner);
// One revolution of the tool in column `index`, scanned and analysed: 0
// when the check ran (its analysis may have failed), 29 while another check
// runs, 15 for a tool beyond the toolset, 4 without the records, or the
// code of the failing live-stream call.
int QNPS_CheckTool(plat::Window* owner, int index);
void QNPS_ShowEccentricityView(plat::Window* owner);
void QNPS_ShowUnfoldedView(plat::Window* owner);
void QNPS_RefreshEccentricityView();
void QNPS_RefreshUnfoldedView();
void QNPS_CloseEccentricityView();
void QNPS_CloseUnfoldedView();

// The start-up clears the toolset record; a change of units refills the
// Check Toolset window.
void QNPS_ClearToolsetRecord();
void QNPS_FillCheckToolsetWindow();

// What the start-up and the views call of the parts built later.
void QNPS_RescaleToolShapeDrawing();
void QNPS_FreeShapePointList();
void QNPS_DestroyShapePointVector();
void QNPS_EnableDebugImages();
void QNPS_RepaintEccentricityView();
void QNPS_RepaintUnfoldedView();

// Test seam: the reference image's grab instead of the acquisition's (an
// empty function puts it back).
void QNPS_SetReferenceGrabForTest(std::function<void(plat::Window* owner)> grab);

}  // namespace app
