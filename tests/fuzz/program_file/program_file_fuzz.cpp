// Program files (".prg"): the whole-file check, the load, and a save of what
// was loaded, which must read back as the same text. A refused file leaves
// the program it found.
#include "app_support.h"
#include "image_support.h"
#include "common/session.h"
#include "runtime/program_file.h"
#include "runtime/step_record.h"
#include "runtime/step_reset.h"

QN_FUZZ_TARGET(program_file) {
  // Programs of a few steps: every load and reset then walks 8 records
  // instead of 2000, and a step's block is read the same either way.
  app::ProgTbx_SetStepCapacityForTest(8);
  qnfuzz::StartImageLibrary();
  qnfuzz::FreshProgramFolder();
  app::ProgTbx_NewProgram();
  const std::string before = app::ProgTbx_ProgramFileText(nullptr);
  const std::string path = qnfuzz::WriteScratchFile("program/in.prg", {reinterpret_cast<const char*>(data), size});
  const int read = app::ProgTbx_LoadProgramFile(nullptr, path, 1);
  app::App_SetSilentMode(1);
  const std::string after = app::ProgTbx_ProgramFileText(nullptr);
  if (!read) {
    QN_FUZZ_CHECK(after == before);
  } else if (!after.empty()) {
    // Whatever the reader accepts, one load and save make a fixed point.
    const std::string saved = qnfuzz::WriteScratchFile("program/out.prg", after);
    QN_FUZZ_CHECK(app::ProgTbx_LoadProgramFile(nullptr, saved, 1) == 1);
    app::App_SetSilentMode(1);
    QN_FUZZ_CHECK(app::ProgTbx_ProgramFileText(nullptr) == after);
  }
  app::ProgTbx_ResetAllStepRecords();
  app::ProgTbx_SetStepCapacityForTest(app::kMaxSteps);
  return 0;
}
