// Labelling against OpenCV's connected components on random binary images:
// the same objects with the same areas, bounding boxes and centroids.
#include <algorithm>
#include <map>
#include <random>
#include <tuple>

#include <opencv2/imgproc.hpp>

#include "blob_fixture.h"

// Draws the same random pixels into an ImageBuffer and an OpenCV matrix, labels both with 4- and
// then 8-connectivity, and compares the results. The two sides may number objects differently, so
// a map built from shared pixels pairs each OpenCV label with a library number before any
// measurements are compared. Counts and extents must match exactly, and centroids within a small
// tolerance.
TEST_F(BlobTest, ObjectsMatchOpenCvConnectedComponents) {
  const int width = 97, height = 71;
  std::mt19937 random(20260);
  for (const double density : {0.3, 0.5, 0.6}) {
    ImageBuffer* image = MakeImage(width, height);
    cv::Mat binary(height, width, CV_8UC1, cv::Scalar(0));
    std::bernoulli_distribution on(density);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (on(random)) {
          SetGrey(image, x, y);
          binary.at<unsigned char>(y, x) = 255;  // row y of the Mat is grid row y
        }
    // The library's 0 and 1 stand for OpenCV's 4 and 8. The second pass analyses the same image
    // again, so its labels replace those of the first.
    for (const auto& [connectivity, cvConnectivity] : {std::pair{0, 4}, std::pair{1, 8}}) {
      ASSERT_EQ(NXR_BlobAnalysisSetCalculationParams(image, connectivity), 0);
      ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
      cv::Mat labels, stats, centroids;
      const int components =
          cv::connectedComponentsWithStats(binary, labels, stats, centroids, cvConnectivity);
      // OpenCV counts the background as component 0, hence the minus one.
      ASSERT_EQ(Count(image), components - 1) << density << " " << cvConnectivity;
      // Match objects through a pixel they share.
      std::map<int, int> ours;  // OpenCV label -> our number
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const int theirs = labels.at<int>(y, x);
          if (theirs == 0) {
            ASSERT_EQ(Label(image, x, y), -1);
            continue;
          }
          // The first pixel of a component records our number, and emplace leaves that entry alone
          // afterwards, so a component split between two of our numbers fails at the next line.
          // Two components sharing one number show up in the area comparison below.
          const auto [it, inserted] = ours.emplace(theirs, Label(image, x, y));
          ASSERT_EQ(it->second, Label(image, x, y)) << "split or merged object";
        }
      ASSERT_EQ(static_cast<int>(ours.size()), components - 1);
      for (const auto& [theirs, object] : ours) {
        int status = -1;
        EXPECT_EQ(NXR_BlobAnalysisGetNumPixelsInObject(image, object, &status),
                  static_cast<float>(stats.at<int>(theirs, cv::CC_STAT_AREA)));
        EXPECT_EQ(NXR_BlobAnalysisGetObjectXAxisProjection(image, object, &status),
                  static_cast<float>(stats.at<int>(theirs, cv::CC_STAT_WIDTH)));
        EXPECT_EQ(NXR_BlobAnalysisGetObjectYAxisProjection(image, object, &status),
                  static_cast<float>(stats.at<int>(theirs, cv::CC_STAT_HEIGHT)));
        const int area = stats.at<int>(theirs, cv::CC_STAT_AREA);
        // A component has at least one pixel, so reading pixels[0] below is valid.
        std::vector<NXR_POINT_2Df> pixels(static_cast<std::size_t>(area));
        ASSERT_EQ(NXR_BlobAnalysisGetListOfPixelsInObject(image, object, pixels.data(), 0, nullptr), 0);
        float left = pixels[0].x, bottom = pixels[0].y;
        for (const NXR_POINT_2Df& p : pixels) left = std::min(left, p.x), bottom = std::min(bottom, p.y);
        EXPECT_EQ(left, static_cast<float>(stats.at<int>(theirs, cv::CC_STAT_LEFT)));
        // OpenCV's top is the smallest row index. Matrix row y is grid row y, so it corresponds to
        // the bottom of the object here.
        EXPECT_EQ(bottom, static_cast<float>(stats.at<int>(theirs, cv::CC_STAT_TOP)));
        const NXR_POINT_2Df c = NXR_BlobAnalysisGetObjectCentroid(image, object, &status);
        // The library returns floats and OpenCV doubles, so the centroids are not expected to be
        // bit-identical.
        EXPECT_NEAR(c.x, centroids.at<double>(theirs, 0), 1e-4);
        EXPECT_NEAR(c.y, centroids.at<double>(theirs, 1), 1e-4);
      }
    }
  }
}
