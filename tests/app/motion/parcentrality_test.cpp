// The parcentrality correction's records and file: "qnZoZuza.mpc" read
// and written (older versions, values out of range, a file ending early),
// the pattern bitmaps beside it, and the pattern search scored against a
// plain double-precision normalised cross-correlation.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "motion/parcentrality.h"
#include "motion/parcentrality_file.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/pattern.h"
#include "nxr/transforms.h"
#include "platform/numbers.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace app {
namespace {

namespace fs = std::filesystem;
constexpr int kDeadlineMs = 60000;

// A file of the given version, built line by line as older writers did.
struct OldFile {
  // The text begins as whatever the braces pass in, here the header, and Line adds to its end with
  // the line break.
  std::string text;
  void Line(const std::string& line) { text += line + "\n"; }
};

// Five lines: product, blank, version, maker, blank. The reader rejects a text whose first line
// names another product, and the version decides which lines it expects in each record.
std::string Header(const char* version) {
  return std::string(kProductLine) + "\n\nVersion " + version + " 01/Jan./2010\nmaker\n\n";
}

// Record lines of a file older than 10.165: no threshold, decimation or kind.
void OldRecord(OldFile& f, bool withPatternRoi, int stageNumbers) {
  // The second line is the `defined` flag, so each record built here reads back as defined.
  f.Line("0");
  f.Line("1");
  if (withPatternRoi) {
    for (const char* v : {"10", "50", "20", "70"}) f.Line(v);
  }
  for (const char* v : {"5", "400", "6", "600"}) f.Line(v);  // bottom, top, left, right
  // Each position has its own value, 0.001 for the first up to 0.020 for the twentieth, so a
  // reader that is one line off gives a wrong number.
  for (int i = 0; i < stageNumbers; ++i) f.Line(plat::FormatC("%.10f", 0.001 * (i + 1)));
  f.Line("0");
  f.Line("0");
  for (int i = 0; i < 12; ++i) f.Line("0.5");
}

TEST(ParcentralityFile, RoundTripKeepsEveryRecordField) {
  MagnificationPattern records[kMagnificationCount];
  for (int m = 0; m < kMagnificationCount; ++m) {
    MagnificationPattern& r = records[m];
    // Only the middle record is defined, yet `definedRead` must come out as 3: it counts the flags
    // reached in the text, not the flags that are set.
    r.defined = m == 1 ? 1 : 0;
    // ROI takes left, top, right, bottom, and top is the larger row. The edges here are in order
    // and inside the image, so the reader's corrections leave them alone and a plain round trip is
    // tested.
    r.patternRoi = ROI{10 + m, 90, 60, 40};
    r.searchRoi = ROI{m, 470, 630 - m, 3};
    // Runs below zero as well: for m = 2 the first position is -0.025, so a lost sign would be
    // noticed.
    for (int i = 0; i < 20; ++i) r.stagePositions[i] = 0.0125f * static_cast<float>(i - m);
    // The largest value is 0.55, below the upper limit of 1 that the reader enforces.
    for (int i = 0; i < 12; ++i) r.illumination[i] = 0.05f * static_cast<float>(i);
    r.matchThreshold = 0.75f;
    // The values 2, 3 and 4 avoid the default of 1, which a reader that skipped the line would
    // leave behind.
    r.decimation = 2 + m;
    r.correlationKind = m % 2;
  }
  const std::string text = MultiMagParcentrality_WriteSettingsText(1, records);
  ParcentralitySettingsText read;
  ASSERT_EQ(MultiMagParcentrality_ReadSettingsText(text, &read), 1);
  EXPECT_EQ(read.enabledRead, 1);
  EXPECT_EQ(read.correctionEnabled, 1);
  EXPECT_EQ(read.definedRead, 3);
  for (int m = 0; m < kMagnificationCount; ++m) {
    SCOPED_TRACE(m);
    const MagnificationPattern &a = records[m], &b = read.records[m];
    EXPECT_EQ(b.defined, a.defined);
    EXPECT_EQ(b.patternRoi.left, a.patternRoi.left);
    EXPECT_EQ(b.patternRoi.top, a.patternRoi.top);
    EXPECT_EQ(b.patternRoi.right, a.patternRoi.right);
    EXPECT_EQ(b.patternRoi.bottom, a.patternRoi.bottom);
    EXPECT_EQ(b.searchRoi.left, a.searchRoi.left);
    EXPECT_EQ(b.searchRoi.top, a.searchRoi.top);
    EXPECT_EQ(b.searchRoi.right, a.searchRoi.right);
    EXPECT_EQ(b.searchRoi.bottom, a.searchRoi.bottom);
    for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(b.stagePositions[i], a.stagePositions[i]);
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(b.illumination[i], a.illumination[i]);
    EXPECT_FLOAT_EQ(b.matchThreshold, a.matchThreshold);
    EXPECT_EQ(b.decimation, a.decimation);
    EXPECT_EQ(b.correlationKind, a.correlationKind);
  }
}

TEST(ParcentralityFile, OlderVersionsKeepTheDefaultsOfWhatTheyLack) {
  // Missing fields are compared with a freshly built record rather than with numbers, so the test
  // follows a change of the defaults.
  const MagnificationPattern defaults;
  {  // 10.16: no pattern rectangle, no parameters, no enable line
    OldFile f{Header("10.16")};
    for (int m = 0; m < 3; ++m) OldRecord(f, false, 20);
    ParcentralitySettingsText read;
    ASSERT_EQ(MultiMagParcentrality_ReadSettingsText(f.text, &read), 1);
    // This version has no enable line. The flag tells the caller that the switch was absent from
    // the file, as opposed to read as off.
    EXPECT_EQ(read.enabledRead, 0);
    const MagnificationPattern& r = read.records[2];
    EXPECT_EQ(r.defined, 1);
    EXPECT_EQ(r.patternRoi.left, defaults.patternRoi.left);
    EXPECT_EQ(r.patternRoi.top, defaults.patternRoi.top);
    EXPECT_FLOAT_EQ(r.matchThreshold, defaults.matchThreshold);
    EXPECT_EQ(r.decimation, defaults.decimation);
    EXPECT_EQ(r.correlationKind, defaults.correlationKind);
    EXPECT_EQ(r.searchRoi.left, 6);
    EXPECT_EQ(r.searchRoi.right, 600);
    EXPECT_EQ(r.searchRoi.bottom, 5);
    EXPECT_EQ(r.searchRoi.top, 400);
    // The last position and the last illumination value lie near the end of the third record. They
    // come out right only if the reader consumed the correct number of lines in the two records
    // before.
    EXPECT_FLOAT_EQ(r.stagePositions[19], 0.020f);
    EXPECT_FLOAT_EQ(r.illumination[11], 0.5f);
  }
  {  // 10.10: two numbers in place of the 20 stage positions
    OldFile f{Header("10.10")};
    for (int m = 0; m < 3; ++m) OldRecord(f, false, 2);
    ParcentralitySettingsText read;
    ASSERT_EQ(MultiMagParcentrality_ReadSettingsText(f.text, &read), 1);
    for (const MagnificationPattern& r : read.records) {
      // The two old numbers are read past and not stored. The illumination below then proves the
      // alignment: a reader expecting 20 positions would swallow the illumination lines as well.
      for (float p : r.stagePositions) EXPECT_EQ(p, 0.0f);
      EXPECT_FLOAT_EQ(r.illumination[0], 0.5f);
    }
  }
}

TEST(ParcentralityFile, ValuesAreHeldInRangeAndShortFilesKeepWhatWasRead) {
  MagnificationPattern records[kMagnificationCount];
  records[0].defined = 1;
  records[0].patternRoi = ROI{200, 50, 100, 150};  // both pairs reversed
  // Also reversed in both directions: left 639 and right 0, top 0 and bottom 479. Swapped, it
  // covers columns 0 to 639 and rows 0 to 479.
  records[0].searchRoi = ROI{639, 0, 0, 479};
  // The threshold 1.7 and the illumination 4.0 come back as the limit 1, and the decimation 0 as
  // 1. The unknown kind 7 falls back to 0 rather than to the nearest kind, 1.
  records[0].matchThreshold = 1.7f;
  records[0].decimation = 0;
  records[0].correlationKind = 7;
  records[0].illumination[3] = 4.0f;
  const std::string text = MultiMagParcentrality_WriteSettingsText(1, records);
  ParcentralitySettingsText read;
  ASSERT_EQ(MultiMagParcentrality_ReadSettingsText(text, &read), 1);
  const MagnificationPattern& r = read.records[0];
  EXPECT_EQ(r.patternRoi.left, 100);
  EXPECT_EQ(r.patternRoi.right, 200);
  EXPECT_EQ(r.patternRoi.bottom, 50);
  EXPECT_EQ(r.patternRoi.top, 150);
  EXPECT_EQ(r.searchRoi.left, 0);
  EXPECT_EQ(r.searchRoi.right, 639);
  EXPECT_EQ(r.searchRoi.bottom, 0);
  EXPECT_EQ(r.searchRoi.top, 479);
  EXPECT_EQ(r.matchThreshold, 1.0f);
  EXPECT_EQ(r.decimation, 1);
  EXPECT_EQ(r.correlationKind, 0);
  EXPECT_EQ(r.illumination[3], 1.0f);

  // Cut inside the second record: the first is whole, the second's
  // `defined` was reached, the third keeps its defaults.
  const size_t secondRecord = text.find("\n0\n0\n", text.find("\n0\n1\n") + 1);
  // Without this stop, adding 20 to npos would wrap round to 19 and the test would cut the text
  // inside its header.
  ASSERT_NE(secondRecord, std::string::npos);
  ParcentralitySettingsText shortRead;
  // The match itself is 5 characters long, so the cut leaves 15 characters after the second
  // `defined` line. The result 0 reports the early end, but what was read before it stays in the
  // structure.
  EXPECT_EQ(MultiMagParcentrality_ReadSettingsText(text.substr(0, secondRecord + 20), &shortRead), 0);
  EXPECT_EQ(shortRead.records[0].defined, 1);
  EXPECT_EQ(shortRead.records[0].patternRoi.left, 100);
  EXPECT_EQ(shortRead.definedRead, 2);

  ParcentralitySettingsText foreign;
  // The text goes on with a version and a "1" where the enable line would stand. Both counters
  // staying 0 shows that reading ends at the product line.
  EXPECT_EQ(MultiMagParcentrality_ReadSettingsText("Another product\n\nVersion 17.06\n\n\n1\n", &foreign), 0);
  EXPECT_EQ(foreign.definedRead, 0);
  EXPECT_EQ(foreign.enabledRead, 0);
}

// ---- the settings file and its bitmaps on disk ----------------------------------------

ImageBuffer* NoiseImage(int width, int height, unsigned seed, bool grey = true) {
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(width, height, &status);
  std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
  // A fixed seed gives the same pixels on each run, so a failure can be repeated.
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  for (size_t i = 0; i < pixels.size(); i += 3) {
    // A grey pixel takes one random number for its three channels. The oracle relies on this, as
    // it looks at the first channel alone.
    const auto v = static_cast<unsigned char>(byte(random));
    pixels[i] = v;
    pixels[i + 1] = grey ? v : static_cast<unsigned char>(byte(random));
    pixels[i + 2] = grey ? v : static_cast<unsigned char>(byte(random));
  }
  NXR_SetImageData(image, pixels.data(), width, height);
  return image;
}

// Returns a copy of three bytes per pixel without row padding, which stays valid after the image
// is changed or destroyed.
std::vector<unsigned char> Pixels(ImageBuffer* image) {
  int status = 0;
  const int w = NXR_GetImageWidth(image, &status), h = NXR_GetImageHeight(image, &status);
  std::vector<unsigned char> out(static_cast<size_t>(w) * h * 3);
  NXR_GetImageData(image, out.data(), w, h);
  return out;
}

class ParcentralitySettings : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    // Another suite in the same program may have started the library already.
    if (!NXR_IsLibraryInitialized()) NXR_Initialize();
  }
  void SetUp() override {
    plat::test::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    // The process id keeps test programs that run at the same time out of each other's folder,
    // which TearDown deletes whole.
    root = fs::temp_directory_path() / ("qn_mpc_" + std::to_string(::getpid()));
    fs::create_directories(root);
    // Makes the temporary folder the program's own, so the settings calls that name no path read
    // and write there.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    fs::create_directories(App_Folders().setups);
    for (int m = 0; m < kMagnificationCount; ++m)
      MultiMagParcentrality_ResetMagnification(&MultiMagParcentrality_Record(m));
  }
  void TearDown() override {
    MultiMagParcentrality_Shutdown();
    MultiMagParcentrality_SetCorrectionEnabled(0);
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  // Gives "caption: text" for each message box so far. An empty list is how the tests state that
  // nothing was reported to the user.
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r.caption + ": " + r.text);
    return out;
  }
  fs::path root;
};

TEST_F(ParcentralitySettings, PatternBitmapsAre24BitAndReadBackWithTheSamePixels) {
  // A row is 37 * 3 = 111 bytes, and BMP rows are padded to a multiple of 4, here 112. Colour
  // noise is used so that swapped channels would show as well.
  ImageBuffer* pattern = NoiseImage(37, 23, 5, false);  // a width whose rows need padding
  // Copied before saving, because the comparison after Initialize must not depend on the first
  // image still being there.
  const std::vector<unsigned char> original = Pixels(pattern);
  MagnificationPattern& r = MultiMagParcentrality_Record(1);
  r.defined = 1;
  // The global record takes the image over, so the test does not destroy it. The search tests
  // below use a local record and destroy their images themselves.
  r.patternImage = pattern;
  r.matchThreshold = 0.8f;
  MultiMagParcentrality_SetCorrectionEnabled(1);
  ASSERT_EQ(MultiMagParcentrality_SaveSettings(nullptr), 1);

  const fs::path bitmap = fs::path(App_Folders().setups) / "qnZoZuza_mpc-1.BMP";
  ASSERT_TRUE(fs::exists(bitmap));
  EXPECT_FALSE(fs::exists(fs::path(App_Folders().setups) / "qnZoZuza_mpc-0.BMP"));
  std::ifstream in(bitmap, std::ios::binary);
  // 30 bytes reach just past the bit count, a little-endian 16-bit number at offset 28 of a BMP
  // file.
  std::vector<unsigned char> head(30);
  in.read(reinterpret_cast<char*>(head.data()), 30);
  EXPECT_EQ(head[0], 'B');
  EXPECT_EQ(head[1], 'M');
  EXPECT_EQ(head[28] | (head[29] << 8), 24);
  EXPECT_TRUE(fs::exists(root / "qnZoZuza.mpc"));

  // Reads the file and the bitmap back over the global records, as a start of the program would.
  MultiMagParcentrality_Initialize(nullptr);
  EXPECT_EQ(MultiMagParcentrality_IsCorrectionEnabled(), 1);
  const MagnificationPattern& back = MultiMagParcentrality_Record(1);
  EXPECT_EQ(back.defined, 1);
  EXPECT_FLOAT_EQ(back.matchThreshold, 0.8f);
  ASSERT_NE(back.patternImage, nullptr);
  EXPECT_EQ(Pixels(back.patternImage), original);
  EXPECT_EQ(MultiMagParcentrality_Record(0).defined, 0);
  EXPECT_EQ(MultiMagParcentrality_Record(0).patternImage, nullptr);
  // Records 0 and 2 have no bitmap either, but they are not defined, so their absence is no error
  // and raises no box.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ParcentralitySettings, AMissingBitmapIsReportedAndTheRecordStaysDefined) {
  MagnificationPattern& r = MultiMagParcentrality_Record(2);
  r.defined = 1;
  r.patternImage = NoiseImage(8, 8, 1);
  MultiMagParcentrality_SetCorrectionEnabled(1);
  ASSERT_EQ(MultiMagParcentrality_SaveSettings(nullptr), 1);
  const fs::path bitmap = fs::path(App_Folders().setups) / "qnZoZuza_mpc-2.BMP";
  // Removed between saving and reading, so the settings file still calls the record defined while
  // its bitmap is gone.
  fs::remove(bitmap);
  plat::test::Answer("messagebox", 1);
  MultiMagParcentrality_Initialize(nullptr);
  // A defined record can therefore have a null image. Code that uses the pattern has to check the
  // pointer and not just the flag.
  EXPECT_EQ(MultiMagParcentrality_Record(2).defined, 1);
  EXPECT_EQ(MultiMagParcentrality_Record(2).patternImage, nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"ERROR!: Error reading the Multi-Mag Parcentrality Correction Pattern "
                                               "Image file " + bitmap.string()});
}

TEST_F(ParcentralitySettings, AMissingFileLeavesTheDefaultsSilently) {
  // The folder is new and holds no settings file. The result 0 is the sole sign of that, since a
  // first start must not trouble the user with a box.
  EXPECT_EQ(MultiMagParcentrality_LoadSettings(nullptr), 0);
  EXPECT_EQ(MultiMagParcentrality_IsCorrectionEnabled(), 0);
  EXPECT_EQ(MultiMagParcentrality_Record(0).defined, 0);
  EXPECT_TRUE(Boxes().empty());
}

// ---- the search against a double-precision oracle ---------------------------------------

// Normalised cross-correlation of the pattern at (x, y) (bottom-left corner,
// rows from the bottom), on grey images: with `average` the means are taken
// off first.
double Oracle(const std::vector<unsigned char>& image, int width, const std::vector<unsigned char>& pattern, int pw,
              int ph, int x, int y, bool average) {
  // The buffers hold the bottom row first.
  auto at = [&](int c, int r) { return double(image[3 * (static_cast<size_t>(r) * width + c)]); };
  auto pat = [&](int c, int r) { return double(pattern[3 * (static_cast<size_t>(r) * pw + c)]); };
  // Without `average` both means stay 0, so the same sums below give the plain correlation and no
  // second formula is needed.
  double mi = 0, mp = 0;
  if (average) {
    for (int r = 0; r < ph; ++r)
      for (int c = 0; c < pw; ++c) mi += at(x + c, y + r), mp += pat(c, r);
    mi /= pw * ph, mp /= pw * ph;
  }
  double cross = 0, ii = 0, pp = 0;
  for (int r = 0; r < ph; ++r)
    for (int c = 0; c < pw; ++c) {
      const double a = at(x + c, y + r) - mi, b = pat(c, r) - mp;
      cross += a * b, ii += a * a, pp += b * b;
    }
  // The score lies between -1 and 1. A patch of one single grey value would make the divisor 0
  // when the means are taken off, so this serves noise images and not flat ones.
  return cross / std::sqrt(ii * pp);
}

TEST_F(ParcentralitySettings, SearchFindsTheBestPlacementWithTheOraclesScore) {
  constexpr int kW = 96, kH = 72, kPw = 20, kPh = 16;
  ImageBuffer* scene = NoiseImage(kW, kH, 11);
  const std::vector<unsigned char> scenePixels = Pixels(scene);
  // The pattern is the scene's patch at (30, 25) with noise added, so the
  // best score is below 1 and the oracle's argmax is the only answer.
  int status = 0;
  // The edges are inclusive: columns 30 to 49 are 20 wide and rows 25 to 40 are 16 high, which
  // matches kPw and kPh.
  ImageBuffer* pattern = NXR_CutoutImagePortion(scene, ROI{30, 25 + kPh - 1, 30 + kPw - 1, 25}, &status);
  ASSERT_NE(pattern, nullptr);
  std::vector<unsigned char> patternPixels = Pixels(pattern);
  std::mt19937 random(3);
  std::uniform_int_distribution<int> jitter(-30, 30);
  for (size_t i = 0; i < patternPixels.size(); i += 3) {
    // The sum is held in the range of a byte before the cast. A grey of 250 with 20 added becomes
    // 255, where a bare cast would wrap it to 14.
    const auto v = static_cast<unsigned char>(std::clamp(patternPixels[i] + jitter(random), 0, 255));
    patternPixels[i] = patternPixels[i + 1] = patternPixels[i + 2] = v;
  }
  NXR_SetImageData(pattern, patternPixels.data(), kPw, kPh);

  // Kind 0 takes the means off and kind 1 does not, as the oracle's last argument below shows.
  for (int kind : {0, 1}) {
    SCOPED_TRACE(kind);
    MagnificationPattern r;
    r.patternImage = pattern;
    r.searchRoi = ROI{0, kH - 1, kW - 1, 0};
    // Low enough for the noisy pattern to pass. The exact limit is the subject of the next test.
    r.matchThreshold = 0.3f;
    r.correlationKind = kind;
    const PatternSearchResult found = MultiMagParcentrality_SearchPattern(nullptr, scene, r);
    // Below the lowest possible score of -1, so the first placement tried replaces it.
    double best = -2;
    int bx = -1, by = -1;
    // Tries each placement that fits entirely: y from 0 to 56 and x from 0 to 76, which makes 57 *
    // 77 = 4389.
    for (int y = 0; y + kPh <= kH; ++y)
      for (int x = 0; x + kPw <= kW; ++x) {
        const double s = Oracle(scenePixels, kW, patternPixels, kPw, kPh, x, y, kind == 0);
        if (s > best) best = s, bx = x, by = y;
      }
    EXPECT_EQ(bx, 30);
    EXPECT_EQ(by, 25);
    // The search may report a position between pixels, so half a pixel is allowed. The score has a
    // tolerance too, as the oracle computes in double precision.
    EXPECT_NEAR(found.x, bx, 0.5);
    EXPECT_NEAR(found.y, by, 0.5);
    EXPECT_NEAR(found.score, best, 1e-4);
    EXPECT_EQ(found.passed, 1);
    // The search leaves its learned pattern and its structure attached to the scene. Both are
    // removed so that the second kind starts from a fresh scene.
    NXR_PatternMatchingNGCUnLoadPattern(scene);
    NXR_PatternMatchingNGCDestroyStructure(scene);
  }
  EXPECT_TRUE(Boxes().empty());
  NXR_DestroyImageBuffer(pattern);
  NXR_DestroyImageBuffer(scene);
}

TEST_F(ParcentralitySettings, AScoreEqualToTheThresholdPasses) {
  ImageBuffer* scene = NoiseImage(64, 48, 21);
  int status = 0;
  ImageBuffer* pattern = NXR_CutoutImagePortion(scene, ROI{10, 30, 25, 15}, &status);
  MagnificationPattern r;
  r.patternImage = pattern;
  r.searchRoi = ROI{0, 47, 63, 0};
  r.matchThreshold = 0.5f;
  // The first search measures the score, and the second uses that very number as its threshold. A
  // comparison with "greater than" in place of "at least" would fail here.
  const float exact = MultiMagParcentrality_SearchPattern(nullptr, scene, r).score;
  // Removed so that the second search learns the pattern again under the same conditions. The
  // exact comparison of the two scores depends on that.
  NXR_PatternMatchingNGCDestroyStructure(scene);
  r.matchThreshold = exact;
  const PatternSearchResult found = MultiMagParcentrality_SearchPattern(nullptr, scene, r);
  EXPECT_EQ(found.score, exact);
  EXPECT_EQ(found.passed, 1);
  NXR_PatternMatchingNGCDestroyStructure(scene);
  NXR_DestroyImageBuffer(pattern);
  NXR_DestroyImageBuffer(scene);
}

}  // namespace
}  // namespace app
