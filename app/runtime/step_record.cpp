#include "runtime/step_record.h"

#include "datagroups/data_group.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// The program is large (2000 records of every kind's settings): it lives in
// static storage for the life of the process, zero-filled until reset.
ProgTbxProgram gProgram;

}  // namespace

ProgTbxProgram& ProgTbx_Program() { return gProgram; }

const char* ProgTbx_KindListingName(int kind) {
  const StepKindEntry* row = ProgTbx_StepKindRow(kind);
  return row ? row->listingName : nullptr;
}

void ProgTbx_NameStepLabel(ProgTbxStepRecord& record) {
  StepLabelSettings& label = record.settings.shared.label;
  if (label.customizeText == 1) return;
  label.text = DataPack_CutText(record.name.data(), 79);
}

}  // namespace app
