// The Image Overlay step's settings dialog and its three sub-dialogs:
// templates beside the procedures. Everything is edited on a working copy
// of the step's settings, which the sub-dialogs change too; only the main
// dialog's OK writes the step record. Lengths are kept in metres and shown
// in the current length unit, angles kept in degrees and shown in the
// current angle unit.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "cad/cad_mapping.h"
#include "calibration/calibration.h"
#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "imagesteps/ids_image_overlay.h"
#include "imagesteps/image_overlay_step.h"
#include "stagestate/stage_model.h"
#include "nxr/measurement.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Runs the modal dialogs that edit how a step's CAD overlay is read, aligned, moved, judged and
// output. Open copies the step's settings into the shared state S(), Command and the arrow handler
// change that copy or just the controls, and Store moves both into the record. Radios, image lists
// and sub-dialog results live in the working copy, while the main dialog's text fields and most of
// its check boxes live in their controls until Store reads them. A sub-dialog's OK therefore
// changes only the working copy. The templates must be registered before a dialog is shown,
// because each is opened by its template name.
constexpr int kCsvExtension = 21;
// Limits in bytes on typed text, applied before it is parsed or stored. They cut silently; only
// the edge file room also decides something, namely whether a separator may still be added.
constexpr std::size_t kToleranceRoom = 80, kThresholdRoom = 20, kEdgeFileRoom = 1023;

// GUI thread only.
struct DialogState {
  StepDialogMemory memory, alignMemory, edgesMemory, passFailMemory;
  // Non-null only between Open and the main dialog's destroy message.
  // ProgTbxStep_UpdateImageOverlayToleranceCaptions tests it before touching any control.
  plat::Window* dialog = nullptr;
  StepOverlaySettings work;        // the step's settings being edited
  OutputTriggerSettings outputs;   // the "Output" button's working copy
  // Counted from 1 and not reset by Open, so the image last looked at is shown again. ShowList
  // pulls it back into range when the next step has fewer images.
  std::array<int, 2> shownImage{1, 1};  // "Image No." of the auto-align and auto pass/fail lists
  int cadFilterIndex = 1;
  std::string cadFolder;           // empty: the program's drawings folder
  int edgesFilterIndex = 1;
  std::string edgesFolder;
};
// One state for the whole run, built at the first call. Browse folders, filter choices and dialog
// memories outlive a dialog because of this, whereas work and outputs are loaded afresh by each
// Open.
DialogState& S() {
  static DialogState state;
  return state;
}

bool Checked(plat::Window* d, int id) { return plat::IsDlgButtonChecked(d, id) == plat::kBstChecked; }
void Check(plat::Window* d, int id, bool on) {
  plat::CheckDlgButton(d, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}

float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }
// Stored angles are degrees but the unit factor counts from radians, so the division joins the
// two. A unit whose factor equals kIoDegreesPerRadian gives 1, and degrees then show unchanged.
float AngleFactor() { return Units_GetAngleFactor(Units_GetAngleUnit()) / kIoDegreesPerRadian; }
// Any kind other than kKindAngle is treated as a length.
float Factor(int kind) { return kind == kKindAngle ? AngleFactor() : LinearFactor(); }

// Typed is the inverse of this: Show multiplies by the factor and Typed divides by the same one. A
// field must be read with the kind it is captioned with, or the value is scaled wrongly.
void Show(plat::Window* d, int id, int kind, float stored) {
  plat::SetDlgItemText(d, id, Units_FormatValue(d, App_CurrentImage(), -1, kind, stored * Factor(kind)));
}
// A typed value, read as a decimal number in any unit, back into metres or
// degrees.
float Typed(plat::Window* d, int id, int kind, std::size_t room = kToleranceRoom) {
  const std::string text = plat::GetDlgItemText(d, id).substr(0, room);
  const float f = Factor(kind);
  // A zero factor yields 0 rather than a division by zero. With a factor of 1000, a typed 2.5
  // comes back as 0.0025.
  return f != 0 ? static_cast<float>(plat::AtofC(text.c_str())) / f : 0.0f;
}

// The X, Y or Angle output radio decides whether the three tolerances are lengths or angles. Open,
// the captions and Store all ask here, so they agree on the unit.
int ToleranceKind(const StepOverlaySettings& w) {
  return w.angleOverlaySetting == kIoOutputAngle ? kKindAngle : kKindLength;
}

void Caption(plat::Window* d, int id, const char* name, int kind) {
  plat::SetDlgItemText(d, id, plat::FormatC("%s (%s):", name, Units_GetUnitName(kind, 0).c_str()));
}

// Changes the captions only. The numbers in the fields stay as they are, and Store reads them with
// the factor of whichever output is selected at that time, so this must run after each change of
// angleOverlaySetting or of the units.
void WriteToleranceCaptions(plat::Window* d) {
  const int kind = ToleranceKind(S().work);
  Caption(d, kIoMaxLabel, "Maximum value", kind);
  Caption(d, kIoNomLabel, "Nominal value", kind);
  Caption(d, kIoMinLabel, "Minimum value", kind);
}

// ---- image lists ---------------------------------------------------------------

struct ImageList {
  // A control's id is this base plus one of the kIoList offsets. The count arrow of the auto-align
  // list is 11631 + 3 = 11634, that of the pass/fail list 11641 + 3 = 11644.
  int base;
  int slot;  // index into shownImage
  std::int32_t StepOverlaySettings::*use;
  std::int32_t StepOverlaySettings::*count;
  // Holds buffer numbers from 0, shown to the user from 1. Entries past the count keep their
  // values and reappear when the count is raised again.
  std::array<std::int32_t, 10> StepOverlaySettings::*buffers;
};
// The two lists share all list code through these descriptors of member pointers. Their slots must
// differ, since each list keeps its own "Image No." in shownImage.
constexpr ImageList kAlignList{kIoAlignList, 0, &StepOverlaySettings::set1UseMultipleImages,
                               &StepOverlaySettings::set1NumberImages, &StepOverlaySettings::set1ImageBuffers};
constexpr ImageList kPassFailList{kIoPassFailList, 1, &StepOverlaySettings::set2UseMultipleImages,
                                  &StepOverlaySettings::set2NumberImages, &StepOverlaySettings::set2ImageBuffers};

// Repairs the working copy as well as showing it, because the references point into it. The order
// matters: the count bounds the shown image, and the shown image indexes the buffers. A loaded
// count of 0 becomes 1, which forces image 1 and so reads entry 0.
void ShowList(plat::Window* d, const ImageList& l) {
  StepOverlaySettings& w = S().work;
  int& count = w.*l.count;
  count = std::clamp<int>(count, 1, kIoMaxImages);
  int& shown = S().shownImage[static_cast<std::size_t>(l.slot)];
  shown = std::clamp(shown, 1, count);
  // Stays within the array only while kIoMaxImages is no more than the ten entries of the buffer
  // arrays.
  int& buffer = (w.*l.buffers)[static_cast<std::size_t>(shown - 1)];
  buffer = std::clamp(buffer, 0, kIoMaxImages - 1);
  plat::SetDlgItemInt(d, l.base + kIoListCount, count, true);
  plat::SetDlgItemInt(d, l.base + kIoListImage, shown, true);
  plat::SetDlgItemInt(d, l.base + kIoListBuffer, buffer + 1, true);
}

// 1 when the arrow belonged to the list.
bool SpinList(plat::Window* d, const ImageList& l, int id, int step) {
  StepOverlaySettings& w = S().work;
  int& count = w.*l.count;
  int& shown = S().shownImage[static_cast<std::size_t>(l.slot)];
  if (id == l.base + kIoListCountSpin) {
    // Lowering the count takes the shown image along: with 5 images and image 5 shown, one step
    // down gives 4 and 4. At either limit a further step changes nothing.
    count = std::clamp(count + step, 1, kIoMaxImages);
    shown = std::min(shown, count);
  } else if (id == l.base + kIoListImageSpin) {
    shown = std::clamp(shown + step, 1, count);
  } else if (id == l.base + kIoListBufferSpin) {
    int& buffer = (w.*l.buffers)[static_cast<std::size_t>(shown - 1)];
    buffer = std::clamp(buffer + step, 0, kIoMaxImages - 1);
  } else {
    // Tells OverlayProc to try the other list, or to leave the message unhandled when neither owns
    // the arrow.
    return false;
  }
  // All three fields are rewritten because they depend on each other; a new image number, for
  // instance, brings up a different buffer number.
  ShowList(d, l);
  return true;
}

// ---- enabling ------------------------------------------------------------------

bool PartRotationAxis() {
  // Turning the part needs an axis assigned to this step that exists in the motion setup. A
  // negative index, or one at or past axisCount, keeps "Additional Settings" disabled.
  const MotionControlConfig& c = MotionControl_Config();
  return c.overlayStepAxis >= 0 && c.overlayStepAxis < c.axisCount;
}

// Reads the list's check box from the control, not from the working copy, so the box must be set
// before this is called. Open and Command both see to that order.
void EnableList(plat::Window* d, const ImageList& l, bool on) {
  ProgTbxStep_EnableItem(d, l.base + kIoListUse, on);
  const bool series = on && Checked(d, l.base + kIoListUse);
  // Relies on the offsets from the count label to the buffer arrow, 1 to 9, being consecutive and
  // all belonging to the series.
  for (int k = kIoListCountLabel; k <= kIoListBufferSpin; ++k) ProgTbxStep_EnableItem(d, l.base + k, series);
}

// The first loop switches the whole group, and the second then narrows each value field to its own
// check box, so their order can't be swapped. With X ticked and Y not, offset 2 stays enabled and
// offset 4 is disabled.
void EnableValues(plat::Window* d, int group, bool on) {
  for (int k = kIoCurrent; k <= kIoValueAngle; ++k) ProgTbxStep_EnableItem(d, group + k, on);
  for (int k : {kIoCheckX, kIoCheckY, kIoCheckAngle})
    ProgTbxStep_EnableItem(d, group + k + 1, on && Checked(d, group + k));
}

// Kept apart from the full update so that ticking "Use multiple images" refreshes just the two
// lists. Auto-align and fit use the first list, auto pass/fail the second.
void ProgTbxStep_UpdateImageOverlayImageListControls(plat::Window* d) {
  const int op = S().work.imageOverlayOperationSelector;
  EnableList(d, kAlignList, op == kIoAutoAlign || op == kIoFit);
  EnableList(d, kPassFailList, op == kIoAutoPassFail);
}

// Derives each control's enabled state from the selected operation, so it can be called at any
// time and in any state. It reads the Move, Set and list check boxes from the dialog, which is why
// Open calls it last.
void ProgTbxStep_UpdateImageOverlayDialogControls(plat::Window* d) {
  const int op = S().work.imageOverlayOperationSelector;
  for (int id : {kIoCadLabel, kIoCadFile, kIoBrowse, kIoKeep}) ProgTbxStep_EnableItem(d, id, op == kIoReadCad);
  const bool align = op == kIoAutoAlign || op == kIoFit;
  for (int m = 0; m < 5; ++m) ProgTbxStep_EnableItem(d, kIoAlignMode + m, align);
  ProgTbxStep_EnableItem(d, kIoAdditional, align && PartRotationAxis());
  EnableValues(d, kIoMoveGroup, op == kIoMove);
  EnableValues(d, kIoSetGroup, op == kIoSetPosition);
  for (int m = 0; m < 3; ++m) ProgTbxStep_EnableItem(d, kIoCentreMode + m, op == kIoSetCentre);
  // The user-specified centre needs both the operation and the third centre radio; either alone
  // leaves its fields disabled.
  const bool user = op == kIoSetCentre && S().work.overlayReferencePointSelector == kRotateAboutUserPoint;
  for (int id : {kIoUserXLabel, kIoUserX, kIoUserYLabel, kIoUserY, kIoCurrentLocation})
    ProgTbxStep_EnableItem(d, id, user);
  ProgTbxStep_EnableItem(d, kIoRegistrationButton, op == kIoRegistration);
  ProgTbxStep_EnableItem(d, kIoOutputButton, op == kIoAutoPassFail || op == kIoOutputPosition);
  ProgTbxStep_EnableItem(d, kIoOutputEdges, op == kIoAutoPassFail);
  ProgTbxStep_EnableItem(d, kIoModifyPassFailButton, op == kIoModifyPassFail);
  const bool output = op == kIoOutputPosition;
  for (int m = 0; m < 3; ++m) ProgTbxStep_EnableItem(d, kIoPositionOutput + m, output);
  for (int id : {kIoToleranceGroup, kIoMaxLabel, kIoMaxValue, kIoNomLabel, kIoNomValue, kIoMinLabel, kIoMinValue})
    ProgTbxStep_EnableItem(d, id, output);
  ProgTbxStep_UpdateImageOverlayImageListControls(d);
}

// Marks one radio of a consecutive run and clears the others explicitly. A chosen index outside 0
// to count - 1 leaves the whole run clear, which is how an unknown stored mode appears.
void CheckOnly(plat::Window* d, int first, int count, int chosen) {
  for (int k = 0; k < count; ++k) Check(d, first + k, k == chosen);
}

// ---- the main dialog -------------------------------------------------------------

struct ValueGroup {
  int base;
  // flag and value run in parallel with kCheckOf and kComponent: index 0 is X, 1 is Y and 2 is the
  // angle.
  std::int32_t StepOverlaySettings::*flag[3];
  float StepOverlaySettings::*value[3];
};
// Whatever the member names suggest, these flags and tolerances are the check boxes and offsets of
// the "Move Overlay Position" group. kSet ties the other set of members to "Set Overlay Current
// Position". Swapping a pointer here would exchange values in both Open and Store.
constexpr ValueGroup kMove{kIoMoveGroup,
                           {&StepOverlaySettings::xToleranceTestEnabled, &StepOverlaySettings::yToleranceTestEnabled,
                            &StepOverlaySettings::angleToleranceTestEnabled},
                           {&StepOverlaySettings::angleToleranceXTolerance,
                            &StepOverlaySettings::angleToleranceYTolerance,
                            &StepOverlaySettings::angleToleranceAngleTolerance}};
constexpr ValueGroup kSet{kIoSetGroup,
                          {&StepOverlaySettings::xTestEnabled, &StepOverlaySettings::yTestEnabled,
                           &StepOverlaySettings::angleTestEnabled},
                          {&StepOverlaySettings::angleXOffset, &StepOverlaySettings::angleYOffset,
                           &StepOverlaySettings::angleAngleOffset}};
// The value field's id is its check box's id plus 1; ShowGroup, ShowCurrentOffsets, EnableValues
// and Store all rely on this.
constexpr int kCheckOf[3] = {kIoCheckX, kIoCheckY, kIoCheckAngle};
constexpr const char* kComponent[3] = {"X", "Y", "Angle"};
int ComponentKind(int c) { return c == 2 ? kKindAngle : kKindLength; }

// A flag counts as on only when it is exactly 1. The captions are rewritten too, since the
// templates carry them without a unit.
void ShowGroup(plat::Window* d, const ValueGroup& g) {
  const StepOverlaySettings& w = S().work;
  for (int c = 0; c < 3; ++c) {
    Check(d, g.base + kCheckOf[c], w.*g.flag[c] == 1);
    Caption(d, g.base + kCheckOf[c], kComponent[c], ComponentKind(c));
    Show(d, g.base + kCheckOf[c] + 1, ComponentKind(c), w.*g.value[c]);
  }
}

// "Current Offsets": the overlay's translation as the current image
// measures it, and its angle from the reference.
void ShowCurrentOffsets(plat::Window* d, const ValueGroup& g) {
  // Fills the group's three value fields from the overlay as it is placed now. The check boxes and
  // the working copy are not touched, so the numbers take effect only when Store reads the fields.
  const CadOverlayPlacement p = DXFOverlay_GetPlacement();
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  ImageBuffer* image = App_CurrentImage();
  const float translation[2] = {p.translationX, p.translationY}, perPixel[2] = {scale.X, scale.Y};
  for (int c = 0; c < 2; ++c) {
    int status = 0;
    // Converts the translation to pixels first, because the measuring call below takes pixels. A
    // translation of 6 at a scale of 0.5 per pixel is 12 pixels; a zero scale shows 0 instead of
    // dividing by it.
    const float pixels = perPixel[c] != 0 ? translation[c] / perPixel[c] : 0.0f;
    const float shown = NXR_MeasurementTransformLinearDistanceFromPixelsToCurrentUnits(image, pixels, &status);
    // The distance is already in the current unit, so it is formatted directly. Passing it to Show
    // would apply the unit factor a second time.
    plat::SetDlgItemText(d, g.base + kCheckOf[c] + 1, Units_FormatValue(d, image, -1, kKindLength, shown));
  }
  Show(d, g.base + kIoValueAngle, kKindAngle, p.rotation - p.rotationRef);
}

// Loads the record into the working copy and then the controls. The check boxes must be set before
// the final enabling pass, which reads them, and the kind of the tolerances must be known before
// they are shown.
void Open(plat::Window* d) {
  DialogState& st = S();
  ProgTbxStep_PlaceSettingsDialog(d, st.memory);
  const ProgTbxStepRecord& step = ProgTbxStep_SettingsRecord();
  st.work = step.settings.overlay;
  StepOverlaySettings& w = st.work;
  // Keeps a stored operation outside the known range from leaving every radio clear, and from
  // matching no case when controls are enabled.
  w.imageOverlayOperationSelector = std::clamp<int>(w.imageOverlayOperationSelector, 0, kIoOperationCount - 1);
  CheckOnly(d, kIoOperationRadio, kIoOperationCount, w.imageOverlayOperationSelector);
  plat::SetDlgItemText(d, kIoCadFile, Utf16ToUtf8(w.cadFile));
  CheckOnly(d, kIoAlignMode, 5, w.imageOverlayOverlaySetting);
  CheckOnly(d, kIoCentreMode, 3, w.overlayReferencePointSelector);
  CheckOnly(d, kIoPositionOutput, 3, w.angleOverlaySetting);
  Check(d, kIoDisplayResult, w.imageOverlayDisplayResult == 1);
  Check(d, kIoKeep, w.keepAllOffsetsAndSettings == 1);
  const int kind = ToleranceKind(w);
  Show(d, kIoMaxValue, kind, w.angleOverlayMaximum);
  Show(d, kIoNomValue, kind, w.angleOverlayNominal);
  Show(d, kIoMinValue, kind, w.angleOverlayMinimum);
  Show(d, kIoUserX, kKindLength, w.referenceXOffset);
  Show(d, kIoUserY, kKindLength, w.referenceYOffset);
  ShowGroup(d, kMove);
  ShowGroup(d, kSet);
  st.dialog = d;
  WriteToleranceCaptions(d);
  // The triggers are edited as a separate copy, because part of them lies in the record's shared
  // settings and not in the overlay settings that work holds.
  st.outputs = ProgTbxStep_ReadOutputs(step.settings.shared.resultTriggers, w, kImageOverlayOutputs);
  Check(d, kIoAlignList + kIoListUse, w.set1UseMultipleImages == 1);
  Check(d, kIoPassFailList + kIoListUse, w.set2UseMultipleImages == 1);
  ShowList(d, kAlignList);
  ShowList(d, kPassFailList);
  ProgTbxStep_UpdateImageOverlayDialogControls(d);
}

// Returns 0 so that a store function can refuse and report in one statement. The edges and
// pass/fail dialogs stay open on that 0, leaving the user's entries to be corrected.
int Refuse(plat::Window* d, const char* text) {
  App_MessageBox(d, text, "ERROR!", plat::kMbOk);
  return 0;
}

// Gathers the result from two sources: the working copy for radios, lists and sub-dialog settings,
// and the controls for texts and the remaining check boxes. It returns 1 when all is written and 0
// after a refusal. A new setting must be added here as well as in Open, or edits to it are lost.
int Store(plat::Window* d) {
  ProgTbxStepRecord& step = ProgTbxStep_SettingsRecord();
  StepOverlaySettings& r = step.settings.overlay;
  const StepOverlaySettings& w = S().work;
  // The limit counts UTF-16 units, so the cut comes after the conversion from UTF-8. Trimming
  // follows, so that a name left empty by it is caught by the check below.
  std::u16string name = Utf8ToUtf16(plat::GetDlgItemText(d, kIoCadFile)).substr(0, kIoCadNameLimit);
  String_TrimW(name);
  // A step that reads no file could only fail at every run.
  if (w.imageOverlayOperationSelector == kIoReadCad && name.empty())
    return Refuse(d, "Please enter the name of the CAD file to read.");
  // What is written before the tolerances are checked stays written when
  // they are refused.
  r.autoPassFailEdgeThreshold0255 = w.autoPassFailEdgeThreshold0255;
  r.setAutoPassFailEdgeThreshold = w.setAutoPassFailEdgeThreshold;
  r.setEdgeSearchRange = w.setEdgeSearchRange;
  r.searchRangeFactor = w.searchRangeFactor;
  r.afterAutoAlignRotationRotatePartBy = w.afterAutoAlignRotationRotatePartBy;
  r.afterAutoAlignRotationRotateOverlaySetting = w.afterAutoAlignRotationRotateOverlaySetting;
  r.overlayReferencePointSelector = w.overlayReferencePointSelector;
  r.imageOverlayOperationSelector = w.imageOverlayOperationSelector;
  r.imageOverlayOverlaySetting = w.imageOverlayOverlaySetting;
  r.cadFile = name;
  r.imageOverlayDisplayResult = Checked(d, kIoDisplayResult) ? 1 : 0;
  // These flags are not tracked in the working copy while the dialog is open, so the check boxes
  // are their only source. The same holds for "Display result" and "Keep all offsets and
  // settings".
  for (const ValueGroup* g : {&kMove, &kSet})
    for (int c = 0; c < 3; ++c) r.*g->flag[c] = Checked(d, g->base + kCheckOf[c]) ? 1 : 0;
  r.angleOverlaySetting = w.angleOverlaySetting;

  const int kind = ToleranceKind(w);
  const float maximum = Typed(d, kIoMaxValue, kind), nominal = Typed(d, kIoNomValue, kind),
              minimum = Typed(d, kIoMinValue, kind);
  // Requires minimum <= nominal <= maximum, with equal values allowed, so three zeros pass. A
  // maximum of 5 with a nominal of 6 is refused. The check runs for every operation, even those
  // for which the tolerance fields are disabled.
  if (maximum < minimum || nominal < minimum || maximum < nominal) return Refuse(d, "Error: invalid tolerance values");

  r.angleOverlayMaximum = maximum, r.angleOverlayNominal = nominal, r.angleOverlayMinimum = minimum;
  // Numeric fields are reread from their text even when nobody changed them, so the record
  // receives what the text parses to and not the number Open loaded.
  r.referenceXOffset = Typed(d, kIoUserX, kKindLength);
  r.referenceYOffset = Typed(d, kIoUserY, kKindLength);
  for (const ValueGroup* g : {&kMove, &kSet})
    for (int c = 0; c < 3; ++c) r.*g->value[c] = Typed(d, g->base + kCheckOf[c] + 1, ComponentKind(c));
  r.keepAllOffsetsAndSettings = Checked(d, kIoKeep) ? 1 : 0;
  // Comes after the tolerance check, so a refused entry leaves the record's output triggers as
  // they were.
  ProgTbxStep_WriteOutputs(S().outputs, step.settings.shared.resultTriggers, r, kImageOverlayOutputs);
  r.set1UseMultipleImages = w.set1UseMultipleImages, r.set1NumberImages = w.set1NumberImages;
  r.set1ImageBuffers = w.set1ImageBuffers;
  r.set2UseMultipleImages = w.set2UseMultipleImages, r.set2NumberImages = w.set2NumberImages;
  r.set2ImageBuffers = w.set2ImageBuffers;
  // This and the next four members are set by the edges sub-dialog's OK. If it was never opened,
  // or was cancelled, they still hold what Open loaded.
  r.outputEdgePositionsCsvFile = w.outputEdgePositionsCsvFile;
  r.csvOutputFile = w.csvOutputFile;
  r.appendDateAndTimeFileName = w.appendDateAndTimeFileName;
  r.useStringVariableFileName = w.useStringVariableFileName;
  r.stringVariableNumber = w.stringVariableNumber;
  return 1;
}

// Keeps the trailing separator: "a/b.dxf" gives "a/". A bare file name gives an empty string,
// which BrowseCad in turn takes as the default drawings folder.
std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void BrowseCad(plat::Window* d) {
  DialogState& st = S();
  plat::FileDialogRecord f;
  f.owner = d;
  f.title = "Open a CAD file";
  f.filter = "DXF files (*.DXF)|*.dxf|All files (*.*)|*.*|";
  f.filterIndex = st.cadFilterIndex;
  f.initialDir = st.cadFolder.empty() ? App_Folders().overlayDrawings : st.cadFolder;
  f.flags = plat::kOfnExplorer | plat::kOfnPathMustExist | plat::kOfnNoNetworkButton | plat::kOfnHideReadOnly;
  // Cancelling leaves the name field and the remembered folder and filter alone.
  if (!plat::GetOpenFileName(f)) return;
  // Cut to the same limit Store uses, so the field already shows the name that will be kept. The
  // folder below is taken from the full path, not from the cut one.
  std::u16string path = Utf8ToUtf16(f.fileName).substr(0, kIoCadNameLimit);
  plat::SetDlgItemText(d, kIoCadFile, Utf16ToUtf8(path));
  st.cadFilterIndex = f.filterIndex;
  st.cadFolder = FolderOf(f.fileName);
}

int ShowAutoAlignSettings(plat::Window* owner);
int ShowEdgesOutputSettings(plat::Window* owner);
int ShowPassFailSettings(plat::Window* owner);

// Handles ids in three stages: radio runs by range, then the Move and Set groups, then single
// controls. It returns 1 for an id it has dealt with. A new control's id must stay out of the
// radio ranges, as they are tested first.
int Command(plat::Window* d, int id) {
  StepOverlaySettings& w = S().work;
  if (id >= kIoOperationRadio && id < kIoOperationRadio + kIoOperationCount) {
    w.imageOverlayOperationSelector = id - kIoOperationRadio;
    CheckOnly(d, kIoOperationRadio, kIoOperationCount, w.imageOverlayOperationSelector);
    ProgTbxStep_UpdateImageOverlayDialogControls(d);
    return 1;
  }
  if (id >= kIoAlignMode && id < kIoAlignMode + 5) {
    // The align mode affects no other control, so unlike the operation and centre radios it needs
    // no enabling pass.
    w.imageOverlayOverlaySetting = id - kIoAlignMode;
    return 1;
  }
  if (id >= kIoCentreMode && id < kIoCentreMode + 3) {
    w.overlayReferencePointSelector = id - kIoCentreMode;
    ProgTbxStep_UpdateImageOverlayDialogControls(d);
    return 1;
  }
  if (id >= kIoPositionOutput && id < kIoPositionOutput + 3) {
    w.angleOverlaySetting = id - kIoPositionOutput;
    WriteToleranceCaptions(d);
    return 1;
  }
  for (const ValueGroup* g : {&kMove, &kSet}) {
    if (id == g->base + kIoCurrent) {
      ShowCurrentOffsets(d, *g);
      return 1;
    }
    for (int c = 0; c < 3; ++c)
      if (id == g->base + kCheckOf[c]) {
        // A tick only opens or closes the value field beside it; the flag itself is picked up by
        // Store.
        ProgTbxStep_UpdateImageOverlayDialogControls(d);
        return 1;
      }
  }
  switch (id) {
    case kIoAlignList + kIoListUse:
      w.set1UseMultipleImages = Checked(d, id) ? 1 : 0;
      ProgTbxStep_UpdateImageOverlayImageListControls(d);
      return 1;
    case kIoPassFailList + kIoListUse:
      w.set2UseMultipleImages = Checked(d, id) ? 1 : 0;
      ProgTbxStep_UpdateImageOverlayImageListControls(d);
      return 1;
    case kIoCurrentLocation: {
      const CadOverlayPlacement p = DXFOverlay_GetPlacement();
      plat::SetDlgItemText(d, kIoUserX, plat::FormatC("%g", static_cast<double>(p.userCentreX)));
      plat::SetDlgItemText(d, kIoUserY, plat::FormatC("%g", static_cast<double>(p.userCentreY)));
      return 1;
    }
    case kIoBrowse: BrowseCad(d); return 1;
    case kIoAdditional: ShowAutoAlignSettings(d); return 1;
    case kIoOutputEdges: ShowEdgesOutputSettings(d); return 1;
    case kIoModifyPassFailButton: ShowPassFailSettings(d); return 1;
    case kIoRegistrationButton: ProgTbxStep_EditRegistration(d, ProgTbxStep_SettingsRecord()); return 1;
    // Works on the copy that Open read, which Store writes back. The registration editor above is
    // handed the step record itself instead.
    case kIoOutputButton: ProgTbxStep_EditOutputs(d, S().outputs); return 1;
    // OK, Cancel and their "All" forms arrive here with the other ids not handled above. Store is
    // passed along as the function that saves the dialog.
    default: return ProgTbxStep_FinishSettingsDialog(d, id, Store);
  }
}

std::intptr_t OverlayProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: Open(d); return 1;
    case plat::kWmDestroy:
      // Cleared so that a later change of units does not write captions into a window that is
      // gone.
      S().dialog = nullptr;
      ProgTbxStep_ForgetSettingsDialog(d, S().memory);
      return 0;
    case plat::kWmNotify: {
      int id = 0;
      const int step = ProgTbxStep_SpinStep(lParam, &id);
      // A step of 0 means the notification did not come from an arrow, so it is left to default
      // handling.
      if (step == 0) return 0;
      if (!SpinList(d, kAlignList, id, step) && !SpinList(d, kPassFailList, id, step)) return 0;
      // A dialog procedure hands back a notification's result through this slot. The 1 stops the
      // arrow control from moving its own position, since the numbers are kept in the working
      // copy.
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmCommand: return Command(d, plat::LoWord(wParam));
    default: return 0;
  }
}

// ---- "Image Overlay - Auto Align Additional Settings" ----------------------------

std::intptr_t AutoAlignProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog:
      ProgTbxStep_PlaceSettingsDialog(d, S().alignMemory);
      Check(d, kIoTurnPart, S().work.afterAutoAlignRotationRotatePartBy == 1);
      Check(d, kIoTurnReverse, S().work.afterAutoAlignRotationRotateOverlaySetting == 1);
      // The reverse direction has meaning only when the part is turned at all, so its box follows
      // the first one, here and at each click.
      ProgTbxStep_EnableItem(d, kIoTurnReverse, Checked(d, kIoTurnPart));
      return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, S().alignMemory); return 0;
    case plat::kWmCommand: break;
    default: return 0;
  }
  switch (plat::LoWord(wParam)) {
    case kIoTurnPart: ProgTbxStep_EnableItem(d, kIoTurnReverse, Checked(d, kIoTurnPart)); return 1;
    // Reset changes the controls only. The working copy follows on OK, so Reset followed by Cancel
    // changes nothing.
    case kIoAlignReset:
      Check(d, kIoTurnPart, false);
      Check(d, kIoTurnReverse, false);
      ProgTbxStep_EnableItem(d, kIoTurnReverse, false);
      return 1;
    case plat::kIdOk:
      S().work.afterAutoAlignRotationRotatePartBy = Checked(d, kIoTurnPart) ? 1 : 0;
      // The tick is stored even while the box is disabled, so it is still there when turning the
      // part is switched on again.
      S().work.afterAutoAlignRotationRotateOverlaySetting = Checked(d, kIoTurnReverse) ? 1 : 0;
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
    default: return 0;
  }
}

// Blocks until the dialog ends and returns 1 for OK or 0 for Cancel. Command ignores the result,
// because OK has already updated the working copy.
int ShowAutoAlignSettings(plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(App_Instance(), kImageOverlayAutoAlignDialog, owner, &AutoAlignProc));
}

// ---- "Image Overlay - Output Auto-Pass/Fail Entities Edges Settings" --------------

void ProgTbxStep_ShowImageOverlayEdgesOutputCaption(plat::Window* d) {
  // With a string variable supplying the file name, the same text field holds just the directory,
  // and the caption says so.
  plat::SetDlgItemText(d, kIoEdgesFileLabel,
                       Checked(d, kIoEdgesUseVariable) ? "Output Directory:" : "Output File Name:");
}

void ProgTbxStep_UpdateImageOverlayEdgesOutputControls(plat::Window* d) {
  const bool on = Checked(d, kIoEdgesOutput);
  for (int id : {kIoEdgesFileLabel, kIoEdgesFile, kIoEdgesBrowse, kIoEdgesUseVariable, kIoEdgesAppendTime})
    ProgTbxStep_EnableItem(d, id, on);
  // The variable's number needs both boxes ticked: output on, and the name taken from a variable.
  const bool variable = on && Checked(d, kIoEdgesUseVariable);
  ProgTbxStep_EnableItem(d, kIoEdgesVariable, variable);
  ProgTbxStep_EnableItem(d, kIoEdgesVariableSpin, variable);
  ProgTbxStep_ShowImageOverlayEdgesOutputCaption(d);
}

bool EndsInSeparator(const std::string& text) { return !text.empty() && (text.back() == '/' || text.back() == '\\'); }

// Serves both the first display and Reset, so both go through the same clamping and enabling. The
// variable number is held to 1 to 20, and a stored 0 shows as 1.
void ShowEdges(plat::Window* d, int output, const std::string& file, int useVariable, int variable, int append) {
  Check(d, kIoEdgesOutput, output == 1);
  plat::SetDlgItemText(d, kIoEdgesFile, file);
  Check(d, kIoEdgesUseVariable, useVariable == 1);
  plat::SetDlgItemInt(d, kIoEdgesVariable, std::clamp(variable, 1, 20), true);
  Check(d, kIoEdgesAppendTime, append == 1);
  ProgTbxStep_UpdateImageOverlayEdgesOutputControls(d);
}

void BrowseEdges(plat::Window* d) {
  DialogState& st = S();
  plat::FileDialogRecord f;
  f.owner = d;
  f.title = "Output File Name:";
  f.filter = "CSV files (*.CSV)|*.csv|";
  f.filterIndex = st.edgesFilterIndex;
  f.initialDir = st.edgesFolder;
  f.flags = plat::kOfnHideReadOnly;
  if (!plat::GetOpenFileName(f)) return;
  st.edgesFilterIndex = f.filterIndex;
  st.edgesFolder = FolderOf(f.fileName);
  // Puts the picked file's folder, with its separator, into the field when a variable names the
  // file, and the full path otherwise.
  plat::SetDlgItemText(d, kIoEdgesFile, Checked(d, kIoEdgesUseVariable) ? st.edgesFolder : f.fileName);
}

// Checks everything before writing, so a refusal leaves the working copy unchanged.
int StoreEdges(plat::Window* d) {
  std::string text = plat::GetDlgItemText(d, kIoEdgesFile).substr(0, kEdgeFileRoom);
  String_Trim(text);
  const bool variable = Checked(d, kIoEdgesUseVariable), output = Checked(d, kIoEdgesOutput);
  if (variable) {
    // Makes a directory end in a separator, so that "out" becomes "out/". An empty directory stays
    // empty, and text that already fills the room is left alone so that it can't grow past it.
    if (!text.empty() && text.size() < kEdgeFileRoom && !EndsInSeparator(text)) text += '/';
  } else if (output) {
    // A name is demanded only while output is on; with both boxes off, the text is kept just as it
    // stands.
    if (text.empty()) return Refuse(d, "Please enter a .csv filename for output.");
    std::string extension;
    int length = 0;
    // Adds the extension instead of replacing one: "edges" becomes "edges.CSV", and a name with
    // some other extension keeps it in front of the new one.
    if (App_GetFileExtensionCode(text, &extension, &length) != kCsvExtension) text += ".CSV";
  }
  StepOverlaySettings& w = S().work;
  w.outputEdgePositionsCsvFile = output ? 1 : 0;
  w.csvOutputFile = text;
  w.useStringVariableFileName = variable ? 1 : 0;
  w.stringVariableNumber = std::clamp(plat::GetDlgItemInt(d, kIoEdgesVariable, nullptr, true), 1, 20);
  w.appendDateAndTimeFileName = Checked(d, kIoEdgesAppendTime) ? 1 : 0;
  return 1;
}

std::intptr_t EdgesProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      ProgTbxStep_PlaceSettingsDialog(d, S().edgesMemory);
      const StepOverlaySettings& w = S().work;
      ShowEdges(d, w.outputEdgePositionsCsvFile, w.csvOutputFile, w.useStringVariableFileName, w.stringVariableNumber,
                w.appendDateAndTimeFileName);
      return 1;
    }
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, S().edgesMemory); return 0;
    case plat::kWmNotify: {
      int id = 0;
      const int step = ProgTbxStep_SpinStep(lParam, &id);
      if (step == 0 || id != kIoEdgesVariableSpin) return 0;
      // Unlike the image lists, the variable number lives in its read-only field until OK, so each
      // step reads it back from there.
      const int n = plat::GetDlgItemInt(d, kIoEdgesVariable, nullptr, true);
      plat::SetDlgItemInt(d, kIoEdgesVariable, std::clamp(n + step, 1, 20), true);
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  switch (plat::LoWord(wParam)) {
    case kIoEdgesOutput: ProgTbxStep_UpdateImageOverlayEdgesOutputControls(d); return 1;
    case kIoEdgesUseVariable:
      if (Checked(d, kIoEdgesUseVariable)) {
        const std::string text = plat::GetDlgItemText(d, kIoEdgesFile);
        // Drops the file name when the field turns into a directory: "out/edges.csv" becomes
        // "out/", and a bare "edges.csv" becomes empty. Clearing the box again does not bring the
        // name back.
        if (!EndsInSeparator(text)) plat::SetDlgItemText(d, kIoEdgesFile, FolderOf(text));
      }
      ProgTbxStep_UpdateImageOverlayEdgesOutputControls(d);
      return 1;
    case kIoEdgesBrowse: BrowseEdges(d); return 1;
    // The defaults are no output, no file, no variable, variable number 1 and no date or time.
    // They reach the working copy only through OK.
    case kIoEdgesReset: ShowEdges(d, 0, "", 0, 1, 0); return 1;
    case kIoEdgesHelp: return 1;
    case plat::kIdOk:
      if (StoreEdges(d)) plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
    default: return 0;
  }
}

int ShowEdgesOutputSettings(plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(App_Instance(), kImageOverlayEdgesDialog, owner, &EdgesProc));
}

// ---- "Modify Auto Pass/Fail Settings" ---------------------------------------------

void ProgTbxStep_UpdateImageOverlayAutoPassFailControls(plat::Window* d) {
  // The two settings are independent; each box governs only its own fields.
  const bool threshold = Checked(d, kIoSetThreshold), range = Checked(d, kIoSetRange);
  for (int id : {kIoThresholdLabel, kIoThreshold, kIoThresholdSpin}) ProgTbxStep_EnableItem(d, id, threshold);
  for (int id : {kIoRangeLabel, kIoRange}) ProgTbxStep_EnableItem(d, id, range);
}

void ShowPassFail(plat::Window* d, int setThreshold, float threshold, int setRange, float range) {
  Check(d, kIoSetThreshold, setThreshold == 1);
  plat::SetDlgItemText(d, kIoThreshold, plat::FormatC("%f", static_cast<double>(threshold)));
  Check(d, kIoSetRange, setRange == 1);
  // The range is shown with two decimals and OK stores the shown text, so a loaded 1.256 becomes
  // 1.26 even if it was not edited.
  plat::SetDlgItemText(d, kIoRange, plat::FormatC("%.2f", static_cast<double>(range)));
  ProgTbxStep_UpdateImageOverlayAutoPassFailControls(d);
}

// Both values are checked even while their flags are off.
int StorePassFail(plat::Window* d) {
  StepOverlaySettings& w = S().work;
  // Each item goes into the working copy as soon as it is accepted. When the range is refused, the
  // threshold and both flags have therefore been written already.
  w.setAutoPassFailEdgeThreshold = Checked(d, kIoSetThreshold) ? 1 : 0;
  const std::string threshold = plat::GetDlgItemText(d, kIoThreshold).substr(0, kThresholdRoom);
  const double t = plat::AtofC(threshold.c_str());
  // Both ends are allowed, so 0 and 255 pass. The field can be typed into, so the limit on the
  // arrow would not be enough.
  if (t < 0 || t > 255) return Refuse(d, "Invalid Auto Pass/Fail Edge Threshold value");
  w.autoPassFailEdgeThreshold0255 = static_cast<float>(t);
  w.setEdgeSearchRange = Checked(d, kIoSetRange) ? 1 : 0;
  const double range = plat::AtofC(plat::GetDlgItemText(d, kIoRange).c_str());
  // Exactly 1.0 is refused, while 1.01 is accepted.
  if (range <= 1.0) return Refuse(d, "Invalid search range factor (must be greater than 1.0).");
  w.searchRangeFactor = static_cast<float>(range);
  return 1;
}

std::intptr_t PassFailProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      ProgTbxStep_PlaceSettingsDialog(d, S().passFailMemory);
      const StepOverlaySettings& w = S().work;
      ShowPassFail(d, w.setAutoPassFailEdgeThreshold, w.autoPassFailEdgeThreshold0255, w.setEdgeSearchRange,
                   w.searchRangeFactor);
      return 1;
    }
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, S().passFailMemory); return 0;
    case plat::kWmNotify: {
      int id = 0;
      const int step = ProgTbxStep_SpinStep(lParam, &id);
      if (step == 0 || id != kIoThresholdSpin) return 0;
      // Drops the fraction before stepping: from 99.7, one step up gives 100.0 and one step down
      // 98.0. The result is held to 0 to 255.
      const int t = static_cast<int>(plat::AtofC(plat::GetDlgItemText(d, kIoThreshold).c_str()));
      plat::SetDlgItemText(d, kIoThreshold, plat::FormatC("%.1f", static_cast<double>(std::clamp(t + step, 0, 255))));
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmCommand: break;
    default: return 0;
  }
  switch (plat::LoWord(wParam)) {
    case kIoSetThreshold:
    case kIoSetRange: ProgTbxStep_UpdateImageOverlayAutoPassFailControls(d); return 1;
    // Returns both flags to off, the threshold to 100 and the range to 2.0. Only the controls
    // change until OK.
    case kIoPassFailReset: ShowPassFail(d, 0, 100.0f, 0, 2.0f); return 1;
    case plat::kIdOk:
      if (StorePassFail(d)) plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
    default: return 0;
  }
}

int ShowPassFailSettings(plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(App_Instance(), kImageOverlayPassFailDialog, owner, &PassFailProc));
}

// ---- templates -----------------------------------------------------------------------

std::vector<plat::DialogItem> ListItems(int base, int x, int y, const char* label) {
  using namespace plat;
  // The ids must follow the kIoList offsets, as EnableList and SpinList find the controls by them.
  // The three number fields are read-only, so the arrows are the only way to change them and
  // SpinList's clamping covers every input.
  return {CheckBox(base + kIoListUse, label, x, y, 100, 10),
          LeftText(base + kIoListCountLabel, "Number of images:", x + 8, y + 14, 70, 10),
          EditBox(base + kIoListCount, "", x + 80, y + 12, 24, 12, kEsReadOnly),
          UpDown(base + kIoListCountSpin, x + 104, y + 12, 10, 12),
          LeftText(base + kIoListImageLabel, "Image No.:", x + 8, y + 28, 70, 10),
          EditBox(base + kIoListImage, "", x + 80, y + 26, 24, 12, kEsReadOnly),
          UpDown(base + kIoListImageSpin, x + 104, y + 26, 10, 12),
          LeftText(base + kIoListBufferLabel, "Is Image Buffer #:", x + 8, y + 42, 70, 10),
          EditBox(base + kIoListBuffer, "", x + 80, y + 40, 24, 12, kEsReadOnly),
          UpDown(base + kIoListBufferSpin, x + 104, y + 40, 10, 12)};
}

std::vector<plat::DialogItem> ValueItems(int base, int x, int y) {
  using namespace plat;
  // The check box texts stand in until ShowGroup replaces them with the component and its unit,
  // hence the width of 80.
  return {PushButton(base + kIoCurrent, "Current Offsets", x, y, 70, 14),
          CheckBox(base + kIoCheckX, "X:", x, y + 18, 80, 10), EditBox(base + kIoValueX, "", x + 82, y + 16, 60, 12),
          CheckBox(base + kIoCheckY, "Y:", x, y + 32, 80, 10), EditBox(base + kIoValueY, "", x + 82, y + 30, 60, 12),
          CheckBox(base + kIoCheckAngle, "Angle:", x, y + 46, 80, 10),
          EditBox(base + kIoValueAngle, "", x + 82, y + 44, 60, 12)};
}

}  // namespace

int ProgTbxStep_ShowImageOverlaySettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kImageOverlayDialog, owner, &OverlayProc));
}

// For use when the units change while the dialog may be open; with the dialog closed it does
// nothing. The numbers already in the fields are not converted.
void ProgTbxStep_UpdateImageOverlayToleranceCaptions() {
  if (S().dialog != nullptr) WriteToleranceCaptions(S().dialog);
}

void ImageSteps_RegisterImageOverlayTemplates() {
  using namespace plat;
  // Indexed by operation, so the order is that of the stored selector. Entries 7 and 11 are empty
  // because push buttons beside those radios carry their captions.
  constexpr const char* kOperations[kIoOperationCount] = {
      "Read-in CAD File Overlay", "Auto-Align",  "Mirror Overlay",        "Reset",
      "Center",                   "Move Overlay Position", "Set center of rotation", "",
      "Auto-Pass/Fail",           "Set Crosshair Overlay", "Remove Overlay",        "",
      "Set Overlay Current Position", "Output Overlay Current Position", "Fit"};
  std::vector<DialogItem> items;
  // Radio op sits at 8 + 14 * op, so operation 7 is at 106 and 11 at 162. The two without text are
  // 12 wide to leave room for their buttons, and the group style on the first one starts the radio
  // group.
  for (int op = 0; op < kIoOperationCount; ++op)
    items.push_back(RadioButton(kIoOperationRadio + op, kOperations[op], 8, 8 + 14 * op, op == 7 || op == 11 ? 12 : 130,
                                10, op == 0 ? kWsGroup : 0u));
  // The first two buttons stand at 104 and 160, level with the captionless radios. Frames that are
  // never addressed have the id -1, but the tolerance frame has a real one because it is enabled
  // and disabled. The maximum, nominal and minimum labels are blank until WriteToleranceCaptions
  // fills them.
  const std::vector<DialogItem> fixed = {
      PushButton(kIoRegistrationButton, "Registration", 22, 104, 70, 12),
      PushButton(kIoModifyPassFailButton, "Modify Auto Pass/Fail Settings", 22, 160, 116, 12),
      CheckBox(kIoDisplayResult, "Display result", 8, 222, 100, 10),
      LeftText(kIoCadLabel, "CAD File name:", 150, 8, 60, 10), EditBox(kIoCadFile, "", 150, 20, 262, 12),
      PushButton(kIoBrowse, "Browse", 416, 19, 46, 14),
      CheckBox(kIoKeep, "Keep all offsets and settings", 150, 36, 140, 10),
      GroupBox(-1, "Auto-Align", 150, 50, 280, 80),
      RadioButton(kIoAlignMode + 0, "XY only", 156, 62, 70, 10, kWsGroup),
      RadioButton(kIoAlignMode + 1, "XY and rotation", 156, 74, 70, 10),
      RadioButton(kIoAlignMode + 2, "Rotation only", 156, 86, 70, 10),
      RadioButton(kIoAlignMode + 3, "X only", 156, 98, 70, 10),
      RadioButton(kIoAlignMode + 4, "Y only", 156, 110, 70, 10),
      PushButton(kIoAdditional, "Additional Settings", 230, 108, 66, 14),
      GroupBox(-1, "Move Overlay Position", 150, 134, 156, 80),
      GroupBox(-1, "Set Overlay Current Position", 310, 134, 156, 80),
      GroupBox(-1, "Center of rotation", 472, 8, 124, 100),
      RadioButton(kIoCentreMode + 0, "Drawing (0,0)", 478, 20, 100, 10, kWsGroup),
      RadioButton(kIoCentreMode + 1, "Center of Drawing", 478, 32, 100, 10),
      RadioButton(kIoCentreMode + 2, "User-specified", 478, 44, 100, 10),
      LeftText(kIoUserXLabel, "X:", 484, 58, 12, 10), EditBox(kIoUserX, "", 498, 56, 60, 12),
      LeftText(kIoUserYLabel, "Y:", 484, 72, 12, 10), EditBox(kIoUserY, "", 498, 70, 60, 12),
      PushButton(kIoCurrentLocation, "Current Location", 498, 86, 70, 14),
      GroupBox(-1, "Auto-Pass/Fail", 472, 112, 124, 100), PushButton(kIoOutputButton, "Output", 478, 124, 50, 14),
      PushButton(kIoOutputEdges, "Output Edges", 532, 124, 58, 14),
      GroupBox(-1, "Output Overlay Current Position", 150, 218, 300, 78),
      RadioButton(kIoPositionOutput + 0, "X", 156, 230, 30, 10, kWsGroup),
      RadioButton(kIoPositionOutput + 1, "Y", 190, 230, 30, 10),
      RadioButton(kIoPositionOutput + 2, "Angle", 224, 230, 40, 10),
      GroupBox(kIoToleranceGroup, "Position Tolerance", 156, 242, 288, 50),
      LeftText(kIoMaxLabel, "", 162, 254, 120, 10), EditBox(kIoMaxValue, "", 290, 252, 80, 12),
      LeftText(kIoNomLabel, "", 162, 266, 120, 10), EditBox(kIoNomValue, "", 290, 264, 80, 12),
      LeftText(kIoMinLabel, "", 162, 278, 120, 10), EditBox(kIoMinValue, "", 290, 276, 80, 12),
      DefaultButton(kIdOk, "OK", 8, 302, 52, 14, kWsGroup), PushButton(kStepOkAll, "OK All", 68, 302, 52, 14),
      PushButton(kIdCancel, "Cancel", 128, 302, 52, 14), PushButton(kStepCancelAll, "Cancel All", 188, 302, 52, 14)};
  items.insert(items.end(), fixed.begin(), fixed.end());
  // Each helper is called with a group's base id and position, so both groups and both lists get
  // the same layout and the same id offsets.
  for (const auto& part : {ValueItems(kIoMoveGroup, 156, 146), ValueItems(kIoSetGroup, 316, 146),
                           ListItems(kIoAlignList, 302, 60, "Use multiple images"),
                           ListItems(kIoPassFailList, 478, 142, "Use multiple images")})
    items.insert(items.end(), part.begin(), part.end());
  // Moves the items out, so anything to be added to the main dialog must be appended before this
  // call.
  RegisterDialogTemplate(kImageOverlayDialog,
                         ModalDialogTemplate("Image Overlay Settings", 604, 322, std::move(items)));

  RegisterDialogTemplate(
      kImageOverlayAutoAlignDialog,
      ModalDialogTemplate(
          "Image Overlay - Auto Align Additional Settings", 300, 70,
          {CheckBox(kIoTurnPart, "Following an Auto-Align with Rotation, rotate the part by the overlay's angle result",
                    8, 8, 284, 10),
           CheckBox(kIoTurnReverse, "Rotate the part in the reverse direction of the result's offset", 20, 24, 272, 10),
           DefaultButton(kIdOk, "OK", 8, 48, 52, 14, kWsGroup), PushButton(kIoAlignReset, "Reset", 68, 48, 52, 14),
           PushButton(kIdCancel, "Cancel", 128, 48, 52, 14)}));

  // The variable number is read-only and changed by its arrow, which keeps it within 1 to 20.
  RegisterDialogTemplate(
      kImageOverlayEdgesDialog,
      ModalDialogTemplate(
          "Image Overlay - Output Auto-Pass/Fail Entities Edges Settings", 300, 120,
          {CheckBox(kIoEdgesOutput, "Output Auto-Pass/Fail Field-of-View Entity Edge Positions to .CSV file", 8, 8,
                    284, 10),
           LeftText(kIoEdgesFileLabel, "Output File Name:", 8, 24, 80, 10), EditBox(kIoEdgesFile, "", 8, 36, 230, 12),
           PushButton(kIoEdgesBrowse, "Browse", 242, 35, 50, 14),
           CheckBox(kIoEdgesUseVariable, "Use String Variable as the filename", 8, 54, 150, 10),
           EditBox(kIoEdgesVariable, "", 160, 52, 24, 12, kEsReadOnly), UpDown(kIoEdgesVariableSpin, 184, 52, 10, 12),
           CheckBox(kIoEdgesAppendTime, "Append Date/Time to end of filename", 8, 70, 150, 10),
           DefaultButton(kIdOk, "OK", 8, 98, 52, 14, kWsGroup), PushButton(kIoEdgesReset, "Reset", 68, 98, 52, 14),
           PushButton(kIdCancel, "Cancel", 128, 98, 52, 14), PushButton(kIoEdgesHelp, "Help", 188, 98, 52, 14)}));

  // Both value fields accept free typing, which is why StorePassFail checks their ranges on OK.
  RegisterDialogTemplate(
      kImageOverlayPassFailDialog,
      ModalDialogTemplate(
          "Modify Auto Pass/Fail Settings", 240, 110,
          {CheckBox(kIoSetThreshold, "Set Auto Pass/Fail Edge Threshold", 8, 8, 150, 10),
           LeftText(kIoThresholdLabel, "Edge Threshold (0-255):", 20, 24, 90, 10),
           EditBox(kIoThreshold, "", 112, 22, 60, 12), UpDown(kIoThresholdSpin, 172, 22, 10, 12),
           CheckBox(kIoSetRange, "Set Edge Search Range", 8, 42, 150, 10),
           LeftText(kIoRangeLabel, "Edge search range:\n(multiple of the tolerance range)", 20, 54, 150, 26),
           EditBox(kIoRange, "", 174, 58, 56, 12), DefaultButton(kIdOk, "OK", 8, 88, 52, 14, kWsGroup),
           PushButton(kIoPassFailReset, "Reset", 68, 88, 52, 14), PushButton(kIdCancel, "Cancel", 128, 88, 52, 14)}));
}

}  // namespace app
