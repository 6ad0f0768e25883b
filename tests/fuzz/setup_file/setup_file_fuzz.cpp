// Setup files (".SET") of any content through the line table, applied to
// the modules as the Open command would, without windows: whatever reads
// (to its end or to a gate) writes back to a file that reads whole and
// writes the same bytes again.
#include "app_support.h"
#include "setupfiles/setupfiles.h"

QN_FUZZ_TARGET(setup_file) {
  qnfuzz::FreshProgramFolder();
  const app::SetupLines& table = app::SetupFile_Table();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const app::SetupFileOutcome outcome = app::SetupFile_ReadBytes(bytes, table, {0, nullptr, "fuzz.set"});
  if (outcome == app::SetupFileOutcome::kLoaded || outcome == app::SetupFileOutcome::kEndedAtGate) {
    const std::string written = app::SetupFile_Compose(table);
    QN_FUZZ_CHECK(app::SetupFile_ReadBytes(written, table, {0, nullptr, "fuzz.set"}) ==
                  app::SetupFileOutcome::kLoaded);
    QN_FUZZ_CHECK(app::SetupFile_Compose(table) == written);
  }
  return 0;
}
