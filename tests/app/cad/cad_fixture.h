// What the CAD tests share: a program folder of their own, the image
// library, message boxes answered and recorded, default overlay settings,
// and small DXF files written from group lists.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "drawing/cad_drawing.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_reader.h"
#include "common/folders.h"
#include "common/log.h"
#include "common/session.h"
#include "common/textconv.h"
#include "nxr/lifecycle.h"
#include "platform/msgbox.h"
#include "platform/testdriver.h"
#include "settings/units.h"

namespace app::cadtest {

namespace fs = std::filesystem;

using Groups = std::vector<std::pair<int, std::string>>;

// One entity: its name and groups, closed by the next entity's "0".
inline std::string Entity(const char* name, const Groups& groups) {
  // The name goes in as the value of group code 0, then each group as a code line and a value
  // line: "LINE" with {8, "0"} gives "0\nLINE\n8\n0\n". Values are written as they stand, so one
  // with a line feed in it would shift every pair after it.
  std::string out = std::string("0\n") + name + "\n";
  for (const auto& [code, value] : groups) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}

// A whole file: an optional header body, the entities, ENDSEC and EOF.
inline std::string DxfFile(const std::string& entities, const std::string& header = "") {
  std::string out;
  // The header body must end in a line feed of its own, because the closing "0" follows it
  // directly.
  if (!header.empty()) out += "0\nSECTION\n2\nHEADER\n" + header + "0\nENDSEC\n";
  out += "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
  return out;
}

struct Box {
  std::string caption, text;
};

class CadTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    Units_InitAngleConstants();
  }
  void SetUp() override {
    // Process id and test name keep test processes running side by side out of each other's
    // folders.
    root = fs::temp_directory_path() / ("qncad_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // The responder's complaints become failures of the running test.
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    for (int i = 0; i < 40; ++i) plat::test::Answer("messagebox", plat::kIdOk);
    // Units, overlay settings and placement outlive a test, so each one starts again from the same
    // values.
    Units_SetUnits(kUnitInch, kAngleDegrees);
    Units_SetStretchingCoefficients(nullptr, 1, 1);
    DXFOverlay_SetOverlaySettings(CadOverlaySettings{});
    DXFOverlay_SetMappingSettings(CadMappingSettings{});
    DXFOverlay_SetPlacement(CadOverlayPlacement{});
    for (int set = 0; set < 3; ++set)
      DXFOverlay_FreeDrawingPair(DXFOverlay_GetDrawingSlot(set), DXFOverlay_GetMirroredDrawingSlot(set));
  }
  void TearDown() override {
    for (int set = 0; set < 3; ++set)
      DXFOverlay_FreeDrawingPair(DXFOverlay_GetDrawingSlot(set), DXFOverlay_GetMirroredDrawingSlot(set));
    // The log session ends before the folder is deleted.
    Log_CloseSession();
    Log_SetLoggingOn(0);
    plat::test::DisableResponder();
    fs::remove_all(root);
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = root / name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned. Binary mode keeps line endings exactly as given, which byte comparisons
    // rely on.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  int Load(const std::string& path, int set = 0, int show = 1) {
    // Note the order: show comes before set here, the reverse of this method's own parameters.
    return DXFOverlay_LoadDxfFile(nullptr, Utf8ToUtf16(path).c_str(), show, set);
  }
  // Each call overwrites the same drawing.dxf, whichever set it loads into.
  int LoadText(const std::string& bytes, int set = 0) { return Load(Write("drawing.dxf", bytes), set); }

  std::vector<Box> Boxes() {
    std::vector<Box> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back({r.caption, r.text});
    return out;
  }
  std::string BoxTexts() {
    std::string out;
    for (const Box& b : Boxes()) out += "[" + b.caption + "] " + b.text + "\n";
    return out;
  }
  bool Shown(const std::string& caption, const std::string& text) {
    // Both strings must match in full; a box that merely contains the text does not count.
    for (const Box& b : Boxes())
      if (b.caption == caption && b.text == text) return true;
    return false;
  }

  fs::path root;
};

}  // namespace app::cadtest
