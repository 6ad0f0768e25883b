// The security manager's files: "qnZoZuza.pwd" and "qnZoZuza.smci" (two
// files of one input). Whatever they hold, no password may stay in clear:
// the state keeps only a hash record, and so does every line rewritten.
#include <filesystem>

#include "app_support.h"
#include "security/password_hash.h"
#include "security/security.h"

QN_FUZZ_TARGET(security) {
  // Every clear password found is hashed; at the real count that is most of
  // an input's time.
  app::PasswordHash_SetIterationsForFuzzing(2);
  const std::string root = qnfuzz::FreshProgramFolder();
  std::filesystem::create_directory(root + "/Setups");
  const auto files = qnfuzz::SplitFiles(data, size);
  if (!files.empty() && !files[0].empty()) qnfuzz::WriteScratchFile("program/Setups/qnZoZuza.pwd", files[0]);
  if (files.size() > 1) qnfuzz::WriteScratchFile("program/Setups/qnZoZuza.smci", files[1]);
  app::SecurityManager_Load();
  const app::SecurityManagerState& s = app::SecurityManager_State();
  QN_FUZZ_CHECK(s.passwordRecord.empty() || app::PasswordHash_IsRecord(s.passwordRecord));
  QN_FUZZ_CHECK(s.protectionOn == 0 || s.protectionOn == 1);
  QN_FUZZ_CHECK(s.temporarilyDisabled == 0);
  app::SecurityManager_Reset();
  return 0;
}
