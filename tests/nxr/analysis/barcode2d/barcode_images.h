// Barcode test images: the committed fixtures (one pixel per module, made by
// scripts/make_barcode_fixtures.sh) rendered at a module size, rotated,
// blurred and with noise added, then handed to the image library.
#pragma once

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <string>
#include <vector>

#include "nxr/nxr_test_support.h"

namespace barcodetest {

// A fixture as an 8-bit grey picture, top row first.
inline cv::Mat LoadFixture(const std::string& name) {
  const std::string path = std::string(QN_TEST_DATA_DIR) + "/barcodes/" + name + ".bmp";
  int status = -1;
  nxrtest::Image image(NXR_ReadWindowsBitmapFile(path.c_str(), &status));
  EXPECT_EQ(status, 0) << path;
  if (!image) return {};
  const int w = NXR_GetImageWidth(image.get(), nullptr), h = NXR_GetImageHeight(image.get(), nullptr);
  std::vector<unsigned char> rgb(3 * w * h);
  EXPECT_EQ(NXR_GetImageData(image.get(), rgb.data(), w, h), 0);
  cv::Mat grey(h, w, CV_8UC1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) grey.at<unsigned char>(h - 1 - y, x) = rgb[3 * (y * w + x)];
  return grey;
}

struct Rendering {
  double module = 4.0;      // pixels per module (both directions)
  double angle = 0.0;       // degrees, counter-clockwise
  double blurSigma = 0.0;   // Gaussian blur, pixels
  double noiseSigma = 0.0;  // additive Gaussian noise, grey levels
  int margin = 12;          // extra white border, pixels
  double rowScale = 0.0;    // 1D: vertical scale when not 0
};

inline cv::Mat Render(const cv::Mat& fixture, const Rendering& r) {
  cv::Mat scaled;
  cv::resize(fixture, scaled, cv::Size(), r.module, r.rowScale > 0.0 ? r.rowScale : r.module,
             cv::INTER_NEAREST);
  cv::Mat framed;
  cv::copyMakeBorder(scaled, framed, r.margin, r.margin, r.margin, r.margin, cv::BORDER_CONSTANT,
                     cv::Scalar(255));
  cv::Mat out = framed;
  if (r.angle != 0.0) {
    const cv::Point2f centre(framed.cols / 2.0f, framed.rows / 2.0f);
    cv::Mat m = cv::getRotationMatrix2D(centre, r.angle, 1.0);
    const cv::Rect2f box = cv::RotatedRect(centre, framed.size(), static_cast<float>(r.angle))
                               .boundingRect2f();
    m.at<double>(0, 2) += box.width / 2.0 - centre.x;
    m.at<double>(1, 2) += box.height / 2.0 - centre.y;
    cv::warpAffine(framed, out, m, cv::Size(static_cast<int>(box.width) + 1,
                                            static_cast<int>(box.height) + 1),
                   cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255));
  }
  if (r.blurSigma > 0.0) cv::GaussianBlur(out, out, cv::Size(), r.blurSigma);
  if (r.noiseSigma > 0.0) {
    cv::Mat noise(out.size(), CV_16SC1);
    cv::RNG rng(12345);
    rng.fill(noise, cv::RNG::NORMAL, 0.0, r.noiseSigma);
    cv::Mat sum;
    out.convertTo(sum, CV_16SC1);
    sum += noise;
    sum.convertTo(out, CV_8UC1);
  }
  return out;
}

// A grey picture (top row first) as an image buffer.
inline nxrtest::Image ToImage(const cv::Mat& grey) {
  nxrtest::Image image = nxrtest::MakeImage(grey.cols, grey.rows);
  std::vector<unsigned char> rgb(3 * grey.cols * grey.rows);
  for (int y = 0; y < grey.rows; ++y)
    for (int x = 0; x < grey.cols; ++x) {
      const unsigned char v = grey.at<unsigned char>(grey.rows - 1 - y, x);
      unsigned char* p = &rgb[3 * (y * grey.cols + x)];
      p[0] = p[1] = p[2] = v;
    }
  EXPECT_EQ(NXR_SetImageData(image.get(), rgb.data(), grey.cols, grey.rows), 0);
  return image;
}

}  // namespace barcodetest
