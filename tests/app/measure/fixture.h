// Measurement mode on a current image of its own: a temporary root folder,
// the status box, the data groups and a results data file, scripted message
// boxes, and helpers that feed points the way the mouse hook does.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/menu_state.h"
#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/data_file.h"
#include "datagroups/data_pack.h"
#include "datagroups/excel_dde.h"
#include "datums/datum_table.h"
#include "measure/measure.h"
#include "measure/run_state.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/menus.h"
#include "platform/testdriver.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"

namespace app::test {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A w x h image whose pixel (x, y) (y up from the bottom row) has the grey
// level `grey(x, y)`.
inline ImageBuffer* GreyImage(int w, int h, const std::function<int(int, int)>& grey) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * w + x) * 3 + k] = static_cast<unsigned char>(grey(x, y));
  NXR_SetImageData(image, rgb.data(), w, h);
  return image;
}

class MeasureTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
  }
  void SetUp() override {
    root = fs::temp_directory_path() / ("qnmeasure_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Setups");
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    ::setenv("QN_DDE_EXCEL", (root / "excel.sock").c_str(), 1);
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    StatusBox_Initialize();
    menu = plat::CreateMenu();
    for (unsigned id : {4401u, 4402u, 4403u}) plat::AppendMenu(menu, 0, id, "item");
    App_SetMainMenus(menu, nullptr);
    ExcelDDE_SetTransferOptions({});
    ExcelDDE_Initialize();
    DataPack_InitializeDataGroups();
    DataPack_SetCarryoverFilePath("");
    ProgTbx_ClearDatums();
    Measure_ClearLines();
    Measure_InitDefaultSettings();
    Units_InitAngleConstants();  // as start-up does
    Units_SetUnits(kUnitPixel, kAngleDegrees);
    Units_SetStretchingCoefficients(nullptr, 1.0f, 1.0f);
    SetImage(GreyImage(320, 240, [](int, int) { return 255; }));
  }
  void TearDown() override {
    Measure_AbortIfMeasuring();
    Measure_FreeMeasurementBuffers();
    DataFile_Close();
    DataPack_FreeDataGroups();
    App_ReplaceCurrentImage(nullptr);
    StatusBox_Shutdown();
    Session_SetRunState(kRunStopped);
    App_SetMainMenus(nullptr, nullptr);
    plat::DestroyMenu(menu);
    plat::test::Pump();
    plat::test::DisableResponder();
    ::unsetenv("QN_DDE_EXCEL");
    fs::remove_all(root);
  }

  void SetImage(ImageBuffer* image) {
    App_ReplaceCurrentImage(image);
    Units_ApplyScaleAndUnitsToImage(image);
  }
  MeasurementSettings& Settings() { return Measure_Settings(); }
  MeasurementRunState& Run() { return Measure_RunState(); }

  // The mouse hook's two ways in, at image pixel (x, y).
  void Move(float x, float y) {
    Measure_SetPoint(Measure_GetPointCount(), {x, y});
    Measure_AddPoint();
  }
  void Click(float x, float y) {
    Measure_SetPoint(Measure_GetPointCount(), {x, y});
    Measure_ProcessClick();
  }
  void Measure(std::initializer_list<NXR_POINT_2Df> clicks) {
    Measure_Start();
    for (NXR_POINT_2Df p : clicks) Click(p.x, p.y);
  }

  std::string Current() { return Utf16ToUtf8(StatusBox_CurrentLine()); }
  std::string Previous() { return Utf16ToUtf8(StatusBox_PreviousLine()); }

  // The value formatted as the result line formats it.
  std::string Formatted(float value, int kind = kKindLength) {
    return Units_FormatValue(App_MainWindow(), App_CurrentImage(), -1, kind, value);
  }

  void DefineDatum(int number, float x, float y) {
    ProgTbx_Datums().defined[number - 1] = 1;
    ProgTbx_Datums().records[number - 1].referenceX = x;
    ProgTbx_Datums().records[number - 1].referenceY = y;
  }

  fs::path root;
  plat::Menu* menu = nullptr;
};

}  // namespace app::test
