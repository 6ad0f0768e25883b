// The barcode steps: readings of generated symbols, their lines, the data
// group and outputs of a run, and the dialogs' refusals.
#include <string>

#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "image_step_fixture.h"
#include "imagesteps/barcodes.h"
#include "imagesteps/step_hooks.h"
#include "platform/testdriver.h"
#include "runtime/result_variables.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::test::Click;
using plat::test::Control;
using plat::test::Type;

// OneLinear and OneMatrix take their regions from these same numbers, so a step's ROI runs over
// columns 0 to 639 and rows 0 to 199, which is the whole painted picture.
constexpr int kWidth = 640, kHeight = 200;

// A symbol image of the library's tests (one pixel per module) scaled by
// `module` across and `rows` up, on white at (40, 40).
Picture Symbol(const std::string& name, int module, int rows) {
  // Starts at -1 so that the check for 0 can pass only when the reader has really set the status.
  int st = -1;
  ImageBuffer* fixture = NXR_ReadWindowsBitmapFile((std::string(QN_TEST_DATA_DIR) + "/barcodes/" + name + ".bmp").c_str(), &st);
  EXPECT_EQ(st, 0) << name;
  // The picture is used after the buffer is destroyed, and the painting lambda holds it by
  // reference, so it must stay alive until Paint returns.
  const Picture f = Read(fixture);
  NXR_DestroyImageBuffer(fixture);
  return Paint(kWidth, kHeight, [&](int x, int y) {
    // With a module of 3, columns 40 to 42 show fixture column 0 and column 43 starts column 1.
    // Division rounds toward zero, so columns 38 and 39 would also give 0; the tests for x and y
    // below 40 keep them white.
    const int fx = (x - 40) / module, fy = (y - 40) / rows;
    if (x < 40 || y < 40 || fx >= f.width || fy >= f.height) return RgbColor{255, 255, 255};
    return f.At(fx, fy);
  });
}

Picture White() { return Grey(kWidth, kHeight, 255); }

// Builds one-step barcode programs. OneLinear and OneMatrix start a new program on each call, so
// triggers, outputs and the data group have to be set up after them.
class BarcodeTest : public ImageStepTest {
 protected:
  static ProgTbxStepRecord& OneStep(int kind) {
    MakeProgram(1, kind);
    ProgTbxStepRecord& r = ProgTbx_Program().steps[0];
    std::snprintf(r.name.data(), r.name.size(), "Code");
    return r;
  }
  // Symbology 0 reads Interleaved 2 of 5 and 1 reads Code 39. The length counts only while `fixed`
  // is 1.
  static StepBarcode1dSettings& OneLinear(int symbology, int fixed, int length, int fullAscii) {
    StepBarcode1dSettings& s = OneStep(kStepBarcode1D).settings.barcode1d;
    // The limits are inclusive, hence the minus one, and the top is the larger row number.
    s.regionLeft = 0, s.regionBottom = 0, s.regionRight = kWidth - 1, s.regionTop = kHeight - 1;
    s.n1dBarcodeSetting1 = symbology, s.fixedStringLength = fixed, s.fixedStringLength2 = length;
    s.n1dBarcodeSetting5 = fullAscii;
    return s;
  }
  static StepBarcode2dSettings& OneMatrix() {
    StepBarcode2dSettings& s = OneStep(kStepBarcode2D).settings.barcode2d;
    s.regionLeft = 0, s.regionBottom = 0, s.regionRight = kWidth - 1, s.regionTop = kHeight - 1;
    return s;
  }
  // A strings group "codes" as group 1, the step sending to it.
  static DataGroupTable* CodesGroup(StepKindSettings& k, bool matrix) {
    // The table's ready-made group is removed first so that "codes" becomes group 1, the number
    // the outputs name below.
    DataGroupTable* table = OnlyAWidthsGroup();
    DataPack_RemoveAllDataGroups(table);
    EXPECT_EQ(DataPack_CreateDataGroup(table, 10, "codes", kKindStrings, 0, 0, 1, 1, 0, 0, nullptr), kDpOk);
    // The outputs are read, changed in two fields and written back, which leaves the step's other
    // outputs as they were. `matrix` has to match the kind of the step, since it picks the
    // settings that are read and written.
    OutputTriggerSettings o = matrix ? Barcode2d_Outputs(k) : Barcode1d_Outputs(k);
    o.sendToDataGroup = 1, o.dataGroup = 1;
    matrix ? Barcode2d_SetOutputs(o, k) : Barcode1d_SetOutputs(o, k);
    return table;
  }
  static std::string LastString(DataGroupTable* table) {
    // The placeholder tells "nothing was fetched" from an empty string, which the blank ROI test
    // expects to find in the group.
    std::string text = "(none)";
    DataPack_GetLastString(table, 0, &text);
    return text;
  }
};

TEST_F(BarcodeTest, TheScoreJudgesInTenthsOfTheScanLines) {
  // The limit itself passes: 0.2 of the lines is a score of 20.0 against a minimum of 20.0.
  EXPECT_TRUE(Barcode1d_Passes(0.2f, 20.0f)) << "2 of 10 lines pass the default";
  EXPECT_FALSE(Barcode1d_Passes(0.1f, 20.0f));
  // 0.7f is really about 0.69999999, so an exact comparison of 69.999999 with 70 would fail a
  // reading whose line shows 70.0.
  EXPECT_TRUE(Barcode1d_Passes(0.7f, 70.0f)) << "7 of 10 is 70.0 as the line shows it";
  EXPECT_TRUE(Barcode1d_Passes(0.0f, 0.0f)) << "minimum 0 passes an empty reading";
}

TEST_F(BarcodeTest, TheLibraryGetsTheStepsParameters) {
  StepBarcode1dSettings s{};
  s.n1dBarcodeSetting1 = 1, s.fixedStringLength = 1, s.fixedStringLength2 = 7, s.n1dBarcodeSetting5 = 0;
  s.carryOutMagnitudeThreshold = 0.4f;
  const BarCode1DSymbologyParams sym = Barcode1d_SymbologyParams(s);
  EXPECT_EQ(sym.symbology, 1);
  // The step has one length and one fixed-length flag. Both go to the fields of both symbologies,
  // whichever symbology is chosen.
  EXPECT_EQ(sym.i2of5FixedLength, 1);
  EXPECT_EQ(sym.code39FixedLength, 1);
  EXPECT_EQ(sym.i2of5Length, 7);
  EXPECT_EQ(sym.code39Length, 7);
  EXPECT_EQ(sym.code39FullAscii, 0);
  const BarCode1DCalculationParams calc = Barcode1d_CalculationParams(s);
  // Exact equality is right here because the threshold is handed on, not calculated.
  EXPECT_EQ(calc.minimumEdgeMagnitude, 0.4f);
  // Ten lines make each line worth 10.0 of the score, which is why the readings below show 50.0
  // and 100.0.
  EXPECT_EQ(calc.scanLines, 10);
  StepBarcode2dSettings m{};
  m.n2dBarcodeThreshold = 77;
  const BarCode2DCalculationParams two = Barcode2d_CalculationParams(m);
  EXPECT_EQ(two.threshold, 77);
  EXPECT_EQ(two.windowHalfSize, 1);
  // With flags of 0 or 1, only all four set add up to 4.
  EXPECT_EQ(two.removeLeftBorder + two.removeTopBorder + two.removeRightBorder + two.removeBottomBorder, 4);
}

TEST_F(BarcodeTest, ACode39SymbolReadsInFullAndGoesToItsStringGroup) {
  OneLinear(1, 1, 5, 1);  // Code 39 keeps its start and stop characters: "*ABC*" is 5 long
  // Called after OneLinear because it changes the outputs of the step that now exists.
  DataGroupTable* table = CodesGroup(ProgTbx_Program().steps[0].settings, false);
  Show(Symbol("c39_ABC", 3, 8));
  Run();
  EXPECT_EQ(StatusLines()[1], "Barcode = *ABC* - Score = 100.0 (PASS)");
  EXPECT_EQ(LastString(table), "*ABC*");
  EXPECT_THAT(Boxes(), IsEmpty());
}

// An upright symbol whose narrow elements lie close together reads after
// location, on every line laid across it, as it reads on the level lines
// that cross it without location (rows 40-135 of 200 meet half of them).
TEST_F(BarcodeTest, AnUprightCode39SymbolReadsWithAndWithoutLocation) {
  // The fixed-length flag is 0, so the length of 5 does not keep out this text of 11 characters,
  // stars included.
  StepBarcode1dSettings& s = OneLinear(1, 0, 5, 0);
  for (auto [locate, line] : {std::pair{1, "Barcode = *PN-7734.A* - Score = 100.0 (PASS)"},
                              std::pair{0, "Barcode = *PN-7734.A* - Score = 50.0 (PASS)"}}) {
    s.carryOutLocationCalculations = locate;
    Show(Symbol("c39_long", 3, 8));
    Run();
    EXPECT_EQ(StatusLines()[1], line);
  }
}

TEST_F(BarcodeTest, FullAsciiTranslatesAndOffKeepsThePairs) {
  // Full ASCII writes a lower-case letter as a plus sign and its capital, so +A+B becomes ab; with
  // the option off the four characters stay as scanned.
  for (auto [fullAscii, line] : {std::pair{1, "Barcode = *ab* - Score = 100.0 (PASS)"},
                                 std::pair{0, "Barcode = *+A+B* - Score = 100.0 (PASS)"}}) {
    OneLinear(1, 0, 5, fullAscii);
    Show(Symbol("c39_plusA_plusB", 3, 8));
    Run();
    EXPECT_EQ(StatusLines()[1], line);
  }
}

TEST_F(BarcodeTest, AWrongLengthReadsNothingAndFailsUnlessTheMinimumIsZero) {
  StepBarcode1dSettings& s = OneLinear(0, 1, 5, 1);  // eight digits against a length of 5
  // A FAIL sets result variable 9 to 1, which lets the test see that the outputs fired and not
  // only that the line says so.
  ProgTbx_Program().steps[0].settings.shared.resultTriggers.onFail = {1, 9, 1, 0, 0, 0};
  Show(Symbol("i25_12345678", 3, 8));
  Run();
  // Nothing was read, so the text between the equals sign and the dash is empty and two spaces
  // meet there.
  EXPECT_EQ(StatusLines()[1], "Barcode =  - Score = 0.0 (FAIL)");
  EXPECT_EQ(ProgTbx_GetResultVariable(9), 1) << "the Fail outputs";
  s.carryOutBarcodeParameter = 0;
  // The picture is not shown again, as this pass needs no reading: a score of 0.0 against a
  // minimum of 0 now passes.
  Run();
  EXPECT_EQ(StatusLines()[1], "Barcode =  - Score = 0.0 (PASS)");
  // Without location the ten scan lines run level across the whole ROI:
  // the symbol's rows 40-135 of 200 meet half of them.
  s.fixedStringLength2 = 8;
  s.carryOutLocationCalculations = 0;
  s.carryOutBarcodeParameter = 20;
  Show(Symbol("i25_12345678", 3, 8));
  Run();
  EXPECT_EQ(StatusLines()[1], "Barcode = 12345678 - Score = 50.0 (PASS)");
  // Just above the score of 50.0. The text is still read in full, so the FAIL comes from the score
  // alone.
  s.carryOutBarcodeParameter = 50.1f;
  Show(Symbol("i25_12345678", 3, 8));  // the shown image has the lines drawn across it
  Run();
  EXPECT_EQ(StatusLines()[1], "Barcode = 12345678 - Score = 50.0 (FAIL)");
}

TEST_F(BarcodeTest, ADataMatrixReadsAndABlankRoiFailsSilently) {
  OneMatrix();
  DataGroupTable* table = CodesGroup(ProgTbx_Program().steps[0].settings, true);
  // Set after OneMatrix and CodesGroup, so that it lands in the step that runs.
  ProgTbx_Program().steps[0].settings.shared.resultTriggers.onFail = {1, 9, 1, 0, 0, 0};
  Show(Symbol("dm_14x14_ascii", 5, 5));
  Run();
  // A matrix code's line has no score: reading it is the whole verdict.
  EXPECT_EQ(StatusLines()[1], "Barcode = Lot 42/7 (PASS)");
  EXPECT_EQ(LastString(table), "Lot 42/7");
  // Still 0 after a pass, so the 1 found after the blank picture must come from that run.
  EXPECT_EQ(ProgTbx_GetResultVariable(9), 0);
  Show(White());
  Run();
  EXPECT_EQ(StatusLines()[1], "Barcode =  (FAIL)");
  EXPECT_EQ(ProgTbx_GetResultVariable(9), 1) << "the Fail outputs";
  // A failed reading is sent to the group too: its empty text is now the newest string in place of
  // "Lot 42/7".
  EXPECT_EQ(LastString(table), "");
  EXPECT_THAT(Boxes(), IsEmpty()) << "no step error";
}

// ---- the dialogs ------------------------------------------------------------------

TEST_F(BarcodeTest, The1dDialogRefusesInItsOrderAndWritesNothingUntilAllPass) {
  MakeProgram(1, kStepBarcode1D);
  StepBarcode1dSettings& s = ProgTbx_Program().steps[0].settings.barcode1d;
  s.regionLeft = 10, s.regionRight = 14, s.regionBottom = 10, s.regionTop = 60;  // 4 wide
  s.fixedStringLength = 0, s.n1dBarcodeSetting1 = 1;
  // A length of 0 from the file is refused although Code 39 has no fixed length.
  s.carryOutMagnitudeThreshold = 0.3f, s.carryOutBarcodeParameter = 20, s.fixedStringLength2 = 0;
  // A copy, not a reference, so that it keeps the old values whatever the dialog writes to the
  // step.
  const StepBarcode1dSettings before = s;
  App_ReplaceCurrentImage(MakeImage(White()));
  // One answer for each of the three refusals, queued before the dialog opens.
  for (int i = 0; i < 3; ++i) plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kBarcode1dDialog, [](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kB1Code39)));
    // Magnitude and score are both out of range at the first OK, yet only the magnitude is
    // reported, so it is checked first.
    Type(Control(d, kB1Magnitude), "1.5");
    Type(Control(d, kB1MinimumScore), "100.5");
    Click(Control(d, plat::kIdOk));
    // With the magnitude in order, the second OK stops at the length of 0.
    Type(Control(d, kB1Magnitude), "0.5");
    Click(Control(d, plat::kIdOk));
    // With the length in order, the third OK stops at the ROI: 14 - 10 is 4 and 5 is needed. The
    // score of 100.5 is still there unreported, so it is checked last.
    Click(Control(d, kB1FixedLength));
    Type(Control(d, kB1Length), "6");
    Click(Control(d, plat::kIdOk));
    Click(Control(d, plat::kIdCancel));
  });
  ProgTbxStep_Show1DBarcodeSettings(App_Instance(), main);
  EXPECT_THAT(BoxTexts(), ElementsAre("Invalid minimum edge magnitude.", "Invalid Interleaved 2 of 5 string length",
                                      "The ROI width is too small. 5"));
  const StepBarcode1dSettings& after = ProgTbx_Program().steps[0].settings.barcode1d;
  // Three refusals and a Cancel must leave the step untouched, even in the fields whose typed
  // values were acceptable by then.
  EXPECT_EQ(after.carryOutMagnitudeThreshold, before.carryOutMagnitudeThreshold);
  EXPECT_EQ(after.fixedStringLength2, before.fixedStringLength2);
  EXPECT_EQ(after.fixedStringLength, 0);
  EXPECT_EQ(after.regionRight, 14);

  // 15 - 10 gives the 5 columns needed, and a length of 5 is accepted, so only the score is left
  // to refuse.
  s.regionRight = 15, s.fixedStringLength2 = 5;
  plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kBarcode1dDialog, [](plat::Window* d) {
    Type(Control(d, kB1MinimumScore), "100.5");
    Click(Control(d, plat::kIdOk));
    Type(Control(d, kB1MinimumScore), "35");
    Type(Control(d, kB1Magnitude), "0.25");
    Click(Control(d, kB1Interleaved));
    // The first dialog's click on this box was thrown away by Cancel, so it opens unticked again
    // and one click turns it on.
    Click(Control(d, kB1FixedLength));
    Click(Control(d, plat::kIdOk));
  });
  ProgTbxStep_Show1DBarcodeSettings(App_Instance(), main);
  // The box texts add up over the whole test, so the newest refusal is the last one.
  EXPECT_EQ(BoxTexts().back(), "Invalid minimum score.");
  EXPECT_EQ(after.carryOutBarcodeParameter, 35.0f);
  EXPECT_EQ(after.carryOutMagnitudeThreshold, 0.25f);
  EXPECT_EQ(after.n1dBarcodeSetting1, 0);
  EXPECT_EQ(after.fixedStringLength, 1);
  EXPECT_EQ(after.regionRight, 15);
}

TEST_F(BarcodeTest, The2dDialogRefusesASmallRoiAndThresholdsOutsideAByte) {
  MakeProgram(1, kStepBarcode2D);
  StepBarcode2dSettings& s = ProgTbx_Program().steps[0].settings.barcode2d;
  s.regionLeft = 10, s.regionRight = 60, s.regionBottom = 10, s.regionTop = 14;  // 4 high
  s.n2dBarcodeThreshold = 128;
  App_ReplaceCurrentImage(MakeImage(White()));
  plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kBarcode2dDialog, [](plat::Window* d) {
    Click(Control(d, plat::kIdOk));
    // A refused OK leaves the dialog open, so Cancel has to close it.
    Click(Control(d, plat::kIdCancel));
  });
  ProgTbxStep_Show2DBarcodeSettings(App_Instance(), main);
  EXPECT_THAT(BoxTexts(), ElementsAre("The ROI height is too small. 5"));

  // 15 - 10 is 5 rows, the smallest height that is let through.
  s.regionTop = 15;
  for (int i = 0; i < 2; ++i) plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kBarcode2dDialog, [](plat::Window* d) {
    // 256 and -1 lie one outside each end of a byte and are refused; 0 is accepted and its OK
    // closes the dialog, so two answers are enough.
    for (const char* typed : {"256", "-1", "0"}) {
      Type(Control(d, kB2Threshold), typed);
      Click(Control(d, plat::kIdOk));
    }
  });
  ProgTbxStep_Show2DBarcodeSettings(App_Instance(), main);
  EXPECT_THAT(BoxTexts(), ElementsAre("The ROI height is too small. 5", "Invalid threshold value.", "Invalid threshold value."));
  EXPECT_EQ(s.n2dBarcodeThreshold, 0);
}

}  // namespace
}  // namespace app
