// A program folder as a station with carry-over switched on leaves it: the
// carry-over file with its flag, and the carry-over setup its last shut-down
// wrote beside it (here the program's defaults), which the next start reads.
#pragma once

#include <filesystem>
#include <fstream>

#include "setupfiles/setupfiles.h"

namespace qntest {

inline void SwitchCarryoverOn(const std::filesystem::path& program) {
  std::ofstream(program / "qnZoZuza.co", std::ios::binary) << "Version 17.06(r) 21/May./2025\r\n\r\n1\r\n";
  std::filesystem::create_directories(program / "Setups");
  std::ofstream(program / "Setups" / "CarryoverStartup.set", std::ios::binary)
      << app::SetupFile_Compose(app::SetupFile_Table());
}

}  // namespace qntest
