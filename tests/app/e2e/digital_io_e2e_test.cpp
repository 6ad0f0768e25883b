// A station with one simulated PCI-DIO24 whose input 2 goes high a second
// after the program starts: Inputs/Outputs > Test digital inputs... shows
// channel 2 at 1 (its value differs from channels 3 and 4, which read 0
// alike), and Set digital outputs... ticking channel 9 writes it high on
// the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "io/ids.h"
#include "platform/dialogs.h"
#include "support/dialog_points.h"
#include "support/program_on_screen.h"

namespace {
namespace fs = std::filesystem;

class DigitalIoOnScreen : public qntest::ProgramOnScreen {};

struct Cell {
  int x = 0, y = 0, w = 0, h = 0;
};

// A test dialog's value cell of a channel, in the dialog window's pixels.
Cell ValueCell(int channel) {
  std::istringstream a(qntest::DialogPoint(app::kTestDigitalInputsDialog, app::kDioValueBase + channel, 0, 0, 0, 0));
  Cell c;
  a >> c.x >> c.y;
  plat::DialogTemplate t;
  plat::FindDialogTemplate(app::kTestDigitalInputsDialog, &t);
  const long units = plat::GetDialogBaseUnits();
  c.w = 16 * static_cast<int>(plat::LoWord(static_cast<plat::WParam>(units))) / 4;
  c.h = 9 * static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units))) / 8;
  return c;
}

bool SameCell(const qntest::Image& img, Cell a, Cell b) {
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x)
      if (img.At(a.x + x, a.y + y) != img.At(b.x + x, b.y + y)) return false;
  return true;
}

int DarkPixels(const qntest::Image& img, Cell c) {
  int dark = 0;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) dark += qntest::Luma(img.At(c.x + x, c.y + y)) < 100;
  return dark;
}

TEST_F(DigitalIoOnScreen, TheTestDialogsShowInputTwoHighAndSetOutputNine) {
  MakeProgramFolder(bin_ / "qnZozuza");
  ASSERT_TRUE(fs::exists(bin_ / "libCBW64.so")) << "the board simulator is not built";
  std::ofstream(program_ / "qnZoZuza.dio", std::ios::binary)
      << "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n1\r\n0\r\n";
  const fs::path log = out_ / "dio.log";
  const std::string nine =
      qntest::DialogPoint(app::kSetDigitalOutputsDialog, app::kDioValueBase + 9, 0, 0, 5, 5);
  // The cells of channels 2 and 3, "x y w h" in the inputs dialog: they
  // differ once the dialog, refreshing, shows input 2 high.
  auto cell = [](int channel) {
    const Cell c = ValueCell(channel);
    return std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.w) + " " + std::to_string(c.h);
  };
  auto results = Run(
      "cells_differ() { [ \"$(region \"$d\" " + cell(2) + ")\" != \"$(region \"$d\" " + cell(3) + ")\" ]; }\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      // Inputs/Outputs is the tenth menu; its first item tests the inputs.
      "io_menu() { bar_keys \"$main\" Right Right Right Right Right Right Right Right Right Down \"$@\"; }\n"
      "io_menu Return\n"
      "if d=$(find_dialog '^Test Digital Inputs$'); then\n"
      "  note inputs open\n"
      "  await \"$event_wait\" 'input 2 shown high' cells_differ; shot inputs \"$d\"\n"
      "  xdotool key Escape\n"
      "else note inputs none; fi\n"
      "wait_gone '^Test Digital Inputs$'\n"
      "io_menu Down Return\n"
      "if d=$(find_dialog '^Set Digital Outputs$'); then\n"
      "  note outputs open; xdotool mousemove --window \"$d\" " + nine + " click 1 key Escape\n"
      "else note outputs none; fi\n"
      "wait_gone '^Set Digital Outputs$'\n"
      "wait_keys \"$main\"; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n",
      {"QN_DIOBOARD_INPUTS=0:2:1:1000", "QN_DIOBOARD_LOG=" + log.string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "inputs"), "open") << output;
  EXPECT_EQ(One(results, "outputs"), "open") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  qntest::Image inputs;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "inputs.ppm", &inputs)) << output;
  const Cell two = ValueCell(2), three = ValueCell(3), four = ValueCell(4);
  ASSERT_GT(two.w, 0);
  EXPECT_GT(DarkPixels(inputs, two), 3) << "no value shown for channel 2";
  EXPECT_TRUE(SameCell(inputs, three, four)) << "channels 3 and 4 both read 0";
  EXPECT_FALSE(SameCell(inputs, two, three)) << "channel 2 does not read differently from channel 3";

  std::ifstream written(log);
  std::string line, writes;
  while (std::getline(written, line)) writes += line.substr(0, line.rfind(' ')) + "\n";
  EXPECT_NE(writes.find("bit 0 9 1\n"), std::string::npos) << "board writes:\n" << writes;
}

}  // namespace
