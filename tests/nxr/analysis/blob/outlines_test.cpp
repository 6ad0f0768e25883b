// Outlines found when read: an analysis that leaves its perimeters and
// boundary marks until something reads them must give every reader what an
// analysis finding them at once gives, whatever changed in between.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "blob_fixture.h"
#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/calibration.h"

namespace {

using nxr::blob::BlobAnalysisStructure;
using nxr::blob::Outlines;

BlobAnalysisStructure& Blob(ImageBuffer* image) {
  return *static_cast<BlobAnalysisStructure*>(image->slots[nxr::kBlobAnalysis].structure);
}

std::vector<float> Perimeters(ImageBuffer* image) {
  std::vector<float> out;
  for (int i = 0; i < Blob(image).objectCount; ++i) {
    int status = -1;
    out.push_back(NXR_BlobAnalysisGetObjectPerimeter(image, i, &status));
    EXPECT_EQ(status, 0);
  }
  return out;
}

struct Scene {
  const char* name;
  int width, height, connectivity;
  bool calibrated;
  ROI region;  // right < 0: the whole image
};

}  // namespace

class OutlinesTest : public BlobTest {
 public:
  ImageBuffer* Scratch(int width, int height) { return MakeImage(width, height); }

 protected:
  // Noise over the scene, an earlier analysis of its complement (whose marks
  // lie where this one's background is), then the analysis.
  ImageBuffer* Analysed(const Scene& scene, Outlines outlines) {
    ImageBuffer* image = MakeImage(scene.width, scene.height);
    if (scene.calibrated) {
      EXPECT_EQ(NXR_SetCalibrationCoefficients(image, {1e-3f, 1.7e-3f}), 0);
    }
    unsigned state = 777;
    for (int y = 0; y < scene.height; ++y)
      for (int x = 0; x < scene.width; ++x) {
        state = state * 1103515245u + 12345u;
        if ((state >> 16) % 5 < 2) SetGrey(image, x, y);
      }
    EXPECT_EQ(NXR_BlobAnalysisSetCalculationParams(image, scene.connectivity), 0);
    EXPECT_EQ(NXR_BlobAnalysisSetThresholds(image, {0.0f, 199.0f}), 0);
    EXPECT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
    if (scene.region.right >= 0) {
      EXPECT_EQ(NXR_BlobAnalysisSetROI(image, &scene.region), 0);
    }
    EXPECT_EQ(NXR_BlobAnalysisSetThresholds(image, {200.0f, 255.0f}), 0);
    EXPECT_EQ(nxr::blob::FindObjects(image, outlines), 0);
    EXPECT_GT(Blob(image).objectCount, 20);
    return image;
  }

  // Between the analysis and the read, the region and the calibration
  // change: the outlines are those of the analysis all the same.
  static void ChangeSetup(ImageBuffer* image) {
    const ROI other{2, 20, 30, 3};
    EXPECT_EQ(NXR_BlobAnalysisSetROI(image, &other), 0);
    EXPECT_EQ(NXR_SetCalibrationCoefficients(image, {2e-3f, 1e-3f}), 0);
  }

  static void ExpectSameState(ImageBuffer* found, ImageBuffer* later, const std::string& where) {
    const BlobAnalysisStructure& a = Blob(found);
    const BlobAnalysisStructure& b = Blob(later);
    EXPECT_FALSE(b.outlines.pending) << where;
    EXPECT_EQ(b.labels, a.labels) << where;
    EXPECT_EQ(b.boundary, a.boundary) << where;
    EXPECT_EQ(b.objects.perimeter, a.objects.perimeter) << where;
    EXPECT_EQ(b.objects.pixelCount, a.objects.pixelCount) << where;
    EXPECT_EQ(b.objects.xExtent, a.objects.xExtent) << where;
    EXPECT_EQ(b.objects.yExtent, a.objects.yExtent) << where;
  }
};

// Each reader of perimeters or boundary marks, each editor of labels, the
// label plane handed out for writing and a copy of the structure, on a
// whole image with corner contact and on a region with pixels 1.7 times as
// tall as wide.
TEST_F(OutlinesTest, EveryReaderSeesTheOutlinesOfAnAnalysisThatFoundThemAtOnce) {
  struct Reader {
    const char* name;
    std::function<std::vector<float>(OutlinesTest&, ImageBuffer*)> read;
  };
  const std::vector<Reader> readers = {
      {"perimeters", [](OutlinesTest&, ImageBuffer* image) { return Perimeters(image); }},
      {"drawing",
       [](OutlinesTest& test, ImageBuffer* image) {
         ImageBuffer* drawn = test.Scratch(image->width, image->height);
         EXPECT_EQ(NXR_BlobAnalysisDrawAllObjectsPerimeterIndirect(image, drawn, 0), 0);
         const std::size_t bytes =
             static_cast<std::size_t>(plat::BitmapStride(image->width, 24)) * image->height;
         return std::vector<float>(drawn->bits, drawn->bits + bytes);
       }},
      {"separated perimeters",
       [](OutlinesTest&, ImageBuffer* image) {
         std::vector<float> out;
         for (int i = 0; i < Blob(image).objectCount; i += 3) {
           // Objects outside the changed region have no perimeter in it.
           out.push_back(static_cast<float>(NXR_BlobAnalysisSeparateObjectPerimeters(image, i)));
           int status = -1;
           out.push_back(static_cast<float>(
               NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(image, i, 0, &status)));
         }
         return out;
       }},
      {"circles",
       [](OutlinesTest&, ImageBuffer* image) {
         std::vector<float> out;
         for (int i = 0; i < Blob(image).objectCount; i += 3) {
           out.push_back(static_cast<float>(NXR_BlobAnalysisComputeObject_MIC_MCC(image, i)));
           int status = -1;
           out.push_back(
               NXR_BlobAnalysisGetObjectMaximumInscribedCircleDiameter(image, i, &status));
           out.push_back(
               NXR_BlobAnalysisGetObjectMinimalCircumscribedCircleDiameter(image, i, &status));
         }
         return out;
       }},
      {"labels written by the caller",
       [](OutlinesTest&, ImageBuffer* image) {
         int status = -1;
         int* labels = NXR_BlobAnalysisGetObjectLabelVectorExport(image, &status);
         EXPECT_EQ(status, 0);
         std::replace(labels, labels + image->width * image->height, 0, -1);
         return Perimeters(image);
       }},
      {"erosion",
       [](OutlinesTest&, ImageBuffer* image) {
         EXPECT_EQ(NXR_BlobAnalysisErodeObject(image, 1, 1), 0);
         return Perimeters(image);
       }},
      {"copy",
       [](OutlinesTest& test, ImageBuffer* image) {
         ImageBuffer* copy = test.Scratch(image->width, image->height);
         EXPECT_EQ(NXR_BlobAnalysisDuplicateStructure(copy, image), 0);
         std::vector<float> out = Perimeters(copy);
         for (const std::int32_t mark : Blob(copy).boundary) out.push_back(static_cast<float>(mark));
         return out;
       }},
  };
  const Scene scenes[] = {{"whole image", 97, 61, 1, false, {0, 0, -1, 0}},
                          {"region", 203, 45, 0, true, {63, 40, 192, 1}}};
  for (const Scene& scene : scenes)
    for (const Reader& reader : readers) {
      const std::string where = std::string(scene.name) + ", " + reader.name;
      ImageBuffer* found = Analysed(scene, Outlines::kNow);
      ImageBuffer* later = Analysed(scene, Outlines::kWhenRead);
      ASSERT_TRUE(Blob(later).outlines.pending) << where;
      ChangeSetup(found);
      ChangeSetup(later);
      EXPECT_EQ(reader.read(*this, later), reader.read(*this, found)) << where;
      ExpectSameState(found, later, where);
    }
}

// An analysis over pending outlines, in a smaller region, leaves none of
// their stale marks behind.
TEST_F(OutlinesTest, AnAnalysisAfterPendingOutlinesMatchesAFreshOne) {
  const Scene whole{"whole image", 97, 61, 1, false, {0, 0, -1, 0}};
  const ROI smaller{10, 50, 70, 5};
  for (const Outlines next : {Outlines::kNow, Outlines::kWhenRead}) {
    const std::string where = next == Outlines::kNow ? "at once" : "when read";
    ImageBuffer* fresh = Analysed(whole, Outlines::kNow);
    ImageBuffer* over = Analysed(whole, Outlines::kWhenRead);
    for (ImageBuffer* image : {fresh, over}) {
      ASSERT_EQ(NXR_BlobAnalysisSetROI(image, &smaller), 0);
      ASSERT_EQ(NXR_BlobAnalysisSetThresholds(image, {0.0f, 199.0f}), 0);
    }
    ASSERT_EQ(nxr::blob::FindObjects(fresh, Outlines::kNow), 0);
    ASSERT_EQ(nxr::blob::FindObjects(over, next), 0);
    EXPECT_EQ(Perimeters(over), Perimeters(fresh)) << where;
    ExpectSameState(fresh, over, where);
  }
}
