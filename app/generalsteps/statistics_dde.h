// The Excel settings a Statistics & Data Groups step gives a data group
// while a program runs, and the dialog that edits them.
#pragma once

#include <array>
#include <string>

#include "platform/window.h"

namespace app {

struct StatisticsDdeSettings {
  // Which settings the step changes: file, workbook, sheet, column, base row, current row.
  std::array<int, 6> change{};
  std::u16string file;
  std::u16string workbook = u"Book1";
  std::u16string sheet = u"Sheet1";
  int column = 1, baseRow = 1, currentRow = 1;
};

// "Modify DDE to Excel Settings" on `settings`: 1 after OK, which wrote
// them (and may have created the named workbook from the template), 0
// after Cancel, which left them.
int ProgTbxStep_EditDdeSettings(plat::Window* owner, StatisticsDdeSettings* settings);

}  // namespace app
