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

#include "support/virtual_screen.h"

namespace qntest {

inline constexpr int kScreenWidth = 1280, kScreenHeight = 1024;

// A hardware settings file that configures nothing: the header and "0".
inline constexpr const char* kNothingConfigured =
    "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n0\r\n";

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Shell helpers shared by the scripts: every wait is bounded.
// find_window PATTERN: the first visible window whose name matches, within
// 30 s; fails early when the program ($pid) has ended.
// note KEY VALUE: one result line for the test to read.
inline constexpr const char* kScriptPrelude =
    "out=\"$2\"\n"
    "note() { printf '%s=%s\\n' \"$1\" \"$2\" >> \"$out/results\"; }\n"
    "find_window() {\n"
    "  i=0\n"
    "  while [ $i -lt 300 ]; do\n"
    "    w=$(xdotool search --onlyvisible --name \"$1\" 2>/dev/null | head -n1)\n"
    "    if [ -n \"$w\" ]; then echo \"$w\"; return 0; fi\n"
    "    kill -0 \"$pid\" 2>/dev/null || return 1\n"
    "    sleep 0.1; i=$((i+1))\n"
    "  done\n"
    "  return 1\n"
    "}\n"
    "geometry() { xdotool getwindowgeometry \"$1\" | sed -n 's/.*Geometry: //p'; }\n"
    // shown: how many windows of the program ($pid) are visible (an open
    // menu is one more); wait_shown N: until there are at least N, in 10 s;
    // wait_fewer N: until there are fewer than N.
    "shown() { xdotool search --onlyvisible --pid \"$pid\" 2>/dev/null | wc -l; }\n"
    "wait_shown() { i=0; while [ \"$(shown)\" -lt \"$1\" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done; }\n"
    "wait_fewer() { i=0; while [ \"$(shown)\" -ge \"$1\" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done; }\n"
    // wait_gone PATTERN: until no visible window's name matches, in 5 s.
    "wait_gone() { i=0; while xdotool search --onlyvisible --name \"$1\" > /dev/null && [ $i -lt 50 ]; do"
    " sleep 0.1; i=$((i+1)); done; }\n"
    // open_data_file PATH: File > Data > Open, the text type, a new file at
    // PATH; notes "data" open or none.
    "open_data_file() {\n"
    "  base=$(shown)\n"
    "  xdotool mousemove 20 8 click 1; wait_shown $((base+1)); sleep 0.3\n"
    "  xdotool mousemove 50 75; wait_shown $((base+2)); sleep 0.5\n"
    "  xdotool mousemove 170 75; sleep 0.3; xdotool click 1\n"
    "  if t=$(find_window '^Select Data File Type$'); then sleep 0.5; xdotool key Return; fi\n"
    "  if f=$(find_window '^Open a data file$'); then\n"
    "    note data open; sleep 1; xdotool type --delay 20 \"$1\"; sleep 0.3; xdotool key Return\n"
    "  else note data none; fi\n"
    "  wait_gone '^Open a data file$'; sleep 1\n"
    "}\n"
    // shot NAME: after a second, the whole screen into $out/NAME.ppm.
    "shot() { sleep 1; import -window root -depth 8 \"ppm:$out/$1.ppm\" || exit 92; }\n"
    "note_visible() {\n"
    "  for w in $(xdotool search --onlyvisible --name '.'); do note visible \"$(xdotool getwindowname \"$w\")\"; done\n"
    "}\n"
    // The main window never showed: note what did (an error box in the
    // start-up, say) and stop.
    "no_main() { note main none; note_visible; kill \"$pid\"; exit 91; }\n"
    // Answers the exit question with Return (Yes is its default button),
    // then waits for the program to end and notes its exit code.
    "answer_yes_and_wait() {\n"
    "  if c=$(find_window '^Confirm$'); then\n"
    "    note confirm \"$(xdotool getwindowname \"$c\")\"\n"
    "    xdotool key Return\n"
    "    wait \"$pid\"; note exit $?\n"
    "  else\n"
    "    note confirm none; kill \"$pid\"\n"
    "  fi\n"
    "}\n";

// Where screenshots meant for people are kept: $QN_ARTEFACT_DIR, else
// artefacts/screenshots beside the build's bin folder.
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
    // illumination, COM-port output, RS-232 instruments or remote program
    // communication (disabled): the header and "0" say so, and the start-up
    // asks nothing.
    for (const char* extension : {".mfb", ".dio", ".ai", ".cci", ".cpo", ".rs232", ".rpc"})
      std::ofstream(program_ / (std::string("qnZoZuza") + extension), std::ios::binary) << kNothingConfigured;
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

  // Runs the script (after the prelude) on a fresh virtual screen with
  // $1 = the program, $2 = the output folder, $pid to be set by the script.
  // Returns the noted results; output holds the log for failure messages.
  std::map<std::string, std::vector<std::string>> Run(const std::string& script,
                                                      std::vector<std::string> env = {}) {
    env.push_back("XDG_RUNTIME_DIR=" + (dir_ / "run").string());
    std::string body = std::string(kScriptPrelude) + script;
    qntest::VirtualScreen screen;
    if (!screen.Start(kScreenWidth, kScreenHeight, out_ / "xvfb.log")) {
      ADD_FAILURE() << "no virtual X server: " << ReadAll(out_ / "xvfb.log");
      return {};
    }
    env.push_back(screen.DisplayVariable());
    int rc = RunWithDeadline({"/bin/sh", "-c", body, "sh", (program_ / "qnZozuza").string(), out_.string()},
                             out_ / "script.log", 120000, env, {"QT_QPA_PLATFORM=", "XDG_RUNTIME_DIR=", "DISPLAY="});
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
