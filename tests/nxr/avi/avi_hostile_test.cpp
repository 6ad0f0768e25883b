// AVI files that lie about their sizes or nest without end, and frames in
// compressions the library does or does not decode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include "nxr/nxr_test_support.h"
#include "tests/nxr/avi/avi_writer.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime counts the bytes allocated and not freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#define QN_HEAP_BYTES() __sanitizer_get_current_allocated_bytes()
#endif

namespace {

namespace fs = std::filesystem;

struct HandleCloser {
  void operator()(AviHandle* h) const { EXPECT_EQ(NXR_AVICloseFile(h), 0); }
};
using Handle = std::unique_ptr<AviHandle, HandleCloser>;

class AviHostile : public nxrtest::Library {
 protected:
  void SetUp() override {
    nxrtest::Library::SetUp();
    folder_ = fs::temp_directory_path() /
              ("nxr_avi_hostile_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const avitest::AviSpec& spec,
                    const std::vector<std::vector<uint8_t>>& frames) {
    avitest::WriteFile(Path(name), avitest::MakeAvi(spec, frames));
    return Path(name);
  }
  // A smooth picture (JPEG keeps it close) that differs per frame, B, G, R.
  static cv::Mat Picture(int w, int h, int frame) {
    cv::Mat m(h, w, CV_8UC3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        m.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uint8_t>(3 * x + 20 * frame), static_cast<uint8_t>(4 * y + 10),
                                          static_cast<uint8_t>(100 + x + y - 30 * frame));
    return m;
  }
  // The largest and the mean difference of image and picture, per channel.
  static std::pair<int, double> Difference(ImageBuffer* image, const cv::Mat& picture) {
    const int w = picture.cols, h = picture.rows;
    const std::vector<unsigned char> rgb = nxrtest::Pixels(image);  // bottom row first
    int largest = 0;
    double sum = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < 3; ++c) {
          const int ours = rgb[3 * (static_cast<size_t>(h - 1 - y) * w + x) + c];
          const int theirs = picture.at<cv::Vec3b>(y, x)[2 - c];
          largest = std::max(largest, std::abs(ours - theirs));
          sum += std::abs(ours - theirs);
        }
    return {largest, sum / (3.0 * w * h)};
  }
  fs::path folder_;
};

TEST_F(AviHostile, SizesThatDoNotFitAreRefusedBeforeAllocating) {
  // Width 4 by 2^30 + 2 rows: the frame's bytes wrap a 32-bit size to 24.
  avitest::AviSpec wrapping;
  wrapping.width = 4;
  wrapping.frameRectRight = 0;  // the size comes from the frame format
  wrapping.formatHeight = (1 << 30) + 2;
  wrapping.bitCount = 8;
  // 20000 x 20000 would take 1.2 GB a frame.
  avitest::AviSpec huge;
  huge.width = huge.height = 20000;
  huge.frameRectRight = 0;
  for (const avitest::AviSpec& spec : {wrapping, huge}) {
    const std::string path = Write("big.avi", spec, {std::vector<uint8_t>(24, 7)});
    int status = -1;
    EXPECT_EQ(NXR_AVIOpenFile(path.c_str(), &status), nullptr) << spec.width;
    EXPECT_EQ(status, 2505) << spec.width;
  }
}

// Below the cap, a header still cannot make the reader allocate what the
// file does not hold: not at open, not per frame.
TEST_F(AviHostile, SmallFileDeclaringLargeFramesAllocatesLittle) {
#ifndef QN_HEAP_BYTES
  GTEST_SKIP() << "needs the address sanitizer's heap figures";
#else
  avitest::AviSpec spec;
  spec.width = spec.height = 10000;  // 300 MB a frame
  spec.frameRectRight = 0;
  const std::string path = Write("liar.avi", spec, {std::vector<uint8_t>(24, 7)});
  const size_t before = QN_HEAP_BYTES();
  int status = -1;
  Handle avi(NXR_AVIOpenFile(path.c_str(), &status));
  ASSERT_TRUE(avi) << status;
  EXPECT_LT(QN_HEAP_BYTES() - before, 1u << 20);
  EXPECT_EQ(NXR_AVIGetImage(avi.get(), 0, &status), nullptr);
  EXPECT_EQ(status, 2507);
#endif
}

TEST_F(AviHostile, ShortAndUndecodableFramesGive2507) {
  struct Case { const char* what; avitest::AviSpec spec; std::vector<uint8_t> frame; };
  avitest::AviSpec grey;
  grey.bitCount = 8;  // 8 x 6
  avitest::AviSpec other;
  other.compression = "XVID";
  avitest::AviSpec mjpeg;
  mjpeg.compression = "MJPG";
  const Case cases[] = {
      {"8-bit frame shorter than its rows", grey, std::vector<uint8_t>(24, 9)},
      {"a compression not decoded", other, std::vector<uint8_t>(200, 9)},
      {"MJPEG frame that is no JPEG", mjpeg, std::vector<uint8_t>(200, 9)},
  };
  for (const Case& c : cases) {
    const std::string path = Write("short.avi", c.spec, {c.frame});
    int status = -1;
    Handle avi(NXR_AVIOpenFile(path.c_str(), &status));
    ASSERT_TRUE(avi) << c.what << " status " << status;
    EXPECT_EQ(NXR_AVIGetImage(avi.get(), 0, &status), nullptr) << c.what;
    EXPECT_EQ(status, 2507) << c.what;
  }
}

// 24-bit rows stored without padding (5 pixels: 15 bytes, not 16).
TEST_F(AviHostile, PackedTwentyFourBitRowsAreReadPacked) {
  avitest::AviSpec spec;
  spec.width = 5, spec.height = 4;
  std::vector<uint8_t> frame(60);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i);
  int status = -1;
  Handle avi(NXR_AVIOpenFile(Write("packed.avi", spec, {frame}).c_str(), &status));
  ASSERT_TRUE(avi);
  nxrtest::Image image(NXR_AVIGetImage(avi.get(), 0, &status));
  ASSERT_TRUE(image) << status;
  const std::vector<unsigned char> rgb = nxrtest::Pixels(image.get());  // R, G, B, bottom row first
  for (int k = 0; k < 4; ++k)  // image row k is stored row 3 - k
    for (int x = 0; x < 5; ++x) {
      const size_t stored = static_cast<size_t>(3 - k) * 15 + 3 * x;
      EXPECT_EQ(rgb[3 * (k * 5 + x)], frame[stored + 2]) << k << "," << x;
      EXPECT_EQ(rgb[3 * (k * 5 + x) + 2], frame[stored]) << k << "," << x;
    }
}

TEST_F(AviHostile, DeeplyNestedRecordListsEndTheWalk) {
  avitest::AviSpec spec;
  spec.nestedRecLists = 200000;
  const std::string path = Write("nested.avi", spec, {std::vector<uint8_t>(8 * 6 * 3, 1)});
  int status = -1;
  Handle avi(NXR_AVIOpenFile(path.c_str(), &status));
  ASSERT_TRUE(avi) << status;
  EXPECT_EQ(NXR_AVIGetImage(avi.get(), 0, &status), nullptr) << "the frame lies too deep to be a frame";
  EXPECT_EQ(status, 2507);

  spec.nestedRecLists = 1;  // one level, with the usual list inside: still found
  spec.withIndexList = true;
  Handle shallow(NXR_AVIOpenFile(Write("shallow.avi", spec, {std::vector<uint8_t>(8 * 6 * 3, 1)}).c_str(), &status));
  ASSERT_TRUE(shallow);
  nxrtest::Image image(NXR_AVIGetImage(shallow.get(), 0, &status));
  EXPECT_TRUE(image) << status;
}

// A file written by an independent tool: OpenCV's own Motion-JPEG writer.
TEST_F(AviHostile, MjpegFromAnotherWriterDecodesWithinJpegTolerance) {
  const int w = 64, h = 48, frames = 3;
  const std::string path = Path("opencv.avi");
  {
    cv::VideoWriter writer(path, cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10.0,
                           cv::Size(w, h));
    ASSERT_TRUE(writer.isOpened());
    for (int f = 0; f < frames; ++f) writer.write(Picture(w, h, f));
  }
  int status = -1;
  Handle avi(NXR_AVIOpenFile(path.c_str(), &status));
  ASSERT_TRUE(avi) << status;
  EXPECT_EQ(NXR_AVIGetImageWidth(avi.get(), &status), w);
  EXPECT_EQ(NXR_AVIGetImageHeight(avi.get(), &status), h);
  ASSERT_EQ(NXR_AVIGetNumImages(avi.get(), &status), static_cast<unsigned>(frames));
  for (int f = 0; f < frames; ++f) {
    nxrtest::Image image(NXR_AVIGetImage(avi.get(), f, &status));
    ASSERT_TRUE(image) << f << " status " << status;
    const auto [largest, mean] = Difference(image.get(), Picture(w, h, f));
    EXPECT_LE(largest, 24) << "frame " << f;
    EXPECT_LE(mean, 3.0) << "frame " << f;
  }
}

// Motion-JPEG frames often carry no Huffman tables: the standard ones apply.
TEST_F(AviHostile, MjpegFramesWithoutHuffmanTablesUseTheStandardOnes) {
  std::vector<uint8_t> whole;
  ASSERT_TRUE(cv::imencode(".jpg", Picture(64, 48, 1), whole));
  std::vector<uint8_t> stripped(whole.begin(), whole.begin() + 2);
  int tables = 0;
  for (size_t at = 2; at + 4 <= whole.size();) {
    ASSERT_EQ(whole[at], 0xFF);
    const uint8_t marker = whole[at + 1];
    if (marker == 0xDA) {  // start of scan: the rest is entropy-coded data
      stripped.insert(stripped.end(), whole.begin() + static_cast<long>(at), whole.end());
      break;
    }
    const size_t length = 2 + (whole[at + 2] << 8 | whole[at + 3]);
    if (marker == 0xC4) {
      ++tables;
    } else {
      stripped.insert(stripped.end(), whole.begin() + static_cast<long>(at),
                      whole.begin() + static_cast<long>(at + length));
    }
    at += length;
  }
  ASSERT_GT(tables, 0);
  avitest::AviSpec spec;
  spec.width = 64, spec.height = 48;
  spec.compression = "MJPG";
  int status = -1;
  Handle avi(NXR_AVIOpenFile(Write("tables.avi", spec, {whole, stripped}).c_str(), &status));
  ASSERT_TRUE(avi) << status;
  nxrtest::Image withTables(NXR_AVIGetImage(avi.get(), 0, &status));
  ASSERT_TRUE(withTables) << status;
  nxrtest::Image without(NXR_AVIGetImage(avi.get(), 1, &status));
  ASSERT_TRUE(without) << status;
  EXPECT_EQ(nxrtest::Pixels(without.get()), nxrtest::Pixels(withTables.get()));
  EXPECT_LE(Difference(without.get(), Picture(64, 48, 1)).first, 24);
}

}  // namespace
