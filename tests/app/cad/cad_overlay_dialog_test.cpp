// The CAD Overlay dialog as a user drives it: the factor and offsets typed
// and shown again, the preview's scroll bars and what they show, Cancel
// putting the view settings back while a drawing read meanwhile stays, the
// staged check boxes, and the four commands that read a CAD file.
#include <cmath>
#include <vector>

#include "cad/cad_files.h"
#include "cad/ids.h"
#include "cad/image_preview.h"
#include "cad/live_image_overlay.h"
#include "cad_fixture.h"
#include "display/display.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app::cadtest {
namespace {

using plat::Window;
using plat::test::Click;
using plat::test::Control;

// The one title under which Run and the sheet test register their scripts; the responder finds a
// dialog by its caption.
constexpr const char* kCaption = "CAD Overlay";

// Red steps with x, green with y counted from the top: a pixel on the screen
// tells which image pixel it shows.
std::uint32_t Expected(int x, int yFromTop) {
  // Each 8 x 6 block has its own colour: (1400, 1050) gives red 175, green 175 and blue 7. Up to
  // 2048 x 1536 neither channel wraps, since 2047 / 8 and 1535 / 6 are both 255, so a colour names
  // one block. Positions within a block cannot be told apart.
  return (static_cast<std::uint32_t>((x / 8) & 255) << 16) | (static_cast<std::uint32_t>((yFromTop / 6) & 255) << 8) | 7u;
}

// Builds the image from the same function the checks use, so a wrong pixel means a wrong scroll
// offset or scale. It does not release the buffer; the callers hand it straight to
// App_ReplaceCurrentImage.
ImageBuffer* Gradient(int w, int h) {
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &status);
  std::vector<unsigned char> rgb;
  rgb.reserve(static_cast<size_t>(w) * h * 3);
  for (int row = 0; row < h; ++row)  // the bottom row first
    for (int x = 0; x < w; ++x) {
      // Buffer row 0 is the bottom of the picture, so y is turned round: with h = 480, row 0 takes
      // the colours of y = 479 (green 79).
      const std::uint32_t c = Expected(x, h - 1 - row);
      rgb.insert(rgb.end(), {static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 8),
                             static_cast<unsigned char>(c)});
    }
  EXPECT_EQ(NXR_SetImageData(image, rgb.data(), w, h), 0);
  return image;
}

// Two sides of a unit square, (0,0)-(1,0) and (1,0)-(1,1). Tests recognise a successful read by a
// lineCount of 2, so adding an entity here means changing those checks.
std::string Square() {
  return DxfFile(Entity("LINE", {{8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}}) +
                 Entity("LINE", {{8, "0"}, {10, "1"}, {20, "0"}, {11, "1"}, {21, "1"}}));
}

class CadOverlayDialog : public CadTest {
 protected:
  // Settings, the shown flag, the display mode and the image are application-wide state, so they
  // are put to known values before each test. The 640 x 480 image is exactly as large as the
  // preview's viewport.
  void SetUp() override {
    CadTest::SetUp();
    LiveImageOverlay_SetSettings(LiveImageOverlaySettings{});
    LiveImageOverlay_SetCadDrawingShown(0);
    Display_SetImageDisplayMode(0);
    App_ReplaceCurrentImage(Gradient(640, 480));
  }
  void TearDown() override {
    App_ReplaceCurrentImage(nullptr);
    Display_SetImageDisplayMode(0);
    CadTest::TearDown();
  }
  // Runs the dialog with a script; its result.
  static int Run(std::function<void(Window*)> script) {
    // The script has to be registered before the dialog opens, because the next call returns when
    // the dialog has closed. Each script therefore ends with a click or menu choice that closes
    // it, and may capture the test's locals by reference.
    plat::test::OnDialog(kCaption, std::move(script));
    return LiveImageOverlay_RunCadOverlayDialog(nullptr, nullptr);
  }
  // Queues the answer for the next file-open request: result 1 with the path. It must be called
  // before the command that asks, and one call serves one request.
  static void Choose(const std::string& path) {
    plat::ScriptedAnswer chosen;
    chosen.result = 1;
    chosen.strings = {path};
    plat::test::Answer("open", chosen);
  }
  static std::string Text(Window* dialog, int id) { return plat::test::Text(Control(dialog, id)); }
};

// Each case opens the dialog twice: once to type and accept, once to read what the field shows and
// cancel. The digits typed after the point are stored apart from the value, because 0.125 alone
// cannot tell that "0.1250" was typed.
TEST_F(CadOverlayDialog, TheFactorKeepsItsTypedDecimalsAndShowsAtLeastThree) {
  struct Case {
    const char* typed;
    float factor;
    int decimals;
    const char* shownNext;
  };
  // "2.5" has one decimal and is padded to three, "3" has no point and stores -1, and "0.1250"
  // keeps its four, the trailing zero included.
  const Case cases[] = {{"2.5", 2.5f, 1, "2.500"}, {"3", 3.0f, -1, "3.000"}, {"0.1250", 0.125f, 4, "0.1250"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    bool enabled = false;
    EXPECT_EQ(Run([&](Window* d) {
                // Choosing the factor mode comes first: the state of the edit field is read after
                // this click and before anything is typed.
                Click(Control(d, kCoFactor));
                enabled = plat::test::IsEnabled(Control(d, kCoFactorEdit));
                plat::test::Type(Control(d, kCoFactorEdit), c.typed);
                Click(Control(d, kCoOk));
              }),
              1);
    EXPECT_TRUE(enabled) << "the factor field is on for \"Scale using scaling factor\"";
    const CadMappingSettings s = DXFOverlay_GetMappingSettings();
    EXPECT_EQ(s.scaleMode, kScaleFactor);
    EXPECT_FLOAT_EQ(s.userScale, c.factor);
    EXPECT_EQ(s.factorDecimals, c.decimals);
    std::string shown;
    Run([&](Window* d) {
      shown = Text(d, kCoFactorEdit);
      Click(Control(d, kCoCancel));
    });
    EXPECT_EQ(shown, c.shownNext);
  }
  // An empty field is no value: the factor stays.
  Run([&](Window* d) {
    // The last case left 0.125, so that is the value which must survive. Reading the empty text as
    // 0 would show here.
    plat::test::Type(Control(d, kCoFactorEdit), "");
    Click(Control(d, kCoOk));
  });
  EXPECT_FLOAT_EQ(DXFOverlay_GetMappingSettings().userScale, 0.125f);
}

TEST_F(CadOverlayDialog, OffsetsAreTypedInTheCurrentUnitAndKeptInMetres) {
  // Set before the dialog opens, because both the label and the conversion depend on the unit. 1.5
  // typed in millimetres becomes 0.0015 m, and -20 becomes -0.02 m.
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  std::string label;
  Run([&](Window* d) {
    label = Text(d, kCoOffsetXLabel);
    plat::test::Type(Control(d, kCoOffsetX), "1.5");
    plat::test::Type(Control(d, kCoOffsetY), "-20");
    Click(Control(d, kCoOk));
  });
  EXPECT_EQ(label, "X axis (millimeter)");
  CadMappingSettings s = DXFOverlay_GetMappingSettings();
  EXPECT_NEAR(s.userOffsetX, 0.0015, 1e-9);
  EXPECT_NEAR(s.userOffsetY, -0.02, 1e-9);
  std::string x, y;
  Run([&](Window* d) {
    x = Text(d, kCoOffsetX);
    y = Text(d, kCoOffsetY);
    // OK with nothing typed: had the dialog read its own formatted text back, the rounding of the
    // display would end up in the stored metres.
    Click(Control(d, kCoOk));
  });
  EXPECT_NEAR(plat::AtofC(x.c_str()), 1.5, 1e-4) << x;
  EXPECT_NEAR(plat::AtofC(y.c_str()), -20, 1e-3) << y;
  s = DXFOverlay_GetMappingSettings();
  EXPECT_NEAR(s.userOffsetX, 0.0015, 1e-9) << "showing the value does not round what is kept";

  // "Fit to display" takes the position group away.
  bool positionOn = true, factorOn = true;
  Run([&](Window* d) {
    Click(Control(d, kCoFit));
    // True if either control is still enabled, so the check below requires both to be off. The
    // states are read after the click on Fit and before the dialog closes.
    positionOn = plat::test::IsEnabled(Control(d, kCoOffsetX)) || plat::test::IsEnabled(Control(d, kCoCentre));
    factorOn = plat::test::IsEnabled(Control(d, kCoFactorEdit));
    Click(Control(d, kCoCentre));  // refused: the radio is off
    Click(Control(d, kCoOk));
  });
  EXPECT_FALSE(positionOn);
  EXPECT_FALSE(factorOn);
  EXPECT_EQ(DXFOverlay_GetMappingSettings().scaleMode, kScaleFit);
  EXPECT_EQ(DXFOverlay_GetMappingSettings().originMode, kOriginMatchCentres);
}

TEST_F(CadOverlayDialog, ALargeImageGetsScrollBarsThatShowItsFarCorner) {
  // The viewport is 640 x 480, so this image exceeds it both ways. It must be the current image
  // before the dialog opens.
  App_ReplaceCurrentImage(Gradient(2048, 1536));
  std::uint32_t first = 0, scrolled = 0, corner = 0;
  bool bar = false;
  Run([&](Window* d) {
    Window* b = Control(d, kPreviewScrollBar);
    bar = b != nullptr;
    // Taken before any scrolling, to show that the preview starts at the image's top left corner.
    first = plat::test::PixelAt(d, kPreviewLeft, kPreviewTop);
    // Both bars carry id 615: send the end of each direction as the bars do.
    plat::SendMessage(d, plat::kWmHScroll, plat::kSbBottom, 0);
    plat::SendMessage(d, plat::kWmVScroll, plat::kSbBottom, 0);
    scrolled = plat::test::PixelAt(d, kPreviewLeft, kPreviewTop);
    corner = plat::test::PixelAt(d, kPreviewLeft + 639, kPreviewTop + 479);
    Click(Control(d, kCoCancel));
  });
  EXPECT_TRUE(bar);
  EXPECT_EQ(first, Expected(0, 0));
  // With integer division, ((2048 - 640) / 10) x 100 / 10 = 1400 and ((1536 - 480) / 10) x 100 /
  // 10 = 1050. The viewport's last pixel then shows (1400 + 639, 1050 + 479) = (2039, 1529).
  EXPECT_EQ(scrolled, Expected(1400, 1050)) << "offsets (1400, 1050) at position 100";
  EXPECT_EQ(corner, Expected(2039, 1529));

  // The next opening keeps the positions; at a quarter of the resolution no
  // bar is needed and the whole image is shown reduced.
  std::uint32_t again = 0;
  Run([&](Window* d) {
    again = plat::test::PixelAt(d, kPreviewLeft, kPreviewTop);
    Click(Control(d, kCoCancel));
  });
  EXPECT_EQ(again, Expected(1400, 1050));
  Display_SetImageDisplayMode(3);
  // Starts as the opposite of what is expected, so the check depends on the script having run.
  bar = true;
  std::uint32_t reduced = 0;
  Run([&](Window* d) {
    bar = Control(d, kPreviewScrollBar) != nullptr;
    // 2048 x 1536 reduced by four is 512 x 384, so (511, 383) is the last pixel shown. It stands
    // for x from 2044 on, and 2044 / 8 = 255 is the red checked below.
    reduced = plat::test::PixelAt(d, kPreviewLeft + 511, kPreviewTop + 383);
    Click(Control(d, kCoCancel));
  });
  EXPECT_FALSE(bar);
  EXPECT_EQ((reduced >> 16) & 255, 255u) << std::hex << reduced;
}

TEST_F(CadOverlayDialog, CancelRestoresTheViewButKeepsADrawingReadMeanwhile) {
  // Values that differ from what the script selects, so that a view left unrestored is noticed.
  // The origin mode keeps its default, which the check after Cancel expects to find again.
  CadMappingSettings before;
  before.scaleMode = kScaleFactor, before.userScale = 4, before.factorDecimals = 3;
  DXFOverlay_SetMappingSettings(before);
  const std::string file = Write("square.dxf", Square());
  Choose(file);
  int mirrorInside = -1;
  EXPECT_EQ(Run([&](Window* d) {
              Click(Control(d, kCoMirror));
              mirrorInside = DXFOverlay_GetPlacement().mirror;
              Click(Control(d, kCoCentre));
              Click(Control(d, kCoCalibrated));
              plat::test::ChooseMenu(d, {0, 0});  // File > Read-in CAD file...
              // Cancel must not come before the drawing is in, or the test would not show that a
              // finished read survives it.
              plat::test::WaitFor([] { return LiveImageOverlay_IsCadDrawingShown() == 1; }, 20000, "the drawing read");
              Click(Control(d, kCoCancel));
            }),
            0);
  EXPECT_EQ(mirrorInside, 1) << "the mirror acts at once";
  EXPECT_EQ(DXFOverlay_GetPlacement().mirror, 0);
  const CadMappingSettings after = DXFOverlay_GetMappingSettings();
  EXPECT_EQ(after.scaleMode, kScaleFactor);
  EXPECT_EQ(after.originMode, kOriginMatchCentres);
  EXPECT_EQ(after.userScale, 4.0f);
  // The slot holds a pointer that is null while no drawing is loaded, hence the fatal check before
  // lineCount is read.
  const CadDrawing* drawing = *DXFOverlay_GetDrawingSlot(0);
  ASSERT_NE(drawing, nullptr) << BoxTexts();
  EXPECT_EQ(drawing->lineCount, 2);
  EXPECT_EQ(LiveImageOverlay_IsCadDrawingShown(), 1);
  const auto requests = plat::test::Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].caption, "Open a CAD file");
  EXPECT_EQ(requests[0].fields.at("filter"), "DXF files (*.DXF)|*.dxf|All files (*.*)|*.*|");
}

TEST_F(CadOverlayDialog, TheStagedBoxesChangeOnlyWithOk) {
  struct Seen {
    bool notifyOn = true, notifyAfter = false;
  } seen;
  // Flips both boxes once, starting from the stored settings, and closes the dialog in the given
  // way. The return value is the dialog's result.
  auto toggle = [&](int closing) {
    return Run([&, closing](Window* d) {
      seen.notifyOn = plat::test::IsEnabled(Control(d, kCoNotifyUnitless));
      Click(Control(d, kCoAutoUnits));
      seen.notifyAfter = plat::test::IsEnabled(Control(d, kCoNotifyUnitless));
      Click(Control(d, kCoFastDraw));
      // Exit is a menu command and not a button, so it is reached by position: first menu, second
      // item.
      if (closing == kCmdCadOverlayExit)
        plat::test::ChooseMenu(d, {0, 1});
      else
        Click(Control(d, closing));
    });
  };
  EXPECT_EQ(toggle(kCoCancel), 0);
  EXPECT_TRUE(seen.notifyOn);
  EXPECT_FALSE(seen.notifyAfter) << "608 follows 607";
  EXPECT_EQ(DXFOverlay_GetOverlaySettings().autoUnitChange, 1);
  EXPECT_EQ(DXFOverlay_GetOverlaySettings().fastDraw, 0);
  EXPECT_EQ(toggle(kCmdCadOverlayExit), 1) << "Exit ends as OK";
  EXPECT_EQ(DXFOverlay_GetOverlaySettings().autoUnitChange, 1) << "without taking the staged values";
  EXPECT_EQ(DXFOverlay_GetOverlaySettings().fastDraw, 0);
  // Also shows that the two earlier runs left nothing staged: one flip from 1 and 0 gives 0 and 1,
  // whereas a leftover flip would have been undone by this one.
  EXPECT_EQ(toggle(kCoOk), 1);
  EXPECT_EQ(DXFOverlay_GetOverlaySettings().autoUnitChange, 0);
  EXPECT_EQ(DXFOverlay_GetOverlaySettings().fastDraw, 1);
}

TEST_F(CadOverlayDialog, TheSheetsButtonSelectsTheCadKindOnOkNotOnCancel) {
  for (int closing : {kCoCancel, kCoOk}) {
    // Put back in each pass, so the kind found afterwards comes from this pass alone.
    LiveImageOverlay_SetKind(kOverlayCrosshair);
    plat::test::OnDialog("Live Image Overlay", [](Window* sheet) {
      // The button belongs to the page inside the sheet, so the page's window is asked for first;
      // the message returns it as an integer.
      Window* page = reinterpret_cast<Window*>(plat::SendMessage(sheet, plat::kPsmGetCurrentPageHwnd, 0, 0));
      Click(Control(page, kLoCadButton));
      // The sheet itself closes with OK in both passes; the way the CAD dialog was closed is the
      // one difference between them.
      Click(Control(sheet, plat::kIdOk));
    });
    plat::test::OnDialog(kCaption, [closing](Window* d) { Click(Control(d, closing)); });
    LiveImageOverlay_OpenSheet(nullptr, nullptr);
    EXPECT_EQ(LiveImageOverlay_GetKind(), closing == kCoOk ? kOverlayCad : kOverlayCrosshair);
  }
}

// The four commands: each title, the set it loads, its message on failure
// and where the chosen path goes.
TEST_F(CadOverlayDialog, TheFileCommandsLoadTheirSet) {
  struct Case {
    int (*command)(Window*, char16_t*);
    const char* title;
    int set;
    const char* failure;
  };
  // The first two commands load the same set 0 and differ in their titles. A null failure text
  // means that no closing message of the command is checked.
  const Case cases[] = {
      {DXFOverlay_OpenCadFile, "Open a CAD file", 0, nullptr},
      {DXFOverlay_OpenNominalCadFile, "Open the Nominal Position CAD file", 0, nullptr},
      {DXFOverlay_OpenPositiveToleranceCadFile, "Open the Positive Tolerance CAD file", 1,
       "Error reading-in positive tolerance CAD file."},
      {DXFOverlay_OpenNegativeToleranceCadFile, "Open the Negative Tolerance CAD file", 2,
       "Error reading-in negative tolerance CAD file."},
  };
  const std::string good = Write("good.dxf", Square());
  const std::string bad = Write("bad.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\nnot a number\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Restarting the responder gives each command an empty record of requests, on which the count
    // of three open requests below relies.
    plat::test::DisableResponder();
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    for (int i = 0; i < 10; ++i) plat::test::Answer("messagebox", plat::kIdOk);
    // Cleared so that a nominal load is seen to set the flag, and a tolerance load to leave it
    // alone.
    LiveImageOverlay_SetCadDrawingShown(0);
    char16_t path[kCadPathCapacity] = {};
    plat::test::Answer("open", 2);  // cancelled
    EXPECT_EQ(c.command(nullptr, path), 0);
    EXPECT_EQ(path[0], u'\0');

    Choose(good);
    EXPECT_EQ(c.command(nullptr, path), 1);
    EXPECT_EQ(Utf16ToUtf8(path), good);
    ASSERT_NE(*DXFOverlay_GetDrawingSlot(c.set), nullptr);
    EXPECT_EQ((*DXFOverlay_GetDrawingSlot(c.set))->lineCount, 2);
    EXPECT_EQ(LiveImageOverlay_IsCadDrawingShown(), c.set == 0 ? 1 : 0);
    EXPECT_TRUE(Boxes().empty()) << BoxTexts();

    Choose(bad);
    EXPECT_EQ(c.command(nullptr, path), 1) << "a file was chosen, loaded or not";
    EXPECT_EQ(Utf16ToUtf8(path), bad);
    const std::vector<Box> boxes = Boxes();
    ASSERT_FALSE(boxes.empty()) << "the reader says why";
    if (c.failure) {
      // The reader's own messages come first and the command adds its message last, hence back().
      EXPECT_EQ(boxes.back().text, c.failure);
      EXPECT_EQ(boxes.back().caption, "ERROR!");
    }
    std::vector<plat::ScriptedRequest> opens;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "open") opens.push_back(r);
    // The requests in order are the cancelled one, the good file and the bad file. The third is
    // the first to follow an accepted choice, so its start folder is the one checked.
    ASSERT_EQ(opens.size(), 3u);
    EXPECT_EQ(opens[0].caption, c.title);
    EXPECT_EQ(opens[2].fields.at("initialDir"), root.string()) << "the folder of the file chosen before";
  }
}

// The preview's bars on their own: where they sit and how far each request
// moves them.
TEST_F(CadOverlayDialog, ScrollRequestsMoveThePositionWithinItsRange) {
  // A preview state of its own, apart from the dialog's; the dialog only lends its window as the
  // parent of the bars.
  ImagePreview p;
  Window* parent = nullptr;
  Run([&](Window* d) {
    parent = d;
    ImagePreview_PrepareScrollBars(d, p, 2048, 900, 1.0f);
    ASSERT_NE(p.horizontalBar, nullptr);
    ASSERT_NE(p.verticalBar, nullptr);
    plat::Rect h, v;
    plat::GetWindowRect(p.horizontalBar, &h);
    plat::GetWindowRect(p.verticalBar, &v);
    plat::Point origin{0, 0};
    // Window rectangles are in screen coordinates, so the client origin is subtracted. The
    // viewport starts at (10, 10), which puts the bars at 10 + 640 = 650 and 10 + 480 = 490.
    plat::ClientToScreen(d, &origin);
    EXPECT_EQ(h.left - origin.x, 10);
    EXPECT_EQ(h.top - origin.y, 490) << "below the viewport when both bars are needed";
    EXPECT_EQ(h.right - h.left, 640);
    EXPECT_EQ(v.left - origin.x, 650);
    EXPECT_EQ(v.bottom - v.top, 480);
    struct Step {
      unsigned code;
      int position, expected;
    };
    // The steps build on each other: a line moves by 1 and a page by 10, so 1 becomes 11. From 95
    // a page down stops at 100, not 105, and the end-of-scroll notice moves nothing.
    const Step steps[] = {{plat::kSbLineUp, 0, 0},     {plat::kSbLineDown, 0, 1},  {plat::kSbPageDown, 0, 11},
                          {plat::kSbThumbTrack, 95, 95}, {plat::kSbPageDown, 0, 100}, {plat::kSbLineDown, 0, 100},
                          {plat::kSbEndScroll, 0, 100}, {plat::kSbPageUp, 0, 90},   {plat::kSbTop, 0, 0}};
    for (const Step& s : steps) {
      ImagePreview_Scroll(p, true, s.code, s.position, 2048, 900, 1.0f);
      EXPECT_EQ(p.h, s.expected) << s.code;
      EXPECT_EQ(plat::GetScrollPos(p.horizontalBar, plat::kSbCtl), s.expected);
    }
    ImagePreview_Scroll(p, false, plat::kSbBottom, 0, 2048, 900, 1.0f);
    EXPECT_EQ(p.oy, 420) << "((900 - 480) div 10) x 100 div 10";
    // The same size again keeps the positions; another resolution resets them.
    ImagePreview_PrepareScrollBars(d, p, 2048, 900, 1.0f);
    EXPECT_EQ(p.v, 100);
    // At factor 2 the image measures 1024 x 450: still wider than 640, but no longer higher than
    // 480.
    ImagePreview_PrepareScrollBars(d, p, 2048, 900, 2.0f);
    EXPECT_EQ(p.v, 0);
    EXPECT_TRUE(p.horizontal);
    EXPECT_FALSE(p.vertical) << "450 rows fit";
    Click(Control(d, kCoCancel));
  });
  EXPECT_NE(parent, nullptr);
}

}  // namespace
}  // namespace app::cadtest
