// "Setup the Control Sections and Tolerances": the working copies, the
// dialog's two groups (the current section and the Default Values), adding,
// removing and applying defaults, OK and Cancel.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "apf/apf_file.h"
#include "apf/cs_pick.h"
#include "apf/cs_placing.h"
#include "apf/cs_setup.h"
#include "apf/ids.h"
#include "apf/register.h"
#include "apf/setup_dialog.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "drawing/control_sections.h"
#include "drawing/settings.h"
#include "motion/motion_control.h"
#include "nxr/image.h"
#include "nxr/utilities.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
using namespace apfsetup;
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

// Lets the user edit a copy of the drawing's control sections while the image shows that copy.
// InitDialog duplicates the installed sets into gSetup, and OnCommand and OnSpin move data between
// the controls and the current section or the defaults. A change of the section count builds a new
// set with Rebuilt and swaps it in with Replace. Each change to a section has to be followed by
// new section ends and a new mirrored copy. Ok installs the working set and writes the file;
// Cancel frees it. The fields belong to the current section, so they are stored before the index
// moves and shown again afterwards.
constexpr int kHelpTopic = 0;
// The datum limit holds for the spinners only; a typed datum number is taken as it is. The buffer
// limit holds for typed numbers as well.
constexpr int kMostDatum = 500, kMostBuffer = 10;
// Stands in the section's text fields while there is no current section.
constexpr char kNoSection[] = "- - -";
constexpr char kSetFailed[] = "Error creating Pass/Fail data structure.";
constexpr char kMirrorFailed[] = "Error creating mirorred auto pass/fail data structure";
constexpr char kMemoryCaption[] = "Memory Allocation Error.";

// The working copies and the dialog belong to the GUI thread; the active
// flag is read by the overlay drawing of any thread. The current section
// and the placement outlive the dialog.
struct Setup : apfsetup::SetupDialogState {
  // Any change of the section count replaces this pointer and frees the old set, so a pointer
  // taken earlier must not be used after Replace.
  ControlSectionSet* work = nullptr;      // owned until OK installs it
  // Derived from the working copy section by section, so it is brought up to date after each
  // change there and is not edited on its own, apart from the defaults.
  ControlSectionSet* mirrored = nullptr;  // owned
  // Counted from 0, while the dialog shows it plus one. It may be out of range for a new set, so
  // readers check it with HasSection.
  int current = 0;
  std::atomic<int> active{0};
  // 1 whenever no setup is running: InitDialog clears it, and Ok and Cancel set it before the
  // dialog is gone.
  int ended = 1;
  // The "hide all" setting as it was at opening. The check box writes the setting at once, so
  // Cancel needs this to put it back.
  int hideAllCopy = 0;
  Window* dialog = nullptr;
};
Setup gSetup;

// Every field of the "Control Section Information" group that depends on a section.
constexpr int kSectionFields[] = {
    kCsNumberLabel, kCsNumber,         kCsNumberSpin,         kCsSelect,           kCsSet,
    kCsLocationLabel, kCsXLabel,       kCsX,                  kCsYLabel,           kCsY,
    kCsPositiveLabel, kCsPositive,     kCsNegativeLabel,      kCsNegative,         kCsOrientationLabel,
    kCsOrientation, kCsSideLabel,      kCsSidePositive,       kCsSideNegative,     kCsAlign,
    kCsAlignCad,    kCsAlignDatum,     kCsAlignDatumLabel,    kCsAlignDatumEdit,   kCsAlignDatumSpin,
    kCsPassFail,    kCsPassFailPart,   kCsPassFailDatum,      kCsPassFailDatumLabel, kCsPassFailDatumEdit,
    kCsPassFailDatumSpin, kCsBuffer,   kCsBufferLabel,        kCsBufferEdit,       kCsBufferSpin,
    kCsOutput,      kCsGroupLabel,     kCsGroupEdit,          kCsGroupSpin,        kCsAbsolute};
// The radio buttons and check boxes of the Default Values group.
constexpr int kDefaultChoices[] = {kCsDefSidePositive, kCsDefSideNegative, kCsDefAlign,      kCsDefAlignCad,
                                   kCsDefAlignDatum,   kCsDefPassFail,     kCsDefPassFailPart, kCsDefPassFailDatum,
                                   kCsDefBuffer,       kCsDefOutput,       kCsDefAbsolute};

// CheckRadioButton clears the buttons with ids from first to second, so the two ids of a pair must
// follow each other with no other radio button between them.
void Radio(Window* dialog, int first, int second, int firstChosen) {
  plat::CheckRadioButton(dialog, first, second, firstChosen ? first : second);
}
// Edits are read as the runtime's atof would in the C locale, whatever the
// user's locale.
float Real(Window* dialog, int id) { return static_cast<float>(plat::AtofC(Text(dialog, id).c_str())); }
void SetInt(Window* dialog, int id, int value) { plat::SetDlgItemText(dialog, id, std::to_string(value)); }

// The guard before any access to the per-section arrays. An empty set fails it even for index 0,
// which is where the current index rests when there are no sections.
bool HasSection(const ControlSectionSet* set, int i) { return set != nullptr && i >= 0 && i < set->count; }

std::string Coordinate(float value) {
  // Pixel positions are shown as whole numbers, so 12.4 appears as "12".
  // APF_StoreSetupControlSection reads the shown text back.
  if (Units_GetLinearUnit() == kUnitPixel) return plat::FormatC("%.0f", double(value));
  return MotionControl_FormatAxisValue(0, value);
}

// The mirrored working copy again from the working copy.
void Remirror() {
  // Skipped unless both copies exist with equal counts, because mirroring pairs the sections by
  // index.
  if (gSetup.work && gSetup.mirrored && gSetup.mirrored->count == gSetup.work->count)
    APF_MirrorControlSections(gSetup.mirrored, gSetup.work);
}

// A set-wide default into both working copies.
template <typename Edit>
void EditDefaults(Edit&& edit) {
  if (gSetup.work) edit(*gSetup.work);
  if (gSetup.mirrored) edit(*gSetup.mirrored);
}

// The Default Values group into the working copy's defaults: `tolerances`
// also the two tolerances.
void ReadDefaults(Window* dialog, ControlSectionSet* set, bool tolerances) {
  if (set == nullptr) return;
  // The callers that pass false leave the tolerances the set already has, so numbers typed there
  // but not yet applied are not taken over.
  if (tolerances) {
    set->defaultPositiveTolerance = Real(dialog, kCsDefPositive);
    set->defaultNegativeTolerance = Real(dialog, kCsDefNegative);
  }
  set->defaultDeviationOnPositiveSide = Checked(dialog, kCsDefSidePositive) ? 1 : 0;
  set->defaultUseForAutoAlign = Checked(dialog, kCsDefAlign) ? 1 : 0;
  // Mode 1 stands for the datum and 0 for the CAD data; the pass/fail mode below follows the same
  // rule with 0 for the part.
  set->defaultAlignMode = Checked(dialog, kCsDefAlignDatum) ? 1 : 0;
  set->defaultAlignDatum = Whole(dialog, kCsDefAlignDatumEdit);
  set->defaultUseForPassFail = Checked(dialog, kCsDefPassFail) ? 1 : 0;
  set->defaultPassFailMode = Checked(dialog, kCsDefPassFailDatum) ? 1 : 0;
  set->defaultPassFailDatum = Whole(dialog, kCsDefPassFailDatumEdit);
  set->defaultImageBufferAssociated = Checked(dialog, kCsDefBuffer) ? 1 : 0;
  // The field counts from 1 and the set from 0: "1" gives 0, "10" gives 9, and a typed "25" is
  // held at 9.
  set->defaultImageBufferNumber = std::clamp(Whole(dialog, kCsDefBufferEdit) - 1, 0, kMostBuffer - 1);
  set->defaultOutputDeviation = Checked(dialog, kCsDefOutput) ? 1 : 0;
  set->defaultDataGroup = Whole(dialog, kCsDefGroupEdit);
  set->defaultAbsoluteValue = Checked(dialog, kCsDefAbsolute) ? 1 : 0;
}

// The enabling of a group's choices by its use boxes: datum fields only for
// "to datum" while the use box is checked, the pass/fail mode and the output
// only with pass/fail use, the data group with the output too, the buffer
// number with the association.
struct GroupIds {
  int align, alignCad, alignDatum, alignDatumLabel, alignDatumEdit, alignDatumSpin;
  int passFail, passFailPart, passFailDatum, passFailDatumLabel, passFailDatumEdit, passFailDatumSpin;
  int buffer, bufferLabel, bufferEdit, bufferSpin, output, groupLabel, groupEdit, groupSpin, absolute;
};
constexpr GroupIds kSectionIds{kCsAlign,         kCsAlignCad,       kCsAlignDatum,        kCsAlignDatumLabel,
                               kCsAlignDatumEdit, kCsAlignDatumSpin, kCsPassFail,         kCsPassFailPart,
                               kCsPassFailDatum, kCsPassFailDatumLabel, kCsPassFailDatumEdit, kCsPassFailDatumSpin,
                               kCsBuffer,        kCsBufferLabel,    kCsBufferEdit,        kCsBufferSpin,
                               kCsOutput,        kCsGroupLabel,     kCsGroupEdit,         kCsGroupSpin,
                               kCsAbsolute};
constexpr GroupIds kDefaultIds{kCsDefAlign,          kCsDefAlignCad,          kCsDefAlignDatum,
                               kCsDefAlignDatumLabel, kCsDefAlignDatumEdit,    kCsDefAlignDatumSpin,
                               kCsDefPassFail,       kCsDefPassFailPart,      kCsDefPassFailDatum,
                               kCsDefPassFailDatumLabel, kCsDefPassFailDatumEdit, kCsDefPassFailDatumSpin,
                               kCsDefBuffer,         kCsDefBufferLabel,       kCsDefBufferEdit,
                               kCsDefBufferSpin,     kCsDefOutput,            kCsDefGroupLabel,
                               kCsDefGroupEdit,      kCsDefGroupSpin,         kCsDefAbsolute};

// Reads the check states from the controls and not from the set, so they must be up to date before
// the call. One routine serves both groups through the table of ids, which keeps their rules the
// same.
void EnableByUse(Window* dialog, const GroupIds& g) {
  const bool align = Checked(dialog, g.align), passFail = Checked(dialog, g.passFail);
  const bool alignDatum = align && Checked(dialog, g.alignDatum);
  for (int id : {g.alignDatumLabel, g.alignDatumEdit, g.alignDatumSpin}) Enable(dialog, id, alignDatum);
  for (int id : {g.passFailPart, g.passFailDatum, g.output}) Enable(dialog, id, passFail);
  const bool passFailDatum = passFail && Checked(dialog, g.passFailDatum);
  for (int id : {g.passFailDatumLabel, g.passFailDatumEdit, g.passFailDatumSpin}) Enable(dialog, id, passFailDatum);
  // The data group depends on two boxes: an output box that is still checked does not enable it
  // once pass/fail use is off.
  const bool output = passFail && Checked(dialog, g.output);
  for (int id : {g.groupLabel, g.groupEdit, g.groupSpin, g.absolute}) Enable(dialog, id, output);
  const bool buffer = Checked(dialog, g.buffer);
  for (int id : {g.bufferLabel, g.bufferEdit, g.bufferSpin}) Enable(dialog, id, buffer);
}

// Writes the set's defaults to the fields but leaves the enabling to EnableDefaults, which has to
// run afterwards because it reads the boxes set here.
void ShowDefaults(Window* dialog) {
  const ControlSectionSet* set = gSetup.work;
  if (set == nullptr) return;
  // Filling edit boxes from code also raises change notices. SectionEdited ignores notices while
  // the busy count is not 0, so filling is not taken for typing.
  Busy busy(gSetup);
  plat::SetDlgItemText(dialog, kCsDefPositive, Length(dialog, set->defaultPositiveTolerance));
  plat::SetDlgItemText(dialog, kCsDefNegative, Length(dialog, set->defaultNegativeTolerance));
  Radio(dialog, kCsDefSidePositive, kCsDefSideNegative, set->defaultDeviationOnPositiveSide == 1);
  Check(dialog, kCsDefAlign, set->defaultUseForAutoAlign);
  Radio(dialog, kCsDefAlignCad, kCsDefAlignDatum, set->defaultAlignMode != 1);
  SetInt(dialog, kCsDefAlignDatumEdit, set->defaultAlignDatum);
  Check(dialog, kCsDefPassFail, set->defaultUseForPassFail);
  Radio(dialog, kCsDefPassFailPart, kCsDefPassFailDatum, set->defaultPassFailMode != 1);
  SetInt(dialog, kCsDefPassFailDatumEdit, set->defaultPassFailDatum);
  Check(dialog, kCsDefBuffer, set->defaultImageBufferAssociated);
  // The index is stored from 0 and shown from 1, the reverse of the step in ReadDefaults.
  SetInt(dialog, kCsDefBufferEdit, set->defaultImageBufferNumber + 1);
  Check(dialog, kCsDefOutput, set->defaultOutputDeviation);
  SetInt(dialog, kCsDefGroupEdit, set->defaultDataGroup);
  Check(dialog, kCsDefAbsolute, set->defaultAbsoluteValue);
}

void EnableDefaults(Window* dialog) {
  // Everything is enabled first, then EnableByUse takes back what the boxes rule out, and last the
  // add mode switches off all choices. In another order a choice could stay disabled after its
  // reason has gone.
  for (int id : kDefaultChoices) Enable(dialog, id, true);
  EnableByUse(dialog, kDefaultIds);
  if (APF_IsAddControlSectionModeActive())
    for (int id : kDefaultChoices) Enable(dialog, id, false);
}

void ShowCount(Window* dialog) {
  Busy busy(gSetup);
  SetInt(dialog, kCsCount, gSetup.work ? gSetup.work->count : 0);
}

// Both new sets are made before either replaces its old one; on a failure
// the old copies stay and the message says which one failed.
bool Replace(Window* dialog, ControlSectionSet* work) {
  // Takes over `work` in every case: it is installed on success and freed when the mirrored copy
  // cannot be made. Callers may pass null to report a failed Rebuilt, and must not use their set
  // after a false result.
  if (work == nullptr) {
    App_MessageBox(dialog, kSetFailed, kMemoryCaption, 0);
    return false;
  }
  int ok = 0;
  ControlSectionSet* mirrored = APF_DuplicateSectionSet(dialog, work, &ok);
  if (mirrored == nullptr || !ok) {
    APF_FreeSectionSet(dialog, work);
    App_MessageBox(dialog, kMirrorFailed, kMemoryCaption, 0);
    return false;
  }
  // The duplicate supplies the right size and the mirroring then overwrites its sections, while
  // the old copies are still in place.
  APF_MirrorControlSections(mirrored, work);
  // From here nothing can fail. Pointers to the old working copy that a caller still holds are
  // invalid after this line.
  APF_FreeSectionSet(dialog, gSetup.work);
  APF_FreeSectionSet(dialog, gSetup.mirrored);
  gSetup.work = work;
  gSetup.mirrored = mirrored;
  return true;
}

// A set of n sections holding `keep` of the working copy's, in order.
template <typename Keep>
ControlSectionSet* Rebuilt(Window* dialog, int n, Keep&& keep) {
  // n has to match the number of sections `keep` accepts. When one more is asked for, as in
  // appending, the last slot is left for the caller to fill.
  int ok = 0;
  ControlSectionSet* set = APF_CreateSectionSet(dialog, n, &ok);
  if (set == nullptr || !ok) return nullptr;
  int to = 0;
  // `from` runs over the old set and `to` advances only for a kept section, which closes the gaps:
  // dropping index 1 of four moves 0, 2 and 3 to 0, 1 and 2.
  for (int from = 0; gSetup.work && from < gSetup.work->count && to < n; ++from)
    if (keep(from)) APF_CopySection(set, gSetup.work, to++, from);
  // The defaults belong to the set and not to a section, so they are carried over even when no
  // section is kept.
  if (gSetup.work) APF_CopySectionDefaults(set, gSetup.work);
  return set;
}

// Stores the two tolerances without reading the other fields, so typing a tolerance does not send
// the location and the angle through their shown text.
void StoreTolerances(Window* dialog) {
  ControlSectionSet* set = gSetup.work;
  const int i = gSetup.current;
  if (!HasSection(set, i)) return;
  set->positiveTolerance[i] = Real(dialog, kCsPositive);
  set->negativeTolerance[i] = Real(dialog, kCsNegative);
  APF_UpdateSetupSection(i);
}

// A user's edit of a section field.
void SectionEdited(Window* dialog, int id) {
  // Change notices count as the user's only while the dialog is fully open, no section is being
  // placed and no code is filling the fields. Without this test, showing a section would write
  // half-filled fields back into it.
  if (gSetup.active.load() != 1 || APF_IsAddControlSectionModeActive() || gSetup.busy != 0) return;
  if (!HasSection(gSetup.work, gSetup.current)) return;
  if (id == kCsPositive || id == kCsNegative)
    StoreTolerances(dialog);
  else
    APF_StoreSetupControlSection(dialog);
  // Read by Cancel, which asks for confirmation only when this is set.
  gSetup.unsaved = 1;
  Redraw();
}

// A section choice (radio or check box): the other fields first, then the
// enabling again.
void SectionChoice(Window* dialog, bool redraw) {
  if (!HasSection(gSetup.work, gSetup.current)) return;
  // The working copy is written before the redraw, since the overlay is drawn from that copy and
  // not from the controls.
  APF_StoreSetupControlSection(dialog);
  gSetup.unsaved = 1;
  // A changed box may open or close other fields, for instance the datum number after a switch to
  // "Align to Datum".
  EnableByUse(dialog, kSectionIds);
  if (redraw) Redraw();
}

// Runs one default edit over all sections. `apply` gets the set and an index and copies the
// defaults it is meant for; the ends, the mirrored copy and the fields are brought up to date once
// after the loop.
template <typename Apply>
void ApplyToAll(Window* dialog, Apply&& apply) {
  Busy busy(gSetup);
  ControlSectionSet* set = gSetup.work;
  if (set == nullptr) return;
  // The current section's fields are stored before the defaults are applied. Stored afterwards,
  // the old texts still on screen would overwrite the defaults just given to that section.
  APF_StoreSetupControlSection(dialog);
  // Reads the defaults from the controls, tolerances included, because typed default numbers are
  // not stored as they are typed.
  ReadDefaults(dialog, set, true);
  for (int i = 0; i < set->count; ++i) apply(*set, i);
  APF_ComputeSectionEnds(set);
  Remirror();
  gSetup.unsaved = 1;
  APF_ShowSetupControlSection(dialog);
  Redraw();
}

// Swaps in an empty set instead of dropping the working copy, so the defaults survive and sections
// can still be added.
void RemoveAll(Window* dialog) {
  if (gSetup.work == nullptr || gSetup.work->count < 1) return;
  if (App_MessageBox(dialog, "Are you sure that you want to remove all the control sections?", "Confirm",
                     plat::kMbYesNo | plat::kMbIconQuestion) != plat::kIdYes)
    return;
  Busy busy(gSetup);
  ControlSectionSet* empty = Rebuilt(dialog, 0, [](int) { return false; });
  // A failed Rebuilt is passed on as null, and Replace then shows the message and leaves the old
  // sections in place.
  if (empty) ReadDefaults(dialog, empty, false);
  if (!Replace(dialog, empty)) return;
  gSetup.current = 0;
  gSetup.unsaved = 1;
  ShowCount(dialog);
  APF_ShowSetupControlSection(dialog);
  Redraw();
}

// The spinners read only the sign: a delta of 0 or less is the upper arrow.
int Step(const plat::NmUpDown* n) { return n->delta <= 0 ? 1 : -1; }

// Moves to the neighbouring section. The fields are stored into the section being left before the
// index changes, then filled from the new one.
void SpinSectionNumber(Window* dialog, int step) {
  ControlSectionSet* set = gSetup.work;
  if (!HasSection(set, gSetup.current)) return;
  Busy busy(gSetup);
  APF_StoreSetupControlSection(dialog);
  APF_UpdateSetupSection(gSetup.current);
  const int shown = Whole(dialog, kCsNumber);
  // The shown number is the index plus one, so it already is the index of the next section, and
  // two less is that of the previous one. With "3" shown, up gives index 3 and down gives index 1.
  const int next = step > 0 ? shown : shown - 2;
  // A step beyond either end leaves the index as it is: from "1" down gives -1, which is refused,
  // and the same section is shown again.
  if (next >= 0 && next < set->count) gSetup.current = next;
  APF_ShowSetupControlSection(dialog);
  Redraw();
}

// A datum spinner: the number within 1 to 500, into the edit and `store`.
void SpinDatum(Window* dialog, int edit, int step, std::int32_t* store) {
  // The step starts from the text in the edit, so a typed number counts. A typed 900 falls back to
  // 500 on the next step in either direction.
  const int value = std::clamp(Whole(dialog, edit) + step, 1, kMostDatum);
  {
    Busy busy(gSetup);
    SetInt(dialog, edit, value);
  }
  // `store` is null when there is no section to write to, and then only the edit changes.
  if (store) *store = value;
}

// An image-buffer spinner: the shown number is one above the index.
void SpinBuffer(Window* dialog, int edit, int step, std::int32_t* index) {
  const int shown = Whole(dialog, edit);
  // Going up, the shown number is the next index: "4" gives index 4, shown as "5". At "10" up the
  // clamp gives 9, shown as "10" again, and "1" down gives 0.
  const int next = std::clamp(step > 0 ? shown : shown - 2, 0, kMostBuffer - 1);
  {
    Busy busy(gSetup);
    SetInt(dialog, edit, next + 1);
  }
  if (index) *index = next;
}

// Data groups start at 1 and have no upper limit here, unlike the datum and buffer numbers.
void SpinGroup(Window* dialog, int edit, int step, std::int32_t* store) {
  const int value = std::max(1, Whole(dialog, edit) + step);
  {
    Busy busy(gSetup);
    SetInt(dialog, edit, value);
  }
  if (store) *store = value;
}

// The section spinners write straight into the working arrays, so each of those cases updates the
// ends and the mirrored section afterwards. The default spinners change set-wide values that no
// section's ends depend on.
bool OnSpin(Window* dialog, const plat::NmUpDown* n) {
  const int step = Step(n);
  ControlSectionSet* set = gSetup.work;
  const int i = gSetup.current;
  const bool has = HasSection(set, i);
  switch (static_cast<int>(n->hdr.idFrom)) {
    case kCsNumberSpin:
      SpinSectionNumber(dialog, step);
      return true;
    case kCsAlignDatumSpin:
      SpinDatum(dialog, kCsAlignDatumEdit, step, has ? &set->alignDatum[i] : nullptr);
      if (has) APF_UpdateSetupSection(i);
      return true;
    case kCsPassFailDatumSpin:
      SpinDatum(dialog, kCsPassFailDatumEdit, step, has ? &set->passFailDatum[i] : nullptr);
      if (has) APF_UpdateSetupSection(i);
      return true;
    case kCsBufferSpin:
      SpinBuffer(dialog, kCsBufferEdit, step, has ? &set->imageBufferNumber[i] : nullptr);
      if (has) APF_UpdateSetupSection(i);
      return true;
    case kCsGroupSpin:
      // Only the edit changes here. The working copy takes the number when
      // APF_StoreSetupControlSection next reads the fields.
      SpinGroup(dialog, kCsGroupEdit, step, nullptr);
      return true;
    case kCsDefAlignDatumSpin:
      SpinDatum(dialog, kCsDefAlignDatumEdit, step, set ? &set->defaultAlignDatum : nullptr);
      return true;
    case kCsDefPassFailDatumSpin:
      SpinDatum(dialog, kCsDefPassFailDatumEdit, step, set ? &set->defaultPassFailDatum : nullptr);
      return true;
    case kCsDefBufferSpin:
      SpinBuffer(dialog, kCsDefBufferEdit, step, set ? &set->defaultImageBufferNumber : nullptr);
      return true;
    case kCsDefGroupSpin:
      SpinGroup(dialog, kCsDefGroupEdit, step, set ? &set->defaultDataGroup : nullptr);
      return true;
    // False leaves a notice from an unknown control to the shared dialog procedure.
    default:
      return false;
  }
}

// The overlay drawn into the current image with the sets as they now are,
// then shown.
void DrawIntoCurrentImage() {
  // Looks at the installed sets and not at the working copies, so Ok calls it after installing and
  // Cancel after leaving the setup. The image is refreshed even when nothing was drawn.
  const bool mirrored = DXFOverlay_GetPlacement().mirror != 0;
  const ControlSectionSet* set = mirrored ? APF_GetMirroredControlSections() : APF_GetControlSections();
  if (set != nullptr && App_CurrentImage() != nullptr) DXFOverlay_DrawOverlay(App_CurrentImage());
  Display_RefreshImage();
}

// Everything that can stop the commit comes before the first installed set changes. After that
// point ownership moves from gSetup to the drawing, the overlay is drawn, the file written and the
// dialog closed.
void Ok(Window* dialog) {
  StopLive();
  // Collects what is still only in the fields, since many edits are not stored while they are
  // typed.
  ReadDefaults(dialog, gSetup.work, true);
  APF_StoreSetupControlSection(dialog);
  ControlSectionSet* work = gSetup.work;
  if (work == nullptr) {
    plat::EndDialog(dialog, 0);
    return;
  }
  // The angles are adjusted before the ends are computed and the mirrored set is made, so that
  // both are built from the adjusted values.
  for (int i = 0; i < work->count; ++i) NXR_MakeSureAngleExpressedInDegreesIsWidthin0To360(&work->orientation[i]);
  APF_ComputeSectionEnds(work);
  // The mirrored set is made before anything is installed: a failure keeps
  // the drawing's sets and the dialog open.
  int ok = 0;
  ControlSectionSet* mirrored = APF_DuplicateSectionSet(dialog, work, &ok);
  if (mirrored == nullptr || !ok) {
    App_MessageBox(dialog, kMirrorFailed, kMemoryCaption, 0);
    return;
  }
  APF_MirrorControlSections(mirrored, work);
  gSetup.active.store(0);
  gSetup.ended = 1;
  // The set now passes to the drawing. Left here, the pointer would make OnDestroy free the
  // installed sections.
  gSetup.work = nullptr;
  APF_SetControlSections(work);
  APF_SetMirroredControlSections(mirrored);
  APF_SetSectionSetsExist(1);
  // Drawn with the committed set, so the image shows what was saved.
  DrawIntoCurrentImage();
  const std::u16string path = APF_GetControlSectionFilePath();
  APF_WriteApfFile(dialog, path.c_str());
  // The dialog's own mirrored copy is not installed, because a new one was made from the final
  // sections above, so it is still owned here and has to be freed.
  APF_FreeSectionSet(dialog, gSetup.mirrored);
  gSetup.mirrored = nullptr;
  plat::EndDialog(dialog, 1);
}

// Both pointers are cleared because this runs more than once for one dialog: Cancel calls it and
// OnDestroy calls it again. Stale pointers would be freed twice.
void FreeWorkingCopies(Window* owner) {
  APF_FreeSectionSet(owner, gSetup.work);
  APF_FreeSectionSet(owner, gSetup.mirrored);
  gSetup.work = gSetup.mirrored = nullptr;
}

// Leaves the installed sections as they were. Answering anything but Yes keeps the dialog open
// with the edits intact.
void Cancel(Window* dialog) {
  if (gSetup.unsaved &&
      App_MessageBox(dialog,
                     "There are unsaved changes.\nThese changes will be lost if you cancel.\nAre you sure you want to "
                     "cancel?",
                     "Confirm", plat::kMbYesNo | plat::kMbIconQuestion) != plat::kIdYes)
    return;
  // Puts the "hide all" setting back before the redraw, so that the image follows the restored
  // choice.
  APFSettings s = APF_GetSettings();
  s.hideAllSections = gSetup.hideAllCopy;
  APF_SetSettings(s);
  StopLive();
  // The active flag is cleared before the copies are freed, since the overlay row uses it to
  // decide whether to draw from them.
  gSetup.active.store(0);
  gSetup.ended = 1;
  DrawIntoCurrentImage();
  FreeWorkingCopies(dialog);
  plat::EndDialog(dialog, 0);
}

// In multi-select the button works as a switch: the first press begins a run of sections and the
// next one ends it. Otherwise each press starts placing one section.
void AddPressed(Window* dialog) {
  StopLive();
  // Marks the placing as a new section. The "Set" button uses the same mode with 1 to move the
  // current one.
  APF_SetReplacingControlSection(0);
  if (APF_GetSettings().createMultipleSections == 1) {
    if (APF_IsAddingSeveralSections()) {
      APF_CancelAddControlSection();  // "Stop Adding Control Sections"
      return;
    }
    APF_SetAddingSeveralSections(1);
  }
  APF_StartAddingControlSection(dialog);
}

// Builds a fresh editing state on each opening. The order matters: copies first, then the current
// index fitted to them, then the controls filled, and only then is the setup declared active.
void InitDialog(Window* dialog) {
  gSetup.dialog = dialog;
  apfsetup::OpenSetupDialog(dialog, gSetup);
  gSetup.ended = 0;
  APF_ClearAddControlSectionMode();
  apfsetup::CheckImageSize(dialog);
  int ok = 0;
  // Clears whatever an earlier run may have left before new copies are made.
  FreeWorkingCopies(dialog);
  if (const ControlSectionSet* placed = APF_GetControlSections()) gSetup.work = APF_DuplicateSectionSet(dialog, placed, &ok);
  if (const ControlSectionSet* mirrored = APF_GetMirroredControlSections())
    gSetup.mirrored = APF_DuplicateSectionSet(dialog, mirrored, &ok);
  const int count = gSetup.work ? gSetup.work->count : 0;
  // The index is kept from the last time, when there may have been more sections. An index of 5
  // with three sections now becomes 2, and with none it becomes 0.
  if (gSetup.current >= count) gSetup.current = count > 0 ? count - 1 : 0;
  if (gSetup.current < 0) gSetup.current = 0;
  ShowCount(dialog);
  ShowDefaults(dialog);
  APF_ShowSetupControlSection(dialog);
  const APFSettings s = APF_GetSettings();
  Check(dialog, kCsMultiSelect, s.createMultipleSections);
  gSetup.hideAllCopy = s.hideAllSections;
  Check(dialog, kCsHideAll, s.hideAllSections);
  // Set after the controls are filled, because SectionEdited ignores notices until then, and
  // before the grab below, so the overlay row is already active for the new image.
  gSetup.active.store(1);
  APF_SetAddingSeveralSections(0);
  // With live video running, new images arrive anyway; otherwise one is grabbed so there is a
  // picture to work on.
  if (!Acquisition_IsLiveVideoOn()) Acquisition_GrabSingleImage(dialog, 1);
  // Comes last, so nothing done while opening counts as a change by the user.
  gSetup.unsaved = 0;
}

bool OnCommand(Window* dialog, int id, unsigned code) {
  // Change notices are settled before the switch on ids. The five fields listed are stored while
  // typing; text in other edits waits until the section or the defaults are next read.
  if (code == plat::kEnChange) {
    if (id == kCsX || id == kCsY || id == kCsOrientation || id == kCsPositive || id == kCsNegative)
      SectionEdited(dialog, id);
    return true;
  }
  // This pointer is good only until a case replaces the set, as both remove commands do, so no
  // case uses it after such a call.
  ControlSectionSet* set = gSetup.work;
  switch (id) {
    case kCsAdd:
      AddPressed(dialog);
      return true;
    case kCsMultiSelect: {
      APFSettings s = APF_GetSettings();
      // Goes to the stored settings at once and not into the working copy. AddPressed reads it
      // from there.
      s.createMultipleSections = Checked(dialog, kCsMultiSelect) ? 1 : 0;
      APF_SetSettings(s);
      gSetup.unsaved = 1;
      return true;
    }
    case kCsRemove:
      StopLive();
      if (set && set->count > 0) {
        APF_RemoveSetupControlSection(dialog);
        gSetup.unsaved = 1;
      }
      return true;
    case kCsRemoveAll:
      RemoveAll(dialog);
      return true;
    case kCsHideAll: {
      APFSettings s = APF_GetSettings();
      // Stored at once so the redraw below can show the effect; Cancel restores the value from
      // hideAllCopy.
      s.hideAllSections = Checked(dialog, kCsHideAll) ? 1 : 0;
      APF_SetSettings(s);
      gSetup.unsaved = 1;
      Redraw();
      return true;
    }
    case kCsOk:
      Ok(dialog);
      return true;
    case kCsCancel:
    case plat::kIdCancel:
      Cancel(dialog);
      return true;
    case kCsHelp:
      App_ShowHelp(dialog, kHelpTopic, 0);
      return true;
    case kCsSettingsCommand:
      APF_ShowControlSectionSettingsDialog(dialog);
      return true;
    case kCsSelect:
      StopLive();
      // The pick may change the current section, so the fields are saved into the present one
      // first.
      APF_StoreSetupControlSection(dialog);
      APF_BeginControlSectionPick(dialog);
      Redraw();
      return true;
    case kCsSet:
      if (!HasSection(set, gSetup.current)) return true;
      StopLive();
      // Tells the add mode to place the current section anew instead of appending one, which is
      // why a current section is required above.
      APF_SetReplacingControlSection(1);
      APF_StoreSetupControlSection(dialog);
      APF_EnterAddControlSectionMode(dialog);
      gSetup.unsaved = 1;
      return true;
    case kCsSidePositive:
    case kCsSideNegative:
    case kCsAlign:
    case kCsAlignCad:
    case kCsAlignDatum:
    case kCsPassFail:
    case kCsPassFailPart:
    case kCsPassFailDatum:
    case kCsBuffer:
      SectionChoice(dialog, true);
      return true;
    case kCsOutput:
    case kCsAbsolute:
      // Output and absolute value are not followed by a redraw, unlike the choices above.
      SectionChoice(dialog, false);
      return true;
    case kCsDefSidePositive:
    case kCsDefSideNegative:
      EditDefaults([&](ControlSectionSet& s) { s.defaultDeviationOnPositiveSide = Checked(dialog, kCsDefSidePositive); });
      return true;
    case kCsDefAlign:
    case kCsDefAlignCad:
    case kCsDefAlignDatum:
      // The use box and the mode go into both copies together, whichever of the three controls was
      // clicked, and the enabling is worked out from the controls afterwards.
      EditDefaults([&](ControlSectionSet& s) {
        s.defaultUseForAutoAlign = Checked(dialog, kCsDefAlign);
        s.defaultAlignMode = Checked(dialog, kCsDefAlignDatum);
      });
      EnableDefaults(dialog);
      return true;
    case kCsDefPassFail:
    case kCsDefPassFailPart:
    case kCsDefPassFailDatum:
    case kCsDefBuffer:
    case kCsDefOutput:
    case kCsDefAbsolute:
      EditDefaults([&](ControlSectionSet& s) {
        s.defaultUseForPassFail = Checked(dialog, kCsDefPassFail);
        s.defaultPassFailMode = Checked(dialog, kCsDefPassFailDatum);
        s.defaultImageBufferAssociated = Checked(dialog, kCsDefBuffer);
        s.defaultOutputDeviation = Checked(dialog, kCsDefOutput);
        s.defaultAbsoluteValue = Checked(dialog, kCsDefAbsolute);
      });
      EnableDefaults(dialog);
      return true;
    // Each "Apply to all" button hands ApplyToAll just the fields of its own row, so the other
    // settings of the sections stay as they are.
    case kCsDefTolApply:
      ApplyToAll(dialog, [](ControlSectionSet& s, int i) {
        s.positiveTolerance[i] = s.defaultPositiveTolerance;
        s.negativeTolerance[i] = s.defaultNegativeTolerance;
      });
      return true;
    case kCsDefSideApply:
      ApplyToAll(dialog,
                 [](ControlSectionSet& s, int i) { s.deviationOnPositiveSide[i] = s.defaultDeviationOnPositiveSide; });
      return true;
    case kCsDefAlignApply:
      ApplyToAll(dialog, [](ControlSectionSet& s, int i) {
        s.useForAutoAlign[i] = s.defaultUseForAutoAlign;
        s.alignMode[i] = s.defaultAlignMode;
        s.alignDatum[i] = s.defaultAlignDatum;
      });
      return true;
    // Covers more than the pass/fail row: the output, data group, absolute value and image buffer
    // defaults are applied by this button too.
    case kCsDefPassFailApply:
      ApplyToAll(dialog, [](ControlSectionSet& s, int i) {
        s.useForPassFail[i] = s.defaultUseForPassFail;
        s.passFailMode[i] = s.defaultPassFailMode;
        s.passFailDatum[i] = s.defaultPassFailDatum;
        s.outputDeviation[i] = s.defaultOutputDeviation;
        s.dataGroup[i] = s.defaultDataGroup;
        s.absoluteValue[i] = s.defaultAbsoluteValue;
        s.imageBufferAssociated[i] = s.defaultImageBufferAssociated;
        s.imageBufferNumber[i] = s.defaultImageBufferNumber;
      });
      return true;
    default:
      return false;
  }
}

// Runs however the dialog ended. The add mode and the pick are stopped before the copies are
// freed, as both work on the sections of this dialog.
void OnDestroy(Window* dialog) {
  gSetup.active.store(0);
  APF_ClearAddControlSectionMode();
  APF_CancelControlSectionPick();
  FreeWorkingCopies(dialog);
  gSetup.dialog = nullptr;
  apfsetup::CloseSetupDialog(dialog, gSetup);
}

// Windows messages go through the shared procedure, which reaches this dialog through the table.
// The table is static because it has to need no setup on each message.
std::intptr_t SetupProc(Window* dialog, unsigned message, WParam wParam, LParam lParam) {
  static constexpr apfsetup::SetupDialogHandlers kHandlers{&InitDialog, &OnCommand, &OnSpin, &OnDestroy};
  return apfsetup::SetupDialogProc(kHandlers, dialog, message, wParam, lParam);
}

}  // namespace

// The hub's row: while the setup is open the image shows the overlay with the
// working copy.
void APF_RegisterControlSectionSetupRow() {
  // The first function tells whether the row applies and the second draws it, so clearing
  // gSetup.active is enough to take the working copy off the image.
  apfsetup::RegisterSetupOverlayRow(OverlayOrder::kControlSectionSetup, &APF_IsControlSectionSetupActive,
                                    &APF_DrawOverlayDuringSetup);
}

// ---- the state the rest reads -----------------------------------------------------

int APF_IsControlSectionSetupActive() { return gSetup.active.load(); }
int APF_IsSetupClosing() { return gSetup.ended; }
// The caller gets a borrowed pointer: the set stays owned here and is gone after the next append,
// removal, OK or Cancel.
ControlSectionSet* APF_GetSetupControlSections() { return gSetup.work; }
ControlSectionSet* APF_GetSetupMirroredControlSections() { return gSetup.mirrored; }
int APF_GetSetupCurrentSection() { return gSetup.current; }
// Takes the index unchecked and does not touch the fields. Store the old section before the call
// and show the new one after it; otherwise the next store writes the old texts into the new
// section.
void APF_SetSetupCurrentSection(int index) { gSetup.current = index; }
void APF_ResetSetupCurrentSection() { gSetup.current = 0; }
void APF_SetSetupUnsaved() { gSetup.unsaved = 1; }
// A count and not a flag, so it can nest with the Busy guards. Each call with 1 needs one with 0,
// since an unmatched one would leave typed edits ignored.
void APF_SetSetupAddingBusy(int busy) { gSetup.busy += busy ? 1 : -1; }

// To be called after any direct change to one section of the working copy. The ends come first
// because the mirrored section is made from the finished one.
void APF_UpdateSetupSection(int index) {
  if (!HasSection(gSetup.work, index)) return;
  APF_ComputeSectionEndsAt(gSetup.work, index);
  if (HasSection(gSetup.mirrored, index)) APF_MirrorSection(gSetup.mirrored, gSetup.work, index);
}

void APF_DrawOverlayDuringSetup(ImageBuffer* display) {
  const bool mirrored = DXFOverlay_GetPlacement().mirror != 0;
  // Tests the copy that matches the drawing's present mirroring; the other one may exist without
  // being usable here.
  if ((mirrored ? gSetup.mirrored : gSetup.work) != nullptr) DXFOverlay_DrawOverlay(display);
}

// Fills the section group from the working copy, or with dashes and the default choices when there
// is no section. It changes no section data and ends by setting the enabling of both groups.
void APF_ShowSetupControlSection(Window* dialog) {
  if (dialog == nullptr) return;
  Busy busy(gSetup);
  const ControlSectionSet* set = gSetup.work;
  const int i = gSetup.current;
  const bool adding = APF_IsAddControlSectionModeActive() != 0;
  if (HasSection(set, i)) {
    SetInt(dialog, kCsNumber, i + 1);
    plat::SetDlgItemText(dialog, kCsX, Coordinate(set->location[i].x));
    plat::SetDlgItemText(dialog, kCsY, Coordinate(set->location[i].y));
    plat::SetDlgItemText(dialog, kCsPositive, Length(dialog, set->positiveTolerance[i]));
    plat::SetDlgItemText(dialog, kCsNegative, Length(dialog, set->negativeTolerance[i]));
    plat::SetDlgItemText(dialog, kCsOrientation,
                         Units_FormatValue(dialog, App_CurrentImage(), -1, kKindAngle, set->orientation[i]));
    Radio(dialog, kCsSidePositive, kCsSideNegative, set->deviationOnPositiveSide[i] == 1);
    Check(dialog, kCsAlign, set->useForAutoAlign[i]);
    // Any mode other than 1 shows the CAD choice, so an unexpected stored value still leaves one
    // button of the pair set.
    Radio(dialog, kCsAlignCad, kCsAlignDatum, set->alignMode[i] != 1);
    SetInt(dialog, kCsAlignDatumEdit, set->alignDatum[i]);
    Check(dialog, kCsPassFail, set->useForPassFail[i]);
    Radio(dialog, kCsPassFailPart, kCsPassFailDatum, set->passFailMode[i] != 1);
    SetInt(dialog, kCsPassFailDatumEdit, set->passFailDatum[i]);
    Check(dialog, kCsBuffer, set->imageBufferAssociated[i]);
    SetInt(dialog, kCsBufferEdit, set->imageBufferNumber[i] + 1);
    Check(dialog, kCsOutput, set->outputDeviation[i]);
    SetInt(dialog, kCsGroupEdit, set->dataGroup[i]);
    Check(dialog, kCsAbsolute, set->absoluteValue[i]);
    // All fields are enabled before EnableByUse narrows them down, because they may still be
    // disabled from a time without sections.
    for (int id : kSectionFields) Enable(dialog, id, true);
    EnableByUse(dialog, kSectionIds);
  } else {
    for (int id : {kCsNumber, kCsX, kCsY, kCsPositive, kCsNegative, kCsOrientation})
      plat::SetDlgItemText(dialog, id, kNoSection);
    // With no section the choices preview what a new one would get from the defaults. They are
    // disabled below, so they cannot be edited here.
    if (set) {
      Radio(dialog, kCsSidePositive, kCsSideNegative, set->defaultDeviationOnPositiveSide == 1);
      Check(dialog, kCsAlign, set->defaultUseForAutoAlign);
      Radio(dialog, kCsAlignCad, kCsAlignDatum, set->defaultAlignMode != 1);
      Check(dialog, kCsPassFail, set->defaultUseForPassFail);
      Radio(dialog, kCsPassFailPart, kCsPassFailDatum, set->defaultPassFailMode != 1);
      Check(dialog, kCsBuffer, set->defaultImageBufferAssociated);
      Check(dialog, kCsOutput, set->defaultOutputDeviation);
      Check(dialog, kCsAbsolute, set->defaultAbsoluteValue);
    }
    for (int id : kSectionFields) Enable(dialog, id, false);
  }
  // While a section is being placed its fields follow the placing and are locked, including the
  // spinner, so the current section cannot be changed halfway.
  if (adding)
    for (int id : kSectionFields)
      if (id != kCsNumberLabel) Enable(dialog, id, false);
  EnableDefaults(dialog);
}

// Reads all fields, not just the one that changed, into the current section. The fields must
// therefore be showing that section when this is called. Does nothing without a dialog or a
// section, so the placeholder dashes are never read as numbers.
void APF_StoreSetupControlSection(Window* dialog) {
  ControlSectionSet* set = gSetup.work;
  const int i = gSetup.current;
  if (dialog == nullptr || !HasSection(set, i)) return;
  set->location[i] = {Real(dialog, kCsX), Real(dialog, kCsY)};
  set->positiveTolerance[i] = Real(dialog, kCsPositive);
  set->negativeTolerance[i] = Real(dialog, kCsNegative);
  set->orientation[i] = Real(dialog, kCsOrientation);
  set->alignDatum[i] = Whole(dialog, kCsAlignDatumEdit);
  set->passFailDatum[i] = Whole(dialog, kCsPassFailDatumEdit);
  set->deviationOnPositiveSide[i] = Checked(dialog, kCsSidePositive) ? 1 : 0;
  set->useForAutoAlign[i] = Checked(dialog, kCsAlign) ? 1 : 0;
  set->alignMode[i] = Checked(dialog, kCsAlignDatum) ? 1 : 0;
  set->useForPassFail[i] = Checked(dialog, kCsPassFail) ? 1 : 0;
  set->passFailMode[i] = Checked(dialog, kCsPassFailDatum) ? 1 : 0;
  set->imageBufferAssociated[i] = Checked(dialog, kCsBuffer) ? 1 : 0;
  set->outputDeviation[i] = Checked(dialog, kCsOutput) ? 1 : 0;
  set->absoluteValue[i] = Checked(dialog, kCsAbsolute) ? 1 : 0;
  // The shown number is one above the index, and the clamp keeps typed numbers within 0 to 9.
  set->imageBufferNumber[i] = std::clamp(Whole(dialog, kCsBufferEdit) - 1, 0, kMostBuffer - 1);
  set->dataGroup[i] = Whole(dialog, kCsGroupEdit);
  // Location, angle and tolerances may all have changed, so the ends and the mirrored section are
  // renewed at once.
  APF_UpdateSetupSection(i);
}

// Adds one section at the end, makes it current and gives 1. On failure it gives 0 after a
// message, and the old sections and the current index are unchanged.
int APF_AppendSetupControlSection(Window* dialog) {
  const int count = gSetup.work ? gSetup.work->count : 0;
  ControlSectionSet* set = Rebuilt(dialog, count + 1, [](int) { return true; });
  if (set == nullptr) {
    App_MessageBox(dialog, kSetFailed, kMemoryCaption, 0);
    return 0;
  }
  // Takes the defaults as they stand in the controls, tolerances included, so a number typed just
  // before adding already applies to the new section.
  ReadDefaults(dialog, set, true);
  // The old count is the index of the new last slot: with three sections before, the new one has
  // index 3 and is shown as number 4.
  const int n = count;
  set->positiveTolerance[n] = set->defaultPositiveTolerance;
  set->negativeTolerance[n] = set->defaultNegativeTolerance;
  set->deviationOnPositiveSide[n] = set->defaultDeviationOnPositiveSide;
  set->useForAutoAlign[n] = set->defaultUseForAutoAlign;
  set->alignMode[n] = set->defaultAlignMode;
  set->alignDatum[n] = set->defaultAlignDatum;
  set->useForPassFail[n] = set->defaultUseForPassFail;
  set->passFailMode[n] = set->defaultPassFailMode;
  set->passFailDatum[n] = set->defaultPassFailDatum;
  set->imageBufferAssociated[n] = set->defaultImageBufferAssociated;
  set->imageBufferNumber[n] = set->defaultImageBufferNumber;
  set->outputDeviation[n] = set->defaultOutputDeviation;
  set->dataGroup[n] = set->defaultDataGroup;
  set->absoluteValue[n] = set->defaultAbsoluteValue;
  // Until the first mouse move the new section waits at the drawing's centre.
  if (const CadDrawing* drawing = DXFOverlay_GetDrawing(kSetNominal))
    set->location[n] = {drawing->centreX, drawing->centreY};
  set->orientation[n] = 0;
  // Works on the new set directly, since APF_UpdateSetupSection would reach the old working copy
  // until Replace has run. Replace then mirrors the finished section.
  APF_ComputeSectionEndsAt(set, n);
  if (!Replace(dialog, set)) return 0;
  gSetup.current = n;
  ShowCount(dialog);
  APF_ShowSetupControlSection(dialog);
  Redraw();
  return 1;
}

// Removes the current section. It also works without a dialog, in which case the controls are
// neither read nor updated.
void APF_RemoveSetupControlSection(Window* dialog) {
  ControlSectionSet* work = gSetup.work;
  if (work == nullptr || work->count < 1) return;
  Busy busy(gSetup);
  const int removed = std::clamp(gSetup.current, 0, work->count - 1);
  // The count passed is one less because the predicate refuses exactly one index, the clamped one.
  ControlSectionSet* set = Rebuilt(dialog, work->count - 1, [removed](int i) { return i != removed; });
  if (set && dialog) ReadDefaults(dialog, set, false);
  // On success the old set behind `work` has been freed, so the lines below use `set`.
  if (!Replace(dialog, set)) return;
  // The following section moves into the freed index, so the index usually stays. Removing the
  // last of three leaves 2 with a count of 2, which becomes 1; removing the only section leaves 0.
  if (gSetup.current >= set->count) gSetup.current = std::max(0, set->count - 1);
  if (dialog == nullptr) return;
  ShowCount(dialog);
  APF_ShowSetupControlSection(dialog);
  Redraw();
}

// Blocks until the dialog closes: 1 after OK, 0 after Cancel or when OK found no working copy.
int APF_ShowControlSectionSetupDialog(Window* owner) {
  return static_cast<int>(plat::DialogBoxParam(App_Instance(), kCsSetupDialog, owner, &SetupProc, 0));
}

// Has to run before the dialog is first shown, because the dialog and its menu are looked up by
// the ids registered here.
void APF_RegisterControlSectionSetupTemplates() {
  using namespace plat;
  RegisterMenuTemplate(kCsSetupMenu, {MenuItemDecl("Settings", kCsSettingsCommand)});
  // Spin controls stand alone: the dialog writes the number beside them.
  auto spin = [](int id, int x, int y) { return DialogItem{kUpDownClass, id, "", x, y, 10, 12, kUdsArrowKeys, 0}; };
  // Read-only because the count and the section number are written by the code alone;
  // SpinSectionNumber relies on the shown number matching the current index.
  auto number = [](int id, int x, int y, int cx) { return EditBox(id, "", x, y, cx, 12, kEsReadOnly); };
  // kWsGroup marks where a new group of controls begins, so the arrow keys stay within one pair of
  // radio buttons. Moving or adding a radio button means checking these marks.
  DialogTemplate t = ModalDialogTemplate(
      "Setup the Control Sections and Tolerances", 372, 508,
      {LeftText(kCsCountLabel, "Number of Control Sections:", 8, 9, 100, 9),
       number(kCsCount, 110, 7, 30),
       PushButton(kCsAdd, "Add a Control Section", 150, 6, 120, 14),
       CheckBox(kCsMultiSelect, "Multi-Select", 280, 8, 80, 10),
       PushButton(kCsRemove, "Remove this Control Section", 150, 23, 120, 14),
       PushButton(kCsRemoveAll, "Remove all", 280, 23, 70, 14),
       CheckBox(kCsHideAll, "Hide All Control Sections", 8, 25, 130, 10),

       GroupBox(kCsInfoGroup, "Control Section Information", 5, 42, 362, 250),
       LeftText(kCsNumberLabel, "Control Section number:", 12, 57, 90, 9),
       number(kCsNumber, 105, 55, 30),
       spin(kCsNumberSpin, 136, 55),
       PushButton(kCsSelect, "Select", 160, 54, 60, 14),
       PushButton(kCsSet, "Set", 226, 54, 60, 14),
       LeftText(kCsLocationLabel, "Control Section location:", 12, 76, 100, 9),
       LeftText(kCsXLabel, "X:", 115, 76, 10, 9),
       EditBox(kCsX, "", 127, 74, 70, 12),
       LeftText(kCsYLabel, "Y:", 205, 76, 10, 9),
       EditBox(kCsY, "", 217, 74, 70, 12),
       LeftText(kCsPositiveLabel, "Positive direction tolerance:", 12, 94, 125, 9),
       EditBox(kCsPositive, "", 140, 92, 70, 12),
       LeftText(kCsNegativeLabel, "Negative direction tolerance:", 12, 110, 125, 9),
       EditBox(kCsNegative, "", 140, 108, 70, 12),
       LeftText(kCsOrientationLabel, "Positive direction orientation:", 12, 126, 125, 9),
       EditBox(kCsOrientation, "", 140, 124, 70, 12),
       LeftText(kCsSideLabel, "Display deviation from nominal:", 12, 143, 200, 9),
       RadioButton(kCsSidePositive, "along positive direction (i.e. outside the part)", 20, 154, 300, 10, kWsGroup),
       RadioButton(kCsSideNegative, "along negative direction (i.e. inside the part)", 20, 166, 300, 10),
       CheckBox(kCsAlign, "Use for Auto-Align operations", 12, 182, 200, 10, kWsGroup),
       RadioButton(kCsAlignCad, "Align to CAD", 24, 195, 70, 10, kWsGroup),
       RadioButton(kCsAlignDatum, "Align to Datum", 100, 195, 70, 10),
       LeftText(kCsAlignDatumLabel, "Datum #:", 180, 196, 35, 9),
       EditBox(kCsAlignDatumEdit, "", 218, 194, 30, 12, kEsNumber),
       spin(kCsAlignDatumSpin, 249, 194),
       CheckBox(kCsPassFail, "Use for Auto-Pass/Fail operations", 12, 212, 200, 10, kWsGroup),
       RadioButton(kCsPassFailPart, "CAD-to-Part", 24, 225, 70, 10, kWsGroup),
       RadioButton(kCsPassFailDatum, "CAD-to-Datum", 100, 225, 70, 10),
       LeftText(kCsPassFailDatumLabel, "Datum #:", 180, 226, 35, 9),
       EditBox(kCsPassFailDatumEdit, "", 218, 224, 30, 12, kEsNumber),
       spin(kCsPassFailDatumSpin, 249, 224),
       CheckBox(kCsBuffer, "Associate to a specific Image Buffer", 12, 243, 160, 10, kWsGroup),
       LeftText(kCsBufferLabel, "Image Buffer #:", 180, 244, 55, 9),
       EditBox(kCsBufferEdit, "", 238, 242, 25, 12, kEsNumber),
       spin(kCsBufferSpin, 264, 242),
       CheckBox(kCsOutput, "Output deviation from nominal", 12, 262, 140, 10),
       LeftText(kCsGroupLabel, "Data Group #:", 160, 263, 50, 9),
       EditBox(kCsGroupEdit, "", 212, 261, 30, 12, kEsNumber),
       spin(kCsGroupSpin, 243, 261),
       CheckBox(kCsAbsolute, "Absolute value", 270, 262, 80, 10),

       GroupBox(-1, "Default Values", 5, 296, 362, 180),
       LeftText(kCsDefTolLabel, "Tolerances:", 12, 311, 50, 9),
       EditBox(kCsDefPositive, "", 65, 309, 50, 12),
       EditBox(kCsDefNegative, "", 120, 309, 50, 12),
       PushButton(kCsDefTolApply, "Apply to all", 300, 308, 60, 14),
       LeftText(kCsDefSideLabel, "Display deviation:", 12, 329, 70, 9),
       RadioButton(kCsDefSidePositive, "Positive direction", 85, 328, 80, 10, kWsGroup),
       RadioButton(kCsDefSideNegative, "Negative direction", 170, 328, 80, 10),
       PushButton(kCsDefSideApply, "Apply to all", 300, 326, 60, 14),
       CheckBox(kCsDefAlign, "Use for Auto Align", 12, 347, 82, 10, kWsGroup),
       RadioButton(kCsDefAlignCad, "Align to CAD", 96, 347, 56, 10, kWsGroup),
       RadioButton(kCsDefAlignDatum, "Align to Datum", 154, 347, 62, 10),
       LeftText(kCsDefAlignDatumLabel, "Datum #:", 218, 348, 32, 9),
       EditBox(kCsDefAlignDatumEdit, "", 252, 346, 25, 12, kEsNumber),
       spin(kCsDefAlignDatumSpin, 278, 346),
       PushButton(kCsDefAlignApply, "Apply to all", 300, 344, 60, 14),
       CheckBox(kCsDefPassFail, "Use for Auto-Pass/Fail", 12, 365, 82, 10, kWsGroup),
       RadioButton(kCsDefPassFailPart, "CAD-to-Part", 96, 365, 56, 10, kWsGroup),
       RadioButton(kCsDefPassFailDatum, "CAD-to-Datum", 154, 365, 62, 10),
       LeftText(kCsDefPassFailDatumLabel, "Datum #:", 218, 366, 32, 9),
       EditBox(kCsDefPassFailDatumEdit, "", 252, 364, 25, 12, kEsNumber),
       spin(kCsDefPassFailDatumSpin, 278, 364),
       CheckBox(kCsDefBuffer, "Associate to Image Buffer", 12, 383, 110, 10, kWsGroup),
       LeftText(kCsDefBufferLabel, "Image Buffer #:", 150, 384, 60, 9),
       EditBox(kCsDefBufferEdit, "", 212, 382, 25, 12, kEsNumber),
       spin(kCsDefBufferSpin, 238, 382),
       CheckBox(kCsDefOutput, "Output deviation", 12, 401, 75, 10),
       LeftText(kCsDefGroupLabel, "Data Group #:", 90, 402, 50, 9),
       EditBox(kCsDefGroupEdit, "", 142, 400, 30, 12, kEsNumber),
       spin(kCsDefGroupSpin, 173, 400),
       CheckBox(kCsDefAbsolute, "Absolute value", 190, 401, 70, 10),
       PushButton(kCsDefPassFailApply, "Apply to all", 300, 399, 60, 14),

       DefaultButton(kCsOk, "OK", 90, 486, 60, 14),
       PushButton(kCsCancel, "Cancel", 160, 486, 60, 14),
       PushButton(kCsHelp, "Help", 230, 486, 60, 14)});
  t.fontFace = "MS Sans Serif";
  // Attaches the menu registered above, whose single entry opens the settings dialog through
  // OnCommand.
  t.menuName = kCsSetupMenu;
  RegisterDialogTemplate(kCsSetupDialog, std::move(t));
  // The settings dialog is opened from this one, so its template is registered along with it and
  // callers need only this function.
  APF_RegisterControlSectionSettingsTemplate();
}

}  // namespace app
