// The Coordinate Toolbox: the coordinates of the point under the mouse in
// the main image, relative to the image centre in the current linear unit
// and corrected for the stage, with a magnified inset of its neighbourhood;
// every clicked point goes to a CAD script or the results data file.
//
// Threads: the window, the mouse hook and the output run on the GUI thread.
// The display hub marks the point at every blit, live video's worker
// included: the marker point is shared under a lock, and a blit on another
// thread asks the window to update itself rather than touching it.
#pragma once

#include <string>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// Kept for the whole run; the setup file saves and restores it.
struct CoordinateToolboxSettings {
  int outputType = 0;  // 0 script file, 1 text file (the results data file)
  int invertX = 0;
  int invertY = 0;
};
CoordinateToolboxSettings CoordinateToolbox_GetSettings();
void CoordinateToolbox_SetSettings(const CoordinateToolboxSettings& settings);

// Tools > Coordinate toolbox: closes the open toolbox, else opens it unless
// a program runs.
void CoordinateToolbox_ToggleWindow(plat::Window* mainWindow);
void CoordinateToolbox_Open(plat::Window* mainWindow);
// Closes the window, the script and a data file the toolbox opened.
void CoordinateToolbox_Close();
void CoordinateToolbox_Shutdown();
int CoordinateToolbox_IsWindowOpen();
// The main window's pre-filter: mouse moves and clicks in the image area
// while the toolbox is open; 1 when consumed.
int CoordinateToolbox_MouseHook(plat::Window* mainWindow, unsigned message, plat::WParam wParam, plat::LParam lParam);
// The marker follows the mouse point (snapped when snap mode is on); the
// fields and the inset show it.
void CoordinateToolbox_Update();

// The coordinates of an image point, as the toolbox shows them.
struct ToolboxCoordinates {
  float x = 0, y = 0;
  std::string xText, yText;
};
ToolboxCoordinates CoordinateToolbox_ComputeCoordinates(NXR_POINT_2Df point);
// The line a clicked point adds to the results data file.
std::string CoordinateToolbox_DataFileLine(const ToolboxCoordinates& c);
void CoordinateToolbox_DrawInset(plat::Window* window);
int CoordinateToolbox_DrawPointMarker(ImageBuffer* image);
// The marker point (image pixels).
NXR_POINT_2Df CoordinateToolbox_GetMarkerPoint();

void CoordinateToolbox_RegisterTemplates();

}  // namespace app
