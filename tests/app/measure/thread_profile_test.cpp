// Thread-profile analysis on synthetic back-lit silhouettes (dark part,
// bright background) whose geometry is known exactly: a symmetric
// triangular thread of known pitch, crest and root radius. The oracle is
// the plain double-precision geometry of that thread.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "measure/thread_profile.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"

namespace app {
namespace {

struct Thread {
  double pitch = 20, rootRadius = 40, crestRadius = 60, centre = 100;
  // Radius of the part at an axial position: a symmetric triangle wave.
  double Radius(double axial) const {
    double u = std::fmod(axial, pitch) / pitch;  // 0..1
    if (u < 0) u += 1;
    const double tri = u < 0.5 ? 2 * u : 2 - 2 * u;
    return rootRadius + (crestRadius - rootRadius) * tri;
  }
  bool Dark(double radial, double axial) const { return std::fabs(radial + 0.5 - centre) <= Radius(axial + 0.5); }
  // The pitch line lies where tooth and groove are equally wide: at mid
  // height of a symmetric triangular thread.
  double PitchDiameter() const { return rootRadius + crestRadius; }
};

ImageBuffer* Silhouette(int w, int h, const Thread& t, bool horizontal) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool dark = horizontal ? t.Dark(x, y) : t.Dark(y, x);
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * w + x) * 3 + k] = dark ? 20 : 230;
    }
  NXR_SetImageData(image, rgb.data(), w, h);
  return image;
}

class ThreadProfileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { NXR_Initialize(); }
  void TearDown() override {
    ThreadProfile_Destroy(&profile);
    if (image) NXR_DestroyImageBuffer(image);
  }
  // The whole calling order; the step that failed, or 0.
  int Analyse(ROI roi, int orientation, int* pitchStatus = nullptr, int* diameterStatus = nullptr) {
    if (!ThreadProfile_Create(&profile, roi, orientation)) return 1;
    if (!ThreadProfile_BuildProfiles(image, &profile, roi, 40)) return 2;
    if (!ThreadProfile_LocateCrestsAndRoots(&profile, roi)) return 3;
    int st = 0;
    if (!ThreadProfile_ComputeAveragePitch(image, &profile, roi, 40, &st)) {
      if (pitchStatus) *pitchStatus = st;
      return 4;
    }
    if (!ThreadProfile_MatchCrestsAndRoots(image, &profile)) return 5;
    if (!ThreadProfile_ComputePitchDiameter(image, &profile, roi, 40, &st)) {
      if (diameterStatus) *diameterStatus = st;
      return 6;
    }
    return 0;
  }
  ThreadProfile profile;
  ImageBuffer* image = nullptr;
};

TEST_F(ThreadProfileTest, BothOrientationsFindThePitchCrestsRootsAndPitchLine) {
  const Thread t;
  for (int orientation : {1, 0}) {
    SCOPED_TRACE(orientation);
    const bool horizontal = orientation != 0;
    image = horizontal ? Silhouette(200, 240, t, true) : Silhouette(240, 200, t, false);
    // Radial span 20-180 around the part, axial span 10-230.
    const ROI roi = horizontal ? ROI{20, 230, 180, 10} : ROI{10, 180, 230, 20};
    ASSERT_EQ(Analyse(roi, orientation), 0);
    const ThreadProfileVariant* v = ThreadProfile_Variant(&profile);
    ASSERT_NE(v, nullptr);
    EXPECT_NEAR(v->averagePitch, t.pitch, 0.5);
    // About eleven periods in the span: crests and roots on both edges.
    for (int c : {v->edge1CrestCount, v->edge1RootCount, v->edge2CrestCount, v->edge2RootCount}) {
      EXPECT_GE(c, 9);
      EXPECT_LE(c, 12);
    }
    // Every listed crest lies at the crest radius, every root at the root
    // radius, on the side of its edge.
    const float side[2] = {horizontal ? -1.0f : 1.0f, horizontal ? 1.0f : -1.0f};
    for (int e = 0; e < 2; ++e) {
      const auto& prof = e == 0 ? v->edge1Profile : v->edge2Profile;
      const auto& crests = e == 0 ? v->edge1Crests : v->edge2Crests;
      const auto& roots = e == 0 ? v->edge1Roots : v->edge2Roots;
      const int nc = e == 0 ? v->edge1CrestCount : v->edge2CrestCount;
      const int nr = e == 0 ? v->edge1RootCount : v->edge2RootCount;
      for (int k = 0; k < nc; ++k) EXPECT_NEAR(prof[crests[k]], t.centre + side[e] * t.crestRadius, 2.0) << k;
      for (int k = 0; k < nr; ++k) EXPECT_NEAR(prof[roots[k]], t.centre + side[e] * t.rootRadius, 2.0) << k;
      for (int k = 1; k < nc; ++k) EXPECT_NEAR(crests[k] - crests[k - 1], t.pitch, 1.5);
    }
    // Pitch lines: every valid pair spans the pitch diameter.
    int valid = 0;
    ASSERT_EQ(v->pitchDiameterRecords.size(), static_cast<size_t>(v->matchedCount - 1));
    for (const PitchDiameterRecord& r : v->pitchDiameterRecords) {
      if (!r.edge1Valid || !r.edge2Valid) continue;
      ++valid;
      EXPECT_NEAR(std::fabs(r.edge2Crossing - r.edge1Crossing), t.PitchDiameter(), 1.5);
      EXPECT_NEAR(horizontal ? r.edge1FirstFlankPoint.x : r.edge1FirstFlankPoint.y, r.edge1Crossing, 1e-3);
    }
    EXPECT_GE(valid, 5);
    ThreadProfile_Destroy(&profile);
    NXR_DestroyImageBuffer(image);
    image = nullptr;
  }
}

// A thread with crest and root flats as long as its flanks, cut by a
// rectangle of exactly 22 pitches at every phase, its axis on a pixel
// border and halfway across a row: wherever the ends fall, both edges
// list the same features from the same flank on and every pitch is a
// whole one.
TEST_F(ThreadProfileTest, FeaturesCutByTheRectanglesEndsDoNotCount) {
  for (double centre : {130.0, 130.5})
    for (int phase = 0; phase < 20; ++phase) {
      SCOPED_TRACE(std::to_string(centre) + " phase " + std::to_string(phase));
      int st = 0;
      image = NXR_CreateImageBuffer(480, 260, &st);
      std::vector<unsigned char> rgb;
      for (int y = 0; y < 260; ++y)
        for (int x = 0; x < 480; ++x) {
          const double u = std::fmod(x + 0.5 + phase, 20.0);
          const double r = u < 5 ? 100 : u < 10 ? 100 - 4 * (u - 5) : u < 15 ? 80 : 80 + 4 * (u - 15);
          rgb.insert(rgb.end(), 3, std::fabs(y + 0.5 - centre) <= r ? 20 : 230);
        }
      NXR_SetImageData(image, rgb.data(), 480, 260);
      ASSERT_EQ(Analyse(ROI{20, 250, 460, 10}, 0), 0);
      const ThreadProfileVariant* v = ThreadProfile_Variant(&profile);
      EXPECT_NEAR(v->averagePitch, 20, 0.1);
      EXPECT_EQ(v->edge1StartsWithRoot, v->edge2StartsWithRoot);
      EXPECT_NEAR(v->edge1Crests[0], v->edge2Crests[0], 1);
      EXPECT_GE(v->matchedCount, 42);
      int valid = 0;
      for (const PitchDiameterRecord& rec : v->pitchDiameterRecords)
        if (rec.edge1Valid && rec.edge2Valid) {
          ++valid;
          EXPECT_NEAR(std::fabs(rec.edge2Crossing - rec.edge1Crossing), 180, 1.5);
        }
      EXPECT_GE(valid, 38);
      ThreadProfile_Destroy(&profile);
      NXR_DestroyImageBuffer(image);
      image = nullptr;
    }
}

TEST_F(ThreadProfileTest, ThinOrToothlessRectanglesFailAtLocation) {
  const Thread t;
  image = Silhouette(200, 240, t, true);
  // One scan line: no direction, no amplitude. No scan line at all: the
  // lists are still created.
  for (ROI roi : {ROI{20, 51, 180, 50}, ROI{20, 50, 180, 50}}) {
    ASSERT_EQ(ThreadProfile_Create(&profile, roi, 1), 1);
    ASSERT_EQ(ThreadProfile_BuildProfiles(image, &profile, roi, 40), 1);
    EXPECT_EQ(ThreadProfile_LocateCrestsAndRoots(&profile, roi), 0);
  }
  // A plain cylinder has no teeth.
  NXR_DestroyImageBuffer(image);
  Thread cylinder;
  cylinder.rootRadius = cylinder.crestRadius = 50;
  image = Silhouette(200, 240, cylinder, true);
  EXPECT_EQ(Analyse(ROI{20, 230, 180, 10}, 1), 3);
}

TEST_F(ThreadProfileTest, TooFewFeaturesGiveStatusTwoAndNothingAllocated) {
  const Thread t;
  image = Silhouette(200, 240, t, true);
  // Under two periods: fewer than two roots on an edge.
  int st = -1;
  EXPECT_EQ(Analyse(ROI{20, 40, 180, 5}, 1, &st), 4);
  EXPECT_EQ(st, kThreadTooFewFeatures);

  // One matched feature: the pitch diameter refuses and allocates nothing.
  ThreadProfileVariant* v = ThreadProfile_Variant(&profile);
  ASSERT_NE(v, nullptr);
  v->matchedCount = 1;
  EXPECT_EQ(ThreadProfile_ComputePitchDiameter(image, &profile, ROI{20, 40, 180, 5}, 40, &st), 0);
  EXPECT_EQ(st, kThreadTooFewFeatures);
  EXPECT_TRUE(v->pitchDiameterRecords.empty());
}

TEST_F(ThreadProfileTest, OperationsWithoutAVariantRefuse) {
  image = Silhouette(50, 50, Thread{}, true);
  const ROI roi{0, 40, 40, 0};
  int st = -1;
  EXPECT_EQ(ThreadProfile_BuildProfiles(image, &profile, roi, 40), 0);
  EXPECT_EQ(ThreadProfile_LocateCrestsAndRoots(&profile, roi), 0);
  EXPECT_EQ(ThreadProfile_ComputeAveragePitch(image, &profile, roi, 40, &st), 0);
  EXPECT_EQ(st, kThreadNoVariant);
  EXPECT_EQ(ThreadProfile_MatchCrestsAndRoots(image, &profile), 0);
  EXPECT_EQ(ThreadProfile_ComputePitchDiameter(image, &profile, roi, 40, &st), 0);
  EXPECT_EQ(st, kThreadNoVariant);
  // Re-creating with the other orientation frees the first variant.
  ASSERT_EQ(ThreadProfile_Create(&profile, roi, 1), 1);
  ASSERT_EQ(ThreadProfile_Create(&profile, roi, 0), 1);
  EXPECT_EQ(profile.horizontal, nullptr);
  EXPECT_NE(profile.vertical, nullptr);
}

}  // namespace
}  // namespace app
