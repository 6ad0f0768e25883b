// The Video4Linux2 backend on a scripted camera: binding in each current
// format, Motion-JPEG modes decoded, format restoration over every mode
// index, and packed YUV rows of odd width.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "capture/state.h"
#include "capture_fixture.h"
#include "platform/jpegcodec/jpeg_codec.h"
#include "platform/library.h"
#include "scripted_v4l2.h"

namespace {

using captest::ScriptedCamera;
using captest::ScriptedMode;

class V4l2 : public captest::Capture {
 protected:
  std::shared_ptr<ScriptedCamera> Install(std::vector<ScriptedMode> modes, ScriptedMode current,
                                          std::uint32_t bytesPerLine = 0) {
    auto camera = std::make_shared<ScriptedCamera>(std::move(modes), current, bytesPerLine);
    nxrcap::UseBackend(nxrcap::v4l2::MakeV4l2Backend(camera));
    EXPECT_EQ(DirectXStartupEnvironment(), 0);
    return camera;
  }
  void TearDown() override {
    captest::Capture::TearDown();
    nxrcap::UseBackend(nullptr);
  }

  // Starts slot 0 in slot-buffer mode, delivers one frame and copies it out;
  // empty when no frame arrived within `waitMs` (a loaded machine's wait for
  // a frame that comes; a short one where none may).
  static std::vector<std::uint8_t> OneFrame(ScriptedCamera& camera, std::vector<std::uint8_t> bytes,
                                            int waitMs = 30000) {
    const std::size_t size = static_cast<std::size_t>(DirectXGetCapBufferHeight(0)) *
                             ((static_cast<std::size_t>(DirectXGetCapBufferWidth(0)) * 3 + 3) & ~std::size_t{3});
    EXPECT_EQ(DirectXStartLiveVideo(0), 0);
    camera.Push(std::move(bytes));
    std::vector<std::uint8_t> copy(size, 0xEE);
    std::vector<std::uint8_t> result;
    for (int i = 0; i < waitMs / 10 && result.empty(); ++i) {
      EXPECT_EQ(DirectXGetImageDuringLiveVideo(0, copy.data()), 0);
      if (copy != std::vector<std::uint8_t>(size, 0xEE)) result = copy;
      else std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(DirectXStopLiveVideo(0), 0);
    return result;
  }
};

// A JPEG of `width` x `height` written by the program's own JPEG codec from
// blue-green-red rows, top row first.
std::vector<std::uint8_t> EncodeJpeg(std::vector<std::uint8_t> bgr, int width, int height) {
  plat::Library* codec = plat::LoadLibrary("IJL20x64.DLL");
  EXPECT_NE(codec, nullptr) << plat::LastLibraryError();
  if (!codec) return {};
  auto init = reinterpret_cast<JpegCodecInitFn>(plat::GetProcAddress(codec, "ijlInit"));
  auto write = reinterpret_cast<JpegCodecWriteFn>(plat::GetProcAddress(codec, "ijlWrite"));
  auto release = reinterpret_cast<JpegCodecFreeFn>(plat::GetProcAddress(codec, "ijlFree"));
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("v4l2_mjpeg_" + std::to_string(::getpid()) + ".jpg")).string();
  JpegCodecProperties p;
  init(&p);
  p.pixels = bgr.data();
  p.pixelWidth = width;
  p.pixelHeight = height;
  p.fileName = path.c_str();
  p.quality = 95;
  EXPECT_EQ(write(&p, JPEG_CODEC_WRITE_IMAGE), 0);
  release(&p);
  plat::FreeLibrary(codec);
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(path);
  return bytes;
}

// The same JPEG without its Huffman-table segments, as Motion-JPEG cameras
// send frames that use the standard tables.
std::vector<std::uint8_t> WithoutHuffmanTables(const std::vector<std::uint8_t>& jpeg) {
  std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
    const std::size_t length = 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    if (jpeg[at + 1] != 0xC4) out.insert(out.end(), jpeg.begin() + static_cast<long>(at), jpeg.begin() + static_cast<long>(at + length));
    at += length;
  }
  out.insert(out.end(), jpeg.begin() + static_cast<long>(at), jpeg.end());
  return out;
}

// 16 x 8, left half red and right half blue; the picture's top row first.
constexpr int kJpegWidth = 16, kJpegHeight = 8;
std::vector<std::uint8_t> TwoColourPicture() {
  std::vector<std::uint8_t> bgr(static_cast<std::size_t>(kJpegWidth * kJpegHeight * 3));
  for (int y = 0; y < kJpegHeight; ++y)
    for (int x = 0; x < kJpegWidth; ++x) {
      std::uint8_t* p = &bgr[static_cast<std::size_t>((y * kJpegWidth + x) * 3)];
      p[0] = x < 8 ? 0 : 255;
      p[2] = x < 8 ? 255 : 0;
    }
  return bgr;
}

void ExpectTwoColours(const std::vector<std::uint8_t>& frame) {
  ASSERT_EQ(frame.size(), static_cast<std::size_t>(kJpegWidth * 3 * kJpegHeight));
  for (int r = 0; r < kJpegHeight; ++r)
    for (int x = 0; x < kJpegWidth; ++x) {
      const std::uint8_t* p = &frame[static_cast<std::size_t>((r * kJpegWidth + x) * 3)];
      const int blue = x < 8 ? 0 : 255, red = x < 8 ? 255 : 0;
      // JPEG tolerance; columns 7 and 8 meet at the colour edge.
      const int tolerance = x == 7 || x == 8 ? 80 : 16;
      EXPECT_NEAR(p[0], blue, tolerance) << "row " << r << " column " << x;
      EXPECT_NEAR(p[2], red, tolerance) << "row " << r << " column " << x;
    }
}

TEST_F(V4l2, ACameraWhoseCurrentFormatIsMjpegIsBoundAndDecoded) {
  auto camera = Install({{V4L2_PIX_FMT_YUYV, 32, 16}, {V4L2_PIX_FMT_MJPEG, kJpegWidth, kJpegHeight}},
                        {V4L2_PIX_FMT_MJPEG, kJpegWidth, kJpegHeight});
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  EXPECT_EQ(DirectXGetCapBufferWidth(0), kJpegWidth);
  EXPECT_EQ(DirectXGetCapBufferHeight(0), kJpegHeight);
  const std::vector<std::uint8_t> jpeg = EncodeJpeg(TwoColourPicture(), kJpegWidth, kJpegHeight);
  ASSERT_FALSE(jpeg.empty());

  ExpectTwoColours(OneFrame(*camera, jpeg));
  const std::vector<std::uint8_t> bare = WithoutHuffmanTables(jpeg);
  ASSERT_LT(bare.size(), jpeg.size());
  ExpectTwoColours(OneFrame(*camera, bare));
}

// A damaged frame, or one of another size, never reaches the caller.
TEST_F(V4l2, MjpegFramesThatDoNotDecodeToTheModeAreNotDelivered) {
  auto camera = Install({{V4L2_PIX_FMT_MJPEG, kJpegWidth, kJpegHeight}}, {V4L2_PIX_FMT_MJPEG, kJpegWidth, kJpegHeight});
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  std::vector<std::uint8_t> jpeg = EncodeJpeg(TwoColourPicture(), kJpegWidth, kJpegHeight);
  std::vector<std::uint8_t> wide = EncodeJpeg(std::vector<std::uint8_t>(32 * 8 * 3, 100), 32, 8);
  std::vector<std::uint8_t> cut(jpeg.begin(), jpeg.begin() + 20);
  std::vector<std::uint8_t> noise(400, 0x5A);
  for (const auto& bad : {wide, cut, noise}) EXPECT_TRUE(OneFrame(*camera, bad, 250).empty());
}

// The restore tries every mode index: the MJPEG mode listed at index 1 is
// set back, which the even-index rule could never do.
TEST_F(V4l2, TheModeAtIndexOneIsRestored) {
  auto camera = Install({{V4L2_PIX_FMT_YUYV, 640, 480}, {V4L2_PIX_FMT_MJPEG, 1280, 720}},
                        {V4L2_PIX_FMT_YUYV, 640, 480});
  const CaptureDeviceFormat stored{1280, 720, 24, 333333};
  ASSERT_EQ(DirectXSetCaptureDeviceFormat(&stored, 0), 0);
  ASSERT_EQ(DirectXRestoreLastSetCameraFormat(1, 0), 0);
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  EXPECT_EQ(camera->FormatLog(), std::vector<std::string>{"1280x720 MJPG"});
  EXPECT_EQ(DirectXGetCapBufferWidth(0), 1280);
  EXPECT_EQ(DirectXGetCapBufferHeight(0), 720);
}

// Plain BT.601 studio-range conversion, the oracle for packed YUV.
void ReferenceBgr(int y, int u, int v, std::uint8_t* out) {
  auto clamp = [](double x) { return static_cast<int>(x < 0 ? 0 : x > 255 ? 255 : x); };
  const double c = y - 16, d = u - 128, e = v - 128;
  out[0] = static_cast<std::uint8_t>(clamp(1.164383 * c + 2.017232 * d));
  out[1] = static_cast<std::uint8_t>(clamp(1.164383 * c - 0.391762 * d - 0.812968 * e));
  out[2] = static_cast<std::uint8_t>(clamp(1.164383 * c + 1.596027 * e));
}

// Odd widths, with rows padded to whole pixel pairs or not: every column,
// the last one included, is converted in both byte orders.
TEST_F(V4l2, PackedYuvRowsOfOddWidthConvertEveryColumn) {
  struct Case {
    std::uint32_t fourcc;
    std::uint32_t width;
    std::uint32_t bytesPerLine;
  };
  for (const Case& c : {Case{V4L2_PIX_FMT_YUYV, 5, 12}, Case{V4L2_PIX_FMT_UYVY, 5, 12},
                        Case{V4L2_PIX_FMT_YUYV, 7, 14}, Case{V4L2_PIX_FMT_UYVY, 3, 8}}) {
    SCOPED_TRACE(std::string(reinterpret_cast<const char*>(&c.fourcc), 4) + " width " + std::to_string(c.width) +
                 " stride " + std::to_string(c.bytesPerLine));
    const std::uint32_t height = 2;
    auto camera = Install({{c.fourcc, c.width, height}}, {c.fourcc, c.width, height}, c.bytesPerLine);
    ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
    const bool yuyv = c.fourcc == V4L2_PIX_FMT_YUYV;
    // Luma rises along the row; each pair has its own chroma.
    std::vector<std::uint8_t> bytes(c.bytesPerLine * height, 0);
    auto sample = [&](std::uint32_t row, std::uint32_t x, int* y, int* u, int* v) {
      *y = 40 + static_cast<int>(x * 30 + row * 5);
      *u = 90 + static_cast<int>((x / 2) * 20);
      *v = 170 - static_cast<int>((x / 2) * 15);
    };
    for (std::uint32_t row = 0; row < height; ++row)
      for (std::uint32_t x = 0; x < c.width; ++x) {
        int y, u, v;
        sample(row, x, &y, &u, &v);
        std::uint8_t* group = &bytes[row * c.bytesPerLine + (x / 2) * 4];
        group[yuyv ? (x % 2 ? 2 : 0) : (x % 2 ? 3 : 1)] = static_cast<std::uint8_t>(y);
        group[yuyv ? 1 : 0] = static_cast<std::uint8_t>(u);
        if ((x / 2) * 4 + 3 < c.bytesPerLine) group[yuyv ? 3 : 2] = static_cast<std::uint8_t>(v);
      }
    const std::vector<std::uint8_t> frame = OneFrame(*camera, bytes);
    ASSERT_FALSE(frame.empty());
    const std::size_t stride = (c.width * 3 + 3) & ~3u;
    for (std::uint32_t row = 0; row < height; ++row)
      for (std::uint32_t x = 0; x < c.width; ++x) {
        int y, u, v;
        sample(row, x, &y, &u, &v);
        // A last half pair whose V is past the row borrows the previous pair's.
        if ((x / 2) * 4 + 3 >= c.bytesPerLine) v = x >= 2 ? v + 15 : 128;
        std::uint8_t expected[3];
        ReferenceBgr(y, u, v, expected);
        const std::uint8_t* got = &frame[(height - 1 - row) * stride + x * 3];
        for (int b = 0; b < 3; ++b) EXPECT_NEAR(got[b], expected[b], 2) << "row " << row << " column " << x;
      }
    captest::Capture::TearDown();
  }
}

// Rows shorter than their pixels, or a buffer short of the last row: the
// frame is not delivered rather than delivered with stale rows.
TEST_F(V4l2, ShortRawFramesAreNotDelivered) {
  auto camera = Install({{V4L2_PIX_FMT_YUYV, 4, 3}}, {V4L2_PIX_FMT_YUYV, 4, 3});
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  EXPECT_TRUE(OneFrame(*camera, std::vector<std::uint8_t>(8 * 2 + 7, 128), 250).empty());
  EXPECT_FALSE(OneFrame(*camera, std::vector<std::uint8_t>(8 * 3, 128)).empty());
  DirectXShutdownDevice(0);
  Install({{V4L2_PIX_FMT_YUYV, 4, 3}}, {V4L2_PIX_FMT_YUYV, 4, 3}, 6);
  EXPECT_EQ(DirectXInitDeviceSpecifiedByNumber(0), kCapGraphNotBuilt);
}

TEST_F(V4l2, DescriptorsAreClosedWhenTheSlotIsShutDown) {
  auto camera = Install({{V4L2_PIX_FMT_GREY, 4, 2}}, {V4L2_PIX_FMT_GREY, 4, 2});
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  EXPECT_EQ(camera->OpenDescriptors(), 1);
  EXPECT_EQ(DirectXShutdownDevice(0), 0);
  EXPECT_EQ(camera->OpenDescriptors(), 0);
}

}  // namespace
