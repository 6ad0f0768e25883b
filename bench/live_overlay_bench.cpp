// The live image overlay's per-frame cost on a 2592 x 1944 frame, one
// thread, beside OpenCV doing the same work:
//   - kind 23 with its cached copy (the rotated picture is built at the
//     first frame only), superimposed (type 1) with magenta left out, beside
//     cv::addWeighted on the covered region copied back under the mask of
//     the non-magenta pixels;
//   - the builder overlay's one pass (NXR_SuperimposeImageWithMatte, what
//     kind 21 costs), beside cv::Mat::copyTo with the same mask.
// The figure to report is our time divided by the peer's.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include <vector>

#include "cad/cad_mapping.h"
#include "cad/live_image_overlay.h"
#include "nxr/enhance.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/transforms.h"
#include "platform/window.h"

namespace {

constexpr int kW = 2592, kH = 1944;
constexpr int kPictureW = 1200, kPictureH = 900;
constexpr float kAngle = 30, kTransparency = 0.4f;

std::vector<unsigned char> Noise(int w, int h, unsigned seed) {
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>((i * seed + (i >> 9)) & 0xFF);
  return rgb;
}

ImageBuffer* Image(int w, int h, unsigned seed) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
  NXR_SetImageData(image, Noise(w, h, seed).data(), w, h);
  return image;
}

// The picture turned as kind 23 turns it, magenta corners included, as
// OpenCV's BGR matrix (rows top first) with its mask.
struct TurnedPicture {
  cv::Mat bgr, mask;
  int x = 0, y = 0;  // top-left in the frame, rows from the top
};

TurnedPicture Turned(ImageBuffer* picture, int offsetX, int offsetY) {
  int st = 0;
  ImageBuffer* turned = NXR_ArbitraryImageRotation(picture, kAngle, 0, RgbColor{255, 0, 255}, &st);
  const int w = NXR_GetImageWidth(turned, &st), h = NXR_GetImageHeight(turned, &st);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  NXR_GetImageData(turned, rgb.data(), w, h);
  NXR_DestroyImageBuffer(turned);
  TurnedPicture t;
  t.bgr.create(h, w, CV_8UC3);
  t.mask.create(h, w, CV_8UC1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * w + x)];
      const int row = h - 1 - y;
      t.bgr.at<cv::Vec3b>(row, x) = cv::Vec3b(p[2], p[1], p[0]);
      t.mask.at<unsigned char>(row, x) = (p[0] == 255 && p[1] == 0 && p[2] == 255) ? 0 : 255;
    }
  const int cx = static_cast<int>((kPictureW - w) * 0.5f + offsetX), cy = static_cast<int>((kPictureH - h) * 0.5f + offsetY);
  t.x = cx;
  t.y = kH - (cy + h);
  return t;
}

struct Station {
  ImageBuffer* frame = nullptr;
  std::string path = "/tmp/qn_live_overlay_bench.bmp";
  Station() {
    plat::InitWindowing();
    NXR_Initialize();
    frame = Image(kW, kH, 7);
    ImageBuffer* picture = Image(kPictureW, kPictureH, 13);
    NXR_WriteWindowsBitmapFile(picture, path.c_str());
    NXR_DestroyImageBuffer(picture);
    app::LiveImageOverlaySettings s;
    s.kind = app::kOverlayImage, s.addWhenFreezing = 1, s.imagePath = path;
    app::LiveImageOverlay_SetSettings(s);
    app::LiveImageOverlay_ReadImageFile(nullptr, path);
    app::OverlayImageSettings v;
    v.type = 1, v.transparency = kTransparency, v.offsetX = 600, v.offsetY = 500;
    app::LiveImageOverlay_SetImageSettings(v);
    app::CadOverlayPlacement p;
    p.rotation = kAngle;
    app::DXFOverlay_SetPlacement(p);
    app::LiveImageOverlay_DrawOverlays(frame);  // the copy is built once, here
  }
};

Station& TheStation() {
  static Station station;
  return station;
}

void BM_OverlayImage(benchmark::State& state) {
  Station& s = TheStation();
  for (auto _ : state) app::LiveImageOverlay_DrawOverlays(s.frame);
}
BENCHMARK(BM_OverlayImage)->Unit(benchmark::kMillisecond);

void BM_OpenCvAddWeightedMasked(benchmark::State& state) {
  cv::setNumThreads(1);
  int st = 0;
  ImageBuffer* picture = NXR_ReadWindowsBitmapFile(TheStation().path.c_str(), &st);
  const TurnedPicture t = Turned(picture, 600, 500);
  NXR_DestroyImageBuffer(picture);
  cv::Mat frame(kH, kW, CV_8UC3), blended;
  cv::randu(frame, 0, 255);
  cv::Mat region = frame(cv::Rect(t.x, t.y, t.bgr.cols, t.bgr.rows));
  for (auto _ : state) {
    cv::addWeighted(region, kTransparency, t.bgr, 1.0 - kTransparency, 0, blended);
    blended.copyTo(region, t.mask);
    benchmark::DoNotOptimize(frame.data);
  }
}
BENCHMARK(BM_OpenCvAddWeightedMasked)->Unit(benchmark::kMillisecond);

// The builder overlay: a full-size picture, magenta where nothing is drawn
// (a frame of lines and rings would leave most of it magenta; half is a
// harder case for the branch).
struct Builder {
  ImageBuffer* overlay = nullptr;
  ImageBuffer* frame = nullptr;
  cv::Mat bgr, mask;
  Builder() {
    TheStation();
    std::vector<unsigned char> rgb = Noise(kW, kH, 5);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (((x / 64) + (y / 64)) % 2 == 0) {
          unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * kW + x)];
          p[0] = 255, p[1] = 0, p[2] = 255;
        }
    int st = 0;
    overlay = NXR_CreateImageBuffer(kW, kH, &st);
    NXR_SetImageData(overlay, rgb.data(), kW, kH);
    frame = Image(kW, kH, 3);
    bgr.create(kH, kW, CV_8UC3);
    mask.create(kH, kW, CV_8UC1);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * kW + x)];
        bgr.at<cv::Vec3b>(kH - 1 - y, x) = cv::Vec3b(p[2], p[1], p[0]);
        mask.at<unsigned char>(kH - 1 - y, x) = (p[0] == 255 && p[1] == 0 && p[2] == 255) ? 0 : 255;
      }
  }
};

Builder& TheBuilder() {
  static Builder builder;
  return builder;
}

void BM_BuilderOverlay(benchmark::State& state) {
  Builder& b = TheBuilder();
  RgbColor matte{255, 0, 255};
  for (auto _ : state) NXR_SuperimposeImageWithMatte(b.overlay, &matte, b.frame);
}
BENCHMARK(BM_BuilderOverlay)->Unit(benchmark::kMillisecond);

void BM_OpenCvCopyToMasked(benchmark::State& state) {
  cv::setNumThreads(1);
  Builder& b = TheBuilder();
  cv::Mat frame(kH, kW, CV_8UC3);
  cv::randu(frame, 0, 255);
  for (auto _ : state) {
    b.bgr.copyTo(frame, b.mask);
    benchmark::DoNotOptimize(frame.data);
  }
}
BENCHMARK(BM_OpenCvCopyToMasked)->Unit(benchmark::kMillisecond);

}  // namespace
