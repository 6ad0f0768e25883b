// The Datums step as a run executes it. Its file operations keep datums in
// a datums file across runs: "Clear file" empties it, "Accumulate to file"
// adds one datum as its last line, "Step through file values" loads the
// file's datums into one datum, the next one at each execution (the file
// is read once, at the run's start). Its datum management gives a datum
// chosen stage coordinates: the stage readout is redefined so that the
// datum, brought to the centre of the field of view (or its zero-offset
// point), reads exactly the given values, and every other defined datum's
// stage coordinates shift with it.
//
// Threads: the run thread alone, from the run's start hook to its end hook;
// the table of loaded files exists only in between.
#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "common/session.h"
#include "datums/datum_table.h"
#include "display/display.h"
#include "generalsteps/datums_file.h"
#include "generalsteps/datums_step.h"
#include "generalsteps/run_hooks.h"
#include "imagecmds/imagecmds.h"
#include "motion/control_window.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "stagestate/stage_model.h"
#include "nxr/image.h"
#include "platform/files.h"
#include "settings/units.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// A step's file read at the run's start, and the datum its next execution
// loads.
struct DatumsFileSlot {
  std::vector<DatumRecord> datums;
  size_t next = 0;
};

struct DatumsRunState {
  bool exists = false;
  std::vector<DatumsFileSlot> slots;  // one per step of the program
};

DatumsRunState& RunState() {
  static DatumsRunState state;
  return state;
}

bool Report(const std::string& error) {
  if (error.empty()) return false;
  ProgTbx_ReportStepError(error.c_str());
  return true;
}

DatumRecord* DefinedDatum(int number) {
  if (number < 1 || number > kDatumCount) return nullptr;
  DatumTable& t = ProgTbx_Datums();
  const auto i = static_cast<size_t>(number - 1);
  return t.defined[i] == 1 ? &t.records[i] : nullptr;
}

void StepThroughFile(int index, int number) {
  DatumsRunState& run = RunState();
  if (!run.exists || static_cast<size_t>(index) >= run.slots.size()) return;
  DatumsFileSlot& slot = run.slots[static_cast<size_t>(index)];
  if (slot.datums.empty()) return;
  if (number < 1 || number > kDatumCount) {
    ProgTbx_ReportStepError("Invalid datum number.");
    return;
  }
  if (slot.next >= slot.datums.size()) slot.next = 0;
  DatumTable& t = ProgTbx_Datums();
  const auto d = static_cast<size_t>(number - 1);
  t.records[d] = slot.datums[slot.next];
  t.defined[d] = 1;
  slot.next = (slot.next + 1) % slot.datums.size();
}

// Where the datum is brought: the centre of the current image (half pixels
// for an odd size), or the field of view's zero-offset point.
void TargetPoint(int centreAt, float* cx, float* cy) {
  int width = 0, height = 0;
  {
    auto shown = Display_LockCurrentImage();
    if (ImageBuffer* image = App_CurrentImage()) {
      int status = 0;
      width = NXR_GetImageWidth(image, &status);
      height = NXR_GetImageHeight(image, &status);
      if (status != 0) width = height = 0;
    }
  }
  *cx = static_cast<float>(width) * 0.5f;
  *cy = static_cast<float>(height) * 0.5f;
  if (centreAt == 1) {
    float zx = 0, zy = 0;
    App_GetFovZeroOffsets(&zx, &zy);
    *cx += zx;
    *cy += zy;
  }
}

void SetDatumAtStagePosition(const StepDatumsSettings& s) {
  DatumRecord* datum = DefinedDatum(DatumsStep_ManagementDatumNumber(s));
  if (datum == nullptr) {
    ProgTbx_ReportStepError("Datum is not defined.");
    return;
  }
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  const float f = Units_GetLinearFactor(Units_GetLinearUnit());
  float cx = 0, cy = 0;
  TargetPoint(DatumsStep_CentreDatumAt(s), &cx, &cy);
  const int axes = MotionControl_ConfiguredAxisCount();
  // Only X and Y are offered: a flag a file sets on another axis would set
  // that axis' readout to 0.
  std::array<int, kStageAxisCount> selected{};
  for (int a = 0; a < 2 && a < axes; ++a) selected[static_cast<size_t>(a)] = s.entryNumber[static_cast<size_t>(a)] == 1;
  const float before[2] = {MotionControl_GetAxisPosition(0), MotionControl_GetAxisPosition(1)};
  std::array<float, kStageAxisCount> target{};
  const float centre[2] = {cx, cy};
  const float perPixel[2] = {scale.X, scale.Y};
  float* found[2] = {&datum->currentX, &datum->currentY};
  for (int a = 0; a < 2; ++a) {
    if (!selected[static_cast<size_t>(a)]) continue;
    const float v = static_cast<float>(s.entryValue[static_cast<size_t>(a)]);
    float& stage = datum->currentStage[static_cast<size_t>(a)];
    const float sign = MotionControl_GetAxisDirectionSign(a);
    target[static_cast<size_t>(a)] =
        f * v + (before[a] - f * stage) - sign * ((centre[a] - *found[a]) * perPixel[a] * f);
    stage = v;
    *found[a] = centre[a];
  }
  MotionControl_SetSelectedAxisPositions(nullptr, target.data(), selected.data(), 1);
  for (int a = 0; a < axes; ++a) MotionControl_ReadAxisPosition(nullptr, a);
  std::array<float, 20>& recorded = ProgTbx_ProgramAxisPositions();
  for (int a = 0; a < axes; ++a) recorded[static_cast<size_t>(a)] = MotionControl_GetAxisPosition(a);
  if (f == 0.0f) return;
  DatumTable& t = ProgTbx_Datums();
  for (int n = 0; n < kDatumCount; ++n) {
    const auto d = static_cast<size_t>(n);
    if (t.defined[d] != 1 || &t.records[d] == datum) continue;
    for (int a = 0; a < 2; ++a) {
      if (!selected[static_cast<size_t>(a)]) continue;
      float& stage = t.records[d].currentStage[static_cast<size_t>(a)];
      stage = (f * stage + (target[static_cast<size_t>(a)] - before[a])) / f;
    }
  }
}

}  // namespace

void ProgTbxStep_ReadDatumsFacts(const ProgTbxStepRecord& step, ProgTbxStepFacts* facts) {
  const StepDatumsSettings& s = step.settings.datums;
  if (step.kind == kStepDatums && DatumsStep_FileOperationsSelected(s))
    facts->datumFileMode = DatumsStep_FileOperation(s);
}

void ProgTbxStep_LoadDatumTables() {
  DatumsRunState& run = RunState();
  run = DatumsRunState{};
  const ProgTbxProgram& program = ProgTbx_Program();
  const int count = std::clamp(program.stepCount, 0, kMaxSteps);
  try {
    run.slots.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    ProgTbx_ReportStepError("Memory Allocation Error.");
    return;
  }
  run.exists = true;
  for (int i = 0; i < count; ++i) {
    const ProgTbxStepRecord& step = program.steps[static_cast<size_t>(i)];
    const StepDatumsSettings& s = step.settings.datums;
    // The operation alone decides, whichever group the step has selected.
    if (step.kind != kStepDatums || DatumsStep_FileOperation(s) != kDatumsStepThrough) continue;
    const std::string& path = s.datumsFile;
    if (!plat::FileExists(plat::NativePath(path))) {
      Report("The datums file " + path + " does not exist.");
      continue;
    }
    std::int64_t n = 0;
    if (!DatumsFile_ReadCount(path, &n) || n < 1) {
      Report("The datums file " + path + " contains an invalid number of values");
      continue;
    }
    Report(DatumsFile_ReadDatums(path, n, &run.slots[static_cast<size_t>(i)].datums));
  }
}

void ProgTbxStep_FreeDatumTables() { RunState() = DatumsRunState{}; }

void ProgTbxStep_ExecuteDatums(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const StepDatumsSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.datums;
  if (!DatumsStep_FileOperationsSelected(s)) {
    SetDatumAtStagePosition(s);
    return;
  }
  const int number = DatumsStep_FileDatumNumber(s);
  switch (DatumsStep_FileOperation(s)) {
    case kDatumsClearFile: DatumsFile_Clear(s.datumsFile); break;
    case kDatumsAccumulate: {
      const DatumRecord* datum = DefinedDatum(number);
      if (datum == nullptr) {
        ProgTbx_ReportStepError("Datum is not defined.");
        break;
      }
      Report(DatumsFile_AppendDatum(s.datumsFile, *datum));
      break;
    }
    case kDatumsStepThrough: StepThroughFile(index, number); break;
    default: break;
  }
}

}  // namespace app
