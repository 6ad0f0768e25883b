// The setup file's lines from the per-axis auto-focus block to the DXF
// centre-of-rotation flag: auto-focus regions, the live image overlay and
// its builder, the Counting & Sizing window, light sources 5 to 12, the two
// smart cameras, the image-analysis steps' options, the units' stretching,
// focus-based image blending, the DXF overlay steps, the camera serial baud
// rate and the capture mode.
//
// Auto-focus, the live image overlay, the Counting & Sizing window and focus
// blending are not built: their values are held here with their owners'
// defaults (0 where the owner gives none) and written back as read. The
// builder's DXF scaling and alignment lines go to the CAD overlay's mapping.
#include <cstdint>
#include <memory>
#include <utility>

#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "cad/cad_mapping.h"
#include "imagesteps/analysis_options.h"
#include "io/illumination.h"
#include "settings/units.h"
#include "setupfiles/line_table.h"
#include "setupfiles/placement_bindings.h"
#include "setupfiles/segment_bindings.h"

namespace app {
namespace {

constexpr int kAxes = 20;
constexpr int kSX1 = 0, kV3 = 1;  // the two smart-camera sets

SetupBinding Capture(int CaptureSettings::*field) {
  return SetupIntBinding([field] { return Acquisition_CaptureSettings().*field; },
                         [field](int value) { Acquisition_CaptureSettings().*field = value; });
}

SetupBinding Smart(int camera, int SmartCameraSettings::*field) {
  return SetupIntBinding([camera, field] { return Acquisition_CaptureSettings().smart[camera].*field; },
                         [camera, field](int value) { Acquisition_CaptureSettings().smart[camera].*field = value; });
}

SetupBinding AnalysisOption(int ImageAnalysisStepOptions::*field) {
  return SetupIntBinding([field] { return ProgTbxStep_GetAnalysisOptions().*field; },
                         [field](int value) {
                           ImageAnalysisStepOptions options = ProgTbxStep_GetAnalysisOptions();
                           options.*field = value;
                           ProgTbxStep_SetAnalysisOptions(options);
                         });
}

// The overlay kinds 21 (overlay image with matte) and 22 (CAD overlay) are
// never restored from a file: they need a drawing or matte loaded first.
SetupBinding OverlayKind(const std::shared_ptr<SetupHeld>& kind) {
  SetupBinding held = SetupHeldBinding(kind);
  return {held.get, [set = held.set](const SetupValue& value, int index) {
            SetupValue stored = value;
            if (stored.n[0] == 21 || stored.n[0] == 22) stored.n[0] = 0;
            set(stored, index);
          }};
}

// The first overlay line carries the overlay colour as blue, green, red.
SetupBinding BlueGreenRed(const std::shared_ptr<SetupHeld>& colour) {
  SetupBinding held = SetupHeldBinding(colour);
  auto swapped = [](SetupValue value) {
    std::swap(value.n[0], value.n[2]);
    return value;
  };
  return {[get = held.get, swapped](int index) { return swapped(get(index)); },
          [set = held.set, swapped](const SetupValue& value, int index) { set(swapped(value), index); }};
}

// The stretching coefficients are set together once the second is read.
struct PendingStretching {
  float x = 1, y = 1;
};

SetupBinding Stretching(const std::shared_ptr<PendingStretching>& pending, bool y) {
  return {
      [y](int) {
        float x = 0, yc = 0;
        Units_GetStretchingCoefficients(&x, &yc);
        SetupValue value;
        value.real = y ? yc : x;
        return value;
      },
      [pending, y](const SetupValue& value, int) { (y ? pending->y : pending->x) = static_cast<float>(value.real); }};
}

// Auto-focus settings of the 20 axes, with the motion module's defaults.
struct HeldAutoFocus {
  std::shared_ptr<SetupHeld> left = SetupHeld::Int(100, kAxes);
  std::shared_ptr<SetupHeld> right = SetupHeld::Int(540, kAxes);
  std::shared_ptr<SetupHeld> bottom = SetupHeld::Int(100, kAxes);
  std::shared_ptr<SetupHeld> top = SetupHeld::Int(380, kAxes);
  std::shared_ptr<SetupHeld> range = SetupHeld::Real(0.01, false, kAxes);
  std::shared_ptr<SetupHeld> velocity = SetupHeld::Real(0.3, false, kAxes);
};

SetupLines AutoFocusRun(const HeldAutoFocus& held) {
  SetupLines run;
  run.push_back(SetupBareInt(SetupHeldBinding(held.left)));
  run.push_back(SetupBareInt(SetupHeldBinding(held.right)));
  run.push_back(SetupBareInt(SetupHeldBinding(held.bottom)));
  run.push_back(SetupBareInt(SetupHeldBinding(held.top)));
  run.push_back(SetupBareReal(10, SetupHeldBinding(held.range)));
  SetupAppendSince(run, 3.245, {SetupBareReal(10, SetupHeldBinding(held.velocity))});
  return run;
}

// The live image overlay and its builder, with the overlay's defaults.
struct HeldOverlay {
  std::shared_ptr<SetupHeld> kind = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> style = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> width = SetupHeld::Int(1);
  std::shared_ptr<SetupHeld> rings = SetupHeld::Int(5);
  std::shared_ptr<SetupHeld> colour = SetupHeld::Numbers({255, 0, 0, 0});  // red, green, blue
  std::shared_ptr<SetupHeld> addWhenFreezing = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> moveEnabled = SetupHeld::Int(1);
};

// The Counting & Sizing window, whose owner gives no defaults.
struct HeldCountingWindow {
  std::shared_ptr<SetupHeld> removeTop = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> removeBottom = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> removeLeft = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> removeRight = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> objectColour = SetupHeld::Numbers({0, 0, 0, 0});
  std::shared_ptr<SetupHeld> selectedColour = SetupHeld::Numbers({0, 0, 0, 0});
  std::shared_ptr<SetupHeld> erode = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> neighbourhood = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> includeDilation = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> dilate = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> includeErosion = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> roiLeft = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> roiRight = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> roiBottom = SetupHeld::Int(0);
  std::shared_ptr<SetupHeld> roiTop = SetupHeld::Int(0);
};

// The CAD overlay's scaling and alignment, which buttons and program steps
// also set as one block.
SetupBinding CadMapping(std::int32_t CadMappingSettings::*field) {
  return SetupIntBinding([field] { return DXFOverlay_GetMappingSettings().*field; },
                         [field](int value) {
                           CadMappingSettings settings = DXFOverlay_GetMappingSettings();
                           settings.*field = value;
                           DXFOverlay_SetMappingSettings(settings);
                         });
}

SetupBinding CadMapping(float CadMappingSettings::*field) {
  return {[field](int) {
            SetupValue value;
            value.real = DXFOverlay_GetMappingSettings().*field;
            return value;
          },
          [field](const SetupValue& value, int) {
            CadMappingSettings settings = DXFOverlay_GetMappingSettings();
            settings.*field = static_cast<float>(value.real);
            DXFOverlay_SetMappingSettings(settings);
          }};
}

}  // namespace

SetupLines SetupLines_AutoFocusOverlaySmart() {
  HeldAutoFocus autoFocus;
  HeldOverlay overlay;
  HeldCountingWindow counting;
  auto motionLayout = SetupHeld::Int(0);
  auto blendAxis = SetupHeld::Int(0);
  auto blendInterval = SetupHeld::Real(0.0);
  auto blendAlgorithm = SetupHeld::Int(0);
  auto stretching = std::make_shared<PendingStretching>();
  auto held = [](const std::shared_ptr<SetupHeld>& value) { return SetupHeldBinding(value); };

  SetupLines lines;
  SetupAppendRepeat(
      lines, [](double) { return kAxes; }, AutoFocusRun(autoFocus));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.165));
  lines.push_back(SetupObsolete("Remove image annotations on program termination: "));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.285));
  lines.push_back(SetupInt("Live image overlay flag: ", OverlayKind(overlay.kind)));
  lines.push_back(SetupInt("Live image overlay line type flag: ", held(overlay.style)));
  lines.push_back(SetupInt("Live image overlay line width: ", held(overlay.width)));
  lines.push_back(SetupInt("Live image overlay bullsey number of rings: ", held(overlay.rings)));
  lines.push_back(SetupColour("Live image overlay color: ", BlueGreenRed(overlay.colour)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.355));
  lines.push_back(SetupInt("Motion control display flag: ", held(motionLayout)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.365));
  lines.push_back(SetupInt("Counting & Sizing - remove objects on top border: ", held(counting.removeTop)));
  lines.push_back(SetupInt("Counting & Sizing - remove objects on bottom border: ", held(counting.removeBottom)));
  lines.push_back(SetupInt("Counting & Sizing - remove objects on left border: ", held(counting.removeLeft)));
  lines.push_back(SetupInt("Counting & Sizing - remove objects on right border: ", held(counting.removeRight)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupColour3("Counting & Sizing object color (R, G, B): ", held(counting.objectColour)));
  lines.push_back(SetupColour3("Counting & Sizing selected object color (R, G, B): ", held(counting.selectedColour)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.715));
  lines.push_back(SetupInt("Counting & Sizing - carry out object erosion calculations: ", held(counting.erode)));
  lines.push_back(SetupInt("Counting & Sizing - object erosion/dilation neighborhood: ", held(counting.neighbourhood)));
  lines.push_back(SetupInt("Counting & Sizing - include dilation calculations: ", held(counting.includeDilation)));
  lines.push_back(SetupInt("Counting & Sizing - carry out object dilation calculations: ", held(counting.dilate)));
  lines.push_back(SetupInt("Counting & Sizing - include erosion calculations: ", held(counting.includeErosion)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.755));
  lines.push_back(SetupLabelOnly("Computer-controlled illumination light source intensities (sources 5 through 8): "));
  for (int source = 4; source < 8; ++source) lines.push_back(SetupBareReal(3, SetupIntensityBinding(source)));
  SetupAppendSince(lines, 15.965,
                   {SetupBareReal(3, SetupIntensityBinding(8)), SetupBareReal(3, SetupIntensityBinding(9)),
                    SetupBareReal(3, SetupIntensityBinding(10)), SetupBareReal(3, SetupIntensityBinding(11)),
                    SetupBareInt(SetupIntBinding(CCI_IsLocked, CCI_SetLocked))});
  // Older files hold only sources 5 to 8; the hardware still gets all twelve.
  lines.push_back(SetupApply([](const SetupReadContext& context) {
    CCI_ApplyIntensities(context.owner, 0);
    CCI_RefreshWindowValues();
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.795));
  lines.push_back(SetupObsolete("Program toolbox settings - automatically load program on startup flag: "));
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
  lines.push_back(SetupInt("Live image overlay builder - line width: ", held(overlay.width)));
  lines.push_back(SetupInt("Live image overlay builder - line style: ", held(overlay.style)));
  lines.push_back(SetupColour3("Live image overlay builder - line color (R, G, B): ", held(overlay.colour)));
  lines.push_back(SetupInt("Live image overlay builder - overlay flag: ", OverlayKind(overlay.kind)));
  lines.push_back(SetupInt("Live image overlay builder - number of bull's eye rings: ", held(overlay.rings)));
  lines.push_back(
      SetupInt("Live image overlay builder - add overlay when freezing image: ", held(overlay.addWhenFreezing)));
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
  lines.push_back(SetupApply([](const SetupReadContext& context) {
    Acquisition_ApplySmartCameraSettings(Acquisition_GetConfiguredDeviceType(), context.owner);
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.375));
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
  lines.push_back(SetupReal("X-Axis Units Stretching Coefficient: ", 20, Stretching(stretching, false)));
  lines.push_back(SetupReal("Y-Axis Units Stretching Coefficient: ", 20, Stretching(stretching, true)));
  lines.push_back(SetupApply([stretching](const SetupReadContext& context) {
    Units_SetStretchingCoefficients(context.owner, stretching->x, stretching->y);
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.615));
  lines.push_back(SetupInt("Counting and Sizing ROI - Left value:   ", held(counting.roiLeft)));
  lines.push_back(SetupInt("Counting and Sizing ROI - Right value:  ", held(counting.roiRight)));
  lines.push_back(SetupInt("Counting and Sizing ROI - Bottom value: ", held(counting.roiBottom)));
  lines.push_back(SetupInt("Counting and Sizing ROI - Top value:    ", held(counting.roiTop)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.625));
  lines.push_back(SetupInt("Focus-Based Image Blending -  Axis: ", held(blendAxis)));
  lines.push_back(SetupReal("Focus-Based Image Blending -  Seq. Interval: ", 6, held(blendInterval)));
  lines.push_back(SetupInt("Focus-Based Image Blending -  Algorithm: ", held(blendAlgorithm)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.745));
  lines.push_back(
      SetupInt("Live image overlay builder - DXF enable translation/rotation: ", held(overlay.moveEnabled)));
  lines.push_back(SetupInt("Live image overlay - DXF Rotation Translation Polarity: ",
                           SetupPlacementBinding(&CadOverlayPlacement::convention)));
  const char* const translationLabels[3] = {"Live image overlay - DXF Translation Slow Res: ",
                                            "Live image overlay - DXF Translation Medium Res: ",
                                            "Live image overlay - DXF Translation Fast Res: "};
  for (int i = 0; i < 3; ++i)
    lines.push_back(SetupInt(translationLabels[i], SetupPlacementBinding(&CadOverlayPlacement::translationIncrements, i)));
  const char* const rotationLabels[3] = {"Live image overlay - DXF Rotation Slow Res: ",
                                         "Live image overlay - DXF Rotation Medium Res: ",
                                         "Live image overlay - DXF Rotation Fast Res: "};
  for (int i = 0; i < 3; ++i)
    lines.push_back(SetupReal(rotationLabels[i], 6, SetupPlacementBinding(&CadOverlayPlacement::rotationIncrements, i)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.765));
  lines.push_back(SetupInt("Image capture settings - serial port baud rate: ", Capture(&CaptureSettings::baudRate)));
  lines.push_back(SetupApply([](const SetupReadContext& context) {
    Acquisition_ConfigureCameraSerialPort(context.owner, Acquisition_GetConfiguredDeviceType(),
                                          Acquisition_CaptureSettings().baudRate);
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.825));
  lines.push_back(SetupInt("Image capture mode flag: ", Capture(&CaptureSettings::flipRotate)));
  lines.push_back(SetupApply([](const SetupReadContext& context) {
    Acquisition_ApplyDirectXCaptureSettings(context.owner, Acquisition_GetConfiguredDeviceType());
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(5.915));
  lines.push_back(SetupObsolete("Live image overlay - DXF Center of Rotation Flag: "));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(6.085));
  return lines;
}

}  // namespace app
