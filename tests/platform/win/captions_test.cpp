// Dialogs in the classic form: dialog units from the dialog font's own
// base units, captions drawn where and as the font lays them out, group
// boxes with the caption on the frame's top line, and the layout check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/layout_check.h"
#include "platform/testdriver.h"
#include "platform/uidraw.h"
#include "platform/window.h"

namespace plat {
namespace {

constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

LResult Plain(Window* w, unsigned m, WParam wp, LParam lp) { return DefWindowProc(w, m, wp, lp); }

bool Dark(std::uint32_t p) {
  return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3 < 96;
}

// A memory context in a font, with a white bitmap to draw on when asked.
struct FontContext {
  FontContext(Font* font, int width = 0, int height = 0) : dc(CreateCompatibleDc(nullptr)) {
    SelectObject(dc, font);
    if (width <= 0) return;
    BitmapInfoHeader h;
    h.width = width;
    h.height = -height;
    h.bitCount = 32;
    bitmap = CreateDibSection(nullptr, h, &bits);
    SelectObject(dc, bitmap);
    FillRect(dc, Rect{0, 0, width, height}, GetStockObject(kWhiteBrush));
    this->width = width;
    this->height = height;
  }
  ~FontContext() {
    DeleteDc(dc);
    if (bitmap) DeleteObject(bitmap);
  }
  int Width(const std::string& text) const {
    Size s{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &s);
    return s.cx;
  }
  TextMetrics Metrics() const {
    TextMetrics tm;
    GetTextMetrics(dc, &tm);
    return tm;
  }
  std::vector<std::uint32_t> Pixels() const {
    const auto* p = static_cast<const std::uint32_t*>(bits);
    return std::vector<std::uint32_t>(p, p + static_cast<size_t>(width) * height);
  }
  Dc* dc;
  Bitmap* bitmap = nullptr;
  void* bits = nullptr;
  int width = 0, height = 0;
};

// First column at or after from (and before to) holding ink, -1 for none.
int FirstInk(const std::vector<std::uint32_t>& px, int width, int height, int from, int to) {
  for (int x = std::max(0, from); x < std::min(width, to); ++x)
    for (int y = 0; y < height; ++y)
      if (Dark(px[static_cast<size_t>(y) * width + x])) return x;
  return -1;
}

class Captions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InitWindowing();
    WindowClass cls;
    cls.name = "CaptionsHost";
    cls.proc = &Plain;
    RegisterClass(cls);
  }
  void SetUp() override { test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; }); }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
    test::DisableResponder();
  }
  Window* Open(const std::string& name, int cx, int cy, std::vector<DialogItem> items) {
    RegisterDialogTemplate(name, ModalDialogTemplate(name, cx, cy, std::move(items)));
    dialog_ = CreateDialogParam(nullptr, name, nullptr, nullptr, 0);
    EXPECT_NE(dialog_, nullptr);
    ShowWindow(dialog_, kSwShow);
    test::Pump();
    return dialog_;
  }
  static Font* FontOf(Window* control) { return reinterpret_cast<Font*>(SendMessage(control, kWmGetFont, 0, 0)); }
  // A control's rectangle in its dialog's client coordinates.
  Rect Placed(Window* control) const {
    Rect r{};
    GetWindowRect(control, &r);
    Point o{0, 0};
    ClientToScreen(dialog_, &o);
    return Rect{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
  }
  Window* dialog_ = nullptr;
};

TEST_F(Captions, DialogUnitsComeFromTheAverageLetterAndHeightOfTheDialogFont) {
  Window* dlg = Open("Units", 200, 100, {CheckBox(101, "Check", 10, 20, 60, 10), LeftText(102, "Text", 30, 44, 81, 8)});
  FontContext font(FontOf(GetDlgItem(dlg, 101)));
  const int bx = (font.Width(kLetters) / 26 + 1) / 2, by = font.Metrics().height;
  EXPECT_EQ(GetDialogBaseUnits(), static_cast<long>(MakeLParam(bx, by)));

  Rect client{};
  GetClientRect(dlg, &client);
  EXPECT_EQ(client.right, 200 * bx / 4);
  EXPECT_EQ(client.bottom, 100 * by / 8);
  struct Case {
    int id, x, y, cx, cy;
  } cases[] = {{101, 10, 20, 60, 10}, {102, 30, 44, 81, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Rect units{c.x, c.y, c.x + c.cx, c.y + c.cy};
    ASSERT_TRUE(MapDialogRect(dlg, &units));
    const Rect placed = Placed(GetDlgItem(dlg, c.id));
    EXPECT_EQ(placed.left, c.x * bx / 4);
    EXPECT_EQ(placed.top, c.y * by / 8);
    EXPECT_EQ(placed.right - placed.left, c.cx * bx / 4);
    EXPECT_EQ(placed.bottom - placed.top, c.cy * by / 8);
    EXPECT_EQ(units.left, placed.left);
    EXPECT_EQ(units.right, (c.x + c.cx) * bx / 4);
  }
}

// Each word's ink begins within a pixel of where the font's own layout of
// the whole line puts it, in a check box (past its square) and in a static;
// a mnemonic's '&' takes nothing else with it.
TEST_F(Captions, EveryWordIsDrawnWhereTheFontLaysItOut) {
  const std::string line = "Allow user to confirm measurements";
  Window* dlg = Open("Words", 220, 60,
                     {PushButton(kIdOk, "OK", 160, 46, 50, 14),  // takes the focus and its frame
                      CheckBox(101, line, 7, 7, 200, 10), LeftText(102, line, 7, 22, 200, 8),
                      CheckBox(103, "Allow &user to confirm measurements", 7, 36, 150, 10)});
  FontContext measure(FontOf(GetDlgItem(dlg, 101)));
  const TextMetrics tm = measure.Metrics();
  FontContext reference(FontOf(GetDlgItem(dlg, 101)), measure.Width(line) + 8, tm.height);
  SetBkMode(reference.dc, kTransparent);
  ASSERT_TRUE(TextOut(reference.dc, 0, 0, line.c_str(), static_cast<int>(line.size())));
  const std::vector<std::uint32_t> ref = reference.Pixels();

  struct Case {
    int id;
    int textLeft;  // where the classic control starts its text
  } cases[] = {{101, 13 + tm.aveCharWidth / 2}, {102, 0}, {103, 13 + tm.aveCharWidth / 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    int width = 0, height = 0;
    const std::vector<std::uint32_t> shown = test::Grab(GetDlgItem(dlg, c.id), &width, &height);
    ASSERT_GT(width, measure.Width(line));
    size_t begin = 0;
    while (begin < line.size()) {
      const size_t end = std::min(line.find(' ', begin), line.size());
      const std::string word = line.substr(begin, end - begin);
      const int at = measure.Width(line.substr(0, begin)), past = measure.Width(line.substr(0, end));
      const int expected = FirstInk(ref, reference.width, reference.height, at - 1, past);
      const int drawn = FirstInk(shown, width, height, c.textLeft + at - 2, c.textLeft + past);
      ASSERT_GE(expected, 0) << word;
      EXPECT_NEAR(drawn, c.textLeft + expected, 1) << "\"" << word << "\"";
      begin = end + 1;
    }
  }
}

TEST_F(Captions, GroupBoxCaptionSitsOnTheFrameLineHalfALineDown) {
  Window* dlg = Open("Group", 200, 80,
                     {GroupBox(301, "Image correction", 7, 7, 180, 50),
                      CheckBox(101, "Flip and rotate incoming video stream", 14, 18, 160, 10)});
  Window* group = GetDlgItem(dlg, 301);
  ASSERT_NE(group, nullptr);
  FontContext font(FontOf(group));
  const TextMetrics tm = font.Metrics();
  const int frameTop = tm.height / 2;
  int width = 0, height = 0;
  const std::vector<std::uint32_t> px = test::Grab(group, &width, &height);
  auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * width + x] & 0xFFFFFFu; };
  const Color shadow = GetSysColor(kColorBtnShadow);
  const std::uint32_t shadowRgb = (RedOf(shadow) << 16) | (GreenOf(shadow) << 8) | BlueOf(shadow);
  // The frame's top line is the first row of the shadow colour; it runs
  // from the left edge to the caption and on from past it.
  int top = -1;
  for (int y = 0; y < height && top < 0; ++y)
    if (at(0, y) == shadowRgb && at(2, y) == shadowRgb) top = y;
  EXPECT_EQ(top, frameTop);
  const int captionLeft = tm.aveCharWidth, captionRight = captionLeft + font.Width("Image correction");
  EXPECT_EQ(at(captionLeft - 3, frameTop), shadowRgb);
  EXPECT_EQ(at(captionRight + 3, frameTop), shadowRgb);
  for (int x = captionLeft; x < captionRight; ++x) EXPECT_NE(at(x, frameTop), shadowRgb) << x;
  // The caption's ink spans the line.
  int inkTop = height, inkBottom = -1;
  for (int y = 0; y < height; ++y)
    for (int x = captionLeft; x < captionRight; ++x)
      if (Dark(at(x, y))) inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
  EXPECT_LT(inkTop, frameTop);
  EXPECT_GT(inkBottom, frameTop);
  // The first check box inside lies wholly below the line.
  EXPECT_GT(Placed(GetDlgItem(dlg, 101)).top, Placed(group).top + frameTop + 1);
}

TEST_F(Captions, LayoutCheckNamesClippedCaptionsAndOverlappingControls) {
  Window* dlg = Open(
      "Faults", 300, 200,
      {
          CheckBox(201, "A caption far too long for this little box", 7, 7, 40, 10),
          LeftText(202, "one two three four five six seven", 60, 7, 40, 32),
          LeftText(203, "one two three four five six seven", 110, 7, 40, 16),
          LeftText(204, "A text ending in dots where it is cut", 160, 7, 40, 8, kSsEndEllipsis),
          GroupBox(205, "Group", 7, 40, 120, 40),
          CheckBox(206, "Inside", 14, 52, 60, 10),
          EditBox(207, "", 140, 40, 50, 12),
          EditBox(208, "", 170, 46, 50, 12),
          GroupBox(209, "Half", 7, 90, 100, 40),
          LeftText(210, "Across", 90, 100, 40, 8),
          PushButton(211, "Drawing Secondary Line Color", 140, 90, 60, 14),
          PushButton(212, "OK", 140, 110, 50, 14),
      });
  std::set<int> ids;
  std::string all;
  for (const test::LayoutFault& f : test::LayoutFaults(dlg)) {
    ids.insert(f.id);
    all += f.what + "\n";
  }
  EXPECT_EQ(ids, (std::set<int>{201, 203, 207, 210, 211})) << all;
  EXPECT_NE(all.find("overlaps control 208"), std::string::npos) << all;
  EXPECT_NE(all.find("control 210 \"Across\" (70 x 14 at 157, 175) crosses the frame of group box control 209"),
            std::string::npos)
      << all;
}

// Group boxes and tab controls hold what lies wholly in their room; a
// control on a frame's line or over its caption, past the dialog's edge, an
// edit or a tab too narrow for its text and a label hard against its field
// are named. Hidden controls and what a scrolling dialog holds out of sight
// are not.
TEST_F(Captions, LayoutCheckNamesFramesCrossedEdgesPassedAndTextsCut) {
  Window* dlg = Open("Edges", 200, 120,
                     {
                         GroupBox(301, "Group", 7, 7, 100, 50),
                         PushButton(302, "On line", 57, 30, 50, 14),
                         CheckBox(303, "Over", 12, 7, 30, 10),
                         CheckBox(304, "Inside", 14, 20, 40, 10),
                         PushButton(305, "Past", 160, 110, 50, 14),
                         EditBox(306, "a value far too long for it", 7, 64, 40, 12),
                         EditBox(307, "12", 60, 64, 40, 12),
                         EditBox(308, "a hidden value far too long", 110, 64, 40, 12, kEsPassword),
                         RightText(309, "Label:", 110, 86, 30, 8),
                         EditBox(310, "", 141, 84, 30, 12),
                         RightText(311, "Label:", 150, 40, 30, 8),
                         EditBox(312, "", 184, 38, 14, 12),
                         {kTabControlClass, 313, "", 7, 84, 90, 30, 0, 0},
                         PushButton(314, "Hidden", 20, 92, 50, 14),
                         PushButton(315, "Across", 80, 100, 40, 14),
                     });
  Window* tabs = GetDlgItem(dlg, 313);
  for (const char* label : {"One", "A label far too long for the strip", "Three"})
    SendMessage(tabs, kTcmInsertItem, static_cast<WParam>(SendMessage(tabs, kTcmGetItemCount, 0, 0)),
                reinterpret_cast<LParam>(label));
  ShowWindow(GetDlgItem(dlg, 314), kSwHide);
  test::Pump();
  std::map<int, std::string> found;
  for (const test::LayoutFault& f : test::LayoutFaults(dlg)) found[f.id] += f.what + "\n";
  const std::map<int, std::string> expected = {
      {302, "crosses the frame of group box control 301"},
      {303, "crosses the frame of group box control 301"},
      {305, "reaches past the dialog's client area (350 x 210)"},
      {306, "edit 306 \"a value far too long for it\": its text takes"},
      {309, "its text runs into control 310"},
      {313, "tab \"A label far too long for the strip\" of control 313"},
      {315, "crosses the frame of tab control control 313"},
  };
  for (const auto& [id, what] : expected) EXPECT_NE(found[id].find(what), std::string::npos) << id << ": " << found[id];
  for (const auto& [id, what] : found) EXPECT_TRUE(expected.count(id)) << what;

  // A dialog with its own vertical scroll bar holds controls below what it
  // shows, not beside it.
  DialogTemplate t = ModalDialogTemplate("Scrolled", 100, 60,
                                         {PushButton(401, "Below", 7, 100, 50, 14), PushButton(402, "Beside", 80, 7, 50, 14)});
  t.style |= kWsVScroll;
  RegisterDialogTemplate("Scrolled", t);
  Window* scrolled = CreateDialogParam(nullptr, "Scrolled", nullptr, nullptr, 0);
  ASSERT_NE(scrolled, nullptr);
  std::set<int> ids;
  for (const test::LayoutFault& f : test::LayoutFaults(scrolled)) ids.insert(f.id);
  DestroyWindow(scrolled);
  EXPECT_EQ(ids, std::set<int>{402});
}

}  // namespace
}  // namespace plat
