// Measurement mode driven as a user would on a virtual X server: the
// settings sheet opens with Ctrl+E, "Leave measurements on image" is
// switched on from the keyboard and OK closes it, File > Data > Open starts
// a results file, Ctrl+N starts a point-to-point distance, and two clicks on
// the start-up image measure it. The rubber band shows red pluses joined by
// a cyan segment, which stay in the picture; the finished line reaches the
// status strip and the data file. A measurement sent to a data group that
// does not exist says so.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/program_on_screen.h"

namespace {
namespace fs = std::filesystem;
using qntest::Image;
using qntest::kScreenHeight;
using qntest::kScreenWidth;

class MeasureOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(MeasureOnVirtualScreen, APointToPointDistanceFromTwoClicks) {
  MakeProgramFolder(bin_ / "qnZozuza");
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn; shot before\n"
      "xdotool key ctrl+e\n"
      "if s=$(find_dialog '^Measurement Mode Settings$'); then note sheet open; keys_change \"$s\" alt+l; xdotool key Return;"
      " else note sheet none; fi\n"
      "wait_gone '^Measurement Mode Settings$' && note closed yes || note closed no\n"
      "open_data_file \"$out/results\"\n"
      "start_measuring\n"
      "xdotool mousemove 60 140 click 1\n"
      "xdotool mousemove 200 140 mousemove 260 140\n"
      // The band follows the mouse: cyan up to the second point.
      "wait_pixel 240 140 00FFFF; shot band\n"
      "xdotool click 1\n"
      // Left on the image, the measurement offers its label; declined.
      "if l=$(find_dialog '^Add a label to the image$'); then note label open; xdotool key Escape;"
      " wait_gone '^Add a label to the image$'; else note label none; fi\n"
      "xdotool mousemove 600 600\n"
      // The measurement left on the image: the plus at the second point and
      // the segment.
      "wait_text . \"$out/results.TXT\"; wait_change before 5 850 895 170\n"
      "wait_pixel 260 134 FF0000; wait_pixel 240 140 00FFFF; shot done\n"
      "note line \"$(head -n1 \"$out/results.TXT\" | tr -d '\\r')\"\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet"), "open") << output;
  EXPECT_EQ(One(results, "closed"), "yes") << output;
  EXPECT_EQ(One(results, "data"), "open") << output;
  EXPECT_EQ(One(results, "label"), "open") << output;

  const std::string line = One(results, "line");
  EXPECT_TRUE(std::regex_match(line, std::regex("Length = [0-9.]+ \\([a-z]+\\)"))) << line << "\n" << output;

  Image before, band, done;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "before.ppm", &before)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "band.ppm", &band)) << output;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "done.ppm", &done)) << output;
  // The client (and the 320 x 240 start-up image at its origin) begins
  // below the menu band, well above row 140 of the screen.
  const std::uint32_t menuBand = before.At(kScreenWidth - 20, 2);
  int top = 0;
  while (top < 100 && before.At(kScreenWidth - 20, top) == menuBand) ++top;
  ASSERT_LT(top, 100);
  const int y = 140;
  // Red pluses at both points: their vertical arms above and below.
  for (int x : {60, 260})
    for (int dy : {-6, 6}) EXPECT_EQ(band.At(x, y + dy), 0xFF0000u) << x << "," << dy;
  // Cyan between them.
  int cyan = 0;
  for (int x = 75; x < 245; ++x) cyan += band.At(x, y) == 0x00FFFFu;
  EXPECT_GE(cyan, 160) << "no cyan segment between the points";
  // Finished and left on the image: the same marks stay in the picture.
  for (int x : {60, 260})
    for (int dy : {-6, 6}) EXPECT_EQ(done.At(x, y + dy), 0xFF0000u) << x << "," << dy;
  int left = 0;
  for (int x = 75; x < 245; ++x) left += done.At(x, y) == 0x00FFFFu;
  EXPECT_GE(left, 160) << "the segment was not left on the image";
  int stripTop = kScreenHeight - 1;
  while (stripTop > kScreenHeight - 200 && done.At(kScreenWidth / 2, stripTop) != 0xFFFFFFu) --stripTop;
  int differs = 0;
  for (int yy = stripTop - 50; yy <= stripTop; ++yy)
    for (int x = 5; x < 900; ++x) differs += before.At(x, yy) != done.At(x, yy);
  EXPECT_GT(differs, 100) << "the status strip did not change";
}

// "Send measurement to Data Group" ticked in the settings sheet (Data Group
// #1, the default) on a station without data groups: the finished
// measurement says that data group #1 could not take it, in an "ERROR!" box
// whose text the session log keeps, and the results file still gets the line.
TEST_F(MeasureOnVirtualScreen, AMeasurementSentToAMissingDataGroupIsSaid) {
  // This executable becomes the program with the session log on (see
  // e2e_test.cpp), so the box's text can be read back.
  MakeProgramFolder("/proc/self/exe");
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "xdotool key ctrl+e\n"
      // Alt+L takes the keyboard to "Leave measurements on image" (ticking
      // it), Space unticks it again; two tabs on, past "Allow user to
      // confirm measurements", Space ticks "Send measurement to Data Group".
      "if s=$(find_dialog '^Measurement Mode Settings$'); then note sheet open; keys_change \"$s\" alt+l;"
      " keys_change \"$s\" space; xdotool key Tab Tab; keys_change \"$s\" space; xdotool key Return;"
      " else note sheet none; fi\n"
      "wait_gone '^Measurement Mode Settings$' && note closed yes || note closed no\n"
      "open_data_file \"$out/results\"\n"
      "start_measuring\n"
      "xdotool mousemove 60 140 click 1\n"
      "xdotool mousemove 260 140 click 1\n"
      "if e=$(find_dialog '^ERROR!$'); then note box shown; shot box \"$e\"; xdotool key Return; wait_closed \"$e\";"
      " else note box none; fi\n"
      "wait_text . \"$out/results.TXT\"\n"
      "note line \"$(head -n1 \"$out/results.TXT\" | tr -d '\\r')\"\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1", "QN_E2E_SESSION_LOG=1"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet"), "open") << output;
  EXPECT_EQ(One(results, "closed"), "yes") << output;
  ASSERT_EQ(One(results, "box"), "shown") << output;
  const std::string log = qntest::SessionLog(program_);
  EXPECT_NE(log.find("The measurement could not be added to data group #1."), std::string::npos) << log;
  EXPECT_TRUE(std::regex_match(One(results, "line"), std::regex("Length = [0-9.]+ \\([a-z]+\\)"))) << output;
  // The box shows its text: dark glyphs on the light face.
  Image box;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "box.ppm", &box)) << output;
  EXPECT_GT(qntest::DarkInk(box, 0, 0, box.width, box.height), 100) << "no text in the box";
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "box.ppm", artefacts / "measure_missing_group.ppm", fs::copy_options::overwrite_existing, ignored);
}

}  // namespace
