// The carry-over file "qnZoZuza.co": the start-up flag, the restore of every
// record (data groups registered, their windows never opening), and a save
// over it that must leave one whole file and no temporary names.
#include <filesystem>

#include "app_support.h"
#include "carryover/carryover.h"

QN_FUZZ_TARGET(carryover) {
  const std::string root = qnfuzz::FreshProgramFolder();
  qnfuzz::WriteScratchFile("program/qnZoZuza.co", {reinterpret_cast<const char*>(data), size});
  app::CarryoverDataGroups groups;
  groups.groupCount = [] { return 3; };
  groups.openTable = [](plat::Window*, int index) { return index == 2 ? 1 : 0; };
  app::Carryover_RegisterDataGroups(groups);
  app::Carryover_CheckInterruptedSave();
  app::Carryover_RestoreWindows(nullptr);
  app::Carryover_Save(nullptr, 1);
  QN_FUZZ_CHECK(std::filesystem::exists(root + "/qnZoZuza.co"));
  QN_FUZZ_CHECK(!std::filesystem::exists(root + "/qnZoZuza.co.newtmp"));
  QN_FUZZ_CHECK(!std::filesystem::exists(root + "/qnZoZuza.co.oldtmp"));
  QN_FUZZ_CHECK(app::Carryover_CheckInterruptedSave() == 1);
  app::Carryover_ClearRegistrations();
  return 0;
}
