// The Image Thresholding step's settings dialog and its live preview: the
// segmentation of a private copy of the current image with the working
// settings, painted over the main image at every redraw.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "imagecmds/imagecmds.h"
#include "imagesteps/analysis_options.h"
#include "imagesteps/counting.h"
#include "runtime/preview_image.h"
#include "imagesteps/roi_dialog.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/templates.h"
#include "imagesteps/thresholding.h"
#include "measstep/measstep.h"
#include "nxr/blob.h"
#include "nxr/calibration.h"
#include "nxr/image.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "settings/units.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Runs the settings dialog on a working copy of the step's settings and previews their effect on
// the main image. Opening loads the step record into the controls and the working copy; clicks,
// typing and spins then change the working copy and ask for a redraw, which segments a private
// image and paints the result on the display. The record receives the dialog's values only in
// Store, once the input has passed its checks, while cancelling reloads the working copy from the
// record. All of this shares one static state, so the code serves one open dialog at a time.
constexpr int kChannels[7] = {3, 0, 1, 2, 5, 6, 7};  // in the order of the radio buttons

// The area limits are kept apart from the working settings because they are in the displayed unit
// squared, while the area members of the working settings stay as stored. The image is the
// preview's private copy, given up when the dialog is released.
struct DialogState {
  StepDialogMemory memory;
  plat::Window* dialog = nullptr;
  int initialised = 0;
  int filling = 0;
  StepRoiEdit edit;
  StepThresholdingSettings work;
  float lowerArea = 0, upperArea = 0;  // current unit squared
  ImageBuffer* image = nullptr;
};
DialogState& S() {
  static DialogState state;
  return state;
}

// Maps a control's offset to its side in the ROI array, for the read-only fields and their spins
// alike: offset 2 is the bottom, for field 9002 and spin 9006.
constexpr int kSideOf[4] = {kRoiLeft, kRoiRight, kRoiBottom, kRoiTop};  // fields 9000-9003

void Box(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", plat::kMbOk); }
// Text that does not begin with a number, an empty field included, reads as 0.
int IntField(plat::Window* d, int id) { return std::atoi(plat::GetDlgItemText(d, id).substr(0, 256).c_str()); }
double NumberField(plat::Window* d, int id) { return std::atof(plat::GetDlgItemText(d, id).substr(0, 256).c_str()); }
// Setting a field's text can raise the same change command as typing. The flag makes OnCommand
// ignore it, so values written by the program are not read back as user input and cause no extra
// redraw.
void SetText(plat::Window* d, int id, const std::string& text) {
  S().filling = 1;
  plat::SetDlgItemText(d, id, text);
  S().filling = 0;
}
// Does nothing until the dialog has been filled for the first time, nor after it has closed, so a
// half-filled state is not previewed.
void Redraw() {
  if (S().initialised) Display_RefreshImage();
}
// The new state comes from the flag and not from the check box, so both must start out equal; Show
// sees to that by loading them from the same record.
void Toggle(std::int32_t& flag) { flag = flag ? 0 : 1; }

// The current unit and calibration given to the current image, and its
// factor from metres.
float Coefficient(plat::Window* owner) {
  // The unit must be given to the image before the factor is read, because the factor belongs to
  // the image's unit. Errors are shown, but the factor is returned all the same.
  ImageBuffer* image = App_CurrentImage();
  if (Units_ApplyToStructure(image) != 0) Box(owner, "Error setting linear units.");
  int st = 0;
  const float c = NXR_GetLinearUnitsCoefficient(image, &st);
  if (st != 0) Box(owner, "Error getting linear units coefficient.");
  if (NXR_SetCalibrationCoefficients(image, Units_GetCurrentScale()) != 0)
    Box(owner, "An error occured when setting the calibration coefficients.");
  return c;
}

void ShowRoi(plat::Window* d) {
  for (int i = 0; i < 4; ++i) SetText(d, kThLeft + i, std::to_string(S().edit.roi[kSideOf[i]]));
}

// Redraws the whole group from the working settings, so it is called after each change to them. A
// follow-up operation can be chosen only while its main operation is on, and the neighbourhood
// only while either main operation is on; a disabled follow-up box still shows its stored flag.
void ShowMorphology(plat::Window* d) {
  const CnsMorphology m = ImageThresholding_Morphology(S().work);
  plat::CheckDlgButton(d, kThErode, m.erodeFirst ? 1 : 0);
  plat::CheckDlgButton(d, kThIncludeDilation, m.includeDilation ? 1 : 0);
  plat::CheckDlgButton(d, kThDilate, m.dilateFirst ? 1 : 0);
  plat::CheckDlgButton(d, kThIncludeErosion, m.includeErosion ? 1 : 0);
  ProgTbxStep_EnableItem(d, kThIncludeDilation, m.erodeFirst != 0);
  ProgTbxStep_EnableItem(d, kThIncludeErosion, m.dilateFirst != 0);
  for (int id = kThNeighbourhoodLabel; id <= kThNeighbourhoodSpin; ++id) ProgTbxStep_EnableItem(d, id, m.erodeFirst || m.dilateFirst);
  SetText(d, kThNeighbourhood, std::to_string(m.neighbourhood));
}

void EnableAreaLimits(plat::Window* d) {
  // Relies on the label and edit ids, 9022 to 9025, being consecutive.
  for (int id = kThLowerAreaLabel; id <= kThUpperArea; ++id) ProgTbxStep_EnableItem(d, id, S().work.objectAreaLimitsEnabled != 0);
}

// While the ROI is being drawn, its fields and spins (9000 to 9007), Set, OK, Cancel and Help are
// disabled; the mouse hook's callback enables them again. The other settings stay usable.
void EnableDuringDrawing(plat::Window* d, bool on) {
  for (int id = kThLeft; id < kThLeftSpin + 4; ++id) ProgTbxStep_EnableItem(d, id, on);
  for (int id : {static_cast<int>(kThSet), static_cast<int>(plat::kIdOk), static_cast<int>(plat::kIdCancel),
                 static_cast<int>(kThHelp)})
    ProgTbxStep_EnableItem(d, id, on);
}

// Throws away the unsaved edits. The areas are converted from stored to displayed units with the
// square of the factor: with a factor of 1000, a stored 0.000002 is shown as 2. Store divides by
// the same square.
void LoadWorking(float c) {
  S().work = ProgTbxStep_SettingsRecord().settings.thresholding;
  S().lowerArea = c * S().work.minimumObjectArea * c, S().upperArea = c * S().work.maximumObjectArea * c;
}

void Show(plat::Window* d) {
  const StepThresholdingSettings& s = ProgTbxStep_SettingsRecord().settings.thresholding;
  // A fresh edit state also drops a drawing that was armed earlier.
  S().edit = StepRoiEdit{};
  S().edit.roi[kRoiLeft] = s.regionLeft, S().edit.roi[kRoiRight] = s.regionRight;
  S().edit.roi[kRoiTop] = s.regionTop, S().edit.roi[kRoiBottom] = s.regionBottom;
  plat::CheckDlgButton(d, kThSetObjectColour, s.setObjectColour ? 1 : 0);
  plat::CheckDlgButton(d, kThSetBackgroundColour, s.setBackgroundColour ? 1 : 0);
  ProgTbxStep_EnableItem(d, kThObjectColour, s.setObjectColour != 0);
  ProgTbxStep_EnableItem(d, kThBackgroundColour, s.setBackgroundColour != 0);
  plat::CheckDlgButton(d, kThPreview, ProgTbxStep_GetAnalysisOptions().thresholdingPreview ? 1 : 0);
  SetText(d, kThLower, std::to_string(s.lowerThreshold));
  SetText(d, kThUpper, std::to_string(s.upperThreshold));
  plat::CheckDlgButton(d, kThLimitArea, s.objectAreaLimitsEnabled ? 1 : 0);
  // Has to come before the calls below that enable the area fields, format the limits and show the
  // morphology, since they read the working state and not the record.
  LoadWorking(Coefficient(d));
  EnableAreaLimits(d);
  ImageBuffer* image = App_CurrentImage();
  SetText(d, kThLowerArea, Units_FormatValue(d, image, -1, kKindArea, S().lowerArea));
  SetText(d, kThUpperArea, Units_FormatValue(d, image, -1, kKindArea, S().upperArea));
  const std::string unit = Units_GetUnitName(kKindLength, 0);
  SetText(d, kThLowerAreaLabel, "Lower limit (Sq. " + unit + "): ");
  SetText(d, kThUpperAreaLabel, "Upper limit (Sq. " + unit + "): ");
  plat::CheckDlgButton(d, kThDisplayResult, s.displayResult ? 1 : 0);
  // Listed in the order of the check boxes, with bottom before top. The blob analysis takes top
  // before bottom, so the two lists cannot be swapped.
  const int borders[4] = {s.removeObjectsTouchingLeftBorder, s.removeObjectsTouchingRightBorder,
                          s.removeObjectsTouchingBottomBorder, s.removeObjectsTouchingTopBorder};
  for (int i = 0; i < 4; ++i) plat::CheckDlgButton(d, kThBorderLeft + i, borders[i] ? 1 : 0);
  // A stored channel that is not in the table, such as 4, leaves all the buttons clear; Store then
  // keeps the stored value unless the user picks a button.
  for (int i = 0; i < 7; ++i) plat::CheckDlgButton(d, kThChannelFirst + i, kChannels[i] == s.regionChannel ? 1 : 0);
  ShowRoi(d);
  ShowMorphology(d);
}

// Checks the input before touching the record, so a rejected value returns 0 with the record
// unchanged. Thresholds, area limits and most check boxes are read from the controls, colours and
// morphology from the working copy, and the ROI from the edit state.
int Store(plat::Window* d) {
  const int lower = IntField(d, kThLower), upper = IntField(d, kThUpper);
  if (lower < 0 || lower > 255) return Box(d, "Invalid lower threshold value."), 0;
  if (upper < 0 || upper > 255) return Box(d, "Invalid upper threshold value."), 0;
  // Equal thresholds are accepted, so a single level such as 128 to 128 can be selected.
  if (upper < lower) return Box(d, "The upper threshold value must be greater than or equal to the lower threshold value."), 0;
  Coefficient(d);
  const double lowerArea = NumberField(d, kThLowerArea), upperArea = NumberField(d, kThUpperArea);
  if (lowerArea < 0) return Box(d, "Invalid object area lower limit."), 0;
  if (upperArea < 0) return Box(d, "Invalid object area upper limit."), 0;
  if (lowerArea > upperArea)
    return Box(d, "The object area upper limit must be greater than or equal to the object area lower limit."), 0;
  double c = Coefficient(d);
  // Guards the divisions below: a factor of practically zero is replaced by 1, which stores the
  // areas as typed.
  if (std::fabs(c) < 1e-10) c = 1;
  ProgTbxStepRecord& record = ProgTbxStep_SettingsRecord();
  StepThresholdingSettings& s = record.settings.thresholding;
  const StepThresholdingSettings& w = S().work;
  s.setObjectColour = w.setObjectColour, s.objectColourRed = w.objectColourRed;
  s.objectColourGreen = w.objectColourGreen, s.objectColourBlue = w.objectColourBlue;
  s.setBackgroundColour = w.setBackgroundColour, s.backgroundColourRed = w.backgroundColourRed;
  s.backgroundColourGreen = w.backgroundColourGreen, s.backgroundColourBlue = w.backgroundColourBlue;
  ImageThresholding_SetMorphology(s, ImageThresholding_Morphology(w));
  // Back from displayed to stored units: 2 typed with a factor of 1000 gives 2 / 1000000 =
  // 0.000002. The division is done in double and narrowed to float only at the end.
  s.minimumObjectArea = static_cast<float>(lowerArea / (c * c));
  s.maximumObjectArea = static_cast<float>(upperArea / (c * c));
  s.lowerThreshold = lower, s.upperThreshold = upper;
  s.overlayColourRed = w.overlayColourRed, s.overlayColourGreen = w.overlayColourGreen;
  s.overlayColourBlue = w.overlayColourBlue;
  s.objectAreaLimitsEnabled = plat::IsDlgButtonChecked(d, kThLimitArea) ? 1 : 0;
  const int* roi = S().edit.roi;
  s.regionLeft = roi[kRoiLeft], s.regionRight = roi[kRoiRight], s.regionTop = roi[kRoiTop], s.regionBottom = roi[kRoiBottom];
  s.displayResult = plat::IsDlgButtonChecked(d, kThDisplayResult) ? 1 : 0;
  std::int32_t* borders[4] = {&s.removeObjectsTouchingLeftBorder, &s.removeObjectsTouchingRightBorder,
                              &s.removeObjectsTouchingBottomBorder, &s.removeObjectsTouchingTopBorder};
  for (int i = 0; i < 4; ++i) *borders[i] = plat::IsDlgButtonChecked(d, kThBorderLeft + i) ? 1 : 0;
  for (int i = 0; i < 7; ++i)
    if (plat::IsDlgButtonChecked(d, kThChannelFirst + i)) {
      s.regionChannel = kChannels[i];
      break;
    }
  ProgTbxStep_WriteTaughtStagePosition(record);
  // Reached only when all the checks have passed, so a rejected entry does not mark the program as
  // changed.
  ProgTbx_Program().unsaved = 1;
  return 1;
}

// Edits the three components in place through the references, which the callers point at the
// working settings; the step record gets the new colour only through Store. If the picker is
// cancelled, the components stay as they were and nothing is redrawn.
void ChooseColour(plat::Window* d, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
  plat::ChooseColorRecord record;
  record.owner = d;
  record.color = plat::Rgb(r, g, b);
  record.customColors = &App_CustomColors();
  // The initial-colour flag makes the picker start from the colour set in the record above.
  record.flags = plat::kCcFullOpen | plat::kCcRgbInit;
  if (!plat::ChooseColor(record)) return;
  r = static_cast<std::uint8_t>(plat::RedOf(record.color));
  g = static_cast<std::uint8_t>(plat::GreenOf(record.color));
  b = static_cast<std::uint8_t>(plat::BlueOf(record.color));
  Redraw();
}

std::intptr_t OnNotify(plat::Window* d, plat::LParam lParam) {
  int id = 0;
  const int step = ProgTbxStep_SpinStep(lParam, &id);
  // No step means there is no spin movement to handle, so the notification is left unhandled.
  if (step == 0) return 0;
  if (id == kThLowerSpin || id == kThUpperSpin) {
    const int field = id == kThLowerSpin ? kThLower : kThUpper;
    // Starts from the typed text and stops at the ends of the range: 254 with a step of 5 gives
    // 255, and 300 typed with a step of -1 also gives 255.
    const int value = std::clamp(IntField(d, field) + step, 0, 255);
    SetText(d, field, std::to_string(value));
    (id == kThLowerSpin ? S().work.lowerThreshold : S().work.upperThreshold) = value;
    Redraw();
  } else if (id == kThNeighbourhoodSpin) {
    // The field is read-only, so this spin is how the user changes the neighbourhood; it cannot go
    // below 1 pixel.
    S().work.thresholdingNeighbourhoodPixels = std::max(S().work.thresholdingNeighbourhoodPixels + step, 1);
    ShowMorphology(d);
    Redraw();
  } else if (id >= kThLeftSpin && id < kThLeftSpin + 4) {
    if (ProgTbxStep_RoiSpin(S().edit, kSideOf[id - kThLeftSpin], step, App_CurrentImage())) ShowRoi(d);
  } else {
    return 0;
  }
  // A dialog procedure's own return value only says that the message was handled; the answer to
  // the spin goes through this slot. Non-zero refuses the spin's own position change, since the
  // value is kept here.
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
  return 1;
}

std::intptr_t OnCommand(plat::Window* d, int id, int code) {
  // Set while SetText writes a field; without this test, filling the dialog would overwrite the
  // working values.
  if (S().filling) return 1;
  StepThresholdingSettings& w = S().work;
  if (id >= kThChannelFirst && id <= kThChannelLast) {
    // The button's offset picks the channel value: the fifth button, offset 4, gives 5.
    w.regionChannel = kChannels[id - kThChannelFirst];
    Redraw();
    return 1;
  }
  if (id >= kThBorderLeft && id < kThBorderLeft + 4) {
    // Same order as the check box ids: left, right, bottom, top.
    std::int32_t* flags[4] = {&w.removeObjectsTouchingLeftBorder, &w.removeObjectsTouchingRightBorder,
                              &w.removeObjectsTouchingBottomBorder, &w.removeObjectsTouchingTopBorder};
    Toggle(*flags[id - kThBorderLeft]);
    Redraw();
    return 1;
  }
  switch (id) {
    case kThLower:
    case kThUpper:
      if (code == plat::kEnChange) {
        (id == kThLower ? w.lowerThreshold : w.upperThreshold) = IntField(d, id);
        Redraw();
      }
      return 1;
    case kThLowerArea:
    case kThUpperArea:
      // Goes to the displayed-unit limits that the preview uses, not to the stored-unit areas in
      // the working settings.
      if (code == plat::kEnChange) {
        (id == kThLowerArea ? S().lowerArea : S().upperArea) = static_cast<float>(NumberField(d, id));
        Redraw();
      }
      return 1;
    case kThLimitArea: Toggle(w.objectAreaLimitsEnabled), EnableAreaLimits(d), Redraw(); return 1;
    case kThErode:
    case kThDilate: {
      const bool erode = id == kThErode;
      std::int32_t& mine = erode ? w.thresholdingSetting1 : w.thresholdingSetting3;
      std::int32_t& other = erode ? w.thresholdingSetting3 : w.thresholdingSetting1;
      Toggle(mine);
      // Erosion and dilation as the first operation exclude each other: with dilation on, a click
      // on erosion turns erosion on and dilation off. Switching one off does not switch the other
      // on, and the follow-up flags keep their values.
      if (mine) other = 0;
      ShowMorphology(d);
      Redraw();
      return 1;
    }
    case kThIncludeDilation: Toggle(w.thresholdingSetting2), ShowMorphology(d), Redraw(); return 1;
    case kThIncludeErosion: Toggle(w.thresholdingSetting4), ShowMorphology(d), Redraw(); return 1;
    case kThPreview: {
      // The preview switch is an analysis option and not part of the step. It takes effect at
      // once, and neither Store nor LoadWorking touches it, so reloading the working copy does not
      // undo it.
      ImageAnalysisStepOptions options = ProgTbxStep_GetAnalysisOptions();
      Toggle(options.thresholdingPreview);
      ProgTbxStep_SetAnalysisOptions(options);
      Redraw();
      return 1;
    }
    case kThSetObjectColour:
      Toggle(w.setObjectColour), ProgTbxStep_EnableItem(d, kThObjectColour, w.setObjectColour != 0), Redraw();
      return 1;
    case kThSetBackgroundColour:
      Toggle(w.setBackgroundColour), ProgTbxStep_EnableItem(d, kThBackgroundColour, w.setBackgroundColour != 0), Redraw();
      return 1;
    case kThObjectColour: ChooseColour(d, w.objectColourRed, w.objectColourGreen, w.objectColourBlue); return 1;
    case kThBackgroundColour:
      ChooseColour(d, w.backgroundColourRed, w.backgroundColourGreen, w.backgroundColourBlue);
      return 1;
    case kThRoiColour: ChooseColour(d, w.overlayColourRed, w.overlayColourGreen, w.overlayColourBlue); return 1;
    case kThRegistration: ProgTbxStep_EditRegistration(d, ProgTbxStep_SettingsRecord()); return 1;
    case kThHelp: App_ShowHelp(d, 0, 0); return 1;
    case kThSet:
      // Arms the drawing with no corners taken yet. While it is armed, the preview shows the
      // outline without segmenting.
      S().edit.armed = 1, S().edit.corners = 0;
      EnableDuringDrawing(d, false);
      Redraw();
      return 1;
    case plat::kIdCancel:
    // Reloads the working copy from the record and finishes without Store, so the edits are
    // dropped.
    case kStepCancelAll: LoadWorking(Coefficient(d)); return ProgTbxStep_FinishSettingsDialog(d, id);
    // OK and OK All arrive here, and Store is handed over to validate and save.
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Store);
  }
}

// Describes this dialog to the shared settings procedure, which does the message handling. The
// description is rebuilt for each message, which works because its pointers lead into the static
// state and its callbacks capture nothing.
std::intptr_t Proc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  StepSettingsDialogParts parts;
  parts.memory = &S().memory, parts.dialog = &S().dialog;
  parts.show = [](plat::Window* d) {
    Show(d);
    // Set only after Show has finished, so filling the controls triggers no redraw.
    S().initialised = 1;
  };
  parts.layoutImageView = true;
  // Stops further redraws from this dialog and drops a drawing still in progress.
  parts.closed = [](plat::Window*) { S().initialised = 0, S().edit.armed = 0; };
  parts.released = [](plat::Window*) { ProgTbxStep_DestroyPreviewImage(S().image, App_MainWindow()); };
  parts.notify = &OnNotify, parts.command = &OnCommand;
  return ProgTbxStep_SettingsDialogProc(parts, d, message, wParam, lParam);
}

// Mirrors the run's segmentation on the private image with the working settings. The calls are
// chained, so the first setup call that fails ends the setup. Errors are returned as false and not
// shown here; the caller then paints the outline alone.
bool Analyse(const int roi[4]) {
  ImageBuffer* p = S().image;
  const StepThresholdingSettings& w = S().work;
  const ROI r{roi[0], roi[1], roi[2], roi[3]};
  // The analysis takes left, right, top, bottom here, unlike the order of the check boxes.
  const BorderRemovalFlags borders{w.removeObjectsTouchingLeftBorder, w.removeObjectsTouchingRightBorder,
                                   w.removeObjectsTouchingTopBorder, w.removeObjectsTouchingBottomBorder};
  // The calibration comes first because the area limits below are given in the displayed unit.
  bool ok = ProgTbxMeas_ApplyCalibrationToImage(p) == 0 && NXR_BlobAnalysisSetROI(p, &r) == 0 &&
            NXR_BlobAnalysisSetThresholds(p, {static_cast<float>(w.lowerThreshold), static_cast<float>(w.upperThreshold)}) == 0 &&
            NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(p, &borders) == 0 &&
            (w.objectAreaLimitsEnabled ? NXR_BlobAnalysisSetLimitBinSizeFlag(p, 1) == 0 &&
                                             NXR_BlobAnalysisSetBinSize(p, {S().lowerArea, S().upperArea}) == 0
                                       : NXR_BlobAnalysisSetLimitBinSizeFlag(p, 0) == 0);
  if (!ok) return false;
  ok = NXR_BlobAnalysisSetGrayscaleVar(p, w.regionChannel) == 0 && NXR_BlobAnalysisFindObjects(p) == 0;
  return CountingAndSizing_Morph(p, ImageThresholding_Morphology(w), "Image Thresholding", [](const char*) {}) && ok;
}

}  // namespace

int ProgTbxStep_IsImageThresholdingDialogOpen() { return S().memory.open; }

void ProgTbxStep_DrawImageThresholdingPreview(ImageBuffer* display) {
  plat::Window* owner = App_MainWindow();
  // Without an up-to-date private copy there is nothing to segment, so the display stays as it is.
  if (!ProgTbxStep_RefreshPreviewImage(S().image, owner, true)) return;
  const int* e = S().edit.roi;
  // Sorts the sides into left, top, right, bottom, since a drawn ROI may have them crossed. The
  // larger vertical value counts as the top: left 300, right 100, top 50, bottom 200 become 100,
  // 200, 300, 50.
  const int roi[4] = {std::min(e[kRoiLeft], e[kRoiRight]), std::max(e[kRoiTop], e[kRoiBottom]),
                      std::max(e[kRoiLeft], e[kRoiRight]), std::min(e[kRoiTop], e[kRoiBottom])};
  const ThresholdingColours colours = ImageThresholding_Colours(S().work);
  // Tested from left to right, so the costly analysis is skipped while a ROI is being drawn or the
  // preview is off.
  const bool analysed = !S().edit.armed && ProgTbxStep_GetAnalysisOptions().thresholdingPreview && Analyse(roi);
  if (!analysed) {
    const ROI r{roi[0], roi[1], roi[2], roi[3]};
    // Analyse may have been skipped, or have failed before it set the ROI, so the ROI is set here
    // for the outline to be drawn.
    NXR_BlobAnalysisSetROI(S().image, &r);
  }
  // Also copies the private image into the display, so it must come before the objects are
  // painted. The colours go to the display, and the private image keeps its own pixels.
  if (!ImageThresholding_PaintRoi(S().image, display, colours)) Box(owner, "Error displaying the blob analysis ROI.");
  if (!analysed) return;
  const ThresholdingPaintFailures failed = ImageThresholding_PaintObjects(S().image, display, colours);
  if (failed.objects) Box(owner, "Error displaying the objects following the blob analysis calculations.");
  if (failed.background) Box(owner, "Error displaying the background following the blob analysis calculations.");
}

// Bundles the place in the drawing order, the test for an open dialog and the painter, so the
// preview can be drawn through this record alone.
StepPreview ProgTbxStep_ImageThresholdingPreview() {
  return {OverlayOrder::kThresholdingPreview, ProgTbxStep_IsImageThresholdingDialogOpen, ProgTbxStep_DrawImageThresholdingPreview};
}

// Passes the mouse message to the shared ROI handling together with this dialog's edit state.
// ShowRoi brings the fields up to date, and the last callback enables the controls that Set had
// disabled.
int ProgTbxStep_ImageThresholdingMouseHook(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  plat::Window* d = S().dialog;
  return ProgTbxStep_RoiDialogMouse(d, ProgTbxStep_IsImageThresholdingDialogOpen(), S().edit, message, wParam, lParam,
                                    &ShowRoi, [](plat::Window* d) { EnableDuringDrawing(d, true); });
}

int ProgTbxStep_ShowImageThresholdingSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kThresholdingDialog, owner, &Proc));
}

void ImageSteps_RegisterThresholdingTemplates() {
  using namespace plat;
  std::vector<DialogItem> items = {GroupBox(-1, "ROI", 6, 4, 236, 50)};
  const char* const sides[4] = {"Left:", "Right:", "Bottom:", "Top:"};
  for (int i = 0; i < 4; ++i) {
    // Two columns and two rows: i = 3, the top side, lands at x = 12 + 76 = 88 and y = 16 + 18 =
    // 34. The order of the labels must match kSideOf.
    const int x = 12 + 76 * (i % 2), y = 16 + 18 * (i / 2);
    // The fields are read-only, so the ROI changes through the spins or by drawing with the mouse.
    for (const DialogItem& item : {LeftText(-1, sides[i], x, y + 2, 28, 10), EditBox(kThLeft + i, "", x + 30, y, 32, 12, kEsReadOnly),
                                   UpDown(kThLeftSpin + i, x + 62, y, 10, 12)})
      items.push_back(item);
  }
  for (const DialogItem& item :
       {PushButton(kThSet, "Set", 170, 10, 64, 13), PushButton(kThRegistration, "Registration", 170, 24, 64, 13),
        PushButton(kThRoiColour, "ROI Color", 170, 38, 64, 13), GroupBox(-1, "Channel", 6, 58, 236, 40)})
    items.push_back(item);
  // The buttons take their ids from kThChannelFirst on, and OnCommand uses the offset as the index
  // into kChannels.
  ProgTbxStep_AddChannelButtons(items, kThChannelFirst, 12, 70, 4);
  for (const DialogItem& item : {
           GroupBox(-1, "Thresholds", 6, 102, 236, 44), LeftText(-1, "Upper limit:", 12, 116, 50, 10),
           EditBox(kThUpper, "", 64, 114, 32, 12), UpDown(kThUpperSpin, 96, 114, 10, 12),
           LeftText(-1, "Lower limit:", 12, 132, 50, 10), EditBox(kThLower, "", 64, 130, 32, 12),
           UpDown(kThLowerSpin, 96, 130, 10, 12),
           GroupBox(-1, "Object Area limits", 6, 150, 236, 58),
           CheckBox(kThLimitArea, "Set limits on object area", 12, 162, 120, 10),
           LeftText(kThUpperAreaLabel, "Upper limit", 12, 178, 130, 10), EditBox(kThUpperArea, "", 146, 176, 60, 12),
           LeftText(kThLowerAreaLabel, "Lower limit", 12, 194, 130, 10), EditBox(kThLowerArea, "", 146, 192, 60, 12),
           GroupBox(-1, "ROI Borders", 250, 4, 214, 60),
           CheckBox(kThBorderLeft, "Remove objects touching left border", 256, 16, 180, 10),
           CheckBox(kThBorderLeft + 1, "Remove objects touching right border", 256, 28, 180, 10),
           CheckBox(kThBorderLeft + 2, "Remove objects touching bottom border", 256, 40, 180, 10),
           CheckBox(kThBorderLeft + 3, "Remove objects touching top border", 256, 52, 180, 10),
           GroupBox(-1, "Other Settings", 250, 68, 214, 62),
           CheckBox(kThErode, "Carry out object erosion", 256, 80, 116, 10),
           CheckBox(kThIncludeDilation, "Include dilation", 376, 80, 84, 10),
           CheckBox(kThDilate, "Carry out object dilation", 256, 94, 116, 10),
           CheckBox(kThIncludeErosion, "Include erosion", 376, 94, 84, 10),
           LeftText(kThNeighbourhoodLabel, "Neighborhood (pixels):", 256, 112, 96, 10),
           EditBox(kThNeighbourhood, "", 354, 110, 30, 12, kEsReadOnly), UpDown(kThNeighbourhoodSpin, 384, 110, 10, 12),
           CheckBox(kThSetObjectColour, "Set object color", 256, 138, 100, 10), PushButton(kThObjectColour, "Color", 360, 136, 50, 13),
           CheckBox(kThSetBackgroundColour, "Set background color", 256, 154, 100, 10),
           PushButton(kThBackgroundColour, "Color", 360, 152, 50, 13),
           CheckBox(kThDisplayResult, "Display result", 256, 172, 80, 10), CheckBox(kThPreview, "Preview", 256, 186, 80, 10),
           DefaultButton(kIdOk, "OK", 6, 216, 50, 14), PushButton(kIdCancel, "Cancel", 62, 216, 50, 14),
           PushButton(kStepOkAll, "OK All", 118, 216, 50, 14), PushButton(kStepCancelAll, "Cancel All", 174, 216, 56, 14),
           PushButton(kThHelp, "Help", 236, 216, 50, 14)})
    items.push_back(item);
  // Registered under the name that ProgTbxStep_ShowImageThresholdingSettings opens, so this has to
  // run before the dialog is first shown.
  RegisterDialogTemplate(kThresholdingDialog, ModalDialogTemplate("Image Thresholding Settings", 472, 238, items));
}

}  // namespace app
