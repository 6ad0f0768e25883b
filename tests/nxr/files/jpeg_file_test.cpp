/*
 * Tests JPEG reading and writing, which go through a codec library looked up by name at run time.
 * Since the format is lossy, pictures are two flat colours compared within a tolerance instead of
 * the exact pattern used for other formats. Further tests swap the codec name to reach the codec's
 * own error codes, or alter a written file to see it refused. The codec name outlives a test, so
 * the fixture puts it back after each one.
 */
#include <cstdlib>

#include "files_fixture.h"
#include "nxr/files/jpeg_file.h"

namespace {

using nxrtest::Image;

class JpegFiles : public filestest::Files {
 protected:
  // Restores the codec name even for tests that never changed it, so no test depends on the one
  // that ran before.
  void TearDown() override {
    nxr::files::SetJpegCodecLibraryName("IJL20x64.DLL");
    filestest::Files::TearDown();
  }
};

// A picture JPEG keeps: two flat halves, split on a block boundary.
void FillHalves(ImageBuffer* image, int width, int height) {
  std::vector<unsigned char> data(3 * width * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = data.data() + 3 * (y * width + x);
      // Row 0 is the bottom, so the upper half has the larger y. A height of 32 splits at row 16,
      // and no 8 by 8 block mixes the two colours.
      const bool top = y >= height / 2;
      p[0] = top ? 220 : 30;
      p[1] = top ? 200 : 60;
      p[2] = top ? 40 : 170;
    }
  ASSERT_EQ(NXR_SetImageData(image, data.data(), width, height), 0);
}

TEST_F(JpegFiles, RoundTripKeepsSizeAndOrientation) {
  // The widths are less than one 8-pixel block, exactly two blocks, and one column more than four
  // blocks.
  for (int width : {5, 16, 33}) {
    const int height = 32;
    Image image = nxrtest::MakeImage(width, height);
    FillHalves(image.get(), width, height);
    const std::string path = Path("pic.jpg");
    ASSERT_EQ(NXR_WriteJPEGImageFile(image.get(), path.c_str(), 100), 0) << width;
    int status = -1;
    Image back(NXR_ReadJPEGImageFile(path.c_str(), &status));
    ASSERT_TRUE(back) << width << " status " << status;
    EXPECT_EQ(status, 0);
    EXPECT_EQ(NXR_GetImageWidth(back.get(), &status), width);
    EXPECT_EQ(NXR_GetImageHeight(back.get(), &status), height);
    // Lossy, but each half keeps its colour: nothing is flipped.
    const std::vector<unsigned char> want = nxrtest::Pixels(image.get());
    const std::vector<unsigned char> got = nxrtest::Pixels(back.get());
    // Samples lie in the middle row of each half, at the first, middle and last column. The halves
    // differ by 190, 140 and 130 in the three channels, so a flipped picture cannot pass a
    // tolerance of 12.
    for (int y : {height / 4, 3 * height / 4})
      for (int x : {0, width / 2, width - 1})
        for (int k = 0; k < 3; ++k) {
          const std::size_t i = 3 * (y * width + x) + k;
          EXPECT_NEAR(got[i], want[i], 12) << width << " at " << x << "," << y;
        }
  }
}

TEST_F(JpegFiles, QualityAboveHundredCreatesNoFile) {
  Image image = nxrtest::MakeImage(8, 8);
  EXPECT_EQ(NXR_WriteJPEGImageFile(image.get(), Path("q.jpg").c_str(), 101), 15);
  // Checked before the next call, which writes this very file: quality 0 is accepted, 101 is not.
  EXPECT_FALSE(std::filesystem::exists(Path("q.jpg")));
  EXPECT_EQ(NXR_WriteJPEGImageFile(image.get(), Path("q.jpg").c_str(), 0), 0);
  EXPECT_EQ(NXR_WriteJPEGImageFile(nullptr, Path("q.jpg").c_str(), 50), 20);
}

TEST_F(JpegFiles, GreyFileHasNotThreeChannels) {
  int status = -1;
  EXPECT_EQ(NXR_ReadJPEGImageFile(QN_TEST_DATA_DIR "/grey_8x8.jpg", &status), nullptr);
  EXPECT_EQ(status, 153);
}

// A missing file answers 31 here, the same as a damaged one, while the bitmap and TIFF readers
// answer 30. Writing into a missing folder likewise gives 37 instead of 30.
TEST_F(JpegFiles, MissingTruncatedAndMalformedFilesFailToRead) {
  Image image = nxrtest::MakeImage(40, 30);
  FillHalves(image.get(), 40, 30);
  ASSERT_EQ(NXR_WriteJPEGImageFile(image.get(), Path("good.jpg").c_str(), 90), 0);
  const std::vector<unsigned char> good = ReadAll(Path("good.jpg"));
  // The first 40 bytes keep the start of a real JPEG, so this case fails later than the junk file,
  // which lacks even the opening marker.
  WriteAll(Path("cut.jpg"), std::vector<unsigned char>(good.begin(), good.begin() + 40));
  WriteAll(Path("junk.jpg"), {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'});
  for (const char* name : {"missing.jpg", "cut.jpg", "junk.jpg"}) {
    int status = -1;
    EXPECT_EQ(NXR_ReadJPEGImageFile(Path(name).c_str(), &status), nullptr) << name;
    EXPECT_EQ(status, 31) << name;
  }
  EXPECT_EQ(NXR_WriteJPEGImageFile(image.get(), Path("no/folder.jpg").c_str(), 90), 37);
}

TEST_F(JpegFiles, MissingCodecAnswers150) {
  nxr::files::SetJpegCodecLibraryName("NoSuchJpegCodec.DLL");
  Image image = nxrtest::MakeImage(8, 8);
  EXPECT_EQ(NXR_WriteJPEGImageFile(image.get(), Path("x.jpg").c_str(), 90), 150);
  int status = -1;
  // No write of x.jpg has succeeded, yet the answer is 150 and not 31: a missing codec takes
  // precedence over a missing file.
  EXPECT_EQ(NXR_ReadJPEGImageFile(Path("x.jpg").c_str(), &status), nullptr);
  EXPECT_EQ(status, 150);
}

TEST_F(JpegFiles, LibraryWithoutTheProceduresAnswers151) {
  // Any loadable library lacking the codec's procedures.
  nxr::files::SetJpegCodecLibraryName("NXRx64.dll");
  Image image = nxrtest::MakeImage(8, 8);
  EXPECT_EQ(NXR_WriteJPEGImageFile(image.get(), Path("x.jpg").c_str(), 90), 151);
}

}  // namespace

namespace {

// A small file whose frame header declares a picture it cannot hold is
// refused at the header, before any pixel memory is allocated (the decoder
// would otherwise pad the missing data and answer success).
TEST_F(JpegFiles, DeclaredSizeBeyondTheFileIsRefused) {
  Image image = nxrtest::MakeImage(16, 16);
  FillHalves(image.get(), 16, 16);
  const std::string path = Path("small.jpg");
  // Quality 0 keeps the file under 1000 bytes, far too little for even the smallest declared size
  // below, 2000 by 2000.
  ASSERT_EQ(NXR_WriteJPEGImageFile(image.get(), path.c_str(), 0), 0);
  const std::vector<unsigned char> original = ReadAll(path);
  ASSERT_LT(original.size(), 1000u);
  std::size_t sof = 0;
  // Looks for the baseline frame header, marker FF C0. The bound keeps the size bytes, up to sof +
  // 8, inside the file. Offset 0 can stand for not found because a JPEG starts with FF D8.
  for (std::size_t i = 0; i + 9 < original.size(); ++i)
    if (original[i] == 0xFF && original[i + 1] == 0xC0) sof = i;
  ASSERT_NE(sof, 0u);
  for (const int side : {65500, 8000, 2000}) {
    std::vector<unsigned char> bytes = original;
    // After the marker come two length bytes and one precision byte, then height and width, high
    // byte first. For 65500, which is 0xFFDC, both become FF DC.
    bytes[sof + 5] = bytes[sof + 7] = static_cast<unsigned char>(side >> 8);
    bytes[sof + 6] = bytes[sof + 8] = static_cast<unsigned char>(side & 0xFF);
    const std::string declared = Path("declared.jpg");
    WriteAll(declared, bytes);
    int status = -1;
    Image back(NXR_ReadJPEGImageFile(declared.c_str(), &status));
    EXPECT_FALSE(back) << side;
    EXPECT_EQ(status, NXR_FILE_READ_FAILED) << side;
  }
  // The unchanged file still loads, so the refusals above come from the declared size alone.
  int status = -1;
  Image back(NXR_ReadJPEGImageFile(path.c_str(), &status));
  EXPECT_TRUE(back);
  EXPECT_EQ(status, 0);
}

}  // namespace
