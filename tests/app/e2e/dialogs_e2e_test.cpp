// Five dialogs of the program on a virtual X server, each kept as a
// screenshot for people to look at (<build>/artefacts/screenshots/, or
// $QN_ARTEFACT_DIR): Image Capture Settings, General Preferences, the
// Measurement Mode Settings sheet, the security manager's setup and the
// Program Toolbox options. Each shows at the size its template gives in
// the dialog font's own units.
//
// The dialogs are opened by their menu commands: a copy of this
// executable, started with QN_E2E_COMMANDS=<file>, becomes the program,
// and a helper thread posts the command a script writes into that file
// ("main <id>" or "toolbox <id>") to the window named.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "acquisition/ids.h"
#include "common/session.h"
#include "frame/entry.h"
#include "measure/ids.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/window.h"
#include "security/ids.h"
#include "settings/ids.h"
#include "support/program_on_screen.h"
#include "runtime/ids.h"
#include "runtime/toolbox_window.h"

namespace {

void PostAskedCommands(const std::string& path, const std::atomic<bool>* stop) {
  while (!stop->load()) {
    plat::Sleep(100);
    std::ifstream in(path);
    std::string target;
    unsigned id = 0;
    if (!(in >> target >> id)) continue;
    in.close();
    std::remove(path.c_str());
    plat::Window* window = target == "toolbox" ? app::ProgTbx_Window() : app::App_MainWindow();
    if (window) plat::PostMessage(window, plat::kWmCommand, plat::MakeWParam(id, 0), 0);
  }
}

__attribute__((constructor)) static void RunAsCommandedProgramWhenAsked(int argc, char** argv, char**) {
  const char* commands = std::getenv("QN_E2E_COMMANDS");
  if (!commands || !*commands) return;
  // Stopped before the program's statics go.
  std::atomic<bool> stop{false};
  std::thread poster(PostAskedCommands, std::string(commands), &stop);
  const int code = app::App_Main(argc, argv);
  stop = true;
  poster.join();
  std::exit(code);
}

namespace fs = std::filesystem;

class DialogsOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(DialogsOnVirtualScreen, FiveDialogsShowAtTheirTemplatesSizeAndAreKeptAsScreenshots) {
  MakeProgramFolder("/proc/self/exe");
  const fs::path artefacts = qntest::ArtefactFolder(bin_);
  fs::create_directories(artefacts);
  struct Shown {
    const char* name;
    const char* caption;
    const char* target;
    unsigned command;
    const char* templateName;  // empty: a property sheet, sized by its pages
  };
  const Shown dialogs[] = {
      {"image_capture_settings", "Image Capture Settings", "main", app::kCmdCaptureSettings,
       app::kCaptureSettingsDialog},
      {"general_preferences", "General Preferences", "main", app::kCmdGeneralPreferences,
       app::kGeneralPreferencesDialog},
      {"measurement_mode_settings", "Measurement Mode Settings", "main", app::kCmdMeasurementSettings, ""},
      {"security_setup", "Security Manager: Setup Password Protection", "main", app::kCmdSecurityManager,
       app::kSecuritySetupDialog},
      {"program_options", "Program Toolbox Options", "toolbox", app::kTbxOptions, app::kOptionsDialog},
  };
  std::string script =
      "ask() { printf '%s %s\\n' \"$1\" \"$2\" > \"$out/cmd.tmp\"; mv \"$out/cmd.tmp\" \"$out/cmd\"; }\n"
      // keep NAME CAPTION: waits for the dialog, notes its size, saves it
      // and closes it with Escape.
      "keep() {\n"
      "  if d=$(find_dialog \"^$2\\$\"); then\n"
      "    note \"$1\" \"$(geometry \"$d\")\"\n"
      "    shot \"$1\" \"$d\"; convert \"$out/$1.ppm\" \"png:$art/$1.png\" || note \"$1\" unsaved\n"
      "    xdotool key Escape; wait_gone \"^$2\\$\"\n"
      "  else note \"$1\" none; fi\n"
      "}\n"
      "art=\"$3\"\n"
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      "ask main " + std::to_string(app::kCmdProgramToolbox) + "\n"
      "find_window '^Program Toolbox' > /dev/null || note toolbox none\n";
  for (const Shown& d : dialogs)
    script += std::string("ask ") + d.target + " " + std::to_string(d.command) + "\nkeep " + d.name + " '" +
              d.caption + "'\n";
  script += "end_program\n";
  auto results = Run("set -- \"$1\" \"$2\" '" + artefacts.string() + "'\n" + script,
                     {"QN_E2E_COMMANDS=" + (out_ / "cmd").string()});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "toolbox"), "(none)") << output;

  const long units = plat::GetDialogBaseUnits();
  const int bx = static_cast<int>(plat::LoWord(static_cast<plat::WParam>(units)));
  const int by = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units)));
  for (const Shown& d : dialogs) {
    SCOPED_TRACE(d.name);
    const std::string size = One(results, d.name);
    ASSERT_NE(size, "none") << d.caption << " did not open; output:\n" << output;
    EXPECT_TRUE(fs::exists(artefacts / (std::string(d.name) + ".png"))) << output;
    plat::DialogTemplate t;
    if (!*d.templateName || !plat::FindDialogTemplate(d.templateName, &t)) continue;
    EXPECT_EQ(size, std::to_string(t.cx * bx / 4) + "x" + std::to_string(t.cy * by / 8)) << output;
  }
}

}  // namespace
