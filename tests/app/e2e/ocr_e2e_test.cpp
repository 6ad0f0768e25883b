// An OCR step made and run as a new user would, on a virtual X server:
// Ctrl+O opens a picture of "AB12" drawn by the test; in the Program
// Toolbox a Data File step opens a results file, then an "OCR" step gets
// its ROI by "Set" and two clicks and a library in an empty folder. The
// first Run asks for each character ("OCR - Unknown Character": the
// character and Enter) and then whether to save the library (Yes); the
// second Run asks nothing, reads "AB12" and leaves the ROI drawn. The
// boxes the "OCR - Unknown Character" dialog raises take a real click and
// real keys, and the keyboard comes back to the dialog after them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "generalsteps/ids.h"
#include "imagesteps/ids_ocr.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "support/block_font.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

constexpr std::uint32_t kBackground = 0xEBEBEB;  // grey 235

// Script lines: an OCR step at quick button `position` with `library`, its
// ROI dragged on the main image from (120, 140) to (540, 380).
std::string OcrStep(int position, const fs::path& library) {
  auto in = [](const char* dialog, int id, int dx = 4, int dy = 5) { return qntest::In(dialog, id, dx, dy); };
  const std::string radio = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepOcr));
  return "selector " + std::to_string(position) + " \"" + radio + "\" '^OCR Settings$' && {\n"
      "  xdotool windowmove --sync \"$d\" 0 0\n"
      "  set_field \"$d\" \"" + in(app::kOcrDialog, app::kOcrLibrary) + "\" '" + library.string() + "'\n"
      "  click \"$d\" \"" + in(app::kOcrDialog, app::kOcrSet, 20, 6) + "\"\n"
      "  aside 600; draw_roi 120 140 540 380\n"
      "  xdotool windowmove --sync \"$d\" 0 0\n"
      "  click_away \"$d\" \"" + in(app::kOcrDialog, 1, 20, 6) + "\" '^OCR Settings$'\n"
      "  focus \"$s\"; xdotool key Return; wait_gone '^Program Toolbox: Select Tool$'\n"
      "}\n";
}

class OcrOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(OcrOnVirtualScreen, ATaughtLibraryReadsTheSecondRunWithoutAsking) {
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder("/proc/self/exe");
  const fs::path picture = dir_ / "ab12.bmp", results_file = dir_ / "results.txt", libraries = dir_ / "libraries";
  fs::create_directories(libraries);
  ImageBuffer* image = qntest::BlockTextImage("AB12", 8, 640, 480, 200, 200);
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(image, picture.c_str()), 0);
  NXR_DestroyImageBuffer(image);
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);

  auto in = [](const char* dialog, int id, int dx = 4, int dy = 5) { return qntest::In(dialog, id, dx, dy); };
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n" +
      qntest::OpenImageFile(picture) +
      "open_toolbox\n" +
      qntest::DataFileStep(0, results_file) +
      OcrStep(1, libraries / "chars") +
      "iterations 1\n"
      "run_start\n"
      // One question per character, each a window of its own.
      "for c in A B 1 2; do\n"
      "  if u=$(find_window '^OCR - Unknown Character$'); then\n"
      "    note asked \"$c\"; focus \"$u\"; xdotool type \"$c\"; xdotool key Return; wait_closed \"$u\"\n"
      "  fi\n"
      "done\n"
      "if c=$(find_dialog '^Confirm$'); then note confirm yes; xdotool key Return; fi\n"
      "wait_text AB12 '" + results_file.string() + "'; run_end\n"
      "rm -f '" + results_file.string() + "'\n"
      // The second run leaves its drawing on the shown image.
      "focus \"$t\"; bar_keys \"$t\" Right Right Down Return\n"
      "if o=$(find_dialog '^Program Toolbox Options$'); then\n"
      "  click \"$o\" \"" + in(app::kOptionsDialog, app::kOptRemoveAnnotations) + "\"\n"
      "  xdotool key Return; wait_gone '^Program Toolbox Options$'\n"
      "fi\n"
      // A question would hold the run: it ends having asked nothing.
      "run_start; wait_text AB12 '" + results_file.string() + "'; run_end\n"
      "if is_shown '^OCR - Unknown Character$'; then note asked again; fi\n"
      "xdotool mousemove 1200 900; wait_pixel_not 300 140 EBEBEB; shot ran\n"
      "convert \"$out/ran.ppm\" 'png:" + (artefacts / "ocr_second_run.png").string() + "'\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  for (const char* step : {"settings0", "settings1"}) EXPECT_EQ(One(results, step), "open") << step << "\n" << output;
  EXPECT_EQ(results["asked"], (std::vector<std::string>{"A", "B", "1", "2"})) << output;
  EXPECT_EQ(One(results, "confirm"), "yes") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  EXPECT_EQ(qntest::ReadAll(results_file), "AB12\r\n") << output;
  EXPECT_EQ(qntest::ReadAll(libraries / "chars.OCL").substr(0, 3), "4\r\n");
  EXPECT_TRUE(fs::is_directory(libraries / "chars"));
  for (const char* bitmap : {"0.bmp", "1.bmp", "2.bmp", "3.bmp"}) EXPECT_TRUE(fs::exists(libraries / "chars" / bitmap));

  // The ROI's outline along the first click's row, the picture untouched inside it.
  Image ran;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "ran.ppm", &ran)) << output;
  int outline = 0;
  for (int x = 130; x < 530; ++x) outline += ran.At(x, 140) != kBackground;
  EXPECT_GT(outline, 300) << "no ROI edge along the first click's row";
  EXPECT_EQ(ran.At(150, 170), kBackground) << "inside the ROI";
}

// The dialog's own boxes on a real desktop: OK with the field empty gives
// "ERROR!", answered by a click on its button, and the keyboard is back in
// the dialog; Abort asks "Confirm", whose No (Escape) keeps the dialog and
// whose Yes (Return) aborts the run. Both boxes used to take neither.
TEST_F(OcrOnVirtualScreen, TheUnknownCharacterDialogsBoxesTakeAClickAndKeys) {
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder("/proc/self/exe");
  const fs::path picture = dir_ / "ab.bmp", libraries = dir_ / "libraries";
  fs::create_directories(libraries);
  ImageBuffer* image = qntest::BlockTextImage("AB", 8, 640, 480, 200, 200);
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(image, picture.c_str()), 0);
  NXR_DestroyImageBuffer(image);

  auto in = [](const char* dialog, int id, int dx = 4, int dy = 5) { return qntest::In(dialog, id, dx, dy); };
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n" +
      qntest::OpenImageFile(picture) +
      "open_toolbox\n" +
      OcrStep(0, libraries / "chars") +
      "iterations 1\n"
      "run_start\n"
      "u=$(find_window '^OCR - Unknown Character$') || note asked none\n"
      "focus \"$u\"; xdotool key Return\n"
      // The error box's only button sits at its bottom right.
      "if e=$(find_dialog '^ERROR!$'); then note error found\n"
      "  eval \"$(xdotool getwindowgeometry --shell \"$e\")\"; note box \"$X $Y $WIDTH $HEIGHT\"; shot box\n"
      "  g=$(geometry \"$e\"); w=${g%x*}; h=${g#*x}\n"
      "  xdotool mousemove --window \"$e\" $((w - 50)) $((h - 24)) click 1; wait_closed \"$e\"\n"
      "  if is_shown '^ERROR!$'; then note error stays; xdotool key Return; fi\n"
      "fi\n"
      // No focus given: typed where the keyboard went back to.
      "wait_keys \"$u\"; xdotool type A; xdotool key Return; wait_closed \"$u\"\n"
      "u=$(find_dialog '^OCR - Unknown Character$') || note asked none\n"
      // The next question, a window of its own, as a desktop gives it the keyboard.
      "focus \"$u\"; click \"$u\" \"" + in(app::kOcrUnknownDialog, app::kOcrAbort, 20, 6) + "\"\n"
      "if c=$(find_dialog '^Confirm$'); then note no found; xdotool key Escape; wait_closed \"$c\"; fi\n"
      "if is_shown '^Confirm$'; then note no stays; xdotool key Escape; fi\n"
      "if is_shown '^OCR - Unknown Character$'; then note dialog kept; fi\n"
      "focus \"$u\"; click \"$u\" \"" + in(app::kOcrUnknownDialog, app::kOcrAbort, 20, 6) + "\"\n"
      "if c=$(find_dialog '^Confirm$'); then note yes found; xdotool key Return; wait_closed \"$c\"; fi\n"
      "wait_gone '^OCR - Unknown Character$'\n"
      "if is_shown '^OCR - Unknown Character$'; then note dialog stays; fi\n"
      // The taught A is asked to be saved at the run's end.
      "if c=$(find_dialog '^Confirm$'); then note save asked; xdotool key Return; wait_closed \"$c\"; fi\n"
      "run_end\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "settings0"), "open") << output;
  EXPECT_EQ(One(results, "asked"), "(none)") << output;
  EXPECT_EQ(One(results, "error"), "found") << output;
  EXPECT_EQ(One(results, "no"), "found") << output;
  EXPECT_EQ(One(results, "dialog"), "kept") << "No keeps the dialog open\n" << output;
  EXPECT_EQ(One(results, "yes"), "found") << output;
  EXPECT_EQ(One(results, "save"), "asked") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;
  // A typed after the error box went to the dialog and was taught.
  EXPECT_EQ(qntest::ReadAll(libraries / "chars.OCL"), "1\r\n0\r\nA\r\n");

  // The box showed on top, its message drawn.
  int x = 0, y = 0, w = 0, h = 0;
  ASSERT_EQ(std::sscanf(One(results, "box").c_str(), "%d %d %d %d", &x, &y, &w, &h), 4) << output;
  Image shot;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "box.ppm", &shot)) << output;
  int ink = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) ink += qntest::Luma(shot.At(i, j)) < 100;
  EXPECT_GT(ink, 100) << "no text in the box at " << One(results, "box");
}

}  // namespace
