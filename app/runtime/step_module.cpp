/*
 * Keeps one row per step kind and passes each registration on to the tables that use it: preview
 * rows to the display, the dialog side and the run side to their own setters. The full entry is
 * then stored here, where lookups by kind number find it. A separate check lists what a row leaves
 * open, so an omission has to be declared through a flag in the row.
 */
#include "runtime/step_module.h"

#include <array>
#include <string>

#include "common/registration_points.h"
#include "display/display.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Filled at start-up (and by tests while no program runs); read by the GUI
// thread and the run thread.
std::array<StepKindEntry, kStepKindCount + 1>& Rows() {
  // Built on the first call, so a registration during static initialisation finds it ready. Kinds
  // count from 1, hence the extra element; index 0 stays unused.
  static std::array<StepKindEntry, kStepKindCount + 1> rows;
  return rows;
}

bool AnyRunHook(const StepRunHooks& r) {
  return r.createWithProgramImage || r.destroyWithProgramImage || r.prepare || r.check || r.reset || r.load ||
         r.finish || r.pause || r.stop || r.forgetPause;
}

}  // namespace

void ProgTbx_RegisterStepKind(int kind, StepKindEntry entry, const char* file, int line) {
  if (kind < 1 || kind > kStepKindCount) return;
  App_NoteRegistration("ProgTbx_RegisterStepKind " + std::to_string(kind), entry.listingName != nullptr);
  for (const StepPreview& p : entry.previews) {
    OverlayRow preview;
    preview.holds = p.isOpen;
    preview.pen = OverlayPen::kPrimary;
    preview.draw = p.draw;
    Display_RegisterOverlayRow(p.row, std::move(preview), file, line);
  }
  ProgTbx_SetKindDialogSide(kind, entry.settings, entry.mouseHook);
  ProgTbx_SetKindRunSide(kind, entry.execute, entry.run, entry.facts);
  // Must come last: the move empties `entry`, which the calls above still read.
  Rows()[static_cast<std::size_t>(kind)] = std::move(entry);
}

// Within range the result is non-null even for a kind that never registered; its row is then a
// default entry.
const StepKindEntry* ProgTbx_StepKindRow(int kind) {
  if (kind < 1 || kind > kStepKindCount) return nullptr;
  return &Rows()[static_cast<std::size_t>(kind)];
}

std::vector<std::string> ProgTbx_StepKindRowGaps(const StepKindEntry& row) {
  std::vector<std::string> gaps;
  if (!row.listingName || !*row.listingName) gaps.push_back("listing name");
  // Each field holds something or is stated to have nothing, never both.
  const struct {
    const char* name;
    bool filled;
    unsigned none;
  } fields[] = {
      {"executor", static_cast<bool>(row.execute), kKindRunsNothing},
      {"settings dialog", row.settings != nullptr, kKindNoSettings},
      {"mouse hook", row.mouseHook != nullptr, kKindNoMouseHook},
      {"preview", !row.previews.empty(), kKindNoPreview},
      {"run hooks", AnyRunHook(row.run), kKindNoRunHooks},
      {"facts", row.facts != nullptr, kKindNoFacts},
      {"needs", row.needs != nullptr, kKindNeedsNothing},
      {"selector rule", row.offered != nullptr, kKindAlwaysOffered},
  };
  for (const auto& f : fields) {
    const bool stated = (row.none & f.none) != 0;
    // Equal means neither or both: no executor and no kKindRunsNothing gives "executor", while
    // having both gives "executor both filled and stated none".
    if (f.filled == stated) gaps.push_back(std::string(f.name) + (stated ? " both filled and stated none" : ""));
  }
  if (row.resume == StepResume::kUnstated) gaps.push_back("resume");
  for (const StepPreview& p : row.previews)
    if (!p.isOpen || !p.draw) gaps.push_back("preview " + std::string(Display_OverlayOrderName(p.row)));
  return gaps;
}

}  // namespace app
