// Results handed to the SPC program in real time, on a virtual X server.
//
// Customize > Data transfer > ProLink... shows "Real-Time" chosen and is
// left so with OK. Programs/spc.prg, written by the test since no dialog of
// this version makes a data group, holds the pass/fail group "Gauge", a
// Data File step at its defaults and a Wait step that asks the operator for
// a verdict and adds it to the group. Opened from the Program Toolbox's
// File menu, its Data File step is set up in its dialog as a user would:
// "Prolink Data File", database Line2, "Modify Factors for this database?"
// and, under "Setup Factors", text factor 1 "Lot" with the user-selected
// text A7. The run asks for the verdict; PASS leaves Prolink/Prolink-0.sta
// holding that one result, its factor and the database switch. File >
// Data > Open... then offers "Prolink Data File" enabled.
//
// The toolbox's buttons are found as in the toolbox test: this executable,
// started with QN_E2E_TOOLBOX_GEOMETRY, becomes the program and writes
// their screen positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "datagroups/data_file_ids.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "datagroups/definitions.h"
#include "datagroups/prolink_ids.h"
#include "generalsteps/ids.h"
#include "generalsteps/ids_flow.h"
#include "generalsteps/kinds.h"
#include "generalsteps/wait.h"
#include "nxr/lifecycle.h"
#include "platform/dialogs.h"
#include "support/program_on_screen.h"
#include "support/toolbox_script.h"
#include "runtime/options.h"
#include "runtime/program_file.h"
#include "runtime/step_record.h"
#include "runtime/step_reset.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kGroupName = "Gauge";
constexpr const char16_t* kWaitStepName = u"Visual check";

// A Data File step at its defaults, then a Wait step whose PASS/FAIL
// answer goes to data group 1, the pass/fail group "Gauge", which the file
// carries in its trailer.
void WriteSpcProgram(const fs::path& path) {
  app::GeneralSteps_RegisterKinds();
  app::ProgTbx_NewProgram();
  app::ProgTbx_SetDefaultOptions();
  app::ProgTbx_Options().runMode = 1;
  app::ProgTbx_Options().iterationCount = 1;
  app::ProgTbx_Options().saveDataGroups = 1;
  if (!app::DataPack_GetTable()) app::DataPack_InitializeDataGroups();
  app::DataGroupDefinition group;
  group.name = kGroupName;
  group.maximumValues = 10;
  group.kind = app::kKindPassFail;
  app::DataPack_ApplyDataGroupDefinitions(nullptr, {group});
  ASSERT_EQ(app::DataPack_GetDataGroupDefinitions().size(), 1u);

  app::ProgTbxProgram& p = app::ProgTbx_Program();
  p.stepCount = 2;
  p.steps[0].kind = app::kStepDataFile;
  app::ProgTbxStepRecord& wait = p.steps[1];
  wait.kind = app::kStepWait;
  std::u16string name = kWaitStepName;
  std::copy(name.begin(), name.end(), wait.displayName.begin());
  app::StepWaitSettings& w = wait.settings.wait;
  w.waitModeSelector = app::kWaitForUser;
  w.requirePassFailResult = 1;
  w.message = "Part looks right?";
  w.waitSetting1 = 1;  // to a data group
  w.waitSetting2 = 1;  // "Gauge"
  ASSERT_EQ(app::ProgTbx_WriteProgramFile(nullptr, path.string()), 1);
}

// Pixels of a window's screenshot, the rectangle of control `id` of the
// template in it.
struct ControlRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
ControlRect RectOf(const char* dialog, int id) {
  plat::DialogTemplate t;
  ControlRect r;
  if (!plat::FindDialogTemplate(dialog, &t)) return r;
  const long units = plat::GetDialogBaseUnits();
  const int bx = static_cast<int>(plat::LoWord(static_cast<plat::WParam>(units)));
  const int by = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(units)));
  for (const plat::DialogItem& item : t.items)
    if (item.id == id)
      r = {item.x * bx / 4, item.y * by / 8, (item.x + item.cx) * bx / 4, (item.y + item.cy) * by / 8};
  return r;
}

// Dark pixels (text, a radio's dot) in a part of a control's rectangle:
// from `fromX` pixels on, `width` wide (all of it when 0).
int DarkIn(const qntest::Image& shot, const ControlRect& r, int fromX = 0, int width = 0) {
  const int right = width > 0 ? r.left + fromX + width : r.right;
  int dark = 0;
  for (int y = r.top; y < r.bottom && y < shot.height; ++y)
    for (int x = r.left + fromX; x < right && x < shot.width; ++x) dark += qntest::Luma(shot.At(x, y)) < 70;
  return dark;
}

class ProLinkOnVirtualScreen : public qntest::ProgramOnScreen {};

TEST_F(ProLinkOnVirtualScreen, AVerdictOfAProgramGoesToTheExchangeFileWithTheStepsFactor) {
  // The new program below makes images: without the library a message box
  // would wait for an answer in this process.
  ASSERT_EQ(NXR_Initialize(), 0);
  MakeProgramFolder("/proc/self/exe");
  fs::create_directories(program_ / "Programs");
  const fs::path programFile = program_ / "Programs" / "spc.prg";
  WriteSpcProgram(programFile);
  const fs::path exchange = program_ / "Prolink" / "Prolink-0.sta";
  const std::string geometry = (out_ / "geometry").string();
  auto in = [](const char* dialog, int id, int dx = 4, int dy = 5) { return qntest::In(dialog, id, dx, dy); };
  const std::string dataFileRadio = in(app::kSelectorDialog, app::ProgTbx_KindRadioId(app::kStepDataFile));
  const char* factors = app::kProLinkFactorsDialog;

  auto results = Run(
      qntest::ToolboxScript() +
      "\"$1\" > \"$out/program.log\" 2>&1 & pid=$!\n"
      "main=$(find_main) || no_main\n"
      // Customize > Data transfer > ProLink...: Real-Time stays chosen.
      "bar_keys \"$main\" Right Right Right Down Down Right Down Return\n"
      "if c=$(find_dialog '^Customize Data Transfer to ProLink$'); then\n"
      "  note customize open; shot customize \"$c\"\n"
      "  click \"$c\" \"" + in(app::kProLinkCustomizeDialog, app::kPlRealTime) + "\"\n"
      "  focus \"$c\"; xdotool key Return; wait_gone '^Customize Data Transfer to ProLink$'\n"
      "else note customize none; note_visible; fi\n"
      "open_toolbox\n"
      // The toolbox's File menu opened with the mouse: the keyboard's frame
      // on a menu bar stays in the first window that showed it.
      "toolbox_file_menu() { set -- $(position \"$t\"); open_menu $(($1 + 20)) $(($2 + 8)); }\n"
      "xdotool windowraise \"$t\"; focus \"$t\"; toolbox_file_menu && xdotool key o\n"
      "if find_dialog '^Open a Program file$' > /dev/null; then note open yes\n"
      "  enter_file '^Open a Program file$' '" + programFile.string() + "'\n"
      "fi\n"
      "wait_title \"$t\" ' - spc.prg$' && note loaded yes\n"
      // Step 1's dialog: the SPC database Line2 with its own text factor.
      "selector 0 \"" + dataFileRadio + "\" '^Data File$' && {\n"
      "  click \"$d\" \"" + in(app::kDataFileDialog, app::kDfProLink) + "\"\n"
      "  set_field \"$d\" \"" + in(app::kDataFileDialog, app::kDfDatabase) + "\" Line2\n"
      "  click \"$d\" \"" + in(app::kDataFileDialog, app::kDfModifyFactors) + "\"\n"
      "  click \"$d\" \"" + in(app::kDataFileDialog, app::kDfSetupFactors, 20, 6) + "\"\n"
      "  if f=$(find_dialog '^Configure ProLink Factors$'); then\n"
      "    note factors open\n"
      "    click \"$f\" \"" + in(factors, app::kPfTextOn) + "\"\n"
      "    set_field \"$f\" \"" + in(factors, app::kPfTextName) + "\" Lot\n"
      "    click \"$f\" \"" + in(factors, app::kPfTextUser) + "\"\n"
      "    set_field \"$f\" \"" + in(factors, app::kPfTextValue) + "\" A7\n"
      "    shot factors \"$f\"\n"
      "    focus \"$f\"; xdotool key Return; wait_gone '^Configure ProLink Factors$'\n"
      "  else note factors none; fi\n"
      "  ok_both '^Data File$'; }\n"
      // The run asks for the verdict: PASS, then Confirm.
      "run_start\n"
      "if v=$(find_dialog '^User Pass/Fail input:$'); then\n"
      "  note verdict asked\n"
      "  click \"$v\" \"" + in(app::kWaitForVerdictDialog, app::kWaitPass) + "\"\n"
      "  click \"$v\" \"" + in(app::kWaitForVerdictDialog, plat::kIdOk, 20, 6) + "\"\n"
      "  wait_gone '^User Pass/Fail input:$'\n"
      "else note verdict none; note_visible; fi\n"
      "run_end && note ran yes\n"
      "is_shown '^ERROR!$' && { shot error; note_visible; }\n"
      "wait_file '" + exchange.string() + "'\n"
      // File > Data > Open...: the type dialog, left with Cancel.
      "focus \"$main\"; data_item 75 && xdotool click 1\n"
      "if w=$(find_dialog '^Select Data File Type$'); then\n"
      "  note type open; shot type \"$w\"; xdotool key Escape; wait_gone '^Select Data File Type$'\n"
      "else note type none; note_visible; fi\n"
      // Exit: the program's changed step settings and the group's unsaved
      // verdict are asked about, then given up.
      "focus \"$main\"; xdotool key ctrl+q\n"
      "if find_dialog '^Confirm$' > /dev/null; then xdotool key Return; fi\n"
      "await \"$event_wait\" \"the question about the unsaved program\" asks_or_ends\n"
      "if running && q=$(xdotool search --onlyvisible --name '^Quarnel\\(r\\) ZoZuza$' | grep -vx \"$main\" | head -n1)"
      " && [ -n \"$q\" ]; then note program asked; wait_keys \"$q\"; xdotool key Return; fi\n"
      "if g=$(find_dialog '^Quarnel\\(r\\) ZoZuza - Data groups$'); then note unsaved asked; xdotool key Return;"
      " else note unsaved none; fi\n"
      "wait_end\n",
      {"QN_E2E_TOOLBOX_GEOMETRY=" + geometry});
  ExpectMainWindow(results);
  EXPECT_EQ(One(results, "customize"), "open") << output;
  EXPECT_EQ(One(results, "open"), "yes") << output;
  EXPECT_EQ(One(results, "loaded"), "yes") << output;
  EXPECT_EQ(One(results, "settings0"), "open") << output;
  EXPECT_EQ(One(results, "factors"), "open") << output;
  EXPECT_EQ(One(results, "verdict"), "asked") << output;
  EXPECT_EQ(One(results, "ran"), "yes") << output;
  EXPECT_EQ(One(results, "visible"), "(none)") << "a window the run should not have shown; output:\n" << output;
  EXPECT_EQ(One(results, "type"), "open") << output;
  EXPECT_EQ(One(results, "program"), "asked") << "its steps' settings were changed; output:\n" << output;
  EXPECT_EQ(One(results, "unsaved"), "asked") << output;
  EXPECT_EQ(One(results, "exit"), "0") << output;

  // One result, one complete exchange file: the verdict of a pass/fail
  // group labelled with the step's name, the step's text factor, the
  // database's name lowered, lines ended by CR LF.
  EXPECT_EQ(qntest::ReadAll(exchange),
            "START|Gauge\r\n"
            "DATA|Visual check|1.000000|1.000000|0.000000|-0.995000||0|P//F|\r\n"
            "USER|FACTOR|T|1|Lot|A7\r\n"
            "USER|DBSWITCH|line2\r\n"
            "END\r\n")
      << output;
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(exchange.parent_path()))
    if (entry.path() != exchange) others.push_back(entry.path().filename().string());
  EXPECT_TRUE(others.empty()) << "left beside the exchange file: " << ::testing::PrintToString(others);

  // "Real-Time" was the chosen mode: its radio holds the dot, "Output on
  // Command"'s does not (the indicator is the square at the control's left).
  qntest::Image customize, type;
  ASSERT_TRUE(qntest::ReadPpm(out_ / "customize.ppm", &customize)) << output;
  const ControlRect realTime = RectOf(app::kProLinkCustomizeDialog, app::kPlRealTime);
  const ControlRect onCommand = RectOf(app::kProLinkCustomizeDialog, app::kPlOnCommand);
  const int indicator = realTime.bottom - realTime.top;
  EXPECT_GT(DarkIn(customize, realTime, 0, indicator), DarkIn(customize, onCommand, 0, indicator) + 3)
      << "Real-Time is not the chosen mode";

  // The type dialog offers the SPC database: "Prolink Data File" is drawn
  // in dark ink like "Generic Text File", not in a disabled control's grey.
  ASSERT_TRUE(qntest::ReadPpm(out_ / "type.ppm", &type)) << output;
  const ControlRect generic = RectOf(app::kSelectDataFileTypeDialog, app::kTypeGenericText);
  const ControlRect prolink = RectOf(app::kSelectDataFileTypeDialog, app::kTypeProLink);
  const int text = (generic.bottom - generic.top) + 2;
  EXPECT_GT(DarkIn(type, generic, text), 20) << "no text drawn at \"Generic Text File\"";
  EXPECT_GT(DarkIn(type, prolink, text), 20) << "\"Prolink Data File\" is not enabled";
}

}  // namespace
