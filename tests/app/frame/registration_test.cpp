// Start-up's registrations: every registration point whose owner is built is
// filled by the program itself, every other names the placeholder that
// stands for its owner, and every setter that notes itself is listed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <unistd.h>

#include "calibration/calibration.h"
#include "carryover/carryover.h"
#include "common/folders.h"
#include "common/placement.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "frame/hooks.h"
#include "imagecmds/imagecmds.h"
#include "nxr/calibration.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "operatormode/operatormode.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "settings/units.h"
#include "toolbox/toolbox_window.h"

namespace app {
namespace {

namespace fs = std::filesystem;
const fs::path kSource = QN_SOURCE_DIR;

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
  std::regex row(R"(^\|\s*`([^`]+)`\s*\|[^|]*\|\s*(?:`([^`]*)`)?\s*\|)");
  bool inside = false;
  for (std::string line; std::getline(doc, line);) {
    if (line.rfind("## ", 0) == 0) inside = line == "## Registration points";
    std::smatch m;
    if (inside && std::regex_search(line, m, row)) rows.push_back({m[1], m[2]});
  }
  return rows;
}

// The points that should be filled and are not.
std::vector<std::string> Unfilled(const std::vector<PointRow>& rows) {
  std::vector<std::string> out;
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
  ASSERT_GT(rows.size(), 30u);
  App_RegisterHooks();
  EXPECT_EQ(Unfilled(rows), std::vector<std::string>{});
  for (const PointRow& r : rows) {
    if (r.placeholder.empty()) continue;
    EXPECT_NE(ReadAll(kSource / r.placeholder).find("// placeholder:"), std::string::npos)
        << r.point << " names " << r.placeholder << ", which holds no placeholder";
  }
}

TEST_F(Registration, AnEmptiedPointIsNamed) {
  const auto rows = DocumentedPoints();
  App_RegisterHooks();
  ImageCmds_SetCalibrationApplier(nullptr);
  EXPECT_EQ(Unfilled(rows), std::vector<std::string>{"ImageCmds_SetCalibrationApplier"});
  App_RegisterHooks();
  EXPECT_EQ(Unfilled(rows), std::vector<std::string>{});
}

TEST_F(Registration, EverySetterThatNotesItselfIsListed) {
  std::set<std::string> listed;
  for (const PointRow& r : DocumentedPoints()) listed.insert(r.point.substr(0, r.point.find(' ')));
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
  EXPECT_GT(setters, 20);
}


// What the registrations make work in the program: seams that only a test
// could fill before.
class RegisteredSeams : public Registration {
 protected:
  static void SetUpTestSuite() {
    Registration::SetUpTestSuite();
    plat::WindowClass cls;
    cls.name = "SeamsTestMain";
    cls.proc = &plat::DefWindowProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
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
  plat::SetWindowPos(toolbox, nullptr, 120, 90, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  Carryover_Save(main, 1);
  std::istringstream file(ReadAll(Carryover_FilePath()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line.substr(0, line.find_last_not_of("\r") + 1));
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[3], "1") << "record 1: the Program Toolbox is open";
  EXPECT_EQ(lines[4], "120 90");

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

}  // namespace
}  // namespace app
