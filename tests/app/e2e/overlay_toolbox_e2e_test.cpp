// The Overlay Toolbox's presets as a new user makes them, on a virtual X
// server: two drawings read one after the other with File > Read-in CAD
// file... of the CAD Overlay dialog (Settings > Live image overlay...,
// "CAD Overlay"), the second shifted right with the arrow of the
// Translation / Rotation window that live video opens, then Ctrl+Q and Yes.
// "DXFOverlayToolbox.sav" in LiveImageOverlays/DXF then holds both, the
// second first with its translation; a second start reads it and its exit
// writes the same bytes again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "cad/ids.h"
#include "platform/window.h"
#include "support/dialog_points.h"
#include "support/live_overlay_sheet.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"
#include "support/translation_rotation_points.h"

namespace {

namespace fs = std::filesystem;

std::string OnOverlayPage(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kLiveOverlayOverlayPage, id, qntest::SheetPageLeft(), qntest::SheetPageTop(), dx, dy);
}
std::string OnCadDialog(int id, int dx, int dy) {
  return qntest::DialogPoint(app::kCadOverlayDialog, id, 0, plat::GetSystemMetrics(plat::kSmCyMenu), dx, dy);
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class OverlayToolboxOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(OverlayToolboxOnVirtualScreen, TwoDrawingsReadBecomePresetsThatSurviveARestart) {
  plat::InitWindowing();
  MakeProgramFolder(bin_ / "qnZozuza",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  const std::string fast = qntest::TranslationRotationFast();
  const fs::path square = fs::path(QN_TEST_DATA_DIR) / "dxf" / "overlay" / "square.dxf";
  ASSERT_TRUE(fs::exists(square));
  const fs::path first = program_ / "Bracket.dxf", second = program_ / "Plate.DXF";
  fs::copy_file(square, first, fs::copy_options::overwrite_existing);
  fs::copy_file(square, second, fs::copy_options::overwrite_existing);

  const std::string readIn = "    bar_keys \"$c\" Down Return\n";
  auto results = Run(qntest::ToolboxScript() + qntest::LiveOverlaySheetScript() +
                         "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
                         "main=$(find_main) || no_main\n"
                         "wait_keys \"$main\"; wait_drawn\n"
                         "if sheet 1; then\n"
                         "  click \"$d\" \"" + OnOverlayPage(app::kLoCadButton, 10, 5) + "\"\n"
                         "  if c=$(find_dialog '^CAD Overlay$'); then\n"
                         "    note cad open\n" +
                         readIn + "    enter_file '^Open a CAD file$' '" + first.string() + "'\n    focus \"$c\"\n" +
                         readIn + "    enter_file '^Open a CAD file$' '" + second.string() + "'\n    focus \"$c\"\n" +
                         "    closes '^CAD Overlay$' click \"$c\" \"" + OnCadDialog(app::kCoOk, 10, 5) + "\"\n"
                         "  else note cad none; fi\n"
                         "  focus \"$d\"; closes '^Live Image Overlay$' xdotool key Return\n"
                         "fi\n"
                         "focus \"$main\"; xdotool key ctrl+l\n"
                         "if t=$(find_window '^Overlay Translation / Rotation$'); then\n"
                         "  note window open\n"
                         // The arrows step by nothing until a speed is chosen.
                         "  xdotool mousemove --window \"$t\" " + fast + " click 1\n"
                         + qntest::TranslationRotationHoldRight() +
                         "  focus \"$t\"; xdotool key alt+F4\n"
                         "  wait_gone '^Overlay Translation / Rotation$' && note closed yes\n"
                         "else note window none; fi\n"
                         "exit_unsaved\n",
                     {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "sheet1"), "open") << output;
  EXPECT_EQ(One(results, "cad"), "open") << output;
  EXPECT_EQ(One(results, "window"), "open") << output;
  EXPECT_EQ(One(results, "closed"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const fs::path sav = program_ / "LiveImageOverlays" / "DXF" / "DXFOverlayToolbox.sav";
  const std::string saved = Bytes(sav);
  ASSERT_FALSE(saved.empty()) << output;
  EXPECT_EQ(saved.substr(0, 3), "\xEF\xBB\xBF");
  const std::size_t plate = saved.find("\r\nPlate\r\n" + second.string() + "\r\n");
  const std::size_t bracket = saved.find("\r\nBracket\r\n" + first.string() + "\r\n");
  ASSERT_NE(plate, std::string::npos) << saved.substr(0, 400);
  ASSERT_NE(bracket, std::string::npos);
  EXPECT_LT(plate, bracket) << "the drawing read last is the first preset";
  // The line after the path is the preset's x translation (metres): the
  // arrow moved it right; the first drawing was never moved.
  auto translationAfter = [&](std::size_t at, const fs::path& path) {
    const std::size_t from = saved.find(path.string() + "\r\n", at) + path.string().size() + 2;
    return std::stod(saved.substr(from, saved.find("\r\n", from) - from));
  };
  EXPECT_GT(translationAfter(plate, second), 0.0) << saved.substr(plate, 200);
  EXPECT_EQ(translationAfter(bracket, first), 0.0);

  // A second start reads the presets, and its exit writes them unchanged.
  auto again = Run(qntest::ToolboxScript() +
                       "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
                       "main=$(find_main) || no_main\n"
                       "wait_keys \"$main\"; wait_drawn\n"
                       "exit_unsaved\n",
                   {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(again);
  EXPECT_EQ(One(again, "exit"), "0") << output;
  EXPECT_EQ(Bytes(sav), saved);
}

}  // namespace
