// The Counting & Sizing window over five dark discs of known radii on a
// white ground, on a main window whose procedure offers every message to
// the window's hook first, as the program's chain does: what it counts and
// how it sizes (against the discs' own pixel counts), what a click removes,
// the region dragged on the image, what the hook takes, the overlay, the
// histogram's band, the settings dialog and the copy to a data group.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/toolwindows/hooked_main_window.h"
#include "calibration/calibration.h"
#include "common/folders.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/uitext.h"
#include "datagroups/data_pack.h"
#include "display/display.h"
#include "display/image_view.h"
#include "frame/resources.h"
#include "nxr/blob.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/testdriver.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"
#include "support/image_fixtures.h"
#include "toolwindows/counting_and_sizing.h"
#include "toolwindows/counting_and_sizing_state.h"
#include "toolwindows/ids.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

// Draws one synthetic image whose right answers can be worked out by hand, then drives the
// counting window through its toggle, its controls, clicks on the main window and the settings
// dialog. Five separate discs of grey 40 on grey 255 give five objects under the fixture's band of
// 0 to 127. InDisc both paints the discs and feeds the expected areas, so image and expectation
// cannot drift apart. Settings, thresholds and calibration outlive a single test, so the fixture
// sets them anew before each one, and within a test the later counts build on the earlier clicks.
constexpr int kWidth = 401, kHeight = 301;
constexpr int kDiscY = 150;  // the middle row, the same counted from either end
// The discs keep clear of each other: they span columns 40-60, 96-124, 162-198, 238-282 and
// 324-376. No two merge into one object, and x = 220, 40 right of the third centre, is ground;
// several tests click or sample there.
constexpr std::array<int, 5> kDiscX = {50, 110, 180, 260, 350};
// The radii grow strictly with the index. Labelled depends on that, so a change here can change
// which disc a list row stands for.
constexpr std::array<int, 5> kRadius = {10, 14, 18, 22, 26};
// The grey lies inside the fixture's band 0 to 127 but above the band 0 to 30 of the histogram
// test, which needs the discs to start out uncounted.
constexpr unsigned char kDisc = 40;

// Compares squared distances, so no rounding enters, and the rim counts as inside. For disc 0, x =
// 60 on the middle row gives 100 <= 100 and is in, while x = 61 gives 121 and is out: a disc is 2r
// + 1 pixels wide.
bool InDisc(int i, int x, int y) {
  const int dx = x - kDiscX[i], dy = y - kDiscY;
  return dx * dx + dy * dy <= kRadius[i] * kRadius[i];
}

// The oracle: a disc's pixels, its area and equivalent diameter in pixels.
int DiscPixels(int i) {
  // Counted by brute force over the whole image rather than from pi r squared, because the pixel
  // count differs from the ideal area: radius 10 gives 317 pixels, radius 26 gives 2121.
  int n = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) n += InDisc(i, x, y);
  return n;
}
// The diameter of the circle whose area equals the pixel count. For disc 0, sqrt(4 * 317 / pi) is
// about 20.09, slightly more than twice the radius.
double EquivalentDiameter(int i) { return std::sqrt(4.0 * DiscPixels(i) / 3.14159265358979323846); }

// The disc behind the k-th object: labelling meets objects by their lowest
// row, so the larger discs, reaching further down, come first.
int Labelled(int k) { return 4 - k; }

ImageBuffer* Discs() {
  // Starts all white, three bytes per pixel; the loops below only darken the discs. The picture is
  // symmetric about the middle row, so it does not matter whether the library takes the first row
  // as top or bottom.
  std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3, 255);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      for (int i = 0; i < 5; ++i)
        if (InDisc(i, x, y))
          for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * kWidth + x) * 3 + k] = kDisc;
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(kWidth, kHeight, &st);
  NXR_SetImageData(image, rgb.data(), kWidth, kHeight);
  return image;
}

// Opens the main window with the counting hook installed and leaves counting switched off, so each
// test chooses when to toggle it on. The helpers take image coordinates and look the tool window
// up afresh.
class CountingWindow : public HookedMainWindow {
 protected:
  void SetUp() override {
    OpenMain(CountingAndSizing_MouseHandler, kCmdCountingAndSizing, "Counting & Sizing");
    // Has to be read before the next line replaces it, since TearDown puts it back for the tests
    // that follow.
    savedCoefficients = Calibration_GetCoefficients();
    // At 1e-5 metres per pixel one pixel is 0.01 mm long and 1e-4 mm^2 in area, the two factors
    // the millimetre checks use.
    Calibration_SetCoefficients({1e-5f, 1e-5f});
    CountingAndSizing_SetSettings(CountingSizingSettings{});
    CountingAndSizing_SetThresholds(0, 127);
    CountingAndSizing_Initialize();
    ShowImage(Discs());
  }
  // Counting is shut down while the main window still exists, and that window closes last.
  void TearDown() override {
    CountingAndSizing_Shutdown();
    Calibration_SetCoefficients(savedCoefficients);
    CloseMain();
  }

  // The mouse at image pixel (x, y), y up from the bottom row.
  static plat::LParam At(int x, int y) { return plat::PackPoint(x, kHeight - 1 - y); }
  // Calls the hook directly, so a test can see its return value: 1 when the message is taken, 0
  // when it is passed on. Click instead goes through the window procedure, as a real click would.
  int Send(unsigned message, int x, int y) {
    return static_cast<int>(CountingAndSizing_MouseHandler(main, message, plat::kMkLButton, At(x, y)));
  }
  void Click(int x, int y) { plat::SendMessage(main, plat::kWmLButtonDown, plat::kMkLButton, At(x, y)); }
  // Looked up at each call and never kept, because toggling off destroys the window; the result is
  // then null.
  static plat::Window* Window() { return t::FindWindow(kCountingClass, nullptr); }
  static plat::Window* Control(int id) { return t::Control(Window(), id); }
  bool Checked() { return (plat::GetMenuState(menu, kCmdCountingAndSizing, 0) & plat::kMfChecked) != 0; }
  // Sizes in the order of the object list, largest disc first. The values are copied, so a vector
  // taken before a recount or a change of unit does not follow it and has to be fetched again.
  static std::vector<float> Sizes() {
    std::vector<float> sizes;
    for (const CountedObject& o : CountingAndSizing_Objects()) sizes.push_back(o.size);
    return sizes;
  }
  // Keeps only the message boxes among the recorded requests, oldest first, over the whole test so
  // far. A later check therefore lists the earlier boxes too.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const plat::ScriptedRequest& r : t::Requests())
      if (r.kind == "messagebox") texts.push_back(r.text);
    return texts;
  }

  CalibrationCoefficients savedCoefficients{};
};

TEST_F(CountingWindow, CountsTheDiscsAndSizesThemInTheCurrentUnit) {
  // Switching on opens the window and counts at once; no separate command starts the count.
  CountingAndSizing_Toggle();
  ASSERT_EQ(CountingAndSizing_IsActive(), 1);
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Checked());
  EXPECT_EQ(CountingAndSizing_GetCount(), 5);
  EXPECT_EQ(t::Text(Window()), "Counting & Sizing - 5 objects");
  EXPECT_EQ(t::Text(Control(kCnwCount)), "Number of objects: 5");

  std::vector<float> sizes = Sizes();
  ASSERT_EQ(sizes.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    const int i = Labelled(k);
    // The tolerance is relative, one part in a thousand: about 0.05 pixel for the largest disc,
    // whose diameter is about 51.97.
    EXPECT_NEAR(sizes[k], EquivalentDiameter(i), 1e-3 * EquivalentDiameter(i)) << "disc " << i;
  }
  EXPECT_EQ(t::Text(Control(kCnwSizeCaption)), "Object   Equivalent diameter (pixel)");
  EXPECT_EQ(t::Items(Control(kCnwList)).size(), 5u);

  // A switch of units sizes them again, with the current scale.
  Units_Switch(main, kUnitMillimeter, kAngleDegrees, 0);
  sizes = Sizes();
  ASSERT_EQ(sizes.size(), 5u);
  for (int k = 0; k < 5; ++k) {
    const int i = Labelled(k);
    // Expectation and tolerance are both scaled by 0.01 mm per pixel, so disc 4 should come out
    // near 0.5197 mm.
    EXPECT_NEAR(sizes[k], EquivalentDiameter(i) * 0.01, 1e-3 * EquivalentDiameter(i) * 0.01) << "disc " << i;
  }
  EXPECT_EQ(t::Text(Control(kCnwSizeCaption)), "Object   Equivalent diameter (millimeter)");
  const std::vector<std::string> rows = t::Items(Control(kCnwList));
  ASSERT_EQ(rows.size(), 5u);
  // The row is compared with the program's own formatter and not with a fixed text, so the check
  // holds whatever number of decimals the unit uses.
  EXPECT_NE(rows[0].find(Units_FormatValue(nullptr, App_CurrentImage(), -1, kKindLength, sizes[0])), std::string::npos)
      << rows[0];

  // Areas in the same unit squared.
  CountingSizingSettings s = CountingAndSizing_GetSettings();
  // The settings are read, changed in one field and stored whole, which leaves the region and the
  // colours as they were. Storing them sizes the objects again without a new toggle.
  s.resultExpression = kCnsExpressArea;
  CountingAndSizing_SetSettings(s);
  sizes = Sizes();
  ASSERT_EQ(sizes.size(), 5u);
  // Object 0 is disc 4: 2121 pixels times 1e-4 gives 0.2121 mm^2.
  EXPECT_NEAR(sizes[0], DiscPixels(4) * 1e-4, 1e-3 * DiscPixels(4) * 1e-4);
  EXPECT_EQ(t::Text(Control(kCnwSizeCaption)), "Object   Area (millimeter^2)");

  CountingAndSizing_Toggle();
  EXPECT_EQ(CountingAndSizing_IsActive(), 0);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_FALSE(Checked());
}

TEST_F(CountingWindow, AClickRemovesTheObjectUnderItAndRestoreAllBringsItBack) {
  CountingAndSizing_Toggle();
  ASSERT_EQ(CountingAndSizing_GetCount(), 5);
  Click(kDiscX[2], kDiscY);
  EXPECT_EQ(CountingAndSizing_GetCount(), 4);
  EXPECT_EQ(t::Text(Window()), "Counting & Sizing - 4 objects");
  EXPECT_EQ(t::Items(Control(kCnwList)).size(), 4u);
  const std::vector<float> sizes = Sizes();
  ASSERT_EQ(sizes.size(), 4u);
  // The list ran 4, 3, 2, 1, 0 by disc; without disc 2 it runs 4, 3, 1, 0, so index 2 now holds
  // disc 1. This shows that the clicked object went and not just the last row.
  EXPECT_NEAR(sizes[2], EquivalentDiameter(1), 1e-3 * EquivalentDiameter(1)) << "the middle disc is gone";

  // The ground, the removed disc again, and a point off the image remove nothing.
  Click(kDiscX[2] + 40, kDiscY);
  // Five rows above the centre is well inside radius 18, so this hits pixels of the object already
  // removed.
  Click(kDiscX[2], kDiscY + 5);
  plat::SendMessage(main, plat::kWmLButtonDown, plat::kMkLButton, plat::PackPoint(950, 100));
  EXPECT_EQ(CountingAndSizing_GetCount(), 4);

  t::Click(Control(kCnwRestore));
  EXPECT_EQ(CountingAndSizing_GetCount(), 5);
  EXPECT_TRUE(BoxTexts().empty());

  // With the analysis gone from under it, a click says it could not remove.
  {
    // The guard is confined to its own block so that the lock is free again when the click below
    // reaches the handler.
    std::lock_guard<std::mutex> hold(CountingAndSizing_State().lock);
    NXR_BlobAnalysisDestroyStructure(CountingAndSizing_State().copy);
  }
  t::Answer("messagebox", plat::kIdOk);
  Click(kDiscX[0], kDiscY);
  const std::vector<plat::ScriptedRequest> asked = t::Requests();
  // Exactly one request in the whole test, which also shows that the clicks without effect above
  // raised no box.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "ERROR!");
  EXPECT_EQ(asked[0].text, "Error removing object at pixel location.");
}

TEST_F(CountingWindow, WhileOnTheHookTakesCommandsClicksAndMenusButNotItsOwnToggle) {
  struct Case {
    const char* name;
    unsigned message;
    plat::WParam wParam;
    // The hook's expected answer while counting is on; with counting off, 0 is expected for every
    // row.
    int taken;
  };
  const Case cases[] = {
      {"another command", plat::kWmCommand, 216, 1},
      {"its own command", plat::kWmCommand, kCmdCountingAndSizing, 0},
      {"menu selection", plat::kWmMenuSelect, 0, 1},
      {"right click", plat::kWmRButtonDown, 0, 1},
      {"non-client left down", plat::kWmNcLButtonDown, 0, 1},
      {"non-client left double click", plat::kWmNcLButtonDblClk, 0, 1},
      {"non-client right down", plat::kWmNcRButtonDown, 0, 1},
      {"non-client right double click", 0x00A6, 0, 1},
      {"left click on the ground", plat::kWmLButtonDown, plat::kMkLButton, 1},
      {"mouse move", plat::kWmMouseMove, 0, 0},
      {"button release", plat::kWmLButtonUp, 0, 0},
      {"key", plat::kWmKeyDown, 'A', 0},
  };
  // One position serves every row. It lies on the ground, so the left click in the table is taken
  // yet removes nothing, and the count can still be 5 at the end.
  const plat::LParam ground = At(kDiscX[2] + 40, kDiscY);
  for (const Case& c : cases)
    EXPECT_EQ(CountingAndSizing_MouseHandler(main, c.message, c.wParam, ground), 0) << "off: " << c.name;
  // The same table runs before and after this toggle, which shows that the window's state and not
  // the message alone decides what is taken. The tool's own command must come back as 0 in both
  // runs, or the menu could not switch counting off.
  CountingAndSizing_Toggle();
  for (const Case& c : cases)
    EXPECT_EQ(CountingAndSizing_MouseHandler(main, c.message, c.wParam, ground), c.taken) << "on: " << c.name;
  EXPECT_EQ(CountingAndSizing_GetCount(), 5);
}

// While the main window takes no command, a click on it (an object
// removed) brings the window forward with the keyboard, and Escape switches
// counting and sizing off as Close does.
TEST_F(CountingWindow, AClickOnTheMainWindowBringsTheWindowForwardAndEscapeSwitchesItOff) {
  CountingAndSizing_Toggle();
  ASSERT_NE(Window(), nullptr);
  // Makes the main window active first; otherwise the tool window could still be active from its
  // opening and the check on GetActiveWindow would prove nothing.
  plat::BringWindowToTop(main);
  // The row is flipped by hand because this call takes x and y separately and not a packed point.
  t::Mouse(main, plat::kWmLButtonDown, kDiscX[0], kHeight - 1 - kDiscY);
  t::Mouse(main, plat::kWmLButtonUp, kDiscX[0], kHeight - 1 - kDiscY);
  t::Pump();
  EXPECT_EQ(CountingAndSizing_GetCount(), 4);
  EXPECT_EQ(plat::GetActiveWindow(), Window());
  // The key goes to a button inside the window, so Escape has to work while a child control has
  // the keyboard.
  t::Key(Control(kCnwRestore), plat::kVkEscape);
  t::Pump();
  EXPECT_EQ(CountingAndSizing_IsActive(), 0);
  EXPECT_EQ(Window(), nullptr);
  EXPECT_FALSE(Checked());
}

TEST_F(CountingWindow, ARegionDraggedOnTheImageLimitsTheCount) {
  CountingAndSizing_Toggle();
  t::Click(Control(kCnwSetRegion));
  ASSERT_EQ(CountingAndSizing_IsSettingRegion(), 1);
  // The drag runs from upper right to lower left, so the stored sides must be sorted: left 30 and
  // right 230, although the mouse went down at 230. The point passed on the way, (100, 120), must
  // leave no trace.
  EXPECT_EQ(Send(plat::kWmLButtonDown, 230, 200), 1);
  EXPECT_EQ(Send(plat::kWmMouseMove, 100, 120), 0);
  EXPECT_EQ(CountingAndSizing_GetCount(), 5) << "the region counts once released";
  EXPECT_EQ(Send(plat::kWmLButtonUp, 30, 100), 0);
  EXPECT_EQ(CountingAndSizing_IsSettingRegion(), 0);
  const CountingSizingSettings s = CountingAndSizing_GetSettings();
  EXPECT_EQ(s.roiLeft, 30);
  EXPECT_EQ(s.roiRight, 230);
  EXPECT_EQ(s.roiBottom, 100);
  EXPECT_EQ(s.roiTop, 200);
  // Disc 2 ends at column 198, inside the right side at 230, while disc 3 starts at 238. In height
  // the discs lie between rows 124 and 176, within 100 to 200.
  EXPECT_EQ(CountingAndSizing_GetCount(), 3) << "the first three discs lie inside";

  // A disc outside the region is not removed by a click.
  Click(kDiscX[4], kDiscY);
  EXPECT_EQ(CountingAndSizing_GetCount(), 3);
  Click(kDiscX[0], kDiscY);
  EXPECT_EQ(CountingAndSizing_GetCount(), 2);
}

TEST_F(CountingWindow, TheOverlayPaintsTheCountedObjectsAndTheSelectedOneInTheirColours) {
  CountingAndSizing_Toggle();
  Click(kDiscX[2], kDiscY);
  // Row 0 is disc 4, the largest, and not disc 0.
  t::Select(Control(kCnwList), 0);
  int st = 0;
  ImageBuffer* display = NXR_CreateImageBuffer(kWidth, kHeight, &st);
  CountingAndSizing_DrawOverlay(display);
  // The bytes are copied out before the buffer is destroyed; the lambda below reads only this
  // copy.
  const std::vector<unsigned char> rgb = qntest::Pixels(display);
  NXR_DestroyImageBuffer(display);
  auto colour = [&rgb](int x, int y) {
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  const CountingSizingSettings s = CountingAndSizing_GetSettings();
  const std::array<int, 3> object{s.objectColour.R, s.objectColour.G, s.objectColour.B};
  const std::array<int, 3> selected{s.selectedColour.R, s.selectedColour.G, s.selectedColour.B};
  EXPECT_EQ(colour(kDiscX[Labelled(0)], kDiscY), selected) << "the list's first row";
  EXPECT_EQ(colour(kDiscX[2], kDiscY), (std::array<int, 3>{kDisc, kDisc, kDisc})) << "removed: the image as it is";
  // The remaining discs: 2 was removed and 4 is selected, so these three must show the plain
  // object colour.
  for (int i : {0, 1, 3}) EXPECT_EQ(colour(kDiscX[i], kDiscY), object) << "disc " << i;
  EXPECT_EQ(colour(kDiscX[2] + 40, kDiscY), (std::array<int, 3>{255, 255, 255}));
}

TEST_F(CountingWindow, AClickInTheHistogramMovesTheNearerEndOfTheGreyBand) {
  CountingAndSizing_SetThresholds(0, 30);
  CountingAndSizing_Toggle();
  EXPECT_EQ(CountingAndSizing_GetCount(), 0) << "the discs' grey lies above the band";
  plat::Window* w = Window();
  // Forces a paint before the layout is read, because the click position below is computed from
  // where the plot was drawn.
  plat::InvalidateRect(w, nullptr, false);
  plat::UpdateWindow(w);
  const XYGraphLayout& l = CountingAndSizing_State().histogramLayout;
  ASSERT_GT(l.right, l.left);
  // Maps grey 60 to a column of the plot, rounded to the nearest pixel. Grey 60 is 30 from the
  // upper end and 60 from the lower, so the upper end has to move; the band then reaches past 40
  // and the discs are counted.
  const int x = l.left + static_cast<int>(60.0 * (l.right - l.left) / 255.0 + 0.5);
  plat::SendMessage(w, plat::kWmLButtonDown, plat::kMkLButton, plat::PackPoint(x, (l.top + l.bottom) / 2));
  int lower = -1, upper = -1;
  CountingAndSizing_GetThresholds(&lower, &upper);
  EXPECT_EQ(lower, 0);
  // One grey level of slack, because a column of the plot need not fall exactly on a level.
  EXPECT_NEAR(upper, 60, 1);
  EXPECT_EQ(CountingAndSizing_GetCount(), 5);
  // Left of the plot is no grey level.
  plat::SendMessage(w, plat::kWmLButtonDown, plat::kMkLButton, plat::PackPoint(l.left - 5, (l.top + l.bottom) / 2));
  CountingAndSizing_GetThresholds(&lower, &upper);
  EXPECT_EQ(lower, 0);
}

TEST_F(CountingWindow, TheSettingsDialogRefusesBadNumbersAndStoresWhatOkAccepts) {
  CountingAndSizing_Toggle();
  // Grey levels out of order are refused; Cancel then keeps everything.
  t::OnDialog(kCountingSettingsDialog, [](plat::Window* d) {
    t::Type(t::Control(d, kCnsdLower), "200");
    t::Type(t::Control(d, kCnsdUpper), "100");
    t::Answer("messagebox", plat::kIdOk);
    t::Click(t::Control(d, plat::kIdOk));
    t::Click(t::Control(d, plat::kIdCancel));
  });
  t::Click(Control(kCnwSettings));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                            "The grey levels must be whole numbers from 0 to 255, the first not above the second."}));
  int lower = -1, upper = -1;
  CountingAndSizing_GetThresholds(&lower, &upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 127);

  // A region whose left side cuts the first disc: it counts until objects
  // touching the left border are removed.
  t::OnDialog(kCountingSettingsDialog, [](plat::Window* d) {
    // Column 50 is the first disc's centre, so the region keeps only its right half. The right and
    // top values, 400 and 300, are the image's last column and row.
    t::Type(t::Control(d, kCnsdLeft), std::to_string(kDiscX[0]));
    t::Type(t::Control(d, kCnsdRight), "400");
    t::Type(t::Control(d, kCnsdTop), "300");
    t::Click(t::Control(d, kCnsdArea));
    t::Click(t::Control(d, plat::kIdOk));
  });
  t::Click(Control(kCnwSettings));
  EXPECT_EQ(CountingAndSizing_GetCount(), 5);
  EXPECT_EQ(t::Text(Control(kCnwSizeCaption)), "Object   Area (pixel^2)");
  t::OnDialog(kCountingSettingsDialog, [](plat::Window* d) {
    t::Click(t::Control(d, kCnsdRemoveLeft));
    t::Type(t::Control(d, kCnsdNeighbourhood), "2");
    t::Click(t::Control(d, plat::kIdOk));
  });
  t::Click(Control(kCnwSettings));
  const CountingSizingSettings s = CountingAndSizing_GetSettings();
  EXPECT_EQ(s.roiLeft, kDiscX[0]);
  EXPECT_EQ(s.roiRight, 400);
  EXPECT_EQ(s.roiTop, 300);
  EXPECT_EQ(s.removeLeft, 1);
  EXPECT_EQ(s.neighbourhood, 2);
  // The second dialog never touched the result choice, so it must carry over from the first one.
  EXPECT_EQ(s.resultExpression, kCnsExpressArea);
  EXPECT_EQ(CountingAndSizing_GetCount(), 4);
  // Still only the box of the refused grey levels: both later OKs passed without a message.
  EXPECT_EQ(BoxTexts().size(), 1u);
}

TEST_F(CountingWindow, TheCountOrEverySizeGoesToADataGroup) {
  if (!DataPack_GetTable()) DataPack_InitializeDataGroups();
  DataGroupTable* table = DataPack_GetTable();
  ASSERT_NE(table, nullptr);
  // The table is shared by the process and may hold groups from other tests. Emptying it makes the
  // new group the first one: number 1 in the window, index 0 in the calls below.
  DataPack_RemoveAllDataGroups(table);
  ASSERT_EQ(DataPack_CreateDataGroup(table, 20, "discs", kKindNumerical, 1, 1, 1, 0, 3, 1, nullptr), kDpOk);

  t::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(CountingAndSizing_SendToDataGroup(main, 1, 0), 0) << "nothing counted yet";
  CountingAndSizing_Toggle();
  t::Type(Control(kCnwGroup), "1");
  t::Click(Control(kCnwSend));
  int count = 0;
  float last = 0;
  DataPack_GetValueCount(table, 0, &count);
  DataPack_GetLastValue(table, 0, &last);
  EXPECT_EQ(count, 1);
  // The first choice sends the count itself, a single value of 5.
  EXPECT_EQ(last, 5);

  t::Select(Control(kCnwSendWhat), 1);
  t::Click(Control(kCnwSend));
  DataPack_GetValueCount(table, 0, &count);
  DataPack_GetLastValue(table, 0, &last);
  // One value from the first send and five sizes from the second. The last one is object 4, which
  // is disc 0, the smallest.
  EXPECT_EQ(count, 6);
  EXPECT_NEAR(last, EquivalentDiameter(Labelled(4)), 1e-3 * EquivalentDiameter(Labelled(4)));

  t::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(CountingAndSizing_SendToDataGroup(main, 9, 0), 0);
  DataPack_GetValueCount(table, 0, &count);
  // A send to a group that does not exist must leave the existing group as it was.
  EXPECT_EQ(count, 6);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"There are no Counting & Sizing results to send.",
                                                  "The Counting & Sizing results could not be added to data group #9."}));
  DataPack_RemoveAllDataGroups(table);
}

}  // namespace
}  // namespace app
