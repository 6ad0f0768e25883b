// A program folder as a station with carry-over switched on leaves it: the
// carry-over file with its flag, and the carry-over setup its last shut-down
// wrote beside it (here the program's defaults), which the next start reads.
// The setup's folder lines name the program folder's own folders: an empty
// one would send the program's files to whatever folder is current.
#pragma once

#include <filesystem>
#include <fstream>

#include "common/folders.h"
#include "setupfiles/setupfiles.h"

namespace qntest {

inline void SwitchCarryoverOn(const std::filesystem::path& program) {
  app::App_InitFoldersFrom(nullptr, program.string());
  std::ofstream(program / "qnZoZuza.co", std::ios::binary) << "Version 17.06(r) 21/May./2025\r\n\r\n1\r\n";
  std::filesystem::create_directories(program / "Setups");
  std::ofstream(program / "Setups" / "CarryoverStartup.set", std::ios::binary)
      << app::SetupFile_Compose(app::SetupFile_Table());
}

}  // namespace qntest
