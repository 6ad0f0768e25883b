// The editing commands and the record copy: insert, delete, quick buttons,
// block copy, and records that keep owning their images and point series.
#include <cstring>

#include "fixture.h"
#include "runtime/editing.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/program_file.h"
#include "runtime/step_block.h"
#include "runtime/step_copy.h"
#include "runtime/toolbox_window.h"

namespace app {
namespace {

// Drives the step editing commands against the one global program, then checks step names, count,
// cursor, unsaved flag and the boxes shown. Numbered fills the program through Name, while Names
// and Block read it back as a list of names or as the text a record is saved as. Image and
// FirstByte make and identify pictures for the ownership test. The helpers take step numbers from
// 1, whereas the steps array is indexed from 0. Answers to message boxes and handlers for dialogs
// have to be set up before the command that opens them is called.
void Name(int step, const std::string& name, int kind = kStepImageCapture) {
  ProgTbxStepRecord& r = ProgTbx_Program().steps[static_cast<size_t>(step - 1)];
  r.kind = kind;
  // Clearing both arrays first provides the terminator that the memcpy leaves out, and removes the
  // tail of a longer earlier name.
  r.name.fill(0);
  r.displayName.fill(0);
  std::memcpy(r.name.data(), name.data(), name.size());
  const std::u16string wide = Utf8ToUtf16(name);
  for (size_t i = 0; i < wide.size(); ++i) r.displayName[i] = wide[i];
}

std::string NameOf(int step) { return ProgTbx_Program().steps[static_cast<size_t>(step - 1)].name.data(); }

// Every field of a record as the program file writes it.
std::string Block(const ProgTbxStepRecord& record) {
  StepWideValues wide;
  StepIo io{const_cast<ProgTbxStepRecord&>(record), wide};
  std::string out, error;
  // ASSERT_TRUE cannot be used in a function that returns a value, so a failed write is recorded
  // and the function still returns.
  EXPECT_TRUE(ProgFile_WriteStepBlock(out, io, &error)) << error;
  return out;
}

// Steps named "s1".."sN" with distinct settings.
void Numbered(int count) {
  ProgTbxProgram& p = ProgTbx_Program();
  for (int s = 1; s <= count; ++s) {
    // Kinds cycle through 1 to 4, so steps 1 to 5 get 2, 3, 4, 1, 2. The capture mode is 100 plus
    // the step number, which shows later whether a step's settings moved together with its name.
    Name(s, "s" + std::to_string(s), s % 4 + 1);
    p.steps[static_cast<size_t>(s - 1)].settings.capture.captureMode = 100 + s;
  }
  // Records behind the new count keep whatever they held before.
  p.stepCount = count;
}

// Stops at stepCount, so comparing the list also checks the number of steps.
std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (int s = 1; s <= ProgTbx_Program().stepCount; ++s) out.push_back(NameOf(s));
  return out;
}

ImageBuffer* Image(int value) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(8, 6, &st);
  EXPECT_EQ(st, 0);
  // Three bytes per pixel, all of the same value, so a single byte is enough for FirstByte to tell
  // images apart.
  std::vector<unsigned char> pixels(8 * 6 * 3, static_cast<unsigned char>(value));
  EXPECT_EQ(NXR_SetImageData(image, pixels.data(), 8, 6), 0);
  return image;
}

int FirstByte(ImageBuffer* image) {
  std::vector<unsigned char> pixels(8 * 6 * 3);
  EXPECT_EQ(NXR_GetImageData(image, pixels.data(), 8, 6), 0);
  return pixels[0];
}

using EditingTest = RuntimeTest;

TEST_F(EditingTest, InsertDuplicatesTheCurrentStepAndKeepsTheCursor) {
  Numbered(5);
  ProgTbx_Program().currentStep = 3;
  ASSERT_EQ(ProgTbx_InsertStep(main), 1);
  EXPECT_THAT(Names(), ::testing::ElementsAre("s1", "s2", "s3", "s3", "s4", "s5"));
  // Equal names alone would not show that the settings were duplicated too; the saved form covers
  // both.
  EXPECT_EQ(Block(ProgTbx_Program().steps[2]), Block(ProgTbx_Program().steps[3]));
  EXPECT_EQ(ProgTbx_Program().currentStep, 3);
  EXPECT_EQ(ProgTbx_Program().unsaved, 1);

  MakeProgram(0, kStepImageCapture);
  ASSERT_EQ(ProgTbx_InsertStep(main), 1);
  EXPECT_EQ(ProgTbx_Program().stepCount, 1) << "an empty program gets its first step";

  MakeProgram(kMaxSteps, kStepImageCapture);
  plat::test::Answer("messagebox", 1);
  EXPECT_EQ(ProgTbx_InsertStep(main), 0);
  EXPECT_EQ(ProgTbx_Program().stepCount, kMaxSteps);
  // Boxes gathers the requests of the whole test, so a size of 1 also shows that the two
  // successful inserts asked nothing.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, kTooManySteps);
}

TEST_F(EditingTest, DeleteMovesStepsUpAndFollowsTheEnd) {
  Numbered(5);
  ProgTbxProgram& p = ProgTbx_Program();
  p.currentStep = 2;
  ProgTbx_DeleteStep(main);
  EXPECT_THAT(Names(), ::testing::ElementsAre("s1", "s3", "s4", "s5"));
  // 103 was given to step 3, so its settings moved up along with its name.
  EXPECT_EQ(p.steps[1].settings.capture.captureMode, 103);
  EXPECT_EQ(p.steps[4].name[0], 0) << "the record behind the last step is reset";

  Numbered(5);
  p.currentStep = 5;
  // Step 5 is both current and first visible; once it is gone, both must fall back to 4 or they
  // would point behind the end.
  p.firstVisibleStep = 5;
  ProgTbx_DeleteStep(main);
  EXPECT_EQ(p.currentStep, 4);
  EXPECT_EQ(p.firstVisibleStep, 4);

  Numbered(1);
  p.currentStep = 1;
  // A file name is set so that its removal can be seen: deleting the only step leaves an empty,
  // unnamed program that does not count as unsaved.
  ProgTbx_SetProgramFileName("/tmp/one.prg");
  ProgTbx_DeleteStep(main);
  EXPECT_EQ(p.stepCount, 0);
  EXPECT_EQ(p.unsaved, 0);
  EXPECT_EQ(ProgTbx_ProgramFileName(), "");

  // Even when there is nothing to delete, the command clears the unsaved flag after its box.
  p.unsaved = 1;
  plat::test::Answer("messagebox", 1);
  ProgTbx_DeleteStep(main);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "There is no data to delete!");
  EXPECT_EQ(Boxes()[0].caption, "Cannot Delete...");
  EXPECT_EQ(p.unsaved, 0);
}

TEST_F(EditingTest, QuickButtonBelowTheEndExtendsTheProgramAndOpensTheSelector) {
  int selectorFor = 0;
  // The handler runs inside the QuickButton call, so it notes the current step while the selector
  // is open and then cancels it to let the call return.
  plat::test::OnDialog(kSelectorDialog, [&](plat::Window* d) {
    selectorFor = ProgTbx_Program().currentStep;
    plat::test::Click(plat::test::Control(d, plat::kIdCancel));
  });
  // Buttons count from 0 below the first visible step: 1 + 3 gives step 4, and the missing steps
  // before it are created as well.
  ProgTbx_QuickButton(main, 3);
  EXPECT_THAT(Names(), ::testing::ElementsAre("Step 1", "Step 2", "Step 3", "Step 4"));
  EXPECT_EQ(ProgTbx_Program().steps[2].settings.shared.label.text, "Step 3") << "labels follow the new names";
  EXPECT_EQ(selectorFor, 4);
  EXPECT_EQ(ProgTbx_Program().unsaved, 1);

  // With the last possible step at the top, button 1 would mean kMaxSteps + 1, which is refused
  // without adding anything.
  ProgTbx_Program().firstVisibleStep = kMaxSteps;
  plat::test::Answer("messagebox", 1);
  ProgTbx_QuickButton(main, 1);
  EXPECT_EQ(ProgTbx_Program().stepCount, 4) << "no step past 2000";
  EXPECT_EQ(Boxes().back().text, kTooManySteps);
}

TEST_F(EditingTest, BlockCopyChecksInOrder) {
  struct Case {
    // The values are first line, last line, number of copies and target line.
    StepBlockCopy copy;
    const char* refusal;
  } cases[] = {
      {{2, 3, 2, 6}, ""},
      {{1, 2, 1, 4}, ""},
      {{2, 4, 1, 4}, "You cannot overwrite the lines in the source bloc"},
      {{4, 5, 2, 1}, "You cannot overwrite the lines in the source bloc"},
      {{0, 2, 1, 6}, "First line to copy must be greater or equal to 1\nand less than or equal to 5"},
      {{1, 6, 1, 6}, "Last line to copy must be greater or equal to 1\nand less than or equal to 5"},
      {{3, 2, 1, 6}, "First line to copy cannot be greater than\nLast line to copy"},
      {{1, 1, 0, 6}, "Number of copies must be greater or equal to 1"},
      {{1, 1, 1, 7}, "Copy to line value cannot be greater than 6"},
      {{1, 5, 400, 6}, kTooManySteps},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProgTbx_CheckStepBlockCopy(c.copy, 5), c.refusal)
        << c.copy.first << "-" << c.copy.last << " x" << c.copy.copies << " to " << c.copy.target;
}

TEST_F(EditingTest, BlockCopyRepeatsTheBlockBehindTheProgram) {
  Numbered(5);
  // Two copies of the two-line block fill steps 6 to 9, so index 5 must match index 1 and index 8
  // must match index 2.
  ASSERT_EQ(ProgTbx_CopyStepBlock(main, {2, 3, 2, 6}), 1);
  EXPECT_THAT(Names(), ::testing::ElementsAre("s1", "s2", "s3", "s4", "s5", "s2", "s3", "s2", "s3"));
  const auto& s = ProgTbx_Program().steps;
  EXPECT_EQ(Block(s[5]), Block(s[1]));
  EXPECT_EQ(Block(s[8]), Block(s[2]));
}

TEST_F(EditingTest, CopyDialogAsksBeforeOverwritingAndRefusesTheSourceBlock) {
  Numbered(5);
  plat::test::OnDialog(kCopyDialog, [](plat::Window* d) {
    using plat::test::Control;
    // The dialog proposes the line behind the last step, here 5 + 1.
    EXPECT_EQ(plat::test::Text(Control(d, kCopyTarget)), "6");
    plat::test::Type(Control(d, kCopyFirst), "2");
    plat::test::Type(Control(d, kCopyLast), "4");
    plat::test::Type(Control(d, kCopyTarget), "4");
    // Each answer is queued just before the click that needs it.
    plat::test::Answer("messagebox", 1);
    plat::test::Click(Control(d, plat::kIdOk));  // refused: stays open
    plat::test::Type(Control(d, kCopyFirst), "1");
    plat::test::Type(Control(d, kCopyLast), "2");
    plat::test::Answer("messagebox", plat::kIdNo);
    plat::test::Click(Control(d, plat::kIdOk));  // No: stays open
    plat::test::Answer("messagebox", plat::kIdYes);
    plat::test::Click(Control(d, plat::kIdOk));
  });
  ProgTbx_ShowCopyDialog(main);
  const auto boxes = Boxes();
  // One refusal and two questions, since the overwrite question comes again after the No.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text, "You cannot overwrite the lines in the source bloc");
  EXPECT_EQ(boxes[1].text, "You are about to overwrite some lines in the program.\nDo you want to proceed?");
  EXPECT_THAT(Names(), ::testing::ElementsAre("s1", "s2", "s3", "s1", "s2"));
}

TEST_F(EditingTest, CopiedRecordsOwnTheirImagesAndPoints) {
  ProgTbxProgram& p = ProgTbx_Program();
  ProgTbxStepRecord& source = p.steps[0];
  source.patterns.alignPattern1 = Image(77);
  source.patterns.invariantPattern = Image(12);
  ASSERT_EQ(ProgTbx_AllocatePointSeries(source.points, 5), 1);
  for (int r = 0; r < 5; ++r)
    for (int a = 0; a < kPointSeriesAxes; ++a) source.points.rows[r][a] = static_cast<float>(r * 100 + a);
  ProgTbxStepRecord& destination = p.steps[1];
  // Gives the destination an image of its own, to check that copying an empty slot clears it
  // instead of leaving the old picture.
  destination.patterns.fbPattern = Image(3);  // the source has none there

  ProgTbx_CopyStepRecord(destination, source);
  ASSERT_NE(destination.patterns.alignPattern1, nullptr);
  // Different pointers prove separate buffers; sharing one would leave the copy dangling once the
  // source is reset.
  EXPECT_NE(destination.patterns.alignPattern1, source.patterns.alignPattern1);
  EXPECT_NE(destination.patterns.invariantPattern, source.patterns.invariantPattern);
  EXPECT_EQ(destination.patterns.fbPattern, nullptr);
  ASSERT_EQ(destination.points.rowCount, 5);
  EXPECT_NE(destination.points.rows, source.points.rows);
  // Row 4, axis 19 was filled with 4 * 100 + 19.
  EXPECT_EQ(destination.points.rows[4][19], 419.0f);
  EXPECT_EQ(Block(destination), Block(source));

  // Destroying the source's buffers leaves the copy whole (ASan watches).
  ProgTbx_ResetStepRecord(&source, 1);
  EXPECT_EQ(FirstByte(destination.patterns.alignPattern1), 77);
  EXPECT_EQ(destination.points.rows[2][3], 203.0f);
  ProgTbx_ResetStepRecord(&destination, 1);
}

TEST_F(EditingTest, NewAndOpenAskBeforeDroppingUnsavedData) {
  Numbered(3);
  ProgTbx_Program().unsaved = 1;
  plat::test::Answer("messagebox", plat::kIdNo);
  ProgTbx_NewCommand(main);
  EXPECT_EQ(ProgTbx_Program().stepCount, 3);
  EXPECT_EQ(Boxes().back().text, "There is unsaved program data.\nAre you sure that you want to continue?");
  EXPECT_EQ(Boxes().back().caption, "Confirm");

  // Open has its own wording for the question, and No ends the command here as well.
  plat::test::Answer("messagebox", plat::kIdNo);
  ProgTbx_OpenCommand(main);
  EXPECT_EQ(Boxes().back().text,
            "You have some unsaved Program data.\nIf you continue it will be lost.\nAre you sure that you want to "
            "continue?");

  plat::test::Answer("messagebox", plat::kIdYes);
  ProgTbx_NewCommand(main);
  EXPECT_EQ(ProgTbx_Program().stepCount, 0);
  EXPECT_EQ(ProgTbx_Program().unsaved, 0);
}

TEST_F(EditingTest, SaveWithoutAFileNameWorksAsSaveAsAndAFailedWriteKeepsTheFlag) {
  Numbered(2);
  ProgTbx_ClearProgramFileName();
  ProgTbx_Program().unsaved = 1;
  plat::test::Answer("save", 0);  // the Save As dialog cancelled
  ProgTbx_SaveCommand(main);
  // With no file name, the last request must be the save dialog; cancelling it leaves the data
  // unsaved.
  ASSERT_FALSE(plat::test::Requests().empty());
  EXPECT_EQ(plat::test::Requests().back().kind, "save");
  EXPECT_EQ(ProgTbx_Program().unsaved, 1);

  // The folder does not exist, so the write fails; both the flag and the name must survive so that
  // the user can try again.
  ProgTbx_SetProgramFileName("/no/such/folder/p.prg");
  plat::test::Answer("messagebox", 1);
  ProgTbx_SaveCommand(main);
  EXPECT_EQ(ProgTbx_Program().unsaved, 1);
  EXPECT_EQ(ProgTbx_ProgramFileName(), "/no/such/folder/p.prg");
  ProgTbx_ClearProgramFileName();
}

}  // namespace
}  // namespace app
