// The settings dialogs of the three pattern-matching kinds, one procedure
// for all three driven by the kind's control table: the pattern rectangle
// and the search area drawn on the main image, the matcher's parameters,
// the datum, outputs and COM transmission. OK stores each group of values
// as soon as it has passed its check, so a later refusal keeps the groups
// before it; unless the stored pattern is kept, OK cuts the pattern
// rectangle out of the current image as the step's new pattern.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "common/strings.h"
#include "display/display.h"
#include "imagesteps/pattern_ids.h"
#include "imagesteps/pattern_matching.h"
#include "imagesteps/pattern_settings.h"
#include "imagesteps/roi_dialog.h"
#include "imagesteps/step_hooks.h"
#include "imagesteps/templates.h"
#include "nxr/drawing.h"
#include "nxr/enhance.h"
#include "nxr/image.h"
#include "nxr/pixels.h"
#include "nxr/transforms.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "settings/general_preferences.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Runs the settings dialogs of the pattern-matching step kinds, with one static state per kind
// that the dialog procedure, the preview and the mouse hook share. Opening a dialog reads the step
// record into that state; controls, arrows and mouse then change the state, and the preview draws
// from it. OK runs the checks in a fixed order, each writing its own values to the record, then
// cuts the pattern image and stores the rest. The templates are built from the same control
// tables, in which an id of 0 means that the kind lacks the control, so code using those ids must
// allow for 0.
constexpr int kMaxDatum = 500;
// The values index the label, field and arrow arrays of the control tables, and the captions in
// RegisterTemplate follow the same order, so a change here has to be made in those places too.
enum Side : int { kLeft, kRight, kBottom, kTop };  // the order of the fields

// What one kind's dialog keeps while it is open and between openings. The rectangles are held
// apart from the working settings, so that arrows and mouse can move them without touching the
// step record before OK.
struct DialogState {
  StepDialogMemory memory;
  plat::Window* dialog = nullptr;
  PatternSettings working;  // outputs, flags and transmission until OK
  PatternRect rects[2];     // pattern, search area
  int which = 0;            // the rectangle "Set" draws
  // While this is armed, its corners rather than rects[which] are what the preview draws; see
  // Working.
  StepRoiEdit edit;
  float cutoff = 0.3f;      // the edge-map preview's minimum edge magnitude
  // Nonzero while SetText writes a field, so that the change notice this causes is not taken for
  // typing.
  int filling = 0;
};

// The states are function statics, so the hooks and the preview can reach them without a window. A
// kind that is neither of the two tested gets the first state, as it gets the first control table
// in C.
DialogState& S(int kind) {
  static DialogState fb, ngc, fastFb;
  return kind == kStepNgcPatternMatching ? ngc : kind == kStepFastFbPatternMatching ? fastFb : fb;
}

const PatternControls& C(int kind) {
  return kind == kStepNgcPatternMatching ? kNgcControls
         : kind == kStepFastFbPatternMatching ? kFastFbControls
                                              : kFbControls;
}

// StoreSettings is handed only a window, so the kind is found by the window each state has
// recorded. The result is 0 when no state holds this window.
int KindOfDialog(plat::Window* d) {
  for (int kind : {kStepFbPatternMatching, kStepNgcPatternMatching, kStepFastFbPatternMatching})
    if (S(kind).dialog == d) return kind;
  return 0;
}

void Error(plat::Window* d, const std::string& text) { App_MessageBox(d, text.c_str(), "ERROR!", plat::kMbOk); }

std::string FieldText(plat::Window* d, int id, size_t limit = 1024) {
  return plat::GetDlgItemText(d, id).substr(0, limit);
}
// Text that does not start with a number reads as 0, because atoi reports no error; the range
// checks after it decide whether 0 is acceptable.
int Integer(plat::Window* d, int id, size_t limit = 1024) { return std::atoi(FieldText(d, id, limit).c_str()); }
float Real(plat::Window* d, int id) { return static_cast<float>(plat::AtofC(FieldText(d, id).c_str())); }

void SetText(plat::Window* d, int kind, int id, const std::string& text) {
  if (id == 0) return;
  // An edit control sends its change notice during the call that sets the text, so the flag has to
  // be up before the call and down right after it. Without it, showing a stored 0.12345 as "0.123"
  // would feed the rounded 0.123 back into the preview's cutoff.
  S(kind).filling = 1;
  plat::SetDlgItemText(d, id, text);
  S(kind).filling = 0;
}

void Enable(plat::Window* d, int id, bool on) {
  // Callers pass table ids straight in, so controls that this kind lacks drop out here.
  if (id == 0) return;
  if (plat::Window* c = plat::GetDlgItem(d, id)) plat::EnableWindow(c, on);
}

// Returns a reference, so that arrows can change a side through it; kTop is what falls to the
// default case.
int& SideOf(PatternRect& r, int side) {
  switch (side) {
    case kLeft: return r.left;
    case kRight: return r.right;
    case kBottom: return r.bottom;
    default: return r.top;
  }
}

// True only if the box is ticked and the step really holds a pattern image. The tick comes from
// the working copy, so the preview and the enabled controls follow it before OK.
bool ExistingInUse(int kind) {
  ImageBuffer** image = PatternMatching_PatternImage(ProgTbxStep_SettingsRecord(), kind);
  return image != nullptr && *image != nullptr && S(kind).working.useExisting == 1;
}

void ShowRects(plat::Window* d, int kind) {
  const PatternControls& c = C(kind);
  for (int side = kLeft; side <= kTop; ++side) {
    SetText(d, kind, c.patternFields[side], std::to_string(SideOf(S(kind).rects[0], side)));
    SetText(d, kind, c.searchFields[side], std::to_string(SideOf(S(kind).rects[1], side)));
  }
}

void NormaliseRects(plat::Window* d, int kind) {
  // The arrows and the mouse may leave opposite sides in either order, so the rectangles are
  // normalised before they are measured or stored, and the fields are rewritten to match.
  for (PatternRect& r : S(kind).rects) r = r.Normalised();
  ShowRects(d, kind);
}

void EnablePatternControls(plat::Window* d, int kind) {
  const PatternControls& c = C(kind);
  // With the stored pattern kept, the pattern rectangle has no effect, so its controls are greyed;
  // those of the search area are not touched.
  const bool on = !ExistingInUse(kind);
  Enable(d, c.patternGroup, on);
  for (int i = 0; i < 4; ++i) {
    Enable(d, c.patternLabels[i], on);
    Enable(d, c.patternFields[i], on);
    Enable(d, c.patternArrows[i], on);
  }
  Enable(d, c.patternSet, on);
  Enable(d, c.edgeMap, on);
}

// What "Set" disables until the rectangle is finished; OK, Cancel and their
// "All" forms stay, so the dialog may be closed meanwhile.
std::vector<int> DisabledWhileSetting(int kind) {
  const PatternControls& c = C(kind);
  std::vector<int> ids(std::begin(c.patternArrows), std::end(c.patternArrows));
  ids.insert(ids.end(), std::begin(c.searchArrows), std::end(c.searchArrows));
  ids.insert(ids.end(), {c.patternSet, c.searchSet, c.threshold, c.decimation, c.decimationArrow});
  // For this kind the list ends with the controls gathered so far; the others add their matching,
  // angle and output controls. Ids of 0 in the list do no harm, since Enable skips them.
  if (kind == kStepNgcPatternMatching) return ids;
  ids.insert(ids.end(), {c.direct, c.average, c.minimumEdge, c.degrees, c.degreesArrow, c.grayRange, c.grayRangeArrow,
                         c.angularResolution, c.angleFrom, c.angleTo, c.negative, c.proportional, c.uniform,
                         c.registration, c.output, c.manualAssist, c.datum, c.datumArrow});
  if (kind == kStepFastFbPatternMatching) ids.push_back(c.displayResult);
  return ids;
}

void EnableWhileSetting(plat::Window* d, int kind, bool on) {
  for (int id : DisabledWhileSetting(kind)) Enable(d, id, on);
  // The list holds the pattern's arrows and Set button, which the loop has just enabled. This
  // second pass greys them again if the existing pattern is in use.
  if (on) EnablePatternControls(d, kind);
}

// Takes 1 or 2 for the button to mark and 0 for neither, so a stored value outside the known
// choices leaves both clear.
void CheckRadio(plat::Window* d, int first, int second, int which) {
  if (first) plat::CheckDlgButton(d, first, which == 1 ? 1 : 0);
  if (second) plat::CheckDlgButton(d, second, which == 2 ? 1 : 0);
}

// Fills the dialog from the step record and drops whatever an earlier opening left in the working
// copy and the rectangles.
void Show(plat::Window* d, int kind) {
  const PatternControls& c = C(kind);
  DialogState& st = S(kind);
  const ProgTbxStepRecord& step = ProgTbxStep_SettingsRecord();
  st.working = PatternMatching_Read(step, kind);
  const PatternSettings& w = st.working;
  // From here on the rectangles live apart from the working copy. Its pattern and search members
  // keep the values read here, and OK takes the sides from rects.
  st.rects[0] = w.pattern;
  st.rects[1] = w.search;
  if (kind == kStepNgcPatternMatching) st.which = 0;
  // A "Set" left armed when the dialog last closed is given up.
  st.edit = StepRoiEdit{};
  SetText(d, kind, c.datum, std::to_string(w.datum));
  SetText(d, kind, c.decimation, std::to_string(w.decimation));
  SetText(d, kind, c.degrees, std::to_string(w.degreesForAveraging));
  SetText(d, kind, c.grayRange, std::to_string(w.grayscaleRange));
  SetText(d, kind, c.threshold, plat::FormatC("%.3f", w.threshold));
  // Takes the stored value in full, while the field shows it to three decimals; the filling flag
  // keeps the field from overwriting it.
  st.cutoff = w.minimumEdgeMagnitude;
  SetText(d, kind, c.minimumEdge, plat::FormatC("%.3f", w.minimumEdgeMagnitude));
  SetText(d, kind, c.angularResolution, plat::FormatC("%.1f", w.angularResolution));
  SetText(d, kind, c.angleFrom, plat::FormatC("%.1f", w.angleFrom));
  SetText(d, kind, c.angleTo, plat::FormatC("%.1f", w.angleTo));
  // Only a stored 1 ticks a box; other values show as clear, and ids of 0 are skipped.
  for (auto [id, value] : {std::pair{c.displayResult, w.displayResult}, std::pair{c.onlyOnPass, w.onlyDisplayOnPass},
                           std::pair{c.negative, w.optimizeNegative}, std::pair{c.manualAssist, w.manualAssist},
                           std::pair{c.useExisting, w.useExisting}, std::pair{c.edgeMap, w.edgeMap}})
    if (id) plat::CheckDlgButton(d, id, value == 1 ? 1 : 0);
  Enable(d, c.onlyOnPass, w.displayResult == 1);
  // Edge weighting 0 marks proportional and 1 uniform, whereas on the next line correlation kind 1
  // marks direct and 0 average, so the two mappings run opposite ways.
  CheckRadio(d, c.proportional, c.uniform, w.edgeWeighting == 0 ? 1 : w.edgeWeighting == 1 ? 2 : 0);
  CheckRadio(d, c.direct, c.average, w.correlationKind == 1 ? 1 : w.correlationKind == 0 ? 2 : 0);
  ImageBuffer** pattern = PatternMatching_PatternImage(ProgTbxStep_SettingsRecord(), kind);
  // The box can be used only if the step already holds a pattern image to keep.
  Enable(d, c.useExisting, pattern != nullptr && *pattern != nullptr);
  EnablePatternControls(d, kind);
  NormaliseRects(d, kind);
}

// ---- OK: each check, then its group stored ------------------------------------

struct Store {
  // The members are filled by position in StoreSettings, so their order matters. The record is
  // held by reference, and what Keep writes goes straight into the step.
  plat::Window* d;
  int kind;
  const PatternControls& c;
  ProgTbxStepRecord& step;

  // Each check reads the record afresh, changes its own values and writes it back. Starting from
  // the working copy instead would undo what the earlier checks have just stored.
  PatternSettings Stored() const { return PatternMatching_Read(step, kind); }
  void Keep(const PatternSettings& s) const {
    PatternMatching_Write(step, kind, s);
    // Set on each write, whether or not a value changed, and also when a later check refuses the
    // OK.
    ProgTbx_Program().unsaved = 1;
  }
  bool Fail(const std::string& text) const {
    Error(d, text);
    return false;
  }

  bool Rectangles() const {
    // Has to come before the size checks, which measure the sides as normalised, and before the
    // references below are read.
    NormaliseRects(d, kind);
    const PatternRect& p = S(kind).rects[0];
    const PatternRect& a = S(kind).rects[1];
    if (p.Width() < 5) return Fail("Pattern width is too small");
    if (p.Height() < 5) return Fail("Pattern height is too small");
    if (a.Width() < 5) return Fail("Search Area width is too small");
    if (a.Height() < 5) return Fail("Search Area height is too small");
    // Only a smaller search area is refused: one exactly as wide or as high as the pattern passes.
    if (a.Width() < p.Width()) return Fail("The Search Area width must be larger than the Pattern width.");
    if (a.Height() < p.Height()) return Fail("The Search Area height must be larger than the Pattern height.");
    PatternSettings s = Stored();
    s.pattern = p;
    s.search = a;
    Keep(s);
    return true;
  }
  bool Decimation() const {
    // An empty or non-numeric field reads as 0 and is therefore refused by the check below.
    const int decimation = Integer(d, c.decimation, 20);
    if (decimation < 1) return Fail("The decimation factor must be greater than or equal to 1.");
    PatternSettings s = Stored();
    s.decimation = decimation;
    Keep(s);
    return true;
  }
  bool Threshold() const {
    const float threshold = Real(d, c.threshold);
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too; testing for below 0 or above 1 would let it through.
    if (!(threshold >= 0.0f && threshold <= 1.0f))
      return Fail("The match threshold must be greater than or equal to 0.0\nand less than or equal to 1.0.");
    PatternSettings s = Stored();
    s.threshold = threshold;
    Keep(s);
    return true;
  }
  bool Degrees() const {
    const int degrees = Integer(d, c.degrees);
    // Both ends are allowed. An empty field reads as 0 and so passes.
    if (degrees < 0 || degrees > 179)
      return Fail(plat::FormatC("%s %d\n%s %d.", "The number of degrees for averaging must be greater than or equal to", 0,
                                "and less than or equal to", 179));
    PatternSettings s = Stored();
    s.degreesForAveraging = degrees;
    Keep(s);
    return true;
  }
  bool GrayscaleRange() const {
    const int range = Integer(d, c.grayRange);
    if (range < 0 || range > 255)
      return Fail(plat::FormatC("%s %d\n%s %d.", "The grayscale level variation range must be greater than or equal to",
                                0, "and less than or equal to", 255));
    PatternSettings s = Stored();
    s.grayscaleRange = range;
    Keep(s);
    return true;
  }
  bool MinimumEdge() const {
    const float magnitude = Real(d, c.minimumEdge);
    if (!(magnitude >= 0.0f && magnitude <= 1.0f))
      return Fail("The minimum edge magnitude must be greater than or equal to 0.0\nand less than or equal to 1.0.");
    PatternSettings s = Stored();
    s.minimumEdgeMagnitude = magnitude;
    Keep(s);
    // Brings the preview's cutoff into line with what was stored.
    S(kind).cutoff = magnitude;
    return true;
  }
  // Stores the resolution but only checks the range, which Display stores afterwards. A refused
  // range therefore leaves the new resolution in the record.
  bool Angles() const {
    const float resolution = Real(d, c.angularResolution);
    if (!(resolution > 0.0f)) return Fail("The angular resolution must be greater than 0.0.");
    PatternSettings s = Stored();
    s.angularResolution = resolution;
    Keep(s);
    const float from = Real(d, c.angleFrom), to = Real(d, c.angleTo);
    if (from > to)
      return Fail("The maximum angular search range must be greater than the minimum angular search range.");
    // A full turn is refused as well: -180 to 180 spans 360 and fails, while -180 to 179.9 passes.
    // Equal ends, a span of 0, pass.
    if (to - from >= 360.0f) return Fail("The angular search range cannot be greater than 360.");
    return true;
  }
  void Display() const {
    PatternSettings s = Stored();
    s.displayResult = plat::IsDlgButtonChecked(d, c.displayResult) ? 1 : 0;
    s.onlyDisplayOnPass = plat::IsDlgButtonChecked(d, c.onlyOnPass) ? 1 : 0;
    s.correlationKind = plat::IsDlgButtonChecked(d, c.direct) ? 1 : 0;
    // Written without a check, so Angles must have passed first; StoreSettings calls them in that
    // order.
    if (kind == kStepFbPatternMatching) s.angleFrom = Real(d, c.angleFrom), s.angleTo = Real(d, c.angleTo);
    Keep(s);
  }
  // Only checks; Rest stores the number. The check runs before Pattern, so a bad number ends the
  // OK while the old pattern image is still in place.
  bool Datum() const {
    const int datum = Integer(d, c.datum);
    if (datum < 1 || datum > kMaxDatum) return Fail("Invalid datum number.");
    return true;
  }
  // A new pattern image, with the stage position it was taken at.
  void Pattern() const {
    // Must run before Rest has anything to store: the decision rests on the working tick, not on
    // the flag in the record.
    if (ExistingInUse(kind)) return;
    ImageBuffer** pattern = PatternMatching_PatternImage(step, kind);
    // The step owns its pattern image, so the old buffer is released before the pointer to it is
    // replaced.
    if (*pattern != nullptr) NXR_DestroyImageBuffer(*pattern);
    *pattern = nullptr;
    // Binding the reference to a member of the returned temporary keeps the whole temporary alive
    // to the end of the method. The rectangle is the one Rectangles has just stored.
    const PatternRect& p = Stored().pattern;
    int status = 0;
    ImageBuffer* cut = nullptr;
    if (ImageBuffer* current = App_CurrentImage())
      cut = NXR_CutoutImagePortion(current, ROI{p.left, p.top, p.right, p.bottom}, &status);
    if (cut == nullptr || status != 0) {
      // A buffer may come back along with a failing status; it has no other owner, so it is
      // released here.
      if (cut != nullptr) NXR_DestroyImageBuffer(cut);
      Error(d, "Error extracting Pattern image.");
    } else {
      *pattern = cut;
    }
    ProgTbxStep_WriteTaughtStagePosition(step);
  }
  // Stores what needs no check, or was checked by Datum. Choices kept up to date by the command
  // handler come from the working copy, the others from the controls themselves.
  void Rest() const {
    const PatternSettings& w = S(kind).working;
    PatternSettings s = Stored();
    s.optimizeNegative = plat::IsDlgButtonChecked(d, c.negative) ? 1 : 0;
    s.manualAssist = plat::IsDlgButtonChecked(d, c.manualAssist) ? 1 : 0;
    s.edgeWeighting = w.edgeWeighting;
    s.outputs = w.outputs;
    s.datum = Integer(d, c.datum);
    s.useExisting = w.useExisting;
    s.edgeMap = w.edgeMap;
    s.transmit = w.transmit, s.port = w.port, s.lineEnds = w.lineEnds;
    // StoreSettings does not call Display for this kind, so its correlation and display choices
    // are stored here.
    if (kind == kStepNgcPatternMatching) {
      s.correlationKind = plat::IsDlgButtonChecked(d, c.direct) ? 1 : 0;
      s.displayResult = plat::IsDlgButtonChecked(d, c.displayResult) ? 1 : 0;
      s.onlyDisplayOnPass = plat::IsDlgButtonChecked(d, c.onlyOnPass) ? 1 : 0;
    }
    Keep(s);
  }
};

// The store callback given to the shared closing code: returns 1 once everything is stored and 0
// at the first refusal. The order matters, as Pattern cuts the rectangle that Rectangles stored
// and replaces the old image only after the last check has passed.
int StoreSettings(plat::Window* d) {
  const int kind = KindOfDialog(d);
  const Store s{d, kind, C(kind), ProgTbxStep_SettingsRecord()};
  if (!s.Rectangles() || !s.Decimation() || !s.Threshold()) return 0;
  switch (kind) {
    case kStepFbPatternMatching:
      // The chain stops at the first failure, so the operator sees one error box for each press of
      // OK.
      if (!s.Degrees() || !s.MinimumEdge() || !s.Angles()) return 0;
      s.Display();
      break;
    case kStepFastFbPatternMatching:
      if (!s.GrayscaleRange() || !s.MinimumEdge()) return 0;
      s.Display();
      break;
    default: break;
  }
  if (!s.Datum()) return 0;
  s.Pattern();
  s.Rest();
  return 1;
}

// ---- the transmission dialog ----------------------------------------------------

struct TransmitState {
  StepDialogMemory memory;
  // The values under edit in the transmission dialog. One copy serves the three kinds, because
  // Transmit loads it before each opening and the dialog is modal.
  int send = 0, port = 1, lineEnds = 0;
};
TransmitState& T() {
  static TransmitState state;
  return state;
}

void EnableTransmitControls(plat::Window* d) {
  // The port and line-end controls mean something only while sending is on.
  for (int id : {kPmtPortLabel, kPmtPort, kPmtPortArrow, kPmtLineEnds}) Enable(d, id, T().send == 1);
}

// Changes only the state in T() and reports OK as 1 and Cancel as 0. After a Cancel the edited
// values stay in T(), but Transmit does not copy them and overwrites them at the next opening.
std::intptr_t TransmitProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      ProgTbxStep_PlaceSettingsDialog(d, T().memory);
      plat::CheckDlgButton(d, kPmtSend, T().send == 1 ? 1 : 0);
      plat::CheckDlgButton(d, kPmtLineEnds, T().lineEnds == 1 ? 1 : 0);
      plat::SetDlgItemText(d, kPmtPort, std::to_string(T().port));
      EnableTransmitControls(d);
      return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, T().memory); return 0;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      // The notice must be known to come from an up-down control before the next line may read it
      // as one.
      if (header == nullptr || header->code != plat::kUdnDeltaPos || header->idFrom != kPmtPortArrow) return 0;
      const int delta = reinterpret_cast<const plat::NmUpDown*>(lParam)->delta;
      // The step is clamped rather than wrapped: at port 8 an up press gives 9 and is cut back to
      // 8, and at 1 a down press stays at 1.
      T().port = std::clamp(T().port + (delta < 1 ? 1 : -1), 1, 8);
      plat::SetDlgItemText(d, kPmtPort, std::to_string(T().port));
      // A dialog procedure passes a notice's result through this slot; a nonzero result keeps the
      // up-down control from moving its own position.
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmCommand:
      switch (plat::LoWord(wParam)) {
        case kPmtSend:
          T().send = T().send == 1 ? 0 : 1;
          EnableTransmitControls(d);
          return 1;
        case kPmtLineEnds: T().lineEnds = T().lineEnds == 1 ? 0 : 1; return 1;
        case plat::kIdOk: plat::EndDialog(d, 1); return 1;
        case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
        default: return 0;
      }
    default: return 0;
  }
}

// The values travel from the working copy to the dialog and back, and reach the step record only
// when Rest runs on the settings dialog's OK.
void Transmit(plat::Window* d, int kind) {
  PatternSettings& w = S(kind).working;
  T().send = w.transmit, T().port = w.port, T().lineEnds = w.lineEnds;
  // Anything but 1, a dialog that could not open included, leaves the working copy as it was.
  if (plat::DialogBox(App_Instance(), kPatternTransmitDialog, d, &TransmitProc) != 1) return;
  w.transmit = T().send, w.port = T().port, w.lineEnds = T().lineEnds;
}

// ---- commands and arrows -----------------------------------------------------------

int ImageExtent(int side) {
  ImageBuffer* image = App_CurrentImage();
  // Without an image the arrows' upper limit becomes -1, so up does nothing while down still works
  // towards 0.
  if (image == nullptr) return 0;
  int status = 0;
  return side == kLeft || side == kRight ? NXR_GetImageWidth(image, &status) : NXR_GetImageHeight(image, &status);
}

// An arrow's step: up raises by one, down lowers by one, nothing past a limit.
int Stepped(int value, bool up, int low, long long high) {
  // Does not pull a value back into range at once: with a limit of 255, a typed 300 stays at 300
  // on up and goes to 299 on down. Testing before adding also keeps the largest int from
  // overflowing.
  if (up) return value < high ? value + 1 : value;
  return value > low ? value - 1 : value;
}

// Looks for the arrow first among the sides of both rectangles, then among the counters. It
// returns 0 if the arrow belongs to neither, so the caller leaves the notice unhandled.
std::intptr_t OnArrow(plat::Window* d, int kind, int id, bool up) {
  const PatternControls& c = C(kind);
  for (int r = 0; r < 2; ++r)
    for (int side = kLeft; side <= kTop; ++side) {
      const int arrow = r == 0 ? c.patternArrows[side] : c.searchArrows[side];
      if (arrow != id) continue;
      const int field = r == 0 ? c.patternFields[side] : c.searchFields[side];
      int& value = SideOf(S(kind).rects[r], side);
      // The highest side is the last pixel, 639 in an image 640 wide. Opposite sides are not
      // compared here, so one may pass the other until the rectangles are next normalised.
      value = Stepped(Integer(d, field), up, 0, ImageExtent(side) - 1LL);
      SetText(d, kind, field, std::to_string(value));
      Display_RefreshImage();
      return 1;
    }
  struct Counter {
    int arrow, field, low;
    long long high;
  };
  // One row per counter, with the limits that the checks on OK use; decimation has no upper check
  // there, so it may rise to the largest int. Arrows this kind lacks are 0 and must not match.
  for (const Counter& k : {Counter{c.decimationArrow, c.decimation, 1, std::numeric_limits<int>::max()}, Counter{c.degreesArrow, c.degrees, 0, 179},
                           Counter{c.grayRangeArrow, c.grayRange, 0, 255}, Counter{c.datumArrow, c.datum, 1, kMaxDatum}})
    if (k.arrow != 0 && k.arrow == id) {
      SetText(d, kind, k.field, std::to_string(Stepped(Integer(d, k.field), up, k.low, k.high)));
      return 1;
    }
  return 0;
}

std::intptr_t OnNotify(plat::Window* d, int kind, plat::LParam lParam) {
  const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  if (header == nullptr || header->code != plat::kUdnDeltaPos) return 0;
  // A delta of 0 or less counts as up, since an up-down control with its default range reports a
  // press of its upper arrow as negative.
  const bool up = reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 1;
  if (!OnArrow(d, kind, static_cast<int>(header->idFrom), up)) return 0;
  plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);  // the field shows what we wrote
  return 1;
}

// Runs on each change of the text, so unfinished or out-of-range input is passed over without an
// error box and the preview keeps the last good value. Typing "1.5" gives 1.0 after the "1", and
// the final "1.5" is ignored. The record changes only on OK.
void TypedMinimumEdge(plat::Window* d, int kind) {
  std::string text = FieldText(d, C(kind).minimumEdge);
  String_Trim(text);
  if (text.empty()) return;
  const float value = static_cast<float>(plat::AtofC(text.c_str()));
  if (!(value >= 0.0f && value <= 1.0f)) return;
  S(kind).cutoff = value;
  Display_RefreshImage();
}

// Starts drawing a rectangle with the mouse. The present sides are copied into the edit because
// Working draws from it as soon as it is armed; without the copy the rectangle would jump before
// the first click.
void Arm(plat::Window* d, int kind, int which) {
  DialogState& st = S(kind);
  st.which = which;
  st.edit.armed = 1;
  st.edit.corners = 0;
  const PatternRect& r = st.rects[which];
  st.edit.roi[kRoiLeft] = r.left, st.edit.roi[kRoiRight] = r.right;
  st.edit.roi[kRoiTop] = r.top, st.edit.roi[kRoiBottom] = r.bottom;
  EnableWhileSetting(d, kind, false);
}

std::intptr_t OnCommand(plat::Window* d, int kind, int id, int code) {
  const PatternControls& c = C(kind);
  PatternSettings& w = S(kind).working;
  // Controls that this kind lacks have the id 0 in the table, so a command with id 0 would match
  // the first of them below.
  if (id == 0) return 0;
  if (id == c.minimumEdge) {
    // Other notices from the field, and changes made by SetText, are swallowed without touching
    // the cutoff.
    if (code == plat::kEnChange && !S(kind).filling) TypedMinimumEdge(d, kind);
    return 1;
  }
  if (id == c.patternSet || id == c.searchSet) {
    Arm(d, kind, id == c.patternSet ? 0 : 1);
    return 1;
  }
  if (id == c.useExisting) {
    // Changes the working copy only, but that is enough for ExistingInUse, so the controls and the
    // preview follow at once.
    w.useExisting = w.useExisting == 1 ? 0 : 1;
    plat::CheckDlgButton(d, id, w.useExisting);
    EnablePatternControls(d, kind);
    Display_RefreshImage();
    return 1;
  }
  if (id == c.edgeMap) {
    w.edgeMap = w.edgeMap == 1 ? 0 : 1;
    plat::CheckDlgButton(d, id, w.edgeMap);
    Display_RefreshImage();
    return 1;
  }
  if (id == c.displayResult) {
    // This copy serves to enable the box below it; on OK the tick is read from the control again.
    w.displayResult = plat::IsDlgButtonChecked(d, id) ? 1 : 0;
    Enable(d, c.onlyOnPass, w.displayResult == 1);
    return 1;
  }
  if (id == c.uniform || id == c.proportional) {
    // Rest stores this working value and does not read the radio buttons, so it has to be kept in
    // step with them here.
    w.edgeWeighting = id == c.uniform ? 1 : 0;
    CheckRadio(d, c.proportional, c.uniform, w.edgeWeighting == 0 ? 1 : 2);
    return 1;
  }
  if (id == c.registration) {
    // Registration is given the step record itself, whereas the outputs below are edited in the
    // working copy and stored on OK.
    ProgTbxStep_EditRegistration(d, ProgTbxStep_SettingsRecord());
    return 1;
  }
  if (id == c.output) {
    ProgTbxStep_EditOutputs(d, w.outputs);
    return 1;
  }
  if (id == c.transmit) {
    Transmit(d, kind);
    return 1;
  }
  // What is left, such as OK, Cancel and their "All" forms, goes to the shared closing code, which
  // gets StoreSettings as its way to store.
  return ProgTbxStep_FinishSettingsDialog(d, id, StoreSettings);
}

// The platform's callback carries no kind, so each kind gets its own instance of the procedure.
// Since the kind is a template argument, the lambdas need no captures; the parts are rebuilt for
// each message but point into the static state.
template <int Kind>
std::intptr_t Proc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  DialogState& st = S(Kind);
  StepSettingsDialogParts parts;
  parts.memory = &st.memory, parts.dialog = &st.dialog;
  parts.show = [](plat::Window* d) { Show(d, Kind); };
  parts.notify = [](plat::Window* d, plat::LParam lParam) { return OnNotify(d, Kind, lParam); };
  parts.command = [](plat::Window* d, int id, int code) { return OnCommand(d, Kind, id, code); };
  return ProgTbxStep_SettingsDialogProc(parts, d, message, wParam, lParam);
}

// ---- preview -----------------------------------------------------------------------

// The working rectangle, the one being drawn as the mouse has it.
PatternRect Working(int kind, int which) {
  // Both the kind and the rectangle matter: while one rectangle is being drawn, the other still
  // comes from its stored sides.
  const DialogState& st = S(kind);
  if (!st.edit.armed || st.which != which) return st.rects[which];
  const int* roi = st.edit.roi;
  return PatternRect{roi[kRoiLeft], roi[kRoiTop], roi[kRoiRight], roi[kRoiBottom]};
}

void DrawRect(ImageBuffer* image, const PatternRect& r) {
  NXR_DrawRectangle(image, {r.right, r.top}, {r.left, r.bottom});
}

}  // namespace

// The edge map of the display inside `block`, weak edges black, laid into
// the display; library failures as "ERROR!" boxes, a block outside the
// image passed over.
void ProgTbxStep_PreviewEdgeMap(ImageBuffer* display, const PatternRect& block, float cutoff) {
  plat::Window* owner = App_MainWindow();
  // Returns nothing, which lets the early exits below show the box and leave in one statement.
  const auto error = [owner](const char* text) { App_MessageBox(owner, text, "ERROR!", plat::kMbOk); };
  int status = 0;
  const int width = NXR_GetImageWidth(display, &status);
  if (status != 0) return error("Error getting image width.");
  const int height = NXR_GetImageHeight(display, &status);
  if (status != 0) return error("Error getting image height.");
  // The edge map is made in a buffer of its own, so that only the block is replaced in the
  // display.
  ImageBuffer* edges = NXR_CreateImageBuffer(width, height, &status);
  if (edges == nullptr || status != 0) {
    if (edges != nullptr) NXR_DestroyImageBuffer(edges);
    return error("Error creating image buffer.");
  }
  // From here on failures run through an else chain instead of returning, so that each path
  // reaches the release of the buffer at the end.
  if (NXR_CopyImage(edges, display) != 0) error("Error copying image buffer.");
  else if (NXR_ComputeEdgeMap(edges, 3, 0, 1) != 0) error("Error computing edge map.");
  else {
    const PatternRect r = block.Normalised();
    const NXR_POINT_2Di origin{r.left, r.bottom};
    const NXR_SIZE_2Di size{r.Width(), r.Height()};
    constexpr int kOutside = 15;
    // The cutoff is a fraction of the strongest edge inside the block, so that maximum is needed
    // first: with a cutoff of 0.5 and a maximum of 200, the lower limit becomes 100. The product
    // is cut down to a whole number.
    const NXR_RANGE_2Di range = NXR_GetMinMaxChannelValuesInImagePortion(edges, origin, size, &status);
    if (status != 0) {
      if (status != kOutside) error("Error getting minimum and maximum channel values in image.");
    } else if ((status = NXR_LimitChannelValuesInImagePortion(
                    edges, origin, size, {static_cast<int>(cutoff * static_cast<float>(range.maximum)), 255}, 0)) != 0) {
      if (status != kOutside) error("Error limiting the channel values in the image.");
    } else if ((status = NXR_CopyImagePortion(display, edges, origin, origin, size)) != 0 && status != kOutside) {
      error("Error copying image portion.");
    }
  }
  if (NXR_DestroyImageBuffer(edges) != 0) error("Error destroying image buffer.");
}

namespace {

// The order matters: the edge map is taken from the display before the rectangles are drawn, or
// their lines would show up as edges and be partly covered by the block laid in.
void DrawPreview(int kind, ImageBuffer* display) {
  const DrawingDefaults defaults = GeneralPreferences_Get();
  // With the stored pattern kept, the pattern rectangle, its edge map and its cross are left out
  // and only the search area is drawn.
  if (!ExistingInUse(kind)) {
    const PatternRect pattern = Working(kind, 0);
    if (kind != kStepNgcPatternMatching && S(kind).working.edgeMap == 1)
      ProgTbxStep_PreviewEdgeMap(display, pattern, S(kind).cutoff);
    NXR_DrawingSetLineParameters(display, &defaults.secondary);
    DrawRect(display, pattern);
    if (kind == kStepNgcPatternMatching) {
      // A cross at the centre, its arms a tenth of the sides and at least 5.
      const float cx = (pattern.left + pattern.right) * 0.5f, cy = (pattern.top + pattern.bottom) * 0.5f;
      // These are half lengths: a pattern 200 wide gets 20 to each side of the centre, and one 30
      // wide gets 5, as its tenth is only 3.
      const float hx = static_cast<float>(std::max(static_cast<int>(0.1f * pattern.Width()), 5));
      const float hy = static_cast<float>(std::max(static_cast<int>(0.1f * pattern.Height()), 5));
      NXR_DrawLine(display, {cx - hx, cy}, {cx + hx, cy});
      NXR_DrawLine(display, {cx, cy - hy}, {cx, cy + hy});
    }
  }
  NXR_DrawingSetLineParameters(display, &defaults.primary);
  DrawRect(display, Working(kind, 1));
}

// Returns 1 if the rectangle edit used the message and 0 if it is left to others, as when the
// dialog is closed or no edit takes it.
int MouseHook(int kind, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  DialogState& st = S(kind);
  plat::Window* d = st.dialog;
  if (!st.memory.open || d == nullptr) return 0;
  if (!ProgTbxStep_RoiEditMouse(st.edit, message, wParam, lParam)) return 0;
  const int* roi = st.edit.roi;
  // Copied on each message used, so the rectangle is already in place when the edit disarms and
  // Working goes back to reading rects.
  st.rects[st.which] = PatternRect{roi[kRoiLeft], roi[kRoiTop], roi[kRoiRight], roi[kRoiBottom]};
  // The edit has disarmed itself, so the rectangle is finished: the controls come back and the
  // sides are put in order before they are shown.
  if (!st.edit.armed) {
    EnableWhileSetting(d, kind, true);
    NormaliseRects(d, kind);
    Display_RefreshImage();
  } else if (message == plat::kWmLButtonDown) {
    // While drawing goes on, the fields are rewritten on a button press only, not on each mouse
    // move.
    ShowRects(d, kind);
  }
  return 1;
}

// ---- templates ---------------------------------------------------------------------

void RegisterTemplate(const PatternControls& c) {
  using namespace plat;
  // The id for texts and frames that the code does not address again.
  constexpr int kNone = -1;
  std::vector<DialogItem> items;
  // Lays out one rectangle's frame with its four fields and Set button. The search area passes no
  // labels, as its texts are never greyed.
  const auto rectGroup = [&](int group, const char* caption, const int* labels, const int* fields, const int* arrows,
                             int set, int y) {
    items.push_back(GroupBox(group, caption, 8, y, 168, 62));
    const char* texts[4] = {"Left      :", "Right    :", "Bottom :", "Top      :"};
    // Two fields to a row: with y at 4, side 2 (bottom) lands at x 14 and row 34, and side 3 (top)
    // beside it at x 94.
    for (int side = 0; side < 4; ++side) {
      const int x = 14 + (side % 2) * 80, row = y + 14 + (side / 2) * 16;
      items.push_back(LeftText(labels ? labels[side] : kNone, texts[side], x, row + 2, 34, 10));
      // Read-only, so a side changes only through its arrow or the mouse and the field agrees with
      // the rectangle.
      items.push_back(EditBox(fields[side], "", x + 36, row, 28, 12, kEsReadOnly | kEsNumber));
      items.push_back(UpDown(arrows[side], x + 64, row, 10, 12));
    }
    items.push_back(PushButton(set, "Set", 14, y + 46, 40, 12));
  };
  // The frames are 62 high, so this one ends at 66 and the next, starting at 70, ends at 132; the
  // left column goes on at 136.
  rectGroup(c.patternGroup, "Pattern", c.patternLabels, c.patternFields, c.patternArrows, c.patternSet, 4);
  rectGroup(kNone, "Search Area", nullptr, c.searchFields, c.searchArrows, c.searchSet, 70);
  int y = 136;
  items.push_back(CheckBox(c.useExisting, "Use existing pattern image", 8, y, 168, 10)), y += 12;
  // The comma ties the step in y to the condition, so a kind without this box leaves no gap; the
  // Transmit button below does the same.
  if (c.edgeMap) items.push_back(CheckBox(c.edgeMap, "Display pattern image edge map", 8, y, 168, 10)), y += 12;
  items.push_back(PushButton(c.registration, "Registration", 8, y + 2, 80, 14));
  items.push_back(PushButton(c.output, "Output", 96, y + 2, 80, 14));
  y += 20;
  if (c.transmit) items.push_back(PushButton(c.transmit, "Transmit", 8, y, 80, 14)), y += 18;
  int leftBottom = y;

  // Right column: one row per control the kind has.
  const int x = 186;
  y = 6;
  // Adds a row only if the kind has the field, and moves y on only then. With a label 110 wide the
  // box starts at 298 and its arrow at 334, right against the box's edge.
  const auto field = [&](const char* text, int id, int arrow, int labelWidth, std::uint32_t style = 0) {
    if (!id) return;
    items.push_back(LeftText(kNone, text, x, y + 2, labelWidth, 10));
    items.push_back(EditBox(id, "", x + labelWidth + 2, y, 36, 12, style));
    if (arrow) items.push_back(UpDown(arrow, x + labelWidth + 38, y, 10, 12));
    y += 15;
  };
  const auto check = [&](int id, const char* text, std::uint32_t style = 0) {
    if (!id) return;
    // The radio buttons are told from the check boxes by their ids; an id of 0 has already been
    // turned away, so it cannot match here.
    items.push_back(id == c.direct || id == c.average || id == c.proportional || id == c.uniform
                        ? RadioButton(id, text, x, y, 180, 10, style)
                        : CheckBox(id, text, x, y, 180, 10, style));
    y += 12;
  };
  field("Match threshold (0.0 - 1.0) :", c.threshold, 0, 110);
  // The group style on the first button of each pair starts a new group, so the correlation and
  // weighting choices do not count as one set.
  check(c.direct, "Direct correlation coefficient", kWsGroup);
  check(c.average, "Average-normalized correlation coefficient");
  y += 3;
  field("Decimation :", c.decimation, c.decimationArrow, 110, kEsNumber);
  field("Minimum edge magnitude (0.0 - 1.0) :", c.minimumEdge, 0, 140);
  field("Degrees for averaging :", c.degrees, c.degreesArrow, 110, kEsNumber);
  field("Grayscale level variation range (0-255):", c.grayRange, c.grayRangeArrow, 150, kEsNumber);
  check(c.negative, "Optimize for negative images");
  check(c.proportional, "Proportional edge weighting", kWsGroup);
  check(c.uniform, "Uniform edge weighting");
  field("Angular resolution :", c.angularResolution, 0, 110);
  // Both ends of the range share one row, which the field helper cannot lay out.
  if (c.angleFrom) {
    items.push_back(LeftText(kNone, "Angular search range :", x, y + 2, 82, 10));
    items.push_back(EditBox(c.angleFrom, "", x + 84, y, 36, 12));
    items.push_back(CenterText(kNone, "to", x + 122, y + 2, 12, 10));
    items.push_back(EditBox(c.angleTo, "", x + 136, y, 36, 12));
    y += 15;
  }
  check(c.manualAssist, "Manual assist on FAIL");
  field("Save pattern location as datum", c.datum, c.datumArrow, 120, kEsReadOnly | kEsNumber);
  check(c.displayResult, "Display result");
  check(c.onlyOnPass, "Only display result on PASS");
  // The buttons go below the longer of the two columns, and the dialog's height follows from them,
  // so a new row needs no other change.
  const int bottom = std::max(leftBottom, y) + 6;
  items.push_back(DefaultButton(kIdOk, "OK", 8, bottom, 60, 14));
  items.push_back(PushButton(kStepOkAll, "OK All", 76, bottom, 60, 14));
  items.push_back(PushButton(kIdCancel, "Cancel", 144, bottom, 60, 14));
  items.push_back(PushButton(kStepCancelAll, "Cancel All", 212, bottom, 60, 14));
  RegisterDialogTemplate(c.dialog, ModalDialogTemplate(c.caption, 400, bottom + 20, items));
}

}  // namespace

// Registers the templates under the ids by which the Show functions and Transmit open them, so it
// has to run before those.
void ImageSteps_RegisterPatternTemplates() {
  using namespace plat;
  for (const PatternControls* c : {&kFbControls, &kNgcControls, &kFastFbControls}) RegisterTemplate(*c);
  RegisterDialogTemplate(
      kPatternTransmitDialog,
      ModalDialogTemplate("Transmit Results to COM Port", 180, 84,
                          {CheckBox(kPmtSend, "Send results to COM Port", 8, 8, 160, 10),
                           LeftText(kPmtPortLabel, "COM Port #:", 18, 24, 50, 10),
                           EditBox(kPmtPort, "", 70, 22, 24, 12, kEsReadOnly | kEsNumber),
                           UpDown(kPmtPortArrow, 94, 22, 10, 12),
                           CheckBox(kPmtLineEnds, "Send <LF><CR> after each value", 18, 40, 150, 10),
                           DefaultButton(kIdOk, "OK", 30, 60, 50, 14), PushButton(kIdCancel, "Cancel", 98, 60, 50, 14)}));
}

// The open flag is the one MouseHook tests as well, so preview and mouse handling start and stop
// together.
int ProgTbxStep_IsFbPatternMatchingDialogOpen() { return S(kStepFbPatternMatching).memory.open; }
int ProgTbxStep_IsNgcPatternMatchingDialogOpen() { return S(kStepNgcPatternMatching).memory.open; }
int ProgTbxStep_IsFastFbPatternMatchingDialogOpen() { return S(kStepFastFbPatternMatching).memory.open; }

void ProgTbxStep_DrawFbPatternMatchingPreview(ImageBuffer* display) { DrawPreview(kStepFbPatternMatching, display); }
void ProgTbxStep_DrawNgcPatternMatchingPreview(ImageBuffer* display) { DrawPreview(kStepNgcPatternMatching, display); }
void ProgTbxStep_DrawFastFbPatternMatchingPreview(ImageBuffer* display) {
  DrawPreview(kStepFastFbPatternMatching, display);
}

// Pairs the test for an open dialog with the drawing function and gives the preview its place in
// the overlay order.
StepPreview ProgTbxStep_FbPatternMatchingPreview() {
  return {OverlayOrder::kFbPatternPreview, ProgTbxStep_IsFbPatternMatchingDialogOpen, ProgTbxStep_DrawFbPatternMatchingPreview};
}
StepPreview ProgTbxStep_FastFbPatternMatchingPreview() {
  return {OverlayOrder::kFastFbPatternPreview, ProgTbxStep_IsFastFbPatternMatchingDialogOpen,
          ProgTbxStep_DrawFastFbPatternMatchingPreview};
}
StepPreview ProgTbxStep_NgcPatternMatchingPreview() {
  return {OverlayOrder::kNgcPatternPreview, ProgTbxStep_IsNgcPatternMatchingDialogOpen, ProgTbxStep_DrawNgcPatternMatchingPreview};
}

// The window argument is not used: MouseHook finds the dialog through the state of its kind.
int ProgTbxStep_FbPatternMatchingMouseHook(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  return MouseHook(kStepFbPatternMatching, message, wParam, lParam);
}
int ProgTbxStep_NgcPatternMatchingMouseHook(plat::Window*, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  return MouseHook(kStepNgcPatternMatching, message, wParam, lParam);
}
int ProgTbxStep_FastFbPatternMatchingMouseHook(plat::Window*, unsigned message, plat::WParam wParam,
                                              plat::LParam lParam) {
  return MouseHook(kStepFastFbPatternMatching, message, wParam, lParam);
}

// Runs the dialog modally and returns the value it ended with; the template and the procedure must
// belong to the same kind, as the procedure's kind selects both control table and state.
int ProgTbxStep_ShowFbPatternMatchingSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kFbPatternDialog, owner, &Proc<kStepFbPatternMatching>));
}
int ProgTbxStep_ShowNgcPatternMatchingSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kNgcPatternDialog, owner, &Proc<kStepNgcPatternMatching>));
}
int ProgTbxStep_ShowFastFbPatternMatchingSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kFastFbPatternDialog, owner, &Proc<kStepFastFbPatternMatching>));
}

}  // namespace app
