// A COMM Port Output step built in the Program Toolbox as a user does, on
// a virtual X server: data-output port 2 is enabled and stands on a socat
// pair; step 1 becomes "COMM Port Output" sending "START" with CR LF on
// COM2, one iteration, and Run. The peer reads exactly START CR LF; the settings opened
// again show COM2 and START, kept as a screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/io/port_fixture.h"
#include "generalsteps/ids_devices.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "support/virtual_screen.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_record.h"

namespace {

namespace fs = std::filesystem;
using qntest::Image;

class CommPortStepOnVirtualScreen : public qntest::ProgramOnScreen {};

// Dark pixels (text) inside a control of the dialog shown at the top left
// of `shot`, found from its template.
int DarkPixelsIn(const Image& shot, int id) {
  plat::DialogTemplate t;
  if (!plat::FindDialogTemplate(app::kCommPortDialog, &t)) return 0;
  const long units = plat::GetDialogBaseUnits();
  const int bx = static_cast<int>(plat::LoWord(static_cast<plat::WParam>(units)));
  const int by = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units)));
  int x = 0, y = 0, w = 0, h = 0;
  for (const plat::DialogItem& item : t.items)
    if (item.id == id) x = item.x * bx / 4, y = item.y * by / 8, w = item.cx * bx / 4, h = item.cy * by / 8;
  int dark = 0;
  for (int j = y + 2; j < y + h - 2 && j < shot.height; ++j)
    for (int i = x + 2; i < x + w - 2 && i < shot.width; ++i) {
      const std::uint32_t p = shot.At(i, j);
      if (((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100) ++dark;
    }
  return dark;
}

TEST_F(CommPortStepOnVirtualScreen, AStringStepSendsStartWithCrLfToComTwo) {
  if (::access("/usr/bin/socat", X_OK) != 0) GTEST_SKIP() << "socat is not installed";
  MakeProgramFolder("/proc/self/exe");
  // Port 1 unused, port 2 at 9600 baud with no delay.
  fs::remove(program_ / "qnZoZuza.cpo");
  std::ofstream(program_ / "qnZoZuza.cpo", std::ios::binary)
      << "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n0\r\n9600,n,8,1\r\n0\r\n"
         "1\r\n9600,n,8,1\r\n0\r\n";
  app::test::PtyPort peer(dir_, 2);
  ASSERT_TRUE(peer.ok());
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);

  auto in = [](int id) { return qntest::In(app::kCommPortDialog, id); };
  const std::string radio = qntest::In(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepComPortOutput));
  const std::string settings = "'^Output to COMM Port - Settings$'";
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "open_toolbox\n"
      "selector 0 \"" + radio + "\" " + settings + " && {\n"
      "  click \"$d\" \"" + in(app::kCpPortSpin) + "\"\n"  // the upper arrow: COM1 to COM2
      "  set_field \"$d\" \"" + in(app::kCpString) + "\" START\n"
      "  click \"$d\" \"" + in(app::kCpCrLf) + "\"\n"
      "  ok_both " + settings + "; }\n"
      "iterations 1\n"
      "run_program\n"
      "selector 0 \"" + radio + "\" " + settings + " && {\n"
      "  shot reopened \"$d\"\n"
      "  convert \"$out/reopened.ppm\" 'png:" + (artefacts / "comm_port_output_settings.png").string() + "'\n"
      "  xdotool key Escape; wait_gone " + settings + "\n"
      "  focus \"$s\"; xdotool key Escape; wait_gone '^Program Toolbox: Select Tool$'; }\n"
      "exit_unsaved\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + (out_ / "geometry").string(), "QN_COM2=" + (dir_ / "com2A").string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "settings0"), "open") << output;
  EXPECT_EQ(peer.Read(), "START\r\n") << output;

  Image reopened;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "reopened.ppm", &reopened)) << output;
  EXPECT_GT(DarkPixelsIn(reopened, app::kCpPort), 20) << "no port name shown";
  EXPECT_GT(DarkPixelsIn(reopened, app::kCpString), 20) << "no string shown";
}

}  // namespace
