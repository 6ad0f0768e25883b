#include "common/commands.h"

#include "common/msgbox.h"
#include "common/session.h"

namespace app {
namespace {

std::vector<CommandRow>& Rows() {
  static std::vector<CommandRow> rows;
  return rows;
}

std::vector<std::pair<unsigned, std::function<void()>>>& Preludes() {
  static std::vector<std::pair<unsigned, std::function<void()>>> preludes;
  return preludes;
}

}  // namespace

Guard RefuseWhen(std::function<bool()> when, const char* text) {
  return Only([when = std::move(when), text] {
    if (!when()) return true;
    App_MessageBox(App_MainWindow(), text, "ERROR!", 0);
    return false;
  });
}

CommandRows::CommandRows(std::vector<CommandRow> rows) {
  for (CommandRow& row : rows) Rows().push_back(std::move(row));
}

CommandPrelude::CommandPrelude(unsigned id, std::function<void()> step) {
  Preludes().emplace_back(id, std::move(step));
}

void App_RunCommandPreludes(unsigned id) {
  for (const auto& [command, step] : Preludes())
    if (command == id) step();
}

const std::vector<CommandRow>& App_CommandRows() { return Rows(); }

const CommandRow* App_FindCommandRow(unsigned id) {
  for (const CommandRow& row : Rows())
    if (id >= row.first && id <= row.last) return &row;
  return nullptr;
}

}  // namespace app
