// The pages of the "Measurement Settings" sheet: one procedure per page on
// its template, and the pattern every page follows for what they share.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

using MeasPageProc = std::intptr_t (*)(plat::Window* page, unsigned message, plat::WParam wParam,
                                       plat::LParam lParam);

// Every page has the sheet's fixed page size (dialog units).
inline constexpr int kMeasPageWidth = 426;
inline constexpr int kMeasPageHeight = 280;

// What every page does with a message it leaves to the pattern: the
// sheet's buttons at its first init-dialog message; on becoming active it
// is the current page, is brought into line with the state (`refresh`, may
// be null) and the main image is redrawn; on leaving it reads its common
// controls and checks the tolerances; a reset or cancel query clears the
// write-back; help; the sheet's own buttons; at its end the sheet is
// applied. 1 when the message was one of them.
std::intptr_t ProgTbxMeas_CommonPageMessage(plat::Window* page, int index, unsigned message, plat::WParam wParam,
                                            plat::LParam lParam, void (*refresh)(plat::Window* page));
// An up-down's step as its arrow asks: +1 for the up arrow, -1 for the down one.
int ProgTbxMeas_ArrowStep(plat::LParam lParam);
// A side arrow of the "Define ROI" group (its up-down's id): one pixel on
// that side of the current ROI, never past 0 or the main image's last
// column or row; the ROI is put in order, shown and the main image redrawn.
void ProgTbxMeas_StepROISide(plat::Window* page, int spin, int step);
// The template of a page whose tools are not built: its caption, no controls.
bool ProgTbxMeas_RegisterEmptyPage(int index);

std::intptr_t ProgTbxMeas_GeneralPageProc(plat::Window*, unsigned, plat::WParam, plat::LParam);
std::intptr_t ProgTbxMeas_CalipersPageProc(plat::Window*, unsigned, plat::WParam, plat::LParam);
std::intptr_t ProgTbxMeas_MarkerPageProc(plat::Window*, unsigned, plat::WParam, plat::LParam);
std::intptr_t ProgTbxMeas_TraceWidthPageProc(plat::Window*, unsigned, plat::WParam, plat::LParam);
std::intptr_t ProgTbxMeas_CirclePageProc(plat::Window*, unsigned, plat::WParam, plat::LParam);
std::intptr_t ProgTbxMeas_LinePageProc(plat::Window*, unsigned, plat::WParam, plat::LParam);
std::intptr_t ProgTbxMeas_LaserPageProc(plat::Window*, unsigned, plat::WParam, plat::LParam);
std::intptr_t ProgTbxMeas_MiscellaneousPageProc(plat::Window*, unsigned, plat::WParam, plat::LParam);
std::intptr_t ProgTbxMeas_CablePageProc(plat::Window*, unsigned, plat::WParam, plat::LParam);
std::intptr_t ProgTbxMeas_TruePositionPageProc(plat::Window*, unsigned, plat::WParam, plat::LParam);
std::intptr_t ProgTbxMeas_ThreadsPageProc(plat::Window*, unsigned, plat::WParam, plat::LParam);

}  // namespace app
