// What the tests of the stage configuration share: a root folder of their
// own, the program's dialog templates, the scripted responder, and the stage
// model and the overlay's tracking axes at their start-up defaults.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cad/cad_mapping.h"
#include "common/folders.h"
#include "common/uitext.h"
#include "frame/resources.h"
#include "motion/config_file.h"
#include "stagestate/stage_model.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace app {
namespace motiontest {

namespace fs = std::filesystem;

class StageConfiguration : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    App_RegisterResources();
    UiText_LoadDefaults();
  }
  void SetUp() override {
    root = fs::temp_directory_path() / ("qnmotion_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    MotionControl_SetDefaultStageModel();
    DXFOverlay_SetStageAxisX(0);
    DXFOverlay_SetStageAxisY(1);
  }
  void TearDown() override {
    plat::test::DisableResponder();
    fs::remove_all(root);
  }

  fs::path File() const { return root / "qnZoZuza.mc"; }
  void WriteFile(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
  std::string ReadFile() const {
    std::ifstream in(File(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  static std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }

  fs::path root;
};

// The lines of a text, without their ends.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Line numbers (0-based) of the file's blocks.
inline constexpr size_t kBlock3 = 6 + 140, kBlock4 = kBlock3 + 20, kBlock5 = kBlock4 + 1, kBlock6 = kBlock5 + 20,
                        kBlock7 = kBlock6 + 1, kBlock8 = kBlock7 + 60, kBlock9 = kBlock8 + 40, kBlock10 = kBlock9 + 20,
                        kBlock11 = kBlock10 + 20, kBlock12 = kBlock11 + 4, kBlock13 = kBlock12 + 20,
                        kBlock14 = kBlock13 + 20, kBlock15 = kBlock14 + 40, kBlock16 = kBlock15 + 1,
                        kFileLines = kBlock16 + 2;

// The first `count` lines of a text joined again with "\n".
inline std::string FirstLines(const std::vector<std::string>& lines, size_t count) {
  std::string out;
  for (size_t i = 0; i < count && i < lines.size(); ++i) out += lines[i] + "\n";
  return out;
}

}  // namespace motiontest
}  // namespace app
