/*
 * Makes a new program, then default options, at start-up, and reads or sets the program record's
 * unsaved flag.
 */
#include "runtime/toolbox.h"

#include "runtime/options.h"
#include "runtime/step_record.h"
#include "runtime/step_reset.h"

namespace app {

int ProgTbx_HasUnsavedChanges() { return ProgTbx_Program().unsaved; }

void ProgTbx_InitDefaults() {
  ProgTbx_NewProgram();
  ProgTbx_SetDefaultOptions();
}

void ProgTbx_SetUnsavedForTest(int unsaved) { ProgTbx_Program().unsaved = unsaved; }

}  // namespace app
