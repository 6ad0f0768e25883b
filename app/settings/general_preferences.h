// General Preferences: the drawing defaults every new current image gets,
// the status-box colours, the magnifier zoom, JPEG quality, quick-save
// choices and a few switches, edited in one modal dialog (settingsdialogs/).
//
// Threads: written on the GUI thread (dialog, start-up, setup-file reader);
// workers read the values through GeneralPreferences_Get, which copies them
// under a lock.
#pragma once

#include <functional>
#include <string>

#include "nxr/drawing.h"
#include "platform/window.h"

namespace app {

struct DrawingDefaults {
  LineParameters primary{1, 0, {255, 0, 0}};
  LineParameters secondary{1, 0, {0, 255, 255}};
  RgbColor fill{0, 255, 0};
  float zoom = 2.0f;
  int jpegQuality = 75;
  std::string quickSaveName = "Untitled";  // at most 2047 characters
  int quickSaveNumbering = 1;
  int quickSaveExtension = 0;  // 0 BMP, 1 JPEG, 2 TIFF
  int carryover = 1;
  int includeDirectories = 1;
  int logFile = 0;
  int usageTracking = 0;
  int drawingAccelerations = 1;
};

DrawingDefaults GeneralPreferences_Get();
// The JPEG quality the image writers take, held within 0-100.
unsigned GeneralPreferences_JpegQuality();
void GeneralPreferences_Set(const DrawingDefaults& values);

void GeneralPreferences_InitDefaults();
void GeneralPreferences_ApplyDrawingAccelerations();
// Gives an image the drawing state of a new current image: the primary line
// parameters, the fill colour and the system font with the primary colour
// as text colour and baseline alignment.
void GeneralPreferences_ApplyDrawingDefaults(ImageBuffer* image);
// App_ReplaceCurrentImage followed by the drawing defaults for the new image.
void GeneralPreferences_ReplaceCurrentImage(ImageBuffer* image);
// Called after the dialog's OK changed the magnify zoom factor (the
// cross-section report's magnifier follows it).
void GeneralPreferences_SetZoomListener(std::function<void()> listener);

}  // namespace app
