#include "runtime/step_module.h"

#include <string>

#include "common/registration_points.h"
#include "runtime/step_record.h"

namespace app {

void ProgTbx_RegisterStepKind(int kind, StepKindEntry entry) {
  if (kind < 1 || kind > kStepKindCount) return;
  App_NoteRegistration("ProgTbx_RegisterStepKind " + std::to_string(kind),
                       static_cast<bool>(entry.execute) || entry.settings != nullptr);
  ProgTbx_SetKindDialogSide(kind, entry.settings, entry.mouseHook);
  ProgTbx_SetKindRunSide(kind, std::move(entry.execute), entry.run, entry.facts);
}

}  // namespace app
