// A data-group file read into a numerical group: a file that is refused
// leaves the group as it was; one that reads gives a group within its
// limits, whose own file reads back to the same values, verdicts, labels
// and strings.
#include <cstdlib>
#include <string>
#include <vector>

#include "app_support.h"
#include "datagroups/data_pack.h"
#include "datagroups/group_file.h"
#include "platform/window.h"
#include "settings/units.h"

namespace {

struct Snapshot {
  std::string name;
  int kind = 0, count = 0;
  std::vector<int> passFail, reversed;
  std::vector<std::string> labels, strings;
};

Snapshot Take(const app::DataGroup& g) {
  Snapshot s{g.name, g.kind, g.count, {}, {}, {}, {}};
  for (int i = 0; i < g.count; ++i) {
    const size_t slot = static_cast<size_t>(g.SlotOf(i));
    s.passFail.push_back(g.passFail[slot]);
    s.reversed.push_back(g.reversed[slot]);
    s.labels.push_back(g.labels[slot]);
    if (g.hasStrings) s.strings.push_back(g.strings[slot]);
  }
  return s;
}

bool Same(const Snapshot& a, const Snapshot& b) {
  return a.name == b.name && a.kind == b.kind && a.count == b.count && a.passFail == b.passFail &&
         a.reversed == b.reversed && a.labels == b.labels && a.strings == b.strings;
}

}  // namespace

QN_FUZZ_TARGET(data_group_file) {
  // The reader re-opens the group's table window, as in the program.
  static const bool windowing = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    plat::InitWindowing();
    return true;
  }();
  (void)windowing;
  qnfuzz::FreshProgramFolder();
  app::Units_InitAngleConstants();  // as start-up does
  app::DataPack_InitializeDataGroups();
  app::DataGroupTable* table = app::DataPack_GetTable();
  QN_FUZZ_CHECK(table != nullptr);
  int index = -1;
  QN_FUZZ_CHECK(app::DataPack_CreateDataGroup(table, 3, "before", 1, 1, 1, 1, 0, 3, 1, &index) == app::kDpOk);
  QN_FUZZ_CHECK(app::DataPack_AddNumericalValue(table, index, 1.5f, 1, 1, 2, 3, 1, nullptr, nullptr, {}, "", "kept",
                                                0) == app::kDpOk);
  const Snapshot before = Take(*table->groups[0]);
  const std::string path = qnfuzz::WriteScratchFile("input.txt", {reinterpret_cast<const char*>(data), size});
  if (app::DataPack_ReadDataGroupFile(nullptr, path, table, index) == 0) {
    QN_FUZZ_CHECK(Same(Take(*table->groups[0]), before));
    QN_FUZZ_CHECK(table->groups[0]->maximumValues == 3);
  } else {
    const app::DataGroup& g = *table->groups[0];
    QN_FUZZ_CHECK(g.kind >= 0 && g.kind <= 2);
    QN_FUZZ_CHECK(g.count >= 0 && g.count <= g.maximumValues);
    const Snapshot read = Take(g);
    const std::string again = qnfuzz::ScratchFolder() + "/again.txt";
    QN_FUZZ_CHECK(app::DataPack_WriteDataGroupFile(nullptr, again, table, index) == 1);
    QN_FUZZ_CHECK(app::DataPack_ReadDataGroupFile(nullptr, again, table, index) == 1);
    QN_FUZZ_CHECK(Same(Take(*table->groups[0]), read));
  }
  app::DataPack_FreeDataGroups();
  return 0;
}
