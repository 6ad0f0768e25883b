// What the entity setup tests share: the control-section setup's main
// window, image and mapping (a drawing unit a pixel, origin bottom-left)
// with a drawing of three LINEs, a CIRCLE, an ARC and a SPLINE read from a
// DXF file, and its entity data with records put into the list as the add
// mode does.
#pragma once

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "apf/cross_sections.h"
#include "apf/entity_data.h"
#include "apf/entity_setup.h"
#include "setup_fixture.h"

namespace app::apftest {

class EntitySetupTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    if (HasFatalFailure()) return;
    dxf = (root / "entities.dxf").string();
    std::ofstream(dxf) << "0\nSECTION\n2\nENTITIES\n"
                          "0\nLINE\n8\n0\n10\n20\n20\n20\n11\n180\n21\n20\n"
                          "0\nLINE\n8\n0\n10\n20\n20\n40\n11\n180\n21\n40\n"
                          "0\nLINE\n8\n0\n10\n20\n20\n60\n11\n180\n21\n60\n"
                          "0\nCIRCLE\n8\n0\n10\n100\n20\n110\n40\n20\n"
                          "0\nARC\n8\n0\n10\n100\n20\n110\n40\n40\n50\n0\n51\n90\n"
                          "0\nSPLINE\n8\n0\n70\n8\n71\n3\n72\n8\n73\n4\n"
                          "40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n"
                          "10\n20\n20\n170\n10\n60\n20\n190\n10\n120\n20\n150\n10\n180\n20\n170\n"
                          "0\nENDSEC\n0\nEOF\n";
    ASSERT_EQ(DXFOverlay_LoadDxfFile(nullptr, Utf8ToUtf16(dxf).c_str(), 1, 0), 0);
    ASSERT_NE(APF_GetEntityData(), nullptr);
    ASSERT_EQ(DXFOverlay_SetupImageMapping(App_CurrentImage(), DXFOverlay_GetDrawing(kSetNominal)), 0);
    ebaPath = (root / "entities.EBA").string();
    // Tolerances of hundredths of a pixel shown as they are typed: boxes
    // are read back as shown.
    fixedDecimals = Units_GetFixedDecimals(), decimals = Units_GetNumberOfDecimals();
    Units_SetDecimals(1, 3);
  }
  void TearDown() override {
    Units_SetDecimals(fixedDecimals, decimals);
    APF_ShutdownEntityData();
    APF_ClearTolerancesReadIn();
    SetupTest::TearDown();
  }

  static EntityPassFailData* Data() { return APF_GetEntityData(); }
  static EntityPassFailRecord& Rec(int type, int number) {
    return (*APF_RecordList(APF_GetEntityData(), type))[static_cast<std::size_t>(number)];
  }
  // Puts the entities into the list in this order, as the add mode does.
  void Pick(const std::vector<std::pair<int, int>>& entities) {
    for (auto [type, number] : entities) {
      EntityPassFailRecord& r = Rec(type, number);
      r.selected = 1;
      r.selectionOrder = Data()->selectedCount++;
      ASSERT_EQ(APF_BuildEntityCrossSections(App_CurrentImage(), Data(), type, number), 0);
      APF_ComputeEntityBands(&r);
    }
  }

  int RunEntitySetup(std::function<void(plat::Window*)> script) {
    plat::test::OnDialog(kEsSetupDialog, std::move(script));
    return APF_ShowEntitySetupDialog(main);
  }
  static void Type(plat::Window* dialog, int id, const std::string& text) { plat::test::Type(Item(dialog, id), text); }
  static void Spin(plat::Window* dialog, int id, bool up) { plat::test::UpDown(Item(dialog, id), up); }
  static void Command(plat::Window* dialog, int id) { plat::SendMessage(dialog, plat::kWmCommand, id, 0); }
  int Questions() {
    int n = 0;
    for (const auto& b : Boxes()) n += b.caption == "Confirm";
    return n;
  }

  std::string ebaPath;
  int fixedDecimals = 0, decimals = 0;
};

}  // namespace app::apftest
