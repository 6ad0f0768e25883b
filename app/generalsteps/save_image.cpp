// The Save Image to Disk step as a run executes it: the program image or
// the current image to a bitmap or JPEG file named from the step's settings.
#include "generalsteps/save_image.h"

#include <algorithm>
#include <cstdio>

#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/data_file.h"
#include "generalsteps/run_hooks.h"
#include "nxr/files.h"
#include "platform/files.h"
#include "settings/general_preferences.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"
#include "variables/variables.h"

namespace app {
namespace {

// The files written with the counter suffix by every Save Image to Disk
// step of a run, numbered from 0; the run thread's alone.
int gCounter = 0;
plat::LocalTime (*gClock)() = nullptr;

// A string variable gives at most this many bytes of name.
constexpr size_t kVariableNameBytes = 255;

void ReportWithPath(const char* text, const std::string& path) { ProgTbx_ReportStepError((text + (" " + path)).c_str()); }

}  // namespace

std::string SaveImage_NameComponent(std::string_view text) {
  if (text == "." || text == "..") return "_";
  std::string name(text);
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) c = '_';
  }
  return name;
}

std::string SaveImage_FileName(const StepSaveImageSettings& s, const std::string& base, const plat::LocalTime& now,
                               int iteration, int counter) {
  std::string suffixes;
  char part[64];
  if (s.addDateFileName == 1) {
    std::snprintf(part, sizeof part, "_%d_%d_%d", now.month, now.day, now.year);
    suffixes += part;
  }
  if (s.addTimeFileName == 1) {
    std::snprintf(part, sizeof part, "_%02d_%02d_%02d_%03d", now.hour, now.minute, now.second, now.milliseconds);
    suffixes += part;
  }
  if (s.addIterationNumberFileName == 1) suffixes += "_" + std::to_string(iteration);
  if (s.addIncrementalCounterValueFileName == 1) suffixes += "_" + std::to_string(counter);
  // Without a name of its own the file is named by its first number.
  if (base.empty() && !suffixes.empty()) suffixes.erase(0, 1);
  return base + suffixes + (s.imageFileFormatSelector == 1 ? ".JPG" : ".BMP");
}

void SaveImage_SetClockForTest(plat::LocalTime (*clock)()) { gClock = clock; }

void ProgTbxStep_ResetSaveImageCounter() { gCounter = 0; }

bool SaveImage_NamesNothing(const StepSaveImageSettings& s) {
  return s.useStringVariableFileName != 1 && s.fileName.empty() && s.addDateFileName != 1 && s.addTimeFileName != 1 &&
         s.addIterationNumberFileName != 1 && s.addIncrementalCounterValueFileName != 1;
}

int ProgTbxStep_CheckSaveImageSteps() {
  const ProgTbxProgram& p = ProgTbx_Program();
  const int n = std::clamp(p.stepCount, 0, kMaxSteps);
  for (int i = 0; i < n; ++i) {
    const ProgTbxStepRecord& step = p.steps[static_cast<size_t>(i)];
    if (step.kind != kStepSaveImage || !SaveImage_NamesNothing(step.settings.saveImage)) continue;
    ProgTbx_ReportStepError(("Line #" + std::to_string(i + 1) + " - Invalid file name").c_str());
    return 1;
  }
  return 0;
}

void ProgTbxStep_ExecuteSaveImage(int index, int iterationsDone) {
  if (index < 0 || index >= kMaxSteps) return;
  const plat::LocalTime now = gClock ? gClock() : plat::GetLocalTime();
  const StepSaveImageSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.saveImage;
  std::string base = s.fileName;
  if (s.useStringVariableFileName == 1) {
    if (s.stringVariableNumber < 1 || s.stringVariableNumber > 20) {
      ProgTbx_ReportStepError("Invalid String Variable number");
      return;
    }
    const std::string text = Utf16ToUtf8(StringVariables_Get(s.stringVariableNumber));
    base = SaveImage_NameComponent(CutText(text, kVariableNameBytes));
  }
  const int counter = s.addIncrementalCounterValueFileName == 1 ? gCounter++ : 0;
  const std::string name = SaveImage_FileName(s, base, now, iterationsDone, counter);
  const std::string path = plat::JoinPath(s.folder, name);
  // An empty variable and no suffix: a file named by its extension alone
  // (".BMP") would be a hidden one nobody asked for.
  if (name == (s.imageFileFormatSelector == 1 ? ".JPG" : ".BMP")) {
    ReportWithPath("Invalid file name", path);
    return;
  }

  // The check creates the file when it is missing; a save that fails leaves
  // no empty file behind.
  const bool existed = plat::FileExists(path);
  auto removeCreated = [&] {
    if (!existed && plat::FileExists(path)) plat::DeleteFile(path);
  };
  int status = 0;
  if (NXR_IsFilenameValid(path.c_str(), &status) != 1) {
    removeCreated();
    ReportWithPath("Cannot write to file", path);
    return;
  }
  ImageBuffer* image = s.saveImageDisplayed == 1 ? App_CurrentImage() : ProgTbx_ProgramImage();
  const int result = s.imageFileFormatSelector == 1
                         ? NXR_WriteJPEGImageFile(image, path.c_str(), GeneralPreferences_JpegQuality())
                         : NXR_WriteWindowsBitmapFile(image, path.c_str());
  if (result != 0) {
    removeCreated();
    ReportWithPath("Error writing to file", path);
    return;
  }
  DataFile_AppendLine(App_MainWindow(), ("Saved image: " + path).c_str());
}

}  // namespace app
