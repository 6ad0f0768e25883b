// I/O tests run on a root folder of their own, with windowing started and
// scripted boxes answered (an unexpected box fails the test).
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "common/folders.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace app::test {

class RootFolderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::InitWindowing(); }
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("qnio_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
  }
  void TearDown() override {
    plat::test::Pump();
    plat::test::DisableResponder();
    std::filesystem::remove_all(root);
  }

  std::filesystem::path root;
};

}  // namespace app::test
