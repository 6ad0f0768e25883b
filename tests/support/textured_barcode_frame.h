// A 1D symbol as a camera sees it on a textured part: a woven, grainy
// surface around and under the symbol, everything softened by the lens (a
// Gaussian blur), and a little sensor noise on top. The library test and
// the barcode benchmark read the same frames.
#pragma once

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace qntest {

struct TexturedFrameLook {
  int width = 1280, height = 1024;
  double module = 6.0;            // pixels per module across the bars
  int barHeight = 120;            // pixels along the bars
  int place = 1;                  // 0 near the top, 1 in the middle, 2 near the bottom
  int margin = 40;                // pixels from the top or bottom edge
  double dark = 50.0, light = 210.0;  // the bars' and the spaces' grey levels
  double weave = 14.0;            // amplitude of the woven pattern, grey levels
  double grain = 6.0;             // amplitude of the grain, grey levels
  double lensSigma = 2.5;         // the lens's blur, pixels
  double sensorNoise = 2.0;       // sigma of the noise added after the lens
  unsigned seed = 97;
};

// `fixture` is the symbol with its quiet zones at one pixel per module, 8-bit,
// top row first, black bars on white. Returns an 8-bit frame, top row first,
// with the symbol centred across the frame at look.place.
inline cv::Mat TexturedBarcodeFrame(const cv::Mat& fixture, const TexturedFrameLook& look) {
  cv::Mat symbol;
  cv::resize(fixture, symbol, cv::Size(), look.module,
             static_cast<double>(look.barHeight) / fixture.rows, cv::INTER_NEAREST);
  // The surface's mean level is the spaces' own: the symbol is printed on it.
  cv::Mat scene(look.height, look.width, CV_32FC1, cv::Scalar(look.light));
  const int top = look.place == 0   ? look.margin
                  : look.place == 1 ? (look.height - symbol.rows) / 2
                                    : look.height - look.margin - symbol.rows;
  const cv::Rect where((look.width - symbol.cols) / 2, top, symbol.cols, symbol.rows);
  cv::Mat levels;
  symbol.convertTo(levels, CV_32FC1, (look.light - look.dark) / 255.0, look.dark);
  levels.copyTo(scene(where));
  // A weave of two slanted threads and a grain of smoothed noise, over the
  // whole surface, symbol included: a pattern of moderate contrast that
  // leaves edges of every direction after the lens.
  cv::Mat grain(look.height, look.width, CV_32FC1);
  cv::RNG rng(look.seed);
  rng.fill(grain, cv::RNG::NORMAL, 0.0, 1.0);
  cv::GaussianBlur(grain, grain, cv::Size(), 1.2);
  double grainMin = 0.0, grainMax = 0.0;
  cv::minMaxLoc(grain, &grainMin, &grainMax);
  const double grainScale = look.grain / std::max(std::fabs(grainMin), std::fabs(grainMax));
  for (int y = 0; y < look.height; ++y) {
    float* row = scene.ptr<float>(y);
    const float* g = grain.ptr<float>(y);
    for (int x = 0; x < look.width; ++x) {
      const double u = (x + 0.6 * y) * (2.0 * CV_PI / 17.0), v = (y - 0.4 * x) * (2.0 * CV_PI / 13.0);
      row[x] += static_cast<float>(look.weave * 0.5 * (std::sin(u) + std::sin(v)) + grainScale * g[x]);
    }
  }
  cv::GaussianBlur(scene, scene, cv::Size(), look.lensSigma);
  if (look.sensorNoise > 0.0) {
    cv::Mat noise(look.height, look.width, CV_32FC1);
    rng.fill(noise, cv::RNG::NORMAL, 0.0, look.sensorNoise);
    scene += noise;
  }
  cv::Mat frame;
  scene.convertTo(frame, CV_8UC1);  // rounds and saturates
  return frame;
}

}  // namespace qntest
