// The graph windows of a group: which groups get which graph, titles,
// placement beside the table window and where they were closed, the x
// axis, the pictures on screen (values white on dark blue, bars up for a
// pass and down for a fail), redraws from another thread, and "&Print"
// refused while a program runs. Also the map view's squares and its click.
#include <algorithm>
#include <thread>

#include "datagroups/graph_windows.h"
#include "datagroups/ids.h"
#include "datagroups/map_view_states.h"
#include "common/placement.h"
#include "fixture.h"
#include "platform/gdi.h"

namespace app::test {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFu, kDarkBlue = 0x000064u;
constexpr int kDeadlineMs = 60000;

class GraphWindowsTest : public DataGroupsTest {
 protected:
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") texts.push_back(r.text);
    return texts;
  }
  // White pixels of the plot, below the title's band.
  static int WhiteInPlot(plat::Window* w) {
    int width = 0, height = 0;
    const std::vector<std::uint32_t> pixels = plat::test::Grab(w, &width, &height);
    int white = 0;
    for (int y = height / 4; y < height * 3 / 4; ++y)
      for (int x = width / 8; x < width; ++x) white += (pixels[static_cast<std::size_t>(y * width + x)] & kWhite) == kWhite;
    return white;
  }
  static plat::Point TopLeft(plat::Window* w) {
    plat::Rect r{};
    plat::GetWindowRect(w, &r);
    return {r.left, r.top};
  }
};

TEST_F(GraphWindowsTest, TheXAxisRunsToFiveTimesTheFifthsOfTheValues) {
  const struct {
    int count, xMax;
  } cases[] = {{0, 5}, {1, 5}, {5, 5}, {6, 10}, {7, 10}, {10, 10}, {11, 15}, {1000000, 1000000}};
  for (const auto& c : cases) EXPECT_EQ(DataPack_GraphXMaximum(c.count), c.xMax) << c.count;
}

TEST_F(GraphWindowsTest, AStringsGroupHasOnlyAPassFailGraphOpenedBesideItsTable) {
  const int g = Make(kKindStrings, 10, "Lot");
  EXPECT_EQ(DataPack_OpenNumericalGraphWindow(table, g), kDpBadIndex);
  EXPECT_EQ(DataPack_OpenPassFailGraphWindow(table, 1), kDpBadIndex);
  EXPECT_EQ(DataPack_OpenPassFailGraphWindow(nullptr, g), kDpNoTable);
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  const plat::Point tableAt = TopLeft(DataPack_GetTableWindow(g));

  ASSERT_EQ(DataPack_OpenPassFailGraphWindow(table, g), kDpOk);
  plat::Window* w = DataPack_GetPassFailGraphWindow(g);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(plat::GetClassName(w), kPassFailGraphClass);
  EXPECT_EQ(plat::GetWindowText(w), "Data Group #1 - Lot");
  EXPECT_EQ(G(g).pfGraphOpen, 1);
  // 10 px right of and 20 px below the table window, kept on the desktop.
  plat::Rect r{};
  plat::GetWindowRect(w, &r);
  int x = tableAt.x + 10, y = tableAt.y + 20;
  App_KeepWindowOnDesktop(&x, &y, r);
  EXPECT_EQ(TopLeft(w).x, x);
  EXPECT_EQ(TopLeft(w).y, y);
  EXPECT_EQ(G(g).pfGraphX, tableAt.x + 10) << "remembered before it was kept on the desktop";

  // Opening it again only gives it the focus.
  ASSERT_EQ(DataPack_OpenPassFailGraphWindow(table, g), kDpOk);
  EXPECT_EQ(DataPack_GetPassFailGraphWindow(g), w);

  // Moved and closed (by its close command): the next opening is there.
  plat::SetWindowPos(w, nullptr, 3, 4, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  const plat::Point movedTo = TopLeft(w);
  plat::SendMessage(w, plat::kWmCommand, kCmdGraphClose, 0);
  EXPECT_EQ(DataPack_GetPassFailGraphWindow(g), nullptr);
  EXPECT_EQ(G(g).pfGraphOpen, 0);
  EXPECT_EQ(G(g).pfGraphX, movedTo.x);
  EXPECT_EQ(G(g).pfGraphY, movedTo.y);
  ASSERT_EQ(DataPack_OpenPassFailGraphWindow(table, g), kDpOk);
  x = movedTo.x;
  y = movedTo.y;
  App_KeepWindowOnDesktop(&x, &y, r);
  EXPECT_EQ(TopLeft(DataPack_GetPassFailGraphWindow(g)).x, x);
  EXPECT_EQ(TopLeft(DataPack_GetPassFailGraphWindow(g)).y, y);

  // Closing the table window takes the graph with it.
  ASSERT_EQ(DataPack_ToggleDataGroupWindow(nullptr, g), kDpOk);
  EXPECT_EQ(DataPack_GetPassFailGraphWindow(g), nullptr);
  EXPECT_EQ(G(g).pfGraphOpen, 0);
}

TEST_F(GraphWindowsTest, TheValueCurveIsWhiteOnDarkBlueAndFollowsValuesFromAnotherThread) {
  const int g = Make(kKindNumerical, 100, "Width");
  G(g).graphShowsLimits = 0;
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  ASSERT_EQ(DataPack_OpenNumericalGraphWindow(table, g), kDpOk);
  plat::Window* w = DataPack_GetNumericalGraphWindow(g);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(plat::GetClassName(w), kNumericalGraphClass);
  ASSERT_TRUE(plat::test::WaitFor([&] { return plat::test::PixelAt(w, 2, 2) == kDarkBlue; }, kDeadlineMs, "paint"));
  EXPECT_EQ(WhiteInPlot(w), 0) << "no values: the axes only";

  // The run thread adds values: the window is only told, and paints them
  // itself on this thread.
  std::thread run([&] {
    for (int i = 0; i < 7; ++i) AddNumber(g, static_cast<float>(i % 3), 1, "", 1, 0, 2);
  });
  run.join();
  EXPECT_TRUE(plat::test::WaitFor([&] { return WhiteInPlot(w) > 20; }, kDeadlineMs, "the curve"));

  // Clearing takes the curve away again.
  DataPack_ClearDataGroup(table, g);
  EXPECT_TRUE(plat::test::WaitFor([&] { return WhiteInPlot(w) == 0; }, kDeadlineMs, "cleared"));
}

TEST_F(GraphWindowsTest, PrintingWhileAProgramRunsIsRefusedAndPrintsNothing) {
  const int g = Make(kKindNumerical, 10, "Width");
  AddNumber(g, 1.0f);
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  ASSERT_EQ(DataPack_OpenNumericalGraphWindow(table, g), kDpOk);
  ASSERT_EQ(DataPack_OpenPassFailGraphWindow(table, g), kDpOk);
  Session_SetRunState(kRunRunning);
  for (auto [w, id] : {std::pair{DataPack_GetNumericalGraphWindow(g), kCmdNumericalGraphPrint},
                       std::pair{DataPack_GetPassFailGraphWindow(g), kCmdPassFailGraphPrint}}) {
    plat::test::Answer("messagebox", plat::kIdOk);
    plat::SendMessage(w, plat::kWmCommand, id, 0);
  }
  EXPECT_EQ(Messages(), (std::vector<std::string>(2, "You cannot carry out this operation while a program is running.")));
  for (const auto& r : plat::test::Requests()) EXPECT_NE(r.kind, "print");
}

// The bar chart drawn into a bitmap: passes above the middle line, fails
// below it, in their fill colours.
TEST_F(GraphWindowsTest, PassBarsGoUpAndFailBarsGoDown) {
  const int flags[] = {1, 1, 0, 1};
  PassFailChart chart;
  chart.width = 400;
  chart.height = 200;
  chart.colors = {{{0, 0, 100},
                   {192, 192, 192},
                   {255, 255, 255},
                   {255, 255, 255},
                   {255, 255, 255},
                   {0, 255, 0},
                   {41, 205, 50},
                   {255, 0, 0},
                   {210, 17, 75},
                   {255, 255, 255}}};
  chart.title = "Pass/Fail Graph";
  chart.count = 4;
  chart.passFlags = flags;
  plat::Dc* dc = plat::CreateCompatibleDc(nullptr);
  plat::BitmapInfoHeader header;
  header.width = chart.width;
  header.height = chart.height;
  void* bits = nullptr;
  plat::Bitmap* bitmap = plat::CreateDibSection(dc, header, &bits);
  ASSERT_NE(bitmap, nullptr);
  plat::GdiObject* old = plat::SelectObject(dc, bitmap);
  DataPack_RenderPassFailGraph(dc, chart);
  const int stride = (chart.width * 3 + 3) & ~3;
  int passColumns = 0, passBottom = -1, failTop = chart.height;
  std::vector<bool> passAt(static_cast<std::size_t>(chart.width));
  for (int y = 0; y < chart.height; ++y)
    for (int x = 0; x < chart.width; ++x) {
      // Bottom-up rows, blue green red.
      const auto* p = static_cast<const unsigned char*>(bits) + (chart.height - 1 - y) * stride + 3 * x;
      if (p[2] == 41 && p[1] == 205 && p[0] == 50) {
        passBottom = std::max(passBottom, y);
        passAt[static_cast<std::size_t>(x)] = true;
      }
      if (p[2] == 210 && p[1] == 17 && p[0] == 75) failTop = std::min(failTop, y);
    }
  for (bool b : passAt) passColumns += b;
  plat::SelectObject(dc, old);
  plat::DeleteObject(bitmap);
  plat::DeleteDc(dc);
  ASSERT_GE(passBottom, 0);
  ASSERT_LT(failTop, chart.height);
  EXPECT_LT(passBottom, failTop);
  // Three of the five fifths of the axis hold a pass bar.
  EXPECT_NEAR(passColumns, 3 * (chart.width - 60) / 5, 40);
}

TEST_F(GraphWindowsTest, TheMapShowsASquarePerValueAndAClickScrollsTheTableToIt) {
  const int g = Make(kKindNumerical, 30, "Holes");
  EXPECT_EQ(DataPack_OpenMapViewWindow(table, g), kDpBadIndex) << "map view not enabled";
  G(g).mapViewEnabled = 1;
  for (int i = 0; i < 25; ++i) {
    float axes[20] = {};
    axes[0] = 0.001f * static_cast<float>(i);  // metres
    axes[1] = 0.002f * static_cast<float>(i % 5);
    DataPack_AddValue(table, g, 1.0f, 0, 0, 0, 3, i == 20 ? 0 : 1, "", kAddEvery, nullptr, axes, {}, 0, -1, "", "", 0);
  }
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, g), kDpOk);
  ASSERT_EQ(DataPack_OpenMapViewWindow(table, g), kDpOk);
  plat::Window* w = DataPack_GetMapViewWindow(g);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(G(g).mapOpen, 1);
  MapViewValue fail;
  ASSERT_TRUE(plat::test::WaitFor(
      [&] {
        std::lock_guard guard(DataPack_TableLock());
        fail = table->mapViewStates[static_cast<std::size_t>(g)][20];
        return fail.marked == 1;
      },
      kDeadlineMs, "the squares"));
  const int x = static_cast<int>(fail.place[0] + fail.place[2]) / 2, y = static_cast<int>(fail.place[1] + fail.place[3]) / 2;
  EXPECT_EQ(plat::test::PixelAt(w, x, y), 0xD2114Bu) << "the failed value's square";
  plat::SendMessage(w, plat::kWmLButtonDown, 0, plat::PackPoint(x, y));
  EXPECT_EQ(G(g).tableTopRow, 15) << "the table shows its last ten rows, value 21 among them";
  ASSERT_EQ(DataPack_CloseMapViewWindow(table, g), kDpOk);
  EXPECT_EQ(DataPack_GetMapViewWindow(g), nullptr);
  EXPECT_EQ(G(g).mapOpen, 0);
}

}  // namespace
}  // namespace app::test
