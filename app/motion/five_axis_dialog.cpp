// "5-Axis Transforms Settings": the machine's chuck offset, corrections and
// manual (Go All) switches, and the program's transform and C.O.R. settings.
// Works on copies taken at opening and stores both records at OK; lengths
// are shown in the current linear unit and held in metres.
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "common/placement.h"
#include "common/session.h"
#include "motion/five_axis.h"
#include "motion/ids.h"
#include "motion/program_hooks.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

using plat::Window;

constexpr size_t kEditChars = 19;

// One instance serves each opening of the dialog. `program` and `machine` are working copies that
// the controls edit; the transforms do not see them until OK stores them. `placement` outlives a
// closing, so the next opening can use it again, and `open` keeps a second dialog from sharing the
// copies.
struct FiveAxisDialogState {
  WindowPlacement placement;
  std::atomic<int> open{0};
  FiveAxisSettings program;
  FiveAxisMachineSettings machine;
};

FiveAxisDialogState& S() {
  static FiveAxisDialogState state;
  return state;
}

float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

// Only the value 1 ticks the box. Another non-zero value shows as unticked, in line with the
// transforms, which also test their switches against 1, and OK then stores it as 0.
void Check(Window* dialog, int id, int on) {
  plat::CheckDlgButton(dialog, id, on == 1 ? plat::kBstChecked : plat::kBstUnchecked);
}
int Checked(Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked ? 1 : 0; }
void Enable(Window* dialog, std::initializer_list<int> ids, bool on) {
  for (int id : ids) plat::EnableWindow(plat::GetDlgItem(dialog, id), on);
}

// Rewrites the label as well as the edit, because the template's label has no unit. The value is
// scaled from metres first: with a linear factor of 1000, 0.025 m is handed to the formatter as
// 25, and TakeLength divides by the same factor on the way back.
void ShowLength(Window* dialog, int labelId, const char* label, int editId, double metres) {
  const std::string unit = Units_GetUnitName(kKindLength, 0);
  plat::SetDlgItemText(dialog, labelId, plat::FormatC("%s (%s):", label, unit.c_str()));
  plat::SetDlgItemText(dialog, editId,
                       Units_FormatValue(dialog, App_CurrentImage(), -1, kKindLength,
                                         static_cast<float>(metres * LinearFactor())));
}

// An edit in metres: at most 19 characters read as a real (nothing reads
// as 0), divided by the linear factor.
double TakeLength(Window* dialog, int id) {
  std::string text = plat::GetDlgItemText(dialog, id);
  // The cut is made on the text read back, not while typing: an entry of 25 characters loses its
  // last 6 before it is converted.
  if (text.size() > kEditChars) text.resize(kEditChars);
  return plat::AtofC(text.c_str()) / LinearFactor();
}

// The radio call takes the first and last id of a range, so the Forward and Reverse ids of a pair
// must stay next to each other in ids.h.
void ShowPolarity(Window* dialog, int forward, int reverse, int value) {
  plat::CheckRadioButton(dialog, forward, reverse, value == 1 ? reverse : forward);
}

// The controls that follow the working switches: the transforms' rely on the
// correction file too.
void UpdateEnabling(Window* dialog) {
  const FiveAxisDialogState& s = S();
  Enable(dialog, {kFaChuckLabel, kFaChuck, kFaCorrectionsOn, kFaCorOn}, true);
  Enable(dialog, {kFaCorrectionsManual}, s.machine.correctionsOn == 1);
  // With `apply` at 1 but no table loaded, these stay grey. The "Apply 5-Axis Transforms" box
  // itself is in none of the lists, so it can be switched whether or not the file was read.
  Enable(dialog,
         {kFaFixtureLabel, kFaFixture, kFaYPolarityLabel, kFaYForward, kFaYReverse, kFaZPolarityLabel, kFaZForward,
          kFaZReverse, kFaApplyToPart, kFaTransformsManual},
         s.program.apply == 1 && MotionControl_IsFiveAxisCorrectionLoaded() == 1);
  // The C.O.R. group depends on its own switch alone, neither on `apply` nor on the correction
  // file.
  Enable(dialog, {kFaCorLabel, kFaCorXLabel, kFaCorX, kFaCorYLabel, kFaCorY, kFaCorManual, kFaReverseXY, kFaReverseYX},
         s.program.applyFixtureOffset == 1);
}

void Show(Window* dialog) {
  const FiveAxisDialogState& s = S();
  ShowLength(dialog, kFaChuckLabel, "Chuck Offset", kFaChuck, s.machine.chuckOffset);
  ShowLength(dialog, kFaFixtureLabel, "Fixture Height", kFaFixture, s.program.fixtureHeight);
  // The unit goes into the group's label, which serves X and Y together; that is why Y below sets
  // its edit only.
  ShowLength(dialog, kFaCorLabel, "Center of rotation offset", kFaCorX, s.program.rotationOffsetX);
  plat::SetDlgItemText(dialog, kFaCorY,
                       Units_FormatValue(dialog, App_CurrentImage(), -1, kKindLength,
                                         static_cast<float>(s.program.rotationOffsetY * LinearFactor())));
  Check(dialog, kFaCorrectionsOn, s.machine.correctionsOn);
  Check(dialog, kFaCorrectionsManual, s.machine.correctionsManual);
  Check(dialog, kFaTransformsOn, s.program.apply);
  Check(dialog, kFaApplyToPart, s.program.applyToPart);
  Check(dialog, kFaTransformsManual, s.machine.transformsManual);
  Check(dialog, kFaCorOn, s.program.applyFixtureOffset);
  Check(dialog, kFaCorManual, s.machine.corManual);
  Check(dialog, kFaReverseXY, s.machine.reverseXYCrossPolarity);
  Check(dialog, kFaReverseYX, s.machine.reverseYXCrossPolarity);
  ShowPolarity(dialog, kFaYForward, kFaYReverse, s.program.firstAxisReverse);
  ShowPolarity(dialog, kFaZForward, kFaZReverse, s.program.secondAxisReverse);
}

// Lengths and check boxes are read afresh from the controls, so a length is stored as its text
// reads, even if nobody touched it. The two polarities are not read here: the radio clicks have
// already put them in the working copy. The reorientation multipliers have no control and go back
// as they were copied at opening.
void Store(Window* dialog) {
  FiveAxisDialogState& s = S();
  s.machine.chuckOffset = static_cast<float>(TakeLength(dialog, kFaChuck));
  s.program.fixtureHeight = TakeLength(dialog, kFaFixture);
  s.program.rotationOffsetX = TakeLength(dialog, kFaCorX);
  s.program.rotationOffsetY = TakeLength(dialog, kFaCorY);
  s.machine.correctionsOn = Checked(dialog, kFaCorrectionsOn);
  s.machine.correctionsManual = Checked(dialog, kFaCorrectionsManual);
  s.program.apply = Checked(dialog, kFaTransformsOn);
  s.program.applyToPart = Checked(dialog, kFaApplyToPart);
  s.machine.transformsManual = Checked(dialog, kFaTransformsManual);
  s.program.applyFixtureOffset = Checked(dialog, kFaCorOn);
  s.machine.corManual = Checked(dialog, kFaCorManual);
  s.machine.reverseXYCrossPolarity = Checked(dialog, kFaReverseXY);
  s.machine.reverseYXCrossPolarity = Checked(dialog, kFaReverseYX);
  MotionControl_StoreFiveAxisSettings(s.program, s.machine);
  // Runs at each OK, without comparing old and new values, so confirming an unedited dialog marks
  // the program too.
  MotionControl_MarkProgramChanged();
}

// Shared by OK and Cancel, so both remember the position; it is taken while the window still
// exists.
void End(Window* dialog, int result) {
  App_RememberPlacement(dialog, S().placement);
  plat::EndDialog(dialog, result);
}

std::intptr_t FiveAxisProc(Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  FiveAxisDialogState& s = S();
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, s.placement);
    // Fresh copies at each opening drop whatever a cancelled session left in the state. They must
    // come before Show and UpdateEnabling, which read them.
    s.program = MotionControl_CopyFiveAxisSettings();
    s.machine = MotionControl_CopyFiveAxisMachineSettings();
    Show(dialog);
    UpdateEnabling(dialog);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  // The switches that grey other controls leave by `break` and reach UpdateEnabling below. The
  // polarity cases return directly, since no enabling depends on them.
  switch (plat::LoWord(wParam)) {
    case kFaCorrectionsOn: s.machine.correctionsOn = Checked(dialog, kFaCorrectionsOn); break;
    case kFaTransformsOn: s.program.apply = Checked(dialog, kFaTransformsOn); break;
    case kFaCorOn: s.program.applyFixtureOffset = Checked(dialog, kFaCorOn); break;
    case kFaYForward:
    case kFaYReverse:
      // The id of the clicked button gives the value: Reverse stores 1, which makes the
      // chuck-offset transform add its Y shift instead of subtracting it.
      s.program.firstAxisReverse = plat::LoWord(wParam) == kFaYReverse ? 1 : 0;
      ShowPolarity(dialog, kFaYForward, kFaYReverse, s.program.firstAxisReverse);
      return 1;
    case kFaZForward:
    case kFaZReverse:
      s.program.secondAxisReverse = plat::LoWord(wParam) == kFaZReverse ? 1 : 0;
      ShowPolarity(dialog, kFaZForward, kFaZReverse, s.program.secondAxisReverse);
      return 1;
    case plat::kIdOk:
      // Store reads the controls, so it has to run before End closes the dialog.
      Store(dialog);
      End(dialog, 1);
      return 1;
    case plat::kIdCancel: End(dialog, 0); return 1;
    default: return 0;
  }
  UpdateEnabling(dialog);
  return 1;
}

}  // namespace

void MotionControl_Show5AxisTransformsSettings(plat::Instance instance, Window* owner) {
  // `exchange` tests and sets in one step: the first call gets 0 and goes on, a call made while
  // the dialog is up gets 1 and returns. The flag is cleared once the modal call comes back.
  if (S().open.exchange(1) == 1) return;
  plat::DialogBox(instance, kFiveAxisDialog, owner, &FiveAxisProc);
  S().open.store(0);
}

void MotionControl_ResetFiveAxisDialogForTest() { S().placement = WindowPlacement{}; }

void MotionControl_RegisterFiveAxisDialogTemplates() {
  using namespace plat;
  // `kWsGroup` marks where a radio group starts and so also where the one before it ends: the Z
  // label closes the Y pair, and "Also Apply to Part" closes the Z pair. Keep the order of the
  // items when adding controls.
  std::vector<DialogItem> items = {
      GroupBox(kFaMachineGroup, "Machine Parameters:", 7, 5, 290, 62),
      LeftText(kFaChuckLabel, "Chuck Offset:", 15, 19, 130, 9),
      EditBox(kFaChuck, "", 150, 17, 80, 12),
      CheckBox(kFaCorrectionsOn, "Apply 5-Axis Corrections", 15, 34, 200, 10),
      CheckBox(kFaCorrectionsManual, "Also Apply to Manual (Go All) Operations", 27, 49, 200, 10),
      GroupBox(kFaTransformsGroup, "5-Axis Transforms:", 7, 72, 290, 106),
      CheckBox(kFaTransformsOn, "Apply 5-Axis Transforms", 15, 85, 200, 10),
      LeftText(kFaFixtureLabel, "Fixture Height:", 27, 101, 120, 9),
      EditBox(kFaFixture, "", 150, 99, 80, 12),
      LeftText(kFaYPolarityLabel, "Y-Axis polarity:", 27, 117, 80, 9),
      RadioButton(kFaYForward, "Forward", 110, 116, 55, 10, kWsGroup),
      RadioButton(kFaYReverse, "Reverse", 170, 116, 55, 10),
      LeftText(kFaZPolarityLabel, "Z-Axis polarity:", 27, 132, 80, 9, kWsGroup),
      RadioButton(kFaZForward, "Forward", 110, 131, 55, 10, kWsGroup),
      RadioButton(kFaZReverse, "Reverse", 170, 131, 55, 10),
      CheckBox(kFaApplyToPart, "Also Apply to Part", 27, 147, 200, 10, kWsGroup),
      CheckBox(kFaTransformsManual, "Also Apply to Manual (Go All) Operations", 27, 161, 200, 10),
      GroupBox(kFaCorGroup, "Center of Rotation corrections:", 7, 183, 290, 92),
      CheckBox(kFaCorOn, "Apply fixture C.O.R. offset correction", 15, 196, 200, 10),
      LeftText(kFaCorLabel, "Center of rotation offset:", 27, 212, 200, 9),
      LeftText(kFaCorXLabel, "X:", 27, 228, 12, 9),
      EditBox(kFaCorX, "", 42, 226, 80, 12),
      LeftText(kFaCorYLabel, "Y:", 135, 228, 12, 9),
      EditBox(kFaCorY, "", 150, 226, 80, 12),
      CheckBox(kFaCorManual, "Also Apply to Manual (Go All) Operations", 27, 244, 200, 10),
      CheckBox(kFaReverseXY, "Reverse XY Cross-Polarity", 27, 259, 120, 10),
      CheckBox(kFaReverseYX, "Reverse YX Cross-Polarity", 155, 259, 120, 10),
      DefaultButton(kIdOk, "OK", 85, 282, 60, 14),
      PushButton(kIdCancel, "Cancel", 160, 282, 60, 14),
  };
  // The size follows from the items: 7 + 290 + 7 gives the width of 304, and the buttons end at
  // 282 + 14 = 296, which leaves 7 below them for 303.
  RegisterDialogTemplate(kFiveAxisDialog,
                         ModalDialogTemplate("5-Axis Transforms Settings", 304, 303, std::move(items)));
}

}  // namespace app
