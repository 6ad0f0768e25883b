// A station with the built-in stepper controller (the controller simulator
// on COM2) whose Y axis homes on its positive side, as the stage dialog
// leaves it: the homing at every start sends Y 2 m, minutes at the default
// velocity. After the homing warning "Stage Moving" shows the move and the
// time it takes; its Cancel stops the stage (the escape goes out), the box
// says the stage is not homed, and the main window comes all the same. The
// start-up's step-off for the non-linear correction shows itself the same
// way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "motion/ids.h"
#include "platform/dialogs.h"
#include "support/briskctl_peer.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"
#include "support/stepper_station.h"

namespace {
namespace fs = std::filesystem;

class HomingProgressOnScreen : public qntest::ProgramOnScreen {};

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

// A control of the window's template, in the window's client pixels.
Box ControlBox(int id) {
  plat::DialogTemplate t;
  Box b;
  if (!plat::FindDialogTemplate(app::kMoveProgressDialog, &t)) return b;
  const long units = plat::GetDialogBaseUnits();
  const int bx = static_cast<int>(plat::LoWord(static_cast<plat::WParam>(units)));
  const int by = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units)));
  for (const plat::DialogItem& item : t.items)
    if (item.id == id) b = {item.x * bx / 4, item.y * by / 8, item.cx * bx / 4, item.cy * by / 8};
  return b;
}

// "X Y W H" for the script's wait_dark.
std::string Geometry(const Box& b) {
  return std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.w) + " " + std::to_string(b.h);
}

// Whether the box holds dark ink (text).
bool HasInk(const qntest::Image& img, const Box& b) {
  for (int y = b.y; y < std::min(b.y + b.h, img.height); ++y)
    for (int x = b.x; x < std::min(b.x + b.w, img.width); ++x)
      if (qntest::Luma(img.At(x, y)) < 100) return true;
  return false;
}

TEST_F(HomingProgressOnScreen, ALongStartUpHomingShowsItselfAndCancelStopsTheStage) {
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(2, {"--axes", "XY"}), "");
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(2, [] {
    app::MotionControl_AxisRecord(1).homePolarity = 0;  // the dialog's first choice
  });
  const std::string transcript = peer.TranscriptPath();
  const std::string cancel = qntest::DialogPoint(app::kMoveProgressDialog, plat::kIdCancel, 0, 0, 20, 6);

  // The window is kept once its text and its elapsed time show: the time
  // changes every second, so two captures in a row that agree (a shot)
  // never came on a loaded machine, where a capture takes longer.
  auto results = Run(
      "sent() { wc -c < '" + transcript + "'; }\n"
      "escape_since() { tail -c +$(( $1 + 1 )) '" + transcript + "' | od -An -c | grep -q '033'; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "homing=own\n"
      "if w=$(find_window '^Quarnel\\(r\\) Stage Homing Procedure$' \"$start_wait\") && wait_keys \"$w\"; then\n"
      "  closes '^Quarnel\\(r\\) Stage Homing Procedure$' xdotool key Return\n"
      "fi\n"
      "if p=$(find_dialog '^Stage Moving$'); then\n"
      "  note progress shown\n"
      "  await \"$event_wait\" 'the long move' has_text 'Y-5039370' '" + transcript + "' && note step_off yes\n"
      "  wait_dark " + Geometry(ControlBox(app::kMoveProgressText)) + " \"$p\" && wait_dark " +
          Geometry(ControlBox(app::kMoveProgressElapsed)) + " \"$p\" && capture \"$out/progress.ppm\" \"$p\"\n"
      "  mark=$(sent)\n"
      "  closes '^Stage Moving$' xdotool mousemove --window \"$p\" " + cancel + " click 1\n"
      "  await \"$event_wait\" 'the escape' escape_since \"$mark\" && note escape yes\n"
      "else note progress none; note_visible; fi\n"
      "if b=$(find_dialog '^Stage Homing$'); then\n"
      "  note box shown\n"
      "  closes '^Stage Homing$' xdotool key Return\n"
      "fi\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "progress"), "shown") << output;
  EXPECT_EQ(One(results, "step_off"), "yes") << peer.Transcript() << output;
  EXPECT_EQ(One(results, "escape"), "yes") << peer.Transcript() << output;
  EXPECT_EQ(One(results, "box"), "shown") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  qntest::Image progress;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "progress.ppm", &progress)) << output;
  EXPECT_TRUE(HasInk(progress, ControlBox(app::kMoveProgressText))) << "no text";
  EXPECT_TRUE(HasInk(progress, ControlBox(app::kMoveProgressElapsed))) << "no time";
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "progress.ppm", artefacts / "stage_moving.ppm", fs::copy_options::overwrite_existing, ignored);
}

// With the non-linear correction in use ("qnZoZuza.1dnlec" on, no axis
// table) start-up steps X 2 m off its home side before the main window
// comes: "Stage Moving" shows that move too, and its Cancel stops the stage,
// says the machine reference is not set, and the start-up goes on.
TEST_F(HomingProgressOnScreen, TheStartUpStepOffShowsItselfAndCancelStopsTheStage) {
  qntest::BriskctlPeer peer;
  ASSERT_EQ(peer.Start(2, {"--axes", "XY"}), "");
  MakeProgramFolder(bin_ / "qnZozuza");
  std::ofstream(program_ / "qnZoZuza.mc", std::ios::binary) << qntest::StepperStationFile(2, [] {
    app::MotionControl_AxisRecord(0).homePolarity = 0;  // X steps off upwards; Y stays
  });
  std::ofstream(program_ / "qnZoZuza.1dnlec", std::ios::binary) << "1\n0\n0\n";
  const std::string transcript = peer.TranscriptPath();
  const std::string cancel = qntest::DialogPoint(app::kMoveProgressDialog, plat::kIdCancel, 0, 0, 20, 6);

  auto results = Run(
      "sent() { wc -c < '" + transcript + "'; }\n"
      "escape_since() { tail -c +$(( $1 + 1 )) '" + transcript + "' | od -An -c | grep -q '033'; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "if p=$(find_dialog '^Stage Moving$'); then\n"
      "  note progress shown\n"
      "  await \"$event_wait\" 'the step-off' has_text 'X-5039370' '" + transcript + "' && note step_off yes\n"
      "  wait_dark " + Geometry(ControlBox(app::kMoveProgressText)) + " \"$p\" && wait_dark " +
          Geometry(ControlBox(app::kMoveProgressElapsed)) + " \"$p\" && capture \"$out/progress.ppm\" \"$p\"\n"
      "  mark=$(sent)\n"
      "  closes '^Stage Moving$' xdotool mousemove --window \"$p\" " + cancel + " click 1\n"
      "  await \"$event_wait\" 'the escape' escape_since \"$mark\" && note escape yes\n"
      "else note progress none; note_visible; fi\n"
      "if b=$(find_dialog '^Machine Reference$'); then\n"
      "  note box shown\n"
      "  closes '^Machine Reference$' xdotool key Return\n"
      "fi\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "progress"), "shown") << output;
  EXPECT_EQ(One(results, "step_off"), "yes") << peer.Transcript() << output;
  EXPECT_EQ(One(results, "escape"), "yes") << peer.Transcript() << output;
  EXPECT_EQ(One(results, "box"), "shown") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  qntest::Image progress;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "progress.ppm", &progress)) << output;
  EXPECT_TRUE(HasInk(progress, ControlBox(app::kMoveProgressText))) << "no text";
  EXPECT_TRUE(HasInk(progress, ControlBox(app::kMoveProgressElapsed))) << "no time";
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "progress.ppm", artefacts / "stage_moving_step_off.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

}  // namespace
