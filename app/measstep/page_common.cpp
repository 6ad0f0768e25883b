// The pattern every page of the "Measurement Settings" sheet follows, and
// the template of a page whose tools are not built yet.
#include <algorithm>
#include <cstdint>

#include "common/help.h"
#include "common/session.h"
#include "display/display.h"
#include "measstep/ids.h"
#include "measstep/pages.h"
#include "measstep/sheet.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "toolbox/step_record.h"

namespace app {

std::intptr_t ProgTbxMeas_CommonPageMessage(plat::Window* page, int index, unsigned message, plat::WParam wParam,
                                            plat::LParam lParam, void (*refresh)(plat::Window* page)) {
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  switch (message) {
    case plat::kWmInitDialog: ProgTbxMeas_CreateSheetButtons(page); return 1;
    case plat::kWmDestroy:
      if (s.currentPage == page) s.currentPage = nullptr;
      ProgTbxMeas_ApplyPageSettings(page);
      ProgTbxMeas_DestroySheetButtons();
      return 0;
    case plat::kWmCommand: return ProgTbxMeas_SheetButton(page, plat::LoWord(wParam));
    case plat::kWmNotify: break;
    default: return 0;
  }
  const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  if (!header) return 0;
  switch (header->code) {
    case plat::kPsnSetActive:
      s.currentPage = page;
      s.activePage = index;
      if (refresh) refresh(page);
      Display_RefreshImage();
      break;
    case plat::kPsnKillActive:
      ProgTbxMeas_ReadTraceWidthPage(page);
      ProgTbxMeas_CheckTolerances(page);
      break;
    case plat::kPsnReset:
    case plat::kPsnQueryCancel: s.writeBack = 0; break;
    case plat::kPsnHelp: App_ShowHelp(page, 11, 0); break;
    default: return 0;
  }
  plat::SetWindowLongPtr(page, plat::kDwlMsgResult, 0);
  return 1;
}

int ProgTbxMeas_ArrowStep(plat::LParam lParam) {
  // An up-down with its default range counts down on its up arrow.
  return reinterpret_cast<const plat::NmUpDown*>(lParam)->delta <= 0 ? 1 : -1;
}

void ProgTbxMeas_StepROISide(plat::Window* page, int spin, int step) {
  StepMeasSettings& m = ProgTbxMeas_SheetRecord().settings.meas;
  const size_t i = static_cast<size_t>(std::clamp(ProgTbxMeas_Sheet().currentRoi, 1, kMeasMaxRois) - 1);
  ImageBuffer* image = App_CurrentImage();
  int status = 0;
  const bool across = spin == kMeasRoiLeftSpin || spin == kMeasRoiRightSpin;
  const int extent = across ? NXR_GetImageWidth(image, &status) : NXR_GetImageHeight(image, &status);
  if (status != 0) return;
  std::int32_t& side = spin == kMeasRoiLeftSpin    ? m.regionLeft[i]
                       : spin == kMeasRoiRightSpin ? m.regionRight[i]
                       : spin == kMeasRoiTopSpin   ? m.regionTop[i]
                                                   : m.regionBottom[i];
  if (step > 0 && side < extent - 1) ++side;
  else if (step < 0 && side >= 1) --side;
  ProgTbxMeas_NormalizeCurrentROI();
  ProgTbxMeas_ShowROIRectangle(page);
  Display_RefreshImage();
}

bool ProgTbxMeas_RegisterEmptyPage(int index) {
  plat::DialogTemplate t;
  t.caption = kMeasPageCaptions[index];
  t.cx = kMeasPageWidth;
  t.cy = kMeasPageHeight;
  plat::RegisterDialogTemplate(kMeasPageTemplates[index], t);
  return true;
}

}  // namespace app
