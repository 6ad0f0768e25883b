// What every kind's executor does the same way: its regions follow the
// part, its result line, its values for the data groups and its outputs.
#include <string>

#include "common/session.h"
#include "datagroups/data_file.h"
#include "datagroups/data_group.h"
#include "datagroups/labels.h"
#include "display/display.h"
#include "motion/config_file.h"
#include "motion/motion_control.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"
#include "runtime/kind_outputs.h"
#include "runtime/program_image.h"
#include "runtime/registration.h"
#include "runtime/result_variables.h"
#include "runtime/run_to.h"
#include "runtime/settings_dialogs.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// The limit is the size of the array, not the number of steps in the program, so the record of an
// unused step is returned too. A null result must be tested for.
const ProgTbxStepRecord* Step(int index) {
  if (index < 0 || index >= kMaxSteps) return nullptr;
  return &ProgTbx_Program().steps[static_cast<size_t>(index)];
}

}  // namespace

// Moves the regions in place so that they follow the part. The loop stops at the first region that
// fails, and the regions before it stay moved, so after a 0 the caller should not use the set.
int ProgTbxStep_RegisterRois(int index, int (*rois)[4], int count) {
  const ProgTbxStepRecord* step = Step(index);
  if (step == nullptr) return 0;
  const RegistrationSettings& r = step->settings.registration;
  ImageBuffer* image = ProgTbx_ProgramImage();
  const float factor = Units_GetLinearFactor(Units_GetLinearUnit());
  const std::array<float, 20>& stage = ProgTbx_ProgramAxisPositions();
  // The live position is divided by the linear factor just as ProgTbxStep_WriteTaughtStagePosition
  // does for the taught one. With a factor of 0.001, a position of 0.05 becomes 50; a factor of 0
  // gives 0 instead of a division by zero.
  const float stageX = factor != 0 ? stage[0] / factor : 0, stageY = factor != 0 ? stage[1] / factor : 0;
  // The taught position sits in the counting block whatever the step's kind; entries 0 and 1 are
  // compared with the stage's first two axes.
  const std::array<float, 20>& taught = step->settings.counting.perPointValueSharedImageKinds;
  int ok = ProgTbx_ComputeRegistration(image, r.type, r.datum, r.datum1, r.datum2, r.stageReferenced, taught[0],
                                       taught[1], stageX, stageY) == 1;
  for (int i = 0; ok && i < count; ++i) ok = ProgTbx_ApplyRegistrationToROI(image, r.type, r.stageReferenced, rois[i]) == 1;
  // Runs after success and failure alike, so this step's registration does not carry over to later
  // work.
  ProgTbx_ResetRegistration();
  return ok ? 1 : 0;
}

// Builds "name - text - PASS" or "name - text - FAIL" from a verdict of 1 or 0; another verdict
// adds no ending. A bad index gives an empty name, and a null text counts as empty.
void ProgTbxStep_PostResultLine(int index, const char* text, int verdict) {
  const ProgTbxStepRecord* step = Step(index);
  std::string line = step ? step->name.data() : "";
  line += " - ";
  line += text ? text : "";
  if (verdict == 1) line += " - PASS";
  else if (verdict == 0) line += " - FAIL";
  DataFile_AppendLine(App_MainWindow(), line.c_str());
  StatusBox_PostMessage(line.c_str());
  StatusBox_Paint();
}

bool ProgTbxStep_DataGroupExists(int index, int group) {
  int groups = 0;
  {
    // The lock covers just the reading of the count and is released before an error is reported.
    std::lock_guard guard(DataPack_TableLock());
    if (const DataGroupTable* table = DataPack_GetTable()) groups = table->count();
  }
  if (group >= 1 && group <= groups) return true;
  ProgTbx_ReportStepError(plat::FormatC("%s%d - %s%d", "Line #", index + 1, "Invalid data group number", group).c_str());
  return false;
}

int ProgTbxStep_SendToDataGroup(int index, int group, float value, int valueKind, float nominal, float lower,
                                float upper, int verdict, int decimals, const char* text, PixelRoi roi) {
  if (!ProgTbxStep_DataGroupExists(index, group)) return kDpBadIndex;
  const std::string label = DataPack_ComposeStepLabel();
  // Group numbers count from 1 while the table counts from 0: group 3 is entry 2. The check above
  // has already ruled out numbers below 1.
  return DataPack_AddValue(DataPack_GetTable(), group - 1, value, nominal, lower, upper, decimals, verdict, text ? text : "",
                           kAddEvery, ProgTbx_ProgramImage(), ProgTbx_ProgramAxisPositions().data(), roi, 0, -1, "",
                           label.c_str(), valueKind);
}

void ProgTbxStep_FireOutputs(int passed, const OutputTriggerSettings& outputs) {
  ProgTbx_ExecuteOutputTriggerAction(passed ? outputs.onPass : outputs.onFail);
}

void ProgTbxStep_WriteTaughtStagePosition(ProgTbxStepRecord& record) {
  // The record keeps it in the per-axis values the image kinds share.
  std::array<float, 20>& taught = record.settings.counting.perPointValueSharedImageKinds;
  if (!MotionControl_IsPresent()) {
    // Without motion control the old taught position is wiped rather than kept.
    taught.fill(0);
    return;
  }
  const float* positions = MotionControl_GetAxisPositions();
  const float linear = Units_GetLinearFactor(Units_GetLinearUnit());
  const float rotary = Units_GetRotaryAxisFactor(Units_GetAngleUnit());
  for (int axis = 0; axis < static_cast<int>(taught.size()); ++axis) {
    // Rotary axes are divided by the angle unit's factor and the others by the linear one, so the
    // 20 values may be in mixed units.
    const float factor = MotionControl_IsRotaryAxis(axis) ? rotary : linear;
    taught[static_cast<size_t>(axis)] = factor != 0 ? positions[axis] / factor : 0;
  }
}

// The dialog works on a copy, so cancelling leaves the record untouched; 1 tells the caller that
// the record was changed.
int ProgTbxStep_EditRegistration(plat::Window* owner, ProgTbxStepRecord& record) {
  RegistrationSettings working = record.settings.registration;
  if (ProgTbx_ShowRegistrationDialog(owner, &working) != 1) return 0;
  record.settings.registration = working;
  return 1;
}

int ProgTbxStep_EditOutputs(plat::Window* owner, OutputTriggerSettings& working) {
  OutputTriggerSettings edited = working;
  if (ProgTbx_ShowOutputTriggers(owner, &edited) != 1) return 0;
  working = edited;
  return 1;
}

// The row shows while isOpen says so; file and line are handed on to the registration unchanged.
void ProgTbxStep_RegisterPreview(OverlayOrder row, int (*isOpen)(), void (*draw)(ImageBuffer* display),
                                 const char* file, int line) {
  OverlayRow preview;
  preview.holds = isOpen;
  preview.pen = OverlayPen::kPrimary;
  preview.draw = draw;
  Display_RegisterOverlayRow(row, std::move(preview), file, line);
}

}  // namespace app
