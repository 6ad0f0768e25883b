// Start-up's registrations: every registration point whose owner is built is
// filled by the program itself, every other names the placeholder that
// stands for its owner, and every setter that notes itself is listed. Every
// step kind 1-48 is where the step-kind table puts it: registered by its
// folder, and running, a placeholder or with nothing to run as it says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <unistd.h>

#include "app/runtime/fixture.h"
#include "calibration/calibration.h"
#include "carryover/carryover.h"
#include "common/folders.h"
#include "common/placement.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "display/display.h"
#include "frame/hooks.h"
#include "imagecmds/imagecmds.h"
#include "motion/optics_ldcn.h"
#include "motion/optics_window.h"
#include "nxr/calibration.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "operatormode/operatormode.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "settings/units.h"
#include "runtime/kind_selector.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"
#include "runtime/toolbox_window.h"

namespace app {
namespace {

namespace fs = std::filesystem;
// Compares the tables in docs/architecture.md, the sources and the help page with what the program
// registers at run time. DocumentedPoints and DocumentedKinds parse the tables, App_RegisterHooks
// fills the registrations, and App_IsRegistered and the step-kind rows show the result.
// Registrations are shared by the whole process, so a test that empties some calls
// App_RegisterHooks again. The last two fixtures go further: one runs a program made of the kinds
// that do not run, the other opens images and windows through the registered functions.
const fs::path kSource = QN_SOURCE_DIR;

// A file that cannot be opened gives an empty string rather than an error. Callers notice through
// their own checks: the text they search for is not found, or too few rows are parsed.
std::string ReadAll(const fs::path& path) {
  std::stringstream all;
  all << std::ifstream(path).rdbuf();
  return all.str();
}

struct PointRow {
  std::string point, placeholder;  // placeholder empty: the owner is built
};

std::vector<PointRow> DocumentedPoints() {
  std::istringstream doc(ReadAll(kSource / "docs/architecture.md"));
  std::vector<PointRow> rows;
  // Takes the first cell in backticks, skips the second and takes the third if it is in backticks.
  // "| `A_Set` | owner | |" gives {"A_Set", ""}, and with `app/a.cpp` in the third cell that path
  // becomes the placeholder. Header and separator lines have no backticks in the first cell and
  // drop out, as does a row whose third cell is plain text.
  std::regex row(R"(^\|\s*`([^`]+)`\s*\|[^|]*\|\s*(?:`([^`]*)`)?\s*\|)");
  bool inside = false;
  for (std::string line; std::getline(doc, line);) {
    // Only a second-level heading switches the section. A "### " line does not start with "## ",
    // so subsections still count as inside.
    if (line.rfind("## ", 0) == 0) inside = line == "## Registration points";
    std::smatch m;
    if (inside && std::regex_search(line, m, row)) rows.push_back({m[1], m[2]});
  }
  return rows;
}

// The points that should be filled and are not.
std::vector<std::string> Unfilled(const std::vector<PointRow>& rows) {
  std::vector<std::string> out;
  // A row that names a placeholder is passed over whether or not its point is filled. The result
  // keeps the order of the table.
  for (const PointRow& r : rows)
    if (r.placeholder.empty() && !App_IsRegistered(r.point)) out.push_back(r.point);
  return out;
}

class Registration : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::InitWindowing(); }
};

TEST_F(Registration, StartUpFillsEveryPointWhoseOwnerIsBuilt) {
  const auto rows = DocumentedPoints();
  // Guards against a table that no longer parses: with no rows, Unfilled would return an empty
  // list and the test would pass without checking anything.
  ASSERT_GT(rows.size(), 30u);
  App_RegisterHooks();
  EXPECT_EQ(Unfilled(rows), std::vector<std::string>{});
  EXPECT_EQ(Display_OverlayRowConflicts(), std::vector<std::string>{});
  for (const PointRow& r : rows) {
    if (r.placeholder.empty()) continue;
    EXPECT_NE(ReadAll(kSource / r.placeholder).find("// placeholder:"), std::string::npos)
        << r.point << " names " << r.placeholder << ", which holds no placeholder";
  }
}

TEST_F(Registration, AnEmptiedPointIsNamed) {
  const auto rows = DocumentedPoints();
  App_RegisterHooks();
  // Passing null empties the point. This shows that Unfilled can see a gap, so its empty result in
  // the test above means something.
  ImageCmds_SetCalibrationApplier(nullptr);
  EXPECT_EQ(Unfilled(rows), std::vector<std::string>{"ImageCmds_SetCalibrationApplier"});
  // Fills the point again for the tests that follow, and shows that registering twice in one
  // process works.
  App_RegisterHooks();
  EXPECT_EQ(Unfilled(rows), std::vector<std::string>{});
}

// A row of the step-kind table: placeholder files named only by the rows
// whose run or settings are placeholders.
struct KindRow {
  // The tests accept "runs", "placeholder" or "nothing" for run, and "dialog", "placeholder" or
  // "none" for settings. The files are paths relative to kSource.
  int kind = 0;
  std::string step, folder, run, settings;
  std::vector<std::string> files;
};

std::vector<KindRow> DocumentedKinds() {
  std::istringstream doc(ReadAll(kSource / "docs/architecture.md"));
  std::vector<KindRow> rows;
  // The whole line must match six cells: number, name, folder with or without backticks, run,
  // settings and files. "| 7 | Name | `measstep` | runs | placeholder | `app/a.cpp` |" gives kind
  // 7, "Name", "measstep", "runs", "placeholder" and one file. The spaces around the name are not
  // captured.
  std::regex row(R"(^\|\s*(\d+)\s*\|\s*([^|]*?)\s*\|\s*`?([a-z]+)`?\s*\|\s*(\w+)\s*\|\s*(\w+)\s*\|([^|]*)\|\s*$)");
  std::regex file("`(app/[^`]+)`");
  bool inside = false;
  for (std::string line; std::getline(doc, line);) {
    // Unlike in DocumentedPoints, a heading of any level ends the section.
    if (line.rfind("#", 0) == 0) inside = line == "### Step kinds";
    std::smatch m;
    if (!inside || !std::regex_match(line, m, row)) continue;
    KindRow r{std::stoi(m[1]), m[2], m[3], m[4], m[5], {}};
    // Copied because the regex iterator keeps iterators into the string it searches, so that
    // string has to outlive the loop.
    const std::string until = m[6];
    for (std::sregex_iterator it(until.begin(), until.end(), file), end; it != end; ++it) r.files.push_back((*it)[1]);
    rows.push_back(r);
  }
  return rows;
}

// Builds the name under which App_IsRegistered knows a kind: 5 gives "ProgTbx_RegisterStepKind 5".
std::string KindPoint(int kind) { return "ProgTbx_RegisterStepKind " + std::to_string(kind); }

TEST_F(Registration, EverySetterThatNotesItselfIsListed) {
  std::set<std::string> listed;
  // Some points carry a qualifier after a space, so only the setter's name is kept. Without a
  // space, find returns npos and substr keeps the whole text. The pattern below likewise stops at
  // the first character that is neither a letter nor an underscore, so both sides compare bare
  // names.
  for (const PointRow& r : DocumentedPoints()) listed.insert(r.point.substr(0, r.point.find(' ')));
  // The step kinds have a table of their own, so their setter is added by hand once that table has
  // rows.
  if (!DocumentedKinds().empty()) listed.insert("ProgTbx_RegisterStepKind");
  std::regex note(R"re(App_NoteRegistration\("([A-Za-z_]+))re");
  int setters = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "app")) {
    if (entry.path().extension() != ".cpp") continue;
    const std::string text = ReadAll(entry.path());
    for (std::sregex_iterator it(text.begin(), text.end(), note), end; it != end; ++it) {
      ++setters;
      EXPECT_TRUE(listed.count((*it)[1])) << (*it)[1] << " notes itself but is not in the table";
    }
  }
  // Keeps the test from passing because the scan found no files or the pattern matched nothing.
  EXPECT_GT(setters, 20);
}


TEST_F(Registration, TheStepKindTableHoldsEveryKindOnceUnderItsListingName) {
  App_RegisterHooks();
  const std::vector<KindRow> rows = DocumentedKinds();
  // Must stop the test on a mismatch, because the loop indexes rows by kind - 1. Together with the
  // check of r.kind, it proves that each kind has exactly one row, in ascending order.
  ASSERT_EQ(rows.size(), static_cast<size_t>(kStepKindCount));
  for (int kind = 1; kind <= kStepKindCount; ++kind) {
    const KindRow& r = rows[static_cast<size_t>(kind - 1)];
    SCOPED_TRACE(kind);
    EXPECT_EQ(r.kind, kind);
    EXPECT_EQ(r.step, ProgTbx_KindListingName(kind));
    EXPECT_TRUE(r.run == "runs" || r.run == "placeholder" || r.run == "nothing") << r.run;
    EXPECT_TRUE(r.settings == "dialog" || r.settings == "placeholder" || r.settings == "none") << r.settings;
    const bool placeholder = r.run == "placeholder" || r.settings == "placeholder";
    EXPECT_EQ(!r.files.empty(), placeholder) << "placeholder files are named exactly for a placeholder";
    for (const std::string& f : r.files)
      EXPECT_NE(ReadAll(kSource / f).find("// placeholder:"), std::string::npos) << f << " holds no placeholder";
  }
}

// The kinds that `registerKinds` registers once every kind was emptied.
std::set<int> KindsRegisteredBy(void (*registerKinds)()) {
  // An entry left at its defaults empties a kind. Afterwards only the kinds of registerKinds are
  // registered, so the caller has to run App_RegisterHooks before anything relies on the full set.
  for (int kind = 1; kind <= kStepKindCount; ++kind) ProgTbx_RegisterStepKind(kind, StepKindEntry{});
  registerKinds();
  std::set<int> kinds;
  for (int kind = 1; kind <= kStepKindCount; ++kind)
    if (App_IsRegistered(KindPoint(kind))) kinds.insert(kind);
  return kinds;
}

TEST_F(Registration, EachFolderRegistersTheKindsTheTableGivesIt) {
  const std::vector<KindRow> rows = DocumentedKinds();
  ASSERT_FALSE(rows.empty());
  const struct {
    const char* folder;
    void (*registerKinds)();
  } folders[] = {{"measstep", MeasStep_RegisterKinds},
                 {"imagesteps", ImageSteps_RegisterKinds},
                 {"generalsteps", GeneralSteps_RegisterKinds}};
  for (const auto& f : folders) {
    std::set<int> documented;
    for (const KindRow& r : rows)
      if (r.folder == f.folder) documented.insert(r.kind);
    // Comparing whole sets catches both a kind the folder fails to register and one it registers
    // although the table gives it elsewhere.
    EXPECT_EQ(KindsRegisteredBy(f.registerKinds), documented) << f.folder;
  }
  // The loop left only the last folder's kinds registered, so the full start-up registration has
  // to run before its result is checked.
  App_RegisterHooks();
  for (const KindRow& r : rows)
    EXPECT_EQ(App_IsRegistered(KindPoint(r.kind)), r.folder != "none") << "kind " << r.kind << " at start-up";
}

// Every kind 1-48 has its row after start-up, and every field of it holds
// something or is stated to have none.
TEST_F(Registration, EveryKindHasAWholeRow) {
  App_RegisterHooks();
  for (int kind = 1; kind <= kStepKindCount; ++kind) {
    const StepKindEntry* row = ProgTbx_StepKindRow(kind);
    ASSERT_NE(row, nullptr) << kind;
    EXPECT_EQ(ProgTbx_StepKindRowGaps(*row), std::vector<std::string>{}) << "kind " << kind;
  }
  // Kinds count from 1, so 0 and kStepKindCount + 1 are the nearest values outside the range, and
  // both must give null instead of a neighbouring row.
  EXPECT_EQ(ProgTbx_StepKindRow(0), nullptr);
  EXPECT_EQ(ProgTbx_StepKindRow(kStepKindCount + 1), nullptr);
}

// These three fill a field of a row so that it is not null. The rows that hold them are only
// handed to the gap check and are not registered.
int NoPreview() { return 0; }
void DrawNothing(ImageBuffer*) {}
int NoHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }

// The check names a field left empty without its statement, and one both
// filled and stated none.
TEST_F(Registration, ARowsGapsAreNamed) {
  constexpr unsigned kAllNone = kKindRunsNothing | kKindNoSettings | kKindNoMouseHook | kKindNoPreview |
                                kKindNoRunHooks | kKindNoFacts | kKindNeedsNothing | kKindAlwaysOffered;
  // The base for the other cases: a row without gaps. The name and the resume rule are filled in
  // because kAllNone has no statement for them.
  StepKindEntry stated;
  stated.listingName = "Stated";
  stated.resume = StepResume::kNextStep;
  stated.none = kAllNone;
  StepKindEntry withoutHookStatement = stated;
  // Clears one bit and leaves the hook null, so the field is neither filled nor stated to be
  // absent.
  withoutHookStatement.none &= ~kKindNoMouseHook;
  StepKindEntry hookAndStatement = stated;
  hookAndStatement.mouseHook = NoHook;
  StepKindEntry halfPreview = stated;
  halfPreview.none &= ~kKindNoPreview;
  // The statement is withdrawn and a preview is given, but its draw function is null. The gap
  // therefore names that one preview and not the whole field.
  halfPreview.previews = {{OverlayOrder::kOcrPreview, NoPreview, nullptr}};
  StepKindEntry runHook = stated;
  // One filled member of the run group is enough to contradict the statement that the row has no
  // run hooks.
  runHook.run.forgetPause = [] {};
  StepKindEntry unnamed = stated;
  unnamed.listingName = "";
  const struct {
    const char* what;
    StepKindEntry row;
    std::vector<std::string> gaps;
  } cases[] = {
      {"empty", StepKindEntry{},
       {"listing name", "executor", "settings dialog", "mouse hook", "preview", "run hooks", "facts", "needs",
        "selector rule", "resume"}},
      {"all stated", stated, {}},
      {"a hook neither given nor stated", withoutHookStatement, {"mouse hook"}},
      {"a hook given and stated none", hookAndStatement, {"mouse hook both filled and stated none"}},
      {"a preview that draws nothing", halfPreview, {"preview OCR preview"}},
      {"one run hook against its statement", runHook, {"run hooks both filled and stated none"}},
      {"an empty name", unnamed, {"listing name"}},
  };
  // The vectors are compared in order, so the sequence in which the check reports its gaps is part
  // of what is tested.
  for (const auto& c : cases) EXPECT_EQ(ProgTbx_StepKindRowGaps(c.row), c.gaps) << c.what;
  // The same row with only the draw function added has no gaps, which pins the earlier report on
  // the null pointer.
  StepKindEntry drawn = halfPreview;
  drawn.previews[0].draw = DrawNothing;
  EXPECT_EQ(ProgTbx_StepKindRowGaps(drawn), std::vector<std::string>{});
}

// The help page of the step kinds describes every kind the selector can
// offer, under the name its radio button shows.
TEST_F(Registration, TheHelpPageDescribesEveryOfferedKind) {
  App_RegisterHooks();
  // The kinds a row of the page names in its first cell, one or more.
  const std::string page = ReadAll(kSource / "app/install/Help/step-kinds.html");
  std::set<std::string> described;
  // Matches only a cell that directly follows its row tag and has no markup inside.
  const std::regex firstCell("<tr><td>([^<]*)</td>");
  for (std::sregex_iterator it(page.begin(), page.end(), firstCell), end; it != end; ++it) {
    std::string cell = (*it)[1];
    // Splits a cell that names several kinds: "A, B, C" inserts A and B in the loop, each time
    // erasing the name and its separator, and leaves C for the insert after it.
    for (std::size_t comma; (comma = cell.find(", ")) != std::string::npos; cell.erase(0, comma + 2))
      described.insert(cell.substr(0, comma));
    described.insert(cell);
  }
  ASSERT_GT(described.size(), 40u);
  SelectorEquipment everything;
  // Describes a machine with every kind of equipment, so that no kind is left out merely because
  // hardware is missing.
  everything.illuminationSources = 1;
  everything.motorizedOptics = everything.stage = everything.cameraSelection = everything.cameraLinkSerial = true;
  everything.axes = 6;
  everything.cameras = 2;
  int offered = 0;
  for (int kind = 1; kind <= kStepKindCount; ++kind) {
    if (!ProgTbx_KindAvailable(kind, everything)) continue;
    ++offered;
    std::string name = ProgTbx_KindRadioText(kind);
    // The page is HTML, so "A & B" has to be looked up as "A &amp; B". The search goes on one past
    // the ampersand just handled; starting on it again would never end.
    for (std::size_t at = name.find('&'); at != std::string::npos; at = name.find('&', at + 1)) name.insert(at + 1, "amp;");
    EXPECT_TRUE(described.count(name)) << name << " (kind " << kind << ") has no row on the help page";
  }
  EXPECT_EQ(offered, kStepKindCount - 1) << "all but Circle Locator";
}

class StepKindRuns : public RuntimeTest {};

// One step of every kind the table says does not run: those with a
// placeholder run say that they cannot, those with nothing to run say
// nothing.
TEST_F(StepKindRuns, KindsThatDoNotRunAreTheOnesTheTableSays) {
  std::vector<int> kinds;
  std::vector<std::string> expected;
  for (const KindRow& r : DocumentedKinds()) {
    if (r.run == "runs") continue;
    kinds.push_back(r.kind);
    if (r.run == "placeholder")
      expected.push_back("Step " + std::to_string(kinds.size()) + ": \"" + r.step +
                         "\" steps cannot be executed by this version of the program.");
  }
  ASSERT_FALSE(kinds.empty());
  MakeProgram(static_cast<int>(kinds.size()), kStepWait);
  // MakeProgram fills all steps with one kind, so each step is given its own kind here, in the
  // order that the expected numbers assume.
  for (size_t i = 0; i < kinds.size(); ++i) ProgTbx_Program().steps[i].kind = kinds[i];
  ProgTbx_Options().runMode = 1;
  // The run has to go on past a step that cannot be executed, or the later messages would not
  // appear.
  ProgTbx_Options().stopOnError = 0;
  // Queues one answer for each expected message box before the run starts.
  for (size_t i = 0; i < expected.size(); ++i) plat::test::Answer("messagebox", 1);
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());
  std::vector<std::string> shown;
  for (const auto& box : Boxes()) shown.push_back(box.text);
  EXPECT_EQ(shown, expected);
}

// What the registrations make work in the program: seams that only a test
// could fill before.
class RegisteredSeams : public Registration {
 protected:
  // A static set-up hides the one in the base class, so the base version is called by name to
  // initialise windowing first.
  static void SetUpTestSuite() {
    Registration::SetUpTestSuite();
    plat::WindowClass cls;
    cls.name = "SeamsTestMain";
    cls.proc = &plat::DefWindowProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    // The library stays initialised between tests, so only the first test that needs it does the
    // work.
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
    // The process id and the test name keep the folders of parallel runs and of different tests
    // apart.
    root = fs::temp_directory_path() / ("qnseams_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    LoadDesktopGeometry();
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "SeamsTestMain", "main", plat::kWsOverlappedWindow | plat::kWsVisible, 0, 0, 800, 600,
                                nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    App_RegisterHooks();
  }
  void TearDown() override {
    if (ProgTbx_Window()) ProgTbx_CloseWindow();
    // Calibration, current image and main window are global, so they are reset here. Otherwise the
    // next test would start with this one's values or a pointer to a destroyed window.
    Calibration_SetCoefficients({1.0f, 1.0f});
    App_ReplaceCurrentImage(nullptr);
    if (plat::IsWindow(main)) plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  fs::path root;
  plat::Window* main = nullptr;
};

TEST_F(RegisteredSeams, AnOpenedImageTakesTheCurrentCalibration) {
  int status = 0;
  ImageBuffer* picture = NXR_CreateImageBuffer(40, 30, &status);
  const std::string path = (root / "part.bmp").string();
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(picture, path.c_str()), 0);
  NXR_DestroyImageBuffer(picture);
  // Set before the file is opened, and different from the 1.0 that TearDown leaves, so the value
  // read back must come from this call.
  Calibration_SetCoefficients({1e-5f, 1e-5f});  // 0.01 mm per pixel
  ASSERT_EQ(App_OpenImageFile(main, path), 1);
  const CalibrationCoefficients c = NXR_GetCalibrationCoefficients(App_CurrentImage(), &status);
  EXPECT_FLOAT_EQ(c.X, 1e-5f);
  EXPECT_FLOAT_EQ(c.Y, 1e-5f);
}

TEST_F(RegisteredSeams, TheProgramToolboxIsCarriedOverAndReachedByOperatorMode) {
  ProgTbx_ToggleWindow();
  plat::Window* toolbox = ProgTbx_Window();
  ASSERT_NE(toolbox, nullptr);
  EXPECT_EQ(OperatorMode_ToolWindow(kOmProgramToolbox), toolbox);
  // The flags keep size and stacking order, so the two zeros are ignored and only the position
  // changes.
  plat::SetWindowPos(toolbox, nullptr, 120, 90, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  Carryover_Save(main, 1);
  std::istringstream file(ReadAll(Carryover_FilePath()));
  std::vector<std::string> lines;
  // Drops a trailing carriage return: "1\r" becomes "1". For a line with nothing else,
  // find_last_not_of returns npos, and npos + 1 wraps to 0, which gives an empty string.
  for (std::string line; std::getline(file, line);) lines.push_back(line.substr(0, line.find_last_not_of("\r") + 1));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[3], "1") << "record 1: the Program Toolbox is open";
  EXPECT_EQ(lines[4], "120 90");

  // Closing the window first means that the restore has to open it again from the saved file, and
  // the position checked below cannot be left over.
  ProgTbx_CloseWindow();
  ASSERT_EQ(ProgTbx_Window(), nullptr);
  EXPECT_EQ(OperatorMode_ToolWindow(kOmProgramToolbox), nullptr);
  Carryover_RestoreWindows(main);
  ASSERT_NE(ProgTbx_Window(), nullptr);
  plat::Rect r{};
  plat::GetWindowRect(ProgTbx_Window(), &r);
  EXPECT_EQ(r.left, 120);
  EXPECT_EQ(r.top, 90);
}

TEST_F(RegisteredSeams, TheZoomAndFocusWindowIsCarriedOverAndReachedByOperatorMode) {
  MotorizedOptics_SetConfig({1, 2, kOpticsEncodedServo, 1, 0});
  MotorizedOptics_RegisterWindowClass(nullptr);
  // Live video "runs", so opening the window starts no camera.
  Session_SetLiveVideoOn(true);
  MotorizedOptics_ToggleWindow(nullptr, main);
  plat::Window* window = MotorizedOptics_GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(OperatorMode_ToolWindow(kOmZoomFocus), window);
  plat::SetWindowPos(window, nullptr, 140, 70, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  Carryover_Save(main, 1);
  MotorizedOptics_CloseWindow();
  EXPECT_EQ(OperatorMode_ToolWindow(kOmZoomFocus), nullptr);
  Carryover_RestoreWindows(main);
  window = MotorizedOptics_GetWindow();
  ASSERT_NE(window, nullptr);
  plat::Rect r{};
  plat::GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 140);
  EXPECT_EQ(r.top, 70);
  // TearDown does not touch the window class, the live video flag or the optics configuration, so
  // the test puts them back itself.
  MotorizedOptics_UnregisterWindowClass();
  Session_SetLiveVideoOn(false);
  MotorizedOptics_SetConfig({});
}

}  // namespace
}  // namespace app
