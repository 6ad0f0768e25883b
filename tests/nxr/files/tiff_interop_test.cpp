// TIFF files of the library read by programs built on libtiff, and by
// OpenCV, pixel for pixel; neither may even warn about the file.
#include <tiffio.h>

#include <opencv2/imgcodecs.hpp>

#include "files_fixture.h"

namespace {

using nxrtest::Image;
using TiffInterop = filestest::Files;

// libtiff's handlers are plain functions without a user pointer, so the messages have to be
// gathered in a global.
std::string g_libtiffMessages;

// Longer messages are cut to 511 characters, and a null module name becomes empty text.
void Collect(const char* module, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  g_libtiffMessages += std::string(module ? module : "") + ": " + text + "\n";
}

// One strip, two strips and 96 strips are among these, so other readers meet both values kept in
// the entry and values kept in tables.
const int kSizes[][2] = {{4, 4}, {52, 52}, {640, 480}, {1366, 4}};

TEST_F(TiffInterop, LibtiffReadsEveryPixel) {
  TIFFSetWarningHandler(Collect);
  TIFFSetErrorHandler(Collect);
  for (const auto& size : kSizes) {
    const int w = size[0], h = size[1];
    Image image = nxrtest::MakeImage(w, h);
    nxrtest::FillPattern(image.get());
    const std::string path = Path("libtiff.tif");
    ASSERT_EQ(NXR_WriteTIFFImageFile(image.get(), path.c_str()), 0);
    // Emptied before opening, so the text checked at the end belongs to this size alone.
    g_libtiffMessages.clear();
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr) << w << "x" << h << "\n" << g_libtiffMessages;
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    EXPECT_EQ(width, static_cast<uint32_t>(w));
    EXPECT_EQ(height, static_cast<uint32_t>(h));
    std::vector<unsigned char> row(static_cast<size_t>(TIFFScanlineSize(tif)));
    // Guards the indexing below, which reads three bytes for each pixel.
    ASSERT_EQ(row.size(), 3u * w);
    int wrong = 0;
    for (int top = 0; top < h; ++top) {
      ASSERT_EQ(TIFFReadScanline(tif, row.data(), static_cast<uint32_t>(top)), 1) << top;
      for (int x = 0; x < w; ++x) {
        // TIFF scanlines count from the top and the pattern from the bottom: with h = 4, scanline
        // 0 is pattern row 3.
        const RgbColor c = nxrtest::PatternColor(x, h - 1 - top);
        // Adds one per differing pixel, so a bad file gives a single failure with a count.
        wrong += row[3 * x] != c.R || row[3 * x + 1] != c.G || row[3 * x + 2] != c.B;
      }
    }
    // Closed before the messages are compared, so anything reported while closing counts too.
    TIFFClose(tif);
    EXPECT_EQ(wrong, 0) << w << "x" << h;
    EXPECT_EQ(g_libtiffMessages, "") << w << "x" << h;
  }
  TIFFSetWarningHandler(nullptr);
  TIFFSetErrorHandler(nullptr);
}

TEST_F(TiffInterop, OpenCvReadsEveryPixel) {
  for (const auto& size : kSizes) {
    const int w = size[0], h = size[1];
    Image image = nxrtest::MakeImage(w, h);
    nxrtest::FillPattern(image.get());
    const std::string path = Path("opencv.tif");
    ASSERT_EQ(NXR_WriteTIFFImageFile(image.get(), path.c_str()), 0);
    // The unchanged mode keeps the file's own depth and channels, so the type check below tests
    // the file and not a conversion. A failed read gives an empty matrix.
    const cv::Mat read = cv::imread(path, cv::IMREAD_UNCHANGED);
    ASSERT_FALSE(read.empty()) << w << "x" << h;
    ASSERT_EQ(read.type(), CV_8UC3);
    ASSERT_EQ(read.cols, w);
    ASSERT_EQ(read.rows, h);
    int wrong = 0;
    for (int top = 0; top < h; ++top)
      for (int x = 0; x < w; ++x) {
        const cv::Vec3b bgr = read.at<cv::Vec3b>(top, x);
        const RgbColor c = nxrtest::PatternColor(x, h - 1 - top);
        // OpenCV stores blue first, so red is at index 2.
        wrong += bgr[2] != c.R || bgr[1] != c.G || bgr[0] != c.B;
      }
    EXPECT_EQ(wrong, 0) << w << "x" << h;
  }
}

}  // namespace
