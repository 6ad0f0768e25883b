// The servo drives' two transports (amp_transport.cpp): one TCP connection
// per axis to the drive at its address, port 7776, with a keep-alive thread
// and an optional trace file; or one serial line shared by every drive,
// each command carrying the drive's address. The command language, set-up
// and axis services (amp_drive.cpp) and the moves (amp_moves.cpp) send
// their commands through these; each transaction holds its transport's
// lock from the send until its reply is handled.
//
// Threads: the GUI thread, the motion workers and the keep-alive thread.
// Messages of the network transport are posted; a serial error is shown
// after the line's lock is released.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/window.h"

namespace app {

inline constexpr int kAmpDriveCount = 20;
// Every reply buffer holds this many characters, terminator included.
inline constexpr size_t kAmpReplySize = 256;

// The state of one axis' drive, per transport (the network's and the serial
// line's tables). `connected` and `missedReplies` are the network
// transport's; the rest is the command layer's. `connected` is read by
// every thread without the lock (it is taken away by the keep-alive or a
// worker's failed transaction, and by the session close), so it is an
// atomic; `missedReplies` changes only under the network drive lock.
struct AmpDriveState {
  std::atomic<int> connected{0};
  int missedReplies = 0;
  float countsPerMetre = 0.0f;
  int runCurrentMaximumKnown = 0;
  float runCurrentMaximum = 0.0f;
  int stoppedByCommand = 0;
  int driveOffsetActive = 0;
  float driveOffset = 0.0f;  // current unit
};
// The tables, indexed by the 0-based axis (or lens-drive) index 0-19;
// another index gets a spare entry that no drive uses.
AmpDriveState& MotionControl_AmpNetworkDrive(int axis);
AmpDriveState& MotionControl_AmpSerialDrive(int axis);

// ---- network ----
// Transport start-up: the lock, tracing when "ED-DEBUG.txt" exists in the
// program's root folder now, the keep-alive thread, then the session. 1
// when the session started (the transport is then initialised).
int MotionControl_AmpOpenNetwork();
// Transport shut-down (when initialised with an active session).
void MotionControl_AmpCloseNetwork();
int MotionControl_AmpIsNetworkInitialized();
int MotionControl_AmpIsSessionActive();
int MotionControl_AmpConnectAll();
int MotionControl_AmpConnectDrive(int axis);
int MotionControl_AmpStartSession();
void MotionControl_AmpCloseSession();
// One transaction with the drive of `axis` (0-19; another index is
// refused): `command` ends with its carriage return, `reply` holds
// kAmpReplySize characters and is always terminated. 1 when a reply was
// obtained (or the command needs none), 0 on failure. Only the keep-alive
// passes ignoreSession 1.
int MotionControl_AmpSendCommand(plat::Window* owner, int axis, const char* command, char* reply,
                                 int ignoreSession);
int MotionControl_AmpKeepAliveAxis(plat::Window* owner, int axis);
// Takes a drive out of service (the open-winding alarm): not connected,
// its connection closed.
void MotionControl_AmpDisconnectDrive(int axis);

// ---- serial ----
// Opens the configured port "9600,n,8,1"; 1 when open. A failure shows its
// message and leaves the line closed.
int MotionControl_AmpOpenSerialLine(plat::Window* owner);
// Sends "RE" to every drive, drops DTR and closes the line.
void MotionControl_AmpCloseSerialLine(plat::Window* owner);
int MotionControl_AmpIsSerialLineOpen();
// One transaction on the line: `command` is sent as given (with the
// drive's address in front, or none for every drive) and the reply read
// after 50 ms into `reply` (kAmpReplySize characters, terminated). 1 on
// success; 0 when the line is closed or the transaction failed.
int MotionControl_AmpSerialTransact(plat::Window* owner, const char* command, char* reply);

}  // namespace app
