// How built-in controls look: the font they draw with is the one their text
// is measured with, and a parent's control-colour answer paints them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace plat {
namespace {

LResult Plain(Window* w, unsigned m, WParam wp, LParam lp) { return DefWindowProc(w, m, wp, lp); }

class ControlLookTest : public ::testing::Test {
 protected:
  // The window class is registered once for the suite, before SetUp creates a host window from it
  // for each test.
  static void SetUpTestSuite() {
    InitWindowing();
    WindowClass cls;
    cls.name = "ControlLookHost";
    cls.proc = &Plain;
    cls.background = GetStockObject(kWhiteBrush);
    RegisterClass(cls);
  }
  void SetUp() override {
    test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    host_ = CreateWindowEx(0, "ControlLookHost", "Look", kWsOverlappedWindow | kWsVisible, 10, 10, 500, 200, nullptr,
                           0, nullptr, nullptr);
  }
  void TearDown() override {
    DestroyWindow(host_);
    test::DisableResponder();
  }
  // Rightmost column holding a pixel darker than mid-grey, -1 for none.
  static int InkRight(Window* w) {
    // Scans the grabbed pixels row by row and keeps the largest column that holds ink, so the
    // widest row decides the result.
    int width = 0, height = 0;
    auto px = test::Grab(w, &width, &height);
    int right = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        std::uint32_t p = px[static_cast<size_t>(y * width + x)];
        // The plain average of the three 8-bit channels. With the limit at 96, a grey of 95 is ink
        // and one of 96 is not, so the faint edge of a smoothed glyph does not count.
        int lum = static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
        if (lum < 96 && x > right) right = x;
      }
    return right;
  }
  Window* host_ = nullptr;
};

TEST_F(ControlLookTest, ControlOutsideATemplateDrawsWithTheFontItsTextIsMeasuredWith) {
  // Sixteen equal letters add up any difference between fonts: one pixel per letter moves the end
  // of the text by 16, well outside the 4 pixels allowed below.
  const std::string text = "WWWWWWWWWWWWWWWW";
  Window* label = CreateWindowEx(0, kStaticClass, text, kWsChild | kWsVisible | kSsLeft, 10, 10, 460, 30, host_, 7,
                                 nullptr, nullptr);
  ASSERT_NE(label, nullptr);
  auto* font = reinterpret_cast<Font*>(SendMessage(label, kWmGetFont, 0, 0));
  ASSERT_NE(font, nullptr);  // the dialog font templates use by default
  LogFont lf;
  ASSERT_TRUE(GetObjectLogFont(font, &lf));
  EXPECT_STREQ(lf.faceName, "MS Shell Dlg");

  Dc* dc = GetDc(label);
  // The extent is measured in the font the label reports, so comparing it with the drawn ink shows
  // whether the label really paints with that font.
  SelectObject(dc, font);
  Size extent{};
  ASSERT_TRUE(GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent));
  ReleaseDc(label, dc);
  test::Pump();
  int right = InkRight(label);
  // The ink ends inside the measured extent (the last W touches its cell).
  EXPECT_GE(right, extent.cx - 4);
  EXPECT_LE(right, extent.cx);
}

// One colour request as the dialog procedure received it: which message, and for which control.
struct ColourAsk {
  unsigned message;
  Window* control;
};
// Filled by ColouringDialog and read by the test, which empties it before creating each dialog.
std::vector<ColourAsk> gAsks;
bool gAnswerColours = true;

std::intptr_t ColouringDialog(Window*, unsigned m, WParam wp, LParam lp) {
  if (m == kWmInitDialog) return 1;
  // Relies on the colour messages being numbered contiguously from the edit one to the static one;
  // anything outside that range is left to default handling.
  if (m < kWmCtlColorEdit || m > kWmCtlColorStatic) return 0;
  // Recorded before the decision to answer, so the test can check that the control asked in both
  // passes.
  gAsks.push_back({m, reinterpret_cast<Window*>(lp)});
  if (!gAnswerColours) return 0;
  // Static because the caller paints with the brush after this procedure returns; one brush serves
  // every request.
  static Brush* navy = CreateSolidBrush(Rgb(0, 0, 128));
  auto* dc = reinterpret_cast<Dc*>(wp);
  SetTextColor(dc, Rgb(255, 255, 0));
  // Matches the brush, so the cells behind the text blend with the rest of the background.
  SetBkColor(dc, Rgb(0, 0, 128));
  return reinterpret_cast<std::intptr_t>(navy);
}

TEST_F(ControlLookTest, ParentsControlColourAnswerPaintsTheControl) {
  DialogTemplate t;
  t.caption = "Colours";
  t.cx = 200;
  t.cy = 120;
  t.items = {LeftText(11, "Label", 5, 5, 80, 20), EditBox(12, "", 5, 30, 80, 14),
             CheckBox(13, "Check", 5, 50, 80, 12), ListBox(14, 100, 5, 90, 60)};
  RegisterDialogTemplate("Colours", t);
  struct Case {
    int id;
    unsigned message;
    int x, y;  // a point of the control's background
  };
  const Case cases[] = {{11, kWmCtlColorStatic, 100, 5},
                        {12, kWmCtlColorEdit, 100, 10},
                        {13, kWmCtlColorStatic, 100, 8},
                        {14, kWmCtlColorListBox, 60, 60}};
  // The second pass is the control experiment: with the same dialog and points but no answer, the
  // pixels must not be navy, so the first pass cannot succeed by accident.
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "answered" : "left to the default");
    gAnswerColours = answer;
    gAsks.clear();
    Window* dlg = CreateDialogParam(nullptr, "Colours", host_, ColouringDialog, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, kSwShow);
    test::Pump();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id);
      Window* control = GetDlgItem(dlg, c.id);
      bool asked = false;
      // Both the control and the message must match, since one dialog collects requests from
      // several controls.
      for (auto& a : gAsks) asked |= a.control == control && a.message == c.message;
      EXPECT_TRUE(asked);
      std::uint32_t px = test::PixelAt(control, c.x, c.y);
      if (answer) {
        // Grabbed pixels hold red in the high byte and blue in the low one, so Rgb(0, 0, 128)
        // reads as 0x000080.
        EXPECT_EQ(px, 0x000080u);
      } else {
        EXPECT_NE(px, 0x000080u);
      }
    }
    DestroyWindow(dlg);
  }
}

}  // namespace
}  // namespace plat
