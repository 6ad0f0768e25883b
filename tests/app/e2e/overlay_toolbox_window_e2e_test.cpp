// The Overlay Toolbox window as a new user meets it, on a virtual X server
// with the simulated camera and a carry-over setup that fits drawings to
// the display: three presets in "DXFOverlayToolbox.sav" and
// a correspondence file beside it. Tools > Overlay Toolbox... shows them as
// "1: name" buttons; the third preset's key typed into Quick Load loads its
// drawing, which shows red on live video and becomes the top button; a
// right click on that button offers its pop-up with "&Pin Button Contents"
// (and "&Load Pinned Button") greyed, as nothing is pinned, and "&Remove
// Button Contents" in dark ink. At the exit the .sav lists the drawing
// loaded by key first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cad/cad_mapping.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/overlay_toolbox_file.h"
#include "cad/overlay_toolbox_presets.h"
#include "common/desktop_font.h"
#include "common/folders.h"
#include "common/textconv.h"
#include "platform/gdi.h"
#include "support/carryover_on.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"

namespace {

namespace fs = std::filesystem;

class OverlayToolboxWindowOnScreen : public qntest::ProgramOnScreen {};

// Where the toolbox puts its controls, in pixels of its X window (the
// client below the menu band), from the desktop font's metrics, with no
// pinned buttons.
class ToolboxPlaces {
 public:
  ToolboxPlaces() {
    plat::InitWindowing();
    const app::DesktopFontMetrics m = app::App_MeasureDesktopFont();
    if (m.charWidth > 0 && m.height > 0) cw_ = m.charWidth, ch_ = m.height;
    top_ = plat::GetSystemMetrics(plat::kSmCyMenu);
  }
  std::string Bare() const { return Point(35 * cw_, 7.2 * ch_); }
  std::string QuickLoad() const { return Point(cw_ + 10, 1.9 * ch_ + 0.6 * ch_); }
  // Preset row k (from 0): its centre; its band, inset, as x y w h.
  std::string Row(int k) const { return Point(cw_ + 20.2 * cw_, RowTop(k) + 0.67 * ch_); }
  int Left(int in) const { return static_cast<int>(cw_) + in; }
  int Top(int k, int in) const { return static_cast<int>(RowTop(k)) + top_ + in; }
  int Width(int in) const { return static_cast<int>(40.4 * cw_) - 2 * in; }
  int Height(int in) const { return static_cast<int>(1.35 * ch_) - 2 * in; }

 private:
  double RowTop(int k) const { return static_cast<int>(8 * ch_ + k * 1.5 * ch_); }
  std::string Point(double x, double y) const {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y) + top_);
  }
  double cw_ = 8, ch_ = 16;
  int top_ = 0;
};

TEST_F(OverlayToolboxWindowOnScreen, QuickLoadByKeyLoadsTheThirdPresetOnLiveVideo) {
  MakeProgramFolder(bin_ / "qnZozuza",
                    "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                    "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
  const ToolboxPlaces places;
  app::CadMappingSettings mapping;
  mapping.scaleMode = app::kScaleFit;
  app::DXFOverlay_SetMappingSettings(mapping);
  // The setup names the program's own folders and, as the program's start
  // does, the correspondence file in its overlay folder.
  ASSERT_EQ(app::App_InitFoldersFrom(nullptr, program_.string()), 1);
  app::DXFOverlayToolbox_SetDefaultCorrespondenceFile();
  qntest::SwitchCarryoverOn(program_);
  const fs::path square = fs::path(QN_TEST_DATA_DIR) / "dxf" / "overlay" / "square.dxf";
  ASSERT_TRUE(fs::exists(square));
  const fs::path folder = program_ / "LiveImageOverlays" / "DXF";
  fs::create_directories(folder);
  const char* names[3] = {"Bracket", "Plate", "Flange"};
  app::OverlayToolboxState& state = app::DXFOverlayToolbox_State();
  state = app::OverlayToolboxState{};
  for (int k = 0; k < 3; ++k) {
    const fs::path drawing = program_ / (std::string(names[k]) + ".dxf");
    fs::copy_file(square, drawing, fs::copy_options::overwrite_existing);
    state.buttons[k].name = app::Utf8ToUtf16(names[k]);
    state.buttons[k].dxfFile = app::Utf8ToUtf16(drawing.string());
  }
  std::ofstream(folder / "DXFOverlayToolbox.sav", std::ios::binary) << app::DXFOverlayToolbox_WriteText();
  std::ofstream(folder / "DXFOverlayToolboxCorrespondenceFile.txt", std::ios::binary)
      << "BR-100," << (program_ / "Bracket.dxf").string() << "\r\n"
      << "PL-200," << (program_ / "Plate.dxf").string() << "\r\n"
      << "FL-300," << (program_ / "Flange.dxf").string() << "\r\n";
  state = app::OverlayToolboxState{};

  auto results = Run(
      qntest::ToolboxScript() +
      // Tools is the eighth menu of the main window; the Overlay Toolbox its
      // third item.
      "tools_menu() { focus \"$main\" && bar_keys \"$main\" Right Right Right Right Right Right Right Down Down Down Return; }\n"
      "popup() {\n"
      "  for w in $(xdotool search --onlyvisible --pid \"$pid\" 2>/dev/null); do\n"
      "    xwininfo -id \"$w\" 2>/dev/null | grep -q 'Override Redirect State: yes' && { echo \"$w\"; return 0; }\n"
      "  done\n"
      "  return 1\n"
      "}\n"
      "cd / && \"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "tools_menu\n"
      "if t=$(find_dialog '^Overlay Toolbox$'); then\n"
      "  note toolbox open\n"
      "  xdotool windowmove --sync \"$t\" 820 60; wait_keys \"$t\"\n"
      "  shot presets \"$t\"\n"
      "  xdotool mousemove --window \"$t\" " + places.QuickLoad() + " click 1\n"
      "  xdotool type --delay 30 FL-300\n"
      "  wait_colour \"$main\" FF0000 200 && note overlay red\n"
      // Live video brought the main window to the front.
      "  focus \"$t\"; xdotool windowraise \"$t\"\n"
      "  shot loaded \"$t\"\n"
      "  xdotool mousemove --window \"$t\" " + places.Row(0) + " click 3\n"
      "  if wait_menu && m=$(popup); then\n"
      "    note popup open\n"
      "    capture \"$out/popup.ppm\" \"$m\"\n"
      // A click beside the menu, on the toolbox's bare background, closes it.
      "    xdotool mousemove --window \"$t\" " + places.Bare() + " click 1; wait_no_menu\n"
      "  fi\n"
      "fi\n"
      "exit_unsaved\n",
      {"QN_VIDEO_BACKEND=sim", "QN_VIDEOSIM_DEVICES=Bench camera"});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "toolbox"), "open") << output;
  EXPECT_EQ(One(results, "overlay"), "red") << output;
  EXPECT_EQ(One(results, "popup"), "open") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // Dark ink (the button texts) in the three preset rows, none in the fourth.
  auto ink = [&](const qntest::Image& shot, int k) {
    int n = 0;
    for (int y = places.Top(k, 4); y < places.Top(k, 4) + places.Height(4); ++y)
      for (int x = places.Left(4); x < places.Left(4) + places.Width(4); ++x)
        n += shot.At(x, y) != 0xFFFFFFFFu && qntest::Luma(shot.At(x, y)) < 80;
    return n;
  };
  qntest::Image presets, loaded;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "presets.ppm", &presets)) << output;
  for (int k = 0; k < 3; ++k) EXPECT_GT(ink(presets, k), 10) << "row " << k << " shows no name";
  EXPECT_EQ(ink(presets, 3), 0) << "an empty preset shows ink";
  ASSERT_TRUE(qntest::ReadPpm(out_ / "loaded.ppm", &loaded)) << output;
  EXPECT_GT(ink(loaded, 3), 10) << "the drawing loaded by key is a fourth preset";

  // The pop-up: of its three items only the last, "&Remove Button Contents",
  // is in dark ink; the two greyed ones above it are not.
  qntest::Image popup;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "popup.ppm", &popup)) << output;
  int firstDark = -1;
  for (int y = 0; y < popup.height && firstDark < 0; ++y)
    for (int x = 0; x < popup.width; ++x)
      if (qntest::Luma(popup.At(x, y)) < 60 && x > 2 && x < popup.width - 3 && y > 2 && y < popup.height - 3) {
        firstDark = y;
        break;
      }
  EXPECT_GT(firstDark, popup.height * 3 / 5) << "a greyed item is in dark ink (first dark row " << firstDark
                                               << " of " << popup.height << ")";

  // The drawing loaded by key is the first preset in the file written at the exit.
  const std::string saved = qntest::ReadAll(folder / "DXFOverlayToolbox.sav");
  const std::size_t flange = saved.find("\r\nFlange\r\n"), bracket = saved.find("\r\nBracket\r\n");
  ASSERT_NE(flange, std::string::npos) << saved.substr(0, 400);
  ASSERT_NE(bracket, std::string::npos);
  EXPECT_LT(flange, bracket);

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "loaded.ppm", artefacts / "overlay_toolbox_window.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

}  // namespace
