// Test controls of the gantry controller library simulator. Tests resolve
// the DmcSim_* procedures from the loaded library, the same one the gantry
// plug-in binds. Axes are named by their letters.
#pragma once

#include <cstdint>

extern "C" {
// Forgets every command, program, position and scripted behaviour.
using DmcSimResetProc = void (*)();
// Commands received since the reset, exactly as sent, in order.
using DmcSimCommandCountProc = int32_t (*)();
using DmcSimCommandProc = const char* (*)(int32_t index);
// The last program downloaded ("" without one); whether the controller is open.
using DmcSimProgramProc = const char* (*)();
using DmcSimIsOpenProc = int32_t (*)();
// Main and dual encoder counts an axis reports.
using DmcSimSetPositionProc = void (*)(char axis, int32_t counts);
using DmcSimSetDualPositionProc = void (*)(char axis, int32_t counts);
// How many "MG _BG" polls an axis reports busy after each begin.
using DmcSimSetBusyPollsProc = void (*)(int32_t polls);
// 1: "MG _MO" reports the axis's motor off.
using DmcSimSetMotorOffProc = void (*)(char axis, int32_t off);
// Commands beginning with the prefix return the status (0 restores), or
// get an empty reply.
using DmcSimSetStatusProc = void (*)(const char* prefix, int32_t status);
using DmcSimSetEmptyReplyProc = void (*)(const char* prefix);
// Status of the next open and of downloads.
using DmcSimSetOpenStatusProc = void (*)(int32_t status);
using DmcSimSetDownloadStatusProc = void (*)(int32_t status);
}
