// The general steps run in a real program run: the runtime fixture of the
// toolbox tests with a folder of the test's own and a data file in it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/runtime/fixture.h"
#include "datagroups/data_file.h"
#include "frame/hooks.h"
#include "platform/files.h"

namespace app {

class GeneralStepTest : public RuntimeTest {
 protected:
  static void SetUpTestSuite() {
    RuntimeTest::SetUpTestSuite();
    App_RegisterHooks();  // the program image reaches the image buffers and the data groups
  }
  void SetUp() override {
    RuntimeTest::SetUp();
    namespace fs = std::filesystem;
    folder = (fs::temp_directory_path() / ("qngeneral_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                 .string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    DataFile_OpenPath(plat::JoinPath(folder, "results.txt"), kDataFileOverwrite);
    ProgTbx_Options().runMode = 1;
    ProgTbx_Options().iterationCount = 1;
    ProgTbx_Options().stopOnError = 0;
  }
  void TearDown() override {
    DataFile_Close();
    RuntimeTest::TearDown();
    std::filesystem::remove_all(folder);
  }

  void Run() {
    ProgTbx_RunProgram(main);
    ASSERT_TRUE(AwaitEnd());
  }
  // A run's end closes the data file the program left open, and this one
  // was never the operator's output; the next run gets it open again.
  void RunAgain() {
    DataFile_OpenPath(In("results.txt"), kDataFileAppend);
    Run();
  }
  std::vector<std::string> DataFileLines() {
    auto lines = plat::ReadTextLines(plat::JoinPath(folder, "results.txt"));
    return lines ? *lines : std::vector<std::string>{};
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const auto& box : Boxes()) texts.push_back(box.text);
    return texts;
  }
  // The texts of the boxes one run shows; the first is answered.
  std::vector<std::string> RunForBoxes() {
    plat::test::Answer("messagebox", 1);
    const size_t before = BoxTexts().size();
    Run();
    std::vector<std::string> texts = BoxTexts();
    return {texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()};
  }
  std::string In(const std::string& name) const { return plat::JoinPath(folder, name); }

  std::string folder;
};

}  // namespace app
