// The setup file's lines from the per-axis auto-focus block to the DXF
// centre-of-rotation flag: auto-focus regions, the live image overlay and
// its builder, the Counting & Sizing window, light sources 5 to 12, the two
// smart cameras, the image-analysis steps' options, the units' stretching,
// focus-based image blending, the DXF overlay steps, the camera serial baud
// rate and the capture mode.
//
// The auto-focus regions and the Motion Control window's layout go to the
// motion module, the live image overlay's lines (both the first ones and the
// builder's, which carry the same settings again) to its settings, the
// focus-blending lines to the focus-blending window's settings, the
// Counting & Sizing lines to that window's settings. The builder's DXF
// scaling and alignment lines go to the CAD overlay's mapping.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "cad/cad_mapping.h"
#include "cad/live_image_overlay.h"
#include "imagesteps/analysis_options.h"
#include "io/illumination.h"
#include "motion/control_window.h"
#include "stagestate/stage_model.h"
#include "settings/units.h"
#include "setupfiles/line_table.h"
#include "setupfiles/placement_bindings.h"
#include "setupfiles/segment_bindings.h"
#include "toolwindows/counting_and_sizing.h"
#include "toolwindows/focus_blending.h"

namespace app {
namespace {

// The auto-focus block repeats its run this many times and AutoFocusRoiSide stores nothing for an
// axis outside 0 to 19. A different value would change how many lines the block holds, and with it
// the place of every line behind it.
constexpr int kAxes = 20;
// These index the smart array of the capture settings. Both sets have their own lines in the file,
// whichever camera is configured.
constexpr int kSX1 = 0, kV3 = 1;  // the two smart-camera sets

// The setter assigns straight into the capture settings record and does no more than that. The
// SetupApply steps behind the lines pass the values on, so a line bound this way needs such a step
// after it. The member pointer is captured by value, because the lambdas are called after this
// function has returned.
SetupBinding Capture(int CaptureSettings::*field) {
  return SetupIntBinding([field] { return Acquisition_CaptureSettings().*field; },
                         [field](int value) { Acquisition_CaptureSettings().*field = value; });
}

// Works as Capture does, for one element of the smart array. The camera index is not checked here,
// so it has to be kSX1 or kV3.
SetupBinding Smart(int camera, int SmartCameraSettings::*field) {
  return SetupIntBinding([camera, field] { return Acquisition_CaptureSettings().smart[camera].*field; },
                         [camera, field](int value) { Acquisition_CaptureSettings().smart[camera].*field = value; });
}

// The options are handed out and taken back as a whole record, so a single line has to go through
// a copy of it.
SetupBinding AnalysisOption(int ImageAnalysisStepOptions::*field) {
  return SetupIntBinding([field] { return ProgTbxStep_GetAnalysisOptions().*field; },
                         [field](int value) {
                           // The copy is fetched when the line is read, not when the table is
                           // built. That way it holds the options set by earlier lines: storing
                           // ocrOverridePass keeps the thresholdingPreview value read just before
                           // it.
                           ImageAnalysisStepOptions options = ProgTbxStep_GetAnalysisOptions();
                           options.*field = value;
                           ProgTbxStep_SetAnalysisOptions(options);
                         });
}

// A field of the live image overlay's settings, changed in a copy given
// back whole: the drawing threads read a snapshot meanwhile.
SetupBinding LiveOverlay(std::int32_t LiveImageOverlaySettings::*field) {
  return SetupIntBinding([field] { return LiveImageOverlay_GetSettings().*field; },
                         [field](int value) {
                           // Fetched anew for each line, since several overlay lines follow one
                           // another and each has to keep what the previous ones stored. A copy
                           // taken once at building time would undo them.
                           LiveImageOverlaySettings settings = LiveImageOverlay_GetSettings();
                           settings.*field = value;
                           LiveImageOverlay_SetSettings(settings);
                         });
}

// The overlay kinds 21 (builder overlay) and 22 (CAD overlay) are never
// restored from a file: they need a drawing or a built overlay first.
SetupBinding OverlayKind() {
  // The getter passes the current kind on unchanged, so 21 or 22 can be written to a file. The
  // replacement happens on reading alone.
  return SetupIntBinding(LiveImageOverlay_GetKind, [](int kind) {
    // A 21 or 22 from the file becomes 0, and any other number goes on as it is, without a range
    // check. The first overlay line and the builder's line both come through here.
    LiveImageOverlay_SetKind(kind == kOverlayBuilder || kind == kOverlayCad ? 0 : kind);
  });
}

// The overlay colour: the first overlay line carries it as blue, green, red,
// the builder's line as red, green, blue.
SetupBinding OverlayColour(bool blueFirst) {
  // The flag picks the order of the numbers for writing and for reading alike, so the two
  // directions have to be changed together. The unnamed int parameters are the repeat index, which
  // a single setting has no use for.
  return {[blueFirst](int) {
            const CadRgb c = LiveImageOverlay_GetSettings().lineColor;
            SetupValue value;
            using Numbers = std::array<long long, 4>;
            value.n = blueFirst ? Numbers{c.b, c.g, c.r, 0} : Numbers{c.r, c.g, c.b, 0};
            return value;
          },
          [blueFirst](const SetupValue& value, int) {
            LiveImageOverlaySettings settings = LiveImageOverlay_GetSettings();
            // Keeps the low eight bits and does not clamp: 256 becomes 0, 300 becomes 44 and -1
            // becomes 255.
            const auto byte = [&value](int i) { return static_cast<std::uint8_t>(value.n[i] & 0xFF); };
            settings.lineColor = blueFirst ? CadRgb{byte(2), byte(1), byte(0)} : CadRgb{byte(0), byte(1), byte(2)};
            LiveImageOverlay_SetSettings(settings);
          }};
}

// The stretching coefficients are set together once the second is read.
struct PendingStretching {
  // Both start at 1, so a coefficient that no line has stored is handed on as 1.
  float x = 1, y = 1;
};

// One binding for either coefficient, chosen by the flag. Writing asks the units for the values in
// force, while reading only parks the number in the shared record. The units change in the
// SetupApply step behind the two lines.
SetupBinding Stretching(const std::shared_ptr<PendingStretching>& pending, bool y) {
  return {
      [y](int) {
        float x = 0, yc = 0;
        // The units give both coefficients at once, so each of the two lines fetches the pair and
        // uses its half. The local is called yc because y is the flag here.
        Units_GetStretchingCoefficients(&x, &yc);
        SetupValue value;
        value.real = y ? yc : x;
        return value;
      },
      [pending, y](const SetupValue& value, int) { (y ? pending->y : pending->x) = static_cast<float>(value.real); }};
}

// One corner number of an axis' auto-focus region: the file takes them as
// left, right, bottom, top; the record keeps left, top, right, bottom.
SetupBinding AutoFocusRoiSide(size_t side) {
  // Two indices meet here: side is fixed when the table is built and is a position in the record,
  // while axis arrives with each call and tells which repeat of the run is being handled.
  return {[side](int axis) {
            SetupValue value;
            value.n[0] = MotionControl_ActiveAxisSettings(axis).autoFocusRoi[side];
            return value;
          },
          [side](const SetupValue& value, int axis) {
            // Guards the write into the axis settings: a number for an axis outside the range is
            // dropped and no axis changes.
            if (axis < 0 || axis >= kAxes) return;
            MotionControl_ActiveAxisSettings(axis).autoFocusRoi[side] = static_cast<int32_t>(value.n[0]);
          }};
}

// Builds the lines of one axis. They carry no labels, so their order alone tells what each number
// means.
SetupLines AutoFocusRun() {
  // Positions in the record, not in the file. The file's order is the order of the calls below.
  constexpr size_t kLeft = 0, kTop = 1, kRight = 2, kBottom = 3;
  SetupLines run;
  run.push_back(SetupBareInt(AutoFocusRoiSide(kLeft)));
  run.push_back(SetupBareInt(AutoFocusRoiSide(kRight)));
  run.push_back(SetupBareInt(AutoFocusRoiSide(kBottom)));
  run.push_back(SetupBareInt(AutoFocusRoiSide(kTop)));
  run.push_back(SetupBareReal(10, SetupAxisBinding(&AxisMotionSettings::autoFocusRange)));
  // The velocity came later than the other five lines, so it needs its own version. Without it,
  // reading an older file would take the next axis' left side for this axis' velocity, and all
  // further axes would be shifted.
  SetupAppendSince(run, 3.245, {SetupBareReal(10, SetupAxisBinding(&AxisMotionSettings::autoFocusVelocity))});
  return run;
}

// The Counting & Sizing window's settings, a record it hands out as a copy.
template <class T>
SetupBinding Counting(T CountingSizingSettings::*field) {
  // T follows from the member pointer, so the flags and the region's sides share this one
  // function. The two colours need CountingColour, because each puts three numbers on one line.
  return SetupCopyField(CountingAndSizing_GetSettings, CountingAndSizing_SetSettings, field);
}

SetupBinding CountingColour(RgbColor CountingSizingSettings::*field) {
  return {[field](int) {
            const RgbColor c = CountingAndSizing_GetSettings().*field;
            SetupValue value;
            // Red, green, blue in the file's order, with a 0 to fill the fourth place.
            value.n = {c.R, c.G, c.B, 0};
            return value;
          },
          [field](const SetupValue& value, int) {
            // The copy keeps the window's other settings, among them the border flags read before
            // the colours.
            CountingSizingSettings settings = CountingAndSizing_GetSettings();
            // Cut to eight bits in the same way as the overlay colour, so a number above 255 wraps
            // around.
            const auto byte = [&value](int i) { return static_cast<unsigned char>(value.n[i] & 0xFF); };
            settings.*field = {byte(0), byte(1), byte(2)};
            CountingAndSizing_SetSettings(settings);
          }};
}

// The CAD overlay's scaling and alignment, which buttons and program steps
// also set as one block.
SetupBinding CadMapping(std::int32_t CadMappingSettings::*field) {
  // The type of the member pointer chooses between the two overloads: the scaling and alignment
  // flags come here, the factor and the offsets go to the one below.
  return SetupIntBinding([field] { return DXFOverlay_GetMappingSettings().*field; },
                         [field](int value) {
                           // Each of the five mapping lines gives the whole block back with one
                           // field changed. The overlay's mapping therefore passes through mixed
                           // states, and it matches the file only after the Y-axis offset is read.
                           CadMappingSettings settings = DXFOverlay_GetMappingSettings();
                           settings.*field = value;
                           DXFOverlay_SetMappingSettings(settings);
                         });
}

// The overload for fractional fields, which travel in value.real instead of value.n.
SetupBinding CadMapping(float CadMappingSettings::*field) {
  return {[field](int) {
            SetupValue value;
            value.real = DXFOverlay_GetMappingSettings().*field;
            return value;
          },
          [field](const SetupValue& value, int) {
            CadMappingSettings settings = DXFOverlay_GetMappingSettings();
            // The setting is a float, so about seven significant digits of the number survive,
            // however many the file holds.
            settings.*field = static_cast<float>(value.real);
            DXFOverlay_SetMappingSettings(settings);
          }};
}

// Serves the whole-number fields and the sequence interval alike, through the same copy and
// give-back as Counting.
template <class T>
SetupBinding FocusBlend(T FocusBlendingSettings::*field) {
  return SetupCopyField(FocusBlending_GetSettings, FocusBlending_SetSettings, field);
}

}  // namespace

// Builds the table in file order. One table serves both directions: a binding's first function
// supplies the value to write and its second stores the value read. The order of the calls and the
// label texts are thus the file format itself, and moving, dropping or rewording a line affects
// files that already exist.
SetupLines SetupLines_AutoFocusOverlaySmart() {
  using Overlay = LiveImageOverlaySettings;
  using CS = CountingSizingSettings;
  // Shared by the two stretching lines and the step that applies them. It is made anew on each
  // call, so two tables never mix their values.
  auto stretching = std::make_shared<PendingStretching>();

  SetupLines lines;
  // The count does not depend on the argument, so it is 20 in every version. The block has 100
  // lines where the velocity is absent and 120 where it is present.
  SetupAppendRepeat(
      lines, [](double) { return kAxes; }, AutoFocusRun());
  lines.push_back(SetupEmpty());

  // The gates rise from 3.165 here to 6.085 at the end of the list. A section put in between has
  // to keep that order.
  lines.push_back(SetupGate(3.165));
  // No binding is given, so the value reaches no setting. The line stays in the table to hold its
  // place, which the lines behind it depend on.
  lines.push_back(SetupObsolete("Remove image annotations on program termination: "));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.285));
  lines.push_back(SetupInt("Live image overlay flag: ", OverlayKind()));
  lines.push_back(SetupInt("Live image overlay line type flag: ", LiveOverlay(&Overlay::lineStyle)));
  lines.push_back(SetupInt("Live image overlay line width: ", LiveOverlay(&Overlay::lineWidth)));
  lines.push_back(SetupInt("Live image overlay bullsey number of rings: ", LiveOverlay(&Overlay::rings)));
  lines.push_back(SetupColour("Live image overlay color: ", OverlayColour(true)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.355));
  lines.push_back(SetupInt("Motion control display flag: ",
                           SetupIntBinding([] { return MotionControl_GetDisplaySettings().expanded; },
                                           [](int expanded) {
                                             // Starts from the current display settings, so the
                                             // rest of the window's layout survives a change of
                                             // this one flag.
                                             MotionControlDisplaySettings display = MotionControl_GetDisplaySettings();
                                             display.expanded = expanded;
                                             MotionControl_SetDisplaySettings(display);
                                           })));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.365));
  lines.push_back(SetupInt("Counting & Sizing - remove objects on top border: ", Counting(&CS::removeTop)));
  lines.push_back(SetupInt("Counting & Sizing - remove objects on bottom border: ", Counting(&CS::removeBottom)));
  lines.push_back(SetupInt("Counting & Sizing - remove objects on left border: ", Counting(&CS::removeLeft)));
  lines.push_back(SetupInt("Counting & Sizing - remove objects on right border: ", Counting(&CS::removeRight)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupColour3("Counting & Sizing object color (R, G, B): ", CountingColour(&CS::objectColour)));
  lines.push_back(SetupColour3("Counting & Sizing selected object color (R, G, B): ", CountingColour(&CS::selectedColour)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.715));
  lines.push_back(SetupInt("Counting & Sizing - carry out object erosion calculations: ", Counting(&CS::erode)));
  lines.push_back(SetupInt("Counting & Sizing - object erosion/dilation neighborhood: ", Counting(&CS::neighbourhood)));
  lines.push_back(SetupInt("Counting & Sizing - include dilation calculations: ", Counting(&CS::includeDilation)));
  lines.push_back(SetupInt("Counting & Sizing - carry out object dilation calculations: ", Counting(&CS::dilate)));
  lines.push_back(SetupInt("Counting & Sizing - include erosion calculations: ", Counting(&CS::includeErosion)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.755));
  // The label stands without a value. The intensities follow as unlabelled lines, one for each
  // source.
  lines.push_back(SetupLabelOnly("Computer-controlled illumination light source intensities (sources 5 through 8): "));
  // The index counts from 0, so 4 to 7 are the sources 5 to 8 of the label.
  for (int source = 4; source < 8; ++source) lines.push_back(SetupBareReal(3, SetupIntensityBinding(source)));
  // Sources 9 to 12 and the lock flag are five lines added in the middle of the section, long
  // after it came into being. They carry their own version, because the section's gate cannot tell
  // files with them from files without.
  SetupAppendSince(lines, 15.965,
                   {SetupBareReal(3, SetupIntensityBinding(8)), SetupBareReal(3, SetupIntensityBinding(9)),
                    SetupBareReal(3, SetupIntensityBinding(10)), SetupBareReal(3, SetupIntensityBinding(11)),
                    SetupBareInt(SetupIntBinding(CCI_IsLocked, CCI_SetLocked))});
  // Older files hold only sources 5 to 8; the hardware still gets all twelve.
  lines.push_back(SetupApply([](const SetupReadContext& context) {
    // One step behind all the intensity lines, instead of one for each source. The window is
    // refreshed last, when the intensities have been applied.
    CCI_ApplyIntensities(context.owner, 0);
    CCI_RefreshWindowValues();
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.795));
  lines.push_back(SetupObsolete("Program toolbox settings - automatically load program on startup flag: "));
  // The value is a file name, so the line needs the text form.
  lines.push_back(SetupObsolete("Program toolbox settings - auto-load program filename: ", SetupForm::kText));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(4.165));
  lines.push_back(SetupObsolete("Program toolbox options: capture mode flag: "));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(4.225));
  lines.push_back(SetupObsolete("Program toolbox options - capture on demand exposure coeff: "));
  lines.push_back(SetupObsolete("Program toolbox options - capture on demand frame coeff: "));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(4.255));
  lines.push_back(SetupObsolete("Program toolbox options - execute instructions on program termination only: "));
  lines.push_back(
      SetupObsolete("Program toolbox options - number of instructions to execute on program termination: "));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.095));
  // These lines store into the same fields as the first overlay section. They come later in the
  // file, so where the two sections differ, the builder's width, style, colour, kind and rings are
  // the ones that stay.
  lines.push_back(SetupInt("Live image overlay builder - line width: ", LiveOverlay(&Overlay::lineWidth)));
  lines.push_back(SetupInt("Live image overlay builder - line style: ", LiveOverlay(&Overlay::lineStyle)));
  lines.push_back(SetupColour3("Live image overlay builder - line color (R, G, B): ", OverlayColour(false)));
  lines.push_back(SetupInt("Live image overlay builder - overlay flag: ", OverlayKind()));
  lines.push_back(SetupInt("Live image overlay builder - number of bull's eye rings: ", LiveOverlay(&Overlay::rings)));
  lines.push_back(
      SetupInt("Live image overlay builder - add overlay when freezing image: ", LiveOverlay(&Overlay::addWhenFreezing)));
  // From here five lines leave the overlay's settings and go to the CAD mapping, although their
  // labels still name the builder.
  lines.push_back(
      SetupInt("Live image overlay builder - DXF scaling flag: ", CadMapping(&CadMappingSettings::scaleMode)));
  lines.push_back(
      SetupInt("Live image overlay builder - DXF alignment flag: ", CadMapping(&CadMappingSettings::originMode)));
  lines.push_back(
      SetupReal("Live image overlay builder - DXF scaling factor: ", 10, CadMapping(&CadMappingSettings::userScale)));
  lines.push_back(
      SetupReal("Live image overlay builder - DXF X-axis offset: ", 10, CadMapping(&CadMappingSettings::userOffsetX)));
  lines.push_back(
      SetupReal("Live image overlay builder - DXF Y-axis offset: ", 10, CadMapping(&CadMappingSettings::userOffsetY)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.315));
  lines.push_back(SetupInt("Image capture settings - XCI-SX1 - Clamp: ", Smart(kSX1, &SmartCameraSettings::clamp)));
  lines.push_back(SetupInt("Image capture settings - XCI-SX1 - CDS: ", Smart(kSX1, &SmartCameraSettings::cds)));
  lines.push_back(SetupInt("Image capture settings - XCI-SX1 - Gain: ", Smart(kSX1, &SmartCameraSettings::gain)));
  lines.push_back(
      SetupInt("mage capture settings - XCI-SX1 - Shutter Sppeed: ", Smart(kSX1, &SmartCameraSettings::shutter)));
  lines.push_back(SetupInt("Image capture settings - XCI-SX1 - Gamma: ", Smart(kSX1, &SmartCameraSettings::gamma)));
  lines.push_back(
      SetupInt("Image capture settings - XCI-SX1 - Threshold: ", Smart(kSX1, &SmartCameraSettings::threshold)));
  lines.push_back(SetupInt("Image capture settings - XCI-V3 - Clamp: ", Smart(kV3, &SmartCameraSettings::clamp)));
  lines.push_back(SetupInt("Image capture settings - XCI-V3 - CDS: ", Smart(kV3, &SmartCameraSettings::cds)));
  lines.push_back(SetupInt("Image capture settings - XCI-V3 - Gain: ", Smart(kV3, &SmartCameraSettings::gain)));
  lines.push_back(
      SetupInt("Image capture settings - XCI-V3 - Shutter Speed: ", Smart(kV3, &SmartCameraSettings::shutter)));
  lines.push_back(SetupInt("Image capture settings - XCI-V3 - Gamma: ", Smart(kV3, &SmartCameraSettings::gamma)));
  lines.push_back(
      SetupInt("Image capture settings - XCI-V3 - Threshold: ", Smart(kV3, &SmartCameraSettings::threshold)));
  // Stands behind the lines of both cameras, so both sets are complete in the record before the
  // configured device type is handed over. Applied earlier, it would work with values from before
  // the file was read.
  lines.push_back(SetupApply([](const SetupReadContext& context) {
    Acquisition_ApplySmartCameraSettings(Acquisition_GetConfiguredDeviceType(), context.owner);
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.375));
  // The section consists of four empty lines. They have to be counted out exactly, or the
  // thresholding line below would be looked for in the wrong place.
  for (int i = 0; i < 4; ++i) lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.415));
  lines.push_back(SetupInt("Program Toolbox Image Thresholding Preview Flag: ",
                           AnalysisOption(&ImageAnalysisStepOptions::thresholdingPreview)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.475));
  lines.push_back(SetupInt("Program Toolbox OCR User-Override Pass Result Flag: ",
                           AnalysisOption(&ImageAnalysisStepOptions::ocrOverridePass)));
  lines.push_back(SetupInt("Program Toolbox OCR User-Override Display Individual Characters Flag: ",
                           AnalysisOption(&ImageAnalysisStepOptions::ocrOverrideCharacters)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.605));
  // The flag false means the X coefficient, true the Y coefficient.
  lines.push_back(SetupReal("X-Axis Units Stretching Coefficient: ", 20, Stretching(stretching, false)));
  lines.push_back(SetupReal("Y-Axis Units Stretching Coefficient: ", 20, Stretching(stretching, true)));
  // With 1.02 and 0.98 in the file, the first line parks 1.02, the second 0.98, and this step sets
  // the pair in one call. Setting X at once would briefly join it to the old Y. The pointer is
  // captured by value, which keeps the record alive after this function returns.
  lines.push_back(SetupApply([stretching](const SetupReadContext& context) {
    Units_SetStretchingCoefficients(context.owner, stretching->x, stretching->y);
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.615));
  // The same left, right, bottom, top order as in the auto-focus block, but each side has a field
  // of its own, so no positions need to be exchanged. The spaces that pad the labels to equal
  // length belong to the file's text.
  lines.push_back(SetupInt("Counting and Sizing ROI - Left value:   ", Counting(&CS::roiLeft)));
  lines.push_back(SetupInt("Counting and Sizing ROI - Right value:  ", Counting(&CS::roiRight)));
  lines.push_back(SetupInt("Counting and Sizing ROI - Bottom value: ", Counting(&CS::roiBottom)));
  lines.push_back(SetupInt("Counting and Sizing ROI - Top value:    ", Counting(&CS::roiTop)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.625));
  lines.push_back(SetupInt("Focus-Based Image Blending -  Axis: ", FocusBlend(&FocusBlendingSettings::axis)));
  lines.push_back(SetupReal("Focus-Based Image Blending -  Seq. Interval: ", 6,
                            FocusBlend(&FocusBlendingSettings::sequenceInterval)));
  lines.push_back(
      SetupInt("Focus-Based Image Blending -  Algorithm: ", FocusBlend(&FocusBlendingSettings::algorithm)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.745));
  lines.push_back(
      SetupInt("Live image overlay builder - DXF enable translation/rotation: ", LiveOverlay(&Overlay::moveEnabled)));
  // From here the values belong to the CAD overlay's placement, no longer to the overlay settings
  // that the line above changes.
  lines.push_back(SetupInt("Live image overlay - DXF Rotation Translation Polarity: ",
                           SetupPlacementBinding(&CadOverlayPlacement::convention)));
  // The position in this list is also the index into translationIncrements: 0 slow, 1 medium, 2
  // fast. Both have to keep the same order. The texts are string literals and outlive the local
  // array.
  const char* const translationLabels[3] = {"Live image overlay - DXF Translation Slow Res: ",
                                            "Live image overlay - DXF Translation Medium Res: ",
                                            "Live image overlay - DXF Translation Fast Res: "};
  for (int i = 0; i < 3; ++i)
    lines.push_back(SetupInt(translationLabels[i], SetupPlacementBinding(&CadOverlayPlacement::translationIncrements, i)));
  // The same pairing for rotationIncrements. These lines hold fractional numbers, where the
  // translation steps are whole ones.
  const char* const rotationLabels[3] = {"Live image overlay - DXF Rotation Slow Res: ",
                                         "Live image overlay - DXF Rotation Medium Res: ",
                                         "Live image overlay - DXF Rotation Fast Res: "};
  for (int i = 0; i < 3; ++i)
    lines.push_back(SetupReal(rotationLabels[i], 6, SetupPlacementBinding(&CadOverlayPlacement::rotationIncrements, i)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.765));
  lines.push_back(SetupInt("Image capture settings - serial port baud rate: ", Capture(&CaptureSettings::baudRate)));
  // Configures the port once the rate has been stored, since the call takes the rate from the
  // capture settings and not from the line itself.
  lines.push_back(SetupApply([](const SetupReadContext& context) {
    Acquisition_ConfigureCameraSerialPort(context.owner, Acquisition_GetConfiguredDeviceType(),
                                          Acquisition_CaptureSettings().baudRate);
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.825));
  // The number is kept in the field flipRotate, whatever the label calls it.
  lines.push_back(SetupInt("Image capture mode flag: ", Capture(&CaptureSettings::flipRotate)));
  // The call is given only the window and the device type, not the flag, so the flag has to be in
  // the capture settings before this step runs.
  lines.push_back(SetupApply([](const SetupReadContext& context) {
    Acquisition_ApplyDirectXCaptureSettings(context.owner, Acquisition_GetConfiguredDeviceType());
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.915));
  lines.push_back(SetupObsolete("Live image overlay - DXF Center of Rotation Flag: "));
  lines.push_back(SetupEmpty());

  // None of this list's lines follow the gate, so it can only concern what comes after this part
  // of the setup file.
  lines.push_back(SetupGate(6.085));
  return lines;
}

}  // namespace app
