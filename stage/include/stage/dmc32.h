// Procedures of the gantry controller's vendor library as the gantry
// plug-in binds them by name. The controller handle is opaque; every
// procedure returns 0 on success.
#pragma once

#include <cstdint>

typedef void* DmcHandle;

extern "C" {
// Controller number (1), owner window (none: null), address of the handle.
typedef int32_t (*DmcOpenProc)(int32_t controller, void* window, DmcHandle* handle);
// Handle, command text, reply buffer, reply capacity: the controller's
// reply, zero-terminated, empty when it answers nothing.
typedef int32_t (*DmcCommandProc)(DmcHandle handle, const char* command, char* reply, uint32_t capacity);
// Handle, program text, label (null: from the start).
typedef int32_t (*DmcDownloadFromBufferProc)(DmcHandle handle, const char* program, const char* label);
typedef int32_t (*DmcCloseProc)(DmcHandle handle);
}
