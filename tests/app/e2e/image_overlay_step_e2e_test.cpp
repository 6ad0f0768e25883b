// The Image Overlay step as a new user meets it, on a virtual X server with
// the simulated camera showing a dark square (the part) on white, at 5
// micrometres a pixel in millimetres. Data groups > Setup data groups...
// makes a numerical group; the Live Image Overlay sheet gets "Add overlay
// when freezing image". With the kind selector of the Program Toolbox: an
// Image Capture step grabbing right away, an Image Overlay step reading the
// square's drawing (a DXF square of the part's size), one moving it 0.5 mm
// along X with its result shown, and one outputting its X position,
// 0.4-0.6 mm with 0.5 mm nominal, to the data group. Run: the status line
// reads 0.5 mm and "  PASS", the shown image has the drawing 100 pixels
// right of the part, Tools > Overlay Toolbox... lists the drawing once
// (as does its file at the exit), and the exit asks about the value the
// data group holds.
//
// This executable, started with QN_E2E_TOOLBOX_GEOMETRY, becomes the
// program (toolbox_e2e_test.cpp) with the session log on; dialog controls
// are clicked where their templates put them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "drawing/settings.h"
#include "calibration/calibration.h"
#include "common/desktop_font.h"
#include "common/folders.h"
#include "common/log.h"
#include "datagroups/window_ids.h"
#include "imagesteps/capture_ids.h"
#include "imagesteps/ids_image_overlay.h"
#include "imagesteps/image_overlay_step.h"
#include "nxr/lifecycle.h"
#include "platform/dialogs.h"
#include "platform/window.h"
#include "settings/units.h"
#include "support/cad_part_scene.h"
#include "support/carryover_on.h"
#include "support/image_fixtures.h"
#include "support/live_overlay_sheet.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

constexpr int kWidth = 640, kHeight = 480;
// The part: a 120-pixel square about the frame's centre, as the drawing's
// 0.6 mm square about its own origin maps at 5 micrometres a pixel.
constexpr int kSide = 120;
constexpr float kMetresPerPixel = 5e-6f;
// 0.5 mm along X is 100 pixels right.
constexpr int kShift = 100;

bool WriteSquareFrame(const fs::path& path) {
  std::vector<unsigned char> rgb(3 * static_cast<std::size_t>(kWidth) * kHeight, 255);
  const int left = (kWidth - kSide) / 2, bottom = (kHeight - kSide) / 2;
  for (int y = bottom; y < bottom + kSide; ++y)
    for (int x = left; x < left + kSide; ++x)
      for (int k = 0; k < 3; ++k) rgb[3 * (static_cast<std::size_t>(y) * kWidth + x) + k] = 40;
  return qntest::WriteRgbBitmap(path.string(), rgb, kWidth, kHeight);
}

// The square's outline in millimetres about (0, 0), four LINEs.
void WriteSquareDrawing(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  const double corners[5][2] = {{-0.3, -0.3}, {0.3, -0.3}, {0.3, 0.3}, {-0.3, 0.3}, {-0.3, -0.3}};
  for (int i = 0; i < 4; ++i)
    out << "0\nLINE\n8\n0\n10\n" << corners[i][0] << "\n20\n" << corners[i][1] << "\n30\n0.0\n11\n"
        << corners[i + 1][0] << "\n21\n" << corners[i + 1][1] << "\n31\n0.0\n";
  out << "0\nENDSEC\n0\nEOF\n";
}

bool Red(std::uint32_t c) { return c == 0xFF0000u; }

// How many red pixels column x has between rows y0 and y1.
int RedIn(const Image& shot, int x, int y0, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y) n += Red(shot.At(x, y));
  return n;
}

// The column from..to with the most red pixels between rows y0 and y1.
int RedColumn(const Image& shot, int from, int to, int y0, int y1) {
  int best = -1, most = 0;
  for (int x = from; x <= to; ++x)
    if (const int n = RedIn(shot, x, y0, y1); n > most) most = n, best = x;
  return best;
}

// The Overlay Toolbox window's first two preset rows, inset by 4 pixels, as
// "x y w h" of its X window: its layout on the desktop font's grid, below
// the menu band.
struct PresetRows {
  int left = 0, width = 0, height = 0, top[2] = {0, 0};
};
PresetRows OverlayToolboxRows() {
  const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
  const double cw = m.charWidth > 0 ? m.charWidth : 8, ch = m.height > 0 ? m.height : 16;
  const int menu = plat::GetSystemMetrics(plat::kSmCyMenu);
  PresetRows r;
  r.left = static_cast<int>(cw) + 4;
  r.width = static_cast<int>(40.4 * cw) - 8;
  r.height = static_cast<int>(1.35 * ch) - 8;
  for (int k = 0; k < 2; ++k) r.top[k] = static_cast<int>(8 * ch + k * 1.5 * ch) + menu + 4;
  return r;
}

class ImageOverlayStepOnScreen : public qntest::ProgramOnScreen {};

TEST_F(ImageOverlayStepOnScreen, AProgramReadsMovesAndOutputsTheDrawingsPosition) {
  // First, before anything measures text.
  plat::InitWindowing();
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder("/proc/self/exe",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  // Millimetres at 5 micrometres a pixel, auto pass/fail off, which the
  // next start reads; the session log stays on after the setup is read:
  // the toolbox script counts the runs' starts there.
  app::Units_SetUnits(app::kUnitMillimeter, app::kAngleDegrees);
  app::Calibration_SetCoefficients({kMetresPerPixel, kMetresPerPixel});
  app::APF_SetEnabled(0);
  // The setup names the program's own folders (the Overlay Toolbox's file
  // among them).
  ASSERT_EQ(app::App_InitFoldersFrom(nullptr, program_.string()), 1);
  app::Log_SetLoggingOn(1);
  qntest::SwitchCarryoverOn(program_);
  app::Log_SetLoggingOn(0);

  const fs::path frame = dir_ / "part.bmp";
  ASSERT_TRUE(WriteSquareFrame(frame));
  fs::create_directories(dir_ / "drawings");
  const fs::path drawing = dir_ / "drawings" / "square.dxf";
  WriteSquareDrawing(drawing);
  const PresetRows rows = OverlayToolboxRows();

  auto in = [](const char* dialog, int id, int dx = 4, int dy = 5) { return qntest::In(dialog, id, dx, dy); };
  auto io = [&](int id, int dx = 4, int dy = 5) { return in(app::kImageOverlayDialog, id, dx, dy); };
  const std::string radio = in(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepImageOverlay));
  const std::string title = "'^Image Overlay Settings$'";
  // The settings dialog of quick button N's Image Overlay step, wider than
  // the screen's right of the image, at the screen's top-left; operation OP
  // chosen.
  auto overlayStep = [&](int n, int op) {
    return "selector " + std::to_string(n) + " \"" + radio + "\" " + title + " && {\n"
           "  xdotool windowmove --sync \"$d\" 0 0; wait_keys \"$d\"\n"
           "  click \"$d\" \"" + io(app::kIoOperationRadio + op) + "\"\n";
  };
  auto overlayOk = [&] { return "  ok_both " + title + "; }\n"; };
  auto setup = [&](int id, int dx = 4, int dy = 5) { return in(app::kSetupDataGroupsDialog, id, dx, dy); };
  auto triggers = [&](int id, int dx = 4, int dy = 5) { return in(app::kOutputTriggersDialog, id, dx, dy); };
  auto results = Run(
      qntest::ToolboxScript() + qntest::LiveOverlaySheetScript() +
      "groups_menu() { bar_keys \"$main\" Left Left Left Left Down && wait_menu; }\n"
      // Tools is the eighth menu of the main window; the Overlay Toolbox its
      // third item.
      "tools_menu() { focus \"$main\" && bar_keys \"$main\" Right Right Right Right Right Right Right Down Down Down Return; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      // A numerical data group for the position.
      "groups_menu; xdotool key Return\n"
      "if g=$(find_dialog '^Setup Data Groups$'); then\n"
      "  set_field \"$g\" \"" + setup(app::kSetupCount) + "\" 1\n"
      "  set_field \"$g\" \"" + setup(app::kSetupName) + "\" 'Overlay X'\n"
      "  set_field \"$g\" \"" + setup(app::kSetupMaximum) + "\" 100\n"
      "  click \"$g\" \"" + setup(app::kSetupNumerical) + "\"\n"
      "  click \"$g\" \"" + setup(plat::kIdOk, 10, 5) + "\"; wait_gone '^Setup Data Groups$'\n"
      "else note setup none; fi\n"
      // "Add overlay when freezing image" on the sheet's Overlay page.
      "if sheet 1; then\n"
      "  click \"$d\" \"" + qntest::OnOverlayPage(app::kLoAddWhenFreezing, 6, 5) + "\"\n"
      "  closes '^Live Image Overlay$' xdotool key Return\n"
      "fi\n"
      "open_toolbox\n"
      // Step 1: a camera image, shown.
      "selector 0 \"" + in(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepImageCapture)) +
      "\" '^Image Capture Settings$' && {\n"
      "  click \"$d\" \"" + in(app::kStepCaptureSettingsDialog, app::kCapRightAway) + "\"\n"
      "  click \"$d\" \"" + in(app::kStepCaptureSettingsDialog, app::kCapDisplayResult) + "\"\n"
      "  ok_both '^Image Capture Settings$'; }\n" +
      // Step 2: the square's drawing read.
      overlayStep(1, app::kIoReadCad) +
      "  set_field \"$d\" \"" + io(app::kIoCadFile) + "\" '" + drawing.string() + "'\n" + overlayOk() +
      // Step 3: 0.5 mm along X (a new step moves along X and shows its
      // result).
      overlayStep(2, app::kIoMove) +
      "  set_field \"$d\" \"" + io(app::kIoMoveGroup + app::kIoValueX) + "\" 0.5\n" +
      overlayOk() +
      // Step 4: X output to data group 1, 0.4-0.6 mm.
      overlayStep(3, app::kIoOutputPosition) +
      "  click \"$d\" \"" + io(app::kIoPositionOutput + app::kIoOutputX) + "\"\n"
      "  set_field \"$d\" \"" + io(app::kIoMaxValue) + "\" 0.6\n"
      "  set_field \"$d\" \"" + io(app::kIoNomValue) + "\" 0.5\n"
      "  set_field \"$d\" \"" + io(app::kIoMinValue) + "\" 0.4\n"
      "  click \"$d\" \"" + io(app::kIoOutputButton, 20, 6) + "\"\n"
      "  if o=$(find_dialog '^Output settings$'); then\n"
      "    note output open\n"
      "    click \"$o\" \"" + triggers(app::kOtSendToGroup) + "\"\n"
      "    set_field \"$o\" \"" + triggers(app::kOtGroup) + "\" 1\n"
      "    click \"$o\" \"" + triggers(plat::kIdOk, 10, 5) + "\"; wait_gone '^Output settings$'\n"
      "  fi\n"
      "  focus \"$d\"\n" + overlayOk() +
      "iterations 1 keep\n"
      "run_program; xdotool mousemove 1200 1000\n"
      "is_shown '^ERROR!$' && { note box shown; shot box; }\n"
      "shot ran\n"
      "tools_menu\n"
      "if b=$(find_dialog '^Overlay Toolbox$'); then\n"
      "  note toolbox open\n"
      "  xdotool windowmove --sync \"$b\" 820 60; wait_keys \"$b\"\n"
      "  await \"$event_wait\" 'the drawing listed' dark_in " + std::to_string(rows.left) + " " +
      std::to_string(rows.top[0]) + " " + std::to_string(rows.width) + " " + std::to_string(rows.height) +
      " \"$b\" && note listed yes\n"
      "  shot toolbox \"$b\"\n"
      "fi\n"
      // Exit: the program's question, then the data groups' about the
      // value the run added.
      "focus \"$main\"; xdotool key ctrl+q\n"
      "if find_dialog '^Confirm$' > /dev/null; then xdotool key Return; fi\n"
      "await \"$event_wait\" 'the question about the unsaved program' asks_or_ends\n"
      "if running; then\n"
      "  q=$(xdotool search --onlyvisible --name '^Quarnel\\(r\\) ZoZuza$' | grep -vx \"$main\" | head -n1)\n"
      "  [ -n \"$q\" ] && wait_keys \"$q\"; xdotool key Return\n"
      "fi\n"
      "if find_dialog '^Quarnel\\(r\\) ZoZuza - Data groups$' > /dev/null; then note values unsaved; xdotool key Return; fi\n"
      "wait_end\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string(), "QN_VIDEO_BACKEND=sim",
       "QN_VIDEOSIM_DEVICES=Bench camera", "QN_VIDEOSIM_FRAME=" + frame.string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "setup"), "(none)") << "the data-group setup did not open\n" << output;
  EXPECT_EQ(One(results, "sheet1"), "open") << output;
  for (const char* step : {"settings0", "settings1", "settings2", "settings3"})
    EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(One(results, "output"), "open") << output;
  EXPECT_EQ(One(results, "options"), "(none)") << output;
  EXPECT_EQ(One(results, "box"), "(none)") << "an error box came with the run\n" << output;
  EXPECT_EQ(One(results, "toolbox"), "open") << output;
  EXPECT_EQ(One(results, "listed"), "yes") << output;
  EXPECT_EQ(One(results, "values"), "unsaved") << "the data group holds no value of the run\n" << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  for (const char* name : {"ran", "toolbox"}) {
    std::error_code ignored;  // the pictures are for people to look at
    fs::copy_file(out_ / (std::string(name) + ".ppm"), artefacts / (std::string("image_overlay_step_") + name + ".ppm"),
                  fs::copy_options::overwrite_existing, ignored);
  }

  // The status line of the output step, kept in the session log.
  std::string log;
  if (fs::exists(program_ / "LOG"))
    for (const auto& entry : fs::directory_iterator(program_ / "LOG"))
      if (entry.path().filename().string().rfind("logFile_", 0) == 0) log += qntest::ReadAll(entry.path());
  EXPECT_TRUE(std::regex_search(log, std::regex("Image Overlay Tool - Position Output = 0\\.50*  PASS(\r|\n|$)")))
      << log << "\n" << output;

  // The shown image: the part where the camera put it, the drawing's sides
  // 100 pixels right of the part's and none on the part's own left side.
  Image ran;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "ran.ppm", &ran)) << output;
  const qntest::ScreenBox part = qntest::DarkBox(ran);
  ASSERT_EQ(part.right - part.left + 1, kSide) << output;
  ASSERT_EQ(part.bottom - part.top + 1, kSide) << output;
  const int y0 = part.top + 20, y1 = part.bottom - 20;
  EXPECT_NEAR(RedColumn(ran, part.left + kShift - 10, part.left + kShift + 10, y0, y1), part.left + kShift, 1);
  EXPECT_NEAR(RedColumn(ran, part.right + kShift - 10, part.right + kShift + 10, y0, y1), part.right + kShift, 1);
  for (int x = part.left - 3; x <= part.left + 3; ++x)
    EXPECT_EQ(RedIn(ran, x, y0, y1), 0) << "the drawing stayed on the part's left side at " << x;

  // The Overlay Toolbox shows the drawing on its first button only.
  Image toolbox;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "toolbox.ppm", &toolbox)) << output;
  auto ink = [&](int k) {
    int n = 0;
    for (int y = rows.top[k]; y < rows.top[k] + rows.height; ++y)
      for (int x = rows.left; x < rows.left + rows.width; ++x) n += qntest::Luma(toolbox.At(x, y)) < 80;
    return n;
  };
  EXPECT_GT(ink(0), 10) << "the first button names no drawing";
  EXPECT_EQ(ink(1), 0) << "the drawing is listed twice";

  // The Overlay Toolbox's file, written at the exit, names the drawing once.
  const std::string saved = qntest::ReadAll(program_ / "LiveImageOverlays" / "DXF" / "DXFOverlayToolbox.sav");
  const std::size_t first = saved.find(drawing.string());
  ASSERT_NE(first, std::string::npos) << saved.substr(0, 400);
  EXPECT_EQ(saved.find(drawing.string(), first + 1), std::string::npos) << saved.substr(0, 400);
}

}  // namespace
