// Window sizes near INT_MAX: the size checks and window edges are computed
// without wrapping, so a window wider than the image behaves as one just as
// wide, and a median window no pixel can hold changes nothing.
#include <climits>

#include "process_fixture.h"

namespace {

using proctest::ProcessTest;

TEST_F(ProcessTest, FlatFieldWindowWiderThanTheImageCoversIt) {
  for (int half : {INT_MAX, INT_MAX - 1, 1 << 30}) {
    ImageBuffer* huge = Pattern(40, 10);
    ImageBuffer* wide = Pattern(40, 10);
    ASSERT_EQ(NXR_FlatFieldCorrection(huge, half), 0) << half;
    ASSERT_EQ(NXR_FlatFieldCorrection(wide, 40), 0);
    EXPECT_EQ(nxrtest::Pixels(huge), nxrtest::Pixels(wide)) << half;
  }
}

TEST_F(ProcessTest, MedianWindowNoPixelCanHoldChangesNothing) {
  for (int half : {INT_MAX, 1 << 30, (1 << 30) + 7, 10}) {
    ImageBuffer* image = Pattern(20, 20);
    const std::vector<unsigned char> before = nxrtest::Pixels(image);
    ASSERT_EQ(NXR_MedianFilter(image, half), 0) << half;
    EXPECT_EQ(nxrtest::Pixels(image), before) << half;
  }
}

TEST_F(ProcessTest, FocusStackOfAnImageTooLargeIsRefused) {
  struct Case {
    int width, height, status;
  };
  const Case cases[] = {{INT_MAX, INT_MAX, 5}, {INT_MAX, 1, 5}, {100000, 100000, 5}, {0, 5, 15}};
  for (const Case& c : cases) {
    int status = -1;
    EXPECT_EQ(NXR_PerfectFocusCreateStructure(c.width, c.height, &status), nullptr);
    EXPECT_EQ(status, c.status) << c.width << " x " << c.height;
  }
  int status = -1;
  PerfectFocusHandle* handle = NXR_PerfectFocusCreateStructure(64, 48, &status);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(NXR_PerfectFocusDestroyStructure(handle), 0);
}

}  // namespace
