/*
 * Keeps two process-wide lists, command rows and preludes, which subsystems fill and the
 * dispatcher searches by command id. Both are function-local statics, created on first use, so
 * registration works however early it is called. Lookups run in registration order and the first
 * matching range wins.
 */
#include "common/commands.h"

#include <algorithm>
#include <utility>

#include "common/msgbox.h"
#include "common/session.h"

namespace app {
namespace {

std::vector<CommandRow>& Rows() {
  static std::vector<CommandRow> rows;
  return rows;
}

std::vector<std::pair<unsigned, void (*)()>>& Preludes() {
  static std::vector<std::pair<unsigned, void (*)()>> preludes;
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

void App_RegisterCommandRows(std::vector<CommandRow> rows) {
  for (CommandRow& row : rows) {
    // Only an identical range counts as held; 10 to 20 and 10 to 15 would both stay.
    auto held = std::find_if(Rows().begin(), Rows().end(),
                             [&](const CommandRow& r) { return r.first == row.first && r.last == row.last; });
    if (held != Rows().end())
      *held = std::move(row);
    else
      Rows().push_back(std::move(row));
  }
}

void App_RegisterCommandPrelude(unsigned id, void (*step)()) {
  const std::pair<unsigned, void (*)()> prelude{id, step};
  if (std::find(Preludes().begin(), Preludes().end(), prelude) == Preludes().end()) Preludes().push_back(prelude);
}

void App_RunCommandPreludes(unsigned id) {
  for (const auto& [command, step] : Preludes())
    if (command == id) step();
}

const std::vector<CommandRow>& App_CommandRows() { return Rows(); }

// The pointer goes into the vector, so a later registration that adds rows can invalidate it.
const CommandRow* App_FindCommandRow(unsigned id) {
  for (const CommandRow& row : Rows())
    if (id >= row.first && id <= row.last) return &row;
  return nullptr;
}

}  // namespace app
