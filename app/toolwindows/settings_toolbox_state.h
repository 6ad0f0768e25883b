// The Settings Toolbox's module state, shared by its state, apply, file and
// window files. `lock` guards the contents; the numbers that other threads
// read (the current button, the last one applied) are atomics. The
// magnification the lens was last turned to by an apply belongs to the GUI
// thread, where every apply runs.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "toolwindows/settings_toolbox.h"

namespace app {

struct SettingsToolboxModule {
  std::mutex lock;
  SettingsToolboxContents contents;
  std::atomic<int> currentButton{-1};  // 0-19, -1 none
  std::atomic<int> lastApplied{0};     // 1-20, 0 none
  int lensMagnification = -1;          // 0-2, -1 not turned by the toolbox yet
};

SettingsToolboxModule& SettingsToolbox_Module();

// "Scale: <x> x <y> <unit>/pixel" of coefficients in metres per pixel,
// shown in `linearUnit` ("Scale: pixels" for the pixel unit).
std::string SettingsToolbox_ScaleText(CalibrationCoefficients coefficients, int linearUnit);

// The window's part of a change: texts, tooltips and marker again when it
// is open (any thread: the repaint is posted).
void SettingsToolbox_WindowChanged();

}  // namespace app
