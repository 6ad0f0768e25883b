// A drawing's ".EBA" companion as a new user meets it, on a virtual X
// server: Settings > Live image overlay... (Ctrl+G), "CAD Overlay" and File
// > Read-in CAD file... a DXF of two LINEs (tests/data/eba, written by
// scripts/eba_fixtures.py) three times, each from a folder of its own with a
// different companion beside it. The good companion loads without a box;
// one whose LINE count says 3 shows the line-count message; a cut copy of
// the older text layout shows "Error reading file" and its path. Each box
// is answered from the keyboard; the session log holds what they said.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cad/ids.h"
#include "common/log.h"
#include "platform/window.h"
#include "support/carryover_on.h"
#include "support/dialog_points.h"
#include "support/live_overlay_sheet.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"

namespace {

namespace fs = std::filesystem;

std::string OnOverlayPage(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kLiveOverlayOverlayPage, id, qntest::SheetPageLeft(), qntest::SheetPageTop(), dx, dy);
}
std::string OnCadDialog(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kCadOverlayDialog, id, 0, plat::GetSystemMetrics(plat::kSmCyMenu), dx, dy);
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class EbaFileOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(EbaFileOnVirtualScreen, CompanionsOfADrawingAreReadAsItLoads) {
  plat::InitWindowing();
  MakeProgramFolder(bin_ / "qnZozuza",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  // The session log stays on after the setup is read.
  app::Log_SetLoggingOn(1);
  qntest::SwitchCarryoverOn(program_);
  app::Log_SetLoggingOn(0);

  const fs::path data = fs::path(QN_TEST_DATA_DIR) / "eba";
  const char* companions[] = {"two_lines.EBA", "two_lines_count3.EBA", "two_lines_cut.EBA"};
  fs::path drawings[3];
  for (int i = 0; i < 3; ++i) {
    const fs::path folder = dir_ / "drawings" / std::to_string(i);
    fs::create_directories(folder);
    fs::copy_file(data / "two_lines.dxf", folder / "part.dxf");
    fs::copy_file(data / companions[i], folder / "part.EBA");
    drawings[i] = folder / "part.dxf";
  }

  auto readIn = [&](int i) {
    return "    bar_keys \"$c\" Down Return\n"
           "    if find_dialog '^Open a CAD file$' > /dev/null; then\n"
           "      enter_file '^Open a CAD file$' '" + drawings[i].string() + "'\n"
           "    else note open" + std::to_string(i) + " none; fi\n";
  };
  auto answerBox = [](int i) {
    const std::string n = std::to_string(i);
    return "    if e=$(find_dialog '^ERROR!$'); then note box" + n + " shown; xdotool key Return; wait_closed \"$e\";"
           " else note box" + n + " none; fi\n"
           "    focus \"$c\"\n";
  };
  auto results = Run(
      qntest::ToolboxScript() + qntest::LiveOverlaySheetScript() +
          "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
          "main=$(find_main) || no_main\n"
          "wait_keys \"$main\"; wait_drawn\n"
          "if sheet 1; then\n"
          "  click \"$d\" \"" + OnOverlayPage(app::kLoCadButton, 10, 5) + "\"\n"
          "  if c=$(find_dialog '^CAD Overlay$'); then\n"
          "    note cad open\n"
          "    click \"$c\" \"" + OnCadDialog(app::kCoFit, 6, 5) + "\"\n" +
          // The good companion first: once the drawing shows, its read is
          // over, and no box came.
          readIn(0) +
          "    focus \"$c\"; wait_colour \"$c\" FF0000 200; shot good \"$c\"\n"
          "    if is_shown '^ERROR!$'; then note box0 shown; xdotool key Return; else note box0 none; fi\n" +
          readIn(1) + answerBox(1) + readIn(2) + answerBox(2) +
          "    closes '^CAD Overlay$' click \"$c\" \"" + OnCadDialog(app::kCoCancel, 10, 5) + "\"\n"
          "  else note cad none; fi\n"
          "  focus \"$d\"; closes '^Live Image Overlay$' xdotool key Escape\n"
          "fi\n"
          "note_visible\n"
          "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet1"), "open") << output;
  EXPECT_EQ(One(results, "cad"), "open") << output;
  EXPECT_EQ(One(results, "box0"), "none") << output;
  EXPECT_EQ(One(results, "box1"), "shown") << output;
  EXPECT_EQ(One(results, "box2"), "shown") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const std::string log = qntest::SessionLog(program_);
  EXPECT_EQ(Count(log, "The number of line entities in the Entity-Based Auto Pass/Fail"), 1u) << log;
  EXPECT_EQ(Count(log, "Error reading file " + (drawings[2].parent_path() / "part.EBA").string()), 1u) << log;
  EXPECT_EQ(Count(log, "ERROR!"), 2u) << log;
}

}  // namespace
