// The ".EBA" file against the fixtures of scripts/eba_fixtures.py (an
// independent writer): the writer's bytes, the versions, every refusal,
// the cross-section block, the text layout and cut files.
#include <cmath>
#include <cstring>
#include <limits>

#include "apf/eba_blocks.h"
#include "apf/eba_file.h"
#include "entity_fixture.h"
#include "platform/files.h"

namespace app::ebatest {
namespace {

using EbaFileTest = EntityFixture;

// Checks that the entity pass/fail settings survive the trip between the global data and a file on
// disk, and how damaged input ends. The usual path stores fixture bytes in a file, sometimes
// patched at a fixed offset, reads them against a drawing with a known number of lines, and then
// compares the global data, the read flags and the message box texts. Data, flags and label
// settings outlive a single read, so some tests reset or preset them where a stale value could
// pass. The last test drives the two low-level cursors directly, without the fixture.
constexpr size_t kFirstRecord = 146;  // header and counts of this version
// Records lie back to back, and a line that is not selected has one too. The 26 four-byte settings
// therefore start at 146 + 80 * lines: 226 for one line, 306 for two.
constexpr size_t kRecordBytes = 80;
constexpr const char* kLineCountMessage =
    "The number of line entities in the Entity-Based Auto Pass/Fail\ndata file does not match the DXF file's "
    "contents.";

// Patches four bytes in place, so the length of the file stays the same. Nothing checks the range:
// at + 4 must not exceed bytes->size().
void PutInt(std::string* bytes, size_t at, std::int32_t v) { std::memcpy(bytes->data() + at, &v, 4); }
void PutFloat(std::string* bytes, size_t at, float v) { std::memcpy(bytes->data() + at, &v, 4); }

// Saves whatever the global entity data and label settings hold at this moment. The result is 1 on
// success and 0 on failure.
int WriteCurrent(const std::string& path) { return APF_WriteEbaFile(nullptr, Utf8ToUtf16(path).c_str()); }

TEST_F(EbaFileTest, OneLineNothingSelectedIsTheIndependentWritersBytes) {
  const Drawing drawing(1);
  ASSERT_EQ(APF_CreateEntityData(nullptr, drawing.get()), 1);
  const std::string path = (root / "one.EBA").string();
  ASSERT_EQ(WriteCurrent(path), 1);
  const std::string written = Bytes(path);
  // 146 for header and counts, 80 for the one record and 26 * 4 = 104 for the settings make 330;
  // the remaining 80 bytes follow the settings.
  EXPECT_EQ(written.size(), 410u);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both binary strings on a mismatch.
  EXPECT_TRUE(written == Fixture("one_line.EBA"));
  EXPECT_TRUE(Boxes().empty()) << BoxTexts();
}

TEST_F(EbaFileTest, AFileReadAndWrittenAgainKeepsItsBytes) {
  const Drawing drawing(2);
  ASSERT_EQ(Read(Write("in.EBA", Fixture("two_lines.EBA")), drawing), 1);
  const EntityPassFailData& d = *APF_GetEntityData();
  EXPECT_EQ(d.selectedCount, 1);
  EXPECT_FLOAT_EQ(d.lineRecords[0].negativeTolerance, 0.04f);
  EXPECT_FLOAT_EQ(d.lineRecords[0].markerAngle, 90.0f);
  EXPECT_EQ(APF_ToothCheckerLabelSettings().labelText, u"Bore");
  // This fixture carries no cross-section block, so the flag has to stay 0 even though the read
  // succeeds.
  EXPECT_EQ(APF_CrossSectionsReadFromFile(), 0);
  const std::string path = (root / "out.EBA").string();
  ASSERT_EQ(WriteCurrent(path), 1);
  EXPECT_TRUE(Bytes(path) == Fixture("two_lines.EBA"));
  EXPECT_TRUE(Boxes().empty()) << BoxTexts();
}

// The rule is one-sided: older versions are read, while one newer than the program is refused with
// a message and replaced by fresh data that fits the drawing.
TEST_F(EbaFileTest, VersionsDecideTheCountsAndWhatIsRead) {
  struct Case {
    const char* file;
    int result;
    bool refused;
  };
  for (const Case& c : {Case{"one_line.EBA", 1, false}, Case{"one_line_v1660.EBA", 1, false},
                        Case{"one_line_v0950.EBA", 1, false}, Case{"one_line_v1707.EBA", 0, true}}) {
    SCOPED_TRACE(c.file);
    // Restarting the responder gives each case its own list of boxes; otherwise the text of one
    // case would count in the next. Its callback turns a complaint of the responder into a test
    // failure.
    plat::test::DisableResponder();
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    plat::test::Answer("messagebox", plat::kIdOk);
    const Drawing drawing(1);
    EXPECT_EQ(Read(Write(c.file, Fixture(c.file)), drawing), c.result);
    ASSERT_EQ(APF_HasEntityData(), 1);  // fresh data after a refusal
    EXPECT_EQ(APF_GetEntityData()->lineCount, 1);
    // A refused version leaves the flag at 0, unlike a refused line count or a cut block, which
    // leave it at 1.
    EXPECT_EQ(APF_EntityDataReadFromFile(), c.refused ? 0 : 1);
    if (c.refused) {
      EXPECT_EQ(BoxTexts(),
                "[Invalid Program File] The Auto Pass/Fail Control Section settings file cannot be read.\nIt was "
                "created using a more recent version\nof Quarnel(r) ZoZuza than the one that you are currently "
                "running.\n");
    } else {
      EXPECT_TRUE(Boxes().empty()) << BoxTexts();
    }
    // The flag is global. Cleared here, a 1 from this case cannot stand in for the result of the
    // next one.
    APF_SetEntityDataReadFromFile(0);
  }
}

TEST_F(EbaFileTest, ShortAndMissingFilesGiveFreshData) {
  const Drawing drawing(1);
  const std::string small = Write("small.EBA", "Binar");
  // Even when the read fails, entity data must exist afterwards, so callers can use it without a
  // null check on this path.
  EXPECT_EQ(Read(small, drawing), 0);
  EXPECT_EQ(APF_HasEntityData(), 1);
  const std::string missing = (root / "missing.EBA").string();
  EXPECT_EQ(Read(missing, drawing), 0);
  EXPECT_EQ(APF_HasEntityData(), 1);
  // A file that ends inside its header: fresh data, nothing said.
  EXPECT_EQ(Read(Write("header.EBA", Fixture("one_line.EBA").substr(0, 90)), drawing), 0);
  EXPECT_EQ(APF_HasEntityData(), 1);
  EXPECT_EQ(APF_EntityDataReadFromFile(), 0);
  // Three reads failed but only two boxes appear: the five-byte file and the missing one differ in
  // their code, and the file cut at byte 90 adds nothing.
  EXPECT_EQ(BoxTexts(), "[ERROR!] Cannot open file " + small + " code:5\n[ERROR!] Cannot open file " + missing +
                            " code:1\n");
}

TEST_F(EbaFileTest, ACountThatDiffersFromTheDrawingRefusesTheFile) {
  const Drawing drawing(2);
  EXPECT_EQ(Read(Write("count.EBA", Fixture("two_lines_count3.EBA")), drawing), 0);
  EXPECT_EQ(BoxTexts(), std::string("[ERROR!] ") + kLineCountMessage + "\n");
  ASSERT_EQ(APF_HasEntityData(), 1);
  EXPECT_EQ(APF_GetEntityData()->selectedCount, 0);
  // The flag is 1 although the read returned 0 and the data is fresh. It does not mean success;
  // only the return value does.
  EXPECT_EQ(APF_EntityDataReadFromFile(), 1);
}

TEST_F(EbaFileTest, ANegativeSelectedCountIsRefused) {
  std::string bytes = Fixture("two_lines.EBA");
  // Offset 106 lies in the counts ahead of the first record and holds the number of selected
  // entities. The line count still matches the drawing, so the refusal can only come from this
  // value.
  PutInt(&bytes, 106, -2);
  const Drawing drawing(2);
  EXPECT_EQ(Read(Write("negative.EBA", bytes), drawing), 0);
  EXPECT_EQ(BoxTexts(), "[ERROR!] Entity-based auto Pass/Fail data: Invalid number of selected entities.\n");
  EXPECT_EQ(APF_GetEntityData()->selectedCount, 0);
}

TEST_F(EbaFileTest, CrossSectionsFromTheFileSelectEveryRecordWithFixedSettings) {
  const Drawing drawing(2);
  ASSERT_EQ(Read(Write("cad.EBA", Fixture("two_lines_cad.EBA")), drawing), 1);
  EXPECT_TRUE(Boxes().empty()) << BoxTexts();
  EXPECT_EQ(APF_CrossSectionsReadFromFile(), 1);
  EXPECT_EQ(APF_AreTolerancesReadIn(), 1);
  const EntityPassFailData& d = *APF_GetEntityData();
  // Both records end up selected in index order, and their tolerances, spacing and marker settings
  // are the same fixed values for each.
  EXPECT_EQ(d.selectedCount, 2);
  for (int i = 0; i < 2; ++i) {
    const EntityPassFailRecord& r = d.lineRecords[i];
    EXPECT_EQ(r.selected, 1);
    EXPECT_EQ(r.selectionOrder, i);
    EXPECT_FLOAT_EQ(r.positiveTolerance, 0.01f);
    EXPECT_FLOAT_EQ(r.endNegativeTolerance, 0.01f);
    EXPECT_FLOAT_EQ(r.decimation, 1.0f);
    EXPECT_EQ(r.outOfSpecPercent, 0);
    EXPECT_EQ(r.markerAngle, 0);
  }
  ASSERT_EQ(d.lineRecords[0].crossSectionCount, 2);
  ASSERT_EQ(d.lineRecords[1].crossSectionCount, 1);
  const EntityCrossSection& second = d.lineRecords[0].crossSections[1];
  EXPECT_FLOAT_EQ(second.nominalX, 9.0f);
  // The three flags are independent to a reader: a valid positive side does not make the whole
  // band valid when the negative side is missing.
  EXPECT_EQ(second.positiveBandValid, 1);
  EXPECT_EQ(second.negativeBandValid, 0);
  EXPECT_EQ(second.bandValid, 0);
  EXPECT_EQ(d.lineRecords[0].crossSections[0].bandValid, 1);
  EXPECT_FLOAT_EQ(d.lineRecords[1].crossSections[0].positiveBandVector.y, -0.3f);

  // Written back: the same block, twice the same bytes; 4 x records + 60 x sections.
  const std::string a = (root / "a.EBA").string(), b = (root / "b.EBA").string();
  ASSERT_EQ(WriteCurrent(a), 1);
  ASSERT_EQ(WriteCurrent(b), 1);
  EXPECT_TRUE(Bytes(a) == Bytes(b));
  // Offset of the block with two lines: 146 + 160 + 104 = 410. It sits directly behind the last
  // setting.
  const size_t block = kFirstRecord + 2 * kRecordBytes + 26 * 4;
  const size_t length = 4 * 2 + 60 * 3;
  // Two counts and three sections take 8 + 180 = 188 bytes. The sum 410 + 80 is a two-line file
  // without a block, so the whole file has 678 bytes.
  EXPECT_EQ(Bytes(a).size(), 410 + 80 + length);
  EXPECT_TRUE(Bytes(a).substr(block, length) == Fixture("two_lines_cad.EBA").substr(block, length));
}

TEST_F(EbaFileTest, ACutBlockIsReportedOnceAndLeavesNoRecordWithCrossSections) {
  const size_t block = kFirstRecord + 2 * kRecordBytes + 26 * 4;
  // Cut inside the counts, and inside the cross section of the second record.
  for (size_t end : {block + 6, block + 8 + 120 + 30}) {
    SCOPED_TRACE(end);
    plat::test::DisableResponder();
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    plat::test::Answer("messagebox", plat::kIdOk);
    // Cleared because the flag is global and the check below expects 0 after a failed block.
    APF_SetCrossSectionsReadFromFile(0);
    const Drawing drawing(2);
    EXPECT_EQ(Read(Write("cut.EBA", Fixture("two_lines_cad.EBA").substr(0, end)), drawing), 0);
    EXPECT_EQ(BoxTexts(), "[ERROR!] Memory access violation caught while reading .eba file.\n");
    // The block is all or nothing: with the second cut record 0 was complete in the file, yet it
    // must lose its sections too.
    for (const EntityPassFailRecord& r : APF_GetEntityData()->lineRecords) {
      EXPECT_EQ(r.crossSectionsValid, 0);
      EXPECT_EQ(r.crossSectionCount, 0);
    }
    EXPECT_EQ(APF_CrossSectionsReadFromFile(), 0);
    EXPECT_EQ(APF_EntityDataReadFromFile(), 1);
  }
}

TEST_F(EbaFileTest, BlockCountsTheFileCannotHoldAreRefusedBeforeAllocating) {
  const size_t block = kFirstRecord + 2 * kRecordBytes + 26 * 4;
  for (std::int32_t count : {std::numeric_limits<std::int32_t>::max(), -1, 4}) {
    SCOPED_TRACE(count);
    plat::test::DisableResponder();
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    plat::test::Answer("messagebox", plat::kIdOk);
    std::string bytes = Fixture("two_lines_cad.EBA");
    // Replaces the count of the second record; the first keeps its 2. A count of 4 makes six
    // sections, or 360 bytes, more than the file has left. The largest int times 60 does not fit
    // in 32 bits, so a size check in int would overflow.
    PutInt(&bytes, block + 4, count);
    const Drawing drawing(2);
    EXPECT_EQ(Read(Write("counts.EBA", bytes), drawing), 0);
    EXPECT_EQ(BoxTexts(), "[ERROR!] Memory access violation caught while reading .eba file.\n");
    for (const EntityPassFailRecord& r : APF_GetEntityData()->lineRecords) EXPECT_EQ(r.crossSectionsValid, 0);
  }
}

TEST_F(EbaFileTest, AnOverlongTextEndsTheReadSilentlyKeepingWhatWasRead) {
  std::string bytes = Fixture("one_line_name5000.EBA");
  ASSERT_EQ(bytes.size(), 400u);
  // With one record the settings start at 146 + 80 = 226, and the first of them is the default
  // positive tolerance. It comes before the text, so it shows that values read earlier are kept.
  PutFloat(&bytes, kFirstRecord + kRecordBytes, 0.07f);  // item 1
  const Drawing drawing(1);
  EXPECT_EQ(Read(Write("name.EBA", bytes), drawing), 0);
  EXPECT_TRUE(Boxes().empty()) << BoxTexts();
  EXPECT_FLOAT_EQ(APF_GetEntityData()->defaultPositiveTolerance, 0.07f);
  EXPECT_TRUE(APF_GetEntityData()->edgePointFileName.empty());

  // The name fits the file but not its room of 1023 bytes.
  std::string room = Fixture("one_line.EBA").substr(0, 334);
  // Adds 4 bytes for the length, 1024 for the name and 64 more, so the read cannot fail merely by
  // reaching the end of the file. The length set next is one above the limit.
  room.resize(room.size() + 4 + 1024 + 64, 'n');
  PutInt(&room, 334, 1024);
  EXPECT_EQ(Read(Write("room.EBA", room), drawing), 0);
  EXPECT_TRUE(Boxes().empty()) << BoxTexts();
}

TEST_F(EbaFileTest, ASpacingBelowOnePixelBecomesOne) {
  // NaN needs its own case: each ordered comparison with it is false, so a plain test for "less
  // than 1" would let it through.
  for (float decimation : {0.5f, 0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
    std::string bytes = Fixture("one_line.EBA");
    // The spacing is at byte 32 of a record, here offset 178 of the file.
    PutFloat(&bytes, kFirstRecord + 32, decimation);
    const Drawing drawing(1);
    ASSERT_EQ(Read(Write("spacing.EBA", bytes), drawing), 1);
    EXPECT_EQ(APF_GetEntityData()->lineRecords[0].decimation, 1.0f) << decimation;
  }
}

TEST_F(EbaFileTest, TheLabelIsStoredWithoutItsOuterBlanksAndCutAt80Bytes) {
  const Drawing drawing(1);
  ASSERT_EQ(APF_CreateEntityData(nullptr, drawing.get()), 1);
  APF_ToothCheckerLabelSettings().labelText = u"  Root depth  ";
  const std::string path = (root / "label.EBA").string();
  ASSERT_EQ(WriteCurrent(path), 1);
  const std::string bytes = Bytes(path);
  EXPECT_EQ(bytes.size(), 410u + 10);
  // The label is stored as a four-byte length, lowest byte first, and then its text. The explicit
  // size of 14 (4 + 10) is needed because the literal contains zero bytes, at which the string
  // would otherwise end.
  EXPECT_NE(bytes.find(std::string("\x0a\0\0\0Root depth", 14)), std::string::npos);
  // Without this reset the label would still be in memory, and the check after the read would pass
  // even if nothing came from the file.
  APF_ResetToothCheckerLabelSettings();
  ASSERT_EQ(Read(path, drawing), 1);
  EXPECT_EQ(APF_ToothCheckerLabelSettings().labelText, u"Root depth");

  // 79 ASCII characters and a two-byte one: the cut keeps whole characters.
  APF_ToothCheckerLabelSettings().labelText = std::u16string(79, u'a') + u"\u00e9";
  // In UTF-8 this label takes 79 + 2 = 81 bytes. A cut at exactly 80 would leave half of the last
  // character, so all of it is dropped.
  ASSERT_EQ(WriteCurrent(path), 1);
  ASSERT_EQ(Read(path, drawing), 1);
  EXPECT_EQ(APF_ToothCheckerLabelSettings().labelText, std::u16string(79, u'a'));
}

TEST_F(EbaFileTest, WriterFailuresKeepTheOldFile) {
  const std::string path = (root / "keep.EBA").string();
  // Must run before any data is created, since it expects the message about missing data
  // structures.
  EXPECT_EQ(WriteCurrent(path), 0);  // no data
  const Drawing drawing(1);
  ASSERT_EQ(APF_CreateEntityData(nullptr, drawing.get()), 1);
  Write("keep.EBA", "old");
  // The new content never replaces the old file.
  plat::SetSafeSaveHookForTest([](const std::string& tmp) { std::filesystem::remove(tmp); });
  // The hook deletes the temporary file before it can take the place of the old one, so the save
  // fails at its last step.
  EXPECT_EQ(WriteCurrent(path), 0);
  plat::SetSafeSaveHookForTest({});
  EXPECT_EQ(Bytes(path), "old");
  // The parent of this path is an ordinary file, so nothing can be created below it.
  const std::string inFile = (root / "keep.EBA" / "x.EBA").string();
  EXPECT_EQ(WriteCurrent(inFile), 0);
  EXPECT_EQ(BoxTexts(),
            "[Error writing auto pass/fail data to file] Entity-based Auto pass/fail data memory structures do not "
            "exist\n[ERROR!] Cannot open file " + path + "\n[ERROR!] Cannot open file " + inFile + "\n");
}

TEST_F(EbaFileTest, TheTextLayoutOfVersion1370) {
  const Drawing drawing(2);
  const std::string path = Write("old.EBA", Fixture("two_lines_text1370.EBA"));
  // Preset to a value other than the file's, so that the 0.25 checked below can only come from the
  // read.
  APF_ToothCheckerSettings().thresholdCoefficient = 0.9f;
  APF_ToothCheckerLabelSettings().stringVariableNumber = 6;  // no label lines: kept
  EXPECT_EQ(Read(path, drawing), 1);
  EXPECT_TRUE(Boxes().empty()) << BoxTexts();
  EXPECT_EQ(APF_EntityDataReadFromFile(), 1);
  const EntityPassFailData& d = *APF_GetEntityData();
  EXPECT_EQ(d.selectedCount, 1);
  EXPECT_EQ(d.lineRecords[0].selected, 1);
  EXPECT_FLOAT_EQ(d.lineRecords[0].negativeTolerance, 0.04f);
  EXPECT_FLOAT_EQ(d.lineRecords[0].decimation, 2.0f);
  EXPECT_EQ(d.lineRecords[1].selected, 0);
  // Recomputed: the file is older than the stored largest tolerance.
  EXPECT_EQ(d.largestToleranceFound, 1);
  EXPECT_FLOAT_EQ(d.largestTolerance, 0.05f);
  EXPECT_FLOAT_EQ(APF_ToothCheckerSettings().thresholdCoefficient, 0.25f);  // its tooth-checker lines
  EXPECT_EQ(APF_ToothCheckerLabelSettings().stringVariableNumber, 6);
  EXPECT_EQ(APF_AreTolerancesReadIn(), 0);
  EXPECT_EQ(d.cadHideNominal, 0);
}

TEST_F(EbaFileTest, TextFilesThatEndEarlyOrHaveAnotherTitle) {
  const Drawing drawing(2);
  const std::string cut = Write("cut.EBA", Fixture("two_lines_cut.EBA"));
  EXPECT_EQ(Read(cut, drawing), 0);
  // A text file that ends early still counts as read from file, just as a cut binary block does.
  EXPECT_EQ(APF_EntityDataReadFromFile(), 1);
  std::string other = Fixture("two_lines_text1370.EBA");
  // Replaces the first "CAD", which belongs to the title line. Such a file gets an extra line in
  // its message, while one that merely stops after a correct title does not.
  other.replace(other.find("CAD"), 3, "XYZ");
  const std::string title = Write("title.EBA", other);
  EXPECT_EQ(Read(title, drawing), 0);
  const std::string header = Write("header.EBA", "one line\r\nCAD Entity-Based Auto Pass/Fail Data\r\n");
  EXPECT_EQ(Read(header, drawing), 0);
  EXPECT_EQ(APF_HasEntityData(), 1);
  EXPECT_EQ(BoxTexts(), "[ERROR!] Error reading file " + cut + "\n[ERROR!] Error reading file " + title +
                            "\nInvalid entity-based auto Pass/Fail data file header.\n[ERROR!] Error reading file " +
                            header + "\n");
}

TEST_F(EbaFileTest, TheTextBlockRefusesCountsItsLinesCannotHold) {
  // Version 16.90 with the flag line 1 and a count of a million sections.
  std::string text = "Q\r\nCAD Entity-Based Auto Pass/Fail Data\r\n\r\nVersion 16.90\r\n\r\n\r\n0\r\n1\r\n";
  for (int i = 0; i < 8; ++i) text += "0\r\n";
  for (int i = 0; i < 20; ++i) text += "0\r\n";   // the record
  for (int i = 0; i < 25; ++i) text += "0\r\n";   // settings 1 to 25
  // The flag announces a block, then comes the count. No line follows, so a million sections can
  // be refused by comparing the count with the lines left.
  text += "1\r\n1000000\r\n";
  const Drawing drawing(1);
  const std::string path = Write("block.EBA", text);
  EXPECT_EQ(Read(path, drawing), 0);
  EXPECT_EQ(BoxTexts(), "[ERROR!] Error reading file " + path + "\n");
  EXPECT_EQ(APF_GetEntityData()->lineRecords[0].crossSectionsValid, 0);
}

TEST_F(EbaFileTest, TheBlockHoldsACountPerRecordAndTheSectionsOfSelectedOnes) {
  const Drawing drawing(3);
  ASSERT_EQ(APF_CreateEntityData(nullptr, drawing.get()), 1);
  EntityPassFailData* d = APF_GetEntityData();
  d->lineRecords[0].selected = d->lineRecords[1].selected = 1;
  ASSERT_EQ(APF_AllocCrossSections(&d->lineRecords[0], 2), 0);
  ASSERT_EQ(APF_AllocCrossSections(&d->lineRecords[1], 0), 0);
  ASSERT_EQ(APF_AllocCrossSections(&d->lineRecords[2], 4), 0);  // not selected: contributes nothing
  d->lineRecords[0].crossSections[1].negativeTolerance = 0.25f;
  std::string block;
  ASSERT_EQ(APF_WriteCrossSectionBlocks(d, &block), 0);
  // Three counts and the two sections of record 0: 12 + 120 = 132 bytes. Record 2 has four
  // sections but is not selected, so its count is written as 0.
  ASSERT_EQ(block.size(), 4u * 3 + 60 * 2);
  std::int32_t counts[3];
  std::memcpy(counts, block.data(), sizeof counts);
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[1], 0);
  EXPECT_EQ(counts[2], 0);
  float last = 0;
  // The negative tolerance is the last value of a section, so the final four bytes of the block
  // belong to the last section of record 0.
  std::memcpy(&last, block.data() + block.size() - 4, 4);
  EXPECT_FLOAT_EQ(last, 0.25f);
  EXPECT_EQ(APF_WriteCrossSectionBlocks(nullptr, &block), kEbaNoData);

  const Drawing empty;
  ASSERT_EQ(APF_CreateEntityData(nullptr, empty.get()), 1);
  block.clear();
  // A drawing without entities is not an error: the result is 0 and nothing is appended, whereas
  // null data gives kEbaNoData.
  ASSERT_EQ(APF_WriteCrossSectionBlocks(APF_GetEntityData(), &block), 0);
  EXPECT_TRUE(block.empty());
}

TEST(EbaCursors, ReadsStopAtTheEndAndLinesAreCut) {
  const std::string bytes("\x01\x00\x00\x00\x02\x00", 6);
  EbaBytes c(bytes);
  std::int32_t v = 0;
  EXPECT_TRUE(c.ReadInt32(&v));
  EXPECT_EQ(v, 1);
  // Only two of the six bytes are left. A failed read does not touch its output, so v keeps the 1
  // from before.
  EXPECT_FALSE(c.ReadInt32(&v));
  EXPECT_EQ(v, 1);
  std::string t;
  EXPECT_FALSE(c.ReadText(1, &t));  // failed stays failed
  // A fresh cursor, because the failed one would refuse anything and hide whether -1 itself is
  // rejected.
  EbaBytes d(bytes);
  EXPECT_FALSE(d.ReadText(-1, &t));

  EbaLines lines({std::string(1500, '7'), " 42 apples", "-1.5e2", "x"});
  std::string line;
  ASSERT_TRUE(lines.Next(&line));
  EXPECT_EQ(line.size(), kEbaLineRoom);
  // The rest of the overlong line is dropped and not handed out as a line of its own, so this call
  // already gets " 42 apples". Leading blanks and text after the number are ignored.
  ASSERT_TRUE(lines.NextInt(&v));
  EXPECT_EQ(v, 42);
  float f = 0;
  ASSERT_TRUE(lines.NextFloat(&f));
  EXPECT_FLOAT_EQ(f, -150.0f);
  // A line without a number still succeeds and yields 0; only running out of lines makes a read
  // fail.
  ASSERT_TRUE(lines.NextInt(&v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(lines.Next(&line));
}

}  // namespace
}  // namespace app::ebatest
