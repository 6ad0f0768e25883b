// The two "Setup Lines" dialogs: which Line-table lines a tool uses and,
// for the roll pins, two more datums. The caller fills the exchange before
// opening and takes the lists back after OK; the counts are not handed back.
#pragma once

#include <array>

#include "platform/window.h"

namespace app {

struct SetupLinesExchange {
  int lineCount = 1, lineMinimum = 0, lineMaximum = 0;
  std::array<int, 100> lines{};  // Line-table numbers 1-100
  int datumCount = 0, datumMinimum = 0, datumMaximum = 0;
  std::array<int, 100> datums{};  // datum numbers 1-500
};
SetupLinesExchange& ProgTbxMeas_SetupLinesExchange();

// 1 when closed with OK (the lists written back), 0 with Cancel.
int ProgTbxMeas_OpenSetupLinesDialog(plat::Instance instance, plat::Window* owner);
int ProgTbxMeas_OpenSetupLinesExtraDatumsDialog(plat::Instance instance, plat::Window* owner);

}  // namespace app
