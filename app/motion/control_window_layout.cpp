// The Motion Control window's layouts: the standard one (the point-to-point
// section alone) and the expanded one (the continuous-motion section above
// it), each with or without the "Lock" column.
#include "motion/control_window_layout.h"

#include <cstdio>
#include <string>

#include "motion/ids.h"
#include "stagestate/stage_model.h"
#include "platform/controls.h"
#include "platform/messages.h"

namespace app {
namespace {

// Places the window's controls and works out the window size that holds them, from the character
// cell, axis count and display options in MotionControlLayout. A Builder lives for one call of
// MotionControl_CreateLayoutControls: it puts three buttons at the right, then the continuous
// section if expanded, then the point-to-point section. Positions are computed in double and cut
// to whole pixels only as a control is made. The size function repeats the row arithmetic on its
// own, so a new row pitch must go into both. Controls are found again by id when destroyed, so a
// new id also belongs in the destroy lists.
int Trunc(double value) { return static_cast<int>(value); }

// The configured rows, and the rows the heights reserve (at least one).
int Rows(const MotionControlLayout& l) { return l.axisCount < 0 ? 0 : l.axisCount > kMaxAxes ? kMaxAxes : l.axisCount; }
// Frames and heights use this count while the loops that make rows use Rows: with no axis
// configured the groups keep the height of one empty row.
int ReservedRows(const MotionControlLayout& l) { return Rows(l) < 1 ? 1 : Rows(l); }

class Builder {
 public:
  Builder(plat::Window* window, const MotionControlLayout& l, plat::Font* lockFont)
      : window_(window), l_(l), lockFont_(lockFont), cw_(l.cw), ch_(l.ch) {}

  MotionControlLockLabels labels;

  void Build() {
    const double L = l_.lockColumn ? 40 : 0;
    const double T = 2.3 * ch_;
    const double g = l_.anyAutoFocus ? 4.5 * cw_ + 20 : 0;
    // In the expanded layout the buttons stand beside the continuous group, which ends at 46 cw_ +
    // L. In the standard one they must clear "Go To...", which without auto-focus ends at 37.5 +
    // 18.5 = 56 cw_ + L, so 2.5 cw_ more puts them at 56.5.
    const double right = 54 * cw_ + g + L + (l_.expanded ? 0 : 2.5 * cw_);
    Button("Close", kCmdWinClose, right, 1.6 * ch_ + 6, 9 * cw_, 1.4 * ch_);
    Button("Help", kCmdWinHelp, right, 3.2 * ch_ + 6, 9 * cw_, 1.4 * ch_);
    Button("Stop All", kCmdWinStopAll, right, 4.8 * ch_ + 6, 9 * cw_, 1.4 * ch_);
    if (l_.expanded) ContinuousSection(T, L);
    PointToPointSection(T, L);
  }

 private:
  // Position and size are cut separately, so an edge can fall a pixel short: with cw_ 7, a "Go"
  // button of 4.7 cw_ is 32.9 wide and becomes 32.
  plat::Window* Make(const char* cls, const char* text, unsigned style, double x, double y, double w, double h, int id) {
    return plat::CreateWindowEx(0, cls, text, plat::kWsChild | plat::kWsVisible | style, Trunc(x), Trunc(y), Trunc(w),
                                Trunc(h), window_, id, nullptr, nullptr);
  }
  void Button(const char* text, int id, double x, double y, double w, double h) {
    Make(plat::kButtonClass, text, plat::kBsPushButton | plat::kWsTabStop, x, y, w, h, id);
  }
  void Group(const char* text, int id, double x, double y, double w, double h) {
    Make(plat::kButtonClass, text, plat::kBsGroupBox, x, y, w, h, id);
  }
  void Radio(const char* text, int id, double x, double y, double w) {
    Make(plat::kButtonClass, text, plat::kBsRadioButton | plat::kWsTabStop, x, y, w, 1.2 * ch_, id);
  }
  // Boxes are made without a mark; MotionControl_ShowLockBoxes sets the marks from the axis lock
  // flags, so it has to run after the controls are built.
  void LockBox(int id, double x, double y) {
    Make(plat::kButtonClass, "", plat::kBsCheckBox | plat::kWsTabStop, x, y, 2.5 * cw_, 1.2 * ch_, id);
  }
  // Both sections use the same id for this label, so an id lookup cannot tell them apart; the
  // pointer is returned to be kept in `labels`. Without a lock font the label keeps its default
  // one.
  plat::Window* LockLabel(double x, double y) {
    plat::Window* label = Make(plat::kStaticClass, "Lock", plat::kSsLeft, x, y, 5 * cw_, 1.1 * ch_, kMcwLockLabel);
    if (label && lockFont_) plat::SendMessage(label, plat::kWmSetFont, reinterpret_cast<plat::WParam>(lockFont_), 1);
    return label;
  }
  // Takes the axis index from 0, while rows and control ids count from 1, hence the k - 1 at the
  // calls. The temporary string lives until the Make or Button call that uses its c_str() has
  // returned.
  static std::string Letter(int axis) {
    char text[8];
    std::snprintf(text, sizeof text, "%c:", MotionControl_AxisRecord(axis).name);
    return text;
  }

  void ContinuousSection(double T, double L) {
    const int n = ReservedRows(l_);
    // Extra pixels for the "Lock" caption above the rows; they push down the rows and everything
    // below them.
    const double h = l_.lockColumn ? 15 : 0;
    Radio("Continuous Motion Mode", kCmdWinContinuous, cw_, T - 1.8 * ch_, 30 * cw_);
    Group("Continuous Motion", kMcwContinuousGroup, 4 * cw_, T - 0.1 * ch_, 42 * cw_ + L, 1.4 * n * ch_ + 2.5 * ch_ + h);
    if (l_.lockColumn) labels.continuous = LockLabel(5.9 * cw_, T + 21);
    for (int k = 1; k <= Rows(l_); ++k) {
      // Rows count from 1, which leaves one row pitch free for the group's caption. With ch_ 16, T
      // is 36.8, and the first row without the lock column is at 36.8 + 22.4 = 59.2, cut to 59.
      const double y = T + h + 1.4 * k * ch_;
      if (l_.lockColumn) LockBox(kMcwContinuousLockBase + k, 7 * cw_, y);
      Make(plat::kStaticClass, Letter(k - 1).c_str(), plat::kSsLeft, 6 * cw_ + L, y, 4 * cw_, 1.1 * ch_,
           kMcwLetterBase + k);
      Button("Forward", kMcwForwardBase + k, 10.5 * cw_ + L, y, 12 * cw_, 1.3 * ch_);
      Button("Reverse", kMcwReverseBase + k, 23 * cw_ + L, y, 12 * cw_, 1.3 * ch_);
      Button("Stop", kMcwStopBase + k, 35.5 * cw_ + L, y, 8 * cw_, 1.3 * ch_);
    }
    // The mode radios are made only in this section, so the standard layout has neither of them.
    Radio("Point-To-Point Displacement Mode", kCmdWinPointToPoint, cw_, T + h + 3.5 * ch_ + 1.4 * n * ch_, 40 * cw_);
    // This outer frame surrounds the section that PointToPointSection builds next. The auto-focus
    // flag is a factor here, not a test, so it must be 0 or 1: 1 widens the frame from 56.5 to 64
    // cw_.
    Group("Point-To-Point Displacement", kMcwPointGroup, 4 * cw_, T + h + 5.2 * ch_ + 1.4 * n * ch_,
          (56.5 + 7.5 * l_.anyAutoFocus) * cw_ + L, 7.5 * ch_ + 1.4 * n * ch_ + h);
  }

  void PointToPointSection(double T, double L) {
    const int n = ReservedRows(l_);
    const double h = l_.lockColumn ? 15 : 0;
    // The standard layout has no outer frame and nothing above, so the section moves left by 4 cw_
    // and up by 3 ch_. Expanded, it starts below the continuous rows: with three rows, 5.2 + 4.2 =
    // 9.4 ch_ lower.
    const double dx = l_.expanded ? 0 : -4 * cw_;
    const double dy = l_.expanded ? 5.2 * ch_ + 1.4 * n * ch_ : -3 * ch_;
    // One 15 makes room for this section's own "Lock" caption; the expanded layout adds another
    // for the caption of the section above. The groups' top moves only by that second 15, because
    // h already makes them taller by the first.
    const double F = l_.lockColumn ? (l_.expanded ? 30 : 15) : 0;
    const double groupY = T + dy + 1.3 * ch_ + (l_.expanded && l_.lockColumn ? 15 : 0);
    const double groupH = 1.4 * n * ch_ + 6 * ch_ + h;
    const double af = l_.anyAutoFocus;
    Group("Current Position", kMcwPositionGroup, 4.5 * cw_ + dx, groupY, 25 * cw_ + L, groupH);
    Group("Move", kMcwMoveGroup, 29.5 * cw_ + dx + L, groupY, 12 * cw_, groupH);
    Group("Go To...", kMcwGoToGroup, 41.5 * cw_ + dx + L, groupY, (18.5 + 7.5 * af) * cw_, groupH);
    if (l_.lockColumn) labels.point = LockLabel(5.9 * cw_ + dx, T + dy + 1.8 * ch_ + F);
    for (int k = 1; k <= Rows(l_); ++k) {
      const double y = T + dy + 1.8 * ch_ + 1.4 * k * ch_ + F;
      if (l_.lockColumn) LockBox(kMcwPointLockBase + k, 7 * cw_ + dx, y);
      Button(Letter(k - 1).c_str(), kMcwRowButtonBase + k, 5.5 * cw_ + dx + L, y, 5.5 * cw_, 1.3 * ch_);
      Make(plat::kEditClass, "", plat::kEsReadOnly | plat::kEsRight | plat::kWsBorder, 11.5 * cw_ + dx + L, y, 17 * cw_,
           1.3 * ch_, kMcwPositionBase + k);
      // Owner-drawn since the jog hangs on the draw requests: MotionControl_OnJogButtonDraw starts
      // it on a press and stops it on release. A standard push button would not deliver these.
      Make(plat::kButtonClass, "-", plat::kBsOwnerDraw, 30.3 * cw_ + dx + L, y, 5 * cw_, 1.3 * ch_, kMcwMinusBase + k);
      Make(plat::kButtonClass, "+", plat::kBsOwnerDraw, 35.8 * cw_ + dx + L, y, 5 * cw_, 1.3 * ch_, kMcwPlusBase + k);
      Button("Go", kMcwGoBase + k, 42 * cw_ + dx + L, y, 4.7 * cw_, 1.3 * ch_);
      Make(plat::kEditClass, "", plat::kEsAutoHScroll | plat::kEsRight | plat::kWsBorder | plat::kWsTabStop,
           47 * cw_ + dx + L, y, 12 * cw_, 1.3 * ch_, kMcwTargetBase + k);
      // Decided for each axis, while the width of "Go To..." follows anyAutoFocus. The two must
      // agree: the button ends at 66.5 cw_, inside the widened group's 67.5 but outside the plain
      // one's 60.
      if (MotionControl_AxisRecord(k - 1).canAutoFocus == 1)
        Button("Focus", kMcwFocusBase + k, 59.5 * cw_ + dx + L, y, 7 * cw_, 1.3 * ch_);
    }
    // Base for the controls under the rows. The last reserved row ends at below + 3.1 ch_, "Fast"
    // starts at 3.3, and "Home All" ends at 7.1, just inside the groups' bottom at 7.3.
    const double below = T + dy + 1.4 * n * ch_ + F;
    Button("Set Zero", kCmdWinSetZero, 5.5 * cw_ + dx + L, below + 3.5 * ch_, 9 * cw_, 1.6 * ch_);
    Button("Set...", kCmdWinSet, 15 * cw_ + dx + L, below + 3.5 * ch_, 6 * cw_, 1.6 * ch_);
    Button("Output", kCmdWinOutput, 21.5 * cw_ + dx + L, below + 3.5 * ch_, 7 * cw_, 1.6 * ch_);
    Button("Go All", kCmdWinGoAll, 49 * cw_ + dx + L, below + 3.5 * ch_, 9 * cw_, 1.6 * ch_);
    Button("Home All", kCmdWinHomeAll, 11 * cw_ + dx + L, below + 5.5 * ch_, 12 * cw_, 1.6 * ch_);
    Radio("Fast", kCmdWinFast, 30.5 * cw_ + dx + L, below + 3.3 * ch_, 8 * cw_);
    Radio("Medium", kCmdWinMedium, 30.5 * cw_ + dx + L, below + 4.5 * ch_, 10.2 * cw_);
    Radio("Slow", kCmdWinSlow, 30.5 * cw_ + dx + L, below + 5.7 * ch_, 8 * cw_);
  }

  plat::Window* window_;
  // Held by reference: the layout must outlive the Builder.
  const MotionControlLayout& l_;
  plat::Font* lockFont_;
  double cw_, ch_;
};

}  // namespace

plat::Size MotionControl_LayoutWindowSize(const MotionControlLayout& l) {
  const double n = ReservedRows(l);
  const double wx = l.anyAutoFocus ? 4.5 : 0;
  // The 20 pixels and the 4.5 cells above match the shift Build gives the right-hand buttons for
  // auto-focus.
  const double px = (l.anyAutoFocus ? 20 : 0) + (l.lockColumn ? 50 : 0);
  const double hx = l.lockColumn ? 15 : 0;
  const double frameW = plat::GetSystemMetrics(plat::kSmCxFrame), frameH = plat::GetSystemMetrics(plat::kSmCyFrame);
  const double menuH = plat::GetSystemMetrics(plat::kSmCyMenu);
  // These heights are a classic frame's, whose size holds its title bar and
  // its top and bottom borders as well as the menu bar; ours holds only the
  // menu bar and the client area. Taking the title bar and the borders off
  // leaves the client area the same, so the groups end near the bottom edge
  // instead of above an empty band.
  const double notInOurFrame =
      plat::GetSystemMetrics(plat::kSmCyCaption) + 2 * plat::GetSystemMetrics(plat::kSmCyFixedFrame);
  const double cw = l.cw, ch = l.ch;
  // Expanded counts the rows twice, so one more axis adds 2.8 ch against 1.4 in the standard
  // layout. Leaving out auto-focus and the lock column, the buttons end at 63 cw here and at 65.5
  // in the standard layout, within the 64 and 66 allowed.
  if (l.expanded)
    return {Trunc(2 * frameW + (64 + wx) * cw + px),
            Trunc(frameH + (n + 3) * 2 * 1.4 * ch + 3 * menuH + 6.5 * ch + 2 * hx - notInOurFrame)};
  return {Trunc(2 * frameW + (64 + wx) * cw + 2 * cw + px),
          Trunc(frameH + (n + 3) * 1.4 * ch + 3 * menuH + 2 * ch + hx - notInOurFrame)};
}

// Does not remove earlier controls; call MotionControl_DestroyLayoutControls first when laying out
// again, or ids occur twice. The returned label pointers are valid only until that call.
MotionControlLockLabels MotionControl_CreateLayoutControls(plat::Window* window, const MotionControlLayout& layout,
                                                           plat::Font* lockFont) {
  Builder builder(window, layout, lockFont);
  builder.Build();
  return builder.labels;
}

void MotionControl_DestroyLayoutControls(plat::Window* window) {
  if (!window) return;
  auto destroy = [window](int id) {
    if (plat::Window* c = plat::GetDlgItem(window, id)) plat::DestroyWindow(c);
  };
  // Lists the ids of both layouts, whichever is showing; an id that finds no control is passed
  // over.
  for (int id : {kCmdWinClose, kCmdWinHelp, kCmdWinStopAll, kCmdWinGoAll, kMcwPositionGroup, kCmdWinSetZero, kCmdWinSet, kCmdWinOutput,
                 kCmdWinHomeAll, kCmdWinContinuous, kCmdWinPointToPoint, kMcwContinuousGroup, kMcwPointGroup, kMcwMoveGroup,
                 kCmdWinSlow, kCmdWinMedium, kCmdWinFast, kMcwGoToGroup})
    destroy(id);
  // Both sections have a "Lock" label under the same id.
  for (int section = 0; section < 2; ++section) destroy(kMcwLockLabel);
  // Runs to kMaxAxes, not the present axis count, so rows made under a larger count go too. Id
  // bases must therefore lie at least kMaxAxes apart.
  for (int k = 1; k <= kMaxAxes; ++k)
    for (int base : {kMcwForwardBase, kMcwReverseBase, kMcwStopBase, kMcwLetterBase, kMcwRowButtonBase,
                     kMcwPositionBase, kMcwPlusBase, kMcwMinusBase, kMcwGoBase, kMcwTargetBase, kMcwFocusBase,
                     kMcwContinuousLockBase, kMcwPointLockBase})
      destroy(base + k);
}

}  // namespace app
