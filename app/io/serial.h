// The serial-port helpers other modules use for one-line exchanges with
// instruments and receivers.
#pragma once

#include <cstddef>
#include <string>

#include "platform/serial.h"
#include "platform/window.h"

namespace app {

// "COM1" to "COM8" for 1 to 8; any other number gives "COM1".
std::string Serial_GetPortName(int port);

// Discards what is waiting, writes `command`, waits `delayMs`, then reads
// what has arrived into `reply` (at most replySize - 1 bytes, always
// terminated). 1 on success; 0 for a closed or missing port or a failed
// write or read, shown as "Error writing to <name>" / "Error reading from
// <name>" (caption "Serial Communication Error") when `showErrors` is 1.
int Serial_Transaction(plat::Window* owner, plat::SerialPort* port, const char* command, char* reply,
                       size_t replySize, int delayMs, const char* portName, int showErrors);

// As Serial_Transaction, for a device whose reply is due and ends with
// `terminator`: when the delay is over and the reply has not ended, the
// rest is awaited until the terminator arrives, the buffer is full or
// `limitMs` have passed since the command was written. A device that
// answers within the delay sees the same timing as Serial_Transaction; one
// that never answers costs at most `limitMs` (or the delay, if longer).
int Serial_TransactionUntil(plat::Window* owner, plat::SerialPort* port, const char* command, char* reply,
                            size_t replySize, int delayMs, char terminator, int limitMs, const char* portName,
                            int showErrors);

// As Serial_TransactionUntil, for a device that answers with a line that
// begins with `echo` (the start of the command it answers) and ends with a
// carriage return, a line feed or both. Lines before it, late answers to
// earlier commands, are dropped: the reply starts at the answer. Without
// an answer by the limit the reply is what has arrived.
int Serial_TransactionLine(plat::Window* owner, plat::SerialPort* port, const char* command, const char* echo,
                           char* reply, size_t replySize, int delayMs, int limitMs, const char* portName,
                           int showErrors);

}  // namespace app
