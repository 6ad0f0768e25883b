// Joysticks: positions, buttons and change messages posted to a window.
//
// Joystick ids count from 0 (the first joystick). Id n reads the Linux
// joystick device /dev/input/js<n>, or the path in the environment variable
// QN_JOY<n+1> when that is set. A test or a simulator can attach a virtual
// joystick to an id instead; it then stands for the device until detached.
//
// Coordinates run from 0 to 65535 with the rest position near 32767; the
// device's signed readings are shifted into that range. Buttons are bits:
// button 1 is bit 0.
//
// A window that captures a joystick receives its changes as messages:
//   kMmJoy1Move / kMmJoy2Move       lParam = x | y << 16, wParam = buttons
//   kMmJoy1ZMove / kMmJoy2ZMove     lParam = z,           wParam = buttons
//   kMmJoy1ButtonDown / ...Up       wParam = buttons | changed buttons << 8,
//                                   lParam = x | y << 16
// A single newly pressed button n therefore gives wParam = 257 * 2^(n-1).
// A move is reported when x, y (or z) has changed by more than the
// joystick's threshold since the last report (0: every change).
#pragma once

#include <cstdint>
#include <string>

namespace plat {

struct Window;

// Message numbers.
constexpr unsigned kMmJoy1Move = 0x3A0;
constexpr unsigned kMmJoy2Move = 0x3A1;
constexpr unsigned kMmJoy1ZMove = 0x3A2;
constexpr unsigned kMmJoy2ZMove = 0x3A3;
constexpr unsigned kMmJoy1ButtonDown = 0x3B5;
constexpr unsigned kMmJoy2ButtonDown = 0x3B6;
constexpr unsigned kMmJoy1ButtonUp = 0x3B7;
constexpr unsigned kMmJoy2ButtonUp = 0x3B8;

// Result codes.
constexpr unsigned kJoyNoError = 0;
constexpr unsigned kJoyErrParms = 165;     // bad id or window
constexpr unsigned kJoyErrNoCanDo = 166;   // captured by another window
constexpr unsigned kJoyErrUnplugged = 167; // nothing attached to the id

constexpr unsigned kJoystickIds = 16;  // ids 0..15

struct JoyInfo {
  unsigned x = 0, y = 0, z = 0;
  unsigned buttons = 0;
};

struct JoyCaps {
  std::string name;
  unsigned xMin = 0, xMax = 65535, yMin = 0, yMax = 65535, zMin = 0, zMax = 65535;
  unsigned numButtons = 0, numAxes = 0;
};

unsigned JoyGetNumDevs();  // how many ids exist, attached or not
unsigned JoyGetPos(unsigned id, JoyInfo* info);
unsigned JoyGetDevCaps(unsigned id, JoyCaps* caps);
unsigned JoySetThreshold(unsigned id, unsigned threshold);
unsigned JoyGetThreshold(unsigned id, unsigned* threshold);

// Sends the joystick's changes to the window. With changed = true a message
// is posted for each change beyond the threshold; with changed = false the
// position is also posted every period milliseconds (at least 10). Only
// joysticks 0 and 1 have message numbers.
unsigned JoySetCapture(Window* window, unsigned id, unsigned period, bool changed);
unsigned JoyReleaseCapture(unsigned id);

// ---- virtual joysticks (tests, simulators) ---------------------------------
// Attaching gives the id a joystick at the rest position (32767 on each
// axis, no button); setting its state delivers changes like a device would.
// Detaching takes the joystick away and ends a capture of the id.
void JoyAttachVirtual(unsigned id, const std::string& name, unsigned axes = 3,
                      unsigned buttons = 4);
void JoySetVirtualState(unsigned id, const JoyInfo& state);
void JoyDetachVirtual(unsigned id);

}  // namespace plat
