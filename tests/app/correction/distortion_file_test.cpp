// The correction data file: the parser on text (kinds, the bare
// coefficient, the universal list and its bounds), writing and reading back,
// and the file forms' messages.
#include "distortion_fixture.h"

#include <cmath>

#include "common/fileutil.h"

namespace app {
namespace {

using distortiontest::Distortion;
namespace fs = std::filesystem;

// Checks the data file from text to disk: parsing, formatting, and the read and write calls with
// their dialogs. The parser tests need no window and work on a local DistortionData, while the
// file tests use the fixture's folder and the shared settings. A universal file holds the keyword,
// a count, an x and a y line for each point, and the index of the centre point. Failing input
// matters as much as good input here, because whatever was parsed before the fault stays in the
// data.
struct ParseCase {
  const char* name;
  const char* text;
  bool ok;
  int kind;
  float radial;
  // Expected length of the list after the parse, even a failed one. With a count of 1 and a centre
  // of 1 the point is already stored when the centre is refused, so 1 remains; a count of 2
  // followed by four lines instead of the five needed leaves 0.
  int pointCount;
};

TEST(DistortionFile, ParsesEachKindAndRefusesWhatCannotBeWhole) {
  const ParseCase cases[] = {
      {"bare coefficient", "0.000001\n", true, kDistortionRadial, 0.000001f, 0},
      {"radial keyword", "RADIAL_DISTORTION_CORRECTION\n-2.5e-7\n", true, kDistortionRadial, -2.5e-7f, 0},
      {"keyword with blanks and CR LF", "  RADIAL_DISTORTION_CORRECTION \r\n3.5 trailing text\r\n", true,
       kDistortionRadial, 3.5f, 0},
      {"no number is 0", "RADIAL_DISTORTION_CORRECTION\nabc\n", true, kDistortionRadial, 0.0f, 0},
      {"radial without its line", "RADIAL_DISTORTION_CORRECTION\n", false, kDistortionRadial, 0.0f, 0},
      {"empty file", "", false, kDistortionRadial, 0.0f, 0},
      {"non-uniform short of a line", "NON_UNIFORM_DISTORTION_CORRECTION\n1\n2\n3\n4\n", false, kDistortionNonUniform,
       0.0f, 0},
      {"universal with no points", "UNIVERSAL_NON_UNIFORM_DISTORTION_CORRECTION\n0\n", true, kDistortionUniversal,
       0.0f, 0},
      {"universal negative count", "UNIVERSAL_NON_UNIFORM_DISTORTION_CORRECTION\n-1\n", false, kDistortionUniversal,
       0.0f, 0},
      {"universal centre equal to the count", "UNIVERSAL_NON_UNIFORM_DISTORTION_CORRECTION\n1\n1\n2\n1\n", false,
       kDistortionUniversal, 0.0f, 1},
      {"universal one point", "UNIVERSAL_NON_UNIFORM_DISTORTION_CORRECTION\n1\n1.5\n2.5\n0\n", true,
       kDistortionUniversal, 0.0f, 1},
      // A count the file cannot hold is refused before anything is allocated.
      {"universal count beyond the lines", "UNIVERSAL_NON_UNIFORM_DISTORTION_CORRECTION\n2\n1\n2\n3\n4\n", false,
       kDistortionUniversal, 0.0f, 0},
      {"universal huge count", "UNIVERSAL_NON_UNIFORM_DISTORTION_CORRECTION\n2147483647\n1\n2\n0\n", false,
       kDistortionUniversal, 0.0f, 0},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, so that the empty file shows the default kind, radial, and not
    // that of the case before.
    DistortionData data;
    EXPECT_EQ(DistortionCorrection_ParseData(c.text, data), c.ok);
    EXPECT_EQ(data.kind, c.kind);
    EXPECT_FLOAT_EQ(data.radialCoefficient, c.radial);
    EXPECT_EQ(static_cast<int>(data.points.size()), c.pointCount);
    // The flag has to agree with the list: set when there are points, 0 when there are none.
    EXPECT_EQ(data.pointListPresent, c.pointCount > 0 ? 1 : 0);
  }
}

TEST(DistortionFile, ReadingUniversalDataFreesTheOldList) {
  DistortionData data;
  // All the list fields start non-zero, so a field the parser forgot to clear would show in the
  // sum below, which begins as 1 + 2 + 1 = 4.
  data.points = {{1, 2}, {3, 4}};
  data.pointListPresent = 1;
  data.pointCount = 2;
  data.centrePoint = 1;
  ASSERT_TRUE(DistortionCorrection_ParseData("UNIVERSAL_NON_UNIFORM_DISTORTION_CORRECTION\n0\n", data));
  EXPECT_TRUE(data.points.empty());
  EXPECT_EQ(data.pointListPresent + data.pointCount + data.centrePoint, 0);
}

TEST(DistortionFile, WrittenDataReadsBackToFloatPrecision) {
  DistortionData nonUniform;
  nonUniform.kind = kDistortionNonUniform;
  // Fifteen decimals are enough for exact equality at these sizes. Floats near 7.1e-8, the
  // smallest here, lie about 7e-15 apart, while rounding the text moves a value by at most 5e-16.
  // Values near 1e-9 would no longer be sure to come back exactly.
  const float k[5] = {3.3333333e-7f, -1.25e-6f, 0.0f, 7.1e-8f, 123.456f};
  for (int i = 0; i < 5; ++i) nonUniform.nonUniform[i] = k[i];
  const std::string text = DistortionCorrection_FormatData(nonUniform);
  // The keyword has 33 characters, and the line end makes 34.
  EXPECT_EQ(text.substr(0, 34), "NON_UNIFORM_DISTORTION_CORRECTION\n");
  EXPECT_NE(text.find("\n123.456001281738281\n"), std::string::npos) << text;  // "%.15f" of the float
  DistortionData back;
  ASSERT_TRUE(DistortionCorrection_ParseData(text, back));
  EXPECT_EQ(back.kind, kDistortionNonUniform);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(back.nonUniform[i], k[i]) << i;

  DistortionData universal;
  universal.kind = kDistortionUniversal;
  // These coordinates are multiples of 1/8, which a float holds exactly, so the expected text can
  // be given digit for digit.
  universal.points = {{10.25f, 20.5f}, {30.125f, 40.0f}, {50.0f, 60.75f}};
  universal.pointListPresent = 1;
  universal.pointCount = 3;
  universal.centrePoint = 2;
  EXPECT_EQ(DistortionCorrection_FormatData(universal),
            "UNIVERSAL_NON_UNIFORM_DISTORTION_CORRECTION\n3\n10.250000000000000\n20.500000000000000\n"
            "30.125000000000000\n40.000000000000000\n50.000000000000000\n60.750000000000000\n2\n");
  // The object still holds the non-uniform data from above, so this also covers reading one kind
  // over another.
  ASSERT_TRUE(DistortionCorrection_ParseData(DistortionCorrection_FormatData(universal), back));
  ASSERT_EQ(back.points.size(), 3u);
  EXPECT_EQ(back.points[1].x, 30.125f);
  EXPECT_EQ(back.centrePoint, 2);

  DistortionData empty;
  empty.kind = kDistortionUniversal;
  // Without points no centre line is written, and the parser accepts that short form as whole.
  EXPECT_EQ(DistortionCorrection_FormatData(empty), "UNIVERSAL_NON_UNIFORM_DISTORTION_CORRECTION\n0\n");
}

TEST_F(Distortion, AMissingFileIsQuietAndABadOneIsNamed) {
  // The result is 0 for a missing file and for a bad one alike; only the message box tells them
  // apart.
  EXPECT_EQ(DistortionCorrection_ReadFile(main), 0);
  EXPECT_TRUE(Boxes().empty());

  // One point has the single valid index 0, so the centre of 1 makes the file bad after its point
  // has been read.
  ASSERT_TRUE(plat::WriteFile(DataFile(), "UNIVERSAL_NON_UNIFORM_DISTORTION_CORRECTION\n1\n5\n6\n1\n"));
  plat::test::Answer("messagebox", 1);
  EXPECT_EQ(DistortionCorrection_ReadFile(main), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  EXPECT_EQ(Boxes()[0].text, "Error reading the distortion correction data file \"" + DataFile() + "\"");
  // What was read before the fault stays.
  auto hold = DistortionCorrection_Lock();
  EXPECT_EQ(DistortionCorrection_Settings().data.kind, kDistortionUniversal);
  EXPECT_EQ(DistortionCorrection_Settings().data.points.size(), 1u);
}

TEST_F(Distortion, WritingAsksForANameOnlyWhenTold) {
  {
    auto hold = DistortionCorrection_Lock();
    DistortionCorrection_Settings().data.radialCoefficient = 0.5f;
  }
  // With 0 the file goes straight to dataFilePath. Reset left the data as radial, so only the
  // coefficient had to be set.
  DistortionCorrection_WriteFile(main, 0);
  EXPECT_EQ(Read(DataFile()), "RADIAL_DISTORTION_CORRECTION\n0.500000000000000\n");

  plat::test::Answer("save", 0);  // cancelled: nothing written
  DistortionCorrection_WriteFile(main, 1);
  // The chosen folder has to exist before the write that the scripted dialog answer leads to.
  fs::create_directories(root / "DC");
  const std::string chosen = (root / "DC" / "lens.DIST").string();
  plat::ScriptedAnswer save;
  save.result = 1;
  save.strings = {chosen};
  plat::test::Answer("save", save);
  DistortionCorrection_WriteFile(main, 1);
  EXPECT_EQ(Read(chosen), "RADIAL_DISTORTION_CORRECTION\n0.500000000000000\n");
  // The cancelled dialog is recorded as well, so two requests are expected and the accepted one is
  // at index 1.
  std::vector<plat::ScriptedRequest> dialogs;
  for (auto& r : plat::test::Requests())
    if (r.kind == "save") dialogs.push_back(r);
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_EQ(dialogs[1].caption, "Save Distortion Correction file");
  EXPECT_EQ(DistortionCorrection_Settings().saveAsPath, chosen);

  // A folder in the file's place: the write fails and says where.
  const std::string blocked = (root / "blocked.dist").string();
  // A file can't be opened for writing where a folder stands, so the failure doesn't depend on
  // access rights.
  fs::create_directories(blocked);
  DistortionCorrection_Settings().dataFilePath = blocked;
  plat::test::Answer("messagebox", 1);
  DistortionCorrection_WriteFile(main, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Error writing distortion correction data to file \"" + blocked + "\"");
}

}  // namespace
}  // namespace app
