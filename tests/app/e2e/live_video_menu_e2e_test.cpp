// Command > Live Video as a user would use it with a camera: F2 starts live
// video, and choosing Live Video from the menu the mouse opened stops it
// (the screen settles and stays still) instead of starting it again.
#include <gtest/gtest.h>

#include <string>

#include "support/program_on_screen.h"

namespace {

class LiveVideoMenuOnScreen : public qntest::ProgramOnScreen {};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_F(LiveVideoMenuOnScreen, LiveVideoChosenFromTheMenuStopsLiveVideo) {
  // This executable becomes the program with the session log on (see
  // e2e_test.cpp); the camera is the simulator's, whose grey changes with
  // every frame, so the screen settles only while live video is off.
  MakeProgramFolder("/proc/self/exe",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; shot still\n"
      "xdotool key F2\n"
      "wait_change still 0 30 300 200\n"
      // A click on File opens the menu bar; Command is six menus on, Live
      // Video its eighth item that can be chosen (Parcentrality Correction
      // is greyed on a station without a stage).
      "open_menu 20 8; xdotool key Right Right Right Right Right Right Down Down Down Down Down Down Down Return\n"
      "wait_no_menu; shot stopped && note stopped yes\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_E2E_RUN_AS_PROGRAM=1", "QN_E2E_SESSION_LOG=1", "QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "stopped"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;
  const std::string log = qntest::SessionLog(program_);
  EXPECT_EQ(Count(log, "Live video ON"), 1u) << log;
  EXPECT_GE(Count(log, "Live video OFF"), 1u) << log;
}

}  // namespace
