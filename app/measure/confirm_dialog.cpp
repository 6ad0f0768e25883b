// The confirmation dialog: the operator accepts, corrects or redoes each
// result before it is output.
#include "common/help.h"
#include "common/session.h"
#include "common/textconv.h"
#include "measure/ids.h"
#include "measure/measure.h"
#include "measure/measure_settings.h"
#include "measure/pathline.h"
#include "measure/run_state.h"
#include "measure/templates.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "settings/units.h"

namespace app {
namespace {

// Where the dialog was closed last; it reopens there.
bool gPlaced = false;
plat::Rect gLast{};

std::intptr_t ConfirmProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  MeasurementRunState& run = Measure_RunState();
  MeasurementSettings& s = Measure_Settings();
  switch (message) {
    case plat::kWmInitDialog: {
      plat::SetDlgItemText(dialog, kConfirmLabel,
                           "Measured value (" + Measure_GetResultUnitName() + "):");
      std::string text;
      Measure_FormatValue(run.resultValue, &text);
      plat::SetDlgItemText(dialog, kConfirmValue, text);
      plat::CheckDlgButton(dialog, kLeaveOnImage, s.leaveOnImage ? 1 : 0);
      // The line tools have no value to confirm, only what they found.
      if (s.mode == kModeLineFinder || s.mode == kModeEdgeBreak) {
        plat::SetDlgItemText(dialog, kConfirmLabel,
                             s.mode == kModeLineFinder ? "Line Finder located a Line." : "An Edge Break was located.");
        plat::ShowWindow(plat::GetDlgItem(dialog, kConfirmValue), plat::kSwHide);
      }
      if (OperatorMode_IsEnabled() && OperatorMode_State().permissions.disableValueEditing)
        plat::EnableWindow(plat::GetDlgItem(dialog, kConfirmValue), false);
      if (gPlaced) plat::SetWindowPos(dialog, nullptr, gLast.left, gLast.top, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      return 1;
    }
    case plat::kWmCommand: {
      const int id = static_cast<int>(wParam & 0xFFFF);
      auto close = [&](std::intptr_t result) {
        plat::GetWindowRect(dialog, &gLast);
        gPlaced = true;
        plat::EndDialog(dialog, result);
      };
      if (id == plat::kIdOk) {
        const std::string typed = plat::GetDlgItemText(dialog, kConfirmValue);
        const int kind = MeasureSettings_GetUnitKind(s.mode);
        run.resultValue = Units_ParseValue(typed.c_str(), kind) * MeasureSettings_GetUnitFactor(s.mode);
        std::string valueText, line;
        Measure_FormatValue(run.resultValue, &valueText);
        // Rebuild the line from the corrected value.
        const std::string old = run.resultLine;
        const size_t eq = old.find(" = ");
        if (eq != std::string::npos) run.resultLine = old.substr(0, eq) + " = " + valueText + " (" +
                                                      Measure_GetResultUnitName() + ")";
        s.leaveOnImage = plat::IsDlgButtonChecked(dialog, kLeaveOnImage) ? 1 : 0;
        close(1);
      } else if (id == plat::kIdCancel) {
        Pathline_RestoreImage(App_CurrentImage());
        Measure_FreeMeasurementBuffers();
        close(0);
      } else if (id == kConfirmDoOver) {
        run.doOver = 1;
        close(0);
      } else if (id == kMeasureHelp) {
        App_ShowHelp(dialog, 11, 0);
      }
      return 1;
    }
    default: return 0;
  }
}

}  // namespace

void Measure_RegisterConfirmTemplates() {
  plat::RegisterDialogTemplate(
      kConfirmDialog,
      plat::ModalDialogTemplate("Allow user to confirm measurements", 220, 84,
                                {plat::LeftText(kConfirmLabel, "Measured value:", 7, 9, 120, 10),
                                 plat::EditBox(kConfirmValue, "", 130, 7, 80, 12),
                                 plat::CheckBox(kLeaveOnImage, "Leave measurements on image", 7, 28, 160, 10),
                                 plat::DefaultButton(plat::kIdOk, "OK", 7, 62, 46, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 59, 62, 46, 14),
                                 plat::PushButton(kConfirmDoOver, "Do over...", 111, 62, 46, 14),
                                 plat::PushButton(kMeasureHelp, "Help", 163, 62, 46, 14)}));
}

int Measure_Confirm(plat::Window* owner) {
  return static_cast<int>(plat::DialogBoxParam(App_Instance(), kConfirmDialog, owner, &ConfirmProc, 0));
}

}  // namespace app
