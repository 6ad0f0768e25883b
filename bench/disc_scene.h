// The scene the CAD section benchmarks share: a dark disc on a bright
// ground in our image and in an OpenCV copy (rows flipped, as the image's y
// runs upwards), an empty drawing the size of the frame mapped one pixel a
// unit, and OpenCV's side of the edge search: bilinear samples along a
// search range and the rising edge nearest its start.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/cad_drawing.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "nxr/image.h"
#include "platform/window.h"
#include "settings/units.h"

namespace bench {

// Pixels and degrees; drawings mapped by scale factor from the image's
// bottom-left corner.
inline void UsePixelDrawingMapping() {
  plat::InitWindowing();
  app::Units_InitAngleConstants();
  app::Units_SetUnits(app::kUnitPixel, app::kAngleDegrees);
  app::CadMappingSettings mapping;
  mapping.scaleMode = app::kScaleFactor, mapping.originMode = app::kOriginBottomLeft;
  app::DXFOverlay_SetMappingSettings(mapping);
}

// A width x height frame, and its OpenCV copy in bgr, of a dark disc of the
// radius `shift` pixels right of the centre on a bright ground, its edge a
// ramp of a few pixels.
inline ImageBuffer* DiscFrame(int width, int height, double radius, double shift, cv::Mat& bgr) {
  int st = 0;
  ImageBuffer* frame = NXR_CreateImageBuffer(width, height, &st);
  bgr.create(height, width, CV_8UC3);
  std::vector<unsigned char> rgb(3 * static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double r = std::hypot(x - width / 2.0 - shift, y - height / 2.0);
      const auto v = static_cast<unsigned char>(std::clamp((r - radius + 0.5) * 200.0, 0.0, 200.0) + 20);
      unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
      p[0] = p[1] = p[2] = v;
      bgr.at<cv::Vec3b>(height - 1 - y, x) = cv::Vec3b(v, v, v);  // the image's y runs upwards
    }
  NXR_SetImageData(frame, rgb.data(), width, height);
  return frame;
}

// The drawing in slot 0 (with its mirror), empty, the frame's size with its
// centre at the frame's.
inline app::CadDrawing* FrameDrawing(int width, int height) {
  app::CadDrawing** slot = app::DXFOverlay_GetDrawingSlot(0);
  app::DXFOverlay_CreateDrawingPair(slot, app::DXFOverlay_GetMirroredDrawingSlot(0));
  app::CadDrawing* drawing = *slot;
  drawing->maxX = width, drawing->maxY = height, drawing->centreX = width / 2.0, drawing->centreY = height / 2.0;
  return drawing;
}

inline float Luminance(const cv::Mat& m, float x, float y) {
  const int x0 = std::clamp(static_cast<int>(std::floor(x)), 0, m.cols - 2);
  const int y0 = std::clamp(static_cast<int>(std::floor(y)), 0, m.rows - 2);
  const float fx = x - x0, fy = y - y0;
  auto lum = [&](int xx, int yy) {
    const cv::Vec3b& p = m.at<cv::Vec3b>(yy, xx);
    return 0.114f * p[0] + 0.587f * p[1] + 0.299f * p[2];
  };
  const float top = lum(x0, y0) * (1 - fx) + lum(x0 + 1, y0) * fx;
  const float bottom = lum(x0, y0 + 1) * (1 - fx) + lum(x0 + 1, y0 + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

// The rising edge nearest the fraction `start` of one profile, refined by
// its parabola, as a fraction of the profile; -1 when none reaches the
// threshold.
inline float ProfileEdge(const float* profile, int n, float start, float threshold) {
  const int s = std::clamp(static_cast<int>(start * (n - 1)), 1, n - 2);
  int best = -1;
  float bestStep = 0;
  for (int d = 0; d < n && best < 0; ++d)
    for (int i : {s + d, s - d}) {
      if (i < 1 || i > n - 2) continue;
      const float step = profile[i + 1] - profile[i - 1];
      if (step >= threshold && step > bestStep) best = i, bestStep = step;
    }
  if (best < 0) return -1;
  const float l = best > 1 ? profile[best] - profile[best - 2] : bestStep;
  const float r = best < n - 2 ? profile[best + 2] - profile[best] : bestStep;
  const float denominator = l - 2 * bestStep + r;
  const float shift = std::fabs(denominator) > 1e-6f ? 0.5f * (l - r) / denominator : 0;
  return (best + shift) / (n - 1);
}

// The rising edge nearest the start along one search range, its samples
// taken bilinearly as many as cv::LineIterator counts; -1 when none reaches
// the threshold.
inline float PeerEdge(const cv::Mat& m, cv::Point2f a, cv::Point2f b, float start, float threshold,
                      std::vector<float>& profile) {
  cv::LineIterator it(m, cv::Point(cvRound(a.x), cvRound(a.y)), cv::Point(cvRound(b.x), cvRound(b.y)), 8);
  const int n = std::max(3, it.count);
  profile.resize(n);
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / (n - 1);
    profile[i] = Luminance(m, a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
  }
  return ProfileEdge(profile.data(), n, start, threshold);
}

}  // namespace bench
