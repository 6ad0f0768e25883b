// The program's DDE server on a virtual X server: a client on the server's
// socket asks "Measure" for the item Width; the "Quarnel ZoZuza DDE Server"
// window shows with its label, "3.25" is typed into it and sent, and the
// client reads "3.25" with CR LF (the window is kept as a screenshot).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datagroups/window_ids.h"
#include "platform/dialogs.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"

namespace {

namespace fs = std::filesystem;

class DdeServerOnScreen : public qntest::ProgramOnScreen {};

TEST_F(DdeServerOnScreen, AMeasureRequestIsAnsweredWithWhatTheUserSends) {
  MakeProgramFolder(bin_ / "qnZozuza");
  const fs::path reply = out_ / "reply";
  auto in = [](int id, int dx = 4, int dy = 5) { return qntest::In(app::kDdeMeasurementDialog, id, dx, dy); };
  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "wait_keys \"$main\"; wait_drawn\n"
      "sock=\"$XDG_RUNTIME_DIR/qnZozuza-dde.sock\"\n"
      "has_socket() { [ -S \"$sock\" ]; }\n"
      "await \"$event_wait\" \"the DDE server's socket\" has_socket\n"
      // The client waits for the reply until the server closes.
      "printf 'Measure\\tWidth\\n' | socat -t 600 - UNIX-CONNECT:\"$sock\" > '" + reply.string() + ".part' &\n"
      "client=$!\n"
      "if w=$(find_dialog '^Quarnel ZoZuza DDE Server$'); then\n"
      "  note window shown; shot window \"$w\"\n"
      "  set_field \"$w\" \"" + in(app::kDdeMeasurementText) + "\" 3.25\n"
      "  click \"$w\" \"" + in(plat::kIdOk, 10, 5) + "\"; wait_gone '^Quarnel ZoZuza DDE Server$'\n"
      "else note window none; note_visible; fi\n"
      "client_done() { ! kill -0 $client 2>/dev/null; }\n"
      "await \"$event_wait\" \"the DDE client's reply\" client_done\n"
      "mv '" + reply.string() + ".part' '" + reply.string() + "'\n"
      // Leaving measurement mode first keeps the exit question the only box.
      "focus \"$main\"; xdotool key Escape; xdotool key ctrl+q\n"
      "answer_yes_and_wait\n");
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "window"), "shown") << output;
  EXPECT_EQ(qntest::ReadAll(reply), "3.25\r\n") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  std::error_code ignored;  // the picture is for people to look at
  fs::copy_file(out_ / "window.ppm", artefacts / "dde_measurement_window.ppm", fs::copy_options::overwrite_existing,
                ignored);
}

}  // namespace
