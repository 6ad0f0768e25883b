// The Program Toolbox's carry-over file: any content parses within its
// bounds, and what a shut-down writes from the parsed values parses back
// to the same values.
#include "app_support.h"
#include "runtime/carryover.h"
#include "runtime/program_file.h"

QN_FUZZ_TARGET(program_toolbox_carryover) {
  const app::CarryoverFileContent c =
      app::ProgTbx_ParseCarryoverFile({reinterpret_cast<const char*>(data), size});
  QN_FUZZ_CHECK(c.lines >= 0 && c.lines <= 6);
  QN_FUZZ_CHECK(c.autoLoadFile.size() <= app::kCarryoverFieldLimit);
  QN_FUZZ_CHECK(c.currentFile.size() <= app::kCarryoverFieldLimit);
  if (c.lines < 6) return 0;
  // Values that round-trip: single-line texts without blanks at their ends.
  app::ProgTbxCarryoverSettings& s = app::ProgTbx_CarryoverSettings();
  s.carryover = c.carryover;
  s.autoLoad = c.autoLoad;
  s.autoLoadFile = c.autoLoadFile;
  if (c.currentFile.empty()) app::ProgTbx_ClearProgramFileName();
  else app::ProgTbx_SetProgramFileName(c.currentFile);
  const app::CarryoverFileContent back = app::ProgTbx_ParseCarryoverFile(app::ProgTbx_CarryoverFileText());
  QN_FUZZ_CHECK(back.lines == 6);
  QN_FUZZ_CHECK(back.carryover == c.carryover && back.autoLoad == c.autoLoad);
  QN_FUZZ_CHECK(back.autoLoadFile == c.autoLoadFile);
  QN_FUZZ_CHECK(back.currentFile == c.currentFile);
  QN_FUZZ_CHECK(back.hasFile == (c.currentFile.empty() ? 0 : 1));
  app::ProgTbx_ClearProgramFileName();
  return 0;
}
