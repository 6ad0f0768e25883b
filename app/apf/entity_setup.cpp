// "Setup the Entities and Tolerances": the entity list of the current entity
// data, the current entity's group, the defaults and their "Apply to all",
// removing, OK (the ".EBA" file) and Cancel (the undo copy back).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "apf/cross_sections.h"
#include "apf/eba_file.h"
#include "apf/entity_data.h"
#include "apf/entity_modes.h"
#include "apf/entity_setup.h"
#include "apf/ids.h"
#include "apf/register.h"
#include "apf/setup_dialog.h"
#include "apf/tooth_checker.h"
#include "cad/dxf_overlay.h"
#include "cad/overlay_hook.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/image.h"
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

// Runs the main entity setup dialog on one static `gSetup`. The entity data is edited in place,
// while a duplicate made at opening waits for Cancel to install it; OK writes the file and frees
// the duplicate. A list position is resolved to a type code and a record number, and the boxes are
// stored into that record before the dialog moves to another entity. Text written by program goes
// out under a `Busy` object, and OnEdit ignores changes while `busy` is set. The exported
// functions give other code the current entity, the flags and the same show and store steps.
constexpr int kHelpTopic = 11;
// Stands in the boxes when there is no value to show. It is no number, so Real reads it as 0.
constexpr char kEmpty[] = "- - -";

// The dialog's state belongs to the GUI thread; the two flags are read by
// the overlay drawing of any thread. The current entity, "Multi-Select",
// the control-section decimation and the placement outlive the dialog.
struct Setup : apfsetup::SetupDialogState {
  // 1 from the point where InitDialog has filled the controls until OnDestroy; typing counts only
  // in between.
  std::atomic<int> active{0};
  // Set by OK and by a confirmed Cancel before the dialog closes. It stays 1 afterwards, until the
  // next opening clears it.
  std::atomic<int> ended{0};
  // Zero-based position in the selection list, matched against `selectionOrder`; the number box
  // shows it plus one. -1 means no entity.
  int current = -1;
  int multiSelect = 0;
  // Tells the two meanings of the Add button apart under "Multi-Select": 0 starts adding, 1 stops
  // it.
  int multiSelectArmed = 0;
  float sectionDecimation = 3.0f;
  // The data as it was at opening. It is empty when the duplicate failed, and Cancel checks for
  // that.
  EntityDataPtr undo;
};
Setup gSetup;

// These controls are usable in tolerance mode 0, those of the next list in mode 1;
// ToleranceEnables switches both lists together.
constexpr int kUniformFields[] = {kEsPositiveLabel, kEsPositive, kEsNegativeLabel, kEsNegative};
constexpr int kLinearFields[] = {kEsBeginLabel,        kEsBeginPositiveLabel, kEsBeginPositive,
                                 kEsBeginNegativeLabel, kEsBeginNegative,      kEsEndLabel,
                                 kEsEndPositiveLabel,  kEsEndPositive,        kEsEndNegativeLabel,
                                 kEsEndNegative,       kEsReverse};

EntityPassFailData* Data() { return APF_GetEntityData(); }
int Count() {
  const EntityPassFailData* data = Data();
  return data ? data->selectedCount : 0;
}

void SetText(Window* dialog, int id, const std::string& text) { plat::SetDlgItemText(dialog, id, text); }
// Boxes are read as the runtime's atof would in the C locale, whatever the
// user's locale; text that is no number reads as 0.
float Real(Window* dialog, int id) {
  const double v = plat::AtofC(Text(dialog, id).c_str());
  // The limit lies just below the largest float, so the cast from double stays in range: "1e60"
  // becomes 3.4e38. Infinity and NaN become 0 first.
  return std::isfinite(v) ? static_cast<float>(std::clamp(v, -3.4e38, 3.4e38)) : 0.0f;
}
std::string Fixed2(float value) { return plat::FormatC("%.2f", double(value)); }
// 0 means that no profile number is set and is shown as dashes.
std::string ProfileText(int profile) { return profile == 0 ? std::string(kEmpty) : std::to_string(profile); }

bool ModeActive() { return APF_IsAddEntityModeActive() != 0 || APF_IsSelectEntityModeActive() != 0; }

// R: a change Cancel would lose, shown at once.
void Changed() {
  gSetup.unsaved = 1;
  Redraw();
}

EntityPassFailRecord* Record(EntityPassFailData* data, int typeCode, int number) {
  std::vector<EntityPassFailRecord>* list = APF_RecordList(data, typeCode);
  // The returned pointer leads into the vector's own storage, so it must not be kept across
  // anything that adds or removes records.
  if (list == nullptr || number < 0 || static_cast<std::size_t>(number) >= list->size()) return nullptr;
  return &(*list)[static_cast<std::size_t>(number)];
}

// The record at a list position with its type and number; null when none.
EntityPassFailRecord* AtPosition(int position, int* typeCode = nullptr, int* number = nullptr) {
  int type = -1, n = 0;
  // When no entity has this position, the outputs keep the caller's values, which is why callers
  // preset them to -1 and 0.
  if (!APF_FindEntityByPosition(position, &type, &n)) return nullptr;
  if (typeCode) *typeCode = type;
  if (number) *number = n;
  return Record(Data(), type, n);
}

template <typename Visit>
void ForEachSelected(Visit visit) {
  if (EntityPassFailData* data = Data())
    APF_ForEachRecord(data, [&](EntityPassFailRecord& r) {
      // Visits follow the order of the records, not `selectionOrder`, so a visitor must not rely
      // on list positions coming in sequence.
      if (r.selected == 1) visit(r);
    });
}

void ToleranceEnables(Window* dialog, int mode) {
  // A mode other than 0 or 1 disables both groups.
  for (int id : kUniformFields) Enable(dialog, id, mode == 0);
  for (int id : kLinearFields) Enable(dialog, id, mode == 1);
}

// The test's enables in the current entity's group; enabling waits while a
// mouse mode holds the controls.
void TestEnables(Window* dialog, int test) {
  const bool free = !ModeActive();
  // The percentage belongs to test 0, the profile number and crest or root to test 2; the presence
  // test, 1, uses neither and leaves both groups disabled.
  for (int id : {kEsOutOfSpecLabel, kEsOutOfSpec}) Enable(dialog, id, test == 0 && free);
  for (int id : {kEsProfileNumberLabel, kEsProfileNumberSpin, kEsCrest, kEsRoot}) Enable(dialog, id, test == 2 && free);
  // The number box is disabled for every test, as the value is changed by its spinner.
  Enable(dialog, kEsProfileNumber, false);
}
void TestRadios(Window* dialog, int test) {
  Check(dialog, kEsProfile, test == 0);
  Check(dialog, kEsPresence, test == 1);
  Check(dialog, kEsTooth, test == 2);
  TestEnables(dialog, test);
}
void DefaultTestEnables(Window* dialog, int test) {
  const bool on = test == 2 && !ModeActive();
  // Walks a range of ids, so the ids from the label to the root button must stay consecutive; an
  // id placed between them would be switched as well.
  for (int id = kEsDefProfileNumberLabel; id <= kEsDefRoot; ++id) Enable(dialog, id, on);
}
void DefaultTestRadios(Window* dialog, int test) {
  Check(dialog, kEsDefProfile, test == 0);
  Check(dialog, kEsDefPresence, test == 1);
  Check(dialog, kEsDefTooth, test == 2);
  DefaultTestEnables(dialog, test);
}
int CheckedTest(Window* dialog, int profile, int presence) {
  // The third button needs no check of its own: when neither of the first two is checked, the
  // result is 2.
  return Checked(dialog, profile) ? 0 : Checked(dialog, presence) ? 1 : 2;
}

void ShowDefaults(Window* dialog) {
  const EntityPassFailData* data = Data();
  if (data == nullptr) return;
  Busy busy(gSetup);
  SetText(dialog, kEsDefPositive, Length(dialog, data->defaultPositiveTolerance));
  SetText(dialog, kEsDefNegative, Length(dialog, data->defaultNegativeTolerance));
  SetText(dialog, kEsDefBeginPositive, Length(dialog, data->defaultBeginPositiveTolerance));
  SetText(dialog, kEsDefBeginNegative, Length(dialog, data->defaultBeginNegativeTolerance));
  SetText(dialog, kEsDefEndPositive, Length(dialog, data->defaultEndPositiveTolerance));
  SetText(dialog, kEsDefEndNegative, Length(dialog, data->defaultEndNegativeTolerance));
  SetText(dialog, kEsDefDecimation, Fixed2(data->defaultDecimation));
  SetText(dialog, kEsDefOutOfSpec, Fixed2(data->defaultOutOfSpecPercent));
  // Stored codes outside the known range leave the controls as they are, here and in the two
  // checks below.
  if (data->defaultTest >= 0 && data->defaultTest <= 2) DefaultTestRadios(dialog, data->defaultTest);
  if (data->defaultProfileNumber >= 0 && data->defaultProfileNumber <= 2)
    SetText(dialog, kEsDefProfileNumber, ProfileText(data->defaultProfileNumber));
  if (data->defaultCrestOrRoot == 0 || data->defaultCrestOrRoot == 1) {
    Check(dialog, kEsDefCrest, data->defaultCrestOrRoot == 0);
    Check(dialog, kEsDefRoot, data->defaultCrestOrRoot == 1);
  }
}

void ShowSectionDecimation(Window* dialog) {
  Busy busy(gSetup);
  SetText(dialog, kEsSectionDecimation, Fixed2(gSetup.sectionDecimation));
}

// The control-section decimation box into the working value and the data.
void ReadSectionDecimation(Window* dialog) {
  // Working value and data get the same number. An empty box reads as 0 and is raised to 1, so a
  // later step never works with a decimation below 1.
  gSetup.sectionDecimation = std::max(1.0f, Real(dialog, kEsSectionDecimation));
  if (EntityPassFailData* data = Data()) data->controlSectionDecimation = gSetup.sectionDecimation;
}

// A stored entity's band again from its tolerances.
void Rebanded(int typeCode, int number) { APF_ComputeEntityBandsByType(Data(), typeCode, number); }

// The current entity's box typed or chosen: stored, and its band again.
void StoreCurrentAndBand(Window* dialog) {
  int type = -1, number = 0;
  if (AtPosition(gSetup.current, &type, &number) == nullptr) return;
  // The band is computed from the record, not from the boxes, so the boxes must be stored first.
  APF_StoreSetupEntity(dialog, gSetup.current);
  Rebanded(type, number);
}

bool TypingCounts() {
  // Three sources of EN_CHANGE are not typing: filling the controls before `active` is set,
  // program writes under `Busy`, and changes while a mouse mode runs. Storing on those could put
  // half-filled boxes into a record.
  return gSetup.active.load() == 1 && gSetup.busy == 0 && !ModeActive();
}

void OnEdit(Window* dialog, int id) {
  if (!TypingCounts()) return;
  int type = -1, number = 0;
  if (AtPosition(gSetup.current, &type, &number) == nullptr) return;
  switch (id) {
    case kEsPositive:
    case kEsNegative:
    case kEsBeginPositive:
    case kEsBeginNegative:
    case kEsEndPositive:
    case kEsEndNegative:
      // The whole form is stored, not only the edited box; the other boxes hold the same entity's
      // values.
      APF_StoreSetupEntity(dialog, gSetup.current);
      Rebanded(type, number);
      Changed();
      break;
    case kEsDecimation:
      // The order matters: the record gets the new decimation first, the old cross sections are
      // freed before new ones are built, and the band is computed last.
      APF_StoreSetupEntity(dialog, gSetup.current);
      APF_FreeEntityCrossSectionsByType(Data(), type, number);
      APF_BuildEntityCrossSections(App_CurrentImage(), Data(), type, number);
      Rebanded(type, number);
      Changed();
      break;
    case kEsOutOfSpec:
      APF_StoreSetupEntity(dialog, gSetup.current);
      // The flag is set directly instead of through Changed, so a new percentage causes no redraw.
      gSetup.unsaved = 1;
      break;
    default:
      break;
  }
}

void ToleranceMode(Window* dialog, int mode) {
  EntityPassFailRecord* r = AtPosition(gSetup.current);
  if (r == nullptr) return;
  r->toleranceMode = mode;
  // The radio buttons must be switched before StoreCurrentAndBand, because storing takes the mode
  // from the "Uniform" button and would otherwise put the old mode back into the record.
  Check(dialog, kEsUniform, mode == 0);
  Check(dialog, kEsLinear, mode == 1);
  ToleranceEnables(dialog, mode);
  StoreCurrentAndBand(dialog);
  Changed();
}

void Reverse(Window* dialog) {
  int type = -1, number = 0;
  EntityPassFailRecord* r = AtPosition(gSetup.current, &type, &number);
  if (r == nullptr) return;
  Busy busy(gSetup);
  // Stored first so that the swap works on what stands in the boxes now; showing the entity
  // afterwards would otherwise lose it.
  APF_StoreSetupEntity(dialog, gSetup.current);
  // Positive changes places with positive and negative with negative: a beginning of 0.10 and 0.05
  // with an ending of 0.30 and 0.20 becomes a beginning of 0.30 and 0.20 with an ending of 0.10
  // and 0.05.
  std::swap(r->beginPositiveTolerance, r->endPositiveTolerance);
  std::swap(r->beginNegativeTolerance, r->endNegativeTolerance);
  APF_ShowSetupEntity(dialog, gSetup.current, 1);
  Rebanded(type, number);
  Changed();
}

void TestChosen(Window* dialog, int test) {
  if (AtPosition(gSetup.current) == nullptr) return;
  // Comes before the store, which reads the test back from these buttons.
  TestRadios(dialog, test);
  APF_StoreSetupEntity(dialog, gSetup.current);
  gSetup.unsaved = 1;
}

void CrestOrRoot(Window* dialog, bool crest) {
  if (AtPosition(gSetup.current) == nullptr) return;
  Check(dialog, kEsCrest, crest);
  Check(dialog, kEsRoot, !crest);
  APF_StoreSetupEntity(dialog, gSetup.current);
  gSetup.unsaved = 1;
}

// The spinners read only the sign: a delta of 0 or less is the upper arrow.
int Step(const plat::NmUpDown* n) { return n->delta <= 0 ? 1 : -1; }

void SpinProfile(Window* dialog, int step) {
  EntityPassFailRecord* r = AtPosition(gSetup.current);
  if (r == nullptr) return;
  const int next = Whole(dialog, kEsProfileNumber) + step;
  // Only profiles 1 and 2 exist and the spinner does not wrap: going up from 1 gives 2, while
  // going up from 2 would give 3 and is ignored.
  if (next != 1 && next != 2) return;
  Busy busy(gSetup);
  // Storing has to come before the assignment below, since it copies the old number from the box
  // into the record.
  APF_StoreSetupEntity(dialog, gSetup.current);
  r->profileNumber = next;
  SetText(dialog, kEsProfileNumber, std::to_string(next));
}

void SpinNumber(Window* dialog, const plat::NmUpDown* n) {
  const int count = Count();
  if (count <= 0) return;
  const int shown = Whole(dialog, kEsNumber);
  // The box is one-based, the position zero-based. With 3 shown, the current position is 2: up
  // gives 3, the fourth entity, and down gives 3 - 2 = 1, the second.
  const int next = n->delta > 0 ? shown - 2 : shown;
  // The ends of the list stop the spinner; it does not wrap round.
  if (next < 0 || next >= count) return;
  Busy busy(gSetup);
  // The boxes still show the old entity, so they are stored under the old position before
  // `current` moves on.
  APF_StoreSetupEntity(dialog, gSetup.current);
  gSetup.current = next;
  APF_ShowSetupEntity(dialog, next, 1);
  Redraw();
}

void SpinDefaultProfile(Window* dialog, int step) {
  const int next = Whole(dialog, kEsDefProfileNumber) + step;
  if (next != 1 && next != 2) return;
  Busy busy(gSetup);
  // Only the box changes; the default reaches the entity data when APF_ReadDefaultTest reads it.
  SetText(dialog, kEsDefProfileNumber, std::to_string(next));
}

void SpinSectionDecimation(Window* dialog, int step) {
  const double whole = std::trunc(plat::AtofC(Text(dialog, kEsSectionDecimation).c_str()));
  // Steps from the whole part and never below 1: "3.75" goes up to 4.00 and down to 2.00. Nothing
  // is stored here; ReadSectionDecimation picks the box up at OK or when sections are created.
  const double next = std::max(1.0, (std::isfinite(whole) ? std::clamp(whole, -1e9, 1e9) : 0.0) + step);
  Busy busy(gSetup);
  SetText(dialog, kEsSectionDecimation, Fixed2(static_cast<float>(next)));
}

bool OnSpin(Window* dialog, const plat::NmUpDown* n) {
  switch (static_cast<int>(n->hdr.idFrom)) {
    case kEsNumberSpin:
      SpinNumber(dialog, n);
      return true;
    case kEsProfileNumberSpin:
      SpinProfile(dialog, Step(n));
      return true;
    case kEsDefProfileNumberSpin:
      SpinDefaultProfile(dialog, Step(n));
      return true;
    case kEsSectionDecimationSpin:
      SpinSectionDecimation(dialog, Step(n));
      return true;
    default:
      // False tells the shared dialog procedure that the notification came from no spinner of this
      // dialog.
      return false;
  }
}

// "Apply to all" and "Hide all" / "Display all": every selected entity,
// then the current one shown again; nothing with an empty list.
template <typename Apply>
bool ApplyToAll(Window* dialog, Apply&& apply) {
  if (Count() <= 0) return false;
  Busy busy(gSetup);
  ForEachSelected(apply);
  // The boxes must follow the records at once. Otherwise the next store of the current entity
  // would write its old box values over the ones just applied.
  APF_ShowSetupEntity(dialog, gSetup.current, 1);
  return true;
}

void OnCommandApply(Window* dialog, int id) {
  EntityPassFailData* data = Data();
  if (data == nullptr || Count() <= 0) return;
  switch (id) {
    case kEsDefTolApply:
      // The default boxes are not tracked while typing, so they are read now; the visitor then
      // copies from the data what the user sees.
      APF_ReadDefaultTolerances(dialog);
      ApplyToAll(dialog, [&](EntityPassFailRecord& r) {
        r.positiveTolerance = data->defaultPositiveTolerance;
        r.negativeTolerance = data->defaultNegativeTolerance;
        r.beginPositiveTolerance = data->defaultBeginPositiveTolerance;
        r.beginNegativeTolerance = data->defaultBeginNegativeTolerance;
        r.endPositiveTolerance = data->defaultEndPositiveTolerance;
        r.endNegativeTolerance = data->defaultEndNegativeTolerance;
      });
      // Bands come after all records have their new tolerances, since they are computed from them.
      APF_ComputeAllEntityBands(data);
      break;
    case kEsDefOutOfSpecApply:
      APF_ReadDefaultOutOfSpec(dialog);
      ApplyToAll(dialog, [&](EntityPassFailRecord& r) { r.outOfSpecPercent = data->defaultOutOfSpecPercent; });
      break;
    case kEsDefDecimationApply:
      APF_ReadDefaultDecimation(dialog);
      ApplyToAll(dialog, [&](EntityPassFailRecord& r) { r.decimation = data->defaultDecimation; });
      // A new decimation for every selected entity makes all existing cross sections outdated, so
      // the full set is freed and rebuilt, and only then are the bands computed.
      APF_FreeAllCrossSections(data);
      APF_BuildAllCrossSections(App_CurrentImage(), data);
      APF_ComputeAllEntityBands(data);
      break;
    case kEsHideAll:
    case kEsDisplayAll:
      // One visitor serves both buttons: "Hide all" stores 1 and "Display all" stores 0.
      ApplyToAll(dialog, [&](EntityPassFailRecord& r) { r.hideNominal = id == kEsHideAll ? 1 : 0; });
      break;
    case kEsMaxHideAll:
    case kEsMaxDisplayAll:
      ApplyToAll(dialog, [&](EntityPassFailRecord& r) { r.showMaxDeviation = id == kEsMaxDisplayAll ? 1 : 0; });
      break;
    default:
      return;
  }
  Changed();
}

// Takes the current entity out of the list; the later ones move up.
void RemoveCurrent(Window* dialog) {
  EntityPassFailData* data = Data();
  EntityPassFailRecord* removed = AtPosition(gSetup.current);
  if (data == nullptr || Count() <= 0 || removed == nullptr) return;
  Busy busy(gSetup);
  // The position must be saved before the record is reset to -1, as the loop below compares
  // against it.
  const int order = removed->selectionOrder;
  removed->selected = 0;
  removed->selectionOrder = -1;
  APF_ForEachRecord(data, [&](EntityPassFailRecord& r) {
    // Closes the gap so that positions stay consecutive: with positions 0 to 3 and 1 removed, 2
    // becomes 1 and 3 becomes 2. The removed record is already unselected and is skipped.
    if (r.selected == 1 && r.selectionOrder > order) --r.selectionOrder;
  });
  data->selectedCount = std::max(0, data->selectedCount - 1);
  // Normally the next entity moves into the current position. When the last one goes, the position
  // steps back: of three with current 2, two remain and current becomes 1. Removing the only
  // entity gives -1.
  if (gSetup.current >= data->selectedCount) gSetup.current = data->selectedCount - 1;
  if (gSetup.current < 0 && data->selectedCount > 0) gSetup.current = 0;
  APF_ShowSetupEntity(dialog, gSetup.current, 1);
  APF_ShowSelectedEntityCount(dialog);
  Changed();
}

void RemoveAll(Window* dialog) {
  EntityPassFailData* data = Data();
  if (data == nullptr || Count() <= 0) return;
  if (App_MessageBox(dialog, "Are you sure that you want to remove all the entities?", "Confirm",
                     plat::kMbYesNo | plat::kMbIconQuestion) != plat::kIdYes)
    return;
  Busy busy(gSetup);
  APF_ForEachRecord(data, [](EntityPassFailRecord& r) {
    r.selected = 0;
    r.selectionOrder = -1;
  });
  data->selectedCount = 0;
  // With nothing selected the position becomes -1, and showing it fills the boxes with dashes.
  gSetup.current = -1;
  APF_ShowSetupEntity(dialog, gSetup.current, 1);
  APF_ShowSelectedEntityCount(dialog);
  Changed();
}

void AddPressed(Window* dialog) {
  if (gSetup.multiSelect == 1) {
    if (gSetup.multiSelectArmed == 1) {
      // Returns without starting again: this second press only ends the running mode.
      APF_CancelAddEntityMode();  // "Stop Adding Entities"
      return;
    }
    gSetup.multiSelectArmed = 1;
  }
  APF_StartAddingEntity(dialog);
}

void SelectPressed(Window* dialog) {
  StopLive();
  // The mode changes which entity is current, so the boxes are stored while they still belong to
  // the old one.
  APF_StoreSetupEntity(dialog, gSetup.current);
  APF_StartSelectEntityMode(dialog);
  Redraw();
}

// The overlay drawn into the main image with the data as it now is, then
// shown: the grabbed setup frame keeps what was set up.
void DrawIntoCurrentImage() {
  if (ImageBuffer* image = App_CurrentImage()) DXFOverlay_DrawOverlayHook(image);
  Display_RefreshImage();
}

void Ok(Window* dialog) {
  gSetup.ended.store(1);
  StopLive();
  // OnEdit has no case for the default boxes, so what was typed there reaches the data only
  // through these reads. They must come before the file is written.
  APF_ReadDefaultTolerances(dialog);
  APF_ReadDefaultDecimation(dialog);
  APF_ReadDefaultOutOfSpec(dialog);
  APF_ReadDefaultTest(dialog);
  ReadSectionDecimation(dialog);
  DrawIntoCurrentImage();
  APF_ComputeMaximumTolerance();
  const std::u16string path = APF_GetEntityFilePath();
  APF_WriteEbaFile(dialog, path.c_str());
  // The edits are final from here on, so the copy kept for Cancel is given up.
  APF_FreeEntityData(gSetup.undo);
  APF_SetupToothChecker();
  plat::EndDialog(dialog, 1);
}

void Cancel(Window* dialog) {
  if (gSetup.unsaved &&
      App_MessageBox(dialog,
                     "There are unsaved changes.\nThese changes will be lost if you cancel.\nAre you sure you want to "
                     "cancel?",
                     "Confirm", plat::kMbYesNo | plat::kMbIconQuestion) != plat::kIdYes)
    return;
  gSetup.ended.store(1);
  StopLive();
  // Without an undo copy (its duplicate failed) the edited data stays.
  if (gSetup.undo) APF_InstallEntityData(std::move(gSetup.undo));
  // Set up again after the old data is back in place, so that it starts from the data that
  // remains.
  APF_SetupToothChecker();
  plat::EndDialog(dialog, 0);
}

void InitDialog(Window* dialog) {
  apfsetup::OpenSetupDialog(dialog, gSetup);
  APF_ResetAddEntityMode();
  APF_ResetSelectEntityMode();
  gSetup.multiSelectArmed = 0;
  apfsetup::CheckImageSize(dialog);
  ImageBuffer* image = App_CurrentImage();
  const int count = Count();
  // The position is remembered from an earlier opening and the list may have shrunk since: 7 with
  // three entities becomes 2. With an empty list it becomes 0.
  if (gSetup.current >= count) gSetup.current = std::max(0, count - 1);
  // -1 is left behind when the last entity was removed; once there are entities again, the first
  // one is shown.
  if (gSetup.current < 0 && count > 0) gSetup.current = 0;
  APF_FreeEntityData(gSetup.undo);
  if (const EntityPassFailData* data = Data()) {
    int ok = 0;
    gSetup.undo = APF_DuplicateEntityData(dialog, image, data, APF_DisplayedDrawing(), &ok);
    // An incomplete duplicate is thrown away, since Cancel installs any copy it finds.
    if (ok != 1) APF_FreeEntityData(gSetup.undo);
  }
  ShowDefaults(dialog);
  APF_ShowSelectedEntityCount(dialog);
  APF_ShowSetupEntity(dialog, gSetup.current, 1);
  Check(dialog, kEsMultiSelect, gSetup.multiSelect == 1);
  // Set only after the controls are filled, so the notifications from filling them do not pass
  // TypingCounts.
  gSetup.active.store(1);
  gSetup.ended.store(0);
  // With entity data its decimation replaces the remembered one; without it the value from the
  // last opening is shown.
  if (const EntityPassFailData* data = Data()) gSetup.sectionDecimation = data->controlSectionDecimation;
  ShowSectionDecimation(dialog);
  gSetup.busy = 0;
  Acquisition_GrabSingleImage(dialog, 1);
  // Cleared as the last step, so nothing done during opening makes Cancel ask about unsaved
  // changes.
  gSetup.unsaved = 0;
}

bool OnCommand(Window* dialog, int id, unsigned code) {
  if (code == plat::kEnChange) {
    OnEdit(dialog, id);
    return true;
  }
  switch (id) {
    case kEsAdd:
      AddPressed(dialog);
      return true;
    case kEsMultiSelect:
      // Read back from the check box, so the flag cannot drift from what is shown. It takes effect
      // at the next press of Add.
      gSetup.multiSelect = Checked(dialog, kEsMultiSelect) ? 1 : 0;
      return true;
    case kEsRemove:
      RemoveCurrent(dialog);
      return true;
    case kEsRemoveAll:
      RemoveAll(dialog);
      return true;
    case kEsCreateSections:
      // The box is stored into the data before the creation receives that data, so both agree on
      // the decimation.
      ReadSectionDecimation(dialog);
      if (EntityPassFailData* data = Data()) APF_CreateControlSectionsOverAllEntities(dialog, data);
      return true;
    case kEsSelect:
      SelectPressed(dialog);
      return true;
    case kEsUniform:
      ToleranceMode(dialog, 0);
      return true;
    case kEsLinear:
      ToleranceMode(dialog, 1);
      return true;
    case kEsReverse:
      Reverse(dialog);
      return true;
    case kEsProfile:
      TestChosen(dialog, 0);
      return true;
    case kEsPresence:
      TestChosen(dialog, 1);
      return true;
    case kEsTooth:
      TestChosen(dialog, 2);
      return true;
    case kEsCrest:
    case kEsRoot:
      CrestOrRoot(dialog, id == kEsCrest);
      return true;
    case kEsHideNominal:
    case kEsMaxDeviation:
      // With no current entity the command counts as handled, but nothing is stored or marked as
      // unsaved.
      if (AtPosition(gSetup.current) == nullptr) return true;
      APF_StoreSetupEntity(dialog, gSetup.current);
      Changed();
      return true;
    case kEsDefProfile:
    case kEsDefPresence:
    case kEsDefTooth: {
      const int test = id == kEsDefProfile ? 0 : id == kEsDefPresence ? 1 : 2;
      DefaultTestRadios(dialog, test);
      gSetup.unsaved = 1;
      return true;
    }
    case kEsDefCrest:
    case kEsDefRoot:
      // The choice stays in the radio buttons until OK reads it; the entity data is not touched
      // here.
      Check(dialog, kEsDefCrest, id == kEsDefCrest);
      Check(dialog, kEsDefRoot, id == kEsDefRoot);
      return true;
    case kEsDefTolApply:
    case kEsDefOutOfSpecApply:
    case kEsDefDecimationApply:
    case kEsHideAll:
    case kEsDisplayAll:
    case kEsMaxHideAll:
    case kEsMaxDisplayAll:
      OnCommandApply(dialog, id);
      return true;
    case kEsGeneralCommand:
      CADAutoPassFail_SetupEntitiesGeneralSettingsDialogBox(dialog);
      return true;
    case kEsToothCommand:
      CADAutoPassFail_SetupEntitiesToothCheckerSettingsDialogBox(dialog);
      return true;
    case kEsOutputCommand:
      CADAutoPassFail_SetupEntitiesOutputSettingsDialogBox(dialog);
      return true;
    case kEsHelp:
      App_ShowHelp(dialog, kHelpTopic, 0);
      return true;
    case kEsOk:
      Ok(dialog);
      return true;
    case kEsCancel:
      Cancel(dialog);
      return true;
    default:
      // Enter and Escape (the standard OK and Cancel) do nothing here.
      return id == plat::kIdOk || id == plat::kIdCancel;
  }
}

void OnDestroy(Window* dialog) {
  // The modes belong to this dialog's window, so a mode still running is reset before the window
  // is gone. Only its state is dropped; no controls are restored.
  if (APF_IsAddEntityModeActive()) APF_ResetAddEntityMode();
  if (APF_IsSelectEntityModeActive()) APF_ResetSelectEntityMode();
  gSetup.multiSelectArmed = 0;
  // Drawn while `active` is still 1, so overlay code that asks for the setup's state finds it open
  // during this last drawing.
  DrawIntoCurrentImage();
  gSetup.active.store(0);
  // After OK the copy is already gone, and after Cancel it was handed over; this call covers the
  // ways of closing that did neither.
  APF_FreeEntityData(gSetup.undo);
  apfsetup::CloseSetupDialog(dialog, gSetup);
}

std::intptr_t SetupProc(Window* dialog, unsigned message, WParam wParam, LParam lParam) {
  // The shared procedure reaches this dialog's code only through these four functions, so their
  // order must match the fields of the handler struct.
  static constexpr apfsetup::SetupDialogHandlers kHandlers{&InitDialog, &OnCommand, &OnSpin, &OnDestroy};
  return apfsetup::SetupDialogProc(kHandlers, dialog, message, wParam, lParam);
}

}  // namespace

// The hub's row: while the setup is open the image shows the entities mapped
// and banded, the current one in the PASS pen.
void APF_RegisterEntitySetupRow() {
  apfsetup::RegisterSetupOverlayRow(OverlayOrder::kEntitySetup, &APF_IsEntitySetupActive,
                                    [](ImageBuffer* display) { DXFOverlay_DrawOverlayHook(display); });
}

// ---- the state the rest reads -----------------------------------------------------

int APF_IsEntitySetupActive() { return gSetup.active.load(); }
int APF_HasEntitySetupEnded() { return gSetup.ended.load(); }
int APF_GetSetupCurrentEntity() { return gSetup.current; }
// The position is not checked against the list. One that no entity has makes AtPosition return
// null, and the next opening brings it back into range.
void APF_SetSetupCurrentEntity(int position) { gSetup.current = position; }
void APF_ResetSetupCurrentEntity() { gSetup.current = 0; }
void APF_SetEntitySetupUnsaved(int flag) { gSetup.unsaved = flag ? 1 : 0; }
int APF_IsEntitySetupUnsaved() { return gSetup.unsaved; }
int APF_IsEntityMultiSelectOn() { return gSetup.multiSelect; }
void APF_SetEntityMultiSelectOn(int on) { gSetup.multiSelect = on; }
int APF_IsEntityMultiSelectArmed() { return gSetup.multiSelectArmed; }
void APF_SetEntityMultiSelectArmed(int flag) { gSetup.multiSelectArmed = flag ? 1 : 0; }

int APF_GetSelectedSetupEntity(int* typeCode, int* number) {
  int type = -1, n = 0, found = 0;
  if (gSetup.active.load() == 1 && Count() > 0) {
    // The result says that the setup is open and has entities, not that the current position was
    // resolved. When it was not, the outputs are -1 and 0, so a caller should look at the type
    // code too.
    found = 1;
    if (!APF_FindEntityByPosition(gSetup.current, &type, &n)) type = -1, n = 0;
  }
  if (typeCode) *typeCode = type;
  if (number) *number = n;
  return found;
}

int APF_IsEntitySelected(int typeCode, int number) {
  const EntityPassFailRecord* r = Record(Data(), typeCode, number);
  return r != nullptr && r->selected == 1 ? 1 : 0;
}

int APF_GetEntityPosition(int* position, int typeCode, int number) {
  // -1 is the code for no entity. Position 0 is also the first valid position, so only the return
  // value tells the two cases apart.
  if (typeCode == -1) {
    if (position) *position = 0;
    return 0;
  }
  // For a type code without a list the output keeps the caller's value, unlike the two other
  // failures, which set it to 0.
  if (APF_RecordList(Data(), typeCode) == nullptr) return 0;
  const EntityPassFailRecord* r = Record(Data(), typeCode, number);
  if (r == nullptr || r->selected != 1) {
    if (position) *position = 0;
    return 0;
  }
  if (position) *position = r->selectionOrder;
  return 1;
}

int APF_FindEntityByPosition(int position, int* typeCode, int* number) {
  // The outputs are set to none before the search, so a caller that ignores the result still gets
  // defined values.
  if (typeCode) *typeCode = -1;
  if (number) *number = 0;
  EntityPassFailData* data = Data();
  if (data == nullptr) return 0;
  for (int type : kEntityListOrder) {
    // The list is dereferenced without a check, so each code in `kEntityListOrder` must have one
    // in the data.
    const auto& list = *APF_RecordList(data, type);
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].selected == 1 && list[i].selectionOrder == position) {
        if (typeCode) *typeCode = type;
        if (number) *number = static_cast<int>(i);
        return 1;
      }
  }
  return 0;
}

void APF_SetEntityRecordFields(int typeCode, int number, const EntityRecordFields& f) {
  // The fields are taken over as given, without limits. The call neither updates `selectedCount`
  // nor computes bands, so a caller that changes the selection or the tolerances has to do both
  // itself.
  EntityPassFailRecord* r = Record(Data(), typeCode, number);
  if (r == nullptr) return;
  r->selected = f.selected;
  r->selectionOrder = f.selectionOrder;
  r->toleranceMode = f.toleranceMode;
  r->positiveTolerance = f.positiveTolerance;
  r->negativeTolerance = f.negativeTolerance;
  r->beginPositiveTolerance = f.beginPositiveTolerance;
  r->beginNegativeTolerance = f.beginNegativeTolerance;
  r->endPositiveTolerance = f.endPositiveTolerance;
  r->endNegativeTolerance = f.endNegativeTolerance;
  r->markerX = f.markerX;
  r->markerY = f.markerY;
  r->markerAngle = f.markerAngle;
  r->reversed = f.reversed;
  r->decimation = f.decimation;
  r->outOfSpecPercent = f.outOfSpecPercent;
  r->test = f.test;
  r->profileNumber = f.profileNumber;
  r->crestOrRoot = f.crestOrRoot;
  r->hideNominal = f.hideNominal;
  r->showMaxDeviation = f.showMaxDeviation;
}

void APF_ShowSelectedEntityCount(Window* dialog) {
  if (dialog == nullptr) return;
  Busy busy(gSetup);
  SetText(dialog, kEsCount, std::to_string(Count()));
}

void APF_ShowSetupEntity(Window* dialog, int position, int updateEnables) {
  if (dialog == nullptr) return;
  // Held for the whole function, because each text set below would otherwise come back as an edit
  // and store a partly filled form.
  Busy busy(gSetup);
  if (Count() <= 0) {
    for (int id : {kEsNumber, kEsType, kEsPositive, kEsNegative, kEsBeginPositive, kEsBeginNegative, kEsEndPositive,
                   kEsEndNegative, kEsDecimation, kEsOutOfSpec, kEsProfileNumber})
      SetText(dialog, id, kEmpty);
    // With an empty list the buttons get a neutral state: crest, uniform tolerance and the profile
    // test. "Select" is disabled, since there is nothing to choose.
    Check(dialog, kEsCrest, true);
    Check(dialog, kEsRoot, false);
    Check(dialog, kEsUniform, true);
    Check(dialog, kEsLinear, false);
    if (updateEnables == 1) ToleranceEnables(dialog, 0);
    TestRadios(dialog, 0);
    Check(dialog, kEsHideNominal, false);
    Enable(dialog, kEsSelect, false);
    return;
  }
  // Position 0 is shown as entity 1. The number is written before the lookup, so it appears even
  // when no record is found and the other boxes keep their contents.
  SetText(dialog, kEsNumber, std::to_string(position + 1));
  int type = -1, number = 0;
  const EntityPassFailRecord* r = AtPosition(position, &type, &number);
  if (r == nullptr) return;
  std::string name;
  APF_GetEntityTypeName(type, &name);
  SetText(dialog, kEsType, name);
  SetText(dialog, kEsPositive, Length(dialog, r->positiveTolerance));
  SetText(dialog, kEsNegative, Length(dialog, r->negativeTolerance));
  SetText(dialog, kEsBeginPositive, Length(dialog, r->beginPositiveTolerance));
  SetText(dialog, kEsBeginNegative, Length(dialog, r->beginNegativeTolerance));
  SetText(dialog, kEsEndPositive, Length(dialog, r->endPositiveTolerance));
  SetText(dialog, kEsEndNegative, Length(dialog, r->endNegativeTolerance));
  SetText(dialog, kEsDecimation, Fixed2(r->decimation));
  SetText(dialog, kEsOutOfSpec, Fixed2(r->outOfSpecPercent));
  Check(dialog, kEsUniform, r->toleranceMode == 0);
  Check(dialog, kEsLinear, r->toleranceMode == 1);
  // Any other value than 1 leaves the tolerance controls' enabled state alone, for callers that
  // manage it themselves.
  if (updateEnables == 1) ToleranceEnables(dialog, r->toleranceMode);
  // A code outside 0..2 leaves the test buttons unchanged, and the checks below treat their values
  // the same way.
  if (r->test >= 0 && r->test <= 2) TestRadios(dialog, r->test);
  if (r->hideNominal == 0 || r->hideNominal == 1) Check(dialog, kEsHideNominal, r->hideNominal == 1);
  if (r->showMaxDeviation == 0 || r->showMaxDeviation == 1) Check(dialog, kEsMaxDeviation, r->showMaxDeviation == 1);
  if (r->profileNumber >= 0 && r->profileNumber <= 2) SetText(dialog, kEsProfileNumber, ProfileText(r->profileNumber));
  Check(dialog, kEsCrest, r->crestOrRoot == 0);
  Check(dialog, kEsRoot, r->crestOrRoot != 0);
  // While a mouse mode holds the controls, "Select" must stay as it is; outside one, having an
  // entity is enough to enable it.
  if (!ModeActive()) Enable(dialog, kEsSelect, true);
}

void APF_StoreSetupEntity(Window* dialog, int position) {
  if (dialog == nullptr || Count() <= 0) return;
  // The counterpart of APF_ShowSetupEntity: it copies all boxes into the record at `position`. The
  // boxes must therefore be showing that entity, or its values would be overwritten with
  // another's.
  EntityPassFailRecord* r = AtPosition(position);
  if (r == nullptr) return;
  r->positiveTolerance = Real(dialog, kEsPositive);
  r->negativeTolerance = Real(dialog, kEsNegative);
  // Limits apply to the record only and the box keeps the typed text: "0.5" is stored as 1, and a
  // percentage of "120" as 100.
  r->decimation = std::max(1.0f, Real(dialog, kEsDecimation));
  r->outOfSpecPercent = std::clamp(Real(dialog, kEsOutOfSpec), 0.0f, 100.0f);
  r->beginPositiveTolerance = Real(dialog, kEsBeginPositive);
  r->beginNegativeTolerance = Real(dialog, kEsBeginNegative);
  r->endPositiveTolerance = Real(dialog, kEsEndPositive);
  r->endNegativeTolerance = Real(dialog, kEsEndNegative);
  r->toleranceMode = Checked(dialog, kEsUniform) ? 0 : 1;
  r->test = CheckedTest(dialog, kEsProfile, kEsPresence);
  // Any reading other than 1 is stored as 2, so a stored record always holds a valid profile
  // number.
  r->profileNumber = Whole(dialog, kEsProfileNumber) == 1 ? 1 : 2;
  r->crestOrRoot = Checked(dialog, kEsCrest) ? 0 : 1;
  r->hideNominal = Checked(dialog, kEsHideNominal) ? 1 : 0;
  r->showMaxDeviation = Checked(dialog, kEsMaxDeviation) ? 1 : 0;
}

void APF_ReadDefaultTolerances(Window* dialog) {
  EntityPassFailData* data = Data();
  if (dialog == nullptr || data == nullptr) return;
  data->defaultPositiveTolerance = Real(dialog, kEsDefPositive);
  data->defaultNegativeTolerance = Real(dialog, kEsDefNegative);
  data->defaultBeginPositiveTolerance = Real(dialog, kEsDefBeginPositive);
  data->defaultBeginNegativeTolerance = Real(dialog, kEsDefBeginNegative);
  data->defaultEndPositiveTolerance = Real(dialog, kEsDefEndPositive);
  data->defaultEndNegativeTolerance = Real(dialog, kEsDefEndNegative);
}

void APF_ReadDefaultDecimation(Window* dialog) {
  EntityPassFailData* data = Data();
  if (dialog == nullptr || data == nullptr) return;
  data->defaultDecimation = std::max(1.0f, Real(dialog, kEsDefDecimation));
  Busy busy(gSetup);
  // The accepted value is written back so that the user sees the limit at work: "0" turns into
  // "1.00". `Busy` keeps this write from counting as typing.
  SetText(dialog, kEsDefDecimation, Fixed2(data->defaultDecimation));
}

void APF_ReadDefaultOutOfSpec(Window* dialog) {
  EntityPassFailData* data = Data();
  if (dialog == nullptr || data == nullptr) return;
  // Limited to a percentage and then shown again: "130" is stored as 100 and appears as "100.00".
  data->defaultOutOfSpecPercent = std::clamp(Real(dialog, kEsDefOutOfSpec), 0.0f, 100.0f);
  Busy busy(gSetup);
  SetText(dialog, kEsDefOutOfSpec, Fixed2(data->defaultOutOfSpecPercent));
}

void APF_ReadDefaultTest(Window* dialog) {
  EntityPassFailData* data = Data();
  if (dialog == nullptr || data == nullptr) return;
  // Uses the same codes and fallbacks as a single entity, so the defaults can be handed to a
  // record without conversion.
  data->defaultTest = CheckedTest(dialog, kEsDefProfile, kEsDefPresence);
  data->defaultProfileNumber = Whole(dialog, kEsDefProfileNumber) == 1 ? 1 : 2;
  data->defaultCrestOrRoot = Checked(dialog, kEsDefCrest) ? 0 : 1;
}

void APF_StartAddingEntity(Window* dialog) {
  // The add mode can make another entity current, so edits still in the boxes are stored for the
  // present one first.
  APF_StoreSetupEntity(dialog, gSetup.current);
  APF_StartAddEntityMode(dialog);
  Redraw();
}

int APF_ShowEntitySetupDialog(Window* owner) {
  // Tolerances that were read in get the smaller dialog, which has no entity list. Both dialogs
  // return 1 for OK and 0 for Cancel.
  if (APF_AreTolerancesReadIn() == 1) return APF_ShowReadInEntitySetupDialog(owner);
  return static_cast<int>(plat::DialogBoxParam(App_Instance(), kEsSetupDialog, owner, &SetupProc, 0));
}

}  // namespace app

namespace app {

void APF_RegisterEntitySetupTemplates() {
  using namespace plat;
  // Menu choices arrive as WM_COMMAND with these ids, so OnCommand handles them in the same switch
  // as the buttons.
  RegisterMenuTemplate(kEsSetupMenu, {MenuItemDecl("General Settings", kEsGeneralCommand),
                                      MenuItemDecl("Tooth-Checker Settings", kEsToothCommand),
                                      MenuItemDecl("Output Settings", kEsOutputCommand)});
  // Spin controls stand alone: the dialog writes the number beside them.
  auto spin = [](int id, int x, int y) { return DialogItem{kUpDownClass, id, "", x, y, 10, 12, kUdsArrowKeys, 0}; };
  // Read-only boxes for the entity count, the entity number and the profile numbers; their text
  // comes from the program.
  auto number = [](int id, int x, int y, int cx) { return EditBox(id, "", x, y, cx, 12, kEsReadOnly); };
  auto edit = [](int id, int x, int y) { return EditBox(id, "", x, y, 45, 12); };
  auto def = [](int id, int x, int y) { return EditBox(id, "", x, y, 40, 12); };
  // Four columns; every default stands on the row of the field it is the default of.
  DialogTemplate t = ModalDialogTemplate(
      "Setup the Entities and Tolerances", 587, 395,
      {LeftText(kEsCountLabel, "Number of Selected Entities:", 8, 9, 100, 9),
       number(kEsCount, 110, 7, 30),
       CheckBox(kEsMultiSelect, "Multi-Select", 150, 8, 60, 10),
       PushButton(kEsAdd, "Add an Entity", 215, 6, 110, 14),
       PushButton(kEsRemove, "Remove this Entity", 330, 6, 90, 14),
       PushButton(kEsRemoveAll, "Remove all", 425, 6, 60, 14),
       PushButton(kEsCreateSections, "Create Control Sections Over All Entities", 215, 24, 150, 14),
       LeftText(kEsSectionDecimationLabel, "Decimation:", 372, 27, 40, 9),
       EditBox(kEsSectionDecimation, "", 414, 25, 40, 12),
       spin(kEsSectionDecimationSpin, 455, 25),

       GroupBox(kEsInfoGroup, "Entity Information", 5, 44, 163, 318),
       LeftText(kEsNumberLabel, "Entity number:", 12, 58, 55, 9),
       number(kEsNumber, 70, 56, 30),
       spin(kEsNumberSpin, 101, 56),
       PushButton(kEsSelect, "Select", 118, 55, 45, 14),
       LeftText(kEsTypeLabel, "Entity type:", 12, 76, 55, 9),
       EditBox(kEsType, "", 70, 74, 93, 12, kEsReadOnly),
       RadioButton(kEsUniform, "Uniform Tolerance", 12, 93, 100, 10, kWsGroup),
       LeftText(kEsPositiveLabel, "Positive direction tolerance:", 20, 109, 96, 9),
       edit(kEsPositive, 118, 107),
       LeftText(kEsNegativeLabel, "Negative direction tolerance:", 20, 125, 96, 9),
       edit(kEsNegative, 118, 123),
       RadioButton(kEsLinear, "Linear Tolerance", 12, 141, 100, 10),
       LeftText(kEsBeginLabel, "Beginning Tolerance:", 20, 155, 96, 9),
       LeftText(kEsBeginPositiveLabel, "Positive direction tolerance:", 26, 169, 90, 9),
       edit(kEsBeginPositive, 118, 167),
       LeftText(kEsBeginNegativeLabel, "Negative direction tolerance:", 26, 185, 90, 9),
       edit(kEsBeginNegative, 118, 183),
       LeftText(kEsEndLabel, "Ending Tolerance:", 20, 201, 96, 9),
       LeftText(kEsEndPositiveLabel, "Positive direction tolerance:", 26, 215, 90, 9),
       edit(kEsEndPositive, 118, 213),
       LeftText(kEsEndNegativeLabel, "Negative direction tolerance:", 26, 231, 90, 9),
       edit(kEsEndNegative, 118, 229),
       PushButton(kEsReverse, "Reverse", 118, 246, 45, 14),
       LeftText(kEsOutOfSpecLabel, "Allowed Out-Of-Spec percentage:", 12, 268, 105, 9),
       edit(kEsOutOfSpec, 118, 266),
       LeftText(kEsDecimationLabel, "Decimation:", 12, 286, 60, 9),
       edit(kEsDecimation, 118, 284),

       GroupBox(kEsDefaultGroup, "Default values:", 172, 44, 140, 318),
       LeftText(kEsDefTolLabel, "Tolerances:", 177, 109, 52, 9),
       def(kEsDefPositive, 230, 107),
       def(kEsDefNegative, 230, 123),
       def(kEsDefBeginPositive, 230, 167),
       def(kEsDefBeginNegative, 230, 183),
       def(kEsDefEndPositive, 230, 213),
       def(kEsDefEndNegative, 230, 229),
       PushButton(kEsDefTolApply, "Apply to all", 230, 246, 45, 14),
       LeftText(kEsDefOutOfSpecLabel, "Out-Of-Spec %:", 177, 268, 52, 9),
       EditBox(kEsDefOutOfSpec, "", 230, 266, 35, 12),
       PushButton(kEsDefOutOfSpecApply, "Apply to all", 267, 265, 42, 14),
       LeftText(kEsDefDecimationLabel, "Decimation:", 177, 286, 52, 9),
       EditBox(kEsDefDecimation, "", 230, 284, 35, 12),
       PushButton(kEsDefDecimationApply, "Apply to all", 267, 283, 42, 14),

       GroupBox(kEsTestGroup, "Entity Information", 316, 44, 152, 318),
       LeftText(kEsTestLabel, "Test:", 322, 58, 30, 9),
       RadioButton(kEsProfile, "Profile Tolerance", 326, 70, 110, 10, kWsGroup),
       RadioButton(kEsPresence, "Presence Verification", 326, 82, 110, 10),
       RadioButton(kEsTooth, "Tooth / Thread Verification", 326, 94, 110, 10),
       LeftText(kEsProfileNumberLabel, "Profile #", 322, 112, 32, 9),
       number(kEsProfileNumber, 356, 110, 25),
       spin(kEsProfileNumberSpin, 382, 110),
       RadioButton(kEsCrest, "Crest", 326, 128, 40, 10, kWsGroup),
       RadioButton(kEsRoot, "Root", 371, 128, 40, 10),
       CheckBox(kEsHideNominal, "Hide nominal", 322, 146, 100, 10, kWsGroup),
       CheckBox(kEsMaxDeviation, "Display the maximum absolute deviation ", 322, 162, 144, 10),
       LeftText(kEsMaxDeviationLabel, "from nominal on this entity", 334, 173, 130, 9),

       GroupBox(kEsDefTestGroup, "Default values:", 472, 44, 110, 318),
       LeftText(kEsDefTestLabel, "Test:", 477, 58, 30, 9),
       RadioButton(kEsDefProfile, "Profile Tolerance", 477, 70, 103, 10, kWsGroup),
       RadioButton(kEsDefPresence, "Presence Verification", 477, 82, 103, 10),
       RadioButton(kEsDefTooth, "Tooth / Thread Verification", 477, 94, 103, 10),
       LeftText(kEsDefProfileNumberLabel, "Profile #", 477, 112, 32, 9),
       number(kEsDefProfileNumber, 511, 110, 25),
       spin(kEsDefProfileNumberSpin, 537, 110),
       RadioButton(kEsDefCrest, "Crest", 481, 128, 40, 10, kWsGroup),
       RadioButton(kEsDefRoot, "Root", 526, 128, 40, 10),
       PushButton(kEsHideAll, "Hide all", 477, 144, 48, 14, kWsGroup),
       PushButton(kEsDisplayAll, "Display all", 529, 144, 48, 14),
       PushButton(kEsMaxHideAll, "Hide all", 477, 164, 48, 14),
       PushButton(kEsMaxDisplayAll, "Display all", 529, 164, 48, 14),

       PushButton(kEsOk, "OK", 200, 372, 60, 14),
       PushButton(kEsCancel, "Cancel", 265, 372, 60, 14),
       PushButton(kEsHelp, "Help", 330, 372, 60, 14)});
  // No system menu: the dialog closes only through its own OK and Cancel.
  t.style = kWsPopup | kWsCaption;
  t.fontFace = "MS Sans Serif";
  t.menuName = kEsSetupMenu;
  // The template is moved into the registration, so `t` must not be used after this line.
  RegisterDialogTemplate(kEsSetupDialog, std::move(t));
  // Registers the smaller dialogs too, so this one call covers every dialog the setup's menu opens
  // from the settings code.
  APF_RegisterEntitySettingsTemplates();
}

}  // namespace app
