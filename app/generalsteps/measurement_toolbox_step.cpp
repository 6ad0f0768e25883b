// The Measurement Toolbox step as a run executes it: it loads an ".mtb" file
// into the toolbox and makes one of its buttons the current measurement
// tool, for the operator to measure with (typically at a following Pause
// Program step). A run that loaded a file while the toolbox was open leaves
// it as the toolbox's own file for the next start.
#include <unistd.h>

#include <atomic>
#include <string>

#include "common/session.h"
#include "common/textconv.h"
#include "generalsteps/run_hooks.h"
#include "platform/files.h"
#include "platform/window.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"
#include "toolwindows/measurement_toolbox.h"

namespace app {
namespace {

constexpr unsigned kNoButton = 10349;
constexpr unsigned kRefreshButtons = 10337;
constexpr int kButtonCount = 20;

std::atomic<int> gLoadedWhileOpen{0};

void ReportWithPath(const char16_t* text, const std::u16string& path) {
  ProgTbx_ReportStepErrorW((std::u16string(text) + path).c_str());
}

// 1 when the file became the toolbox's buttons; 0 after a reported failure.
int Load(const std::u16string& path) {
  plat::Result<plat::RegularFile> file = plat::OpenRegularFile(Utf16ToUtf8(path));
  if (!file) {
    ReportWithPath(u"The Measurement Toolbox specified cannot be loaded or does not exist: ", path);
    return 0;
  }
  ::close(file->fd);
  if (MeasurementToolbox_ReadFile(App_MainWindow(), path) != 1) {
    ReportWithPath(u"An error occurred reading in the Measurement Toolbox file: ", path);
    return 0;
  }
  if (plat::Window* window = MeasurementToolbox_GetWindow()) {
    gLoadedWhileOpen.store(1);
    plat::SendMessage(window, plat::kWmCommand, kRefreshButtons, 0);
  }
  MeasurementToolbox_SetActiveButton(kNoButton);
  return 1;
}

}  // namespace

void ProgTbxStep_ExecuteMeasurementToolbox(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const StepMeasurementToolboxSettings& s =
      ProgTbx_Program().steps[static_cast<size_t>(index)].settings.measurementToolbox;
  if (s.setMeasurementToolboxButtonNumber2 == 1 && Load(s.toolboxFile) == 0) return;
  // A button outside 1-20 from a file counts as empty: nothing is selected.
  const int button = s.setMeasurementToolboxButtonNumber;
  if (s.measurementToolboxSetting == 1 && button >= 1 && button <= kButtonCount)
    MeasurementToolbox_RecallButton(kNoButton + static_cast<unsigned>(button));
}

void ProgTbxStep_ResetMeasurementToolboxFlag() { gLoadedWhileOpen.store(0); }

void ProgTbxStep_EndMeasurementToolbox() {
  if (gLoadedWhileOpen.exchange(0) == 1 && MeasurementToolbox_GetWindow() != nullptr)
    MeasurementToolbox_SaveSavFile(App_MainWindow());
}

}  // namespace app
