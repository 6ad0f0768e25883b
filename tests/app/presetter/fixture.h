// A root folder of its own for each presetter test, the records at their
// defaults, message boxes answered by the scripted responder.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/folders.h"
#include "frame/resources.h"
#include "nxr/lifecycle.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "presetter/settings_files.h"
#include "settings/units.h"

namespace app::presettertest {

namespace fs = std::filesystem;

// Prepares the ground for a presetter test and reads back the files it leaves; a file that cannot
// be opened reads as empty text. Windowing, the image library, angle constants and resources are
// set up once per suite, the folder and records before each test. The folder must exist before the
// application is pointed at it. Derived fixtures call this SetUp first and this TearDown last.
inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lines without their CR LF.
inline std::vector<std::string> FileLines(const fs::path& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadAll(path));
  for (std::string line; std::getline(in, line);) {
    // Takes files with either line ending, so a test that cares which one was written must look at
    // ReadAll.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class PresetterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    Units_InitAngleConstants();
    App_RegisterResources();
  }
  void SetUp() override {
    // The process id and the test name keep test processes running side by side out of each
    // other's folders.
    root = fs::temp_directory_path() / ("qnpresetter_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // Whatever the responder reports through this callback fails the running test.
    plat::test::EnableResponder(60000, [](const std::string& m) { ADD_FAILURE() << m; });
    QNPS_SetDefaultSettings();
    QNPS_OutsideValues() = PresetterOutsideValues{};
    QNPS_SetDefaultMachines();
    QNPS_MachineInfo().currentMachineNumber = 1;
  }
  void TearDown() override {
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  void Write(const char* name, const std::string& text) { std::ofstream(root / name, std::ios::binary) << text; }
  // Picks the message boxes out of the logged requests, in their order.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> boxes;
    for (const plat::ScriptedRequest& r : plat::test::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    return boxes;
  }

  fs::path root;
};

}  // namespace app::presettertest
