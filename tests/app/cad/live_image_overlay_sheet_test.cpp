// The "Live Image Overlay" sheet as a user drives it: the kind radios act
// at once and Cancel puts everything back, Browse only fills the path and
// OK reads it, the enabling rules, the Line Properties page's pen, and the
// menu command's refusals.
#include "cad/ids.h"
#include "cad/live_image_overlay.h"
#include "cad_fixture.h"
#include "frame/dispatch.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/pixels.h"
#include "platform/commondlg.h"
#include "platform/dialogs.h"

namespace app::cadtest {
namespace {

using plat::Window;
using plat::test::Click;
using plat::test::Control;

// The sheet answers this message with a window handle carried in the integer result, hence the
// cast back to a pointer. It gives the page shown at that moment, so a caller that changes pages
// has to ask again afterwards.
Window* Page(Window* sheet) {
  return reinterpret_cast<Window*>(plat::SendMessage(sheet, plat::kPsmGetCurrentPageHwnd, 0, 0));
}
// The index counts from 0, and the Line Properties page is 1.
void ShowPage(Window* sheet, int index) { plat::SendMessage(sheet, plat::kPsmSetCurSel, index, 0); }
bool Enabled(Window* page, int id) { return plat::test::IsEnabled(Control(page, id)); }
bool Checked(Window* page, int id) { return plat::test::IsChecked(Control(page, id)); }

// Overlay settings and session state outlive a single test, so SetUp puts them back to their
// defaults, with live video off and no program running. It also writes a real 40 x 20 bitmap below
// the test's root folder for Browse to find.
class OverlaySheet : public CadTest {
 protected:
  void SetUp() override {
    CadTest::SetUp();
    LiveImageOverlay_FreeImages();
    LiveImageOverlay_SetSettings(LiveImageOverlaySettings{});
    Session_SetLiveVideoOn(false);
    Session_SetRunState(kRunStopped);
    int status = 0;
    ImageBuffer* picture = NXR_CreateImageBuffer(40, 20, &status);
    bmp = (root / "overlay.bmp").string();
    EXPECT_EQ(NXR_WriteWindowsBitmapFile(picture, bmp.c_str()), 0);
    // Only the file is needed from here on, so the buffer is destroyed as soon as it has been
    // written.
    NXR_DestroyImageBuffer(picture);
  }
  void TearDown() override {
    LiveImageOverlay_FreeImages();
    // A test that stops at a failed ASSERT while the run state is "running" would otherwise hand
    // that state to the next one.
    Session_SetRunState(kRunStopped);
    CadTest::TearDown();
  }
  // Scripts the file dialog's answer: accepted, with this path. It has to be called before the
  // click on Browse, because the answer must be waiting when the dialog is asked for.
  static void Choose(const std::string& path) {
    plat::ScriptedAnswer chosen;
    chosen.result = 1;
    chosen.strings = {path};
    plat::test::Answer("open", chosen);
  }
  // Picks the message boxes out of everything requested so far, so that file and colour dialogs do
  // not count. The list grows over the whole test: a later call still returns the earlier boxes.
  static std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> boxes;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    return boxes;
  }
  std::string bmp;
};

// The two halves of the sheet commit at different times: the kind changes with the click, the path
// only with OK. Cancel therefore has to undo the first and simply drop the second.
TEST_F(OverlaySheet, BrowseOnlyFillsThePathAndCancelPutsTheKindBack) {
  Choose(bmp);
  std::string shown;
  int kindWhileOpen = -1;
  // The script is registered before the sheet is opened and runs while OpenSheet is still on the
  // stack, so it may capture locals by reference, and what it noted can be checked right after
  // OpenSheet returns.
  plat::test::OnDialog("Live Image Overlay", [&](Window* sheet) {
    Window* page = Page(sheet);
    EXPECT_FALSE(Enabled(page, kLoBrowse));
    Click(Control(page, kLoImage));
    kindWhileOpen = LiveImageOverlay_GetKind();
    EXPECT_TRUE(Enabled(page, kLoBrowse));
    EXPECT_TRUE(Enabled(page, kLoImagePath));
    EXPECT_EQ(LiveImageOverlay_IsSheetOpen(), 1);
    Click(Control(page, kLoBrowse));
    shown = plat::test::Text(Control(page, kLoImagePath));
    Click(Control(sheet, plat::kIdCancel));
  });
  LiveImageOverlay_OpenSheet(nullptr, nullptr);
  EXPECT_EQ(kindWhileOpen, kOverlayImage) << "a kind radio acts at once";
  EXPECT_EQ(shown, bmp);
  EXPECT_EQ(LiveImageOverlay_GetKind(), kOverlayNone);
  EXPECT_EQ(LiveImageOverlay_GetSettings().imagePath, "");
  EXPECT_EQ(LiveImageOverlay_IsSheetOpen(), 0);
  const auto requests = plat::test::Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].kind, "open");
  EXPECT_EQ(requests[0].caption, "Open an image file");
  // Each entry is a description and a pattern separated by a bar, and a second bar closes the
  // list.
  EXPECT_EQ(requests[0].fields.at("filter"),
            "BMP files (*.BMP)|*.bmp|JPG files (*.JPG)|*.jpg|JPEG files (*.JPEG)|*.jpeg|TIFF files (*.TIF)|*.tif|"
            "All files (*.*)|*.*|");
}

// The second opening builds on the first: it needs bmp stored as the path to show that a file that
// cannot be found leaves the earlier path in place.
TEST_F(OverlaySheet, OkReadsTheChosenFileAndAMissingOneKeepsTheOldPath) {
  Choose(bmp);
  plat::test::OnDialog("Live Image Overlay", [&](Window* sheet) {
    Window* page = Page(sheet);
    Click(Control(page, kLoImage));
    Click(Control(page, kLoBrowse));
    Click(Control(page, kLoAddWhenFreezing));
    Click(Control(sheet, plat::kIdOk));
  });
  LiveImageOverlay_OpenSheet(nullptr, nullptr);
  EXPECT_EQ(LiveImageOverlay_GetSettings().imagePath, bmp);
  EXPECT_EQ(LiveImageOverlay_GetSettings().addWhenFreezing, 1);
  // No box so far also means that the single box counted below comes from the missing file.
  EXPECT_TRUE(Boxes().empty());

  const std::string missing = (root / "moved away.bmp").string();
  Choose(missing);
  plat::test::OnDialog("Live Image Overlay", [&](Window* sheet) {
    Window* page = Page(sheet);
    EXPECT_TRUE(Checked(page, kLoImage));
    EXPECT_EQ(plat::test::Text(Control(page, kLoImagePath)), bmp);
    Click(Control(page, kLoBrowse));
    Click(Control(sheet, plat::kIdOk));
  });
  LiveImageOverlay_OpenSheet(nullptr, nullptr);
  // An ASSERT, because the next lines index the first box.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Error opening the Overlay Image file specified in the Live Image Overlay menu: \"" +
                                 missing + "\".\nThe file is invalid or cannot be found.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  EXPECT_EQ(LiveImageOverlay_GetSettings().imagePath, bmp);
  EXPECT_EQ(LiveImageOverlay_GetKind(), kOverlayImage);
}

// The sheet starts on the CAD kind with both boxes ticked. The later rows then show that a box
// which becomes disabled keeps its tick.
TEST_F(OverlaySheet, EachKindEnablesItsControlsAndKeepsTheTicks) {
  LiveImageOverlaySettings s;
  s.kind = kOverlayCad, s.moveEnabled = 1, s.followStage = 1;
  LiveImageOverlay_SetSettings(s);
  struct Shown {
    bool rings, path, move, follow, moveTicked, followTicked;
  };
  std::vector<Shown> seen;
  plat::test::OnDialog("Live Image Overlay", [&](Window* sheet) {
    Window* page = Page(sheet);
    auto note = [&] {
      seen.push_back({Enabled(page, kLoRings), Enabled(page, kLoBrowse), Enabled(page, kLoMoveEnabled),
                      Enabled(page, kLoFollowStage), Checked(page, kLoMoveEnabled), Checked(page, kLoFollowStage)});
    };
    note();  // CAD Overlay
    // The expected rows below follow this order, after the CAD row noted first. A change here
    // needs the same change there.
    for (int radio : {kLoNone, kLoBullseye, kLoBuilder, kLoCrosshair, kLoImage}) {
      Click(Control(page, radio));
      note();
    }
    Click(Control(sheet, plat::kIdCancel));
  });
  LiveImageOverlay_OpenSheet(nullptr, nullptr);
  // Two rows to a line: CAD and none, bullseye and builder, crosshair and image. Rings belong to
  // the bullseye alone, the path to the image alone and following the stage to CAD alone, while
  // moving is off for none and builder.
  const Shown expected[] = {{false, false, true, true, true, true},   {false, false, false, false, true, true},
                            {true, false, true, false, true, true},    {false, false, false, false, true, true},
                            {false, false, true, false, true, true},   {false, true, true, false, true, true}};
  // The loop indexes expected by the rows seen, so the counts must agree before it starts.
  ASSERT_EQ(seen.size(), std::size(expected));
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].rings, expected[i].rings);
    EXPECT_EQ(seen[i].path, expected[i].path);
    EXPECT_EQ(seen[i].move, expected[i].move);
    EXPECT_EQ(seen[i].follow, expected[i].follow);
    EXPECT_EQ(seen[i].moveTicked, expected[i].moveTicked);
    EXPECT_EQ(seen[i].followTicked, expected[i].followTicked);
  }
  EXPECT_EQ(LiveImageOverlay_GetKind(), kOverlayCad) << "Cancel restores the kind";
}

TEST_F(OverlaySheet, LinePropertiesSetThePenAndCancelFromThatPageRestoresIt) {
  // Makes the same edits on the pen page and leaves by the given button. The check for a solid
  // line at the start of the second run also shows that the cancelled first run left nothing
  // behind.
  auto edit = [](int button, unsigned colour) {
    plat::ScriptedAnswer picked;
    picked.result = 1;
    picked.fields["color"] = std::to_string(colour);
    plat::test::Answer("color", picked);
    plat::test::OnDialog("Live Image Overlay", [button](Window* sheet) {
      // The page has to be switched first, since Page returns whichever page is current.
      ShowPage(sheet, 1);
      Window* page = Page(sheet);
      EXPECT_TRUE(Checked(page, kLoSolid));
      Click(Control(page, kLoDashed));
      // The new position travels in the last argument; the one before it is unused and stays 0.
      plat::SendMessage(Control(page, kLoSpin), plat::kUdmSetPos32, 0, 7);
      Click(Control(page, kLoCadColors));
      Click(Control(page, kLoColour));
      Click(Control(sheet, button));
    });
    LiveImageOverlay_OpenSheet(nullptr, nullptr);
  };
  edit(plat::kIdCancel, plat::Rgb(0, 128, 255));
  // After Cancel these are still the defaults: solid, one pixel wide, the drawing's own colours
  // off, red.
  LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  EXPECT_EQ(s.lineStyle, 0);
  EXPECT_EQ(s.lineWidth, 1);
  EXPECT_EQ(s.cadColors, 0);
  EXPECT_EQ(s.lineColor.r, 255);
  edit(plat::kIdOk, plat::Rgb(0, 128, 255));
  s = LiveImageOverlay_GetSettings();
  EXPECT_EQ(s.lineStyle, 1) << "Dashed line";
  EXPECT_EQ(s.lineWidth, 7);
  EXPECT_EQ(s.cadColors, 1);
  EXPECT_EQ(s.lineColor.r, 0);
  EXPECT_EQ(s.lineColor.g, 128);
  EXPECT_EQ(s.lineColor.b, 255);
  EXPECT_EQ(DXFOverlay_GetOverlaySettings().defaultLineStyle, 1) << "the CAD overlay's default pen is the same";
}

TEST_F(OverlaySheet, TheMenuCommandRefusesWhileAProgramRunsAndOpensOnce) {
  Session_SetRunState(kRunRunning);
  App_RunCommand(nullptr, kCmdLiveImageOverlay);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "You cannot carry out this operation while a program is running.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  Session_SetRunState(kRunStopped);

  // Opened from the menu: live video stopped first; a second command while
  // it is open does nothing.
  Session_SetLiveVideoOn(true);
  // Starts as true, so the check below fails both when the sheet never opens and when it opens
  // with live video still running.
  bool liveWhileOpen = true;
  plat::test::OnDialog("Live Image Overlay", [&](Window* sheet) {
    liveWhileOpen = Session_IsLiveVideoOn();
    // Sent from inside the script, while the first sheet is still open.
    App_RunCommand(nullptr, kCmdLiveImageOverlay);
    Click(Control(sheet, plat::kIdCancel));
  });
  App_RunCommand(nullptr, kCmdLiveImageOverlay);
  EXPECT_FALSE(liveWhileOpen);
  // Still only the refusal from the start of the test: neither the real opening nor the repeated
  // command added a box.
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(LiveImageOverlay_IsSheetOpen(), 0);
}

}  // namespace
}  // namespace app::cadtest
