// The operator-mode file "qnZoZuza.om". A file that reads must encode back
// to bytes that read to the same permissions.
#include <filesystem>

#include "app_support.h"
#include "operatormode/operatormode.h"

QN_FUZZ_TARGET(operator_mode) {
  const std::string root = qnfuzz::FreshProgramFolder();
  std::filesystem::create_directory(root + "/Setups");
  qnfuzz::WriteScratchFile("program/Setups/qnZoZuza.om", {reinterpret_cast<const char*>(data), size});
  app::OperatorMode_Initialize();
  const app::OperatorModeState& s = app::OperatorMode_State();
  if (s.fileRead) {
    const std::string again = app::OperatorMode_Encode(s.permissions, s.fileMarker);
    app::OperatorModePermissions back;
    int marker = -1;
    QN_FUZZ_CHECK(app::OperatorMode_Decode(again, &back, &marker) == 1);
    QN_FUZZ_CHECK(marker == s.fileMarker);
    QN_FUZZ_CHECK(app::OperatorMode_Encode(back, marker) == again);
  }
  app::ApplyOperatorMode(nullptr, 1);
  QN_FUZZ_CHECK(app::OperatorMode_IsEnabled() == 0);  // no setup file carried the flag
  return 0;
}
