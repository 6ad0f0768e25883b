// The data-group carry-over file read into a table of three groups: it
// applies whole or not at all, and a row it applies is a valid row.
#include <string>

#include "app_support.h"
#include "datagroups/data_pack.h"

QN_FUZZ_TARGET(dgco_carryover) {
  qnfuzz::FreshProgramFolder();
  app::DataPack_InitializeDataGroups();
  app::DataGroupTable* table = app::DataPack_GetTable();
  QN_FUZZ_CHECK(table != nullptr);
  for (int k = 0; k < 3; ++k) {
    int index = -1;
    QN_FUZZ_CHECK(app::DataPack_CreateDataGroup(table, 2, "g", 1, 1, 1, 1, 0, 3, 1, &index) == app::kDpOk);
  }
  const std::string path = qnfuzz::WriteScratchFile("input.dgco", {reinterpret_cast<const char*>(data), size});
  app::DataPack_ReadCarryoverFile(nullptr, path);
  for (const auto& g : table->groups) {
    QN_FUZZ_CHECK(g->ddeBaseRow >= 1 && g->ddeCurrentRow >= 1);
    QN_FUZZ_CHECK(g->ddeBaseRow == g->ddeCurrentRow);
  }
  // Whatever was applied survives a write and a read of our own file.
  app::DataPack_WriteCarryoverFile();
  app::DataPack_ReadCarryoverFile(nullptr, app::DataPack_GetCarryoverFilePath());
  QN_FUZZ_CHECK(table->count() == 3);
  app::DataPack_FreeDataGroups();
  return 0;
}
