// Painting blob results and the region outline.
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "blob_fixture.h"
#include "nxr/analysis/blob/blob_structure.h"

class BlobDrawTest : public BlobTest {
 protected:
  void SetUp() override {
    BlobTest::SetUp();
    Box(image_, 3, 3, 5, 5);
    Box(image_, 10, 3, 16, 9);
    ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
    canvas_ = MakeImage(32, 24);
    canvas_->settings.line.color = RgbColor{200, 0, 0};
    canvas_->settings.fillColor = RgbColor{100, 0, 0};
  }
  int Painted() const {
    int n = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 32; ++x) n += Red(canvas_, x, y) != 0;
    return n;
  }
  ImageBuffer* canvas_ = nullptr;
};

TEST_F(BlobDrawTest, ObjectsTakeTheLineColourOnTheOutlineAndTheFillInside) {
  ASSERT_EQ(NXR_BlobAnalysisDrawAllObjectsIndirect(image_, canvas_, 0), 0);
  EXPECT_EQ(Red(canvas_, 3, 3), 200);
  EXPECT_EQ(Red(canvas_, 4, 4), 100);
  EXPECT_EQ(Red(canvas_, 13, 6), 100);
  EXPECT_EQ(Painted(), 9 + 49);
  // The analysed image is untouched by an Indirect form.
  EXPECT_EQ(Red(image_, 4, 4), 255);
}

TEST_F(BlobDrawTest, RemovedObjectIsPaintedAloneButNotWithAll) {
  ASSERT_EQ(NXR_BlobAnalysisRemoveObjectAtPixel(image_, {4, 4}), 0);
  ASSERT_EQ(NXR_BlobAnalysisComputeObjectParameters(image_), 0);
  ASSERT_EQ(NXR_BlobAnalysisDrawAllObjectsPerimeterIndirect(image_, canvas_, 0), 0);
  EXPECT_EQ(Painted(), 24);
  ASSERT_EQ(NXR_BlobAnalysisDrawObjectIndirect(image_, canvas_, 0, 0), 0);
  EXPECT_EQ(Painted(), 24 + 9);
}

TEST_F(BlobDrawTest, BackgroundFillsTheRoiAroundQualifyingObjectsOnly) {
  const ROI roi{2, 12, 20, 2};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  ASSERT_EQ(NXR_BlobAnalysisDrawBackgroundIndirect(image_, canvas_, 0), 0);
  EXPECT_EQ(Painted(), 19 * 11 - 9 - 49);
  EXPECT_EQ(Red(canvas_, 1, 1), 0);
  // With a bin no object fits the whole ROI is background.
  ASSERT_EQ(NXR_BlobAnalysisSetBinSize(image_, {1000.0f, 2000.0f}), 0);
  ASSERT_EQ(NXR_BlobAnalysisComputeObjectParameters(image_), 0);
  ASSERT_EQ(NXR_BlobAnalysisDrawBackgroundIndirect(image_, canvas_, 0), 0);
  EXPECT_EQ(Painted(), 19 * 11);
  ImageBuffer* empty = MakeImage(32, 24);
  ASSERT_EQ(NXR_BlobAnalysisDrawAllObjectsIndirect(image_, empty, 0), 0);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Red(empty, x, y), 0);
}

TEST_F(BlobDrawTest, CopyFlagStartsFromTheAnalysedImage) {
  ASSERT_EQ(NXR_BlobAnalysisDrawObjectIndirect(image_, canvas_, 0, 1), 0);
  EXPECT_EQ(Red(canvas_, 12, 6), 255);  // copied, not painted
  EXPECT_EQ(Red(canvas_, 4, 4), 100);
}

TEST_F(BlobDrawTest, SkeletonAndPerimeterDrawingsNeedTheirTables) {
  EXPECT_EQ(NXR_BlobAnalysisDrawObjectSkeleton(image_, 1), NXR_BLOB_NO_SKELETONS);
  EXPECT_EQ(NXR_BlobAnalysisDrawObjectIndividualPerimeter(image_, 1, 0),
            NXR_BLOB_NO_SEPARATED_PERIMETERS);
  EXPECT_EQ(NXR_BlobAnalysisDrawObjectSkeleton(image_, 2), NXR_INVALID_PARAMETER);
  ASSERT_EQ(NXR_BlobAnalysisComputeObjectSkeleton(image_, 1), 0);
  ASSERT_EQ(NXR_BlobAnalysisDrawObjectSkeletonIndirect(image_, canvas_, 1, 0, 0), 0);
  // The skeleton of a square lies inside it and keeps its centre.
  EXPECT_GT(Painted(), 0);
  EXPECT_EQ(Red(canvas_, 13, 6), 200);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x)
      if (Red(canvas_, x, y)) {
        EXPECT_EQ(Label(image_, x, y), 1);
      }
  // An object outside the ROI has no skeleton points.
  const ROI roi{20, 20, 30, 12};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  ASSERT_EQ(NXR_BlobAnalysisComputeObjectSkeleton(image_, 0), 0);
  EXPECT_EQ(NXR_BlobAnalysisDrawObjectSkeleton(image_, 0), NXR_BLOB_SKELETON_NOT_COMPUTED);
  // A separated object's perimeters; one that was not separated has none.
  ASSERT_EQ(NXR_BlobAnalysisClearROI(image_), 0);
  ASSERT_EQ(NXR_BlobAnalysisSeparateObjectPerimeters(image_, 1), 0);
  EXPECT_EQ(NXR_BlobAnalysisDrawObjectIndividualPerimeter(image_, 0, 0), NXR_INVALID_PARAMETER);
  ImageBuffer* outline = MakeImage(32, 24);
  outline->settings.line.color = RgbColor{200, 0, 0};
  ASSERT_EQ(NXR_BlobAnalysisDrawObjectIndividualPerimeterIndirect(image_, outline, 1, 0, 0), 0);
  EXPECT_EQ(Red(outline, 10, 3), 200);
  EXPECT_EQ(Red(outline, 13, 6), 0);
}

TEST_F(BlobDrawTest, PrincipalAxisSpansTwiceTheExtentDiagonalDirectly) {
  ImageBuffer* image = MakeImage(64, 24);
  Box(image, 0, 10, 63, 10, 50);  // a grey row below the band
  Box(image, 26, 10, 33, 10);     // 8 x 1, centroid (29.5, 10), D = sqrt(65)
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
  image->settings.line.color = RgbColor{0, 0, 0};
  ImageBuffer* direct = MakeImage(64, 24);
  direct->settings.line.color = RgbColor{200, 0, 0};
  ASSERT_EQ(NXR_BlobAnalysisDrawObjectPrincipalAxisIndirect(image, direct, 0, 0.0f, 0), 0);
  int lit = 0;
  for (int x = 0; x < 64; ++x) lit += Red(direct, x, 10) == 200;
  // From trunc(29.5 + 4.03) = 33 to trunc(29.5 - 4.03) = 25, end pixel left out.
  EXPECT_EQ(lit, 8);
  ASSERT_EQ(NXR_BlobAnalysisDrawObjectPrincipalAxis(image, 0, 0.0f), 0);
  // From trunc(29.5 + 8.06) = 37 to trunc(29.5 - 8.06) = 21, end pixel left
  // out: columns 22..37 turn black, the rest of the row stays as it was.
  for (int x = 0; x < 64; ++x)
    EXPECT_EQ(Red(image, x, 10), x >= 22 && x <= 37 ? 0 : 50) << x;
}

TEST_F(BlobDrawTest, RoiOutlineFollowsTheEffectiveRoi) {
  const ROI roi{4, 10, 12, 2};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  canvas_->settings.line.color = RgbColor{200, 0, 0};
  ASSERT_EQ(NXR_BlobAnalysisDrawROIIndirect(image_, canvas_, 0), 0);
  EXPECT_EQ(Red(canvas_, 4, 2), 200);
  EXPECT_EQ(Red(canvas_, 12, 2), 200);
  EXPECT_EQ(Red(canvas_, 8, 10), 200);
  EXPECT_EQ(Red(canvas_, 8, 6), 0);
}

namespace {

// The painting as it was done pixel by pixel, kept as the reference for the
// run-by-run painter: select(label, boundary mark) answers 1 for the line
// colour, 2 for the fill colour, 0 for nothing.
template <typename Select>
void PaintEachPixel(ImageBuffer* image, ImageBuffer* target, bool roiOnly, Select select) {
  auto& blob = *static_cast<nxr::blob::BlobAnalysisStructure*>(image->slots[nxr::kBlobAnalysis].structure);
  ASSERT_EQ(nxr::blob::CompleteOutlines(blob, *image), 0);
  const std::vector<char> qualifies = nxr::blob::QualifyingObjects(blob, image);
  const nxr::GridRegion region =
      roiOnly ? nxr::blob::EffectiveRoi(blob, *image) : nxr::GridRegion{0, image->height - 1, image->width - 1, 0};
  const std::ptrdiff_t stride = plat::BitmapStride(target->width, 24);
  for (int y = region.bottom; y <= region.top; ++y)
    for (int x = region.left; x <= region.right; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * image->width + x;
      const std::int32_t l = blob.labels[at];
      const bool qualifying = l >= 0 && l < blob.objectCount && qualifies[static_cast<std::size_t>(l)];
      const int choice = select(l, qualifying, blob.boundary[at]);
      if (choice == 0) continue;
      const RgbColor c = choice == 1 ? target->settings.line.color : target->settings.fillColor;
      unsigned char* p = target->bits + y * stride + 3 * x;
      p[0] = c.B, p[1] = c.G, p[2] = c.R;
    }
}

}  // namespace

// Random objects of every size, some out of the bin, one removed, those on
// two borders removed, an ROI short of the frame: each kind of painting gives
// the bytes the pixel-by-pixel painting gives, over a canvas of noise.
TEST_F(BlobDrawTest, RunPaintingGivesThePixelPaintingsBytes) {
  constexpr int kW = 203, kH = 61;
  std::mt19937 random(97);
  ImageBuffer* image = MakeImage(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Long runs as well as single pixels: bands of noise of varying density.
      const unsigned density = (x / 40) % 3 == 0 ? 2 : (x / 40) % 3 == 1 ? 5 : 9;
      if (random() % 10 < density) SetGrey(image, x, y);
    }
  const ROI roi{3, kH - 5, kW - 8, 2};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image, &roi), 0);
  const BorderRemovalFlags borders{1, 0, 0, 1};
  ASSERT_EQ(NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(image, &borders), 0);
  ASSERT_EQ(NXR_BlobAnalysisSetLimitBinSizeFlag(image, 1), 0);
  ASSERT_EQ(NXR_BlobAnalysisSetBinSize(image, {2.0f, 400.0f}), 0);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
  // The first object pixel of the middle row, from column 100, removed.
  const auto& labels = static_cast<nxr::blob::BlobAnalysisStructure*>(image->slots[nxr::kBlobAnalysis].structure)->labels;
  int removed = 100;
  while (removed < kW && labels[static_cast<std::size_t>(30) * kW + removed] < 0) ++removed;
  ASSERT_LT(removed, kW);
  ASSERT_EQ(NXR_BlobAnalysisRemoveObjectAtPixel(image, {removed, 30}), 0);
  ASSERT_EQ(NXR_BlobAnalysisComputeObjectParameters(image), 0);
  int status = -1;
  const int objects = NXR_BlobAnalysisGetNumberOfObjects(image, &status);
  ASSERT_GT(objects, 20);
  const int object = objects / 2;

  using Draw = std::function<int(ImageBuffer*)>;
  using Select = std::function<int(std::int32_t, bool, std::int32_t)>;
  const struct {
    const char* name;
    Draw draw;
    bool roiOnly;
    Select select;
  } kinds[] = {
      {"all objects", [&](ImageBuffer* t) { return NXR_BlobAnalysisDrawAllObjectsIndirect(image, t, 0); }, false,
       [](std::int32_t, bool q, std::int32_t b) { return q ? (b == 1 ? 1 : 2) : 0; }},
      {"all perimeters",
       [&](ImageBuffer* t) { return NXR_BlobAnalysisDrawAllObjectsPerimeterIndirect(image, t, 0); }, false,
       [](std::int32_t, bool q, std::int32_t b) { return q && b == 1 ? 1 : 0; }},
      {"background", [&](ImageBuffer* t) { return NXR_BlobAnalysisDrawBackgroundIndirect(image, t, 0); }, true,
       [](std::int32_t, bool q, std::int32_t) { return q ? 0 : 2; }},
      {"one object", [&](ImageBuffer* t) { return NXR_BlobAnalysisDrawObjectIndirect(image, t, object, 0); }, false,
       [&](std::int32_t l, bool, std::int32_t b) { return l == object ? (b == 1 ? 1 : 2) : 0; }},
      {"one perimeter",
       [&](ImageBuffer* t) { return NXR_BlobAnalysisDrawObjectPerimeterIndirect(image, t, object, 0); }, false,
       [&](std::int32_t l, bool, std::int32_t b) { return l == object && b == 1 ? 1 : 0; }},
  };
  const std::size_t bytes = static_cast<std::size_t>(plat::BitmapStride(kW, 24)) * kH;
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    ImageBuffer* painted = MakeImage(kW, kH);
    ImageBuffer* expected = MakeImage(kW, kH);
    for (std::size_t k = 0; k < bytes; ++k) painted->bits[k] = expected->bits[k] = static_cast<unsigned char>(random());
    for (ImageBuffer* t : {painted, expected}) {
      t->settings.line.color = RgbColor{250, 20, 30};
      t->settings.fillColor = RgbColor{7, 140, 90};
    }
    ASSERT_EQ(kind.draw(painted), 0);
    PaintEachPixel(image, expected, kind.roiOnly, kind.select);
    ASSERT_EQ(std::memcmp(painted->bits, expected->bits, bytes), 0);
  }
}
