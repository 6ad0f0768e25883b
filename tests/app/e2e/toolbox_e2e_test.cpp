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
// program and a helper thread writes the screen positions of the window's
// buttons and marker there once the window is open.
#include <gtest/gtest.h>

#include <array>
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
#include "toolbox/ids.h"
#include "toolbox/kind_selector.h"
#include "toolbox/step_record.h"
#include "toolbox/toolbox_window.h"

namespace {

// "name x y" lines: centres of quick buttons 0-3, Run and Pause, a point
// inside the marker's triangle for the first row, and the buttons'
// rectangles.
void WriteGeometry(const std::string& path) {
  plat::Window* w = nullptr;
  while (!(w = app::ProgTbx_Window()) || !plat::GetDlgItem(w, app::kTbxRun)) plat::Sleep(100);
  plat::Sleep(1000);  // the window has drawn its controls
  std::ostringstream out;
  auto centre = [&](const char* name, int id) {
    plat::Rect r{};
    plat::GetWindowRect(plat::GetDlgItem(w, id), &r);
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

__attribute__((constructor)) static void RunAsToolboxProgramWhenAsked(int argc, char** argv, char**) {
  const char* geometry = std::getenv("QN_E2E_TOOLBOX_GEOMETRY");
  if (!geometry || !*geometry) return;
  app::App_InitFoldersFrom(nullptr, std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
  app::Log_SetLoggingOn(1);
  app::Log_OpenSession();
  std::thread(WriteGeometry, std::string(geometry)).detach();
  std::exit(app::App_Main(argc, argv));
}

namespace fs = std::filesystem;
using qntest::Image;

class ToolboxOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(ToolboxOnVirtualScreen, BuildSaveRunAndGetTheProgramBackAfterARestart) {
  MakeProgramFolder("/proc/self/exe");
  fs::create_directories(program_ / "Programs");
  const std::string geometry = (out_ / "geometry").string();
  // Step 2 becomes an Image Overlay step, a kind this version cannot run
  // yet, so the run stops at its error box.
  const std::string overlayRadio =
      qntest::DialogPoint(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepImageOverlay), 0, 0, 4, 5);
  const std::string labelField = qntest::DialogPoint(app::kSelectorDialog, app::kSelLabel, 0, 0, 20, 6);
  auto results = Run(
      // at NAME: the centre of a control the program noted.
      "at() { i=0; while [ ! -f \"$out/geometry\" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done;"
      " sed -n \"s/^$1 \\([0-9-]*\\) \\([0-9-]*\\) .*/\\1 \\2/p\" \"$out/geometry\"; }\n"
      // front: the toolbox on top with the keyboard (a closed box hands the
      // keyboard to the main window).
      "front() { xdotool windowraise \"$t\"; xdotool windowfocus \"$t\"; sleep 0.5; }\n"
      // above A B: whether the window system stacks A above B (xwininfo
      // lists the root's children from the top).
      "above() { xwininfo -root -children | awk -v a=\"$(printf '0x%x' \"$1\")\" -v b=\"$(printf '0x%x' \"$2\")\""
      " '$1 == a && !ia { ia = NR } $1 == b && !ib { ib = NR } END { print (ia && ib && ia < ib) ? \"yes\" : \"no\" }'; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_window '^Quarnel\\(r\\) ZoZuza$') || no_main\n"
      "sleep 1; xdotool key ctrl+x\n"
      "t=$(find_window '^Program Toolbox') || { note toolbox none; kill $pid; exit 90; }\n"
      "note toolbox open\n"
      "xdotool mousemove $(at qb1) click 1\n"
      "if s=$(find_window '^Program Toolbox: Select Tool$'); then\n"
      "  note selector open; sleep 0.7; xdotool mousemove --window \"$s\" " + overlayRadio + " click 1; sleep 0.3\n"
      "  xdotool mousemove --window \"$s\" " + labelField + " click 1; sleep 0.3\n"
      "  xdotool key ctrl+a; xdotool type --delay 30 Grab; sleep 0.3; xdotool key Return\n"
      "else note selector none; fi\n"
      "i=0; while xdotool search --onlyvisible --name '^Program Toolbox: Select Tool$' >/dev/null && [ $i -lt 50 ]; do"
      " sleep 0.1; i=$((i+1)); done\n"
      "sleep 0.5; front; base=$(shown)\n"
      "xdotool key F10; sleep 0.5; xdotool key Down; wait_shown $((base+1)); sleep 0.3; xdotool key a\n"
      "if f=$(find_window '^Save the Program Toolbox file$'); then\n"
      "  note saveas open; sleep 1; xdotool type --delay 20 \"$(dirname \"$1\")/Programs/part.prg\"; sleep 0.3;"
      " xdotool key Return\n"
      "else note saveas none; fi\n"
      "i=0; while xdotool search --onlyvisible --name '^Save the Program Toolbox file$' >/dev/null && [ $i -lt 50 ]; do"
      " sleep 0.1; i=$((i+1)); done\n"
      "sleep 0.5; note title \"$(xdotool getwindowname \"$t\")\"\n"
      "xdotool mousemove $(at run) click 1\n"
      "if e=$(find_window '^ERROR!$'); then note run_error found; sleep 0.5; xdotool key Return; else note run_error none; fi\n"
      "i=0; while xdotool search --onlyvisible --name '^ERROR!$' >/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i+1)); done\n"
      "sleep 1; note toolbox_above \"$(above \"$t\" \"$main\")\"; base=$(shown)\n"
      "front\n"
      "xdotool key F10; sleep 0.5; xdotool key Right Right Right; sleep 0.3; xdotool key Return\n"
      "if c=$(find_window '^Program Toolbox Settings$'); then note settings open; sleep 0.7; xdotool key space; sleep 0.3;"
      " xdotool key Return; else note settings none; fi\n"
      "i=0; while xdotool search --onlyvisible --name '^Program Toolbox Settings$' >/dev/null && [ $i -lt 50 ]; do"
      " sleep 0.1; i=$((i+1)); done\n"
      "sleep 0.5; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "[ -f \"$(dirname \"$1\")/qnZoZuzaProgTbx.co\" ] && note carryover \"$(sed -n 2p \"$(dirname \"$1\")/qnZoZuzaProgTbx.co\")\"\n"
      "grep -l 'cannot be executed' \"$(dirname \"$1\")\"/LOG/logFile_* >/dev/null 2>&1 && note logged yes\n"
      "rm -f \"$out/geometry\"\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_window '^Quarnel\\(r\\) ZoZuza$') || no_main\n"
      "sleep 1; xdotool key ctrl+x\n"
      // The window shows before the carried-over program is loaded into it:
      // wait for the title that names it, else report the title there is.
      "if t=$(find_window '^Program Toolbox - '); then note again \"$(xdotool getwindowname \"$t\")\";\n"
      "elif t=$(find_window '^Program Toolbox'); then note again \"$(xdotool getwindowname \"$t\")\"; else note again none; fi\n"
      "at qb0 >/dev/null\n"
      "shot restarted\n"
      "cp \"$out/geometry\" \"$out/geometry2\"\n"
      "xdotool key ctrl+q\n"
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
  while (lines >> name >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5]) at[name] = v;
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
