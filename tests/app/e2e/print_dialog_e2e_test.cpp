// File > Print image... with a long output path: the print dialog opens
// wide enough to show the whole path of its output file, from its start,
// instead of a field scrolled to the path's end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/program_on_screen.h"

namespace {

class PrintDialogOnScreen : public qntest::ProgramOnScreen {
 protected:
  void SetUp() override {
    ProgramOnScreen::SetUp();
    if (!IsSkipped()) MakeProgramFolder(bin_ / "qnZozuza");
  }
};

TEST_F(PrintDialogOnScreen, OutputFieldHoldsTheWholePath) {
  // The dialog offers "print.pdf" in the home folder.
  const std::filesystem::path home = dir_ / "home-folder-of-a-user-with-a-rather-long-name";
  std::filesystem::create_directories(home);
  const std::string path = (home / "print.pdf").string();
  auto results = Run(
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      // File's fourth item, two up from its last.
      "open_menu 20 8; xdotool key Up Up Return\n"
      "if p=$(find_dialog '^Print$'); then\n"
      "  shot print \"$p\"\n"
      "  note width \"$(identify -format %w \"$out/print.ppm\")\"\n"
      "  closes '^Print$' xdotool key Escape\n"
      "fi\n"
      "focus \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"HOME=" + home.string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "exit"), "0") << output;
  // The path's characters take at least six pixels each in the dialog's
  // font; the dialog as Qt lays it out is narrower than that.
  const int width = std::atoi(One(results, "width").c_str());
  EXPECT_GE(width, static_cast<int>(path.size()) * 6) << path << "\n" << output;
}

}  // namespace
