// The OCR step's run: the character libraries a run shares between its OCR
// steps, and the executor that reads, asks for unknown characters and
// reports the string.
#include "imagesteps/ocr.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "common/fileutil.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "datagroups/data_file.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "datagroups/labels.h"
#include "display/display.h"
#include "imagesteps/run_hooks.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "platform/msgbox.h"
#include "settings/general_preferences.h"
#include "statusbox/statusbox.h"
#include "runtime/kind_outputs.h"
#include "runtime/options.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"
#include "toolwindows/customer_data_file.h"

namespace app {
namespace {

using S = StepOcrSettings;
// Fills KindOutputMembers by position. Ocr_Outputs and Ocr_SetOutputs both go through this one
// table, so a value read from a field is written back to the same field.
const KindOutputMembers<S> kOutputs{&S::passOutputAction, &S::passOutputChannel, &S::passOutputDurationMs,
                                    &S::failOutputAction, &S::failOutputChannel, &S::failOutputDurationMs,
                                    &S::ocrSetting1,      &S::ocrSetting2,       &S::ocrSetting3};

// Filled by ProgTbxStep_CollectOcrLibraries, given its libraries by ProgTbxStep_LoadOcrLibraries,
// read and marked as changed by ProgTbxStep_ExecuteOcr, then saved and freed. The calls depend on
// that order, since each works on what the one before left here.
OcrLibraryList gList;

// Used for comparison keys alone. The cast to unsigned char is needed because std::toupper is
// undefined for negative values, which a plain char above 0x7F can be.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The status is dropped, so a path that cannot be examined counts as absent and its library starts
// empty.
bool FileExists(const std::string& path) {
  int status = 0;
  return NXR_DoesFileExist(path.c_str(), &status) == 1;
}

// Clearing each pointer makes a second call harmless: after a failed load the list is freed later
// and passes through here again. The entries themselves stay.
void DestroyLibraries() {
  for (OcrLibraryEntry& e : gList.entries) {
    if (e.library) NXR_OCRDestroyCharacterLibrary(e.library);
    e.library = nullptr;
  }
}

}  // namespace

// The braces fill OCRParams by position, so the order is that of the library's struct and not of
// the settings: ocrParameter3 (the dialog's splitting ratio) comes before ocrParameter2 (its match
// threshold). The darkLightParsing field carries the dialog's decimation, and the correlation mode
// comes from the settings shared between step kinds.
OCRParams Ocr_Params(const StepKindSettings& k) {
  const StepOcrSettings& s = k.ocr;
  return {s.ocrParsingMode,
          s.ocrParameter1,
          s.ocrCharacterSplittingEnabled,
          s.ocrParameter3,
          0,
          s.ocrParameter2,
          k.shared.directCorrelationCoefficientMode,
          s.darkLightParsing,
          s.verifyCharacterWidth,
          s.minimumCharacterWidthPixels,
          s.verifyCharacterHeight,
          s.minimumCharacterHeightPixels,
          s.characterSeparationCriterionPixels};
}

// The triggers are spread over two places, the shared settings and the OCR step's own fields; this
// gathers both into one value that the dialog can edit as a copy.
OutputTriggerSettings Ocr_Outputs(const StepKindSettings& k) {
  return ProgTbxStep_ReadOutputs(k.shared.resultTriggers, k.ocr, kOutputs);
}
void Ocr_SetOutputs(const OutputTriggerSettings& o, StepKindSettings& k) {
  ProgTbxStep_WriteOutputs(o, k.shared.resultTriggers, k.ocr, kOutputs);
}

// For example " chars " becomes "chars.OCL", "chars.ocl" stays as it is and "chars.txt" becomes
// "chars.txt.OCL". The result thus ends in a four-character extension, which Ocr_NamesALibrary and
// Ocr_Stem cut off by length.
std::string Ocr_LibraryPath(const std::string& field) {
  std::string path = field;
  String_Trim(path);
  std::string extension;
  int length = 0;
  if (App_GetFileExtensionCode(path, &extension, &length) != 4) path += ".OCL";
  return path;
}

bool Ocr_NamesALibrary(const std::string& field) {
  const std::string path = Ocr_LibraryPath(field);
  const std::string stem = path.substr(0, path.size() - 4);
  // Both slash kinds count as separators. For "folder/.ocl" the stem is "folder/", 7 characters
  // with the separator at 6, so 7 > 7 fails and no name is left; for "a" the stem is "a" without a
  // separator, and 1 > 0 holds.
  const size_t separator = stem.find_last_of("/\\");
  return stem.size() > (separator == std::string::npos ? 0 : separator + 1);
}

OcrLibraryList& Ocr_LibraryList() { return gList; }

// A path shorter than an extension gives an empty stem instead of letting the subtraction wrap
// around.
std::string Ocr_Stem(const OcrLibraryEntry& entry) {
  return entry.path.substr(0, entry.path.size() >= 4 ? entry.path.size() - 4 : 0);
}

int Ocr_SaveEntry(OcrLibraryEntry& entry) {
  const int status = NXR_OCRSaveCharacterLibraryToFile(entry.library, Ocr_Stem(entry).c_str());
  if (status == 0) entry.changed = 0;
  return status;
}

std::string Ocr_SaveFailureText(const std::string& path, int status) {
  return "An error occured when saving the library " + path + " to disk.\nError Code = " + std::to_string(status);
}

// ---- the run's libraries ---------------------------------------------------------

int ProgTbxStep_CollectOcrLibraries() {
  // Starts from an empty list, so that libraries left from an earlier run are destroyed before
  // their entries go.
  ProgTbxStep_FreeOcrLibraryList();
  ProgTbxProgram& program = ProgTbx_Program();
  const int count = std::clamp(program.stepCount, 0, kMaxSteps);
  try {
    // Every step starts at -1, and OCR steps get their entry's index below. With "chars" in step 0
    // and "CHARS.ocl" in step 3 of four steps there is one entry, keyed "CHARS.OCL" with the path
    // "chars.OCL", and entryOfStep is 0, -1, -1, 0.
    gList.entryOfStep.assign(static_cast<size_t>(count), -1);
    gList.entries.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      ProgTbxStepRecord& step = program.steps[static_cast<size_t>(i)];
      if (step.kind != kStepOcr) continue;
      // The record keeps the path as the operator's case wrote it; only
      // the comparison ignores case.
      std::string& field = step.settings.ocr.characterLibraryFile;
      // Writes the completed path back into the program's record, so the step itself now names the
      // file with its extension.
      field = Ocr_LibraryPath(field);
      const std::string key = Upper(field);
      auto same = std::find_if(gList.entries.begin(), gList.entries.end(),
                               [&key](const OcrLibraryEntry& e) { return e.key == key; });
      if (same == gList.entries.end()) {
        gList.entries.push_back(OcrLibraryEntry{field, key, nullptr, 0});
        // The push_back invalidates the end iterator held in same, so it is set again before the
        // index is computed from it.
        same = gList.entries.end() - 1;
      }
      gList.entryOfStep[static_cast<size_t>(i)] = static_cast<int>(same - gList.entries.begin());
    }
  } catch (const std::bad_alloc&) {
    // Leaves an empty list rather than a half-built one, in which some OCR steps would have no
    // entry. Paths already completed in the records stay completed.
    ProgTbxStep_FreeOcrLibraryList();
    return 0;
  }
  return 1;
}

int ProgTbxStep_LoadOcrLibraries() {
  // Expects the entries as collected, with null library pointers: the checks below take a non-null
  // pointer to mean that this load succeeded. The first failure destroys what was loaded so far
  // and returns 0.
  for (OcrLibraryEntry& e : gList.entries) {
    // Such a library would start empty and never be saved.
    if (!Ocr_NamesALibrary(e.path)) {
      ProgTbx_ReportStepError(("The character library " + e.path + " cannot be loaded: its file name is empty.").c_str());
      DestroyLibraries();
      return 0;
    }
    const std::string stem = Ocr_Stem(e);
    // Stays 0 when neither file is found, which lets such an entry pass the error check below and
    // reach the creation of an empty library.
    int status = 0;
    // A library that is not there yet (or whose name the system cannot
    // open) starts empty and is created by its first save.
    if (FileExists(stem + ".OCL") || FileExists(stem + ".ocl"))
      e.library = NXR_OCRLoadCharacterLibraryFromFile(stem.c_str(), &status);
    // A missing file reported by the load itself is tolerated like one not found beforehand; other
    // error codes end the load, so that an unreadable library is not replaced by an empty one.
    if (e.library == nullptr && status != 0 && status != NXR_OCR_LIBRARY_FILE_MISSING) {
      ProgTbx_ReportStepError(("An error occured when reading-in the library " + e.path +
                               " from disk.\nError Code = " + std::to_string(status))
                                  .c_str());
      DestroyLibraries();
      return 0;
    }
    if (e.library == nullptr) e.library = NXR_OCRCreateNewCharacterLibrary(&status);
    if (e.library == nullptr) {
      ProgTbx_ReportStepError("A memory allocation error occured when creating a new OCR character library.");
      DestroyLibraries();
      return 0;
    }
    e.changed = 0;
  }
  return 1;
}

void ProgTbxStep_SaveOcrLibraries() {
  constexpr const char* kAsk = "You have made changes to the character library.\nWould you like to save your changes?";
  constexpr unsigned kFlags = plat::kMbYesNo | plat::kMbIconWarning;
  for (OcrLibraryEntry& e : gList.entries) {
    // Entries already written by "OCR AutoSave" have their flag cleared and raise no question; one
    // whose automatic save failed is still marked and is offered again here.
    if (!e.changed || e.library == nullptr) continue;
    // Only an explicit No skips the save. Any other return value, including that of a box that
    // could not be shown, goes on to save, while the retry question below needs an explicit Yes.
    if (App_MessageBox(App_MainWindow(), kAsk, "Confirm", kFlags) == plat::kIdNo) continue;
    // A failed save keeps the taught characters only as long as the
    // operator asks to try again; a box nobody saw is no such answer.
    for (;;) {
      const int status = Ocr_SaveEntry(e);
      if (status == 0) break;
      App_MessageBox(App_MainWindow(), Ocr_SaveFailureText(e.path, status).c_str(), "ERROR!", plat::kMbOk);
      if (App_MessageBox(App_MainWindow(), kAsk, "Confirm", kFlags) != plat::kIdYes) {
        Log_AppendEntry(App_MainWindow(), ("The characters taught for the library " + e.path + " were not saved.").c_str(),
                        "OCR");
        break;
      }
    }
  }
}

void ProgTbxStep_FreeOcrLibraryList() {
  DestroyLibraries();
  gList = OcrLibraryList{};
}

// ---- drawing ---------------------------------------------------------------------

void Ocr_DrawResult(int characters, int secondary) {
  ImageBuffer* p = ProgTbx_ProgramImage();
  ImageBuffer* c = App_CurrentImage();
  if (p == nullptr || c == nullptr) return;
  // Has to come first, because this call also copies the program image's pixels and would wipe out
  // rectangles drawn before it.
  NXR_OCRDrawROIIndirect(p, c, 1);
  if (characters) {
    int status = 0;
    const LineParameters line = NXR_DrawingGetLineParameters(c, &status);
    // Works on a copy, so that the line parameters read above can be put back unchanged after the
    // rectangles are drawn.
    LineParameters drawn = line;
    if (secondary) drawn.color = GeneralPreferences_Get().secondary.color;
    NXR_DrawingSetLineParameters(c, &drawn);
    NXR_OCRDrawAllCharRectIndirect(p, c, 3, 0);
    NXR_DrawingSetLineParameters(c, &line);
  }
}

// ---- the executor ---------------------------------------------------------------

namespace {

// One reading of step `index`: the verdict, the string, and whether the
// operator settled it or aborted.
struct Reading {
  int index = 0;
  const StepOcrSettings* s = nullptr;
  ImageBuffer* p = nullptr;
  OcrLibraryEntry* entry = nullptr;
  OCRCharacterLibrary* library = nullptr;
  std::string text;
  // A reading passes until something fails. Override leaves decided alone, so a caller that wants
  // the reading to end there sets it itself; aborted ends the questions as well and makes the
  // executor return 0.
  int pass = 1, decided = 0, aborted = 0;

  // A failure the operator may settle; with user input disabled it is a
  // step error and the step fails.
  void Override(const std::string& message) {
    // Without user input no dialog may open, so text keeps whatever it held, such as the
    // executor's initial value.
    if (ProgTbx_Options().disableUserInput) {
      ProgTbx_ReportStepError(message.c_str());
      pass = 0;
      return;
    }
    aborted = ProgTbxStep_AskOcrOverride(App_Instance(), App_MainWindow(), message.c_str(), &pass, &text);
  }

  // Needed after each drawing into the current image, since Ocr_DrawResult changes only the buffer
  // and not the window.
  void Refresh() {
    Display_LayoutImageView(0, 0);
    Display_RefreshImage();
  }

  // The operator's character becomes part of the library, for every later
  // step that uses it.
  void Teach(ImageBuffer* character, char code) {
    // The entry is shared, so the mark covers every step using this library. Ocr_SaveEntry clears
    // it when the automatic save below succeeds; otherwise ProgTbxStep_SaveOcrLibraries asks at
    // the end of the run.
    entry->changed = 1;
    int status = 0;
    NXR_OCRAddCharacterToCharacterLibrary(library, code, character, &status);
    if (status != 0) {
      Override("An error occured when adding the character to the character library.");
      return;
    }
    if (ProgTbx_Options().ocrAutoSave) {
      if (const int saved = Ocr_SaveEntry(*entry); saved != 0) Override(Ocr_SaveFailureText(entry->path, saved));
    }
    // Matches the characters already parsed once more against the enlarged library. AskUnknown
    // then counts the unknown ones again, so one answer can settle several places showing the same
    // character.
    if (NXR_OCRMatchParsedChars(p, library) != 0)
      Override("An error occured when carrying out the OCR character-matching operation.");
  }

  // Asks for each unknown character in turn until none is left, the
  // operator settles the string or aborts.
  void AskUnknown() {
    int status = 0;
    int unknown = NXR_OCRGetNumUnknownChars(p, &status);
    while (unknown > 0 && !decided && !aborted) {
      // Asks for the first unknown character each time instead of counting up, because a taught
      // one drops out of the unknowns and the next moves to the front.
      const int k = NXR_OCRGetUnknownCharPos(p, 1, &status);
      if (status != 0) {
        Override("An error occured when attempting to get the unknown character position.");
        decided = 1;
        break;
      }
      int known = 0, number = 0;
      // The image belongs to this loop: the error branch destroys it if there is one, and the
      // other branches meet at the destroy call at the end of the pass, after Teach has used it.
      ImageBuffer* character = NXR_OCRGetCharImage(p, k, &known, &number, &status);
      if (character == nullptr || status != 0) {
        if (character) NXR_DestroyImageBuffer(character);
        Override("An error occured when getting the unknown character image.");
        decided = 1;
        break;
      }
      if (ProgTbx_Options().disableUserInput) {
        pass = 0, decided = 1;
      } else {
        // Draws the picture afresh, which removes the mark of the character asked for before; the
        // next call then marks only character k.
        Ocr_DrawResult(s->displayIndividualCharacters, 1);
        NXR_OCRDrawCharRectIndirect(p, App_CurrentImage(), k, 3, 0);
        Refresh();
        // An answer with none of its three flags set changes nothing here, so the loop comes round
        // and asks for the same character again.
        const OcrCharacterAnswer answer = ProgTbxStep_AskOcrUnknownCharacter(App_Instance(), App_MainWindow());
        if (answer.aborted) {
          aborted = 1, pass = 0;
        } else if (answer.overridden) {
          // Takes the mark off the single character before the question about the whole string.
          if (s->displayResult) {
            Ocr_DrawResult(s->displayIndividualCharacters, 1);
            Refresh();
          }
          Override("Unknown characters in the OCR result.");
          decided = 1;
        } else if (answer.supplied) {
          Teach(character, answer.character);
          unknown = NXR_OCRGetNumUnknownChars(p, &status);
        }
      }
      NXR_DestroyImageBuffer(character);
    }
  }

  void ReadString() {
    int status = 0;
    // One character per parsed character: however wide the ROI, the
    // string fits.
    const int count = std::max(NXR_OCRGetNumChars(p, &status), 0);
    // One byte more than the count holds the terminating zero: 7 characters give a buffer of 8,
    // and the call is told 8.
    std::string buffer(static_cast<size_t>(count) + 1, '\0');
    if (NXR_OCRGetResultsString(buffer.data(), count + 1, p, library) != 0) {
      Override("An error occured when attempting to obtain the OCR results string.");
      return;
    }
    // Assigning through the C string ends the text at the first zero byte, so unused bytes of the
    // buffer do not become part of it.
    text = buffer.c_str();
  }
};

}  // namespace

int ProgTbxStep_ExecuteOcr(int index) {
  // An index outside the program does nothing and returns 1, as a finished step does; 0 is kept
  // for an abort.
  if (index < 0 || index >= kMaxSteps) return 1;
  // Must precede the first question, which may already come from the calculations below.
  ProgTbxStep_BeginOcrQuestions();
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
  const StepOcrSettings& s = step.settings.ocr;
  const bool customer = Halvard_IsModeEnabled() != 0;
  Reading r;
  r.index = index, r.s = &s, r.p = ProgTbx_ProgramImage();
  if (index < static_cast<int>(gList.entryOfStep.size())) {
    const int e = gList.entryOfStep[static_cast<size_t>(index)];
    if (e >= 0 && e < static_cast<int>(gList.entries.size())) r.entry = &gList.entries[static_cast<size_t>(e)];
  }
  r.library = r.entry ? r.entry->library : nullptr;
  r.text = customer ? "ERR" : "";

  const OCRParams params = Ocr_Params(step.settings);
  // A failure here or at the ROI below sets the verdict to FAIL but does not leave the function,
  // so the step still reports its result further down.
  if (NXR_OCRSetParams(r.p, &params) != 0) {
    ProgTbx_ReportStepError("An error occured when attempting to set the OCR calculation parameters.");
    r.pass = 0;
  }
  // A reset step keeps its top and bottom the other way round.
  int rois[1][4] = {{std::min(s.ocrRegionLeft, s.ocrRegionRight), std::max(s.ocrRegionTop, s.ocrRegionBottom),
                     std::max(s.ocrRegionLeft, s.ocrRegionRight), std::min(s.ocrRegionTop, s.ocrRegionBottom)}};
  ProgTbxStep_RegisterRois(index, rois, 1);
  // Taken from the array after the registration call, so that the library and the data group both
  // work with the registered place.
  const ROI roi{rois[0][0], rois[0][1], rois[0][2], rois[0][3]};
  if (NXR_OCRSetROI(r.p, &roi) != 0) {
    ProgTbx_ReportStepError("An error occured when attempting to set the OCR Region-Of-Interest.");
    r.pass = 0;
  }
  if (const int status = NXR_OCRCarryOutCalculations(r.p, r.library); status != 0) {
    // What the operator types here is the string: nothing was read.
    r.Override(status == NXR_OCR_PARSING_ERROR ? "A Parsing error occured when carrying out the OCR calculations."
                                               : "An error occured when carrying out the OCR calculations.");
    // Skips both the unknown characters and the results string, which would otherwise replace what
    // the operator typed.
    r.decided = 1;
  }
  if (s.displayResult) {
    Ocr_DrawResult(s.displayIndividualCharacters, 1);
    r.Refresh();
  }
  // The order matters: the string is read only after the unknown characters have been dealt with,
  // and not at all once the operator has settled it or aborted.
  if (!r.decided) r.AskUnknown();
  if (!r.decided && !r.aborted) r.ReadString();

  const OutputTriggerSettings outputs = Ocr_Outputs(step.settings);
  // Groups are numbered from 1 in the settings and from 0 in the table, so group 3 is passed on as
  // 2.
  if (outputs.sendToDataGroup == 1 && ProgTbxStep_DataGroupExists(index, outputs.dataGroup)) {
    const std::string label = DataPack_ComposeStepLabel();
    // A group that holds no strings takes nothing.
    DataPack_AddValue(DataPack_GetTable(), outputs.dataGroup - 1, 0, 0, 0, 0, 0, r.pass, r.text.c_str(),
                      outputs.whichResults, r.p, ProgTbx_ProgramAxisPositions().data(),
                      PixelRoi{roi.left, roi.top, roi.right, roi.bottom}, 1, kKindStrings, "", label.c_str(), 3);
  }
  // Reached by aborted and failed readings too: the outputs, the status line and the data file get
  // an entry for each execution.
  ProgTbxStep_FireOutputs(r.pass, outputs);
  if (customer) Halvard_CheckTextFormat(r.text);
  const std::string line = std::string(step.name.data()) + " - OCR Result String = " + r.text;
  StatusBox_PostMessage(line.c_str());
  StatusBox_Paint();
  DataFile_AppendLine(App_MainWindow(), r.text.c_str());
  if (customer) Halvard_AppendField(r.text.c_str());
  // A FAIL is not an abort; it returns 1 and shows only in the outputs and the data group.
  return r.aborted ? 0 : 1;
}

}  // namespace app
