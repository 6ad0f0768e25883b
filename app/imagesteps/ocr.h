// The OCR step (kind 5): reads a line of characters inside its registered
// ROI of the program image against a character library. During a run the
// operator teaches characters the library does not know yet, or types the
// string and decides PASS or FAIL when reading goes wrong; changed
// libraries are saved when the run ends (after asking) or at once with the
// program option "OCR AutoSave".
#pragma once

#include <string>
#include <vector>

#include "nxr/ocr.h"
#include "platform/window.h"
#include "runtime/output_triggers.h"
#include "runtime/step_settings.h"

namespace app {

struct StepPreview;

// The thirteen values the library takes, from the step's settings.
OCRParams Ocr_Params(const StepKindSettings& k);
OutputTriggerSettings Ocr_Outputs(const StepKindSettings& k);
void Ocr_SetOutputs(const OutputTriggerSettings& o, StepKindSettings& k);

// A library field as a run uses it: trimmed, with ".OCL" added unless its
// extension is ".ocl" in any case; its case is kept.
std::string Ocr_LibraryPath(const std::string& field);
// Whether that path names a file: a name before the extension, which
// "", ".OCL" and "folder/.ocl" lack.
bool Ocr_NamesALibrary(const std::string& field);

// One library of a run, shared by every OCR step whose path names the same
// file (compared upper-cased). The stem (path without its extension) is
// what the library functions take.
struct OcrLibraryEntry {
  std::string path;
  std::string key;
  OCRCharacterLibrary* library = nullptr;
  int changed = 0;  // a character was taught and not saved yet
};
struct OcrLibraryList {
  std::vector<OcrLibraryEntry> entries;
  std::vector<int> entryOfStep;  // per step; -1 for steps of other kinds
};
// The run's list; only the run thread touches it while a program runs.
OcrLibraryList& Ocr_LibraryList();
std::string Ocr_Stem(const OcrLibraryEntry& entry);
// Saves an entry's library; its changed flag is cleared only on success.
// The library's status.
int Ocr_SaveEntry(OcrLibraryEntry& entry);
// "An error occured when saving the library <path> to disk.\nError Code = <status>"
std::string Ocr_SaveFailureText(const std::string& path, int status);

// The run-time dialogs, opened by the run thread. The override dialog
// shows `message`, lets the operator type the string and choose PASS or
// FAIL: on OK they go to `result` and `pass`. 1 when the operator aborted
// (pass is then 0), else 0.
int ProgTbxStep_AskOcrOverride(plat::Instance instance, plat::Window* owner, const char* message, int* pass,
                               std::string* result);
// What the operator answered for an unknown character.
struct OcrCharacterAnswer {
  int aborted = 0;
  int supplied = 0;    // `character` is the one typed (0x21-0x7E)
  int overridden = 0;  // the operator chose "Override"
  char character = 0;
};
OcrCharacterAnswer ProgTbxStep_AskOcrUnknownCharacter(plat::Instance instance, plat::Window* owner);
// The step's questions for one execution: begun by the executor; the
// kind's stop hook ends the dialog open now, and any asked after the stop,
// as their Abort would.
void ProgTbxStep_BeginOcrQuestions();
void ProgTbxStep_EndOcrQuestions();

// Draws the OCR ROI of the program image into the current image (after
// copying the program image's pixels), with all character rectangles grown
// by 3 when `characters` is 1, drawn in the secondary line colour when
// `secondary` is 1, else the current one.
void Ocr_DrawResult(int characters, int secondary);

int ProgTbxStep_IsOcrDialogOpen();
StepPreview ProgTbxStep_OcrPreview();

}  // namespace app
