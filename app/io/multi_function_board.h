// The multi-function board: when "qnZoZuza.mfb" says it is present it is
// the digital I/O device (type 6, ranges as one PCI-DIO24) on its board
// number.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

namespace app {

struct MultiFunctionBoardConfig {
  int present = 0;
  int board = 0;
};

// Start-up: reads "qnZoZuza.mfb" or, when it is missing (or unreadable),
// asks on nothing configured and writes what OK gives; Cancel goes on
// without the board and asks again next start. Always 1.
int MultiFunctionBoard_Initialize();
int MultiFunctionBoard_InitializeFrom(const std::string& path);
// The value lines: present (0/1), then the board number when present.
bool MultiFunctionBoard_ParseConfig(const std::vector<std::string>& values, MultiFunctionBoardConfig* config,
                                    std::string* error);
int MultiFunctionBoard_IsPresent();
int MultiFunctionBoard_GetBoardNumber();

}  // namespace app
