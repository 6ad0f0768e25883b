// The Image Processing step's settings dialog: the operation, the value it
// takes, the two image files and the matte colour.
#include <cstdlib>
#include <string>

#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "imagecmds/imagecmds.h"
#include "imagecmds/undo.h"
#include "imagesteps/processing.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/templates.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// The choices that no control's text can give back. It outlives one opening of the dialog, so Show
// sets the operation and colour again from the step record each time; memory is passed to the
// shared place and forget calls.
struct DialogState {
  StepDialogMemory memory;
  int operation = kIpOpFlatField;
  plat::Color matteColour = 0;  // 0x00BBGGRR
};
// One function-local static shared by every opening, created at the first call.
DialogState& S() {
  static DialogState state;
  return state;
}

// Each operation's own fields, labels included.
struct OperationFields {
  // The radio button's id, which ChooseOperation compares with the chosen one.
  int radio;
  // Up to four control ids; 0 marks an unused slot and is skipped when the controls are enabled.
  int controls[4];
};
constexpr OperationFields kFields[] = {
    {kIpFlatField, {kIpAveragingLabel, kIpAveragingHalfWidth, kIpAveragingSpin, 0}},
    {kIpBrightness, {kIpBrightnessLabel, kIpBrightnessValue, 0, 0}},
    {kIpContrast, {kIpContrastLabel, kIpContrastValue, 0, 0}},
    {kIpNoise, {kIpFilterLabel, kIpFilterHalfWidth, kIpFilterSpin, 0}},
    {kIpDifference, {kIpReferenceLabel, kIpReferenceFile, kIpReferenceBrowse, 0}},
    {kIpMatte, {kIpMatteLabel, kIpMatteFile, kIpMatteBrowse, kIpMatteColor}},
};

// Takes an operation from 1 to 6 and turns it into a radio id by offset: operation 4 gives 2049 +
// 4 - 1 = 2052, kIpNoise. This holds only while the radio ids and the operation enum run in the
// same unbroken order.
void ChooseOperation(plat::Window* d, int operation) {
  S().operation = operation;
  plat::CheckRadioButton(d, kIpFlatField, kIpMatte, kIpFlatField + operation - 1);
  // Goes through the fields of all the operations, so the same pass that enables the chosen one's
  // controls greys the others. The text in greyed fields stays.
  for (const OperationFields& f : kFields)
    for (int id : f.controls)
      if (id != 0) plat::EnableWindow(plat::GetDlgItem(d, id), f.radio == kIpFlatField + operation - 1);
}

// Shows three decimals, so 1.23456 appears as 1.235, and that is the text CheckValue parses at OK.
void ShowNumber(plat::Window* d, int id, float value) { plat::SetDlgItemText(d, id, plat::FormatC("%.3f", value)); }

std::string FieldText(plat::Window* d, int id) {
  // Cuts to 1024 characters before trimming, so leading blanks count towards the limit.
  std::string text = plat::GetDlgItemText(d, id).substr(0, 1024);
  String_Trim(text);
  return text;
}

void Show(plat::Window* d) {
  // Store writes to this same settings record, so what is shown here is what a later OK updates.
  const StepImageProcessingSettings& s = ProgTbxStep_SettingsRecord().settings.imageProcessing;
  plat::SetDlgItemText(d, kIpAveragingHalfWidth, std::to_string(s.averagingHalfWidth));
  ShowNumber(d, kIpBrightnessValue, s.imageProcessingParameter1);
  ShowNumber(d, kIpContrastValue, s.imageProcessingParameter2);
  plat::SetDlgItemText(d, kIpFilterHalfWidth, std::to_string(s.filterHalfWidth));
  plat::SetDlgItemText(d, kIpReferenceFile, s.referenceImageFile);
  plat::SetDlgItemText(d, kIpMatteFile, s.matteImageFile);
  plat::CheckDlgButton(d, kIpDisplayResult, s.displayResult ? 1 : 0);
  // The colour has no field of its own; it waits in the dialog state until Store splits it back
  // into its three bytes.
  S().matteColour = plat::Rgb(s.matteColourRed, s.matteColourGreen, s.matteColourBlue);
  const int op = s.imageProcessingOperationSelector;
  // A selector outside 1 to 6, such as 0, would match no radio button and leave every field grey,
  // so flat field is chosen instead. The record keeps its old selector until OK. This comes last
  // because it also sets which fields are enabled.
  ChooseOperation(d, op >= kIpOpFlatField && op <= kIpOpMatte ? op : kIpOpFlatField);
}

// The selected operation's value, or the refusal in the step's words.
const char* CheckValue(plat::Window* d, float* value) {
  // Both readers give 0 for text that does not start with a number, so an empty half-width is
  // refused below while an empty brightness or contrast counts as 0.
  const auto number = [d](int id) { return plat::AtofC(plat::GetDlgItemText(d, id).c_str()); };
  const auto whole = [d](int id) { return std::atoi(plat::GetDlgItemText(d, id).c_str()); };
  // Only the selected operation's field is checked, so bad text in a greyed field cannot block OK.
  // A null return means accepted; value is written only by the four operations that take a number.
  switch (S().operation) {
    case kIpOpFlatField:
      *value = static_cast<float>(whole(kIpAveragingHalfWidth));
      return *value < 1 ? "The average half width must be greater or equal to 1" : nullptr;
    case kIpOpBrightness: {
      const double v = number(kIpBrightnessValue);
      // The comparison is negated so that a value that is not a number is refused too, as every
      // comparison with it is false. Both ends pass: -128 and 128 are accepted, 128.5 is not.
      if (!(v >= -128)) return "The brightness coefficient must be greater or equal to -128";
      if (!(v <= 128)) return "The brightness coefficient must be less than or equal to 128";
      *value = static_cast<float>(v);
      return nullptr;
    }
    case kIpOpContrast: {
      const double c = number(kIpContrastValue);
      // Zero is accepted, and there is no upper limit here.
      if (!(c >= 0)) return "The contrast coefficient must be greater than or equal to 0";
      *value = static_cast<float>(c);
      return nullptr;
    }
    case kIpOpNoise:
      *value = static_cast<float>(whole(kIpFilterHalfWidth));
      return *value < 1 ? "The noise-reduction filtering half width must be greater or equal to 1" : nullptr;
    // Difference and matte take files, not a number, and the file names are not checked here.
    default: return nullptr;
  }
}

// OK and "OK All": the selected operation's value, both files, the matte
// colour, the operation and the display choice; the other operations'
// values stay. 0 when refused.
int Store(plat::Window* d) {
  float value = 0;
  // The check comes before the first write, so a refused OK leaves the whole record as it was.
  if (const char* refusal = CheckValue(d, &value)) {
    App_MessageBox(d, refusal, "ERROR!", plat::kMbOk);
    return 0;
  }
  StepImageProcessingSettings& s = ProgTbxStep_SettingsRecord().settings.imageProcessing;
  // Only the selected number is written. The others keep their full stored precision instead of
  // the three decimals shown in their fields.
  switch (S().operation) {
    case kIpOpFlatField: s.averagingHalfWidth = static_cast<int>(value); break;
    case kIpOpBrightness: s.imageProcessingParameter1 = value; break;
    case kIpOpContrast: s.imageProcessingParameter2 = value; break;
    case kIpOpNoise: s.filterHalfWidth = static_cast<int>(value); break;
    default: break;
  }
  // Both file names are stored whatever the operation, so switching operations does not lose them.
  s.referenceImageFile = FieldText(d, kIpReferenceFile);
  s.matteImageFile = FieldText(d, kIpMatteFile);
  s.matteColourRed = static_cast<std::uint8_t>(plat::RedOf(S().matteColour));
  s.matteColourGreen = static_cast<std::uint8_t>(plat::GreenOf(S().matteColour));
  s.matteColourBlue = static_cast<std::uint8_t>(plat::BlueOf(S().matteColour));
  s.imageProcessingOperationSelector = S().operation;
  s.displayResult = plat::IsDlgButtonChecked(d, kIpDisplayResult) ? 1 : 0;
  // Set on every accepted OK, even if no value changed.
  ProgTbx_Program().unsaved = 1;
  return 1;
}

// A half-width spin: one up, or one down but not below 1.
void SpinHalfWidth(plat::Window* d, int field, bool up) {
  // Works on the text, so a typed value counts at the next click: 7 goes up to 8, 1 goes down to 0
  // and is written as 1, and an empty field gives 1 either way.
  const int value = std::atoi(plat::GetDlgItemText(d, field).c_str()) + (up ? 1 : -1);
  plat::SetDlgItemText(d, field, std::to_string(value < 1 ? 1 : value));
}

// "Browse": the chosen image is shown in the field and opened at once as
// the current image, the one before it kept for undo.
void Browse(plat::Window* d, int field) {
  plat::FileDialogRecord record;
  record.owner = d;
  record.filter =
      "BMP files (*.BMP)|*.bmp|JPG files (*.JPG)|*.jpg|JPEG files (*.JPEG)|*.jpeg|TIFF files (*.TIF)|*.tif|"
      "All files (*.*)|*.*|";
  // The index picks one of the filter pairs above by position, so their order matters to the
  // remembered value.
  record.filterIndex = ImageCmds_RememberedFilterIndex();
  record.initialDir = ImageCmds_RememberedFolder();
  record.title = "Open an image file";
  record.flags = plat::kOfnExplorer | plat::kOfnNoNetworkButton | plat::kOfnPathMustExist | plat::kOfnHideReadOnly;
  // Cancel leaves here, before the undo image, the field or the current image is touched.
  if (!plat::GetOpenFileName(record)) return;
  // Must come before the file is opened, or the undo image would be the new one.
  Undo_SaveImage();
  // Only the field changes; the step record gets the name when Store runs.
  plat::SetDlgItemText(d, field, record.fileName);
  App_OpenImageFile(d, record.fileName);
}

void ChooseMatteColour(plat::Window* d) {
  plat::ChooseColorRecord record;
  record.owner = d;
  record.color = S().matteColour;
  record.customColors = &App_CustomColors();
  // kCcRgbInit makes the colour dialog start from record.color, the current matte colour.
  record.flags = plat::kCcFullOpen | plat::kCcRgbInit;
  // A cancelled choice keeps the old colour. An accepted one stays in the dialog state, so
  // cancelling the settings dialog afterwards leaves the step's colour alone.
  if (plat::ChooseColor(record)) S().matteColour = record.color;
}

// Returns 1 for messages handled here and 0 to leave them to the dialog manager.
std::intptr_t Proc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      ProgTbxStep_PlaceSettingsDialog(d, S().memory);
      Show(d);
      return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, S().memory); return 0;
    case plat::kWmNotify: {
      int id = 0;
      const int step = ProgTbxStep_SpinStep(lParam, &id);
      if (step == 0) return 0;
      if (id == kIpAveragingSpin) SpinHalfWidth(d, kIpAveragingHalfWidth, step > 0);
      else if (id == kIpFilterSpin) SpinHalfWidth(d, kIpFilterHalfWidth, step > 0);
      else return 0;
      // A dialog procedure passes a notification's result through this slot. The nonzero result
      // tells the up-down control to drop its own change, so the value is not stepped twice.
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);  // the field shows what we wrote
      return 1;
    }
    case plat::kWmCommand: {
      const int id = plat::LoWord(wParam);
      switch (id) {
        case kIpFlatField:
        case kIpBrightness:
        case kIpContrast:
        case kIpNoise:
        case kIpDifference:
        // The inverse of the offset in ChooseOperation: kIpContrast, 2051 - 2049 + 1, gives
        // operation 3.
        case kIpMatte: ChooseOperation(d, id - kIpFlatField + 1); return 1;
        case kIpReferenceBrowse: Browse(d, kIpReferenceFile); return 1;
        case kIpMatteBrowse: Browse(d, kIpMatteFile); return 1;
        case kIpMatteColor: ChooseMatteColour(d); return 1;
        // The remaining ids, OK and Cancel among them, go to the shared finish, which is handed
        // Store as the way to save.
        default: return ProgTbxStep_FinishSettingsDialog(d, id, Store);
      }
    }
    default: return 0;
  }
}

}  // namespace

void ImageSteps_RegisterProcessingTemplates() {
  using namespace plat;
  // Must run before the dialog is shown, since DialogBox finds the template by this name. The
  // half-width fields take digits only (kEsNumber); brightness and contrast do without it because
  // they need a minus sign or a decimal point.
  RegisterDialogTemplate(
      kImageProcessingDialog,
      ModalDialogTemplate(
          "Image Processing Settings", 300, 196,
          {RadioButton(kIpFlatField, "Correct for uneven illumination", 8, 8, 136, 10, kWsGroup),
           LeftText(kIpAveragingLabel, "Averaging half-width:", 146, 9, 92, 10),
           EditBox(kIpAveragingHalfWidth, "", 240, 7, 40, 12, kEsNumber), UpDown(kIpAveragingSpin, 280, 7, 10, 12),
           RadioButton(kIpBrightness, "Adjust Brightness", 8, 26, 136, 10),
           LeftText(kIpBrightnessLabel, "Brightness coefficient:", 146, 27, 92, 10),
           EditBox(kIpBrightnessValue, "", 240, 25, 50, 12),
           RadioButton(kIpContrast, "Adjust Contrast", 8, 44, 136, 10),
           LeftText(kIpContrastLabel, "Contrast coefficient:", 146, 45, 92, 10),
           EditBox(kIpContrastValue, "", 240, 43, 50, 12),
           RadioButton(kIpNoise, "Remove noise", 8, 62, 136, 10),
           LeftText(kIpFilterLabel, "Filter half-width:", 146, 63, 92, 10),
           EditBox(kIpFilterHalfWidth, "", 240, 61, 40, 12, kEsNumber), UpDown(kIpFilterSpin, 280, 61, 10, 12),
           RadioButton(kIpDifference, "Image difference", 8, 80, 136, 10),
           LeftText(kIpReferenceLabel, "Reference image file:", 20, 96, 76, 10),
           EditBox(kIpReferenceFile, "", 98, 94, 150, 12, kEsAutoHScroll),
           PushButton(kIpReferenceBrowse, "Browse", 252, 93, 40, 14),
           RadioButton(kIpMatte, "Matte", 8, 114, 136, 10),
           LeftText(kIpMatteLabel, "Matte image file:", 20, 130, 76, 10),
           EditBox(kIpMatteFile, "", 98, 128, 150, 12, kEsAutoHScroll),
           PushButton(kIpMatteBrowse, "Browse", 252, 127, 40, 14),
           PushButton(kIpMatteColor, "Matte Color", 98, 146, 60, 14),
           CheckBox(kIpDisplayResult, "Display result", 8, 156, 80, 10),
           DefaultButton(kIdOk, "OK", 8, 176, 50, 14), PushButton(kIdCancel, "Cancel", 64, 176, 50, 14),
           PushButton(kStepOkAll, "OK All", 120, 176, 50, 14),
           PushButton(kStepCancelAll, "Cancel All", 176, 176, 56, 14)}));
}

// Modal: it returns once the dialog has ended, with the dialog's result.
int ProgTbxStep_ShowImageProcessingSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kImageProcessingDialog, owner, &Proc));
}

}  // namespace app
