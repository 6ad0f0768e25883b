// AVI files written by the test's own RIFF writer, read frame by frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "nxr/nxr_test_support.h"
#include "tests/nxr/avi/avi_writer.h"

namespace {

// Gives each test a temporary folder for the AVI files it writes and deletes it with its contents
// afterwards. Handles are locals of the test bodies, so the files are closed before the folder
// goes.
class AviFiles : public nxrtest::Library {
 protected:
  void SetUp() override {
    nxrtest::Library::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps concurrent runs apart, and the test name keeps tests within one run
    // apart.
    folder_ = std::filesystem::temp_directory_path() / ("nxr_avi_" + std::to_string(getpid()) + "_" + info->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Write(const std::string& name, const avitest::AviSpec& spec,
                    const std::vector<std::vector<uint8_t>>& frames) {
    const std::string path = (folder_ / name).string();
    avitest::WriteFile(path, avitest::MakeAvi(spec, frames));
    return path;
  }

  // A 24-bit frame whose stored row r, pixel x is (x, r, frame) as B, G, R.
  static std::vector<uint8_t> Frame24(int w, int h, int frame) {
    // Rounds a row up to a multiple of 4 bytes: 7 pixels take 21 bytes and are stored in 24, 8
    // pixels take 24 and need no padding.
    const int stride = (3 * w + 3) & ~3;
    std::vector<uint8_t> bytes(static_cast<size_t>(stride) * h, 0);
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = &bytes[r * stride + 3 * x];
        // The casts keep the low 8 bits, so positions and frame numbers must stay below 256 for a
        // pixel to identify its place.
        p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(r), p[2] = static_cast<uint8_t>(frame);
      }
    return bytes;
  }

  std::filesystem::path folder_;
};

// Checks the result of closing wherever a Handle is used. unique_ptr skips its deleter for null,
// so a failed open does not reach NXR_AVICloseFile, which would answer 2506.
struct HandleCloser {
  void operator()(AviHandle* h) const { EXPECT_EQ(NXR_AVICloseFile(h), 0); }
};
using Handle = std::unique_ptr<AviHandle, HandleCloser>;

TEST_F(AviFiles, TwentyFourBitFramesFillTheImageFromTheLastStoredRowUp) {
  avitest::AviSpec spec;
  // Rate over scale is the frame rate, 30000 / 1001 = 29.97. The width of 7 forces 3 padding bytes
  // per row, so a reader that ignored padding would shift the rows.
  spec.width = 7, spec.height = 5, spec.rate = 30000, spec.scale = 1001;
  const std::string path = Write("rgb.avi", spec, {Frame24(7, 5, 0), Frame24(7, 5, 1), Frame24(7, 5, 2)});
  int status = -1;
  Handle avi(NXR_AVIOpenFile(path.c_str(), &status));
  ASSERT_TRUE(avi) << status;
  EXPECT_EQ(NXR_AVIGetImageWidth(avi.get(), &status), 7);
  EXPECT_EQ(NXR_AVIGetImageHeight(avi.get(), &status), 5);
  EXPECT_EQ(NXR_AVIGetNumImages(avi.get(), &status), 3u);
  EXPECT_NEAR(NXR_AVIGetFrameRate(avi.get(), &status), 29.97f, 0.01f);
  EXPECT_EQ(status, 0);

  // Jumps from frame 0 to frame 2, so frames have to be found by number and not just read in turn.
  for (int n : {0, 2}) {
    nxrtest::Image image(NXR_AVIGetImage(avi.get(), n, &status));
    ASSERT_TRUE(image) << status;
    const auto pixels = nxrtest::Pixels(image.get());  // R, G, B, bottom row first
    for (int row = 0; row < 5; ++row)
      for (int x = 0; x < 7; ++x) {
        const unsigned char* p = &pixels[3 * (row * 7 + x)];
        // Frame24 stores x in blue, the row in green and the frame number in red, and Pixels gives
        // R, G, B, so x is found at index 2.
        ASSERT_EQ(p[2], x);
        ASSERT_EQ(p[1], 4 - row) << "image row " << row << " is stored row " << 4 - row;
        ASSERT_EQ(p[0], n);
      }
  }
  // Three frames make 0..2 the valid numbers; one past the end and a negative number fail alike,
  // with null and 2507.
  EXPECT_EQ(NXR_AVIGetImage(avi.get(), 3, &status), nullptr);
  EXPECT_EQ(status, 2507);
  EXPECT_EQ(NXR_AVIGetImage(avi.get(), -1, &status), nullptr);
  EXPECT_EQ(status, 2507);
}

TEST_F(AviFiles, EightBitFramesAreGreyRowsInStoredOrder) {
  avitest::AviSpec spec;
  spec.width = 6, spec.height = 4, spec.bitCount = 8, spec.withIndexList = true, spec.audioStreamFirst = true;
  // The padding value 0xEE is 238, while pixels reach at most 10 * 3 + 5 = 35, so padding read as
  // pixels would stand out.
  std::vector<uint8_t> frame(8 * 4, 0xEE);  // rows padded to 8 bytes
  for (int r = 0; r < 4; ++r)
    for (int x = 0; x < 6; ++x) frame[r * 8 + x] = static_cast<uint8_t>(10 * r + x);
  const std::string path = Write("grey.avi", spec, {frame});
  int status = -1;
  Handle avi(NXR_AVIOpenFile(path.c_str(), &status));
  ASSERT_TRUE(avi) << status;
  nxrtest::Image image(NXR_AVIGetImage(avi.get(), 0, &status));
  ASSERT_TRUE(image) << status;
  const auto pixels = nxrtest::Pixels(image.get());
  // Unlike the 24-bit frames, these are not turned over: stored row 0 is image row 0, the bottom
  // one. Each grey value has to appear in all three channels.
  for (int row = 0; row < 4; ++row)
    for (int x = 0; x < 6; ++x)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(pixels[3 * (row * 6 + x) + c], 10 * row + x) << row << "," << x;
}

TEST_F(AviFiles, FrameRateAndSizeFromTheStreamHeader) {
  avitest::AviSpec spec;
  // With a scale of 0 the rate cannot be divided by it; the expected result is the rate itself,
  // 15.
  spec.scale = 0, spec.rate = 15, spec.frameRectRight = 0;  // no rectangle: the format's size
  const std::string path = Write("rate.avi", spec, {Frame24(8, 6, 0)});
  int status = -1;
  Handle avi(NXR_AVIOpenFile(path.c_str(), &status));
  ASSERT_TRUE(avi);
  EXPECT_FLOAT_EQ(NXR_AVIGetFrameRate(avi.get(), &status), 15.0f);
  EXPECT_EQ(NXR_AVIGetImageWidth(avi.get(), &status), 8);
  // Takes a path instead of a handle and has to work while the same file is still open through
  // avi.
  EXPECT_EQ(NXR_AVIGetNumberOfImagesInFile(path.c_str(), &status), 1u);
  EXPECT_EQ(status, 0);
}

TEST_F(AviFiles, ErrorsOfOpeningAndHandles) {
  int status = -1;
  EXPECT_EQ(NXR_AVICloseFile(nullptr), 2506);
  // The getter's 0 is only a fallback value; the error is told by the status.
  EXPECT_EQ(NXR_AVIGetImageWidth(nullptr, &status), 0);
  EXPECT_EQ(status, 2506);
  EXPECT_EQ(NXR_AVIOpenFile((folder_ / "missing.avi").c_str(), &status), nullptr);
  EXPECT_EQ(status, 2502);
  EXPECT_EQ(NXR_AVIGetNumberOfImagesInFile((folder_ / "missing.avi").c_str(), &status), 0u);
  EXPECT_EQ(status, 2502);

  // Damaged copies of a valid file: cut short, a chunk renamed.
  const auto bytes = avitest::MakeAvi(avitest::AviSpec{}, {Frame24(8, 6, 0)});
  // Overwrites the first occurrence of a four-letter name with another of the same length, so
  // sizes and offsets in the file stay right and the name is the only damage.
  auto renamed = [&](const char* from, const char* to) {
    auto copy = bytes;
    auto at = std::search(copy.begin(), copy.end(), from, from + 4);
    EXPECT_NE(at, copy.end()) << from;
    // If the name is not found, the EXPECT above records it and goes on, so this guard prevents a
    // write past the end of the copy.
    if (at != copy.end()) std::copy(to, to + 4, at);
    return copy;
  };
  struct Case { const char* what; std::vector<uint8_t> file; int status; };
  // Each case breaks one thing, so its status can be tied to one check. A file that is not RIFF
  // gives 2502, the same as a missing file.
  for (const Case& c : {Case{"not RIFF", renamed("RIFF", "RIFX"), 2502},
                        Case{"cut inside the headers", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100), 2503},
                        Case{"no main header", renamed("avih", "avix"), 2503},
                        Case{"no video stream", renamed("vids", "txts"), 2504},
                        Case{"no frame format", renamed("strf", "strx"), 2505}}) {
    // The same path is overwritten in each round.
    const std::string path = (folder_ / "damaged.avi").string();
    avitest::WriteFile(path, c.file);
    EXPECT_EQ(NXR_AVIOpenFile(path.c_str(), &status), nullptr) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
  }
  // A frame larger than its size allows is refused, not copied past the buffer.
  avitest::AviSpec spec;
  // The default spec is used above with Frame24(8, 6, 0), which is 24 * 6 = 144 bytes; this frame
  // has 4096. The file still opens, and the size is refused only when the frame is read.
  const std::string big = Write("big.avi", spec, {std::vector<uint8_t>(4096, 1)});
  Handle avi(NXR_AVIOpenFile(big.c_str(), &status));
  ASSERT_TRUE(avi);
  EXPECT_EQ(NXR_AVIGetImage(avi.get(), 0, &status), nullptr);
  EXPECT_EQ(status, 2507);
}

TEST_F(AviFiles, RefusedWhileTheLibraryIsShutDown) {
  ASSERT_EQ(NXR_Shutdown(), 0);
  int status = -1;
  // Status 1 shows that the shut-down state is reported first; a missing file would otherwise give
  // 2502, as it does after NXR_Initialize below.
  EXPECT_EQ(NXR_AVIOpenFile("x.avi", &status), nullptr);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(NXR_Initialize(), 0);
  EXPECT_EQ(NXR_AVIOpenFile((folder_ / "x.avi").c_str(), &status), nullptr);
  EXPECT_EQ(status, 2502) << "support is back on with the library";
}

}  // namespace
