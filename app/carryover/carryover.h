// Session carry-over: the tool windows open at an orderly shut-down, with
// their positions, in "qnZoZuza.co" of the root folder, reopened after the
// next start when carry-over is on. The file's third line is the carry-over
// flag start-up reads. A save goes through ".newtmp" and ".oldtmp" so an
// interrupted one is repaired at the next start.
//
// The windows belong to subsystems above this one: each registers its
// record (how to find its window, open it, and whether it may be reopened)
// when it loads. An unregistered record is written closed and, when a file
// says open, its position line is read and skipped. The status box's record
// is handled here.
//
// GUI thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/window.h"

namespace app {

// The records in file order; 8 is always written "0" and skipped.
enum CarryoverRecord : int {
  kCarryProgramToolbox = 1,
  kCarryIllumination,
  kCarryTimerTool,
  kCarryDataGroups,
  kCarrySettingsToolbox,
  kCarryMotionControl,
  kCarryFocusMeter,
  kCarryUnused,
  kCarryOverlayToolbox,
  kCarryExtendedQuickSave,
  kCarryAnnotationToolbox,
  kCarryMeasurementToolbox,
  kCarryNumericalVariables,
  kCarryStringVariables,
  kCarryMotionToolbox,
  kCarryMultiMag,
  kCarryZoomFocus,
  kCarryReorientation,
  kCarryRemoteLog,
  kCarryStatusBox,
};
inline constexpr int kCarryRecordCount = 20;

struct CarryoverWindow {
  std::function<plat::Window*()> window;                // the open window, null when closed
  std::function<void(plat::Window* mainWindow)> open;   // opens it through its owner
  std::function<bool()> available;                      // may it be reopened (hardware configured); empty: yes
};
void Carryover_RegisterWindow(int record, CarryoverWindow window);

// Record 4: the table windows of the data groups with their graph and map
// windows, by group index.
struct CarryoverDataGroups {
  std::function<int()> groupCount;  // 0 when the module is not initialised
  std::function<plat::Window*(int index)> table, numericalGraph, passFailGraph, mapView;
  std::function<int(plat::Window* mainWindow, int index)> openTable;  // non-zero ends the restore
  std::function<void(int index)> openNumericalGraph, openPassFailGraph, openMapView;
};
void Carryover_RegisterDataGroups(CarryoverDataGroups groups);
// Forgets every registration (tests).
void Carryover_ClearRegistrations();

std::string Carryover_FilePath();

// Start-up: repairs an interrupted save, then the flag of line 3 (0 without
// a readable file).
int Carryover_CheckInterruptedSave(plat::Window* owner = nullptr);
// Shut-down: writes the flag and, when it is 1, every record.
void Carryover_Save(plat::Window* owner, int carryover);
// After the main window is shown: reopens and places the recorded windows.
void Carryover_RestoreWindows(plat::Window* mainWindow = nullptr);
// Moves the window to x, y (kept on the desktop), resized when asked and
// both sizes are positive, shows it and tells it to keep that position.
void Carryover_PlaceWindow(plat::Window* window, int x, int y, int resize, int width, int height);
void Carryover_GetWindowPosition(plat::Window* window, int* left, int* top);
void Carryover_GetWindowSize(plat::Window* window, int* width, int* height);

}  // namespace app
