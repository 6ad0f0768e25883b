// The digital I/O board library's procedures and the simulator's test
// controls. The program binds the procedures by name from "CBW64.DLL"
// (libCBW64.so); tests resolve the DioSim_* controls from the same loaded
// library. Every procedure returns 0 on success, another number on failure.
#pragma once

#include <cstdint>

extern "C" {
// Digital and analog I/O. A board's bit b belongs to port b / 8; a port is
// configured as input (0) or output (1) before its bits are used.
using DioBoardConfigPortProc = int32_t (*)(int32_t board, int32_t port, int32_t direction);
using DioBoardBitInProc = int32_t (*)(int32_t board, int32_t bit, int32_t* value);
using DioBoardBitOutProc = int32_t (*)(int32_t board, int32_t bit, int32_t value);
using DioBoardAnalogInProc = int32_t (*)(int32_t board, int32_t channel, int32_t* raw);
using DioBoardAnalogOutProc = int32_t (*)(int32_t board, int32_t channel, int32_t raw);

// Counters: the quadrature-decoder configuration of a PCI counter channel,
// loading a counter register, reading a counter, the scan configuration
// of a USB counter channel and clearing it.
using CbC7266ConfigProc = int32_t (*)(int32_t board, int32_t channel, int32_t quadrature, int32_t countingMode,
                                      int32_t dataEncoding, int32_t indexMode, int32_t invertIndex, int32_t flagPins,
                                      int32_t gating);
using CbCLoad32Proc = int32_t (*)(int32_t board, int32_t reg, int32_t count);
using CbCIn32Proc = int32_t (*)(int32_t board, int32_t channel, uint32_t* count);
using CbCConfigScanProc = int32_t (*)(int32_t board, int32_t channel, int32_t mode, int32_t debounceTime,
                                      int32_t debounceMode, int32_t edgeDetection, int32_t tickSize,
                                      int32_t mapChannel);
using CbCClearProc = int32_t (*)(int32_t board, int32_t channel);

// ---- test controls ----
// Forgets inputs, ports, counters, failures, counts and the write log.
using DioSimResetProc = void (*)();
// An input bit's level now, or after delayMs from now.
using DioSimSetInputProc = void (*)(int32_t board, int32_t bit, int32_t value, int32_t delayMs);
using DioSimSetAnalogInProc = void (*)(int32_t board, int32_t channel, int32_t raw);
using DioSimSetCounterProc = void (*)(int32_t board, int32_t channel, uint32_t raw);
// Calls of the procedure named `name` return `status` from now on (0
// restores success).
using DioSimFailProc = void (*)(const char* name, int32_t status);
// How often the procedure named `name` was called since the reset.
using DioSimCallCountProc = int32_t (*)(const char* name);
// How often an input bit was read since the reset (a test waits on it for a
// reader that polls: its second read from now has seen the level set now).
using DioSimReadCountProc = int32_t (*)(int32_t board, int32_t bit);
// The last level written to an output bit (-1 never written).
using DioSimOutputProc = int32_t (*)(int32_t board, int32_t bit);
// The write log: every bit and analog output written since the reset, one
// line each ("bit <board> <bit> <value> <ms>", "analog <board> <channel>
// <raw> <ms>", ms since the reset). The same lines are appended to the
// file $QN_DIOBOARD_LOG when it is set.
using DioSimLogCountProc = int32_t (*)();
using DioSimLogLineProc = const char* (*)(int32_t index);
}
