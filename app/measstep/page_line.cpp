// The "Line" page of the "Measurement Settings" sheet: its template and the
// common page pattern; its tools come with their own settings.
#include "measstep/pages.h"
#include "measstep/sheet.h"

namespace app {

std::intptr_t ProgTbxMeas_LinePageProc(plat::Window* page, unsigned message, plat::WParam wParam,
                                       plat::LParam lParam) {
  return ProgTbxMeas_CommonPageMessage(page, kMeasPageLine, message, wParam, lParam, nullptr);
}

namespace {
[[maybe_unused]] const bool kTemplate = ProgTbxMeas_RegisterEmptyPage(kMeasPageLine);
}  // namespace

}  // namespace app
