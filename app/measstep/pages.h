// The pages of the "Measurement Settings" sheet: one procedure per page on
// its template, and the pattern every page follows for what they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/dialogs.h"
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
// What a page with controls of its own adds to the pattern: its commands
// and up-down arrows (true when they were its own, may be null), reading
// its own controls when it is left and on "OK" / "OK All" (may be null),
// and bringing itself into line with the state on activation.
struct MeasPageHooks {
  bool (*command)(plat::Window* page, int id, int notification) = nullptr;
  bool (*spin)(plat::Window* page, int id, int step) = nullptr;
  void (*read)(plat::Window* page) = nullptr;
  void (*refresh)(plat::Window* page) = nullptr;
};
std::intptr_t ProgTbxMeas_PageMessage(plat::Window* page, int index, unsigned message, plat::WParam wParam,
                                      plat::LParam lParam, const MeasPageHooks& hooks);
// A click on a control many pages share: "Display result", "Set",
// "Registration" or "Output". True when it was one of them.
bool ProgTbxMeas_SharedControlClicked(plat::Window* page, int id);
// Registers a page's template: its caption, the sheet's page size, the items.
void ProgTbxMeas_RegisterPage(int index, std::vector<plat::DialogItem> items);
// Enables or disables those of the controls the page has.
void ProgTbxMeas_EnableControls(plat::Window* page, std::initializer_list<int> ids, bool enable);
// Checks or clears a check box or radio button.
void ProgTbxMeas_CheckControl(plat::Window* page, int id, bool checked);
// An up-down's step as its arrow asks: +1 for the up arrow, -1 for the down one.
int ProgTbxMeas_ArrowStep(plat::LParam lParam);
// The "Define ROI" group of a page whose tools read ROI #1 alone: left,
// right, bottom and top with their up-downs, "Set" and "Registration"; its
// corner at (x, y), 120 x 96 dialog units.
std::vector<plat::DialogItem> ProgTbxMeas_DefineRoiItems(int x, int y);
// The "Measurement tolerances" group with its three labels and texts,
// across the page's width at y, 40 dialog units high.
std::vector<plat::DialogItem> ProgTbxMeas_ToleranceItems(int y);
// Numbers of a page, one a row: label, edit and up-down. Labels start at
// `x` and are `labelWidth` wide; edits at `editX`, `editWidth` wide, their
// up-downs right after them.
struct MeasNumberRow {
  int label;
  const char* text;
  int edit, spin, y;
  std::uint32_t style;
};
void ProgTbxMeas_AddNumberRows(std::vector<plat::DialogItem>& items, const MeasNumberRow* rows, std::size_t count,
                               int x, int labelWidth, int editX, int editWidth);

// The Threads page's own tolerance check, in place of the common one: a
// nominal outside its limits on one of the three averages is reported.
void ProgTbxMeas_CheckThreadsTolerances(plat::Window* page);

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
