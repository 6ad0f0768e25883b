// Shell pieces for end-to-end scripts that build a program in the Program
// Toolbox as a user does: the toolbox's buttons come from the geometry file
// the test's program copy writes (QN_E2E_TOOLBOX_GEOMETRY, places relative
// to the toolbox window, so they hold wherever the window is moved), dialog
// controls from their templates. Each step waits for what the next needs
// (the prelude's helpers), never for a fixed time.
//   at NAME                 a toolbox button's centre on the screen (qb0..,
//                           run), from the toolbox window $t
//   at_rect NAME            its rectangle on the screen, "X Y W H"
//   click WINDOW "X Y"      a click at a point of a window
//   set_field WINDOW "X Y" TEXT   replaces a field's text
//   selector N "X Y" TITLE  quick button N opens the kind selector ($s)
//                           (clicked again while it does not show), the
//                           radio at X Y chooses the kind, Settings opens
//                           the dialog titled TITLE as $d (noted settingsN)
//   ok_both TITLE           that dialog's OK, then the selector's
//   aside [Y]               the dialog $d and the selector $s moved right of
//                           the main image (the selector down to Y, 500
//                           unless given), so that clicks reach the image
//   draw_roi X1 Y1 X2 Y2    a region drawn by clicks on the main image once
//                           its "Set" armed it: a click at one corner, a move
//                           across, a click at the opposite corner
//   open_toolbox            Ctrl+X, the window as $t, moved aside
//   iterations N [keep]     Options: a pre-determined N iterations; with a
//                           second word the steps' drawings stay on the
//                           image after the run
//   run_start               Run, noting how many runs had ended before
//   run_end                 until that run has ended (the program's copy
//                           notes ended runs in $out/geometry.runs)
//   run_program             both
//   exit_unsaved            Exit, answering Yes to the exit question and
//                           to the unsaved program's (noted "boxes": the
//                           windows named as the main window then)
#pragma once

#include <filesystem>
#include <string>

#include "generalsteps/ids.h"
#include "support/dialog_points.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace qntest {

// "x y" of control id in a dialog, for click and set_field.
inline std::string In(const char* dialog, int id, int dx = 4, int dy = 5) {
  return DialogPoint(dialog, id, 0, 0, dx, dy);
}

inline std::string ToolboxScript() {
  return std::string(R"sh(
at() {
  wait_file "$out/geometry" || return 1
  set -- "$1" $(position "$t")
  sed -n "s/^$1 \([0-9-]*\) \([0-9-]*\) .*/\1 \2/p" "$out/geometry" | { read -r x y; echo $((x + $2)) $((y + $3)); }
}
at_rect() {
  wait_file "$out/geometry" || return 1
  set -- "$1" $(position "$t")
  sed -n "s/^$1 [0-9-]* [0-9-]* \([0-9-]*\) \([0-9-]*\) \([0-9-]*\) \([0-9-]*\)$/\1 \2 \3 \4/p" "$out/geometry" |
    { read -r x0 y0 x1 y1; echo $((x0 + $2)) $((y0 + $3)) $((x1 - x0)) $((y1 - y0)); }
}
click() { xdotool mousemove --window "$1" $2 click 1; }
aside() { xdotool windowmove --sync "$d" 700 0; xdotool windowmove --sync "$s" 700 "${1:-500}"; }
draw_roi() {
  xdotool mousemove "$1" "$2" click 1 mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2)) mousemove "$3" "$4" click 1
}
# click_away WINDOW "X Y" TITLE: clicks a button that closes the window
# named TITLE, again every few seconds while the window stays. A settings
# dialog enables its OK again only once the program has taken the ROI's
# last corner, which on a loaded machine can come after the click. When
# the window stays, the screen is kept as stuck.ppm and the windows shown
# are named.
click_away() {
  local end=$(( $(date +%s) + event_wait ))
  while :; do
    click "$1" "$2"
    gone_within 5 "$3" && return 0
    running || { missed "no window named $3 (the program ended)"; return 1; }
    [ "$(date +%s)" -lt "$end" ] || {
      shot stuck
      missed "no window named $3 ($event_wait s; shown: $(xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | paste -sd '|'))"
      return 1
    }
  done
}
set_field() { click "$1" "$2"; wait_keys "$1"; xdotool key ctrl+a; xdotool type --delay 10 "$3"; }
# The quick button's click is given again while no selector shows: a click
# just after the previous step's selector closed can reach the toolbox
# before it takes input again (lost once at -j8 beside the other tests).
selector() {
  opens '^Program Toolbox: Select Tool$' xdotool mousemove $(at qb$1) click 1 || { note selector$1 none; return 1; }
  s=$(find_dialog '^Program Toolbox: Select Tool$') || { note selector$1 none; return 1; }
  click "$s" "$2"; click "$s" ")sh") +
         In(app::kSelectorDialog, app::kSelSettings, 20, 6) + R"sh("
  d=$(find_dialog "$3") || { note settings$1 none; return 1; }
  note settings$1 open
}
ok_both() {
  focus "$d"; xdotool key Return; wait_gone "$1"
  focus "$s"; xdotool key Return; wait_gone '^Program Toolbox: Select Tool$'
}
open_toolbox() {
  wait_keys "$main"; xdotool key ctrl+x
  t=$(find_window '^Program Toolbox') || {
    note toolbox none; capture "$out/no_toolbox.ppm"; note focus "$(xdotool getwindowfocus getwindowname)"; note_visible
    kill $pid; exit 90; }
  xdotool windowmove --sync "$t" 760 60
}
iterations() {
  focus "$t"; bar_keys "$t" Right Right Down Return
  if o=$(find_dialog '^Program Toolbox Options$'); then
    click "$o" ")sh" + In(app::kOptionsDialog, app::kOptPredetermined) + R"sh("
    set_field "$o" ")sh" + In(app::kOptionsDialog, app::kOptIterations) + R"sh(" "$1"
    [ -z "$2" ] || click "$o" ")sh" + In(app::kOptionsDialog, app::kOptRemoveAnnotations) + R"sh("
    xdotool key Return; wait_gone '^Program Toolbox Options$'
  else note options none; fi
}
runs_ended() { cat "$out/geometry.runs" 2>/dev/null || echo 0; }
ended_runs_at_least() { [ "$(runs_ended)" -ge "$1" ]; }
run_start() { wait_file "$out/geometry.runs"; runs_before=$(runs_ended); xdotool mousemove $(at run) click 1; }
run_end() { await "$start_wait" "the run to end" ended_runs_at_least $((runs_before + 1)); }
run_program() { run_start && run_end; }
boxes() { xdotool search --onlyvisible --name '^Quarnel\(r\) ZoZuza$' 2>/dev/null | wc -l; }
two_boxes() { [ "$(boxes)" -ge 2 ]; }
asks_or_ends() { two_boxes || ! running; }
exit_unsaved() {
  focus "$main"; xdotool key ctrl+q
  if find_dialog '^Confirm$' > /dev/null; then xdotool key Return; fi
  await "$event_wait" "the question about the unsaved program" asks_or_ends
  note boxes "$(boxes)"
  if running; then
    q=$(xdotool search --onlyvisible --name '^Quarnel\(r\) ZoZuza$' | grep -vx "$main" | head -n1)
    [ -n "$q" ] && wait_keys "$q"
    xdotool key Return
  fi
  wait_end
}
)sh";
}

// Script lines: Ctrl+O on the main window opens the picture at `path`,
// noting "open none" when the file dialog did not show.
inline std::string OpenImageFile(const std::filesystem::path& path) {
  return "focus \"$main\"; xdotool key ctrl+o\n"
         "if find_dialog '^Open an image file$' > /dev/null; then\n"
         "  enter_file '^Open an image file$' '" + path.string() + "'\n"
         "else note open none; fi\n";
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
