// The External Library Call step as a run executes it: at the start of a
// run each step's library is loaded and its procedure bound; each run of
// the step calls the procedure with the current image and the chosen
// variables and takes back what it produced; at the end of the run every
// library is unloaded.
//
// Threads: the bindings are made, used and dropped by the run thread alone.
#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/log.h"
#include "common/session.h"
#include "common/textconv.h"
#include "display/display.h"
#include "generalsteps/library_call.h"
#include "generalsteps/run_hooks.h"
#include "nxr/image.h"
#include "platform/library.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"
#include "variables/variables.h"

namespace app {
namespace {

enum VariableType { kStringVariable = 0, kNumericalVariable = 1 };
enum Outcome { kBound = 0, kNoProcedure = 1, kNoLibrary = 2 };

// One entry per step, by the 0-based step index.
struct Bindings {
  std::vector<plat::Library*> modules;
  std::vector<LibraryCallProcedure> procedures;
};
Bindings gBindings;

std::string Instruction(int index) { return "Instruction #" + std::to_string(index + 1) + ": "; }

// A user's text buffer as far as its first NUL, and never past its last byte.
std::string Terminated(const char* buffer) {
  return std::string(buffer, strnlen(buffer, kLibraryCallStringBytes - 1));
}

// The buffers of one call, which the program owns for its length.
struct CallBuffers {
  std::array<float, kLibraryCallSlots> numericalInputs{}, numericalOutputs{};
  std::vector<char> inputText = std::vector<char>(kLibraryCallStrings * kLibraryCallStringBytes, '\0');
  std::vector<char> outputText = std::vector<char>(kLibraryCallStrings * kLibraryCallStringBytes, '\0');
  std::array<char*, kLibraryCallStrings> stringInputs{}, stringOutputs{};
  std::vector<std::uint8_t> pixels;
  CallBuffers() {
    for (int k = 0; k < kLibraryCallStrings; ++k) {
      stringInputs[static_cast<size_t>(k)] = &inputText[static_cast<size_t>(k * kLibraryCallStringBytes)];
      stringOutputs[static_cast<size_t>(k)] = &outputText[static_cast<size_t>(k * kLibraryCallStringBytes)];
    }
  }
};

void FillInputs(const StepLibraryCallSettings& s, CallBuffers& b) {
  int numerical = 0, strings = 0;
  const int count = std::clamp(s.inputCount, 0, kLibraryCallSlots);
  for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
    // The record keeps the types in inputListB and the variables in inputListA.
    const int variable = s.inputListA[k];
    if (s.inputListB[k] == kNumericalVariable) {
      int real = 0, decimals = 0;
      NumericalVariables_Get(variable, &b.numericalInputs[static_cast<size_t>(numerical++)], &real, &decimals);
    } else if (s.inputListB[k] == kStringVariable) {
      const std::string text = CutText(Utf16ToUtf8(StringVariables_Get(variable)), kLibraryCallStringBytes - 1);
      std::memcpy(b.stringInputs[static_cast<size_t>(strings++)], text.data(), text.size());
    }
  }
}

void TakeOutputs(const StepLibraryCallSettings& s, const CallBuffers& b) {
  const int count = std::clamp(s.outputCount, 0, kLibraryCallSlots);
  for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
    const int variable = s.outputListA[k];
    if (s.outputListB[k] == kNumericalVariable) Variables_SetNumericalVariable(variable, b.numericalOutputs[k]);
    else if (s.outputListB[k] == kStringVariable) Variables_SetStringVariable(variable, Terminated(b.stringOutputs[k]));
  }
}

// The step's call with the current image, under the display's lock so
// that the shown image is never half written. False, after reporting it,
// when the image's pixels could not be held; else the procedure's result.
bool CallWithImage(LibraryCallProcedure procedure, const StepLibraryCallSettings& s, CallBuffers& b, int* result) {
  auto shown = Display_LockCurrentImage();
  ImageBuffer* image = App_CurrentImage();
  int status = 0;
  const int width = image ? NXR_GetImageWidth(image, &status) : 0;
  const int height = image ? NXR_GetImageHeight(image, &status) : 0;
  const std::uint64_t bytes = static_cast<std::uint64_t>(std::max(width, 0)) * static_cast<std::uint64_t>(std::max(height, 0)) * 3;
  try {
    b.pixels.assign(static_cast<size_t>(std::max<std::uint64_t>(bytes, 1)), 0);
  } catch (const std::bad_alloc&) {
    ProgTbx_ReportStepError("Memory Allocation Error.");
    return false;
  }
  if (bytes > 0) NXR_GetImageData(image, b.pixels.data(), width, height);
  *result = procedure(b.pixels.data(), width, height, 24, s.inputCount, s.outputCount, b.numericalInputs.data(),
                      b.numericalOutputs.data(), b.stringInputs.data(), b.stringOutputs.data(),
                      kLibraryCallStringBytes, s.librarySetting);
  if (*result == 0 && bytes > 0) NXR_SetImageData(image, b.pixels.data(), width, height);
  return true;
}

}  // namespace

int ProgTbxStep_BindLibraryCallSteps() {
  const ProgTbxProgram& program = ProgTbx_Program();
  gBindings.modules.assign(kMaxSteps, nullptr);
  gBindings.procedures.assign(kMaxSteps, nullptr);
  int outcome = kBound;
  const int steps = std::clamp(program.stepCount, 0, kMaxSteps);
  for (int i = 0; i < steps; ++i) {
    const ProgTbxStepRecord& step = program.steps[static_cast<size_t>(i)];
    if (step.kind != kStepLibraryCall) continue;
    const StepLibraryCallSettings& s = step.settings.libraryCall;
    plat::Library* library = plat::LoadLibrary(s.libraryFile);
    if (!library) {
      (void)Log_Append("External Library Call: " + plat::LastLibraryError(), "Library");
      ProgTbx_ReportStepError((Instruction(i) + "Error reading file " + s.libraryFile + " ").c_str());
      return kNoLibrary;
    }
    (void)Log_Append("External Library Call: loaded \"" + s.libraryFile + "\" for instruction #" + std::to_string(i + 1),
               "Library");
    gBindings.modules[static_cast<size_t>(i)] = library;
    auto procedure = reinterpret_cast<LibraryCallProcedure>(plat::GetProcAddress(library, s.procedureName.c_str()));
    if (!procedure) {
      // Only this step stays unbound; later ones are bound all the same.
      ProgTbx_ReportStepError((Instruction(i) + "The Procedure address was not found in the DLL.").c_str());
      outcome = kNoProcedure;
      continue;
    }
    gBindings.procedures[static_cast<size_t>(i)] = procedure;
  }
  return outcome;
}

void ProgTbxStep_PrepareLibraryCallSteps(int flag) {
  if (flag == 1) ProgTbxStep_BindLibraryCallSteps();
}

void ProgTbxStep_FreeLibraryCallLibraries(int flag) {
  if (flag == 0) return;
  for (plat::Library* library : gBindings.modules) plat::FreeLibrary(library);
  gBindings = Bindings{};
}

void ProgTbxStep_ExecuteLibraryCall(int index) {
  if (index < 0 || static_cast<size_t>(index) >= gBindings.procedures.size()) return;
  const StepLibraryCallSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.libraryCall;
  const LibraryCallProcedure procedure = gBindings.procedures[static_cast<size_t>(index)];
  if (!procedure) return;  // not bound: its binding said why
  CallBuffers buffers;
  FillInputs(s, buffers);
  int result = 0;
  if (!CallWithImage(procedure, s, buffers, &result)) return;
  if (result != 0) {
    ProgTbx_ReportStepError(
        ("The following library file returned on error:\n" + s.libraryFile + ": " + s.procedureName + " ").c_str());
    return;
  }
  TakeOutputs(s, buffers);
}

}  // namespace app
