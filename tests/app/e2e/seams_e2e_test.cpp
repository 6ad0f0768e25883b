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
#include "support/carryover_on.h"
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
  qntest::SwitchCarryoverOn(program_);
  const fs::path marks = dir_ / "marks.BMP";
  ImageBuffer* picture = qntest::TwoMarks(kMarkLeft, kMarkRight);
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(picture, marks.c_str()), 0);
  NXR_DestroyImageBuffer(picture);
  const std::string y = std::to_string(kClickY);
  const std::string left = std::to_string(kMarkLeft), right = std::to_string(kMarkRight);
  auto results = Run(
      // corner WINDOW: "x,y" of its top-left corner.
      "corner() { position \"$1\" | tr ' ' ,; }\n"
      "at_corner() { [ \"$(corner \"$1\")\" = \"$2\" ]; }\n"
      "open_image() {\n"
      "  focus \"$main\"; xdotool key ctrl+o\n"
      "  enter_file '^Open an image file$' '" + marks.string() + "'\n"
      "}\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      // Settings is the sixth menu; Units its third enabled item.
      "bar_keys \"$main\" Right Right Right Right Right Down Down Down Return\n"
      "if u=$(find_dialog '^Settings : Units$'); then note units \"$(xdotool getwindowname \"$u\")\";"
      " xdotool key Down Down space Return; wait_gone '^Settings : Units$'; else note units none; fi\n"
      "open_image\n"
      "bar_keys \"$main\" Right Right Right Right Right Right Down Down Down Down Return\n"
      "if t=$(find_dialog '^Optical Calibration$'); then note tool open; xdotool key Return;"
      " wait_gone '^Optical Calibration$'; else note tool none; fi\n"
      "wait_keys \"$main\"\n"
      "xdotool mousemove " + left + " " + y + " click 1\n"
      "xdotool mousemove " + right + " " + y + " click 1\n"
      "if l=$(find_dialog '^Optical Calibration$'); then note length open; xdotool key ctrl+a type --delay 50 '2';"
      " xdotool key Return; wait_gone '^Optical Calibration$'; else note length none; fi\n"
      "open_image\n"
      "open_data_file \"$out/lengths\"\n"
      "wait_keys \"$main\"; xdotool key ctrl+n\n"
      "xdotool mousemove " + left + " " + y + " click 1\n"
      "xdotool mousemove " + right + " " + y + " click 1\n"
      "xdotool mousemove 600 600\n"
      "wait_text . \"$out/lengths.TXT\" && note line \"$(head -n1 \"$out/lengths.TXT\" | tr -d '\\r')\"\n"
      "wait_keys \"$main\"; xdotool key ctrl+x\n"
      "t=$(find_window '^Program Toolbox') || { note toolbox none; kill $pid; exit 90; }\n"
      "note toolbox open\n"
      "xdotool windowmove --sync \"$t\" 640 300\n"
      "before=$(corner \"$t\"); note before \"$before\"\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n"
      "\"$1\" > \"$out/second.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      // The carried-over toolbox comes back where it was, drawn there.
      "if t=$(find_window '^Program Toolbox'); then note again open;"
      " await \"$event_wait\" 'the toolbox back where it was' at_corner \"$t\" \"$before\"; note after \"$(corner \"$t\")\";"
      " wait_pixel_not 690 390 C0C0C0; else note again none; fi\n"
      "shot restarted\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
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
