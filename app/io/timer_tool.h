// The Timer tool: the elapsed times a program's Timer steps measure, kept
// in a ring of the last 1000 samples with their count, total, minimum,
// maximum, average, median and last value, and the window that shows them
// (Tools > Timer..., kept across sessions as carry-over record 3).
//
// Samples come from the run thread, the window lives on the GUI thread:
// the samples are under one lock.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

inline constexpr int kTimerToolCapacity = 1000;

// Start-up: an empty ring.
void TimerTool_Initialize();
// Start of start-up: the window as carry-over record 3.
void TimerTool_RegisterCarryoverWindow();
// Shut-down: closes the window and frees the samples.
void TimerTool_Shutdown();
void TimerTool_ToggleWindow();
plat::Window* TimerTool_GetWindow();

// Adds a sample (seconds); past 1000 samples the oldest gives way.
void TimerTool_AddSample(float seconds);
// When the window is open, shows the count and every statistic anew.
void TimerTool_RefreshWindow();
// Forgets every sample.
void TimerTool_Reset();

// The window's texts: the count, then total, minimum, maximum, average,
// median and last sample with "%.3f", each "- - -" without samples. Total
// and median are over the ring.
struct TimerToolTexts {
  std::string count, total, minimum, maximum, average, median, last;
};
TimerToolTexts TimerTool_GetTexts();

}  // namespace app
