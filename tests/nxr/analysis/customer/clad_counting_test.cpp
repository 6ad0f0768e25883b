// The clad-counting test routine: its messages on a uniform image and on a
// synthetic laminate, the red marks, the score rule, and overlapping runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nxr/core/image_buffer.h"
#include "nxr/core/image_ops.h"
#include "nxr/nxr_test_support.h"
#include "platform/msgbox.h"

namespace {

struct Message {
  const void* owner;
  std::string text, caption;
  unsigned flags;
};
std::mutex messagesLock;
std::vector<Message> messages;

std::vector<Message> TakeMessages() {
  std::lock_guard<std::mutex> lock(messagesLock);
  std::vector<Message> taken;
  taken.swap(messages);
  return taken;
}

// The sink the program would register: here it records what the library
// would show.
int RecordMessage(void* owner, const char* text, const char* caption, unsigned flags) {
  std::lock_guard<std::mutex> lock(messagesLock);
  messages.push_back(Message{owner, text, caption, flags});
  return 1;
}
const int sinkRegistered = NXR_RegisterMessageSink(RecordMessage);

using nxrtest::Image;

void SetGrey(ImageBuffer* image, int x, int y, unsigned char v) {
  unsigned char* p = nxr::MemoryRow(image, y) + 3 * x;
  p[0] = p[1] = p[2] = v;
}
bool IsRed(ImageBuffer* image, int x, int y) {
  const unsigned char* p = nxr::MemoryRow(image, y) + 3 * x;
  return p[0] == 0 && p[1] == 0 && p[2] == 255;
}

// A laminate seen edge-on: dark surroundings, a bright plate below and above,
// and between them `layers` alternating layers of 10 rows. Column x's upper
// plate is raised by lift(x) rows.
template <typename Lift>
Image Laminate(int width, int layers, Lift lift) {
  const int height = 60 + 10 * layers + 60;
  Image image = nxrtest::MakeImage(width, height + 10);
  for (int x = 0; x < width; ++x) {
    const int top = lift(x);
    for (int y = 0; y < height + 10; ++y) {
      unsigned char v = 20;
      if (y >= 20 && y < 50) v = 220;
      if (y >= 50 && y < 50 + 10 * layers) v = ((y - 50) / 10) % 2 ? 110 : 60;
      if (y >= 50 + 10 * layers && y < 50 + 10 * layers + top) v = 60;
      if (y >= 50 + 10 * layers + top && y < 80 + 10 * layers + top) v = 220;
      SetGrey(image.get(), x, y, v);
    }
  }
  return image;
}

struct Results {
  int clads = -1;
  float score = -1, total = -1;
};
Results Parse(const std::vector<Message>& shown) {
  Results r;
  EXPECT_EQ(shown.size(), 2u);
  if (shown.size() != 2) return r;
  EXPECT_EQ(std::sscanf(shown[0].text.c_str(), "numberOfClads = %d\nscore = %f\ntotalStackThickness = %f",
                        &r.clads, &r.score, &r.total),
            3);
  EXPECT_EQ(shown[1].text, "Tressel_TestProc Complete!");
  return r;
}

class CladCountingTest : public nxrtest::Library {
 protected:
  void SetUp() override {
    Library::SetUp();
    TakeMessages();
  }
};

TEST_F(CladCountingTest, UniformGreyFindsNoStack) {
  Image image = nxrtest::MakeImage(64, 48);
  ASSERT_EQ(NXR_SetImageColor(image.get(), RgbColor{128, 128, 128}), 0);
  const std::vector<unsigned char> before = nxrtest::Pixels(image.get());
  EXPECT_EQ(NXR_TestProc(nullptr, image.get()), 0);
  const std::vector<Message> shown = TakeMessages();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "numberOfClads = 0\nscore = 0.000\ntotalStackThickness = 0.000");
  EXPECT_EQ(shown[0].caption, "");
  EXPECT_EQ(shown[0].flags, plat::kMbOk);
  EXPECT_EQ(shown[0].owner, nullptr);
  EXPECT_EQ(shown[1].text, "Tressel_TestProc Complete!");
  EXPECT_EQ(shown[1].caption, "");
  EXPECT_EQ(nxrtest::Pixels(image.get()), before);
}

TEST_F(CladCountingTest, LaminateGivesCountThicknessAndMarks) {
  // Ten layers of 10 rows between plates ending at row 49 and starting at 150.
  Image image = Laminate(40, 10, [](int) { return 0; });
  EXPECT_EQ(NXR_TestProc(nullptr, image.get()), 0);
  const Results r = Parse(TakeMessages());
  // Layers of one kind repeat every 20 rows across a 100-row stack:
  // round((100 + 5) / 20) = 5 clads.
  EXPECT_EQ(r.clads, 5);
  EXPECT_NEAR(r.total, 100.0f, 3.0f);
  EXPECT_EQ(r.score, 0.0f);  // every column alike
  // Each column is marked three rows deep where each plate ends.
  for (int x = 0; x < 40; ++x) {
    int redRows = 0;
    for (int y = 0; y < 180; ++y) redRows += IsRed(image.get(), x, y);
    EXPECT_EQ(redRows, 6) << x;
  }
  EXPECT_TRUE(IsRed(image.get(), 20, 50) || IsRed(image.get(), 20, 49));
  EXPECT_TRUE(IsRed(image.get(), 20, 149) || IsRed(image.get(), 20, 150));
}

TEST_F(CladCountingTest, ScoreNeedsNinetyPercentOfColumns) {
  // The upper plate rises with x, so the stack thicknesses spread.
  auto lift = [](int x) { return x / 10; };
  Image all = Laminate(50, 10, lift);
  NXR_TestProc(nullptr, all.get());
  const Results spread = Parse(TakeMessages());
  EXPECT_GT(spread.score, 2.0f);

  // Blank out more than a tenth of the columns: no stack there, score 0.
  Image most = Laminate(50, 10, lift);
  for (int x = 0; x < 6; ++x)
    for (int y = 0; y < 190; ++y) SetGrey(most.get(), x, y, 20);
  NXR_TestProc(nullptr, most.get());
  const Results partial = Parse(TakeMessages());
  EXPECT_EQ(partial.score, 0.0f);
  EXPECT_GT(partial.total, 90.0f);
}

TEST_F(CladCountingTest, MarksFollowCoordinateFlag) {
  Image plain = Laminate(8, 10, [](int) { return 0; });
  Image flipped = Laminate(8, 10, [](int) { return 0; });
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(flipped.get(), 1), 0);
  NXR_TestProc(nullptr, plain.get());
  NXR_TestProc(nullptr, flipped.get());
  TakeMessages();
  // The marks land on the same grid rows whatever the caller's coordinates.
  EXPECT_EQ(nxrtest::Pixels(plain.get()), nxrtest::Pixels(flipped.get()));
}

TEST_F(CladCountingTest, OverlappingRunsKeepTheirOwnWork) {
  Image reference = Laminate(40, 10, [](int x) { return x / 8; });
  NXR_TestProc(nullptr, reference.get());
  const std::vector<Message> alone = TakeMessages();
  ASSERT_EQ(alone.size(), 2u);

  constexpr int kRuns = 4;
  std::vector<Image> images;
  for (int i = 0; i < kRuns; ++i) images.push_back(Laminate(40, 10, [](int x) { return x / 8; }));
  std::vector<std::thread> runs;
  for (int i = 0; i < kRuns; ++i)
    runs.emplace_back([&images, i] { NXR_TestProc(nullptr, images[i].get()); });
  for (std::thread& t : runs) t.join();
  const std::vector<Message> together = TakeMessages();
  ASSERT_EQ(together.size(), 2u * kRuns);
  for (const Message& m : together)
    EXPECT_TRUE(m.text == alone[0].text || m.text == alone[1].text) << m.text;
  for (const Image& image : images)
    EXPECT_EQ(nxrtest::Pixels(image.get()), nxrtest::Pixels(reference.get()));
}

TEST_F(CladCountingTest, NullImageShowsNothing) {
  EXPECT_EQ(NXR_TestProc(nullptr, nullptr), 0);
  EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
