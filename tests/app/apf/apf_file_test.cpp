// The ".APF" file: each version's layout and defaults, the refusals and their
// messages, the load after a drawing, and a write that reads back.
#include <fstream>
#include <sstream>

#include "apf/apf_file.h"
#include "apf_fixture.h"
#include "common/textconv.h"
#include "platform/files.h"

namespace app {
namespace {

using apftest::ApfTest;
using ApfFile = ApfTest;

// Checks how control sections travel between the .APF text file and the sets in memory. Header
// builds the fixed preamble for a chosen version, the tests append a body, and ApfFileOnDisk
// writes both as raw bytes into the test's folder, so line ends reach the reader unaltered. Reads
// and writes work on the shared control section sets, so a test creates or frees them first and
// fetches them again after a read. Failures show in the return value and in the message boxes that
// the fixture collects.
std::string Header(const std::string& version) {
  return "Quarnel(r) ZoZuza\nCAD Auto Pass/Fail Data\n\nVersion " + version +
         "(r) 21/May./2025\nCopyright (c) 2025. All rights reserved.\n\n";
}

class ApfFileOnDisk : public ApfTest {
 protected:
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // before the path is returned.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (root / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  int Read(const std::string& path) { return APF_ReadApfFile(main, Utf8ToUtf16(path).c_str()); }
  // Binary mode keeps the CR bytes that the line-end checks look for.
  std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(ApfFileOnDisk, OlderVersionsGiveTheAbsentFieldsTheirDefaults) {
  // 9.0: location, tolerances, orientation, side, auto-align, output, group.
  const std::string path = Write("v9.APF", Header("9.00") + "2\n1.5 2.5 0.05 0.04 0 1 1 1 7\n3 4 0.01 0.02 45 0 0 0 1\n"
                                                           "0.06\n0.07\n");
  ASSERT_EQ(Read(path), 1);
  const ControlSectionSet* s = APF_GetControlSections();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->count, 2);
  EXPECT_FLOAT_EQ(s->location[0].x, 1.5f);
  EXPECT_EQ(s->deviationOnPositiveSide[0], 0) << "side code 1 is the negative end";
  EXPECT_EQ(s->deviationOnPositiveSide[1], 1);
  EXPECT_EQ(s->useForAutoAlign[0], 1);
  EXPECT_EQ(s->outputDeviation[0], 1);
  EXPECT_EQ(s->dataGroup[0], 7);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(s->alignMode[i], 0);
    EXPECT_EQ(s->alignDatum[i], 1);
    EXPECT_EQ(s->useForPassFail[i], 1);
    EXPECT_EQ(s->passFailMode[i], 0);
    EXPECT_EQ(s->passFailDatum[i], 1);
    EXPECT_EQ(s->imageBufferAssociated[i], 0);
    EXPECT_EQ(s->absoluteValue[i], 0);
  }
  EXPECT_FLOAT_EQ(s->defaultPositiveTolerance, 0.06f);
  EXPECT_FLOAT_EQ(s->defaultNegativeTolerance, 0.07f);
  EXPECT_EQ(s->defaultDataGroup, 1) << "no set-wide integers before 14.835";
  // Orientation 0 points along +x, so the positive end is 1.5 + 0.05 = 1.55.
  EXPECT_NEAR(s->positiveEnd[0].x, 1.55, 1e-5) << "the reader computes the ends";
  EXPECT_NEAR(APF_GetMirroredControlSections()->location[1].y, 4, 1e-6);

  // 13.0 turns a reversed band round; a file with CR LF ends reads alike.
  const std::string v13 = Write("v13.APF", Header("13.00") + "1\r\n0 0 -0.05 0.03 90 0 1 0 1 1 0 1 0 1\r\n"
                                                            "0.03\r\n0.03\r\n");
  ASSERT_EQ(Read(v13), 1);
  s = APF_GetControlSections();
  // The band -0.05 to 0.03 along 90 degrees is stored as 0.05 to -0.03 along 270: both signs flip
  // and the direction turns by 180, so it covers the same stretch.
  EXPECT_FLOAT_EQ(s->positiveTolerance[0], 0.05f);
  EXPECT_FLOAT_EQ(s->negativeTolerance[0], -0.03f);
  EXPECT_FLOAT_EQ(s->orientation[0], 270);
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(ApfFileOnDisk, RefusalsSayWhyAndLeaveEmptySets) {
  const std::string ours = Header("17.06") + "0\n0.03\n0.03\n1\n1\n0\n1\n1\n0\n1\n0\n1\n0\n0\n0\n0\n0\n";
  struct Case {
    const char* name;
    std::string text;
    int result;
    std::string message;
    std::string caption;
  };
  const std::string newer =
      "The Auto Pass/Fail Control Section settings file cannot be read.\nIt was created using a more recent "
      "version\nof Quarnel(r) ZoZuza than the one that you are currently running.";
  // The substr call cuts off the 17.06 preamble so that the same body follows another version:
  // 17.064 still loads, 17.07 is refused. The side row carries the invalid code 2, and the short
  // row has 16 numbers where a full section has 17.
  const std::vector<Case> cases = {
      {"count0.APF", ours, 1, "", ""},
      {"slightly_newer.APF", Header("17.064") + ours.substr(Header("17.06").size()), 1, "", ""},
      {"newer.APF", Header("17.07") + ours.substr(Header("17.06").size()), 0, newer, "Invalid Program File"},
      {"header.APF", "Quarnel(r) ZoZuza\nCAD Auto Pass/Fail Dat\n", 0, "\nInvalid auto Pass/Fail data file header.",
       "ERROR!"},
      {"count.APF", Header("17.06") + "-1\n", 0, "\nInvalid number of control points.", "ERROR!"},
      {"side.APF", Header("17.06") + "1\n0 0 0.1 0.1 0 2 1 0 1 1 0 1 0 0 0 1 0 \n", 0, "", "ERROR!"},
      {"short.APF", Header("17.06") + "1\n0 0 0.1 0.1 0 0 1 0 1 1 0 1 0 0 0 1\n", 0, "", "ERROR!"},
      {"no_defaults.APF", Header("17.06") + "0\n0.03\n", 0, "", "ERROR!"},
      {"more_than_lines.APF", Header("17.06") + "100000000\n", 0, "", "ERROR!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarting the responder gives each case its own 20 s deadline and an empty request list;
    // otherwise the count of one box below would include earlier cases.
    plat::test::DisableResponder();
    plat::test::EnableResponder(20000, [](const std::string& m) { ADD_FAILURE() << m; });
    const std::string path = Write(c.name, c.text);
    // Sets of an earlier drawing never survive a failed read.
    ASSERT_EQ(APF_CreateControlSectionSets(main, 3), 1);
    // Queued before the read because the box is shown inside that call; successful cases queue no
    // answer.
    if (c.result == 0) plat::test::Answer("messagebox", 1);
    EXPECT_EQ(Read(path), c.result);
    ASSERT_NE(APF_GetControlSections(), nullptr);
    // The failures without a detail text break off further into the body, and for them only the
    // old count of 3 is ruled out.
    if (c.result == 1 || c.message.size() > 0) { EXPECT_EQ(APF_GetControlSections()->count, 0); }
    EXPECT_NE(APF_GetControlSections()->count, 3);
    const auto boxes = Boxes();
    if (c.result == 1) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, c.caption);
    // The version refusal has a text of its own without the path; the others append their detail,
    // which brings its own line break, to the path.
    if (c.caption == "Invalid Program File")
      EXPECT_EQ(boxes[0].text, c.message);
    else
      EXPECT_EQ(boxes[0].text, "Error reading file " + path + c.message);
  }
}

TEST_F(ApfFileOnDisk, WrittenFileReadsBackWithTheSideCodeInvertedAndCrLfEnds) {
  ASSERT_EQ(APF_CreateControlSectionSets(main, 2), 1);
  ControlSectionSet* s = APF_GetControlSections();
  s->location[0] = {1.25f, -3.5f};
  s->positiveTolerance[0] = 0.05f;
  s->negativeTolerance[0] = -0.02f;
  s->orientation[0] = 135.5f;
  // A flag of 1 here is code 0 in the file, and the reader inverts it back.
  s->deviationOnPositiveSide[0] = 1;
  s->deviationOnPositiveSide[1] = 0;
  s->useForAutoAlign[1] = 1;
  s->alignMode[1] = 1;
  // Section 1 gets distinct datum, buffer and group numbers (3, 4, 5, 6), so swapped columns show
  // up in the text.
  s->alignDatum[1] = 3;
  s->useForPassFail[1] = 1;
  s->passFailMode[1] = 1;
  s->passFailDatum[1] = 4;
  s->imageBufferAssociated[1] = 1;
  s->imageBufferNumber[1] = 5;
  s->outputDeviation[1] = 1;
  s->dataGroup[1] = 6;
  s->absoluteValue[1] = 1;
  s->defaultPositiveTolerance = 0.125f;
  s->defaultDeviationOnPositiveSide = 0;
  s->defaultDataGroup = 12;
  s->defaultImageBufferNumber = 2;
  s->defaultAbsoluteValue = 1;
  APFSettings settings = APF_GetSettings();
  settings.hideAllSections = 1;
  APF_SetSettings(settings);
  const std::string path = (root / "part.APF").string();
  ASSERT_EQ(APF_WriteApfFile(main, Utf8ToUtf16(path).c_str()), 1);
  const std::string text = Slurp(path);
  EXPECT_EQ(text.substr(0, 44), "Quarnel(r) ZoZuza\r\nCAD Auto Pass/Fail Data\r\n");
  EXPECT_NE(text.find("\r\n2\r\n1.25000  -3.50000  0.05000  -0.02000  135.50000  0 0 0 0 0 0 0 0 0 0 0 0 \r\n"),
            std::string::npos)
      << text;
  // Section 1 has its side flag at 0, so the first code written is 1. The rest follow in order:
  // auto-align 1 1 3, pass/fail 1 1 4, buffer 1 5, output 1, group 6, absolute 1.
  EXPECT_NE(text.find("  1 1 1 3 1 1 4 1 5 1 6 1 \r\n0.12500\r\n0.03000\r\n0\r\n"), std::string::npos) << text;
  // The number takes 7 characters, so CR sits at offset 7 and LF at offset 8.
  EXPECT_EQ(text.find('\n', text.find("0.12500")) - text.find("0.12500"), 8u) << "CR LF after each line";

  // With the sets freed and the setting cleared, the values checked below can only have come from
  // the file.
  APF_FreeControlSectionSets();
  settings.hideAllSections = 0;
  APF_SetSettings(settings);
  ASSERT_EQ(Read(path), 1);
  const ControlSectionSet* b = APF_GetControlSections();
  ASSERT_EQ(b->count, 2);
  EXPECT_FLOAT_EQ(b->location[0].y, -3.5f);
  EXPECT_FLOAT_EQ(b->negativeTolerance[0], -0.02f);
  EXPECT_FLOAT_EQ(b->orientation[0], 135.5f);
  EXPECT_EQ(b->deviationOnPositiveSide[0], 1);
  EXPECT_EQ(b->deviationOnPositiveSide[1], 0);
  EXPECT_EQ(b->alignDatum[1], 3);
  EXPECT_EQ(b->passFailDatum[1], 4);
  EXPECT_EQ(b->imageBufferNumber[1], 5);
  EXPECT_EQ(b->dataGroup[1], 6);
  EXPECT_EQ(b->absoluteValue[1], 1);
  EXPECT_FLOAT_EQ(b->defaultPositiveTolerance, 0.125f);
  EXPECT_EQ(b->defaultDeviationOnPositiveSide, 0) << "the default side is stored as it is";
  EXPECT_EQ(b->defaultDataGroup, 12);
  EXPECT_EQ(b->defaultImageBufferNumber, 2);
  EXPECT_EQ(b->defaultAbsoluteValue, 1);
  EXPECT_EQ(APF_GetSettings().hideAllSections, 1);
}

TEST_F(ApfFileOnDisk, AFailedWriteSaysSoAndKeepsTheOldFile) {
  const std::string path = Write("kept.APF", "old contents");
  plat::test::Answer("messagebox", 1);
  EXPECT_EQ(APF_WriteApfFile(main, Utf8ToUtf16(path).c_str()), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Auto pass/fail data memory structures do not exist"});
  // The first write fails for want of any sets; creating one removes that cause, so the second
  // failure comes from the save itself.
  ASSERT_EQ(APF_CreateControlSectionSets(main, 1), 1);
  // The temporary vanishes before it replaces the file.
  plat::SetSafeSaveHookForTest([](const std::string& tmp) { std::filesystem::remove(tmp); });
  plat::test::Answer("messagebox", 1);
  EXPECT_EQ(APF_WriteApfFile(main, Utf8ToUtf16(path).c_str()), 0);
  // Cleared at once so that later saves keep their temporary file.
  plat::SetSafeSaveHookForTest({});
  // The request list keeps growing within a test, so the box of the second failure is at index 1.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, "Cannot open file " + path);
  EXPECT_EQ(Boxes()[1].caption, "ERROR!");
  EXPECT_EQ(Slurp(path), "old contents");
}

TEST_F(ApfFileOnDisk, LoadingADrawingReadsItsCompanionWhateverItsCase) {
  Write("a.apf", Header("17.06") + "1\n1 2 0.1 0.1 0 0 1 0 1 1 0 1 0 0 0 1 0 \n0.03\n0.03\n1\n1\n0\n1\n1\n0\n1\n0\n1\n0\n"
                                   "0\n0\n0\n0\n");
  const std::u16string dxf = Utf8ToUtf16((root / "a.dxf").string());
  APF_LoadControlSectionsForDrawing(main, dxf.c_str());
  ASSERT_NE(APF_GetControlSections(), nullptr);
  EXPECT_EQ(APF_GetControlSections()->count, 1);
  EXPECT_EQ(APF_GetControlSectionFilePath(), Utf8ToUtf16((root / "a.APF").string())) << "writes use the derived name";

  // No companion: empty sets.
  APF_LoadControlSectionsForDrawing(main, Utf8ToUtf16((root / "b.dxf").string()).c_str());
  EXPECT_EQ(APF_GetControlSections()->count, 0);

  // A path of four characters gives no companion at all; a write for that
  // drawing names the drawing and writes nothing.
  Write("x.APF", Header("17.06") + "5\n");
  APF_LoadControlSectionsForDrawing(main, u"x.dx");
  EXPECT_EQ(APF_GetControlSections()->count, 0);
  EXPECT_TRUE(APF_GetControlSectionFilePath().empty());
  EXPECT_TRUE(BoxTexts().empty());
  plat::test::Answer("messagebox", 1);
  // The path passed in is empty, so the x.dx in the message must come from the drawing remembered
  // by the load.
  EXPECT_EQ(APF_WriteApfFile(main, APF_GetControlSectionFilePath().c_str()), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Cannot open file x.dx"});
}

}  // namespace
}  // namespace app
