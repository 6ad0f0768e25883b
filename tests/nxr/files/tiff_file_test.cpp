/*
 * Tests the TIFF writer's exact byte layout and what the reader accepts. Written files are checked
 * field by field and then read back; stored files with another table position must load too. The
 * refusal test starts from one good file and changes a single part per case, which ties each
 * status to its cause. The directory starts at byte 8 with a two-byte entry count, and its 12-byte
 * entries follow from byte 10, each with its value in the last four bytes; the offsets in the
 * tests build on this.
 */
#include "files_fixture.h"

namespace {

using nxrtest::Image;
using TiffFiles = filestest::Files;

// Strip offsets and byte counts sit in their directory entry when they fit
// in its four bytes (TIFF 6.0), else in tables from offset 192.
TEST_F(TiffFiles, LayoutAndRoundTrip) {
  struct Case { int width, height; std::uint32_t rows, strips, dataOffset; };
  // The expected rows per strip equal 8192 divided by the bytes of a row, rounded up: 640 pixels
  // take 1920 bytes, 4.27 becomes 5, and 480 rows make 96 strips. Each strip needs four bytes of
  // offset and two of count, so 96 strips put the data at 192 + 576. Two counts still fit in their
  // entry, so two strips add only 8 bytes of offsets.
  for (Case c : {Case{640, 480, 5, 96, 192 + 6 * 96}, Case{4, 4, 683, 1, 192}, Case{3000, 4, 1, 4, 192 + 24},
                 Case{5, 7, 547, 1, 192}, Case{1366, 4, 2, 2, 192 + 8}}) {
    Image image = nxrtest::MakeImage(c.width, c.height);
    nxrtest::FillPattern(image.get());
    const std::string path = Path("round.tif");
    ASSERT_EQ(NXR_WriteTIFFImageFile(image.get(), path.c_str()), 0) << c.width;
    const std::vector<unsigned char> f = ReadAll(path);
    // An exact size proves that neither rows nor strips are padded.
    ASSERT_EQ(f.size(), c.dataOffset + 3u * c.width * c.height) << c.width;
    EXPECT_EQ(f[0], 'I');
    EXPECT_EQ(filestest::Get16(f, 2), 42u);
    EXPECT_EQ(filestest::Get32(f, 4), 8u);
    EXPECT_EQ(filestest::Get16(f, 8), 13u);
    EXPECT_EQ(filestest::Get32(f, 10 + 8 * 12 + 8), c.rows) << c.width;
    const std::uint32_t offsets = filestest::Get32(f, 10 + 6 * 12 + 8);
    const std::uint32_t counts = filestest::Get32(f, 10 + 9 * 12 + 8);
    // Rows per strip may exceed the height: 4 by 4 declares 683 rows, but its only strip holds 3 *
    // 4 * 4 = 48 bytes.
    const std::uint32_t firstCount = 3u * c.width * std::min<std::uint32_t>(c.rows, c.height);
    EXPECT_EQ(c.strips == 1 ? offsets : filestest::Get32(f, offsets), c.dataOffset) << c.width;
    // Counts are 16-bit, so with one or two strips the first sits in the low half of the entry's
    // value; with more, that value is the position of the table.
    EXPECT_EQ(c.strips <= 2 ? counts & 0xFFFF : filestest::Get16(f, counts), firstCount) << c.width;
    // Resolutions are real rationals: 72 dots per inch.
    const std::uint32_t xResolution = filestest::Get32(f, 10 + 10 * 12 + 8);
    EXPECT_EQ(filestest::Get32(f, xResolution), 72u);
    EXPECT_EQ(filestest::Get32(f, xResolution + 4), 1u);
    // The first strip starts with the picture's top row as R, G, B.
    RgbColor top = nxrtest::PatternColor(0, c.height - 1);
    EXPECT_EQ(f[c.dataOffset], top.R);
    EXPECT_EQ(f[c.dataOffset + 2], top.B);

    int status = -1;
    Image back(NXR_ReadTIFFImageFile(path.c_str(), &status));
    ASSERT_TRUE(back) << c.width << " status " << status;
    EXPECT_EQ(nxrtest::Pixels(back.get()), nxrtest::Pixels(image.get())) << c.width;
  }
}

// Files in the layout of earlier versions (tables always at 176, also for
// one or two strips) still load.
TEST_F(TiffFiles, EarlierLayoutStillLoads) {
  // The two sizes give one and two strips, the cases where values now sit in the entry itself.
  for (auto [width, height] : {std::pair{5, 7}, std::pair{1366, 4}}) {
    const std::string path = std::string(QN_TEST_DATA_DIR) + "/tiff/earlier_" + std::to_string(width) + "x" +
                             std::to_string(height) + ".tif";
    int status = -1;
    Image read(NXR_ReadTIFFImageFile(path.c_str(), &status));
    ASSERT_TRUE(read) << path << " status " << status;
    Image expected = nxrtest::MakeImage(width, height);
    nxrtest::FillPattern(expected.get());
    EXPECT_EQ(nxrtest::Pixels(read.get()), nxrtest::Pixels(expected.get())) << path;
  }
}

// A row of 10922 pixels takes 32766 bytes and one of 10923 takes 32769; the largest signed 16-bit
// number, 32767, lies between them.
TEST_F(TiffFiles, RefusesImagesTooWideForTheLayout) {
  Image image = nxrtest::MakeImage(10923, 4);
  EXPECT_EQ(NXR_WriteTIFFImageFile(image.get(), Path("wide.tif").c_str()), 15);
  Image widest = nxrtest::MakeImage(10922, 4);
  EXPECT_EQ(NXR_WriteTIFFImageFile(widest.get(), Path("widest.tif").c_str()), 0);
  int status = -1;
  Image back(NXR_ReadTIFFImageFile(Path("widest.tif").c_str(), &status));
  EXPECT_TRUE(back);
}

TEST_F(TiffFiles, RefusesFilesOutsideTheLayout) {
  // This gives one strip of 90 bytes, so the strip offset and count sit directly in entries 6 and
  // 9.
  Image image = nxrtest::MakeImage(6, 5);
  nxrtest::FillPattern(image.get());
  ASSERT_EQ(NXR_WriteTIFFImageFile(image.get(), Path("good.tif").c_str()), 0);
  const std::vector<unsigned char> good = ReadAll(Path("good.tif"));
  // Within an entry the type is at + 2, the number of values at + 4 and the value or its position
  // at + 8.
  auto entry = [](int i) { return static_cast<std::size_t>(10 + 12 * i); };
  auto set16 = [&](std::size_t at, std::uint32_t v) {
    std::vector<unsigned char> f = good;
    filestest::Put16(f, at, v);
    return f;
  };
  auto set32 = [&](std::size_t at, std::uint32_t v) {
    std::vector<unsigned char> f = good;
    filestest::Put32(f, at, v);
    return f;
  };
  std::vector<unsigned char> bigEndian = good;
  bigEndian[0] = bigEndian[1] = 'M';
  // A directory from another writer: no NewSubfileType, so ImageWidth first.
  std::vector<unsigned char> reordered = good;
  // Moves entries 1 to 12 down by one slot. The old last entry stays in place but lies outside the
  // new count of 12.
  std::copy(good.begin() + entry(1), good.begin() + entry(13), reordered.begin() + entry(0));
  filestest::Put16(reordered, 8, 12);
  const std::size_t strip = 192;  // the one strip
  struct Case { const char* what; std::vector<unsigned char> bytes; int status; };
  // Offset 170 holds the bits per sample, right after the directory: 8 + 2 + 13 * 12 + 4. The byte
  // count of 17 is one short of a single 18-byte row. A width of 2 needs only 30 of the 90 strip
  // bytes, so it gets past the strip checks and is refused for its size with 5.
  const Case cases[] = {
      {"short header", std::vector<unsigned char>(good.begin(), good.begin() + 5), 130},
      {"big-endian", bigEndian, 137},
      {"not II", set16(0, 0x4242), 132},
      {"not 42", set16(2, 43), 132},
      {"no directory", set32(4, 0), 131},
      {"empty directory", set16(8, 0), 131},
      {"directory beyond the file", set32(4, 100000), 131},
      {"few entries", set16(8, 9), 132},
      {"ImageWidth first", reordered, 136},
      {"two bits-per-sample values", set32(entry(3) + 4, 2), 132},
      {"16 bits per sample", set16(170, 16), 132},
      {"compressed", set32(entry(4) + 8, 5), 133},
      {"not RGB", set32(entry(5) + 8, 1), 132},
      {"one sample per pixel", set32(entry(7) + 8, 1), 132},
      {"zero width", set32(entry(1) + 8, 0), 132},
      {"zero height", set32(entry(2) + 8, 0), 132},
      {"zero rows per strip", set32(entry(8) + 8, 0), 132},
      {"negative rows per strip", set32(entry(8) + 8, 0xFFFF), 132},
      {"strip shorter than its rows", set16(entry(9) + 8, 17), 132},
      {"strip past the end", set32(entry(6) + 8, 100000), 31},
      {"strip offsets of bytes", set16(entry(6) + 2, 1), 132},
      {"two byte counts for one strip", set32(entry(9) + 4, 2), 132},
      {"side below the smallest image", set32(entry(1) + 8, 2), 5},
      {"strip data cut", std::vector<unsigned char>(good.begin(), good.begin() + strip + 20), 31},
      {"huge height", set32(entry(2) + 8, 0x7FFFFFFF), 31},
  };
  for (const Case& c : cases) {
    // The same name serves every case; the write replaces the contents, so nothing of a longer
    // earlier case remains.
    WriteAll(Path("bad.tif"), c.bytes);
    int status = -1;
    Image read(NXR_ReadTIFFImageFile(Path("bad.tif").c_str(), &status));
    EXPECT_FALSE(read) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
  }
  int status = -1;
  EXPECT_EQ(NXR_ReadTIFFImageFile(Path("missing.tif").c_str(), &status), nullptr);
  EXPECT_EQ(status, 30);
  EXPECT_EQ(NXR_WriteTIFFImageFile(nullptr, Path("x.tif").c_str()), 20);
  EXPECT_EQ(NXR_WriteTIFFImageFile(image.get(), Path("no/folder.tif").c_str()), 30);
}

}  // namespace
