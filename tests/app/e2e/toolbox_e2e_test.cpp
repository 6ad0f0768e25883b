// The Program Toolbox on a virtual X server, driven from outside as a user
// would: Ctrl+X opens it, the second quick button makes two steps and opens
// the kind selector, where Wait and the label "Grab" and OK make step 2,
// Save as writes Programs/part.prg, Run stops at step 2's error box, Settings
// turns the carry-over on, and after Exit and a new start Ctrl+X shows both
// steps under the same title. After the error box the toolbox is still
// above the main window that owns it.
//
// Where the buttons are is the program's own knowledge: a copy of this
// executable, started with QN_E2E_TOOLBOX_GEOMETRY=<file>, becomes the
// program and a helper thread writes where the window's buttons and marker
// lie in it once the window shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "common/folders.h"
#include "common/log.h"
#include "frame/entry.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"
#include "runtime/run_state.h"
#include "runtime/toolbox_window.h"

namespace {

constexpr const char* kRunStart = "Starting Program Toolbox program";

// "name x y left top right bottom" lines, in pixels from the toolbox
// window's top-left corner (so they hold wherever the window is moved):
// centres and rectangles of quick buttons 0-3, Run and Pause, and a point
// inside the marker's triangle for the first row. Written once the window
// shows, when its controls have their places.
void WriteGeometry(const std::string& path) {
  plat::Window* w = nullptr;
  while (!(w = app::ProgTbx_Window()) || !plat::GetDlgItem(w, app::kTbxRun) || !plat::IsWindowVisible(w))
    plat::Sleep(100);
  plat::Rect window{};
  plat::GetWindowRect(w, &window);
  std::ostringstream out;
  auto centre = [&](const char* name, int id) {
    plat::Rect r{};
    plat::GetWindowRect(plat::GetDlgItem(w, id), &r);
    r = {r.left - window.left, r.top - window.top, r.right - window.left, r.bottom - window.top};
    out << name << " " << (r.left + r.right) / 2 << " " << (r.top + r.bottom) / 2 << " " << r.left << " " << r.top
        << " " << r.right << " " << r.bottom << "\n";
    return r;
  };
  const plat::Rect q0 = centre("qb0", static_cast<int>(app::kTbxFirstQuickButton));
  centre("qb1", static_cast<int>(app::kTbxFirstQuickButton) + 1);
  centre("qb2", static_cast<int>(app::kTbxFirstQuickButton) + 2);
  centre("qb3", static_cast<int>(app::kTbxFirstQuickButton) + 3);
  const plat::Rect run = centre("run", app::kTbxRun);
  centre("pause", app::kTbxPause);
  // The marker column starts half a character right of the buttons; its
  // triangle's base lies two characters further on.
  const double cw = (run.right - run.left) / 12.0;
  const int x = static_cast<int>(q0.right + 2.5 * cw) - 2;
  out << "marker " << x << " " << (q0.top + q0.bottom) / 2 << " 0 0 0 0\n";
  std::ofstream(path + ".tmp") << out.str();
  std::rename((path + ".tmp").c_str(), path.c_str());
}

// How many runs of the toolbox have ended, as "<n>" in <path>.runs, for
// scripts to wait on. A run logs its start once its thread is alive, and
// only one runs at a time: with the log's starts counted first, a thread
// found idle after means each of them has ended; a live one may be the
// last counted.
void NoteEndedRuns(const std::string& path, const std::atomic<bool>* stop) {
  int noted = -1;
  while (!stop->load()) {
    const std::string log = qntest::ReadAll(app::Log_SessionPath());
    int started = 0;
    for (size_t at = log.find(kRunStart); at != std::string::npos; at = log.find(kRunStart, at + 1)) ++started;
    const int ended = app::ProgTbx_IsRunThreadAlive() ? std::max(started - 1, 0) : started;
    if (ended != noted) {
      std::ofstream(path + ".tmp") << ended << "\n";
      std::rename((path + ".tmp").c_str(), path.c_str());
      noted = ended;
    }
    plat::Sleep(50);
  }
}

__attribute__((constructor)) static void RunAsToolboxProgramWhenAsked(int argc, char** argv, char**) {
  const char* geometry = std::getenv("QN_E2E_TOOLBOX_GEOMETRY");
  if (!geometry || !*geometry) return;
  app::App_InitFoldersFrom(nullptr, std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
  app::Log_SetLoggingOn(1);
  app::Log_OpenSession();
  std::thread(WriteGeometry, std::string(geometry)).detach();
  // Stopped before the program's statics go.
  std::atomic<bool> stop{false};
  std::thread runs(NoteEndedRuns, std::string(geometry) + ".runs", &stop);
  const int code = app::App_Main(argc, argv);
  stop = true;
  runs.join();
  std::exit(code);
}

namespace fs = std::filesystem;
using qntest::Image;

class ToolboxOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(ToolboxOnVirtualScreen, BuildSaveRunAndGetTheProgramBackAfterARestart) {
  MakeProgramFolder("/proc/self/exe");
  fs::create_directories(program_ / "Programs");
  const std::string geometry = (out_ / "geometry").string();
  // Step 2 becomes an Image Overlay step that reads a drawing it was never
  // given, so the run stops at its error box.
  const std::string overlayRadio =
      qntest::DialogPoint(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepImageOverlay), 0, 0, 4, 5);
  const std::string labelField = qntest::DialogPoint(app::kSelectorDialog, app::kSelLabel, 0, 0, 20, 6);
  auto results = Run(
      qntest::ToolboxScript() +
      // above A B: whether the window system stacks A above B (xwininfo
      // lists the root's children from the top).
      "above() { xwininfo -root -children | awk -v a=\"$(printf '0x%x' \"$1\")\" -v b=\"$(printf '0x%x' \"$2\")\""
      " '$1 == a && !ia { ia = NR } $1 == b && !ib { ib = NR } END { print (ia && ib && ia < ib) ? \"yes\" : \"no\" }'; }\n"
      "is_above() { [ \"$(above \"$1\" \"$2\")\" = yes ]; }\n"
      // front: the toolbox on top with the keyboard.
      "front() { xdotool windowraise \"$t\"; focus \"$t\"; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool key ctrl+x\n"
      "t=$(find_window '^Program Toolbox') || { note toolbox none; kill $pid; exit 90; }\n"
      "note toolbox open\n"
      "xdotool mousemove $(at qb1) click 1\n"
      "if s=$(find_dialog '^Program Toolbox: Select Tool$'); then\n"
      "  note selector open; click \"$s\" \"" + overlayRadio + "\"; click \"$s\" \"" + labelField + "\"\n"
      "  xdotool key ctrl+a; xdotool type --delay 30 Grab; xdotool key Return\n"
      "else note selector none; fi\n"
      "wait_gone '^Program Toolbox: Select Tool$'\n"
      "front; bar_keys \"$t\" Down a\n"
      "if f=$(find_dialog '^Save the Program Toolbox file$'); then\n"
      "  note saveas open; enter_file '^Save the Program Toolbox file$' \"$(dirname \"$1\")/Programs/part.prg\"\n"
      "else note saveas none; fi\n"
      "wait_title \"$t\" ' - '; note title \"$(xdotool getwindowname \"$t\")\"\n"
      "xdotool mousemove $(at run) click 1\n"
      "if e=$(find_dialog '^ERROR!$'); then note run_error found; xdotool key Return; else note run_error none; fi\n"
      "wait_gone '^ERROR!$'\n"
      // The box hands activation back to the main window, raising the
      // toolbox it owns with it.
      "wait_keys \"$main\"; await \"$event_wait\" 'the toolbox above the main window' is_above \"$t\" \"$main\"\n"
      "note toolbox_above \"$(above \"$t\" \"$main\")\"\n"
      "front; bar_keys \"$t\" Right Right Right Return\n"
      "if c=$(find_dialog '^Program Toolbox Settings$'); then note settings open; xdotool key space Return;"
      " else note settings none; fi\n"
      "wait_gone '^Program Toolbox Settings$'\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "[ -f \"$(dirname \"$1\")/qnZoZuzaProgTbx.co\" ] && note carryover \"$(sed -n 2p \"$(dirname \"$1\")/qnZoZuzaProgTbx.co\")\"\n"
      "grep -l 'Error reading file' \"$(dirname \"$1\")\"/LOG/logFile_* >/dev/null 2>&1 && note logged yes\n"
      "rm -f \"$out/geometry\"\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool key ctrl+x\n"
      // The window shows before the carried-over program is loaded into it:
      // its title names the program once it is.
      "t=$(find_window '^Program Toolbox') || { note again none; kill $pid; exit 90; }\n"
      "wait_title \"$t\" '^Program Toolbox - '; note again \"$(xdotool getwindowname \"$t\")\"\n"
      "wait_file \"$out/geometry\"; cp \"$out/geometry\" \"$out/geometry2\"; note origin \"$(position \"$t\")\"\n"
      // Both labels drawn before the screenshot.
      "labelled() { set -- $(at_rect \"$1\"); wait_dark $(($1 + 3)) $(($2 + 3)) $(($3 - 6)) $(($4 - 6)); }\n"
      "labelled qb0; labelled qb1\n"
      "shot restarted\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + geometry});
  ExpectMainWindow(results);
  ASSERT_EQ(One(results, "toolbox"), "open") << output;
  EXPECT_EQ(One(results, "selector"), "open") << output;
  EXPECT_EQ(One(results, "saveas"), "open") << output;
  EXPECT_EQ(One(results, "title"), "Program Toolbox - part.prg") << output;
  EXPECT_TRUE(fs::exists(program_ / "Programs" / "part.prg")) << output;
  EXPECT_EQ(One(results, "run_error"), "found") << output;
  // The box gave activation back to the maximised main window, which the
  // toolbox it owns stays above.
  EXPECT_EQ(One(results, "toolbox_above"), "yes") << output;
  EXPECT_EQ(One(results, "logged"), "yes") << "the step error is in the session log; output:\n" << output;
  EXPECT_EQ(One(results, "settings"), "open") << output;
  EXPECT_EQ(One(results, "carryover"), "1") << output;
  EXPECT_EQ(One(results, "again"), "Program Toolbox - part.prg") << output;

  // The restarted window: both labels drawn on their buttons, none on the
  // third, and the white marker beside step 1.
  Image shot;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "restarted.ppm", &shot)) << output;
  std::ifstream lines(out_ / "geometry2");
  std::map<std::string, std::array<int, 6>> at;
  std::string name;
  std::array<int, 6> v{};
  // The places are noted from the toolbox window's corner.
  int originX = 0, originY = 0;
  ASSERT_EQ(std::sscanf(One(results, "origin").c_str(), "%d %d", &originX, &originY), 2) << output;
  while (lines >> name >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5]) {
    for (int i = 0; i < 6; ++i) v[static_cast<size_t>(i)] += i % 2 ? originY : originX;
    at[name] = v;
  }
  ASSERT_EQ(at.count("qb2"), 1u) << output;
  auto darkPixels = [&](const std::array<int, 6>& r) {
    int dark = 0;
    for (int y = r[3] + 3; y < r[5] - 3; ++y)
      for (int x = r[2] + 3; x < r[4] - 3; ++x) dark += qntest::Luma(shot.At(x, y)) < 80;
    return dark;
  };
  EXPECT_GT(darkPixels(at["qb0"]), 20) << "the label of step 1";
  EXPECT_GT(darkPixels(at["qb1"]), 20) << "the label of step 2";
  EXPECT_EQ(darkPixels(at["qb2"]), 0) << "no third step";
  EXPECT_EQ(shot.At(at["marker"][0], at["marker"][1]), 0xFFFFFFu) << "the marker at step 1";
}

}  // namespace
