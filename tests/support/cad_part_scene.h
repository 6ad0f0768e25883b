// The scene of the CAD auto pass/fail and auto-align end-to-end tests: the
// camera simulator shows a still frame, a dark rectangle (the part) on
// white; its drawing is a DXF rectangle of the same size in millimetres, at
// 5 micrometres a pixel from the carry-over setup; beside it the drawing's
// ".APF" file holds one control section across each side. Also the script
// steps that read the drawing in the Live Image Overlay sheet's CAD Overlay
// dialog and run live video until the overall verdict shows.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "drawing/settings.h"
#include "cad/ids.h"
#include "calibration/calibration.h"
#include "common/folders.h"
#include "common/log.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"
#include "settings/units.h"
#include "support/carryover_on.h"
#include "support/dialog_points.h"
#include "support/image_fixtures.h"
#include "support/measurement_sheet.h"
#include "support/program_on_screen.h"
#include "support/virtual_screen.h"

namespace qntest {

constexpr int kFrameWidth = 640, kFrameHeight = 480;

// The part's box on the screen: the dark pixels about the frame's middle
// as the main window shows it (clear of the menu band's text above and the
// status line below).
struct ScreenBox {
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
inline ScreenBox DarkBox(const Image& shot) {
  auto dark = [](std::uint32_t c) { return ((c >> 16) & 0xFF) < 80 && ((c >> 8) & 0xFF) < 80 && (c & 0xFF) < 80; };
  ScreenBox b;
  for (int y = 100; y < 450; ++y)
    for (int x = 100; x < 540; ++x)
      if (dark(shot.At(x, y))) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
      }
  return b;
}
// The part: 200 x 120 pixels about the frame's centre, as the drawing's
// 1.0 x 0.6 mm rectangle about its own centre maps at 5 micrometres a pixel.
constexpr int kPartWidth = 200, kPartHeight = 120;
constexpr float kMetresPerPixel = 5e-6f;
// The PASS and FAIL pens' default colours.
constexpr const char* kPassGreen = "29CD32";
constexpr const char* kFailRed = "FF0000";

// White, with the dark part `shift` pixels right and up of the centre, its
// right side `widen` pixels further right.
inline bool WritePartFrame(const std::filesystem::path& path, int shift = 0, int widen = 0) {
  std::vector<unsigned char> rgb(static_cast<size_t>(kFrameWidth) * kFrameHeight * 3, 255);
  const int left = (kFrameWidth - kPartWidth) / 2 + shift, bottom = (kFrameHeight - kPartHeight) / 2 + shift;
  for (int y = bottom; y < bottom + kPartHeight; ++y)
    for (int x = left; x < left + kPartWidth + widen; ++x)
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * kFrameWidth + x) * 3 + k] = 40;
  return WriteRgbBitmap(path.string(), rgb, kFrameWidth, kFrameHeight);
}

// The part's outline in millimetres about (0, 0), four LINEs.
inline void WritePartDrawing(const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  const double corners[5][2] = {{-0.5, -0.3}, {0.5, -0.3}, {0.5, 0.3}, {-0.5, 0.3}, {-0.5, -0.3}};
  for (int i = 0; i < 4; ++i)
    out << "0\nLINE\n8\n0\n10\n" << corners[i][0] << "\n20\n" << corners[i][1] << "\n30\n0.0\n11\n"
        << corners[i + 1][0] << "\n21\n" << corners[i + 1][1] << "\n31\n0.0\n";
  out << "0\nENDSEC\n0\nEOF\n";
}

// The drawing's control sections as the current version writes them: one
// at the middle of each side, oriented outwards (so its search runs from
// the dark part to the white), +`tolerance` / -`tolerance` mm (written with
// five decimals), the deviation's side code 0, used for pass/fail by edge
// and, where `autoAlign`, for auto-align aligned to CAD; no output. Then
// the defaults for new sections (the same tolerances and auto-align use),
// auto-align mode 0 ("XY and Rotation") and "hide all" off.
inline void WritePartSections(const std::filesystem::path& path, const std::string& tolerance, bool autoAlign) {
  std::ofstream out(path, std::ios::binary);
  out << "Quarnel(r) ZoZuza\r\nCAD Auto Pass/Fail Data\r\n\r\nVersion 17.06(r) 21/May./2025\r\n"
         "written by the end-to-end test\r\n\r\n4\r\n";
  const char* centres[] = {"-0.50000  0.00000", "0.50000  0.00000", "0.00000  0.30000", "0.00000  -0.30000"};
  const char* angles[] = {"180.00000", "0.00000", "90.00000", "270.00000"};
  // side, auto-align, its mode and datum, pass/fail, its mode and datum,
  // buffer flag and number, output, data group, absolute value.
  const std::string flags = autoAlign ? "  0 1 0 1 1 0 1 0 0 0 1 0 \r\n" : "  0 0 0 1 1 0 1 0 0 0 1 0 \r\n";
  for (int i = 0; i < 4; ++i)
    out << centres[i] << "  " << tolerance << "  " << tolerance << "  " << angles[i] << flags;
  out << tolerance << "\r\n" << tolerance << "\r\n";
  for (int value : {1, autoAlign ? 1 : 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0}) out << value << "\r\n";
}

// Clicks the sheet's Overlay page and the CAD Overlay dialog (whose client
// begins below its menu band) at their controls.
inline std::string OnOverlayPage(int id, int dx, int dy) {
  return DialogPoint(app::kLiveOverlayOverlayPage, id, SheetPageLeft(), SheetPageTop(), dx, dy);
}
inline std::string OnCadDialog(int id, int dx, int dy) {
  return DialogPoint(app::kCadOverlayDialog, id, 0, plat::GetSystemMetrics(plat::kSmCyMenu), dx, dy);
}

// Script lines (after the toolbox and sheet scripts, with $main found) that
// open the sheet, read `drawing` in the CAD Overlay dialog through File >
// Read-in CAD file..., switch "Enable Auto Pass/Fail" on and close both.
// Notes "cad" open or none and "open" none when no file dialog came. With
// `addWhenFreezing` it also notes "box" shown when an error box came with
// the read, takes the dialog's picture ("dialog") and switches "Add overlay
// when freezing image" on.
inline std::string ReadDrawingScript(const std::string& drawing, bool addWhenFreezing) {
  return "if sheet 1; then\n"
         "  click \"$d\" \"" + OnOverlayPage(app::kLoCadButton, 10, 5) + "\"\n"
         "  if c=$(find_dialog '^CAD Overlay$'); then\n"
         "    note cad open\n"
         "    bar_keys \"$c\" Down Return\n"
         "    if find_dialog '^Open a CAD file$' > /dev/null; then\n"
         "      enter_file '^Open a CAD file$' '" + drawing + "'\n"
         "    else note open none; fi\n"
         "    focus \"$c\"\n" +
         (addWhenFreezing ? "    wait_colour \"$c\" FF0000 100; is_shown '^ERROR!$' && note box shown\n"
                          : "    wait_colour \"$c\" FF0000 100\n") +
         "    click \"$c\" \"" + OnCadDialog(app::kCoAutoPassFail, 6, 5) + "\"\n" +
         (addWhenFreezing ? "    shot dialog \"$c\"\n" : "") +
         "    closes '^CAD Overlay$' click \"$c\" \"" + OnCadDialog(app::kCoOk, 10, 5) + "\"\n"
         "  else note cad none; fi\n" +
         (addWhenFreezing ? "  focus \"$d\"\n"
                            "  click \"$d\" \"" + OnOverlayPage(app::kLoAddWhenFreezing, 6, 5) + "\"\n"
                            "  closes '^Live Image Overlay$' xdotool key Return\n"
                          : "  focus \"$d\"; closes '^Live Image Overlay$' xdotool key Return\n") +
         "fi\n";
}

// The frame shows at the main window's top-left, below its menu band; the
// overall verdict's corner is the top-right of the 640 x 480 image, which
// no band or section and no line of the drawing reaches.
constexpr const char* kFrameOnScreen = "640x500+0+0";
constexpr const char* kVerdictCorner = "120x60+520+0";

// Script functions: `live_until COLOUR N [GONE]` runs live video until
// COLOUR shows in the verdict's corner and no GONE is left in the frame
// (noting "live_N" yes), then the click that
// freezes the frame; the sheet, opened after it, shows the click handled,
// and the frame is taken ("N") with the sheet aside, noting the PASS green
// and FAIL red pixels over the frame ("green_N", "red_N") and in the corner
// ("corner_green_N", "corner_red_N").
inline std::string LiveUntilVerdictScript() {
  const std::string image = kFrameOnScreen, corner = kVerdictCorner;
  return "in_corner() { [ \"$(colour_count root \"$1\" " + corner + ")\" -ge \"$2\" ]; }\n"
         // No GONE left: the verdict of a new frame, not one drawn over
         // the last frozen frame's burnt-in results.
         "verdict_of_new_frame() { in_corner \"$1\" 40 && { [ -z \"$2\" ] ||"
         " [ \"$(colour_count root \"$2\" " + image + ")\" -eq 0 ]; }; }\n"
         "live_until() {\n"
         "  focus \"$main\"; xdotool key ctrl+l\n"
         "  await \"$event_wait\" \"colour $1 in the corner\" verdict_of_new_frame \"$1\" \"$3\" && note live_$2 yes\n"
         "  xdotool mousemove 500 400 click 1\n"
         "  if sheet \"$2\"; then\n"
         "    shot \"$2\"\n"
         "    note green_$2 \"$(colour_count root " + kPassGreen + " " + image + ")\"\n"
         "    note red_$2 \"$(colour_count root " + kFailRed + " " + image + ")\"\n"
         "    note corner_green_$2 \"$(colour_count root " + kPassGreen + " " + corner + ")\"\n"
         "    note corner_red_$2 \"$(colour_count root " + kFailRed + " " + corner + ")\"\n"
         "    closes '^Live Image Overlay$' xdotool key Escape\n"
         "  fi\n"
         "}\n";
}

// The station of these tests: the program folder with the simulated camera
// configured, and millimetres at 5 micrometres a pixel with auto pass/fail
// not yet switched on in the carry-over setup the next start reads.
class CadPartOnScreen : public ProgramOnScreen {
 protected:
  void MakePartStation() {
    // First, before anything measures text.
    plat::InitWindowing();
    ASSERT_EQ(NXR_Initialize(), 0);
    MakeProgramFolder(bin_ / "qnZozuza",
                      "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nx\n\n"
                      "DIRECTX_VIDEO_ACQUISITION_DEVICE\n1\n1\n0\n0\n0\n");
    app::Units_SetUnits(app::kUnitMillimeter, app::kAngleDegrees);
    app::Calibration_SetCoefficients({kMetresPerPixel, kMetresPerPixel});
    app::APF_SetEnabled(0);
    SwitchCarryoverOn(program_);
  }

  // The same, with the carry-over setup naming the program's own folders
  // and keeping the session log on, so that the texts of message boxes and
  // status lines can be read from the log afterwards.
  void MakeLoggedPartStation() {
    ASSERT_EQ(app::App_InitFoldersFrom(nullptr, program_.string()), 1);
    app::Log_SetLoggingOn(1);
    MakePartStation();
    app::Log_SetLoggingOn(0);
  }

  // What ReadDrawingScript with `addWhenFreezing` notes when all went well.
  void ExpectDrawingRead(const std::map<std::string, std::vector<std::string>>& results) {
    EXPECT_EQ(One(results, "sheet1"), "open") << output;
    EXPECT_EQ(One(results, "cad"), "open") << output;
    EXPECT_EQ(One(results, "open"), "(none)") << output;
    EXPECT_EQ(One(results, "box"), "(none)") << "a box came with the drawing's read\n" << output;
  }

  // The screenshots named, kept in the artefact folder as PREFIX_NAME.ppm.
  void KeepShots(const std::string& prefix, std::initializer_list<const char*> names) {
    const std::filesystem::path artefacts = ArtefactFolder(bin_);
    std::filesystem::create_directories(artefacts);
    for (const char* name : names) {
      std::error_code ignored;  // the pictures are for people to look at
      std::filesystem::copy_file(out_ / (std::string(name) + ".ppm"), artefacts / (prefix + "_" + name + ".ppm"),
                                 std::filesystem::copy_options::overwrite_existing, ignored);
    }
  }
};

}  // namespace qntest
