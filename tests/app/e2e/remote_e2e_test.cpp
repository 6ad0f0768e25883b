// Remote program communication on a virtual X server: the settings file
// enables it on a free loopback port and Programs/part.prg is there (two
// Set Variables steps that clear the numerical variables). Tools > Remote
// Program Communication... opens the log; a peer (socat) sends
// "LOAD part.prg" and "RUN" and gets the replies up to "QNOL_END 0"; the
// Program Toolbox shows "Program Toolbox - part.prg" and the log shows the
// received lines green and the sent ones blue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "generalsteps/kinds.h"
#include "generalsteps/set_variables.h"
#include "support/program_on_screen.h"
#include "support/remote_peer.h"
#include "runtime/options.h"
#include "runtime/program_file.h"
#include "runtime/step_record.h"
#include "runtime/step_reset.h"

namespace {
namespace fs = std::filesystem;
using qntest::Image;

class RemoteOnVirtualScreen : public qntest::ProgramOnScreen {};

// Two steps that clear the numerical variables, run once.
void WritePartProgram(const fs::path& path) {
  app::GeneralSteps_RegisterKinds();
  app::ProgTbx_NewProgram();
  app::ProgTbx_SetDefaultOptions();
  app::ProgTbx_Options().runMode = 1;
  app::ProgTbx_Options().iterationCount = 1;
  app::ProgTbxProgram& p = app::ProgTbx_Program();
  p.stepCount = 2;
  for (int i = 0; i < 2; ++i) {
    p.steps[static_cast<size_t>(i)].kind = app::kStepVariables;
    p.steps[static_cast<size_t>(i)].settings.variables.variableSetting1 = app::kVarOpClear;
  }
  ASSERT_EQ(app::ProgTbx_WriteProgramFile(nullptr, path.string()), 1);
}

// Pixels of `img` inside the rectangle within 60 of `rgb` in every channel.
int Near(const Image& img, int x0, int y0, int w, int h, std::uint32_t rgb) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const std::uint32_t c = img.At(x, y);
      if (c == 0xFFFFFFFFu) continue;
      bool near = true;
      for (int s = 0; s < 24; s += 8) near = near && std::abs(int((c >> s) & 0xFF) - int((rgb >> s) & 0xFF)) <= 60;
      n += near;
    }
  return n;
}

TEST_F(RemoteOnVirtualScreen, APeerLoadsAndRunsAProgramWhileTheLogShowsTheExchange) {
  if (qntest::FindOnPath("socat").empty()) GTEST_SKIP() << "socat is not installed";
  MakeProgramFolder(bin_ / "qnZozuza");
  fs::create_directories(program_ / "Programs");
  WritePartProgram(program_ / "Programs" / "part.prg");
  const uint16_t port = qntest::FreePort();
  std::ofstream(program_ / "qnZoZuza.rpc", std::ios::binary)
      << "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n1\r\n1\r\n1\r\n9600,n,8,1\r\n" << port
      << "\r\n127.0.0.1\r\n";
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  // The peer sends each line once the reply it waits for is there, and
  // ends when the run's end has been reported.
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      // Tools is the eighth menu; its last item is Remote Program Communication.
      "bar_keys \"$main\" Right Right Right Right Right Right Right Down Up Return\n"
      "if l=$(find_window '^Remote Program Communication$'); then note log open; else note log none; fi\n"
      "mkfifo \"$out/to_peer\"\n"
      "socat -t 2 - TCP:127.0.0.1:" + std::to_string(port) + " < \"$out/to_peer\" > \"$out/replies\" 2>&1 & peer=$!\n"
      "exec 3> \"$out/to_peer\"\n"
      "printf 'LOAD part.prg\\r\\n' >&3; wait_text QNOL_OK \"$out/replies\"\n"
      "printf 'RUN\\r\\n' >&3; wait_text 'QNOL_STATUS STOPPED' \"$out/replies\"\n"
      "exec 3>&-; wait \"$peer\"\n"
      "while IFS= read -r r; do note reply \"$(printf '%s' \"$r\" | tr -d '\\r')\"; done < \"$out/replies\"\n"
      "if t=$(find_window '^Program Toolbox'); then wait_title \"$t\" ' - part.prg$';"
      " note title \"$(xdotool getwindowname \"$t\")\"; xdotool windowmove --sync \"$t\" 20 500; else note title none; fi\n"
      "xdotool windowmove --sync \"$l\" 600 300; xdotool windowraise \"$l\"\n"
      "note geometry \"$(xdotool getwindowgeometry \"$l\" | tr '\\n' ' ')\"\n"
      // The received lines green, the sent ones blue.
      "wait_colour \"$l\" '[0-5].[A-F].[0-6].' 20; wait_colour \"$l\" '[0-3].[0-3].[C-F].' 20; shot remote\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "log"), "open") << output;
  EXPECT_EQ(One(results, "title"), "Program Toolbox - part.prg") << output;
  EXPECT_EQ(results["reply"], (std::vector<std::string>{"QNOL_OK", "QNOL_STATUS RUNNING part.prg", "QNOL_OK",
                                                        "QNOL_END 0", "QNOL_STATUS STOPPED part.prg"}))
      << output;

  Image shot;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "remote.ppm", &shot)) << output;
  fs::copy_file(out_ / "remote.ppm", artefacts / "remote_program_communication.ppm",
                fs::copy_options::overwrite_existing);
  // The log window's client area (below its caption and menu bar) holds
  // green received lines and blue sent lines on white.
  int x = 600, y = 300, w = 640, h = 400;
  const std::string g = One(results, "geometry");
  std::sscanf(g.c_str(), "Window %*s Position: %d,%d %*s Geometry: %dx%d", &x, &y, &w, &h);
  EXPECT_GT(Near(shot, x, y + 40, w, h - 40, 0x29CD32u), 20) << g;
  EXPECT_GT(Near(shot, x, y + 40, w, h - 40, 0x0000FFu), 20) << g;
  EXPECT_GT(Near(shot, x, y + 40, w, h - 40, 0xFFFFFFu), w * (h - 40) / 2) << g;
}

}  // namespace
