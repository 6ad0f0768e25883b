// Serial-port helpers: open a COM port with a line configuration, send a
// command and collect the reply after a fixed wait, read what has arrived,
// close. Reads never block: they return at once with the bytes already
// received.
#pragma once

#include "nxr/types.h"

// The open port, owned by the caller from NXR_InitializeCommPort until
// NXR_UnInitializeCommPort.
typedef void* CommPortHandle;

enum NxrSerialStatus : int {
  NXR_COMM_NULL_HANDLE = 2200,
  NXR_COMM_BAD_PORT = 2201,          // port number outside 1..9
  NXR_COMM_BAD_PARITY = 2202,        // parity outside 0..2
  NXR_COMM_BAD_STOP_BITS = 2203,     // stop-bits code outside 0..2
  NXR_COMM_OPEN_FAILED = 2204,
  NXR_COMM_QUEUES_FAILED = 2205,
  NXR_COMM_STATE_NOT_READ = 2206,
  NXR_COMM_STATE_NOT_WRITTEN = 2207,
  NXR_COMM_READ_FAILED = 2208,
  NXR_COMM_WRITE_FAILED = 2209,
};

// Port 1..9 ("COM1".."COM9"); parity 0 even, 1 odd, 2 none; stop bits 0
// one, 1 one and a half, 2 two. The connected device sees a DTR pulse; the
// port handed out has DTR raised.
NXR_API int NXR_InitializeCommPort(int port, int baudRate, int parity, int dataBits, int stopBits,
                                   CommPortHandle* handle);
// Discards what was waiting, writes the command (without its zero), waits
// and reads up to replySize bytes. The reply is zero-terminated only when
// fewer than replySize bytes arrived.
NXR_API int NXR_SendStringToCommPort(CommPortHandle handle, const char* command, char* reply,
                                     int replySize, int waitMs);
// Up to count bytes of what has arrived; no terminator is added.
NXR_API int NXR_ReadStringFromCommPort(CommPortHandle handle, char* buffer, int count);
// Drops DTR and closes the port; the handle is invalid afterwards.
NXR_API int NXR_UnInitializeCommPort(CommPortHandle handle);
