// What a new user meets first, on a virtual X server: millimetres chosen in
// Settings > Units, an image opened and calibrated at 0.01 mm per pixel by
// two clicks, a second image opened that measures in millimetres at once,
// and the Program Toolbox, left open at exit, back where it was after a
// restart with carry-over on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "support/image_fixtures.h"
#include "support/program_on_screen.h"

namespace {
namespace fs = std::filesystem;
using qntest::Image;

constexpr int kMarkLeft = 100, kMarkRight = 300, kClickY = 120;

class FirstSteps : public qntest::ProgramOnScreen {};

TEST_F(FirstSteps, MillimetresFromACalibrationAndTheToolboxBackAfterARestart) {
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder(bin_ / "qnZozuza");
  // Carry-over switched on, as General Preferences leaves it.
  std::ofstream(program_ / "qnZoZuza.co", std::ios::binary) << "Version 17.06(r) 21/May./2025\r\n\r\n1\r\n";
  const fs::path marks = dir_ / "marks.BMP";
  ImageBuffer* picture = qntest::TwoMarks(kMarkLeft, kMarkRight);
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(picture, marks.c_str()), 0);
  NXR_DestroyImageBuffer(picture);
  const std::string y = std::to_string(kClickY);
  const std::string left = std::to_string(kMarkLeft), right = std::to_string(kMarkRight);
  auto results = Run(
      "position() { xdotool getwindowgeometry \"$1\" | sed -n 's/.*Position: \\([0-9,-]*\\).*/\\1/p'; }\n"
      "open_image() {\n"
      "  xdotool key ctrl+o; find_window '^Open an image file$' > /dev/null\n"
      "  sleep 1; xdotool type --delay 20 '" + marks.string() + "'; sleep 0.3; xdotool key Return; sleep 1\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_window '^Quarnel\\(r\\) ZoZuza$') || no_main\n"
      "sleep 1.5\n"
      // Settings is the sixth menu; Units its third enabled item.
      "xdotool key F10; sleep 0.5; xdotool key --delay 150 Right Right Right Right Right; sleep 0.5\n"
      "xdotool key Down; sleep 0.7; xdotool key --delay 150 Down Down; sleep 0.3; xdotool key Return\n"
      "if u=$(find_window '^Settings : Units$'); then note units \"$(xdotool getwindowname \"$u\")\"; else note units none; fi\n"
      "sleep 0.7; xdotool key Down Down; sleep 0.3; xdotool key space; sleep 0.3; xdotool key Return; sleep 0.5\n"
      "open_image\n"
      "xdotool key F10; sleep 0.5; xdotool key --delay 150 Right Right Right Right Right Right; sleep 0.5\n"
      "xdotool key Down; sleep 0.7; xdotool key --delay 150 Down Down Down; sleep 0.3; xdotool key Return\n"
      "if t=$(find_window '^Optical Calibration$'); then note tool open; else note tool none; fi\n"
      "sleep 0.5; xdotool key Return; sleep 0.5\n"
      "xdotool mousemove " + left + " " + y + "; sleep 0.3; xdotool click 1; sleep 0.3\n"
      "xdotool mousemove " + right + " " + y + "; sleep 0.3; xdotool click 1\n"
      "if l=$(find_window '^Optical Calibration$'); then note length open; else note length none; fi\n"
      "sleep 0.7; xdotool key ctrl+a; xdotool type --delay 50 '2'; sleep 0.3; xdotool key Return; sleep 1\n"
      "open_image\n"
      "open_data_file \"$out/lengths\"\n"
      "xdotool key ctrl+n; sleep 0.5\n"
      "xdotool mousemove " + left + " " + y + "; sleep 0.3; xdotool click 1; sleep 0.3\n"
      "xdotool mousemove " + right + " " + y + "; sleep 0.3; xdotool click 1; sleep 0.5\n"
      "xdotool mousemove 600 600\n"
      "shot measured\n"
      "[ -f \"$out/lengths.TXT\" ] && note line \"$(head -n1 \"$out/lengths.TXT\" | tr -d '\\r')\"\n"
      "xdotool key ctrl+x\n"
      "t=$(find_window '^Program Toolbox') || { note toolbox none; kill $pid; exit 90; }\n"
      "note toolbox open; sleep 0.5\n"
      "xdotool windowmove \"$t\" 640 300; sleep 0.7\n"
      "note before \"$(position \"$t\")\"\n"
      "xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_window '^Quarnel\\(r\\) ZoZuza$') || no_main\n"
      "if t=$(find_window '^Program Toolbox'); then note again open; sleep 1; note after \"$(position \"$t\")\";"
      " else note again none; fi\n"
      "shot restarted\n"
      "xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "units"), "Settings : Units") << output;
  EXPECT_EQ(One(results, "tool"), "open") << output;
  EXPECT_EQ(One(results, "length"), "open") << output;
  EXPECT_EQ(One(results, "data"), "open") << output;
  EXPECT_EQ(One(results, "line"), "Length = 2.000 (millimeter)") << output;
  ASSERT_EQ(One(results, "toolbox"), "open") << output;
  EXPECT_EQ(One(results, "again"), "open") << "the carried-over toolbox did not reopen\n" << output;
  EXPECT_EQ(One(results, "after"), One(results, "before")) << output;

  // The reopened toolbox is drawn where it was: its left edge at x = 640
  // has the window's face, not the main window's grey, below the title.
  Image restarted;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "restarted.ppm", &restarted)) << output;
  const std::string at = One(results, "after");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(at, m, std::regex("([0-9]+),([0-9]+)"))) << at;
  const int x = std::stoi(m[1]), top = std::stoi(m[2]);
  int differs = 0;
  for (int yy = top + 40; yy < top + 140; ++yy)
    for (int xx = x + 5; xx < x + 100; ++xx) differs += restarted.At(xx, yy) != restarted.At(x - 40, yy);
  EXPECT_GT(differs, 200) << "nothing of the toolbox is drawn at " << at;
}

}  // namespace
