// Test controls of the LDCN servo library simulator. Tests resolve the
// LdcnSim_* procedures from the loaded library, the same one the motorized
// lens driver binds. Modules are named by their network address (1..count).
//
// The model: each module has a position on its axis in counts; its counter
// reads that position less the offset ServoResetPos took. The home switch's
// flag covers [-6000, 0] and the far-limit switch's [travel, travel + 6000];
// mechanical stops lie 50000 counts beyond each end. A position move (mode
// 151) arrives after two polls; a constant-velocity run (182 towards lower
// counts, 246 towards higher, the other way round on a module whose runs are
// reversed, by default the focus module 2) covers 250 counts a poll, stops
// on entering a switch's flag, and at once when it heads out of a flag it
// stands in, at the switch's mark (0 or travel), where an armed capture
// happens and clears status bit 0x80; a mechanical stop stops it too. A
// poll is every LdcnNoOp and LdcnReadStatus call.
#pragma once

#include <cstdint>

extern "C" {
// Back to two modules of type 0, a travel of 10000 counts (or the
// QN_LDCN_MODULES and QN_LDCN_TRAVEL of the environment), every module in
// mid-travel, no faults, an empty call log.
using LdcnSimResetProc = void (*)();
using LdcnSimSetModuleCountProc = void (*)(int32_t count);  // 0-8
using LdcnSimSetModuleTypeProc = void (*)(int32_t address, int32_t type);
using LdcnSimSetTravelProc = void (*)(int32_t counts);
using LdcnSimSetReversedRunsProc = void (*)(int32_t address, int32_t reversed);
using LdcnSimSetCountsPerPollProc = void (*)(int32_t counts);
// 1: the module fails its check (status 0x20 and 0x40 set, auxiliary 0x04
// clear) until a stop in mode 9 and ServoClearBits; 2: for good.
using LdcnSimSetFaultProc = void (*)(int32_t address, int32_t fault);
// Bits always set and always clear in the module's status byte.
using LdcnSimSetStuckStatusProc = void (*)(int32_t address, int32_t setBits, int32_t clearBits);
// Runs the motion model as that many polls would.
using LdcnSimAdvanceProc = void (*)(int32_t polls);
// Where the module stands on its axis (not its counter).
using LdcnSimPositionProc = int32_t (*)(int32_t address);
// The calls that command something, in order, one line each with the
// procedure's name and its arguments ("ServoLoadTraj 1 151 4000 200000
// 20000 0"); the polls are not logged. QN_LDCN_LOG, when set, names a file
// that receives every line as well.
using LdcnSimCallCountProc = int32_t (*)();
using LdcnSimCallProc = const char* (*)(int32_t index);
}
