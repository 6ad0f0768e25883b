// A station with a motorized lens on the LDCN library simulator and no
// "qnZoZuza.mo": the start-up asks "Motorized optics", and "Yes" on COM2
// writes the file; both lenses are homed and their travel measured, so the
// Zoom & Focus window (Ctrl+W) shows both at their far limit; "Go to..."
// 40 % and 25 % moves them there, and the image scale follows the zoom to
// the 40 % row of the lens calibration file, as the carry-over setup written
// at shut-down records it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/desktop_font.h"
#include "motion/ids.h"
#include "motion/optics_calibration_file.h"
#include "platform/dialogs.h"
#include "platform/window.h"
#include "support/carryover_on.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"

namespace {
namespace fs = std::filesystem;

class MotorizedOpticsOnScreen : public qntest::ProgramOnScreen {};

// Where the window puts a control: its place in characters of the desktop
// font, as the window computes it, below the menu band.
class ZoomFocusPoints {
 public:
  ZoomFocusPoints() {
    plat::InitWindowing();
    const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
    if (m.charWidth > 0 && m.height > 0) cw_ = m.charWidth, ch_ = m.height;
    top_ = plat::GetSystemMetrics(plat::kSmCyMenu);
  }
  // "x y w h" inside a read-out's border.
  std::string Readout(double x, double y) const {
    return Int(x * cw_ + 3) + " " + Int(y * ch_ + 3 + top_) + " " + Int(8 * cw_ - 6) + " " + Int(1.5 * ch_ - 6);
  }
  std::string Zoom() const { return Readout(20.5, 8.0); }
  std::string Focus() const { return Readout(20.5, 10.0); }
  std::string GoTo() const { return Int(39 * cw_) + " " + Int(9.8 * ch_ + top_); }

 private:
  static std::string Int(double v) { return std::to_string(static_cast<int>(v)); }
  double cw_ = 8, ch_ = 16;
  int top_ = 0;
};

// Six rows, 0 % to 100 %: the 40 % row's scale is its own on each axis.
app::ZoomCalibrationTable Fixture() {
  app::ZoomCalibrationTable t;
  t.calibrationPointCount = 6;
  for (int i = 0; i < 6; ++i)
    t.rows[i] = {1e-5f * static_cast<float>(i + 1), 2e-5f * static_cast<float>(i + 1), 20.0f * static_cast<float>(i)};
  return t;
}

double SetupValue(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

int Count(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

TEST_F(MotorizedOpticsOnScreen, AskedOnceHomedAtStartAndMovedToTypedPositions) {
  MakeProgramFolder(bin_ / "qnZozuza");
  ASSERT_TRUE(fs::exists(bin_ / "libLDCNLIB-X64.so")) << "the LDCN library simulator is not built";
  fs::remove(program_ / "qnZoZuza.mo");
  qntest::SwitchCarryoverOn(program_);
  std::ofstream(program_ / "Setups" / "EncodedServo.cal", std::ios::binary)
      << app::MotorizedOptics_CalibrationText(Fixture());
  const fs::path log = out_ / "ldcn.log";
  const std::string file = (program_ / "qnZoZuza.mo").string();
  auto config = [](int id) { return qntest::DialogPoint(app::kOpticsConfigDialog, id, 0, 0, 4, 4); };
  auto goTo = [](int id) { return qntest::DialogPoint(app::kZoomFocusGotoDialog, id, 0, 0, 6, 6); };
  const ZoomFocusPoints at;

  auto results = Run(
      "ink() {\n"
      "  import -window \"$z\" -depth 8 ppm:- 2>/dev/null |\n"
      "    convert - -crop \"${3}x${4}+${1}+${2}\" +repage -colorspace gray -threshold 50% -trim +repage pbm:- \\\n"
      "    > \"$out/.ink\" 2>/dev/null && [ -s \"$out/.ink\" ] && cksum < \"$out/.ink\"\n"
      "}\n"
      "same_ink() { local a b; a=$(ink $1) && b=$(ink $2) && [ \"$a\" = \"$b\" ]; }\n"
      "other_ink() { local a b; a=$(ink $1) && b=$(ink $2) && [ \"$a\" != \"$b\" ]; }\n"
      "type_into() { xdotool mousemove --window \"$d\" $1 click 1; xdotool key ctrl+a type --delay 50 \"$2\"; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "if d=$(find_dialog '^Motorized optics$'); then\n"
      "  note asked yes\n"
      "  xdotool mousemove --window \"$d\" " + config(app::kOcYes) + " click 1\n"
      // The list's first entry, then one down: COM2.
      "  xdotool mousemove --window \"$d\" " + config(app::kOcPortList) + " click 1; xdotool key Down\n"
      "  shot question \"$d\"\n"
      "  xdotool mousemove --window \"$d\" " + config(plat::kIdOk) + " click 1\n"
      "  wait_gone '^Motorized optics$'\n"
      "else note asked no; fi\n"
      "main=$(find_main) || no_main\n"
      "if wait_file '" + file + "'; then note written yes; fi\n"
      "wait_keys \"$main\"; xdotool key ctrl+w\n"
      "z=$(find_window '^Zoom & Focus control$') || { note window none; kill $pid; exit 90; }\n"
      "wait_keys \"$z\"\n"
      // Both lenses stand at their far limit: the two read-outs read alike.
      "if await \"$event_wait\" 'both read-outs to show a text' same_ink \"" + at.Zoom() + "\" \"" + at.Focus() +
          "\"; then note far_alike yes; fi\n"
      "shot homed \"$z\"\n"
      "xdotool mousemove --window \"$z\" " + at.GoTo() + " click 1\n"
      "d=$(find_dialog '^Go to:$') || { note goto none; kill $pid; exit 90; }\n"
      "type_into '" + goTo(app::kZfGoToZoom) + "' 40\n"
      "type_into '" + goTo(app::kZfGoToFocus) + "' 25\n"
      "xdotool mousemove --window \"$d\" " + goTo(plat::kIdOk) + " click 1\n"
      "wait_gone '^Go to:$'\n"
      "if await \"$event_wait\" 'the read-outs to differ' other_ink \"" + at.Zoom() + "\" \"" + at.Focus() +
          "\"; then note moved_apart yes; fi\n"
      "shot moved \"$z\"\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_LDCN_TRAVEL=10000", "QN_LDCN_LOG=" + log.string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "asked"), "yes") << output;
  EXPECT_EQ(One(results, "written"), "yes") << output;
  EXPECT_EQ(One(results, "far_alike"), "yes") << output;
  EXPECT_EQ(One(results, "moved_apart"), "yes") << output;
  EXPECT_EQ(results["exit"], std::vector<std::string>{"0"}) << output;
  EXPECT_EQ(qntest::ReadAll(program_ / "qnZoZuza.mo"), "1\r\n2\r\n2\r\n1\r\n0\r\n");

  // The simulator's log: the network on COM2, both lenses homed and
  // measured, then three attempts at each go-to target.
  const std::string calls = qntest::ReadAll(log);
  EXPECT_EQ(Count(calls, "LdcnInit COM2 19200\n"), 1) << calls;
  EXPECT_EQ(Count(calls, "ServoLoadTraj 1 151 4000 200000 20000 0\n"), 3) << calls;
  EXPECT_EQ(Count(calls, "ServoLoadTraj 2 151 2500 500000 20000 0\n"), 3) << calls;
  EXPECT_EQ(Count(calls, "LdcnShutdown"), 1) << calls;

  // The scale the lens left when the program ended: the 40 % row's.
  const std::string setup = qntest::ReadAll(program_ / "Setups" / "CarryoverStartup.set");
  EXPECT_NEAR(SetupValue(setup, "X-axis calibration coefficient: "), 3e-5, 1e-9) << setup.substr(0, 2000);
  EXPECT_NEAR(SetupValue(setup, "Y-axis calibration coefficient: "), 6e-5, 1e-9);
}

}  // namespace
