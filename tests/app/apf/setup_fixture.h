// What the control-section setup tests share: a main window of their own
// whose procedure is the program's (so mouse messages run the hook chain),
// a 200 x 200 image shown at full size, one drawing unit a pixel with the
// drawing's origin at the image's bottom-left corner, a drawing of one LINE
// from (20, 100) to (180, 100) read from a DXF file, and the sections the
// test installs.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apf/apf.h"
#include "apf/apf_file.h"
#include "drawing/control_sections.h"
#include "apf/cs_setup.h"
#include "apf/ids.h"
#include "drawing/settings.h"
#include "drawing/cad_drawing.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_reader.h"
#include "common/folders.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "display/display.h"
#include "display/image_view.h"
#include "frame/dispatch.h"
#include "frame/resources.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/testdriver.h"
#include "settings/units.h"

namespace app::apftest {

namespace fs = std::filesystem;

// Gives each test a fresh main window, image, drawing and section sets, and the helpers to drive
// them. The window procedure swallows creation and destruction, shows requested message boxes
// itself and passes everything else to the program's own procedure. SetUp works in order: folders,
// responder, window, units and mapping, image, drawing, and last an empty set of sections, which
// tests replace through Install. Sections, settings and drawings live in the program's global
// state, so SetUp resets what a former test may have changed and TearDown frees what was loaded.
inline plat::LResult SetupTestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == plat::kWmCreate || m == plat::kWmDestroy) return 0;  // no start-up, no quit between tests
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  return App_MainWindowProc(w, m, wp, lp);
}

// One section to install, its place in drawing units and its orientation in degrees. The default
// tolerances let a test write just {60, 100, 90}.
struct Section {
  float x, y, orientation;
  float positive = 5, negative = 5;
};

class SetupTest : public ::testing::Test {
 protected:
  // Width and height of the image. At also uses it to turn y over, since image rows run downwards:
  // drawing y 100 becomes row 200 - 1 - 100 = 99.
  static constexpr int kSize = 200;

  // Run by gtest once for a derived suite, not for each test, as the window class and the library
  // set-up outlast a single test.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    Units_InitAngleConstants();
    App_RegisterResources();
    plat::WindowClass cls;
    cls.name = "ApfSetupTestMain";
    cls.proc = &SetupTestMainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    // The process id and the test's name keep runs side by side out of each other's folder;
    // removing it first clears what an earlier run with the same id left.
    root = fs::temp_directory_path() / ("qnapf_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // Turns what the responder reports into a failure of the running test.
    plat::test::EnableResponder(20000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "ApfSetupTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 1000, 800,
                                nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    Units_SetUnits(kUnitPixel, kAngleDegrees);
    Units_SetStretchingCoefficients(nullptr, 1, 1);
    CadOverlaySettings overlay;
    overlay.autoUnitChange = 0;
    DXFOverlay_SetOverlaySettings(overlay);
    CadMappingSettings mapping;
    mapping.scaleMode = kScaleFactor, mapping.originMode = kOriginBottomLeft;
    DXFOverlay_SetMappingSettings(mapping);
    DXFOverlay_SetPlacement(CadOverlayPlacement{});
    // The settings are global, so without this a test would start with those the previous one
    // committed.
    APF_SetSettings(APFSettings{});
    int st = 0;
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(kSize, kSize, &st));
    Display_ForgetLayout();
    Display_LayoutImageViewIn(900, 700, 1, 1);
    dxf = (root / "part.dxf").string();
    // Pairs of group code and value: 10 and 20 give the line's start, 11 and 21 its end. The
    // temporary stream closes at the end of the statement, so the file is complete before it is
    // loaded.
    std::ofstream(dxf) << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n20\n20\n100\n11\n180\n21\n100\n0\nENDSEC\n0\nEOF\n";
    // Success is 0 here, but 1 for the folders above and for creating the section sets.
    ASSERT_EQ(DXFOverlay_LoadDxfFile(nullptr, Utf8ToUtf16(dxf).c_str(), 1, 0), 0);
    ASSERT_NE(DXFOverlay_GetDrawing(kSetNominal), nullptr);
    Install({});
    // The current section is remembered from one opening of the dialog to the next, and so across
    // tests too.
    APF_ResetSetupCurrentSection();
  }
  void TearDown() override {
    // Goes through slots 0 to 2, each with its mirrored drawing, although SetUp loads the nominal
    // one alone.
    for (int set = 0; set < 3; ++set)
      DXFOverlay_FreeDrawingPair(DXFOverlay_GetDrawingSlot(set), DXFOverlay_GetMirroredDrawingSlot(set));
    DXFOverlay_SetDrawingLoaded(0);
    APF_FreeControlSectionSets();
    App_ReplaceCurrentImage(nullptr);
    Display_DestroyScrollBars();
    Display_DestroyDisplayBuffer();
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }

  // The drawing's sections as placed (and mirrored), replacing any.
  void Install(const std::vector<Section>& sections) {
    ASSERT_EQ(APF_CreateControlSectionSets(nullptr, int(sections.size())), 1);
    // Fetched after the creation, which replaces the sets; a pointer taken earlier could be stale.
    ControlSectionSet* set = APF_GetControlSections();
    for (std::size_t i = 0; i < sections.size(); ++i) {
      set->location[i] = {sections[i].x, sections[i].y};
      set->orientation[i] = sections[i].orientation;
      set->positiveTolerance[i] = sections[i].positive;
      set->negativeTolerance[i] = sections[i].negative;
    }
    // The ends follow from location, orientation and tolerances, so these are filled in first, and
    // the mirrored set is made from the finished one.
    APF_ComputeSectionEnds(set);
    APF_MirrorControlSections(APF_GetMirroredControlSections(), set);
  }

  // Mouse positions on the main window for drawing points.
  static plat::LParam At(double x, double y) { return plat::PackPoint(int(x), int(kSize - 1 - y)); }
  // SendMessage returns after the window has handled the message, so a test can check the effect
  // at once.
  void Send(unsigned message, plat::LParam where, plat::WParam w = 0) { plat::SendMessage(main, message, w, where); }
  void Move(double x, double y) { Send(plat::kWmMouseMove, At(x, y)); }
  // Sends the press of the button without a release.
  void Click(double x, double y) { Send(plat::kWmLButtonDown, At(x, y), plat::kMkLButton); }
  void Key(unsigned key = plat::kVkEscape) { Send(plat::kWmKeyDown, 0, key); }

  static plat::Window* Item(plat::Window* dialog, int id) { return plat::test::Control(dialog, id); }
  static std::string Text(plat::Window* dialog, int id) { return plat::test::Text(Item(dialog, id)); }
  static bool Enabled(plat::Window* dialog, int id) { return plat::test::IsEnabled(Item(dialog, id)); }
  static void Press(plat::Window* dialog, int id) { plat::test::Click(Item(dialog, id)); }

  // Picks the message boxes out of the recorded requests and keeps their order, so tests can
  // address them by index.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }

  // Runs the setup with a script; the script ends it.
  int RunSetup(std::function<void(plat::Window*)> script) {
    // Registered first, because the call below does not return until the script has closed the
    // dialog. That also lets a script capture a test's locals by reference.
    plat::test::OnDialog(kCsSetupDialog, std::move(script));
    return APF_ShowControlSectionSetupDialog(main);
  }

  fs::path root;
  std::string dxf;
  plat::Window* main = nullptr;
};

}  // namespace app::apftest
