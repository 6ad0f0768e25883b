// What the program-file targets share: a program folder of their own under
// the scratch folder, and message boxes that only go to the status lines
// (nobody answers a box in a fuzzer).
#pragma once

#include <filesystem>
#include <string>

#include "common/folders.h"
#include "common/msgbox.h"
#include "fuzz_target.h"

namespace qnfuzz {

// The program folder for one input: emptied, made current for the program,
// message boxes silenced.
inline std::string FreshProgramFolder() {
  const std::string root = ScratchFolder() + "/program";
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  std::filesystem::create_directory(root, ignored);
  app::App_SetSilentMode(1);
  QN_FUZZ_CHECK(app::App_InitFoldersFrom(nullptr, root) == 1);
  return root;
}

}  // namespace qnfuzz
