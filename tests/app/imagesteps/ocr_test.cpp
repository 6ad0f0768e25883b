// The OCR step: libraries taught by a scripted operator over runs, shared
// by path, saved when asked or at once; the operator's overrides and
// aborts; the settings dialog's order of checks.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "datagroups/data_file.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "image_step_fixture.h"
#include "imagesteps/ids_ocr.h"
#include "imagesteps/ocr.h"
#include "imagesteps/pattern_settings.h"
#include "imagesteps/step_hooks.h"
#include "platform/dialogs.h"
#include "platform/testdriver.h"
#include "support/block_font.h"
#include "platform/files.h"
#include "nxr/transforms.h"
#include "runtime/ids.h"
#include "runtime/program_wide.h"
#include "toolwindows/customer_data_file.h"
#include "runtime/result_variables.h"
#include "runtime/toolbox_window.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::test::Click;
using plat::test::Control;
using plat::test::Type;

// Asked at the end of a run that leaves a library with unsaved changes. The tests also use it as a
// sign: when the list of boxes holds it once, later runs had nothing new to save.
constexpr const char* kSaveQuestion =
    "You have made changes to the character library.\nWould you like to save your changes?";

// Binary mode keeps the "\r\n" line ends, which the tests compare. A file that cannot be opened
// reads as an empty string.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class OcrTest : public ImageStepTest {
 protected:
  // `count` OCR steps reading the whole picture against `library`.
  StepOcrSettings& Steps(int count, const std::string& library) {
    // Each call builds a new program, so triggers, outputs or changed step kinds must be set after
    // it. The boxes already recorded stay, which is why some tests still find those of an earlier
    // run.
    MakeProgram(count, kStepOcr);
    for (int i = 0; i < count; ++i) {
      ProgTbxStepRecord& r = ProgTbx_Program().steps[static_cast<size_t>(i)];
      std::snprintf(r.name.data(), r.name.size(), "Read%d", i + 1);
      StepOcrSettings& s = r.settings.ocr;
      // The region stays two pixels inside the picture: columns 2 to 197 and rows 2 to 57, with
      // Top the larger number because rows count from the bottom.
      s.ocrRegionLeft = 2, s.ocrRegionBottom = 2, s.ocrRegionRight = kWidth - 3, s.ocrRegionTop = kHeight - 3;
      s.characterLibraryFile = library;
      s.displayResult = 1;
    }
    return ProgTbx_Program().steps[0].settings.ocr;
  }
  static void ShowText(const std::string& text) {
    App_ReplaceCurrentImage(qntest::BlockTextImage(text, 4, kWidth, kHeight, 10, 16));
  }
  // The operator types each character in turn, then OK.
  static void Teach(const std::string& characters) {
    // One script is queued for each character and the dialogs take them in order. The characters
    // must therefore come in reading order, and each only once, since a character that has been
    // taught is not asked for again.
    for (char c : characters)
      plat::test::OnDialog(kOcrUnknownDialog, [c](plat::Window* d) {
        Type(Control(d, kOcrUnknownCharacter), std::string(1, c));
        Click(Control(d, plat::kIdOk));
      });
  }
  // Reads 1 once a step set up by FailSetsVariable9() has failed. Nothing sets it back after a
  // pass, so a test with several runs must clear it in between.
  static int FailOutput() { return ProgTbx_GetResultVariable(9); }
  static void FailSetsVariable9() {
    // This covers only the steps the program has now, so it has to be called after Steps().
    for (int i = 0; i < ProgTbx_Program().stepCount; ++i)
      ProgTbx_Program().steps[static_cast<size_t>(i)].settings.shared.resultTriggers.onFail = {1, 9, 1, 0, 0, 0};
  }
  std::string Lib(const std::string& name) { return (folder / name).string(); }
  // A library that knows "AB12" as the shown picture prints it.
  void Taught(const std::string& name) {
    // Leaves one save question in the list of boxes, and a program whose library field has been
    // filled in. Callers build their own program afterwards.
    Steps(1, Lib(name));
    ShowText("AB12");
    Teach("AB12");
    plat::test::Answer("messagebox", plat::kIdYes);
    Run();
    ASSERT_TRUE(fs::exists(Lib(name + ".OCL")));
  }
  // Step `i` writes its string to a strings group "codes", group 1.
  static DataGroupTable* CodesGroup(int i) {
    DataGroupTable* table = OnlyAWidthsGroup();
    // The group has to be the only one in the table, because LastString() reads index 0, which is
    // the step's group number 1.
    DataPack_RemoveAllDataGroups(table);
    EXPECT_EQ(DataPack_CreateDataGroup(table, 10, "codes", kKindStrings, 0, 0, 1, 1, 0, 0, nullptr), kDpOk);
    StepKindSettings& k = ProgTbx_Program().steps[static_cast<size_t>(i)].settings;
    // The outputs are read, changed and written back as a whole, so the step's other output
    // settings stay as they were.
    OutputTriggerSettings o = Ocr_Outputs(k);
    o.sendToDataGroup = 1, o.dataGroup = 1;
    Ocr_SetOutputs(o, k);
    return table;
  }
  static std::string LastString(DataGroupTable* table) {
    // The starting text tells "no string was written" from "an empty string was written"; the
    // tests of failed steps expect the second.
    std::string text = "(none)";
    DataPack_GetLastString(table, 0, &text);
    return text;
  }
  // Step 0 becomes a Data File step writing the run's results to `name`.
  std::string DataFileFirst(const std::string& name) {
    StepDataFileSettings& data = ProgTbx_Program().steps[0].settings.dataFile;
    // The first OCR step gives way to the Data File step, so the reading steps start at index 1.
    // It has to come before them to have the file ready when they report.
    ProgTbx_Program().steps[0].kind = kStepDataFile;
    data.dataFileOperationSelector = 0, data.dataFileWriteModeSelector = 1, data.fileName = Lib(name);
    return Lib(name);
  }

  static constexpr int kWidth = 200, kHeight = 60;
};

TEST_F(OcrTest, LibraryPathsKeepTheirCaseAndGainTheExtension) {
  // The field is trimmed, and ".OCL" is added unless the name already ends in it in any case.
  // Another extension is kept in front of it, and a dot in a folder's name, as in "/x/a.b/c", does
  // not count as one.
  const std::pair<const char*, const char*> cases[] = {
      {"lib", "lib.OCL"},          {"  /x/LIB.ocl  ", "/x/LIB.ocl"}, {"/x/Mixed.OcL", "/x/Mixed.OcL"},
      {"/x/notes.txt", "/x/notes.txt.OCL"}, {"/x/a.b/c", "/x/a.b/c.OCL"}};
  for (auto [field, path] : cases) EXPECT_EQ(Ocr_LibraryPath(field), path) << field;
  const std::string longName = "/x/" + std::string(1500, 'n');
  EXPECT_EQ(Ocr_LibraryPath(longName), longName + ".OCL") << "never cut";
}

TEST_F(OcrTest, TheLibraryGetsTheStepsThirteenValuesInOrder) {
  StepKindSettings k{};
  StepOcrSettings& s = k.ocr;
  // Several field names do not tell what they hold. ocrParameter1 is the contrast coefficient,
  // ocrParameter2 the match threshold, ocrParameter3 the splitting ratio, and darkLightParsing the
  // decimation. The numbers differ within each of these groups, so a swap would show.
  s.ocrParsingMode = 2, s.ocrParameter1 = 0.4f, s.ocrCharacterSplittingEnabled = 1, s.ocrParameter3 = 1.7f;
  s.ocrParameter2 = 0.8f, s.darkLightParsing = 3, s.verifyCharacterWidth = 1, s.minimumCharacterWidthPixels = 6;
  s.verifyCharacterHeight = 1, s.minimumCharacterHeightPixels = 7, s.characterSeparationCriterionPixels = 2;
  // The kind of correlation comes from the settings shared by all step kinds, not from the OCR
  // part.
  k.shared.directCorrelationCoefficientMode = 1;
  const OCRParams p = Ocr_Params(k);
  EXPECT_EQ(p.parsingMode, 2);
  EXPECT_EQ(p.contrastCoefficient, 0.4f);
  EXPECT_EQ(p.splittingFlag, 1);
  EXPECT_EQ(p.splittingRatio, 1.7f);
  // No setting above feeds this one: the matching method is 0.
  EXPECT_EQ(p.matchingMethod, 0);
  EXPECT_EQ(p.matchThreshold, 0.8f);
  EXPECT_EQ(p.correlationKind, 1);
  EXPECT_EQ(p.decimation, 3);
  EXPECT_EQ(p.verifyWidthFlag, 1);
  EXPECT_EQ(p.minimumWidth, 6);
  EXPECT_EQ(p.verifyHeightFlag, 1);
  EXPECT_EQ(p.minimumHeight, 7);
  EXPECT_EQ(p.separationCriterion, 2);
}

TEST_F(OcrTest, ANewLibraryIsTaughtOnceAndTheNextRunAsksNothing) {
  Steps(1, Lib("chars"));
  ShowText("AB12");
  // Four dialogs are expected, as the new library knows none of the four characters.
  Teach("AB12");
  plat::test::Answer("messagebox", plat::kIdYes);
  Run();
  EXPECT_EQ(StatusLines()[1], "Read1 - OCR Result String = AB12");
  EXPECT_THAT(BoxTexts(), ElementsAre(kSaveQuestion));
  // The index holds the number of characters and then two lines for each: the number of its bitmap
  // and the character. Here 0 is A, 1 is B, 2 is the digit 1 and 3 is the digit 2. The bitmaps
  // themselves lie in a folder named like the index without its extension.
  EXPECT_EQ(ReadAll(folder / "chars.OCL"), "4\r\n0\r\nA\r\n1\r\nB\r\n2\r\n1\r\n3\r\n2\r\n");
  for (const char* f : {"0.bmp", "1.bmp", "2.bmp", "3.bmp"}) EXPECT_TRUE(fs::exists(folder / "chars" / f)) << f;
  // The run writes the completed path back into the step, so the field gains its extension.
  EXPECT_EQ(ProgTbx_Program().steps[0].settings.ocr.characterLibraryFile, Lib("chars.OCL"));

  // A Data File step first: the bare string goes to the run's results file.
  Steps(2, Lib("chars.OCL"));
  DataFileFirst("results.txt");
  ShowText("AB12");
  Run();
  EXPECT_EQ(StatusLines()[1], "Read2 - OCR Result String = AB12");
  // The list still holds the first run's question and no second one, so the saved library was read
  // back and found complete.
  EXPECT_THAT(BoxTexts(), ElementsAre(kSaveQuestion)) << "nothing more asked";
  // The file gets the string alone, without the step name and label that the status line puts
  // before it.
  EXPECT_EQ(ReadAll(folder / "results.txt"), "AB12\r\n");
}

TEST_F(OcrTest, PathsNamingOneFileInAnyCaseShareOneLibrary) {
  // "lib" and "LIB.ocl" in one folder: taught in the first step, known to
  // the second, saved once under the first one's name.
  Steps(2, Lib("lib"));
  // The two fields differ in case and in having an extension, yet name the same file once both are
  // completed.
  ProgTbx_Program().steps[1].settings.ocr.characterLibraryFile = Lib("LIB.ocl");
  ShowText("AB12");
  Teach("AB12");
  // One answer is enough for both steps, since they share one library and it is asked about once.
  plat::test::Answer("messagebox", plat::kIdYes);
  Run();
  EXPECT_EQ(StatusLines()[0], "Read1 - OCR Result String = AB12");
  EXPECT_EQ(StatusLines()[1], "Read2 - OCR Result String = AB12");
  EXPECT_THAT(BoxTexts(), ElementsAre(kSaveQuestion));
  EXPECT_TRUE(fs::exists(folder / "lib.OCL"));
  EXPECT_EQ(ProgTbx_Program().steps[1].settings.ocr.characterLibraryFile, Lib("LIB.ocl")) << "the record keeps its case";

  // An index written in lower case by another tool is found too.
  fs::rename(folder / "lib.OCL", folder / "lib.ocl");
  Steps(1, Lib("lib.ocl"));
  ShowText("AB12");
  Run();
  EXPECT_EQ(StatusLines()[1], "Read1 - OCR Result String = AB12");
  EXPECT_THAT(BoxTexts(), ElementsAre(kSaveQuestion)) << "nothing asked";
}

TEST_F(OcrTest, WithUserInputDisabledAnUnknownCharacterFailsSilently) {
  Steps(1, Lib("empty"));
  DataGroupTable* table = CodesGroup(0);
  FailSetsVariable9();
  // With this option the step may not open a dialog, so an unknown character makes it fail with an
  // empty string.
  ProgTbx_Options().disableUserInput = 1;
  ShowText("AB12");
  Run();
  EXPECT_EQ(StatusLines()[1], "Read1 - OCR Result String = ");
  EXPECT_EQ(FailOutput(), 1);
  // An empty string and not "(none)": the failed reading is still written to the data group.
  EXPECT_EQ(LastString(table), "");
  EXPECT_THAT(BoxTexts(), IsEmpty()) << "no dialog, no step error, nothing to save";
  EXPECT_FALSE(fs::exists(folder / "empty.OCL"));
}

TEST_F(OcrTest, CustomerModeReportsWhatTheSerialCheckLeaves) {
  Taught("chars");
  Steps(1, Lib("chars"));
  DataGroupTable* table = CodesGroup(0);
  // The mode is global, so it is set just around the run and put back before any check.
  Halvard_SetModeForTest(1);
  ShowText("AB12");
  Run();
  Halvard_SetModeForTest(0);
  // "AB12" does not pass the serial check, so the status line gets "ERR" in its place. The data
  // group is given the string before that replacement.
  EXPECT_EQ(StatusLines()[1], "Read1 - OCR Result String = ERR");
  EXPECT_EQ(LastString(table), "AB12") << "the data group has the string as read";
}

TEST_F(OcrTest, AbortFailsTheStepReportsItAndEndsTheRun) {
  Steps(2, Lib("chars"));
  DataGroupTable* table = CodesGroup(0);
  FailSetsVariable9();
  ShowText("AB12");
  // Abort asks for confirmation; the Yes queued below lets it go ahead.
  plat::test::OnDialog(kOcrUnknownDialog, [](plat::Window* d) { Click(Control(d, kOcrAbort)); });
  plat::test::Answer("messagebox", plat::kIdYes);
  Run();
  // There is no line from Read2: the run ends with the first step. That step still reports its
  // empty string, sets its fail output and writes to its group.
  EXPECT_THAT(StatusLines(), ElementsAre("Read1 - OCR Result String = ", "Program aborted by user."));
  EXPECT_EQ(FailOutput(), 1);
  EXPECT_EQ(LastString(table), "");
  // No save question follows, as nothing was taught before the abort.
  EXPECT_THAT(BoxTexts(), ElementsAre("This will stop the program's execution.\nAre you sure you want to abort?"));
}

// A stop while the step asks ends the question as its Abort would, from the
// toolbox's Stop (the dialogs leave it enabled) or a peer's STOP (which also
// reaches the boxes that hold the toolbox); the next Run starts.
TEST_F(OcrTest, AStopEndsEachQuestionAsItsAbortWouldAndTheNextRunStarts) {
  Steps(1, Lib("chars"));
  FailSetsVariable9();
  ShowText("AB12");
  // The toolbox window has to exist, because one of the cases clicks its Stop button.
  ProgTbx_CreateWindow(main);
  auto shown = [](const char* caption) {
    return [caption] { return plat::test::FindWindow(nullptr, caption) != nullptr; };
  };
  // Counts the boxes since the responder was last started, so 1 means the first box of the present
  // case.
  auto boxAsked = [](size_t n) { return [n] { return Boxes().size() == n; }; };
  auto toolboxStop = [] { Click(Control(ProgTbx_Window(), kTbxStop)); };
  auto peerStop = [this] { ProgTbx_StopCommand(main); };
  struct Case {
    // Without a script the unknown-character dialog is left open, and the stop alone has to close
    // it. The other scripts click one button, to reach the question that the case is about.
    const char* name;
    std::function<void(plat::Window*)> script;  // in "OCR - Unknown Character"
    bool inBox;  // the stop comes while a box the dialog asked is open
    std::function<bool()> ready;
    std::function<void()> stop;
  };
  const std::vector<Case> cases{
      {"unknown character", nullptr, false, shown("OCR - Unknown Character"), toolboxStop},
      {"override", [](plat::Window* d) { Click(Control(d, kOcrUnknownOverride)); }, false,
       shown("OCR Error / Manual Override"), peerStop},
      {"abort question", [](plat::Window* d) { Click(Control(d, kOcrAbort)); }, true, boxAsked(1), nullptr},
      {"one-character box", [](plat::Window* d) { Click(Control(d, plat::kIdOk)); }, true, boxAsked(1), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    // Variable 9 is set back to 0, so that a 1 after the run comes from this case and not from the
    // one before.
    ProgTbx_SetResultVariable(1, 9, 0);
    if (c.script) plat::test::OnDialog(kOcrUnknownDialog, c.script);
    // A stop that must arrive while a box is open is prepared before the run: StopWhen() waits
    // beside it for the condition. In the other cases the test itself waits for the window and
    // then calls `stop`, which is why the box cases have none.
    if (c.inBox) StopWhen(c.ready);
    ProgTbx_RunProgram(main);
    if (!c.inBox) {
      ASSERT_TRUE(plat::test::WaitFor(c.ready, 10000, "the question"));
      c.stop();
    }
    ASSERT_TRUE(AwaitEnd());
    // The stopper has to be finished before the next case starts another, and before the fixture
    // goes away.
    if (stopper.joinable()) stopper.join();
    EXPECT_THAT(StatusLines(), ElementsAre("Read1 - OCR Result String = ", "Program aborted by user."));
    EXPECT_EQ(FailOutput(), 1);
    EXPECT_EQ(plat::test::FindWindow(nullptr, "OCR - Unknown Character"), nullptr);
    EXPECT_EQ(plat::test::FindWindow(nullptr, "OCR Error / Manual Override"), nullptr);

    const size_t asked = Boxes().size();
    // The second run must not wait for an operator, so it fails silently at the same unknown
    // characters. What counts is that it starts at all: a run still marked as going would be
    // refused with a box, and the number of boxes would grow.
    ProgTbx_Options().disableUserInput = 1;
    Run();
    ProgTbx_Options().disableUserInput = 0;
    EXPECT_EQ(Boxes().size(), asked) << "no \"busy\" refusal";
    EXPECT_EQ(StatusLines()[1], "Read1 - OCR Result String = ");
  }
  ProgTbx_CloseWindow();
}

TEST_F(OcrTest, OnlyOnePrintableCharacterIsTaught) {
  Steps(1, Lib("chars"));
  ShowText("A");
  plat::test::OnDialog(kOcrUnknownDialog, [](plat::Window* d) {
    // The first four are refused and the dialog stays open each time: two letters, a blank, an
    // accented letter that takes two bytes in UTF-8, and nothing. The last, "A", is accepted and
    // closes it.
    for (const char* typed : {"AB", " ", "\xC3\xA9", "", "A"}) {
      Type(Control(d, kOcrUnknownCharacter), typed);
      Click(Control(d, plat::kIdOk));
    }
  });
  // The answers are used in order: four for the refusals, then No for the save question at the end
  // of the run.
  for (int i = 0; i < 4; ++i) plat::test::Answer("messagebox", 1);
  plat::test::Answer("messagebox", plat::kIdNo);
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("You must enter one character", "You must enter one character",
                                      "You must enter one character", "You must enter one character", kSaveQuestion));
  // The character counts for this run though it was never saved, as the library in memory already
  // knows it.
  EXPECT_EQ(StatusLines()[1], "Read1 - OCR Result String = A");
  EXPECT_FALSE(fs::exists(folder / "chars.OCL")) << "No keeps the file unwritten";
}

TEST_F(OcrTest, AutoSaveWritesAtOnceAndAFailedSaveKeepsTheChanges) {
  // With automatic saving the library is written after each character taught, so nothing is left
  // to ask at the end of the run.
  ProgTbx_Options().ocrAutoSave = 1;
  Steps(1, Lib("auto"));
  ShowText("AB12");
  Teach("AB12");
  Run();
  EXPECT_THAT(BoxTexts(), IsEmpty());
  // The first line is the number of characters: all four are in the file.
  EXPECT_EQ(ReadAll(folder / "auto.OCL").substr(0, 3), "4\r\n");

  // A folder that does not exist: each save fails and says so in the
  // override dialog, and the end of the run asks again.
  const std::string lost = Lib("gone/lib");
  Steps(1, lost);
  ShowText("AB12");
  std::vector<std::string> messages;
  for (char c : std::string("AB12")) {
    // Scripts are queued separately for each dialog. Each character takes one from both queues:
    // first the one that teaches it, then the one for the override dialog that reports the failed
    // save.
    plat::test::OnDialog(kOcrUnknownDialog, [c](plat::Window* d) {
      Type(Control(d, kOcrUnknownCharacter), std::string(1, c));
      Click(Control(d, plat::kIdOk));
    });
    plat::test::OnDialog(kOcrOverrideDialog, [&messages](plat::Window* d) {
      messages.push_back(plat::test::Text(Control(d, kOcrOverrideMessage)));
      Click(Control(d, plat::kIdOk));
    });
  }
  // The answers follow the end of the run: Yes to saving, one for the failure box, and No when the
  // question comes back because the changes are still unsaved.
  plat::test::Answer("messagebox", plat::kIdYes);
  plat::test::Answer("messagebox", 1);
  plat::test::Answer("messagebox", plat::kIdNo);
  Run();
  const std::string failure = "An error occured when saving the library " + lost + ".OCL to disk.\nError Code = 39";
  // One failure for each of the four characters: a failed save neither stops the teaching nor
  // keeps the next one from being tried.
  EXPECT_THAT(messages, ElementsAre(failure, failure, failure, failure));
  EXPECT_EQ(StatusLines()[1], "Read1 - OCR Result String = AB12") << "the library's string, not the typed one";
  EXPECT_THAT(BoxTexts(), ElementsAre(kSaveQuestion, failure, kSaveQuestion));
}

TEST_F(OcrTest, TheStringTypedAfterAFailedReadingIsTheResult) {
  Steps(1, Lib("chars"));
  FailSetsVariable9();
  App_ReplaceCurrentImage(MakeImage(Grey(kWidth, kHeight, 128)));  // no polarity to find
  std::string message;
  plat::test::OnDialog(kOcrOverrideDialog, [&message](plat::Window* d) {
    message = plat::test::Text(Control(d, kOcrOverrideMessage));
    Type(Control(d, kOcrOverrideString), "XY");
    // Choosing FAIL decides the step's outcome apart from the string: "XY" is reported as the
    // result, and the fail output is set all the same.
    Click(Control(d, kOcrOverrideFail));
    Click(Control(d, plat::kIdOk));
  });
  Run();
  EXPECT_EQ(message, "A Parsing error occured when carrying out the OCR calculations.");
  EXPECT_EQ(StatusLines()[1], "Read1 - OCR Result String = XY");
  EXPECT_EQ(FailOutput(), 1);

  // Override in the unknown-character dialog; FAIL is remembered, PASS chosen.
  ProgTbx_ClearResultVariables();
  ShowText("AB");
  // The Override button leads on to the override dialog, so both scripts are needed for the one
  // question.
  plat::test::OnDialog(kOcrUnknownDialog, [](plat::Window* d) { Click(Control(d, kOcrUnknownOverride)); });
  plat::test::OnDialog(kOcrOverrideDialog, [&message](plat::Window* d) {
    message = plat::test::Text(Control(d, kOcrOverrideMessage));
    EXPECT_TRUE(plat::test::IsChecked(Control(d, kOcrOverrideFail)));
    Type(Control(d, kOcrOverrideString), "AB");
    Click(Control(d, kOcrOverridePass));
    Click(Control(d, plat::kIdOk));
  });
  Run();
  EXPECT_EQ(message, "Unknown characters in the OCR result.");
  EXPECT_EQ(StatusLines()[1], "Read1 - OCR Result String = AB");
  // PASS makes the step pass although characters were unknown, so its fail trigger does not fire.
  EXPECT_EQ(FailOutput(), 0);
}

TEST_F(OcrTest, ADamagedIndexKeepsTheRunFromStarting) {
  // The index announces one character and gives its bitmap number 0, but the line for the
  // character is empty.
  ASSERT_TRUE(plat::WriteFile(Lib("bad.OCL"), "1\r\n0\r\n\r\n"));  // a record without its character
  Steps(2, Lib("bad"));
  ProgTbx_Program().steps[1].kind = kStepDataFile;
  // The second step is only a probe: had the run started, Seen() would hold a picture.
  Probe(kStepDataFile);
  ShowText("AB12");
  // Two boxes are expected, one naming the library file and its error code, then one saying that
  // the run cannot start.
  plat::test::Answer("messagebox", 1);
  plat::test::Answer("messagebox", 1);
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre("An error occured when reading-in the library " + Lib("bad.OCL") +
                                          " from disk.\nError Code = 31",
                                      "Error loading OCR character library file"));
  EXPECT_THAT(Seen(), IsEmpty()) << "no step ran";
}

// A library field with no name before its extension (a run turns an empty
// one into ".OCL") is refused at OK as an empty one is; a run that meets
// one from a file says so rather than read against a library it could
// never save.
TEST_F(OcrTest, ALibraryWithoutAFileNameIsRefusedAtOkAndKeepsTheRunFromStarting) {
  StepOcrSettings& s = Steps(2, "");
  ProgTbx_Program().steps[1].kind = kStepDataFile;
  Probe(kStepDataFile);
  ShowText("AB12");
  // All of these come down to no name before the extension: empty, blanks, the extension alone in
  // either case, the same inside a folder, and a path that ends in its separator.
  const std::vector<std::string> nameless{"", "   ", ".OCL", " .ocl ", Lib(".OCL"), folder.string() + "/"};
  for (size_t i = 0; i < nameless.size(); ++i) plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kOcrDialog, [&nameless](plat::Window* d) {
    for (const std::string& typed : nameless) {
      Type(Control(d, kOcrLibrary), typed);
      Click(Control(d, plat::kIdOk));
    }
    // The last name is accepted and closes the dialog. It is stored as typed.
    Type(Control(d, kOcrLibrary), "x.ocl");
    Click(Control(d, plat::kIdOk));
  });
  ProgTbxStep_ShowOcrSettings(App_Instance(), main);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>(nameless.size(), "You must specify a Character Library."));
  EXPECT_EQ(s.characterLibraryFile, "x.ocl");

  for (const std::string& field : {std::string(), std::string("  "), Lib(".ocl")}) {
    SCOPED_TRACE(field);
    // The field is written straight into the record, past the dialog's check, as it would be when
    // a program is loaded.
    s.characterLibraryFile = field;
    plat::test::Answer("messagebox", 1);
    plat::test::Answer("messagebox", 1);
    Run();
    // Blank fields become ".OCL" in the message. A path that already ends in the extension keeps
    // its own spelling.
    const std::string path = field == Lib(".ocl") ? field : ".OCL";
    const std::vector<std::string> boxes = BoxTexts();
    // The boxes pile up, six from the dialog and two from each run, so only the last two are
    // compared. With fewer than two in the list, end() - 2 would point before its start.
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_THAT(std::vector<std::string>(boxes.end() - 2, boxes.end()),
                ElementsAre("The character library " + path + " cannot be loaded: its file name is empty.",
                            "Error loading OCR character library file"));
    EXPECT_THAT(Seen(), IsEmpty()) << "no step ran";
  }
}

TEST_F(OcrTest, AStringLongerThanAnyFixedBufferIsReadWhole) {
  const std::string bars(1100, 'I');
  // The picture is made as wide as the text needs plus 20 pixels, so all 1100 bars fit on one
  // line.
  const int width = qntest::BlockTextWidth(bars, 2) + 20;
  Steps(2, Lib("bars"));
  StepOcrSettings& s = ProgTbx_Program().steps[1].settings.ocr;
  // Steps() set a region for the 200 x 60 picture. It has to be widened to this one, 30 rows high,
  // or only the first bars would be read.
  s.ocrRegionRight = width - 3, s.ocrRegionTop = 27, s.displayResult = 0;
  const std::string results = DataFileFirst("results.txt");
  App_ReplaceCurrentImage(qntest::BlockTextImage(bars, 2, width, 30, 10, 8));
  // One lesson is enough, since the other 1099 bars are the same character.
  Teach("I");
  plat::test::Answer("messagebox", plat::kIdNo);
  Run();
  // The results file is compared whole, so a string cut short at any length would fail here.
  EXPECT_EQ(ReadAll(results), bars + "\r\n");
}

// The OCR structure brings the image's correlation matcher with it; a
// Correlation-Based Pattern Matching step beside an OCR step uses it too,
// fifty times over, each reading and match as the first (the sanitizers
// watch what either frees).
TEST_F(OcrTest, OcrAndCorrelationMatchingShareTheProgramImageRunAfterRun) {
  Taught("chars");
  // Step 0 becomes the Data File, step 1 stays the reading, and step 2 becomes the match. The
  // results file therefore gets two lines in each iteration, the string first.
  Steps(3, Lib("chars"));
  const std::string results = DataFileFirst("results.txt");
  ProgTbxStepRecord& match = ProgTbx_Program().steps[2];
  match.kind = kStepNgcPatternMatching;
  std::snprintf(match.name.data(), match.name.size(), "Find B");
  ShowText("AB12");
  // The order is left, top, right, bottom, with both ends included: 36 to 59 is 24 columns and 14
  // to 45 is 32 rows.
  const ROI b{36, 45, 59, 14};  // the "B" with a margin
  PatternSettings p = PatternMatching_Read(match, kStepNgcPatternMatching);
  p.pattern = {b.left, b.top, b.right, b.bottom};
  p.search = {2, kHeight - 3, kWidth - 3, 2};
  p.datum = 0, p.decimation = 1, p.threshold = 0.9f;
  PatternMatching_Write(match, kStepNgcPatternMatching, p);
  // The pattern is cut from the very picture that is searched, so the match has to be perfect: a
  // coefficient of 1.000.
  int status = 0;
  *PatternMatching_PatternImage(match, kStepNgcPatternMatching) = NXR_CutoutImagePortion(App_CurrentImage(), b, &status);
  ASSERT_EQ(status, 0);
  ProgTbx_Options().iterationCount = 50;
  // The Data File step runs in the first iteration only. The file is then opened once, and the
  // lines of all fifty iterations collect in it.
  ProgTbx_Options().firstStepsOnceEnabled = 1, ProgTbx_Options().firstStepsOnceCount = 1;  // one Data File open
  Run();
  EXPECT_THAT(BoxTexts(), ElementsAre(kSaveQuestion)) << "only the first run's";
  auto lines = plat::ReadTextLines(results);
  ASSERT_TRUE(lines);
  // 50 iterations with two lines each. The even lines are the readings and the odd ones the
  // matches, each compared with the first match.
  ASSERT_EQ(lines->size(), 100u);
  for (size_t i = 0; i < lines->size(); i += 2) {
    EXPECT_EQ((*lines)[i], "AB12") << i;
    EXPECT_EQ((*lines)[i + 1], (*lines)[1]) << i;
  }
  EXPECT_THAT((*lines)[1], ::testing::HasSubstr("Correlation Coefficient = 1.000 - PASS"));
}

// ---- the settings dialog ----------------------------------------------------------

TEST_F(OcrTest, TheDialogChecksInOrderAndKeepsWhatPassedBeforeARefusal) {
  StepOcrSettings& s = Steps(1, "");
  s.ocrRegionLeft = 10, s.ocrRegionRight = 60, s.ocrRegionBottom = 10, s.ocrRegionTop = 40;
  ShowText("AB12");
  for (int i = 0; i < 4; ++i) plat::test::Answer("messagebox", 1);
  plat::test::OnDialog(kOcrDialog, [](plat::Window* d) {
    // Each OK runs the checks from the start and stops at the first that fails. The script mends
    // one field at a time, so the four boxes show the order: library, contrast, splitting ratio,
    // decimation.
    Click(Control(d, plat::kIdOk));  // no library
    Type(Control(d, kOcrLibrary), "/x/new");
    Type(Control(d, kOcrContrast), "1.5");
    Click(Control(d, plat::kIdOk));
    Type(Control(d, kOcrContrast), "0.5");
    Type(Control(d, kOcrRatio), "0.9");
    Click(Control(d, plat::kIdOk));
    Type(Control(d, kOcrRatio), "1.0");
    Type(Control(d, kOcrDecimation), "0");
    Click(Control(d, plat::kIdOk));
    // Cancel does not undo the values that passed at an earlier OK, as the checks below show.
    Click(Control(d, plat::kIdCancel));
  });
  ProgTbxStep_ShowOcrSettings(App_Instance(), main);
  EXPECT_THAT(BoxTexts(), ElementsAre("You must specify a Character Library.", "Contrast coefficient must be between 0.0 - 1.0",
                                      "The character splitting ratio must be greater than or equal to 1.000000",
                                      "The decimation must be greater than or equal to 1"));
  EXPECT_EQ(s.characterLibraryFile, "/x/new") << "written before the decimation was refused";
  EXPECT_EQ(s.ocrParameter1, 0.5f);
  EXPECT_EQ(s.ocrParameter3, 1.0f) << "1.0 passes the dialog";
  // 0 was refused, so the record keeps the 1 it had. The decimation is stored in darkLightParsing.
  EXPECT_EQ(s.darkLightParsing, 1) << "the decimation is not";

  // The library refuses a ratio of 1.0 at run time, and the step fails.
  s.characterLibraryFile = Lib("chars");
  // The small region was only for the dialog; the run reads the whole picture again.
  s.ocrRegionLeft = 2, s.ocrRegionBottom = 2, s.ocrRegionRight = kWidth - 3, s.ocrRegionTop = kHeight - 3;
  FailSetsVariable9();
  ProgTbx_Options().disableUserInput = 1;
  plat::test::Answer("messagebox", 1);
  Run();
  // Four boxes came from the dialog and the fifth from this run. The one about the calculation
  // parameters appears although user input is disabled.
  ASSERT_EQ(BoxTexts().size(), 5u);
  EXPECT_EQ(BoxTexts()[4], "An error occured when attempting to set the OCR calculation parameters.");
  EXPECT_EQ(FailOutput(), 1);
}

TEST_F(OcrTest, ANewStepTakesTheLibraryOfTheLowestNumberedStepThatHasOne) {
  Steps(4, "");
  // Three steps have a library and the fourth, the new one, has none. The lowest number wins, so
  // neither the nearest step nor the last one with a path is taken.
  for (auto [i, path] : {std::pair{0, "/x/first.OCL"}, std::pair{1, "/x/second.OCL"}, std::pair{2, "a"}})
    ProgTbx_Program().steps[static_cast<size_t>(i)].settings.ocr.characterLibraryFile = path;
  ProgTbx_Program().steps[1].kind = kStepColorVerification;  // the field is read whatever the kind
  // Step numbers count from 1: currentStep 4 is steps[3].
  ProgTbx_Program().currentStep = 4;
  ShowText("AB12");
  std::string shown;
  plat::test::OnDialog(kOcrDialog, [&shown](plat::Window* d) {
    shown = plat::test::Text(Control(d, kOcrLibrary));
    Click(Control(d, plat::kIdCancel));
  });
  ProgTbxStep_ShowOcrSettings(App_Instance(), main);
  EXPECT_EQ(shown, "/x/first.OCL");
  // The borrowed path goes into the record when the dialog opens, not at OK, so Cancel leaves it
  // there.
  EXPECT_EQ(ProgTbx_Program().steps[3].settings.ocr.characterLibraryFile, "/x/first.OCL") << "kept after Cancel";
}

TEST_F(OcrTest, TheDialogsSpinsStopAtTheirLeastValues) {
  StepOcrSettings& s = Steps(1, "/x/lib");
  s.ocrRegionLeft = 10, s.ocrRegionRight = 60, s.ocrRegionBottom = 10, s.ocrRegionTop = 40;
  // The decimation starts one above its least value of 1, and the separation one above its least
  // value of 0. Three steps down therefore try to pass the limit twice.
  s.darkLightParsing = 2, s.characterSeparationCriterionPixels = 1, s.verifyCharacterWidth = 0;
  ShowText("AB12");
  plat::test::OnDialog(kOcrDialog, [](plat::Window* d) {
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kOcrMinimumWidth)));
    // Ticking the check box enables the field for the least width at once, without an OK.
    Click(Control(d, kOcrVerifyWidth));
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kOcrMinimumWidth)));
    for (int i = 0; i < 3; ++i) {
      plat::test::UpDown(Control(d, kOcrDecimationSpin), false);
      plat::test::UpDown(Control(d, kOcrSeparationSpin), false);
    }
    plat::test::UpDown(Control(d, kOcrMinimumHeightSpin), true);
    Click(Control(d, plat::kIdOk));
  });
  ProgTbxStep_ShowOcrSettings(App_Instance(), main);
  EXPECT_EQ(s.darkLightParsing, 1);
  EXPECT_EQ(s.characterSeparationCriterionPixels, 0);
  // One step up from the 10 that the step started with.
  EXPECT_EQ(s.minimumCharacterHeightPixels, 11);
  EXPECT_EQ(s.verifyCharacterWidth, 1);
  EXPECT_EQ(s.ocrRegionRight, 60);
}

}  // namespace
}  // namespace app
