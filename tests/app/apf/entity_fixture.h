// What the entity-data tests share: a folder of their own, message boxes
// answered and recorded, no entity data and the settings at their start
// values before each case, and drawings built in memory.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apf/entity_data.h"
#include "drawing/cad_drawing.h"
#include "common/folders.h"
#include "common/textconv.h"
#include "platform/msgbox.h"
#include "platform/testdriver.h"

namespace app::ebatest {

namespace fs = std::filesystem;

// A drawing of the given entity counts; polylines by their vertex counts.
struct Drawing {
  // `d` borrows its polylines: `d.lwPolylines` points into the buffer of `lw`, so a Drawing has to
  // outlive each use of get(), and `lw` must not grow once the constructor has run.
  CadDrawing d;
  std::vector<CadPolyline> lw, poly;
  explicit Drawing(int lines = 0, std::vector<int> lwVertices = {}, int solids = 0) {
    d.lineCount = lines;
    d.solidCount = solids;
    for (int v : lwVertices) lw.push_back(CadPolyline{}), lw.back().vertexCount = v;
    d.lwPolylineCount = static_cast<int>(lw.size());
    // Taken after the loop because push_back may move the elements; an address stored earlier
    // could dangle. With no polylines the pointer is null and the count 0.
    d.lwPolylines = lw.empty() ? nullptr : lw.data();
  }
  const CadDrawing* get() const { return &d; }
};

struct Box {
  std::string caption, text;
};

class EntityFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::InitWindowing(); }
  void SetUp() override {
    // The process id and the case's name keep test processes that run side by side out of each
    // other's folder.
    root = fs::temp_directory_path() / ("qnapf_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    for (int i = 0; i < 20; ++i) plat::test::Answer("messagebox", plat::kIdOk);
    // The entity data and settings are process-wide, so they are reset on both sides of a case:
    // here against leftovers of other tests, in TearDown for whatever runs next.
    Reset();
  }
  void TearDown() override {
    Reset();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  static void Reset() {
    APF_ShutdownEntityData();
    APF_ClearTolerancesReadIn();
    APF_ToothCheckerSettings() = ToothCheckerSettings{};
    APF_ResetToothCheckerLabelSettings();
  }

  static std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(QN_TEST_DATA_DIR) + "/eba/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = root / name;
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the caller gets its path. Binary mode keeps line ends as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static int Read(const std::string& path, const Drawing& drawing) {
    return APF_ReadEbaFile(nullptr, Utf8ToUtf16(path).c_str(), drawing.get());
  }

  std::vector<Box> Boxes() {
    std::vector<Box> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back({r.caption, r.text});
    return out;
  }
  // One line a box, such as "[Confirm] Are you sure?", so that a case can compare captions, texts
  // and their order in one string.
  std::string BoxTexts() {
    std::string out;
    for (const Box& b : Boxes()) out += "[" + b.caption + "] " + b.text + "\n";
    return out;
  }

  fs::path root;
};

}  // namespace app::ebatest
