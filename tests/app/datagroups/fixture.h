// A started data-group module on a temporary root folder, with scripted
// message boxes, an Excel peer socket path of its own and helpers to make
// groups and add values.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/folders.h"
#include "common/menu_state.h"
#include "common/session.h"
#include "datagroups/data_pack.h"
#include "datagroups/excel_dde.h"
#include "common/textconv.h"
#include "datagroups/program_hooks.h"
#include "nxr/lifecycle.h"
#include "platform/menus.h"
#include "platform/testdriver.h"

namespace app::test {

namespace fs = std::filesystem;

// Binary mode keeps the CR LF pairs as they are on disk. A file that cannot be opened gives an
// empty string, so the result alone does not tell a missing file from an empty one.
inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Step errors reported while a "program runs" in a test.
inline std::vector<std::string>& StepErrors() {
  // The list outlives the single test, which is why SetUp empties it before it installs the hook
  // that fills it.
  static std::vector<std::string> errors;
  return errors;
}

class DataGroupsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
  }
  void SetUp() override {
    // The process id and the test name give each running test its own folder. SetUp removes that
    // folder first, so files left by an aborted run are not read as results.
    root = fs::temp_directory_path() / ("qndg_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Setups");
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    peerPath = (root / "excel.sock").string();
    ::setenv("QN_DDE_EXCEL", peerPath.c_str(), 1);
    // Whatever the responder reports through this callback counts as a test failure.
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    menu = plat::CreateMenu();
    for (unsigned id : {4401u, 4402u, 4403u}) plat::AppendMenu(menu, 0, id, "item");
    App_SetMainMenus(menu, nullptr);
    StepErrors().clear();
    DataPackProgramHooks hooks;
    hooks.reportStepError = [](const char* text) { StepErrors().push_back(text); };
    DataPack_SetProgramHooks(hooks);
    ExcelDDE_SetTransferOptions({});
    ExcelDDE_Initialize();
    DataPack_InitializeDataGroups();
    DataPack_SetCarryoverFilePath("");
    // The table belongs to the module. The fixture only borrows the pointer, and TearDown frees
    // the groups behind it.
    table = DataPack_GetTable();
    ASSERT_NE(table, nullptr);
  }
  void TearDown() override {
    DataPack_FreeDataGroups();
    DataPack_SetProgramHooks({});
    // Tests may leave the session in the running state. It is put back here so that the next test
    // starts with a stopped program.
    Session_SetRunState(kRunStopped);
    App_SetMainMenus(nullptr, nullptr);
    plat::DestroyMenu(menu);
    plat::test::Pump();
    plat::test::DisableResponder();
    ::unsetenv("QN_DDE_EXCEL");
    fs::remove_all(root);
  }

  bool MenuEnabled(unsigned id) { return (plat::GetMenuState(menu, id, plat::kMfByCommand) & plat::kMfGrayed) == 0; }

  // The kind also decides the flags passed on: two of them are set for a numerical group and
  // another for a strings group. A failed creation is only recorded and the test goes on, so the
  // index may still be -1.
  int Make(int kind, int maximum, const char* name = "group") {
    int index = -1;
    EXPECT_EQ(DataPack_CreateDataGroup(table, maximum, name, kind, kind == kKindNumerical, kind == kKindNumerical, 1,
                                       kind == kKindStrings, 3, 1, &index),
              kDpOk);
    return index;
  }
  // The index is not checked, so it must come from a successful Make.
  DataGroup& G(int index) { return *table->groups[static_cast<size_t>(index)]; }

  // The status is returned without being checked, and all twenty axis positions are zero.
  int AddNumber(int index, float value, int verdict = 1, const char* label = "", float nominal = 0, float lower = 0,
                float upper = 0, int decimals = 3) {
    float axes[20] = {};
    return DataPack_AddValue(table, index, value, nominal, lower, upper, decimals, verdict, "", kAddEvery, nullptr,
                             axes, {}, 0, -1, "", label, 0);
  }
  int AddString(int index, const char* text, int verdict = 1, const char* label = "") {
    float axes[20] = {};
    return DataPack_AddValue(table, index, 0, 0, 0, 0, 0, verdict, text, kAddEvery, nullptr, axes, {}, 0, -1, "",
                             label, 3);
  }

  fs::path root;
  std::string peerPath;
  plat::Menu* menu = nullptr;
  DataGroupTable* table = nullptr;
};

}  // namespace app::test
