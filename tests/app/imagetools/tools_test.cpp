// The inspection tools on a main window of the test's own: the pixel
// viewer, the magnifier, the line profiles, the geometry commands and their
// dialogs, and printing into a PDF file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "display/image_view.h"
#include "imagecmds/undo.h"
#include "imagetools/ids.h"
#include "imagetools/image_geometry.h"
#include "imagetools/image_print.h"
#include "imagetools/line_profile.h"
#include "imagetools/magnifier.h"
#include "imagetools/pixel_viewer.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/pixels.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/testdriver.h"
#include "support/image_fixtures.h"
#include "settings/general_preferences.h"

namespace app {
namespace {

namespace fs = std::filesystem;

using qntest::Height;
using qntest::Pattern;
using qntest::Pixels;
using qntest::Width;

// Tests put a generated image on a bare main window, drive a tool through its toggle, mouse hook
// or controls, and read the outcome from window text, menu marks, tool state or pixels. A hook's
// result tells who gets the message: 1 means the tool consumed it, 0 lets it go on. Answers to
// message boxes and dialogs are scripted before the call that raises them. Tools, preferences and
// the current image live outside the fixture, so it closes or resets them around a test. The
// printing tests add a scratch directory and printer settings, and measure the PDF after
// rasterising it.
plat::LParam Mouse(int x, int y) { return plat::PackPoint(x, y); }

// Handles one application message, kMsgMessageBox, by passing its lp to the function that shows
// the requested box; anything else gets default handling. Without that branch a box requested by
// message would end in DefWindowProc.
plat::LResult TestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  return plat::DefWindowProc(w, m, wp, lp);
}

// Gives a test its own main window and two menus, while the window class and menu template are
// registered once for the suite. The helpers below read state afresh on each call, so they can be
// used before and after an action.
class Tools : public ::testing::Test {
 protected:
  // Printing inherits this function and is a suite of its own, so the registrations run a second
  // time when both suites share a process.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    plat::WindowClass cls;
    cls.name = "ImageToolsTestMain";
    cls.proc = &TestMainProc;
    plat::RegisterClass(cls);
    plat::RegisterMenuTemplate("ImageToolsTestMenu", {{"&Tools", {{"Pixel viewer", kCmdPixelViewer},
                                                                   {"Horizontal profile", kCmdHorizontalProfile},
                                                                   {"Vertical profile", kCmdVerticalProfile}}}});
  }
  void SetUp() override {
    // The callback turns whatever the responder reports into a non-fatal failure of the running
    // test.
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "ImageToolsTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 1300, 1000,
                                nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    menu = plat::LoadMenu(nullptr, "ImageToolsTestMenu");
    // A second copy of the same template, so that the floating menu has check marks separate from
    // those of the main menu.
    floating = plat::LoadMenu(nullptr, "ImageToolsTestMenu");
    App_SetMainMenus(menu, floating);
    // Layout and preferences outlive a test. The magnifier test, for one, stores a zoom of 2,
    // which would otherwise reach the tests after it.
    Display_ForgetLayout();
    GeneralPreferences_InitDefaults();
  }
  // Undoes SetUp roughly in reverse: tools first, while the image and main window still exist,
  // then images and display buffers, then menus and the window. The profile and viewer closes run
  // whether or not the test left them open.
  void TearDown() override {
    PixelViewer_Close();
    LineProfile_Close(ProfileAxis::kHorizontal);
    LineProfile_Close(ProfileAxis::kVertical);
    // A key press is how the magnifier and the cutout mode end, so a test that stopped half way is
    // cleaned up through the same hook a user's key would reach.
    if (Magnifier_IsActive()) Magnifier_MouseHook(main, plat::kWmKeyDown, 0, 0);
    if (ImageGeometry_IsCutoutActive()) ImageGeometry_CutoutMouseHook(main, plat::kWmKeyDown, 0, 0);
    // One test leaves the run state at running, and that state would stop the pixel viewer from
    // opening in a later test.
    Session_SetRunState(kRunStopped);
    Undo_FreeImage();
    App_ReplaceCurrentImage(nullptr);
    Display_DestroyScrollBars();
    Display_DestroyDisplayBuffer();
    // The application lets go of the menus before they are destroyed, so it is not left holding
    // dead pointers.
    App_SetMainMenus(nullptr, nullptr);
    plat::DestroyMenu(menu);
    plat::DestroyMenu(floating);
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    // Messages still queued are handled while the responder is on, so trouble they cause is still
    // reported against this test.
    plat::test::Pump();
    plat::test::DisableResponder();
  }
  // Makes the image current and lays the view out in a 1200 x 900 area. The images used with mouse
  // input fit that area, and the tests rely on one view pixel per image pixel. Callers hand the
  // buffer over and do not free it.
  void Show(ImageBuffer* image) {
    App_ReplaceCurrentImage(image);
    Display_LayoutImageViewIn(1200, 900, 0, 1);
  }
  // True only if the item is marked in both menus, so a tool that updates just one of them fails
  // the test.
  bool Checked(unsigned id) {
    return (plat::GetMenuState(menu, id, plat::kMfByCommand) & plat::kMfChecked) &&
           (plat::GetMenuState(floating, id, plat::kMfByCommand) & plat::kMfChecked);
  }
  // Not the negation of Checked: when the two menus disagree, both functions return false.
  bool Unchecked(unsigned id) {
    return !(plat::GetMenuState(menu, id, plat::kMfByCommand) & plat::kMfChecked) &&
           !(plat::GetMenuState(floating, id, plat::kMfByCommand) & plat::kMfChecked);
  }
  // Filters the responder's request log down to message boxes, so dialogs and print requests do
  // not disturb the counts. The list is a copy; a later box shows up only in a new call.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> boxes;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    return boxes;
  }
  // Looks the control up in the viewer's window, so the viewer has to be open.
  std::string Field(int id) { return plat::test::Text(plat::test::Control(PixelViewer_Window(), id)); }
  plat::Window* main = nullptr;
  plat::Menu *menu = nullptr, *floating = nullptr;
};

// ---- pixel viewer --------------------------------------------------------------

TEST_F(Tools, PixelViewerOpensOnTheCentreAndFollowsTheMouseInsideTheImage) {
  Show(Pattern(640, 480));
  PixelViewer_Toggle();
  ASSERT_TRUE(PixelViewer_IsOpen());
  EXPECT_TRUE(Checked(kCmdPixelViewer));
  EXPECT_EQ(plat::GetWindowText(PixelViewer_Window()), "Pixel viewer");
  // The start position is half of each side: 640 / 2 = 320 and 480 / 2 = 240.
  EXPECT_EQ(Field(kPixelViewerX), "320");
  EXPECT_EQ(Field(kPixelViewerY), "240");

  float x = 0, y = 0;
  // The row for the reference pixel comes from the display's own mapping, not from assuming that
  // mouse y 100 is image row 100.
  Display_MouseToImagePoint(App_CurrentImage(), Mouse(5, 100), &x, &y);
  EXPECT_EQ(PixelViewer_MouseHook(main, plat::kWmLButtonDown, 0, Mouse(5, 100)), 1);
  // Coordinates are padded to three characters, hence the two spaces before the 5; the colour
  // fields below use the same width.
  EXPECT_EQ(Field(kPixelViewerX), "  5");
  int st = 0;
  RgbColor c = NXR_GetPixelColor(App_CurrentImage(), {5, static_cast<int>(y)}, &st);
  EXPECT_EQ(Field(kPixelViewerRed), plat::FormatC("%3d", c.R));
  EXPECT_EQ(Field(kPixelViewerBlue), plat::FormatC("%3d", c.B));

  // Outside the image area nothing changes and the message goes on.
  for (plat::LParam outside : {Mouse(700, 100), Mouse(5, 600), Mouse(0, 0)})
    EXPECT_EQ(PixelViewer_MouseHook(main, plat::kWmMouseMove, 0, outside), 0);
  // The refused points lie right of column 639, below row 479 and at the origin, which counts as
  // outside too. The field still holds the column of the earlier click.
  EXPECT_EQ(Field(kPixelViewerX), "  5");
  // The point is inside the image, but the right button is not the viewer's, so the message goes
  // on.
  EXPECT_EQ(PixelViewer_MouseHook(main, plat::kWmRButtonDown, 0, Mouse(50, 50)), 0);

  PixelViewer_Toggle();
  EXPECT_FALSE(PixelViewer_IsOpen());
  EXPECT_TRUE(Unchecked(kCmdPixelViewer));
  // The point would be accepted by an open viewer; once closed, the hook takes nothing.
  EXPECT_EQ(PixelViewer_MouseHook(main, plat::kWmMouseMove, 0, Mouse(5, 5)), 0);
}

TEST_F(Tools, PixelViewerRefusesToOpenWhileAProgramRunsButCloses) {
  Show(Pattern(64, 48));
  PixelViewer_Toggle();
  ASSERT_TRUE(PixelViewer_IsOpen());
  // The viewer is already open when the program starts, which separates the two directions of the
  // toggle: closing is allowed, reopening is not.
  Session_SetRunState(kRunRunning);
  PixelViewer_Toggle();
  EXPECT_FALSE(PixelViewer_IsOpen());
  plat::test::Answer("messagebox", 1);
  PixelViewer_Toggle();
  EXPECT_FALSE(PixelViewer_IsOpen());
  EXPECT_TRUE(Unchecked(kCmdPixelViewer));
  // Exactly one box shows that the refusal raised it and that closing during the run raised none.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "You must first stop the program to be able to open the pixel viewer.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
}

// ---- magnifier -----------------------------------------------------------------

TEST_F(Tools, MagnifierSizesFromTheViewAndAnyKeyEndsIt) {
  // The preferences are read, changed in one field and written back, so the other defaults stay as
  // SetUp left them.
  DrawingDefaults d = GeneralPreferences_Get();
  d.zoom = 2.0f;
  GeneralPreferences_Set(d);
  Show(Pattern(640, 480));
  Magnifier_Start(main);
  ASSERT_EQ(Magnifier_IsActive(), 1);
  MagnifierGeometry g = Magnifier_Geometry();
  // The inset is half of the shown image, 640 / 2 by 480 / 2. At zoom 2 it is filled from a source
  // half its own size, 320 / 2 = 160 by 240 / 2 = 120.
  EXPECT_EQ(g.dW, 320);
  EXPECT_EQ(g.dH, 240);
  EXPECT_EQ(g.sW, 160);
  EXPECT_EQ(g.sH, 120);
  // A move places the inset around the mouse, kept inside the shown image.
  EXPECT_EQ(Magnifier_MouseHook(main, plat::kWmMouseMove, 0, Mouse(320, 240)), 1);
  g = Magnifier_Geometry();
  // Both rectangles are centred on the mouse: the inset starts at 320 - 320 / 2 = 160, the source
  // at 320 - 160 / 2 = 240.
  EXPECT_EQ(g.px, 160);
  EXPECT_EQ(g.sx, 240);
  Magnifier_PlaceAt(639, 479);
  g = Magnifier_Geometry();
  // Centring on x = 639 would start the inset at 479 and run past the right edge, so it is held at
  // 640 - 320 - 1 = 319. The same rule gives 239 vertically.
  EXPECT_EQ(g.px, 640 - 320 - 1);
  EXPECT_EQ(g.py, 480 - 240 - 1);
  // The hub pastes the enlarged source at the inset corner.
  Display_RefreshImage();
  ImageBuffer* shown = Display_GetDisplayBuffer();
  ASSERT_NE(shown, nullptr);
  // The inset is painted into the display buffer, so that buffer now differs from the current
  // image.
  EXPECT_NE(Pixels(shown), Pixels(App_CurrentImage()));

  EXPECT_EQ(Magnifier_MouseHook(main, plat::kWmKeyDown, 'A', 0), 1);
  EXPECT_EQ(Magnifier_IsActive(), 0);
  // The same key again is passed on, because an inactive magnifier no longer claims keys.
  EXPECT_EQ(Magnifier_MouseHook(main, plat::kWmKeyDown, 'A', 0), 0);
  // The buffer keeps the inset until it is redrawn; after the refresh it has to equal the image
  // byte for byte.
  Display_RefreshImage();
  EXPECT_EQ(Pixels(Display_GetDisplayBuffer()), Pixels(App_CurrentImage()));
}

// ---- line profiles -------------------------------------------------------------

TEST_F(Tools, ProfileLineIsGrabbedWithinEightPixels) {
  Show(Pattern(200, 100));
  LineProfile_Toggle(ProfileAxis::kVertical);
  ASSERT_TRUE(LineProfile_IsOpen(ProfileAxis::kVertical));
  EXPECT_TRUE(Checked(kCmdVerticalProfile));
  // Typing in the edit moves the line at once, giving the grab tests a known start at column 100.
  plat::test::Type(plat::test::Control(LineProfile_Window(ProfileAxis::kVertical), kVerticalProfileEdit), "100");
  ASSERT_EQ(LineProfile_Line(ProfileAxis::kVertical), 100);
  // Column 109 is nine pixels from the line, one too many. The press is passed on and no drag
  // begins, so the move that follows is ignored as well.
  EXPECT_EQ(LineProfile_MouseHook(ProfileAxis::kVertical, main, plat::kWmLButtonDown, 0, Mouse(109, 50)), 0);
  EXPECT_EQ(LineProfile_MouseHook(ProfileAxis::kVertical, main, plat::kWmMouseMove, 0, Mouse(120, 50)), 0);
  EXPECT_EQ(LineProfile_Line(ProfileAxis::kVertical), 100);
  // Column 108 is exactly eight pixels away and still counts. The press alone already moves the
  // line to the mouse.
  EXPECT_EQ(LineProfile_MouseHook(ProfileAxis::kVertical, main, plat::kWmLButtonDown, 0, Mouse(108, 50)), 1);
  EXPECT_EQ(LineProfile_Line(ProfileAxis::kVertical), 108);
  EXPECT_EQ(LineProfile_MouseHook(ProfileAxis::kVertical, main, plat::kWmMouseMove, 0, Mouse(150, 30)), 1);
  EXPECT_EQ(LineProfile_Line(ProfileAxis::kVertical), 150);
  EXPECT_EQ(plat::test::Text(plat::test::Control(LineProfile_Window(ProfileAxis::kVertical), kVerticalProfileEdit)),
            "150");
  // The release ends the drag although it returns 0; the next move, to column 10, therefore leaves
  // the line at 150.
  EXPECT_EQ(LineProfile_MouseHook(ProfileAxis::kVertical, main, plat::kWmLButtonUp, 0, Mouse(150, 30)), 0);
  EXPECT_EQ(LineProfile_MouseHook(ProfileAxis::kVertical, main, plat::kWmMouseMove, 0, Mouse(10, 30)), 0);
  EXPECT_EQ(LineProfile_Line(ProfileAxis::kVertical), 150);
}

TEST_F(Tools, ProfilePlotsTheLuminanceAlongItsLine) {
  Show(Pattern(60, 40));
  LineProfile_Toggle(ProfileAxis::kHorizontal);
  ASSERT_TRUE(LineProfile_IsOpen(ProfileAxis::kHorizontal));
  plat::test::Type(plat::test::Control(LineProfile_Window(ProfileAxis::kHorizontal), kHorizontalProfileEdit), "20");
  const int row = LineProfile_Line(ProfileAxis::kHorizontal);
  ASSERT_EQ(row, 20);
  plat::test::Pump();
  std::vector<float> values = LineProfile_Values(ProfileAxis::kHorizontal);
  // A horizontal profile has one value per image column, so the row's 60 pixels give 60 values.
  ASSERT_EQ(values.size(), 60u);
  for (int x : {0, 31, 59}) {
    int st = 0;
    RgbColor c = NXR_GetPixelColor(App_CurrentImage(), {x, row}, &st);
    // The weights add up to 1, so a grey pixel keeps its value: 200, 200, 200 gives 200. The
    // tolerance of 0.6 admits a result rounded to a whole number, which is off by at most 0.5.
    const double reference = 0.299 * c.R + 0.587 * c.G + 0.114 * c.B;
    EXPECT_NEAR(values[static_cast<size_t>(x)], reference, 0.6) << "column " << x;
  }
}

TEST_F(Tools, ProfileSpinStopsAtBothEnds) {
  Show(Pattern(50, 30));
  for (ProfileAxis axis : {ProfileAxis::kHorizontal, ProfileAxis::kVertical}) {
    LineProfile_Toggle(axis);
    plat::Window* window = LineProfile_Window(axis);
    ASSERT_NE(window, nullptr);
    const bool horizontal = axis == ProfileAxis::kHorizontal;
    plat::Window* edit = plat::test::Control(window, horizontal ? kHorizontalProfileEdit : kVerticalProfileEdit);
    plat::Window* spin = plat::test::Control(window, horizontal ? kHorizontalProfileSpin : kVerticalProfileSpin);
    // A horizontal line is numbered by row and a vertical one by column, so in a 50 x 30 image the
    // last positions are 29 and 49.
    const int last = horizontal ? 29 : 49;
    plat::test::Type(edit, "0");
    // The flag is the direction: false steps down, true steps up. Stepping down from 0 has to
    // leave both the edit and the line at 0.
    plat::test::UpDown(spin, false);
    EXPECT_EQ(plat::test::Text(edit), "0");
    EXPECT_EQ(LineProfile_Line(axis), 0);
    plat::test::Type(edit, std::to_string(last));
    plat::test::UpDown(spin, true);
    EXPECT_EQ(plat::test::Text(edit), std::to_string(last));
    EXPECT_EQ(LineProfile_Line(axis), last);
    // One step back from the end shows that the spin was stopped by the limit and not simply
    // without effect.
    plat::test::UpDown(spin, false);
    EXPECT_EQ(LineProfile_Line(axis), last - 1);
    LineProfile_Toggle(axis);
  }
}

// While the main window's commands rest, each profile is what the user can
// act on: a click on the main window brings it forward with the keyboard,
// and its own Close button or Escape (in the window or its edit) closes it.
TEST_F(Tools, AProfileComesForwardAtAClickOnTheMainWindowAndClosesByCloseOrEscape) {
  Show(Pattern(50, 30));
  // The close function gets the window and the edit's id so that one signature serves all three
  // ways; those that need no id ignore it. The lambdas capture nothing, which lets them convert to
  // plain function pointers.
  struct Way {
    const char* name;
    void (*close)(plat::Window* window, int editId);
  };
  const Way ways[] = {
      {"Close button", [](plat::Window* w, int) { plat::test::Click(plat::test::Control(w, kCmdCloseToolWindow)); }},
      {"Escape", [](plat::Window* w, int) { plat::test::Key(w, plat::kVkEscape); }},
      {"Escape in the edit", [](plat::Window* w, int edit) { plat::test::Key(plat::test::Control(w, edit), plat::kVkEscape); }},
  };
  for (ProfileAxis axis : {ProfileAxis::kHorizontal, ProfileAxis::kVertical})
    for (const Way& way : ways) {
      // Names the axis and the way in a failure message, since the same checks run for six
      // combinations.
      SCOPED_TRACE(std::string(axis == ProfileAxis::kHorizontal ? "horizontal, " : "vertical, ") + way.name);
      LineProfile_Toggle(axis);
      plat::Window* window = LineProfile_Window(axis);
      ASSERT_NE(window, nullptr);
      // The main client's bottom-left corner, beside either profile.
      plat::Rect client{};
      plat::GetClientRect(main, &client);
      // The main window is put in front first, so that finding the profile active afterwards is
      // the work of the click.
      plat::BringWindowToTop(main);
      plat::test::Mouse(main, plat::kWmLButtonDown, 2, client.bottom - 3);
      plat::test::Mouse(main, plat::kWmLButtonUp, 2, client.bottom - 3);
      plat::test::Pump();
      EXPECT_EQ(plat::GetActiveWindow(), window);
      way.close(window, axis == ProfileAxis::kHorizontal ? kHorizontalProfileEdit : kVerticalProfileEdit);
      plat::test::Pump();
      EXPECT_FALSE(LineProfile_IsOpen(axis));
      EXPECT_TRUE(Unchecked(axis == ProfileAxis::kHorizontal ? kCmdHorizontalProfile : kCmdVerticalProfile));
      // If closing failed, the next round's toggle would close this window instead of opening one,
      // and the failure would spread to the other cases.
      if (LineProfile_IsOpen(axis)) LineProfile_Close(axis);
    }
}

TEST_F(Tools, MenusRestWhileAProfileIsOpen) {
  Show(Pattern(50, 30));
  LineProfile_Toggle(ProfileAxis::kHorizontal);
  // These are the messages through which commands and menus are reached; the open profile swallows
  // them all by returning 1.
  for (unsigned m : {plat::kWmCommand, plat::kWmMenuSelect, plat::kWmRButtonDown, plat::kWmNcLButtonDown,
                     plat::kWmNcRButtonDown})
    EXPECT_EQ(LineProfile_MouseHook(ProfileAxis::kHorizontal, main, m, 0, 0), 1) << m;
  LineProfile_Toggle(ProfileAxis::kHorizontal);
  EXPECT_TRUE(Unchecked(kCmdHorizontalProfile));
  // After the second toggle has closed the profile, the same hook passes commands and right clicks
  // on.
  for (unsigned m : {plat::kWmCommand, plat::kWmRButtonDown})
    EXPECT_EQ(LineProfile_MouseHook(ProfileAxis::kHorizontal, main, m, 0, 0), 0) << m;
}

TEST_F(Tools, ProfileFollowsACurrentImageOfAnotherSize) {
  Show(Pattern(200, 100));
  LineProfile_Toggle(ProfileAxis::kHorizontal);
  plat::Window* window = LineProfile_Window(ProfileAxis::kHorizontal);
  plat::test::Type(plat::test::Control(window, kHorizontalProfileEdit), "50");
  ASSERT_EQ(LineProfile_Line(ProfileAxis::kHorizontal), 50);
  // A smaller image: the old plane and line would be read past its end.
  Show(Pattern(40, 20));
  plat::test::UpDown(plat::test::Control(window, kHorizontalProfileSpin), true);
  EXPECT_EQ(LineProfile_Values(ProfileAxis::kHorizontal).size(), 40u);
  EXPECT_EQ(LineProfile_Line(ProfileAxis::kHorizontal), 19);
  // With no image to plot the window closes.
  App_ReplaceCurrentImage(nullptr);
  plat::test::UpDown(plat::test::Control(window, kHorizontalProfileSpin), true);
  EXPECT_FALSE(LineProfile_IsOpen(ProfileAxis::kHorizontal));
}

// ---- geometry ------------------------------------------------------------------

TEST_F(Tools, QuarterTurnsReturnTheSamePixels) {
  // The sides differ, so a quarter turn is visible as a swap of width and height.
  Show(Pattern(30, 20));
  // A copy of the bytes is needed because each rotation changes the current image.
  const std::vector<unsigned char> original = Pixels(App_CurrentImage());
  ASSERT_EQ(ImageGeometry_RotateClockwise(), 1);
  EXPECT_EQ(Width(App_CurrentImage()), 20);
  EXPECT_EQ(Height(App_CurrentImage()), 30);
  // Two turns one way and two back cancel out. Quarter turns only move pixels, so the comparison
  // can be exact.
  ASSERT_EQ(ImageGeometry_RotateClockwise(), 1);
  ASSERT_EQ(ImageGeometry_RotateCounterClockwise(), 1);
  ASSERT_EQ(ImageGeometry_RotateCounterClockwise(), 1);
  EXPECT_EQ(Pixels(App_CurrentImage()), original);
}

TEST_F(Tools, ArbitraryRotationTakesAnglesFromZeroTo360) {
  Show(Pattern(30, 20));
  // Comparing the pointer is enough to tell whether the current image was replaced.
  ImageBuffer* before = App_CurrentImage();
  plat::test::Answer("messagebox", 1);
  EXPECT_EQ(ImageGeometry_RotateByAngle(-30.0f), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Error carrying out arbitrary image rotation.");
  EXPECT_EQ(App_CurrentImage(), before);

  // The handler is registered first and runs while ImageGeometry_RotateArbitrary has its dialog
  // open. It checks that the edit starts with the stored angle, then enters a new one.
  plat::test::OnDialog(kRotationAngleDialog, [](plat::Window* dialog) {
    plat::Window* edit = plat::test::Control(dialog, kRotationAngleEdit);
    EXPECT_EQ(plat::test::Text(edit), plat::FormatC("%.2f", static_cast<double>(ImageGeometry_RotationAngle())));
    plat::test::Type(edit, "330");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  EXPECT_EQ(ImageGeometry_RotateArbitrary(), 1);
  EXPECT_NE(App_CurrentImage(), before);
  // The angle accepted in the dialog is stored and becomes the next default.
  EXPECT_FLOAT_EQ(ImageGeometry_RotationAngle(), 330.0f);
}

TEST_F(Tools, ResizeDialogChecksTheCoefficientAndTheBarSteps) {
  Show(Pattern(100, 100));
  plat::test::Answer("messagebox", 1);
  std::vector<std::string> shown;
  // The coefficient is kept outside the dialog, so the expected first text is taken from it before
  // the dialog can change it.
  const std::string stored = plat::FormatC("%4.2f", static_cast<double>(ImageGeometry_ResizeCoefficient()));
  plat::test::OnDialog(kResizeImageDialog, [&](plat::Window* dialog) {
    plat::Window* edit = plat::test::Control(dialog, kResizeCoefficientEdit);
    plat::Window* bar = plat::test::Control(dialog, kResizeScrollBar);
    shown.push_back(plat::test::Text(edit));
    // The bar runs on negated hundredths: position -100 reads 1.00, and one line down, to -99,
    // reads 0.99.
    plat::test::Scroll(bar, plat::kSbThumbTrack, -100);
    shown.push_back(plat::test::Text(edit));
    plat::test::Scroll(bar, plat::kSbLineDown);
    shown.push_back(plat::test::Text(edit));
    plat::test::Click(plat::test::Control(dialog, kToolDialogReset));
    shown.push_back(plat::test::Text(edit));
    plat::test::Type(edit, "0.19");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));  // refused: the dialog stays
    // The lower limit itself is accepted, so this OK closes the dialog and only the 0.19 attempt
    // leaves a box.
    plat::test::Type(edit, "0.2");
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  ImageGeometry_ResizeImage();
  EXPECT_EQ(shown, (std::vector<std::string>{stored, "1.00", "0.99", "0.50"}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "The image resizing coefficient must be \ngreater or equal to 0.2 and \nless than or equal to 1.0");
  // 100 pixels times 0.2 is 20 on each side.
  EXPECT_EQ(Width(App_CurrentImage()), 20);
  EXPECT_EQ(Height(App_CurrentImage()), 20);
}

TEST_F(Tools, CutoutNeedsFiveByFivePixels) {
  Show(Pattern(100, 80));
  ImageBuffer* before = App_CurrentImage();
  // Both corners belong to the cutout: 13 - 10 + 1 = 4 columns and 19 - 10 + 1 = 10 rows. One
  // short side is enough for a refusal, and the image stays as it was.
  EXPECT_EQ(ImageGeometry_CutOut(10, 10, 13, 19), 0);  // 4 x 10
  EXPECT_EQ(App_CurrentImage(), before);
  ASSERT_EQ(ImageGeometry_CutOut(20, 30, 24, 34), 1);  // 5 x 5
  EXPECT_EQ(Width(App_CurrentImage()), 5);
  EXPECT_EQ(Height(App_CurrentImage()), 5);
  // A successful cut keeps the earlier image for undo, recognised here by its width of 100.
  ASSERT_NE(Undo_Image(), nullptr);
  EXPECT_EQ(Width(Undo_Image()), 100);
}

TEST_F(Tools, CutoutModeFollowsTheClicks) {
  Show(Pattern(100, 80));
  ImageBuffer* before = App_CurrentImage();
  // A first click outside the image ends the mode without a change.
  ImageGeometry_StartCutout();
  ASSERT_EQ(ImageGeometry_IsCutoutActive(), 1);
  // Until the first corner is set there is nothing to track, so moves are passed on.
  EXPECT_EQ(ImageGeometry_CutoutMouseHook(main, plat::kWmMouseMove, 0, Mouse(10, 10)), 0);
  // Column 300 is beyond the 100 columns shown. The click is still consumed, even though all it
  // does is end the mode.
  EXPECT_EQ(ImageGeometry_CutoutMouseHook(main, plat::kWmLButtonDown, 0, Mouse(300, 10)), 1);
  EXPECT_EQ(ImageGeometry_IsCutoutActive(), 0);
  EXPECT_EQ(App_CurrentImage(), before);

  ImageGeometry_StartCutout();
  EXPECT_EQ(ImageGeometry_CutoutMouseHook(main, plat::kWmLButtonDown, 0, Mouse(10, 10)), 1);
  EXPECT_EQ(ImageGeometry_CutoutMouseHook(main, plat::kWmMouseMove, 0, Mouse(30, 20)), 1);
  // The rubber band is drawn on the shown image only.
  Display_RefreshImage();
  EXPECT_NE(Pixels(Display_GetDisplayBuffer()), Pixels(App_CurrentImage()));
  EXPECT_EQ(ImageGeometry_CutoutMouseHook(main, plat::kWmLButtonDown, 0, Mouse(40, 30)), 1);
  EXPECT_EQ(ImageGeometry_IsCutoutActive(), 0);
  // The second click closes the rectangle from (10, 10) to (40, 30), corners included: 40 - 10 + 1
  // = 31 by 30 - 10 + 1 = 21.
  EXPECT_EQ(Width(App_CurrentImage()), 31);
  EXPECT_EQ(Height(App_CurrentImage()), 21);

  // A key ends the mode.
  ImageGeometry_StartCutout();
  EXPECT_EQ(ImageGeometry_CutoutMouseHook(main, plat::kWmKeyDown, 'X', 0), 1);
  EXPECT_EQ(ImageGeometry_IsCutoutActive(), 0);
}

// ---- printing ------------------------------------------------------------------

TEST_F(Tools, PrintPlacementFitsEightyPercentOfThePage) {
  struct Case {
    int w, h, x, width, height;
  } cases[] = {{1000, 500, 480, 3840, 1920}, {500, 1000, 1080, 2640, 5280}, {3840, 5280, 480, 3840, 5280}};
  for (const Case& c : cases) {
    // Eighty percent of the page is 3840 x 5280, and the tighter side sets the scale. For 1000 x
    // 500 that is 3840 / 1000 = 3.84, giving 3840 x 1920 at x = (4800 - 3840) / 2 = 480. For 500 x
    // 1000 it is 5280 / 1000 = 5.28, giving 2640 x 5280 at x = 1080.
    PrintPlacement p = ImagePrint_Fit(4800, 6600, c.w, c.h);
    EXPECT_EQ(p.x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
  }
}

// Adds a scratch directory and a fixed paper size to the tool fixture, so that printed pixels can
// be predicted. The base setup runs first and the base teardown last.
class Printing : public Tools {
 protected:
  void SetUp() override {
    Tools::SetUp();
    // Process id and test name keep runs that happen side by side out of each other's directory.
    dir = fs::temp_directory_path() / ("qnprint_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    // 8 x 11 inches at 600 dpi: 4800 x 6600 device pixels.
    plat::PrinterSettings settings;
    settings.paperWidthMm = 203.2;
    settings.paperHeightMm = 279.4;
    settings.dpi = 600;
    ImagePrint_SetInitialSettings(settings);
  }
  void TearDown() override {
    // The settings outlive the fixture, so the default ones are put back for later tests.
    ImagePrint_SetInitialSettings({});
    fs::remove_all(dir);
    Tools::TearDown();
  }
  // Queues a confirmed print dialog whose output goes to the given file; call it before printing.
  void AnswerWithPdf(const fs::path& pdf) {
    plat::ScriptedAnswer answer;
    answer.result = 1;
    answer.fields["outputFile"] = pdf.string();
    plat::test::Answer("print", answer);
  }
  // Returns what the shell command writes to standard output. Its exit status is dropped and a
  // pipe that cannot be opened gives an empty string, so callers check the result or the file it
  // should have made.
  static std::string Run(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
  }
  fs::path dir;
};

TEST_F(Printing, TheImageIsScaledAndCentredAtTheTopOfThePage) {
  if (!fs::exists("/usr/bin/pdftoppm")) GTEST_SKIP() << "pdftoppm is not installed (apt-get install poppler-utils)";
  // A black image on the white page: its box is what was printed.
  int st = 0;
  ImageBuffer* black = NXR_CreateImageBuffer(1000, 500, &st);
  Show(black);
  const fs::path pdf = dir / "page.pdf";
  AnswerWithPdf(pdf);
  ImagePrint_PrintCurrentImage();
  EXPECT_TRUE(Boxes().empty());
  // Checked after success, cancel and failure alike: the main window has to be usable once
  // printing returns.
  EXPECT_TRUE(plat::IsWindowEnabled(main));
  ASSERT_TRUE(fs::exists(pdf));
  // The page went out as one image of the printable area's pixels.
  if (fs::exists("/usr/bin/pdfimages")) {
    const std::string list = Run("pdfimages -list '" + pdf.string() + "'");
    // The spaces around the numbers keep them from matching inside longer ones.
    EXPECT_NE(list.find(" 4800  6600 "), std::string::npos) << list;
  }
  // One tenth of the page's resolution: 480 x 660 pixels, the image's box
  // 384 x 192 at x = 48.
  Run("pdftoppm -r 60 -gray -singlefile '" + pdf.string() + "' '" + (dir / "page").string() + "'");
  ASSERT_TRUE(fs::exists(dir / "page.pgm"));
  FILE* f = fopen((dir / "page.pgm").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  int w = 0, h = 0, max = 0;
  ASSERT_EQ(fscanf(f, "P5 %d %d %d", &w, &h, &max), 3);
  // Skips the single whitespace byte between the header and the raw pixels. Left in place it would
  // shift the picture by one and count as a dark pixel in the corner.
  fgetc(f);
  std::vector<unsigned char> grey(static_cast<size_t>(w) * h);
  ASSERT_EQ(fread(grey.data(), 1, grey.size(), f), grey.size());
  fclose(f);
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 660);
  // The start values are inverted so that the first dark pixel replaces all four. On a blank page
  // the width comes out as -1 - 480 + 1 = -480 and the checks fail.
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (grey[static_cast<size_t>(y) * w + x] < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  EXPECT_NEAR(left, 48, 1);
  EXPECT_NEAR(right - left + 1, 384, 1);
  EXPECT_NEAR(top, 0, 1);
  EXPECT_NEAR(bottom - top + 1, 192, 1);
}

TEST_F(Printing, CancelIsSilentAndNoContextIsAPrinterError) {
  Show(Pattern(100, 50));
  // A result of 0 stands for a cancelled dialog, which must not raise a box.
  plat::test::Answer("print", 0);
  ImagePrint_PrintCurrentImage();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(plat::IsWindowEnabled(main));

  // A printer that does not exist gives no context.
  plat::ScriptedAnswer answer;
  answer.result = 1;
  answer.fields["printer"] = "No such printer here";
  plat::test::Answer("print", answer);
  plat::test::Answer("messagebox", 1);
  ImagePrint_PrintCurrentImage();
  // The log covers the whole test, so a single entry also confirms that the cancelled attempt
  // added none.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Printer error.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  EXPECT_EQ(Boxes()[0].flags, plat::kMbIconWarning);
  EXPECT_TRUE(plat::IsWindowEnabled(main));
}

}  // namespace
}  // namespace app
