// The Counting & Sizing window: while it is on, the objects of the current
// image that a grey band separates from the background inside a region are
// counted and sized, drawn over the image, listed with their sizes in the
// current unit, and removed one by one with a click on the image. The
// analysis is the Counting & Sizing step's (counting_analysis.h), run on a
// private copy of the current image so that the image itself never changes.
//
// Threads: everything runs on the GUI thread except the overlay, which the
// display hub may draw from another thread; the analysed copy is shared with
// it under a lock of this module.
#pragma once

#include <string>
#include <vector>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

// What the result list gives for each object (the setup file keeps the code).
inline constexpr int kCnsExpressDiameter = 0, kCnsExpressArea = 1, kCnsExpressPerimeter = 2;

// The window's settings, kept for the whole run; the setup file saves and
// restores them. The region is in image pixels, top the larger row; a region
// with no area is the whole image.
struct CountingSizingSettings {
  int removeTop = 0, removeBottom = 0, removeLeft = 0, removeRight = 0;
  RgbColor objectColour{41, 205, 50};
  RgbColor selectedColour{210, 17, 75};
  int erode = 0, neighbourhood = 1, includeDilation = 0, dilate = 0, includeErosion = 0;
  int roiLeft = 0, roiRight = 0, roiBottom = 0, roiTop = 0;
  int resultExpression = kCnsExpressDiameter;
};
CountingSizingSettings CountingAndSizing_GetSettings();
// Stores them; an open window analyses again with them.
void CountingAndSizing_SetSettings(const CountingSizingSettings& settings);

// Start-up: the histogram and the window class; shut-down: the window
// switched off, the copy freed, the class unregistered.
void CountingAndSizing_Initialize();
void CountingAndSizing_Shutdown();

// Menu 14710: switches counting and sizing off when on, else checks the menu
// item, opens the window and analyses the current image.
void CountingAndSizing_Toggle();
int CountingAndSizing_IsActive();

// The main window's hook while counting and sizing is on (0 otherwise): it
// takes every menu command but its own, menu selections, right clicks, left
// clicks and the non-client button messages. A left click on an object in
// the region removes it; while the region is being set, the first click
// fixes a corner and moves and the release follow it (these return 0).
int CountingAndSizing_MouseHandler(plat::Window* main, unsigned message, plat::WParam wParam, plat::LParam lParam);

// The display hub's Counting & Sizing row: the current image with the region, the counted
// objects in the object colour and the selected one in its own.
void CountingAndSizing_DrawOverlay(ImageBuffer* display);

// The grey band the objects lie in (luminance 0-255, both ends included);
// the window's edits and its histogram set it. Not kept in setup files.
void CountingAndSizing_SetThresholds(int lower, int upper);
void CountingAndSizing_GetThresholds(int* lower, int* upper);
// The next left click on the image starts a new region.
void CountingAndSizing_StartRegion();
int CountingAndSizing_IsSettingRegion();
// Every object removed by a click counts again.
void CountingAndSizing_RestoreObjects();

// The results as the window lists them: the objects in their labelling
// order with their size as the settings express it, in the current unit.
struct CountedObject {
  int object = 0;  // full-scale object number
  float size = 0;
};
int CountingAndSizing_GetCount();
std::vector<CountedObject> CountingAndSizing_Objects();
// The list's caption: what the sizes are and their unit.
std::string CountingAndSizing_SizeCaption();
// Selects the object drawn in the selected colour (-1: none).
void CountingAndSizing_SelectObject(int object);

// Adds the results to data group `group` (1-based): the number of objects
// (`sizes` 0) or every object's size (`sizes` 1). Reports a failure in a box
// owned by `owner`; 1 when every value was added.
int CountingAndSizing_SendToDataGroup(plat::Window* owner, int group, int sizes);

// The settings dialog; OK stores the settings and analyses again.
void CountingAndSizing_ShowSettingsDialog(plat::Window* owner);
void CountingAndSizing_RegisterTemplates();

}  // namespace app
