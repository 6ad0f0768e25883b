// The Text String step as a run executes it: the date, the time, a fixed
// text or a string variable sent to a character-string data group, and
// written to the data file and the status box.
#include <cstdio>
#include <mutex>
#include <string>

#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/data_pack.h"
#include "generalsteps/run_hooks.h"
#include "runtime/whole_image.h"
#include "generalsteps/step_clock.h"
#include "nxr/image.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"
#include "variables/variables.h"

namespace app {
namespace {

enum Output { kOutputDate = 0, kOutputTime = 1, kOutputText = 2, kOutputStringVariable = 3 };
// Value kind "other" for the data group: a text has no unit.
constexpr int kOtherValue = 3;

void ReportLine(int index, const std::string& what) {
  ProgTbx_ReportStepError(("Line #" + std::to_string(index + 1) + " - " + what).c_str());
}

// 1 when group `group` (1-based) may take a text of output kind `kind`; 0
// after reporting why not, or silently for an unknown kind.
int CheckGroup(int index, int group, int kind) {
  if (DataPack_CheckInitialized() != kDpOk) {
    ProgTbx_ReportStepError("DataPack not initialized.");
    return 0;
  }
  std::lock_guard<std::recursive_mutex> lock(DataPack_TableLock());
  const DataGroupTable* table = DataPack_GetTable();
  if (!DataPack_IsTablePresent(table)) {
    ProgTbx_ReportStepError("Invalid DataPack structure (there are no data groups).");
    return 0;
  }
  if (group < 1 || group > table->count()) {
    ReportLine(index, "Invalid data group number" + std::to_string(group));
    return 0;
  }
  if (kind < kOutputDate || kind > kOutputStringVariable) return 0;
  const DataGroup& g = *table->groups[static_cast<size_t>(group - 1)];
  if (!g.hasStrings || g.kind != kKindStrings) {
    ReportLine(index, "Invalid data group type");
    return 0;
  }
  return 1;
}

std::string TextOf(const StepTextStringSettings& s) {
  const plat::LocalTime now = GeneralSteps_Now();
  switch (s.textStringSourceSelector) {
    case kOutputDate: return GeneralSteps_DateTimeText(now, 0);
    case kOutputTime: {
      char text[48];
      std::snprintf(text, sizeof text, "%02d-%02d-%02d-%03d", now.hour, now.minute, now.second, now.milliseconds);
      return text;
    }
    case kOutputText: return s.text;
    default: return Utf16ToUtf8(StringVariables_Get(s.dataGroupNumber2));
  }
}

}  // namespace

void ProgTbxStep_ExecuteTextString(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  // The record keeps the receiving group in dataGroupNumber and the string
  // variable in dataGroupNumber2.
  const StepTextStringSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.textString;
  if (!CheckGroup(index, s.dataGroupNumber, s.textStringSourceSelector)) return;
  const std::string text = TextOf(s);
  // A text the group refuses is not reported; the lines are still written.
  ProgTbxStep_SendToDataGroup(index, s.dataGroupNumber, 0.0f, kOtherValue, 0.0f, 0.0f, 0.0f, 1, 0, text.c_str(),
                              ProgTbxStep_WholeCurrentImage());
  ProgTbxStep_PostResultLine(index, ("Text String = " + text).c_str(), -1);
}

}  // namespace app
