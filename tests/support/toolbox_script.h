// Shell pieces for end-to-end scripts that build a program in the Program
// Toolbox as a user does: the toolbox's buttons come from the geometry file
// the test's program copy writes (QN_E2E_TOOLBOX_GEOMETRY), dialog controls
// from their templates.
//   at NAME                 a toolbox button's centre (qb0.., run)
//   click WINDOW "X Y"      a click at a point of a window
//   set_field WINDOW "X Y" TEXT   replaces a field's text
//   selector N "X Y" TITLE  quick button N opens the kind selector, the
//                           radio at X Y chooses the kind, Settings opens
//                           the dialog titled TITLE as $d (noted settingsN)
//   ok_both TITLE           that dialog's OK, then the selector's
//   open_toolbox            Ctrl+X, the window as $t, moved aside
//   iterations N [keep]     Options: a pre-determined N iterations; with a
//                           second word the steps' drawings stay on the
//                           image after the run
//   exit_unsaved            Exit, answering Yes to the exit question and
//                           to the unsaved program's
//   data_item Y             File > Data's pop-up open, the pointer on its
//                           item at height Y (Open 75, Close 98)
//   open_data_file PATH     File > Data > Open, a generic text file at PATH
#pragma once

#include <filesystem>
#include <string>

#include "generalsteps/ids.h"
#include "support/dialog_points.h"
#include "toolbox/ids.h"
#include "toolbox/kind_selector.h"
#include "toolbox/step_record.h"

namespace qntest {

// "x y" of control id in a dialog, for click and set_field.
inline std::string In(const char* dialog, int id, int dx = 4, int dy = 5) {
  return DialogPoint(dialog, id, 0, 0, dx, dy);
}

inline std::string ToolboxScript() {
  return std::string(
             "at() { i=0; while [ ! -f \"$out/geometry\" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done;"
             " sed -n \"s/^$1 \\([0-9-]*\\) \\([0-9-]*\\) .*/\\1 \\2/p\" \"$out/geometry\"; }\n"
             "click() { xdotool mousemove --window \"$1\" $2 click 1; sleep 0.3; }\n"
             "set_field() { click \"$1\" \"$2\"; xdotool key ctrl+a; xdotool type --delay 10 \"$3\"; sleep 0.2; }\n"
             "selector() { xdotool mousemove $(at qb$1) click 1\n"
             "  s=$(find_window '^Program Toolbox: Select Tool$') || { note selector$1 none; return 1; }\n"
             "  sleep 0.7; click \"$s\" \"$2\"; click \"$s\" \"") +
         In(app::kSelectorDialog, app::kSelSettings, 20, 6) +
         "\"\n"
         "  d=$(find_window \"$3\") || { note settings$1 none; return 1; }\n"
         "  note settings$1 open; sleep 0.7\n"
         "}\n"
         "ok_both() { xdotool key Return; wait_gone \"$1\"; sleep 0.5; xdotool windowfocus \"$s\"; sleep 0.3;"
         " xdotool key Return; wait_gone '^Program Toolbox: Select Tool$'; sleep 0.5; }\n"
         "open_toolbox() { xdotool key ctrl+x\n"
         "  t=$(find_window '^Program Toolbox') || { note toolbox none; kill $pid; exit 90; }\n"
         "  xdotool windowmove \"$t\" 760 60; rm -f \"$out/geometry\"; sleep 1.5\n"
         "}\n"
         "iterations() { xdotool windowfocus \"$t\"; sleep 0.3\n"
         "  xdotool key F10; sleep 0.5; xdotool key Right Right; sleep 0.3; xdotool key Down; sleep 0.5;"
         " xdotool key Return\n"
         "  if o=$(find_window '^Program Toolbox Options$'); then sleep 0.7\n"
         "    click \"$o\" \"" +
         In(app::kOptionsDialog, app::kOptPredetermined) +
         "\"\n"
         "    set_field \"$o\" \"" +
         In(app::kOptionsDialog, app::kOptIterations) +
         "\" \"$1\"\n"
         "    [ -z \"$2\" ] || click \"$o\" \"" +
         In(app::kOptionsDialog, app::kOptRemoveAnnotations) +
         "\"\n"
         "    xdotool key Return; wait_gone '^Program Toolbox Options$'\n"
         "  else note options none; fi\n"
         "}\n"
         "data_item() { base=$(shown); xdotool mousemove 20 8 click 1; wait_shown $((base+1)); sleep 0.3;"
         " xdotool mousemove 50 75; wait_shown $((base+2)); sleep 0.5;"
         " xdotool mousemove 170 75; sleep 0.3; xdotool mousemove 170 \"$1\"; sleep 0.3; }\n"
         "open_data_file() { data_item 75; xdotool click 1\n"
         "  if t=$(find_window '^Select Data File Type$'); then sleep 0.5; xdotool key Return; else note type none; fi\n"
         "  if f=$(find_window '^Open a data file$'); then\n"
         "    sleep 1; xdotool type --delay 20 \"$1\"; sleep 0.3; xdotool key Return\n"
         "  else note open none; fi\n"
         "  wait_gone '^Open a data file$'; sleep 1\n"
         "}\n"
         "exit_unsaved() { xdotool key ctrl+q\n"
         "  if c=$(find_window '^Confirm$'); then xdotool key Return; fi\n"
         "  sleep 1; note boxes \"$(xdotool search --onlyvisible --name '^Quarnel\\(r\\) ZoZuza$' | wc -l)\"\n"
         "  xdotool key Return; wait \"$pid\"; note exit $?\n"
         "}\n";
}

// Script lines: Ctrl+O opens the picture at `path`, noting "open none" when
// the file dialog did not show.
inline std::string OpenImageFile(const std::filesystem::path& path) {
  return "xdotool key ctrl+o\n"
         "find_window '^Open an image file$' > /dev/null || note open none\n"
         "sleep 1; xdotool type --delay 20 '" + path.string() + "'; sleep 0.3; xdotool key Return; sleep 1\n";
}

// Script lines: quick button `slot` makes a Data File step that opens a new
// data file at `file` (a run puts the operator's own file aside, so a test
// that reads result lines begins its program with one).
inline std::string DataFileStep(int slot, const std::filesystem::path& file) {
  const std::string radio = In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepDataFile));
  return "selector " + std::to_string(slot) + " \"" + radio + "\" '^Data File$' && {\n"
         "  set_field \"$d\" \"" + In(app::kDataFileDialog, app::kDfFile) + "\" '" + file.string() + "'\n"
         "  ok_both '^Data File$'; }\n";
}

}  // namespace qntest
