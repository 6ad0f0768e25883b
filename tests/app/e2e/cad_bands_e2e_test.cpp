// Tolerance bands read in from tolerance drawings as a new user does it, on
// a virtual X server with the part scene of the entity setup test (a still
// frame, 5 micrometres a pixel). In Tools > Overlay Toolbox... Settings >
// Advanced... "Read-in the positive && negative direction tolerance bands"
// is ticked; "Browse" then asks for the nominal drawing (two LINEs along the
// part's sides) and the positive and negative tolerance drawings (the same
// LINEs 0.05 mm up and down). "Pre-Computing Coefficients" shows and goes,
// the session log has the completion line, and the ".EBA" beside the
// drawing holds the read-in flag and every cross section's band ends, read
// by the independent reader of scripts/eba_fixtures.py. "Auto Pass/Fail
// Settings", "Entities" opens "Setup the Entity Parameters", whose "Create
// Control Sections Over All Entities" posts its line and writes the ".APF".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apf/ids.h"
#include "cad/ids.h"
#include "common/desktop_font.h"
#include "support/eba_reader.h"
#include "support/cad_part_scene.h"
#include "support/dialog_points.h"
#include "support/live_overlay_sheet.h"
#include "support/toolbox_script.h"

namespace {

namespace fs = std::filesystem;

// The part's bottom and top sides, shifted by dy (mm).
void WriteDrawing(const fs::path& path, double dy) {
  std::ofstream out(path, std::ios::binary);
  out << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (double y : {-0.3, 0.3})
    out << "0\nLINE\n8\n0\n10\n-0.5\n20\n" << y + dy << "\n30\n0.0\n11\n0.5\n21\n" << y + dy << "\n31\n0.0\n";
  out << "0\nENDSEC\n0\nEOF\n";
}

class CadBandsOnVirtualScreen : public qntest::CadPartOnScreen {};

TEST_F(CadBandsOnVirtualScreen, BandsReadFromToleranceDrawingsAreSavedAndBecomeControlSections) {
  ASSERT_NO_FATAL_FAILURE(MakeLoggedPartStation());

  const fs::path frame = dir_ / "part.bmp";
  ASSERT_TRUE(qntest::WritePartFrame(frame));
  fs::create_directories(dir_ / "drawings");
  const fs::path nominal = dir_ / "drawings" / "part.dxf", plus = dir_ / "drawings" / "plus.dxf",
                 minus = dir_ / "drawings" / "minus.dxf";
  WriteDrawing(nominal, 0), WriteDrawing(plus, 0.05), WriteDrawing(minus, -0.05);
  const fs::path eba = dir_ / "drawings" / "part.EBA", apf = dir_ / "drawings" / "part.APF";

  // The toolbox's places from the desktop font's metrics, below its menu band.
  const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
  const bool measured = m.charWidth > 0 && m.height > 0;
  const double cw = measured ? m.charWidth : 8, ch = measured ? m.height : 16;
  const int menu = plat::GetSystemMetrics(plat::kSmCyMenu);
  auto at = [&](double x, double y) {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y) + menu);
  };
  const std::string browse = at(44.8 * cw, 1.0 * ch), autoPassFail = at(cw + 12.25 * cw, 5.67 * ch);
  const std::string readIn = qntest::In(app::kOtAdvancedDialog, app::kOaReadBands, 6, 5);
  const std::string entities = qntest::In(app::kApfSettingsDialog, app::kApfEntities, 20, 6);
  const std::string settingsCancel = qntest::In(app::kApfSettingsDialog, app::kApfCancel, 20, 6);
  // That dialog has a menu band above its client.
  const std::string create = qntest::DialogPoint(app::kEsReadInDialog, app::kEsCreateSections, 0, menu, 20, 6);
  const std::string parametersOk = qntest::DialogPoint(app::kEsReadInDialog, app::kEsrOk, 0, menu, 10, 5);

  auto results = Run(
      qntest::ToolboxScript() + qntest::LiveOverlaySheetScript() +
          "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "wait_keys \"$main\"; wait_drawn\n"
          "open_menu 360 8 && xdotool key Down Return; wait_no_menu\n" +
          // The CAD Overlay dialog's "Enable Auto Pass/Fail" (with the
          // nominal drawing read) enables the toolbox's settings button.
          qntest::ReadDrawingScript(nominal.string(), false) +
          "focus \"$main\" && bar_keys \"$main\" Right Right Right Right Right Right Right Down Down Down Return\n"
          "if t=$(find_dialog '^Overlay Toolbox$'); then\n"
          "  note toolbox open\n"
          "  xdotool windowmove --sync \"$t\" 820 60; wait_keys \"$t\"\n"
          "  focus \"$t\"; bar_keys \"$t\" Right Down Down Return\n"
          "  if a=$(find_dialog '^Overlay Toolbox: Advanced Settings$'); then\n"
          "    note advanced open\n"
          "    click \"$a\" \"" + readIn + "\"\n"
          "    focus \"$a\"; xdotool key Return; wait_gone '^Overlay Toolbox: Advanced Settings$'\n"
          "  fi\n"
          "  focus \"$t\"; click \"$t\" \"" + browse + "\"\n"
          "  enter_file '^Open the Nominal Position CAD file$' '" + nominal.string() + "'\n"
          "  enter_file '^Open the Positive Tolerance CAD file$' '" + plus.string() + "'\n"
          "  enter_file '^Open the Negative Tolerance CAD file$' '" + minus.string() + "'\n"
          "  if find_window '^Pre-Computing Coefficients$' > /dev/null; then\n"
          "    note progress shown\n"
          "    wait_gone '^Pre-Computing Coefficients$' && note progress gone\n"
          "  fi\n"
          "  wait_file '" + eba.string() + "'\n"
          // Live video, started by the load, brought the main window to the front.
          "  focus \"$t\"; xdotool windowraise \"$t\"; click \"$t\" \"" + autoPassFail + "\"\n"
          "  if s=$(find_dialog '^CAD Auto Pass/Fail Settings$'); then\n"
          "    note settings open\n"
          "    xdotool windowmove --sync \"$s\" 880 0; wait_keys \"$s\"\n"
          "    click \"$s\" \"" + entities + "\"\n"
          "    if e=$(find_dialog '^Setup the Entity Parameters$'); then\n"
          "      note parameters open\n"
          "      click \"$e\" \"" + create + "\"\n"
          "      wait_file '" + apf.string() + "'\n"
          "      click \"$e\" \"" + parametersOk + "\"; wait_gone '^Setup the Entity Parameters$'\n"
          "      focus \"$s\"\n"
          "    fi\n"
          "    click \"$s\" \"" + settingsCancel + "\"; wait_gone '^CAD Auto Pass/Fail Settings$'\n"
          "  fi\n"
          "fi\n"
          "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera", "QN_VIDEOSIM_FRAME=" + frame.string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "toolbox"), "open") << output;
  EXPECT_EQ(One(results, "advanced"), "open") << output;
  EXPECT_EQ(One(results, "progress"), "gone") << output;
  EXPECT_EQ(One(results, "settings"), "open") << output;
  EXPECT_EQ(One(results, "parameters"), "open") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  ASSERT_TRUE(fs::exists(eba)) << output;
  const std::string parsed = qntest::ParsedEba(eba.string(), "2 0 0 0 0 0 0 0 0");
  EXPECT_NE(parsed.find("tolerancesReadIn 1"), std::string::npos) << parsed;
  int sections = 0;
  std::istringstream lines(parsed);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("section [", 0) != 0) continue;
    std::istringstream v(line.substr(9));
    double f[15] = {};
    char comma = 0;
    for (double& x : f) v >> x >> comma;
    EXPECT_EQ(f[3], 1) << line;
    EXPECT_NEAR(f[5] - f[1], 0.05, 1e-4) << line;
    EXPECT_EQ(f[9], 1) << line;
    EXPECT_NEAR(f[11] - f[1], -0.05, 1e-4) << line;
    ++sections;
  }
  EXPECT_GT(sections, 4) << parsed;

  const std::string log = qntest::SessionLog(program_);
  EXPECT_NE(log.find("Computing the positive && negative direction tolerance bands completed successfully."),
            std::string::npos)
      << log;
  const std::size_t added = log.find("Control Sections were added.");
  EXPECT_NE(added, std::string::npos) << log;
  EXPECT_EQ(log.find("Control Sections were added.", added + 1), std::string::npos) << "added twice: " << log;
  EXPECT_TRUE(fs::exists(apf)) << output;
}

}  // namespace
