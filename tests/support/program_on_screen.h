// A gtest fixture for end-to-end tests of the program on a virtual X
// server: a program folder of its own as shipped, a shell script driving it
// from outside with xdotool (each wait bounded), and the results the script
// notes. Each test starts its own server (VirtualScreen).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datagroups/data_file_ids.h"
#include "support/dialog_points.h"
#include "support/virtual_screen.h"

namespace qntest {

inline constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

// A whole script's limit, for the scale 1: two program starts and a few
// dozen waits on a loaded 2-core machine fit well inside it.
inline constexpr int kScriptDeadlineMs = 600000;

// A hardware settings file that configures nothing: the header and "0".
inline constexpr const char* kNothingConfigured =
    "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n0\r\n";

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The text of the session logs in a program folder: every message box and
// status line of a session with logging on is written there.
inline std::string SessionLog(const fs::path& program) {
  std::string log;
  if (fs::exists(program / "LOG"))
    for (const auto& entry : fs::directory_iterator(program / "LOG"))
      if (entry.path().filename().string().rfind("logFile_", 0) == 0) log += ReadAll(entry.path());
  return log;
}

// A file's lines, without their line ends (a CR before one stays).
inline std::vector<std::string> ReadLines(const fs::path& path) {
  std::istringstream in(ReadAll(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// How many times the deadlines of the end-to-end waits are stretched:
// QN_E2E_DEADLINE_SCALE (a whole number, 1 when unset) for a machine slower
// than a loaded 2-core one. The scripts read the same variable.
inline int DeadlineScale() {
  const char* chosen = std::getenv("QN_E2E_DEADLINE_SCALE");
  const int scale = chosen ? std::atoi(chosen) : 1;
  return scale > 0 ? scale : 1;
}

// Shell helpers shared by the scripts. A script never sleeps to let the
// program get ready: every step waits for the event the next one needs (a
// window, the keyboard on it, a menu, a file, a settled or changed screen),
// polling with a deadline. A wait that runs out notes "timeout=<what it
// waited for>", which fails the test; from then on the run is failing
// anyway, so later waits give up after 5 s and the script ends soon.
//   note KEY VALUE        one result line for the test to read
//   await SECONDS WHAT COMMAND...   COMMAND until it succeeds; fails early
//                         when the program ($pid) has ended
//   find_window PATTERN [SECONDS]   the first visible window whose name
//                         matches (a dialog's deadline by default)
//   find_main             the main window, within the start-up's deadline;
//                         on the way it answers the homing warning every
//                         start shows with OK (homing=own before it: the
//                         script answers the warning itself)
//   wait_gone PATTERN     until no visible window's name matches
//   wait_closed WINDOW    until that window is not shown (another of the
//                         same name may be)
//   wait_keys WINDOW      until key presses reach the window
//   find_dialog PATTERN   find_window, then wait_keys on it
//   focus WINDOW          gives the window the keyboard and waits for it
//   menus                 how many of the program's menus are open;
//                         wait_menu: one at least; wait_no_menu: none
//   open_menu X Y         with no menu open, a click there that opens one
//   hover X Y             the pointer on an item whose sub-menu opens
//   bar_keys WINDOW KEY...   with no menu open, F10 gives the window's menu
//                         bar the keyboard (its first item gets a frame);
//                         then the keys
//   keys_change WINDOW KEY...   the keys, then until the window looks
//                         different (a check box a mnemonic ticked is
//                         drawn again after the key)
//   click_changes WINDOW X Y   a click there, then until the window looks
//                         different
//   wait_file PATH, wait_text TEXT PATH   a file there / holding the text
//   opens TITLE COMMAND...   COMMAND, again every 10 s until a window named
//                         TITLE shows
//   closes TITLE COMMAND...  COMMAND, again every 5 s while the window named
//                         TITLE stays
//   settled_region WINDOW X Y W H   that part of the window's checksum once
//                         two captures in a row agree
//   shot NAME [WINDOW]    the screen (or the window) into $out/NAME.ppm
//                         once two captures in a row are alike
//   wait_change NAME X Y W H   until that part of the screen differs from
//                         the same part of shot NAME
//   wait_pixel X Y RRGGBB the screen's colour there (a pattern: "96..69"
//                         for any green); wait_pixel_not X Y RRGGBB: any
//                         other colour
//   wait_colour WINDOW RRGGBB N   N pixels of the window in that colour (a
//                         pattern too)
//   shot_colour NAME RRGGBB GEOMETRY   how many pixels of that part of
//                         $out/NAME.ppm have that colour
//   wait_dark X Y W H [WINDOW]   a dark pixel (text, a line) in that part
//                         of the screen (or of the window)
//   wait_title WINDOW PATTERN   the window's name matching
//   wait_end              until the program has ended; notes its exit code
//                         (killed when it has not ended by the deadline)
//   end_program           SIGTERM, then until the program has ended (killed
//                         when it has not by the deadline)
//   wait_drawn            the main window drawn: the client's grey at the
//                         screen's centre (when nothing covers it)
//   data_item Y           File > Data's pop-up open, the pointer on its item
//                         at height Y (Open 75, Close 98)
//   open_data_file PATH   File > Data > Open, the text type, a new file at
//                         PATH; notes "data" open (once the file is there)
//                         or none
inline constexpr const char* kScriptPrelude = R"sh(out="$2"
scale=${QN_E2E_DEADLINE_SCALE:-1}
case "$scale" in ''|*[!0-9]*|0) scale=1 ;; esac
start_wait=$((120 * scale))
event_wait=$((60 * scale))
note() { printf '%s=%s\n' "$1" "$2" >> "$out/results"; }
missed() { note timeout "$1"; : > "$out/.missed"; echo "e2e: waited in vain for $1" >&2; }
running() {
  [ -n "$pid" ] || return 0
  local state
  state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null) || return 1
  [ -n "$state" ] && [ "${state%% *}" != Z ]
}
await() {
  local secs="$1" what="$2" end
  shift 2
  if [ -f "$out/.missed" ] && [ "$secs" -gt 5 ]; then secs=5; fi
  end=$(( $(date +%s) + secs ))
  until "$@"; do
    # What the program does as it ends (its windows going) still counts.
    if ! running; then "$@" && return 0; missed "$what (the program ended)"; return 1; fi
    if [ "$(date +%s)" -ge "$end" ]; then missed "$what (${secs} s)"; return 1; fi
    sleep 0.1
  done
}
named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }
is_shown() { [ -n "$(named "$1")" ]; }
is_gone() { ! is_shown "$1"; }
# The id is the one the successful look found: a second look could come
# while the window is briefly unmapped and give nothing.
named_now() { found=$(named "$1"); [ -n "$found" ]; }
find_window() { local found; await "${2:-$event_wait}" "a window named $1" named_now "$1" && echo "$found"; }
# Every start asks "Quarnel(r) Stage Homing Procedure" before the main
# window shows. While waiting for the main window, Return goes to the
# warning's default button OK once the warning has the keyboard, and again
# every 3 s while it stays (a key pressed as it maps can go astray).
homing=ok
homing_title='^Quarnel\(r\) Stage Homing Procedure$'
answer_homing() {
  local w
  w=$(named "$homing_title")
  [ -n "$w" ] || return 0
  homing_polls=$((homing_polls + 1))
  takes_keys_given "$w" || return 0
  if [ "$homing_pressed" -lt 0 ] || [ $((homing_polls - homing_pressed)) -ge 30 ]; then
    xdotool key Return
    homing_pressed=$homing_polls
  fi
}
main_shown() {
  named_now '^Quarnel\(r\) ZoZuza$' && return 0
  [ "$homing" = ok ] && answer_homing
  return 1
}
find_main() {
  homing_polls=0; homing_pressed=-1; focus_polls=0
  await "$start_wait" "the main window" main_shown && echo "$found"
}
wait_gone() { await "$event_wait" "no window named $1" is_gone "$1"; }
is_closed() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
wait_closed() { await "$event_wait" "window $1 closed" is_closed "$1"; }
geometry() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
position() { xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'; }
root=$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n1)
takes_keys() {
  local f
  f=$(xdotool getwindowfocus 2>/dev/null)
  [ "$f" = "$1" ] && return 0
  # No window has the focus (it falls back to the root when a toolkit
  # dialog closes). X would send keys to the window under the pointer, but
  # the toolkit has then not been told that one of its windows has the
  # keyboard, and a key pressed at that moment (ctrl+x right after a file
  # dialog, at load 10) was lost. The window is given the focus, as the
  # user's click would, and looked at again.
  case "$f" in "$root"|1|'') xdotool windowfocus "$1" 2>/dev/null ;; esac
  return 1
}
# A window mapped while the machine is loaded can miss the focus the toolkit
# gives it (the keyboard stays with the window before it, seen with a file
# dialog at load 30): every 3 s of waiting the script gives it the focus
# itself, as the user's click on it would.
focus_polls=0
takes_keys_given() {
  takes_keys "$1" && return 0
  focus_polls=$((focus_polls + 1))
  if [ $((focus_polls % 30)) -eq 0 ]; then xdotool windowfocus "$1" 2>/dev/null; fi
  return 1
}
wait_keys() { focus_polls=0; await "$event_wait" "the keyboard on window $1" takes_keys_given "$1"; }
find_dialog() { local w; w=$(find_window "$1") && wait_keys "$w" && echo "$w"; }
focus() { xdotool windowfocus "$1" 2>/dev/null; wait_keys "$1"; }
# A pop-up menu is the only kind of the program's windows that bypasses
# the window manager (override-redirect).
menus() {
  local n=0 w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && n=$((n + 1))
  done
  echo "$n"
}
menus_at_least() { [ "$(menus)" -ge "$1" ]; }
no_menu() { [ "$(menus)" -eq 0 ]; }
wait_menu() { await "$event_wait" "a menu of the program open" menus_at_least 1; }
wait_no_menu() { await "$event_wait" "every menu of the program closed" no_menu; }
open_menu() { wait_no_menu && xdotool mousemove "$1" "$2" click 1 && wait_menu; }
hover() {
  local n
  n=$(menus)
  xdotool mousemove "$1" "$2"
  await "$event_wait" "a sub-menu opened at $1,$2" menus_at_least $((n + 1))
}
capture() { import -window "${2:-root}" -depth 8 "ppm:$1" 2>/dev/null; }
region() { import -window "$1" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 ppm:- 2>/dev/null | cksum; }
steady_region() { local r; r=$(region "$@"); [ "$r" = "$(region "$@")" ] && echo "$r"; }
region_differs() { local r="$1"; shift; [ "$(region "$@")" != "$r" ]; }
# settled_region WINDOW X Y W H: that part's checksum once two captures in
# a row agree (a window just shown or clicked may still be drawing).
region_now() { found=$(steady_region "$@"); }
settled_region() { local found; await "$event_wait" "a still part of window $1" region_now "$@" && echo "$found"; }
bar_keys() {
  local w="$1" band
  shift
  wait_no_menu && wait_keys "$w" || return 1
  band=$(settled_region "$w" 0 0 300 24) || return 1
  xdotool key F10
  await "$event_wait" "the menu bar of window $w to take the keyboard" region_differs "$band" "$w" 0 0 300 24 &&
    xdotool key "$@"
}
window_look() { import -window "$1" -depth 8 ppm:- 2>/dev/null | cksum; }
looks_other() { [ "$(window_look "$1")" != "$2" ]; }
keys_change() {
  local w="$1" look
  shift
  look=$(window_look "$w")
  xdotool key "$@"
  await "$event_wait" "window $w to change after the keys $*" looks_other "$w" "$look"
}
click_changes() {
  local look
  look=$(window_look "$1")
  xdotool mousemove --window "$1" "$2" "$3" click 1
  await "$event_wait" "window $1 to change after a click at $2,$3" looks_other "$1" "$look"
}
settled() {
  capture "$out/.next.ppm" "$2" || return 1
  cmp -s "$out/.next.ppm" "$out/$1.ppm" && return 0
  mv "$out/.next.ppm" "$out/$1.ppm"
  return 1
}
shot() {
  capture "$out/$1.ppm" "$2" || exit 92
  await "$event_wait" "the screen to settle for $1" settled "$1" "$2"
  rm -f "$out/.next.ppm"
}
shot_region() { convert "$out/$1.ppm" -crop "${4}x${5}+${2}+${3}" +repage -depth 8 ppm:- 2>/dev/null | cksum; }
wait_change() {
  local was
  was=$(shot_region "$@")
  shift
  await "$event_wait" "a change at $1,$2 ($3x$4)" region_differs "$was" root "$@"
}
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n1; }
is_pixel() { pixel "$1" "$2" | grep -qix -- "$3"; }
not_pixel() { ! is_pixel "$@"; }
wait_pixel() { await "$event_wait" "colour $3 at $1,$2" is_pixel "$1" "$2" "$3"; }
wait_pixel_not() { await "$event_wait" "a colour other than $3 at $1,$2" not_pixel "$1" "$2" "$3"; }
# colour_count WINDOW RRGGBB [GEOMETRY]: how many pixels have that colour.
# Counted by turning them white and the rest black and taking the mean: the
# text dump of a whole window took 18 CPU-seconds, over a minute at load 30.
colour_count() {
  import -window "$1" ${3:+-crop "$3" +repage} -depth 8 ppm:- 2>/dev/null |
    convert ppm:- -precision 16 -fill black +opaque "#$2" -fill white -opaque "#$2" -colorspace gray \
      -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}
has_colour() { [ "$(colour_count "$1" "$2")" -ge "$3" ]; }
# shot_colour NAME RRGGBB GEOMETRY: the same count in $out/NAME.ppm.
shot_colour() {
  convert "$out/$1.ppm" -crop "$3" +repage -precision 16 -fill black +opaque "#$2" -fill white -opaque "#$2" \
    -colorspace gray -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}
wait_colour() { await "$event_wait" "$3 pixels of colour $2 in window $1" has_colour "$@"; }
dark_in() {
  import -window "${5:-root}" -crop "${3}x${4}+${1}+${2}" +repage -colorspace gray \
    -format '%[fx:minima.intensity < 0.3]' info: 2>/dev/null | grep -qx 1
}
wait_dark() { await "$event_wait" "something dark at $1,$2 ($3x$4)" dark_in "$@"; }
titled() { xdotool getwindowname "$1" 2>/dev/null | grep -q -- "$2"; }
wait_title() { await "$event_wait" "the name of window $1 to match $2" titled "$1" "$2"; }
wait_drawn() { wait_pixel 640 512 C0C0C0; }
has_file() { [ -f "$1" ]; }
# gone_within SECONDS TITLE: whether the window named TITLE goes within
# SECONDS, quietly (a caller that tries again decides what a miss means).
gone_within() {
  local end=$(( $(date +%s) + $1 ))
  while is_shown "$2"; do [ "$(date +%s)" -lt "$end" ] || return 1; sleep 0.1; done
}
# closes TITLE COMMAND...: COMMAND (keys or a click that close the window
# named TITLE), again every 5 s while the window stays, with the keyboard on
# it: a Return pressed just after a file dialog closed was lost at load 20.
# closes_after SECONDS TITLE COMMAND...: the same, again every SECONDS.
closes() { closes_after 5 "$@"; }
closes_after() {
  local again="$1" title="$2" w secs=$event_wait end
  shift 2
  if [ -f "$out/.missed" ]; then secs=5; fi
  end=$(( $(date +%s) + secs ))
  w=$(named "$title")
  while :; do
    "$@"
    gone_within "$again" "$title" && return 0
    running || { missed "no window named $title (the program ended)"; return 1; }
    [ "$(date +%s)" -lt "$end" ] || { missed "no window named $title ($secs s)"; return 1; }
    if [ -n "$w" ]; then wait_keys "$w" || return 1; fi
  done
}
# enter_file TITLE PATH: types PATH into the file dialog named TITLE and
# accepts it, typing it again while the dialog stays: on a loaded machine
# the name field's completion list can take the Return, or keys typed while
# it opens can go astray. Again only after 20 s: a dialog still closing
# when the path is typed again leaves its Return to the window below, whose
# focused button may be the one that opened the dialog (seen at load 30).
type_path() { xdotool key ctrl+a; xdotool type --delay 20 "$1"; xdotool key Return; }
enter_file() { find_dialog "$1" > /dev/null && closes_after 20 "$1" type_path "$2"; }
wait_file() { await "$event_wait" "the file $1" has_file "$1"; }
# opens TITLE COMMAND...: COMMAND (a click or keys that open the window
# named TITLE), given again every 10 s while no such window shows: a click
# given just after a file dialog closed was lost at load 25. The window
# before it is modal, so a repeat that comes late is refused, not doubled.
shown_or_again() {
  named_now "$1" && return 0
  tries=$((tries + 1))
  if [ $((tries % 100)) -eq 0 ]; then shift; "$@"; fi
  return 1
}
opens() {
  local title="$1" tries=0
  shift
  "$@"
  await "$event_wait" "a window named $title" shown_or_again "$title" "$@"
}
has_text() { grep -q -- "$1" "$2" 2>/dev/null; }
wait_text() { await "$event_wait" "\"$1\" in $2" has_text "$1" "$2"; }
ended() { ! running; }
# end_program: the program is told to end (SIGTERM, as the session ending
# does) and waited for; killed when it has not ended by the deadline.
end_program() {
  kill "$pid" 2>/dev/null
  await "$event_wait" "the program to end" ended || kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
# A program that has not ended by the deadline is killed: waiting for it
# would hold the script past its whole deadline, and the miss is noted.
wait_end() {
  if await "$event_wait" "the program to end" ended; then wait "$pid"; note exit $?
  else kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; note exit killed; fi
}
data_item() { open_menu 20 8 && hover 50 75 && xdotool mousemove 170 75 mousemove 170 "$1"; }
data_file_made() { [ -f "$1" ] || [ -f "$1.TXT" ]; }
open_data_file() {
  data_item 75 && xdotool click 1
  # The type dialog starts on the SPC database: the text file is chosen.
  if w=$(find_dialog '^Select Data File Type$'); then
    xdotool mousemove --window "$w" $generic_text_file click 1; xdotool key Return
  fi
  if find_dialog '^Open a data file$' > /dev/null; then
    enter_file '^Open a data file$' "$1"
    await "$event_wait" "the data file $1" data_file_made "$1" && note data open
  else note data none; fi
}
# start_measuring: Ctrl+N on the main window, waited for until measurement
# mode has started, shown by its empty line in the status box: a click
# given before would land before the mode and be lost.
start_measuring() {
  local box
  wait_keys "$main"; box=$(settled_region root 5 940 900 45)
  xdotool key ctrl+n
  await "$event_wait" 'measurement mode' region_differs "$box" root 5 940 900 45
}
note_visible() {
  for w in $(xdotool search --onlyvisible --name '.'); do note visible "$(xdotool getwindowname "$w")"; done
}
# The main window never showed: note what did (an error box in the
# start-up, say) and stop.
no_main() { note main none; note_visible; kill "$pid"; exit 91; }
# Answers the exit question with Return (Yes is its default button), then
# waits for the program to end and notes its exit code.
answer_yes_and_wait() {
  if c=$(find_dialog '^Confirm$'); then
    note confirm "$(xdotool getwindowname "$c")"
    xdotool key Return
    wait_end
  else
    note confirm none; kill "$pid"
  fi
}
)sh";

// Where screenshots meant for people are kept: $QN_ARTEFACT_DIR, else
// artefacts/screenshots beside the build's bin folder.
// A stand-in for the desktop's opener called `name`, in `folder`: put first
// on the program's search path, it writes the arguments it was given to the
// file $QN_OPENED, whole (written, then renamed), and returns.
inline void WriteStandInOpener(const fs::path& folder, const std::string& name) {
  fs::create_directories(folder);
  {
    std::ofstream script(folder / name);
    script << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$QN_OPENED.tmp\" && mv \"$QN_OPENED.tmp\" \"$QN_OPENED\"\n";
  }
  fs::permissions(folder / name, fs::perms::owner_all);
}

inline fs::path ArtefactFolder(const fs::path& bin) {
  const char* chosen = std::getenv("QN_ARTEFACT_DIR");
  return chosen && *chosen ? fs::path(chosen) : bin.parent_path() / "artefacts" / "screenshots";
}

class ProgramOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed (apt-get install xvfb)";
    if (FindOnPath("import").empty()) GTEST_SKIP() << "import is not installed (apt-get install imagemagick)";
    if (FindOnPath("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed (apt-get install xdotool)";
    bin_ = fs::read_symlink("/proc/self/exe").parent_path();
    ASSERT_TRUE(fs::exists(bin_ / "qnZozuza")) << bin_ / "qnZozuza" << " not built";
    dir_ = fs::temp_directory_path() /
           ("qn_e2e_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    program_ = dir_ / "program";
    out_ = dir_ / "out";
    fs::create_directories(program_);
    fs::create_directories(out_);
    // A private runtime folder: the single-instance socket lives there, so
    // a program the developer runs is never asked to activate.
    fs::create_directories(dir_ / "run");
    fs::permissions(dir_ / "run", fs::perms::owner_all, fs::perm_options::replace);
  }
  // QN_E2E_KEEP=1 keeps the folder (screenshots, logs) for a look.
  void TearDown() override {
    const char* keep = std::getenv("QN_E2E_KEEP");
    if (!dir_.empty() && !(keep && *keep == '1')) fs::remove_all(dir_);
  }

  // A program folder of its own, as shipped: the executable, its data files,
  // the help pages and the libraries it loads by name; the logs it writes
  // stay in there. Its capture configuration names no device unless a test
  // gives one (a missing one opens the configuration dialogs), and it has no
  // LASER hardware.
  void MakeProgramFolder(const fs::path& executable, const std::string& captureConfig = "NONE\n") {
    fs::copy_file(executable, program_ / "qnZozuza");
    std::ofstream(program_ / "qnZozuza.cfg", std::ios::binary) << captureConfig;
    // A station without LASER hardware, so the start-up does not ask.
    std::ofstream(program_ / "qnZozuza.las", std::ios::binary)
        << "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\n\n\n0\n0\n0.0\n1.0\n0\n1.0\n0.0\n1.0\n1.0\n";
    // No multi-function board, digital I/O device, analog input board,
    // illumination, COM-port output, RS-232 instruments, remote program
    // communication (disabled) or toggle-switch panel: the header and "0"
    // say so, and the start-up asks nothing, with stage hardware too.
    for (const char* extension : {".mfb", ".dio", ".ai", ".cci", ".cpo", ".rs232", ".rpc", ".tsc"})
      std::ofstream(program_ / (std::string("qnZoZuza") + extension), std::ios::binary) << kNothingConfigured;
    // No motorized optics: that file has no settings header, "0" alone says so.
    std::ofstream(program_ / "qnZoZuza.mo", std::ios::binary) << "0\r\n";
    // No stage hardware: the stage file's mandatory part (the hardware
    // flags and three axes, then the 20 axis records) with hardware off.
    {
      std::ofstream stage(program_ / "qnZoZuza.mc", std::ios::binary);
      stage << "0\n1\n1\n1\n0\n3\n";
      for (int axis = 0; axis < 20; ++axis) stage << "1\n1.0\n0.000001\n1\n1.0\n" << "XYZABCDEFGHIJKLMNOPQ"[axis] << "\n10.0\n";
    }
    for (const char* name : {"qnZozuza.mlc", "English.lng", "QuarnelZoZuza.bmp", "PellixIcon.png"}) {
      ASSERT_TRUE(fs::exists(bin_ / name)) << name << " is not in the program folder of the build";
      fs::copy_file(bin_ / name, program_ / name);
    }
    ASSERT_TRUE(fs::is_directory(bin_ / "Help")) << "the help pages are not in the program folder of the build";
    fs::copy(bin_ / "Help", program_ / "Help", fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(bin_)) {
      std::string name = entry.path().filename().string();
      if (name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos)
        fs::create_symlink(entry.path(), program_ / name);
    }
  }

  // The workbook peer the program starts from its folder when no peer of
  // Excel output listens, as a station that ships it has it.
  void AddWorkbookPeer() {
    ASSERT_TRUE(fs::exists(bin_ / "excelpeer")) << "excelpeer is not in the program folder of the build";
    fs::create_symlink(bin_ / "excelpeer", program_ / "excelpeer");
  }

  // Runs the script (after the prelude) on a fresh virtual screen with
  // $1 = the program, $2 = the output folder, $pid to be set by the script,
  // $QN_E2E_XSERVER = the virtual X server's process.
  // Returns the noted results; output holds the log for failure messages.
  std::map<std::string, std::vector<std::string>> Run(const std::string& script,
                                                      std::vector<std::string> env = {}) {
    env.push_back("XDG_RUNTIME_DIR=" + (dir_ / "run").string());
    std::string body = std::string(kScriptPrelude) + "generic_text_file=\"" +
                       DialogPoint(app::kSelectDataFileTypeDialog, app::kTypeGenericText, 0, 0, 4, 5) + "\"\n" +
                       script;
    qntest::VirtualScreen screen;
    if (!screen.Start(kScreenWidth, kScreenHeight, out_ / "xvfb.log")) {
      ADD_FAILURE() << "no virtual X server: " << ReadAll(out_ / "xvfb.log");
      return {};
    }
    env.push_back(screen.DisplayVariable());
    // For a script that takes the display away from the program.
    env.push_back("QN_E2E_XSERVER=" + std::to_string(screen.pid()));
    // The whole script's limit only stops a script that hangs outside its
    // waits; each wait has its own deadline well inside it.
    int rc = RunWithDeadline({"/bin/sh", "-c", body, "sh", (program_ / "qnZozuza").string(), out_.string()},
                             out_ / "script.log", kScriptDeadlineMs * DeadlineScale(), env,
                             {"QT_QPA_PLATFORM=", "XDG_RUNTIME_DIR=", "DISPLAY="});
    output = ReadAll(out_ / "script.log");
    for (const char* log : {"program.log", "second.log"})
      if (fs::exists(out_ / log)) output += std::string("\n--- ") + log + ":\n" + ReadAll(out_ / log);
    EXPECT_NE(rc, -1) << "the script did not end before the deadline; output:\n" << output;
    std::map<std::string, std::vector<std::string>> results;
    std::istringstream lines(ReadAll(out_ / "results"));
    std::string line;
    while (std::getline(lines, line)) {
      size_t eq = line.find('=');
      if (eq != std::string::npos) results[line.substr(0, eq)].push_back(line.substr(eq + 1));
    }
    if (auto missed = results.find("timeout"); missed != results.end())
      for (const std::string& what : missed->second) ADD_FAILURE() << "waited in vain for " << what << "; output:\n" << output;
    return results;
  }

  static std::string One(const std::map<std::string, std::vector<std::string>>& results, const std::string& key) {
    auto it = results.find(key);
    return it == results.end() || it->second.empty() ? std::string("(none)") : it->second.back();
  }

  // Fails when the main window never showed, naming the windows that did.
  void ExpectMainWindow(const std::map<std::string, std::vector<std::string>>& results) {
    if (One(results, "main") != "none") return;
    std::string shown;
    if (auto it = results.find("visible"); it != results.end())
      for (const std::string& name : it->second) shown += " \"" + name + "\"";
    ADD_FAILURE() << "the main window never showed; windows shown:" << shown << "\noutput:\n" << output;
  }

  fs::path bin_, dir_, program_, out_;
  std::string output;
};

}  // namespace qntest
