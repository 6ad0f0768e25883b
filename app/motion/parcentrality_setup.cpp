// "Setup the Parcentrality Correction": switches the correction on or off
// and, per magnification, draws the pattern and the search area on the
// image, sets the correlation parameters and records the pattern with the
// stage position and the lights. The window edits working copies of the
// active records; only "Record" (and "Defaults") change the active ones,
// and "Cancel" puts back the copies taken when it opened.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "acquisition/acquisition.h"
#include "common/desktop_font.h"
#include "common/help.h"
#include "common/ids.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/strings.h"
#include "display/display.h"
#include "io/illumination.h"
#include "motion/correction_lines.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/register.h"
#include "stagestate/machine_coordinates.h"
#include "motion/multi_mag.h"
#include "motion/parcentrality_state.h"
#include "motion/stage_homing_state.h"
#include "motion/stage_map_2d.h"
#include "stagestate/stage_model.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/transforms.h"
#include "platform/controls.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"
#include "settings/general_preferences.h"

namespace app {
namespace {

constexpr const char* kSetupClass = "MultiMagParcentralitySetupWndClass";
constexpr const char* kSmallerSearchArea = "The Search Area ROI is smaller than the Pattern ROI";

// The state of the one setup window. The working and backup records own their pattern images,
// separate from those of the active records. `selected` and `placement` outlive a closed window,
// so the next opening starts from them.
struct SetupWindow {
  // Set only once the window exists and cleared first when it closes; the overlay and the mouse
  // handler do nothing unless it is 1.
  std::atomic<int> open{0};
  plat::Window* window = nullptr;
  plat::Window* owner = nullptr;
  int selected = 0;
  int defining = 0;  // a rectangle is being drawn
  int kind = 0;      // 0 pattern, 1 search area
  // 0 while the first corner is awaited, 1 while the opposite corner follows the mouse.
  int clicks = 0;
  WindowPlacement placement;
  MagnificationPattern working[kMagnificationCount];
  MagnificationPattern backup[kMagnificationCount];
};

SetupWindow& W() {
  static SetupWindow state;
  return state;
}

MagnificationPattern& Working() { return W().working[W().selected]; }

plat::Window* Item(int id) { return plat::GetDlgItem(W().window, id); }

void Say(const char* text) { App_MessageBox(W().window, text, "ERROR!", 0); }

// Clearing the pointer lets this be called again on the same record, or on one that never had an
// image.
void ReleaseImage(MagnificationPattern* record) {
  if (record->patternImage) NXR_DestroyImageBuffer(record->patternImage);
  record->patternImage = nullptr;
}

// A copy of `source` with a pattern image of its own.
void CopyWithImage(const MagnificationPattern& source, MagnificationPattern* copy) {
  *copy = source;
  // The assignment above also copied the pointer. Without this line a record that gets no
  // duplicate would share the source's image, and both would destroy it.
  copy->patternImage = nullptr;
  if (source.patternImage && source.defined == 1) {
    int status = 0;
    copy->patternImage = NXR_DuplicateImageBuffer(source.patternImage, &status);
    if (!copy->patternImage || status != 0) Say("Error duplicating image buffer.");
  }
}

// The rectangle values of one side, in the order of their edits: left,
// right, bottom, top.
int* RoiValue(MagnificationPattern& record, int kind, int index) {
  // The pointer leads into the record itself, so the arrows can change a side in place. `index`
  // must be 0 to 3 and is not checked.
  ROI& r = kind == 0 ? record.patternRoi : record.searchRoi;
  int* values[] = {&r.left, &r.right, &r.bottom, &r.top};
  return values[index];
}

void NormalizeWorking(MagnificationPattern* record) {
  MultiMagParcentrality_NormalizeRoi(&record->patternRoi);
  MultiMagParcentrality_NormalizeRoi(&record->searchRoi);
}

// Compares width and height only, not position; equal sizes pass. With a pattern from 100 to 200,
// a search area from 0 to 80 fails (80 < 100), while one from 300 to 400 passes.
bool SearchAreaLargeEnough(const MagnificationPattern& r) {
  return std::abs(r.searchRoi.right - r.searchRoi.left) >= std::abs(r.patternRoi.right - r.patternRoi.left) &&
         std::abs(r.searchRoi.top - r.searchRoi.bottom) >= std::abs(r.patternRoi.top - r.patternRoi.bottom);
}

// An edit's number: its first 20 characters, trimmed, read in the C locale
// (0 when they hold none).
double EditNumber(int id) {
  std::string text = plat::GetWindowText(Item(id));
  if (text.size() > 20) text.resize(20);
  String_Trim(text);
  double value = 0.0;
  // NaN would pass through the callers' clamps and then be cast to an integer, which is undefined.
  if (!CorrectionLines_FirstReal(text, &value) || !std::isfinite(value)) return 0.0;
  return value;
}

// Takes the typed threshold and decimation into the selected working record. It has to run before
// `selected` changes, or the numbers land in another magnification, and before RefreshControls,
// which overwrites both edits from the record.
void ReadParameters() {
  MagnificationPattern& w = Working();
  w.matchThreshold = static_cast<float>(std::clamp(EditNumber(kPcThreshold), 0.0, 1.0));
  // Clamped as a double before the cast, so a huge number becomes the largest int instead of
  // overflowing. An empty edit gives 0 and therefore 1; 2.7 is cut to 2.
  w.decimation = static_cast<int>(std::clamp(EditNumber(kPcDecimation), 1.0, 2147483647.0));
}

// Every control the enable box governs.
constexpr int kGoverned[] = {
    kPcMagnificationLabel, kPcMagnificationList, kPcDefineGroup, kPcPatternGroup, kPcPatternLabelBase,
    kPcPatternLabelBase + 1, kPcPatternLabelBase + 2, kPcPatternLabelBase + 3, kPcPatternEditBase,
    kPcPatternEditBase + 1, kPcPatternEditBase + 2, kPcPatternEditBase + 3, kPcPatternSpinBase,
    kPcPatternSpinBase + 1, kPcPatternSpinBase + 2, kPcPatternSpinBase + 3, kPcPatternSet, kPcSearchGroup,
    kPcSearchLabelBase, kPcSearchLabelBase + 1, kPcSearchLabelBase + 2, kPcSearchLabelBase + 3, kPcSearchEditBase,
    kPcSearchEditBase + 1, kPcSearchEditBase + 2, kPcSearchEditBase + 3, kPcSearchSpinBase, kPcSearchSpinBase + 1,
    kPcSearchSpinBase + 2, kPcSearchSpinBase + 3, kPcSearchSet, kPcParametersGroup, kPcThresholdLabel, kPcThreshold,
    kPcDirect, kPcAverageNormalized, kPcDecimationLabel, kPcDecimation, kPcDecimationSpin, kPcRecord, kPcDefaults};
// These are off only while a rectangle is being drawn, except kPcUseExisting, which
// RefreshControls also turns off when the correction is off or the record has no pattern.
constexpr int kAlwaysOn[] = {kPcEnable, kPcUseExisting, plat::kIdOk, plat::kIdCancel, kPcHelp};

// Locks the window while a rectangle is drawn and unlocks it afterwards. Enabling ignores the
// enable box and the pattern state, so a RefreshControls call must follow to grey out what does
// not apply.
void EnableAll(bool enable) {
  for (int id : kGoverned) plat::EnableWindow(Item(id), enable);
  for (int id : kAlwaysOn) plat::EnableWindow(Item(id), enable);
}

void ShowRectangleValues() {
  MagnificationPattern& w = Working();
  for (int kind = 0; kind < 2; ++kind)
    for (int i = 0; i < 4; ++i)
      plat::SetWindowText(Item((kind == 0 ? kPcPatternEditBase : kPcSearchEditBase) + i),
                          plat::FormatC("%d", *RoiValue(w, kind, i)));
}

// Writes the selected working record into the controls. Handlers change the record first and then
// call this, so the window never has to be read back except for the two typed parameters.
void RefreshControls() {
  if (!W().window) return;
  const MagnificationPattern& w = Working();
  // The mouse handler calls this on each accepted move. Without the test the controls locked by
  // StartRectangle would come back on in the middle of a drawing; only the rectangle values follow
  // it.
  if (W().defining == 0) {
    const bool enabled = Parcentrality().correctionEnabled == 1;
    plat::SendMessage(Item(kPcEnable), plat::kBmSetCheck, enabled ? plat::kBstChecked : plat::kBstUnchecked, 0);
    for (int id : kGoverned) plat::EnableWindow(Item(id), enabled);
    const bool hasPattern = w.patternImage != nullptr && w.defined != 0;
    plat::EnableWindow(Item(kPcUseExisting), enabled && hasPattern);
    // Must come after the loop over kGoverned, which has just switched Record on with the rest.
    if (hasPattern && w.useExistingPattern == 1) plat::EnableWindow(Item(kPcRecord), false);
    plat::SendMessage(Item(kPcMagnificationList), plat::kLbSetCurSel, static_cast<plat::WParam>(W().selected), 0);
    plat::SetWindowText(Item(kPcThreshold), plat::FormatC("%.3f", static_cast<double>(w.matchThreshold)));
    plat::SendMessage(Item(kPcAverageNormalized), plat::kBmSetCheck,
                      w.correlationKind == 0 ? plat::kBstChecked : plat::kBstUnchecked, 0);
    plat::SendMessage(Item(kPcDirect), plat::kBmSetCheck, w.correlationKind == 1 ? plat::kBstChecked : plat::kBstUnchecked,
                      0);
    plat::SetWindowText(Item(kPcDecimation), plat::FormatC("%d", w.decimation));
    plat::SendMessage(Item(kPcUseExisting), plat::kBmSetCheck,
                      w.useExistingPattern == 1 ? plat::kBstChecked : plat::kBstUnchecked, 0);
  }
  ShowRectangleValues();
}

// Works in two stages: the image, stage position and lights are taken into the working record,
// then that record is copied over the active one. The caller has already read the parameters and
// ordered the rectangles, so the cut gets left <= right and bottom <= top.
void RecordPattern() {
  const int m = W().selected;
  MagnificationPattern& w = Working();
  ParcentralityState& s = Parcentrality();
  // With the existing pattern in use, the image, positions and intensities in the working record
  // stay as they are and only the copy to the active record below is made.
  if (w.useExistingPattern != 1) {
    ReleaseImage(&w);
    int status = 0;
    ImageBuffer* current = App_CurrentImage();
    ImageBuffer* cut = current ? NXR_CutoutImagePortion(current, w.patternRoi, &status) : nullptr;
    if (cut && status == 0) {
      w.patternImage = cut;
      w.defined = 1;
    } else {
      // An image returned together with an error is not stored anywhere, so it has to be destroyed
      // here.
      if (cut) NXR_DestroyImageBuffer(cut);
      Say("Error extracting Pattern image.");
    }
    plat::Window* owner = App_MainWindow();
    // Each axis is read from the controller before its position is used. The stored value is
    // position / factor + machine offset: position 50, factor 1000 and offset 0.2 give 0.05 + 0.2
    // = 0.25.
    for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i) {
      MotionControl_ReadAxisPosition(owner, i);
      w.stagePositions[i] =
          MotionControl_GetAxisPosition(i) / MotionControl_UnitFactor(i) + MotionControl_GetMachineCoordinateOffset(i);
    }
    // Without configured lights the intensities already in the record are kept.
    if (IlluminationConfigured() == 1) CCI_GetIntensities(w.illumination);
  }
  // The old active image goes first, because the assignment below overwrites the only pointer to
  // it.
  ReleaseImage(&s.records[m]);
  s.records[m] = w;
  // The assignment copied the working record's pointer. It is dropped so that the active record
  // gets a duplicate of its own and closing the window cannot destroy an image still in use.
  s.records[m].patternImage = nullptr;
  if (w.patternImage) {
    int status = 0;
    s.records[m].patternImage = NXR_DuplicateImageBuffer(w.patternImage, &status);
    if (!s.records[m].patternImage || status != 0) Say("Error duplicating image buffer.");
  } else if (w.defined == 1) {
    Say("Error duplicating image buffer.");
  }
  MultiMagParcentrality_ClearOverlayTranslation(m);
  // Ok looks at this flag to find the magnifications recorded since the window opened.
  MultiMagParcentrality_SetRecordedInSetup(m, 1);
}

void ReleaseWorking() {
  for (MagnificationPattern& w : W().working) ReleaseImage(&w);
}
void ReleaseBackup() {
  for (MagnificationPattern& b : W().backup) ReleaseImage(&b);
}

// Checks and saves, but does not copy the working records to the active ones; that is
// RecordPattern's part. If the size check fails, the window stays open and nothing is saved.
void Ok() {
  ReadParameters();
  for (MagnificationPattern& w : W().working) NormalizeWorking(&w);
  // Only the selected magnification is checked here, since ChangeMagnification checks each one
  // before it lets the user leave it.
  if (!SearchAreaLargeEnough(Working())) {
    Say(kSmallerSearchArea);
    return;
  }
  // Runs before CloseSetup, while the window passed to it still exists.
  MultiMagParcentrality_SaveSettings(W().window);
  for (int m = 0; m < kMagnificationCount; ++m)
    if (MultiMagParcentrality_WasRecordedInSetup(m) == 1) MultiMagParcentrality_ClearOverlayTranslation(m);
  MultiMagParcentrality_CloseSetup();
}

// Undoes what Record and Defaults did to the active records, for all magnifications and not just
// the selected one.
void Cancel() {
  ParcentralityState& s = Parcentrality();
  for (int m = 0; m < kMagnificationCount; ++m) {
    ReleaseImage(&s.records[m]);
    s.records[m] = W().backup[m];
    // The backup keeps its own image, which CloseSetup destroys below; the active record needs a
    // separate duplicate to outlive it.
    s.records[m].patternImage = nullptr;
    if (W().backup[m].patternImage && W().backup[m].defined == 1) {
      int status = 0;
      s.records[m].patternImage = NXR_DuplicateImageBuffer(W().backup[m].patternImage, &status);
      if (!s.records[m].patternImage || status != 0) Say("Error duplicating image buffer.");
    }
  }
  MultiMagParcentrality_CloseSetup();
}

// Changes the active record at once, without waiting for Record. The backup is not touched, so
// Cancel can still bring the old record back.
void Defaults() {
  // The working record goes back too, so the window shows what is now in
  // force and "Record" cannot commit the old values again.
  MultiMagParcentrality_ResetMagnification(&Parcentrality().records[W().selected]);
  MultiMagParcentrality_ResetMagnification(&Working());
  RefreshControls();
  Display_RefreshImage();
}

// The list box already shows the new row, but `selected` is still the old one, so the typed
// numbers and the check apply to the magnification being left.
void ChangeMagnification() {
  ReadParameters();
  NormalizeWorking(&Working());
  const int chosen = static_cast<int>(plat::SendMessage(Item(kPcMagnificationList), plat::kLbGetCurSel, 0, 0));
  if (!SearchAreaLargeEnough(Working())) {
    // Puts the list back on the old row, so that it agrees with `selected`, which has not changed.
    plat::SendMessage(Item(kPcMagnificationList), plat::kLbSetCurSel, static_cast<plat::WParam>(W().selected), 0);
    Say(kSmallerSearchArea);
    return;
  }
  // With no row selected the list answers a negative number; the old selection then stays.
  if (chosen >= 0 && chosen < kMagnificationCount) W().selected = chosen;
  RefreshControls();
  Display_RefreshImage();
}

// Hands control to MultiMagParcentrality_SetupMouseHandler, which acts only while `defining` is 1
// and ends the drawing at the second click. Live video is stopped first, so the corners are picked
// on a still image.
void StartRectangle(int kind) {
  W().kind = kind;
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
  W().defining = 1;
  EnableAll(false);
  W().clicks = 0;
}

void OnCommand(int id, unsigned notification) {
  switch (id) {
    case kPcEnable:
      if (Parcentrality().correctionEnabled == 1) {
        // The typed numbers are saved first, because RefreshControls below rewrites the edits from
        // the record.
        ReadParameters();
        Parcentrality().correctionEnabled = 0;
      } else {
        Parcentrality().correctionEnabled = 1;
      }
      RefreshControls();
      Display_RefreshImage();
      return;
    case kPcMagnificationList:
      // The list sends other notifications as well; only a changed selection matters here.
      if (notification == plat::kLbnSelChange) ChangeMagnification();
      return;
    case kPcPatternSet:
      StartRectangle(0);
      return;
    case kPcSearchSet:
      StartRectangle(1);
      return;
    case kPcUseExisting:
      Working().useExistingPattern = Working().useExistingPattern == 1 ? 0 : 1;
      RefreshControls();
      Display_RefreshImage();
      return;
    case kPcDirect:
    case kPcAverageNormalized:
      // The radio buttons do not check themselves; RefreshControls sets both from this value, so
      // exactly one is shown checked.
      Working().correlationKind = id == kPcDirect ? 1 : 0;
      RefreshControls();
      return;
    case kPcRecord:
      // RecordPattern commits the working record as it stands, so the typed numbers and ordered
      // rectangles must be in it beforehand.
      ReadParameters();
      NormalizeWorking(&Working());
      RecordPattern();
      RefreshControls();
      return;
    case kPcDefaults:
      Defaults();
      return;
    case kPcHelp:
      App_ShowHelp(W().window, 0, 0);
      return;
    case plat::kIdOk:
      Ok();
      return;
    case plat::kIdCancel:
      Cancel();
      return;
    default:
      return;
  }
}

// Handles the arrows beside the decimation and the eight rectangle values. A delta of zero or less
// raises the value by one, a positive delta lowers it by one.
void OnUpDown(const plat::NmUpDown& change) {
  const int id = static_cast<int>(change.hdr.idFrom);
  if (id == kPcDecimationSpin) {
    // Starts from the edit and not from the record, so a number typed but not yet taken over
    // counts. Lowering stops at 1.
    int value = static_cast<int>(EditNumber(kPcDecimation));
    value = change.delta <= 0 ? value + 1 : std::max(value - 1, 1);
    Working().decimation = value;
    plat::SetWindowText(Item(kPcDecimation), plat::FormatC("%d", value));
    return;
  }
  int kind = 0, index = 0;
  // The four arrow ids follow the order RoiValue uses: kPcSearchSpinBase + 2 gives kind 1, index
  // 2, the bottom of the search area.
  if (id >= kPcPatternSpinBase && id < kPcPatternSpinBase + 4) {
    kind = 0, index = id - kPcPatternSpinBase;
  } else if (id >= kPcSearchSpinBase && id < kPcSearchSpinBase + 4) {
    kind = 1, index = id - kPcSearchSpinBase;
  } else {
    return;
  }
  int status = 0;
  ImageBuffer* image = App_CurrentImage();
  // Left and right (index 0 and 1) are measured against the width, bottom and top against the
  // height. An image 640 pixels wide gives 639, its last column.
  const int limit = image ? (index < 2 ? NXR_GetImageWidth(image, &status) : NXR_GetImageHeight(image, &status)) - 1 : 0;
  int* value = RoiValue(Working(), kind, index);
  if (change.delta <= 0) {
    if (*value == limit) return;
    *value += 1;
  } else {
    if (*value <= 0) return;
    *value -= 1;
  }
  plat::SetWindowText(Item((kind == 0 ? kPcPatternEditBase : kPcSearchEditBase) + index), plat::FormatC("%d", *value));
  Display_RefreshImage();
}

// ---- layout -----------------------------------------------------------------------

struct Place {
  double x, y, w, h;  // character units
};

// Creates one child control and gives it the desktop font. Cells are turned into pixels and cut to
// whole ones: with 8 by 16 cells, {2, 0.5, 40, 1.3} becomes x 16, y 8, width 320, height 20. For a
// child window the menu argument carries the control id.
void Add(const char* cls, int id, const char* text, unsigned style, Place p, int cw, int ch) {
  plat::Window* c = plat::CreateWindowEx(0, cls, text, plat::kWsChild | plat::kWsVisible | style,
                                         static_cast<int>(p.x * cw), static_cast<int>(p.y * ch),
                                         static_cast<int>(p.w * cw), static_cast<int>(p.h * ch), W().window,
                                         static_cast<unsigned>(id), nullptr, nullptr);
  if (c) plat::SendMessage(c, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
}

// Needs W().window, the parent of every control. The controls start without values;
// RefreshControls fills them.
void CreateControls(int cw, int ch) {
  using namespace plat;
  Add(kButtonClass, kPcEnable, "Enable the Parcentrality Correction", kBsCheckBox | kWsTabStop, {2, 0.5, 40, 1.3}, cw,
      ch);
  Add(kStaticClass, kPcMagnificationLabel, "Magnification:", kSsLeft, {2, 2.2, 20, 1.2}, cw, ch);
  Add(kListBoxClass, kPcMagnificationList, "", kLbsNotify | kWsBorder | kWsVScroll | kWsTabStop, {2, 3.5, 30, 4}, cw,
      ch);
  // Row m holds magnification m. ChangeMagnification and RefreshControls use the row number
  // directly as the index, so the list must keep this order.
  for (int m = 0; m < kMagnificationCount; ++m)
    SendMessage(GetDlgItem(W().window, kPcMagnificationList), kLbInsertString, static_cast<WParam>(m),
                reinterpret_cast<LParam>(MultiMag_Settings().positionNames[m].c_str()));
  // The doubled ampersand shows as a single one; alone it would mark a shortcut key.
  Add(kButtonClass, kPcDefineGroup, "Define Pattern && Search Area", kBsGroupBox, {1, 8, 62, 12}, cw, ch);
  const char* sides[] = {"Left:", "Right:", "Bottom:", "Top:"};
  const struct {
    int group, labels, edits, spins, set;
    const char* title;
    double x;
  } boxes[] = {{kPcPatternGroup, kPcPatternLabelBase, kPcPatternEditBase, kPcPatternSpinBase, kPcPatternSet, "Pattern", 2},
               {kPcSearchGroup, kPcSearchLabelBase, kPcSearchEditBase, kPcSearchSpinBase, kPcSearchSet, "Search Area", 33}};
  for (const auto& b : boxes) {
    Add(kButtonClass, b.group, b.title, kBsGroupBox, {b.x, 9.2, 29, 8.5}, cw, ch);
    for (int i = 0; i < 4; ++i) {
      // The four rows start at 10.6, 12.2, 13.8 and 15.4, inside the box that spans 9.2 to 17.7.
      const double y = 10.6 + 1.6 * i;
      Add(kStaticClass, b.labels + i, sides[i], kSsLeft, {b.x + 1, y, 7, 1.2}, cw, ch);
      // Read-only, so a side changes through the arrows, a drawn rectangle or Defaults, but not by
      // typing.
      Add(kEditClass, b.edits + i, "", kWsBorder | kEsReadOnly | kEsNumber | kEsRight, {b.x + 8, y, 8, 1.4}, cw, ch);
      Add(kUpDownClass, b.spins + i, "", kUdsArrowKeys, {b.x + 16, y, 2, 1.4}, cw, ch);
    }
    Add(kButtonClass, b.set, "Set", kBsPushButton | kWsTabStop, {b.x + 20, 12.2, 7, 1.8}, cw, ch);
  }
  Add(kButtonClass, kPcUseExisting, "Use existing pattern image", kBsCheckBox | kWsTabStop, {3, 18.2, 40, 1.3}, cw, ch);
  Add(kButtonClass, kPcParametersGroup, "Parameters", kBsGroupBox, {1, 20.5, 62, 6.5}, cw, ch);
  Add(kStaticClass, kPcThresholdLabel, "Match threshold (0.0 - 1.0) :", kSsLeft, {2, 21.9, 28, 1.2}, cw, ch);
  Add(kEditClass, kPcThreshold, "", kWsBorder | kWsTabStop | kEsAutoHScroll, {30, 21.8, 10, 1.4}, cw, ch);
  Add(kButtonClass, kPcDirect, "Direct correlation coefficient", kBsRadioButton | kWsTabStop, {2, 23.4, 40, 1.3}, cw,
      ch);
  Add(kButtonClass, kPcAverageNormalized, "Average-normalized correlation coefficient", kBsRadioButton,
      {2, 24.9, 40, 1.3}, cw, ch);
  Add(kStaticClass, kPcDecimationLabel, "Decimation :", kSsLeft, {43, 21.9, 11, 1.2}, cw, ch);
  Add(kEditClass, kPcDecimation, "", kWsBorder | kWsTabStop | kEsNumber, {54, 21.8, 5, 1.4}, cw, ch);
  Add(kUpDownClass, kPcDecimationSpin, "", kUdsArrowKeys, {59, 21.8, 2, 1.4}, cw, ch);
  const struct {
    int id;
    const char* text;
  } buttons[] = {{kIdOk, "OK"}, {kIdCancel, "Cancel"}, {kPcHelp, "Help"}, {kPcRecord, "Record"}, {kPcDefaults, "Defaults"}};
  double x = 2;
  for (const auto& b : buttons) {
    Add(kButtonClass, b.id, b.text, kBsPushButton | kWsTabStop, {x, 28, 11, 1.8}, cw, ch);
    // Buttons 11 wide at a step of 12 start at 2, 14, 26, 38 and 50; the last ends at 61, within
    // the 64 cells of the window.
    x += 12;
  }
}

plat::LResult SetupProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCommand:
      // The pointer is null while the window is being created and again once CloseSetup has
      // started to destroy it. Messages sent at those times are dropped, since the handlers look
      // up controls through it.
      if (W().window) OnCommand(static_cast<int>(plat::LoWord(wp)), plat::HiWord(wp));
      return 0;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lp);
      // The code is checked before the cast, because only this notification carries an NmUpDown.
      if (header && header->code == plat::kUdnDeltaPos && W().window)
        OnUpDown(*reinterpret_cast<const plat::NmUpDown*>(lp));
      return 0;
    }
    case plat::kWmClose:
      // The close box keeps the active records as they are and writes nothing.
      MultiMagParcentrality_CloseSetup();
      return 0;
    case plat::kWmDestroy:
      // Uses `w`, since CloseSetup has already cleared W().window by the time this message
      // arrives.
      App_RememberPlacement(w, W().placement);
      return 0;
    default:
      return plat::DefWindowProc(w, m, wp, lp);
  }
}

}  // namespace

int MultiMagParcentrality_IsSetupOpen() { return W().open.load(); }
int MultiMagParcentrality_SelectedMagnification() { return W().selected; }

// Takes the copies, creates the window and its controls, and fills them last. A call while the
// window is open does nothing.
void MultiMagParcentrality_OpenSetup() {
  SetupWindow& s = W();
  if (s.open == 1) return;
  s.owner = App_MainWindow();
  plat::WindowClass cls;
  cls.name = kSetupClass;
  cls.proc = &SetupProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
  const DesktopFontMetrics font = App_MeasureDesktopFont();
  // Falls back to 8 by 16 cells when the font could not be measured. The width is then 64 * 8 =
  // 512 pixels plus two frames.
  const int cw = font.charWidth > 0 ? font.charWidth : 8, ch = font.height > 0 ? font.height : 16;
  const int width = 2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 64 * cw;
  const int height = plat::GetSystemMetrics(plat::kSmCyFrame) + 32 * ch + 2 * plat::GetSystemMetrics(plat::kSmCyMenu);
  // Two independent copies of each record: Cancel restores from one while the other is edited.
  // Both are ready before any control can send a command.
  for (int m = 0; m < kMagnificationCount; ++m) {
    CopyWithImage(Parcentrality().records[m], &s.backup[m]);
    CopyWithImage(Parcentrality().records[m], &s.working[m]);
  }
  s.window = plat::CreateWindowEx(plat::kWsExControlParent, kSetupClass, "Setup the Parcentrality Correction",
                                  plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, width, height, s.owner, 0,
                                  nullptr, nullptr);
  // `open` is still 0 here, so CloseSetup would return at once; the copies and the window class
  // have to be released by hand.
  if (!s.window) {
    ReleaseWorking();
    ReleaseBackup();
    plat::UnregisterClass(kSetupClass);
    return;
  }
  App_PlaceWindow(s.window, s.placement);
  s.open = 1;
  s.defining = 0;
  s.clicks = 0;
  CreateControls(cw, ch);
  plat::SetFocus(s.window);
  // Clears the marks of an earlier session, so Ok sees only what is recorded from now on.
  for (int m = 0; m < kMagnificationCount; ++m) MultiMagParcentrality_SetRecordedInSetup(m, 0);
  Display_RefreshImage();
  // A warning only: the setup continues after the message.
  if (StageHoming().homedAxes[2] != 1 || MotionControl_IsStageMap2DActive() != 1)
    App_MessageBox(s.window,
                   "Before setting up Parcentrality Correction, make sure 2D XY Mapping and Z axis homing are enabled on "
                   "startup. Then restart the software.",
                   "Parcentrality Correction", 0);
  plat::ShowWindow(s.window, plat::kSwShow);
  plat::UpdateWindow(s.window);
  plat::SetFocus(s.window);
  RefreshControls();
}

// The single way out for OK, Cancel and the close box. A second call returns at once, because
// `open` is cleared first.
void MultiMagParcentrality_CloseSetup() {
  SetupWindow& s = W();
  if (s.open != 1) return;
  // Cleared before the images are destroyed, so that the overlay and the mouse handler stop using
  // the working records.
  s.open = 0;
  s.defining = 0;
  s.clicks = 0;
  // However the window goes (OK, Cancel, its close box, shut-down), the
  // copies it worked on go with it.
  ReleaseWorking();
  ReleaseBackup();
  plat::Window* window = s.window;
  // Cleared before the window is destroyed, so that commands arriving during the destruction are
  // ignored by SetupProc.
  s.window = nullptr;
  if (window) plat::DestroyWindow(window);
  // A class can be unregistered only when no window of it is left, so this follows the
  // destruction. The next opening registers it again.
  plat::UnregisterClass(kSetupClass);
  if (s.owner) plat::SetForegroundWindow(s.owner);
  s.owner = nullptr;
  Display_RefreshImage();
}

// Draws a rectangle with two clicks: the first sets one corner, moves drag the opposite one, the
// second fixes it. Returns 1 when the message was used and 0 when it is left to others, as for
// points outside the image.
int MultiMagParcentrality_SetupMouseHandler(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  SetupWindow& s = W();
  if (s.open != 1 || s.defining != 1) return 0;
  const bool down = message == plat::kWmLButtonDown;
  if (!down && message != plat::kWmMouseMove) return 0;
  if (Display_IsPointInImageArea(lParam) != 1) return 0;
  // Moves before the first click have no corner to start from.
  if (!down && s.clicks == 0) return 0;
  float fx = 0.0f, fy = 0.0f;
  Display_MouseToImagePoint(App_CurrentImage(), lParam, &fx, &fy);
  const int x = static_cast<int>(fx), y = static_cast<int>(fy);
  ROI& r = s.kind == 0 ? Working().patternRoi : Working().searchRoi;
  if (!down) {
    r.top = y;
    r.right = x;
  } else if (s.clicks == 0) {
    // All four sides start at the clicked point, an empty rectangle that the moves then open up.
    r.left = r.right = x;
    r.top = r.bottom = y;
  } else {
    r.top = y;
    r.right = x;
    // Ordered only at the end. Swapping during the moves would shift the fixed corner to the side
    // the mouse overwrites. A first click at (300, 200) and a second at (120, 350) give left 120,
    // right 300, bottom 200, top 350.
    NormalizeWorking(&Working());
  }
  RefreshControls();
  Display_RefreshImage();
  // Clicks are counted only for button presses. `defining` is cleared before RefreshControls,
  // which would otherwise update the rectangle values alone and leave every control enabled.
  if (down && ++s.clicks == 2) {
    s.defining = 0;
    s.clicks = 0;
    EnableAll(true);
    RefreshControls();
  }
  return 1;
}

// Draws the selected working record, not the active one, so the image shows rectangles that are
// not recorded yet.
void MultiMagParcentrality_DrawSetupOverlay(ImageBuffer* image) {
  if (Parcentrality().correctionEnabled != 1 || W().open != 1) return;
  const MagnificationPattern& w = Working();
  const DrawingDefaults pens = GeneralPreferences_Get();
  // When a stored pattern image is used, its rectangle is not drawn; the search area below is
  // drawn either way.
  if (!(w.patternImage && w.defined == 1 && w.useExistingPattern == 1)) {
    const ROI& p = w.patternRoi;
    NXR_DrawingSetLineParameters(image, &pens.secondary);
    NXR_DrawRectangle(image, {p.right, p.top}, {p.left, p.bottom});
    const float cx = (p.left + p.right) / 2.0f, cy = (p.top + p.bottom) / 2.0f;
    // Half the length of the centre cross: a tenth of the side, at least 5 pixels. A pattern from
    // 100 to 200 has its centre at 150 and a line from 140 to 160; a side of 30 would give 3 and
    // is raised to 5.
    const float hx = static_cast<float>(std::max(static_cast<int>(0.1 * std::abs(p.right - p.left)), 5));
    const float hy = static_cast<float>(std::max(static_cast<int>(0.1 * std::abs(p.top - p.bottom)), 5));
    NXR_DrawLine(image, {cx - hx, cy}, {cx + hx, cy});
    NXR_DrawLine(image, {cx, cy - hy}, {cx, cy + hy});
  }
  const ROI& a = w.searchRoi;
  NXR_DrawingSetLineParameters(image, &pens.primary);
  NXR_DrawRectangle(image, {a.right, a.top}, {a.left, a.bottom});
}

// The hub's row: the window's rectangles over the image while it is open.
void MultiMagParcentrality_RegisterSetupOverlayRow() {
  OverlayRow row;
  row.holds = &MultiMagParcentrality_IsSetupOpen;
  row.draw = &MultiMagParcentrality_DrawSetupOverlay;
  Display_RegisterOverlayRow(OverlayOrder::kParcentralitySetup, row);
}

}  // namespace app
