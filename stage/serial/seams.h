// Test seam of the template-driven plug-in: replaces the serial helpers'
// transaction (write the command, wait, read the reply) so that tests can
// script failures a pseudo-terminal cannot produce, such as a port that
// heals. Null restores the serial helpers.
#pragma once

#include "stage/stage_interface.h"

typedef int (*SerialStageTransactionProc)(void* port, const char* command, char* reply, int capacity, int waitMs);
STAGE_API void SerialStageCtlSeam_SetTransaction(SerialStageTransactionProc transaction);
