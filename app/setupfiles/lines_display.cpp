// The setup file's first body lines: status-box and drawing colours, the
// primary drawing line, JPEG quality, units, the calibration coefficients,
// the magnifier zoom and the motorized-optics settings, among obsolete
// Program Toolbox lines kept for their position.
#include <memory>
#include <utility>

#include "calibration/calibration.h"
#include "common/session.h"
#include "motion/motion_control.h"
#include "nxr/drawing.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "setupfiles/line_table.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

SetupValue Number(long long value) {
  SetupValue v;
  v.n[0] = value;
  return v;
}

SetupValue Real(double value) {
  SetupValue v;
  v.real = value;
  return v;
}

SetupValue ColourValue(RgbColor c) {
  SetupValue v;
  v.n = {c.R, c.G, c.B, 0};
  return v;
}

// A colour number keeps only its low 8 bits: 300 is 44, -1 is 255.
RgbColor ColourOf(const SetupValue& v) {
  return {static_cast<unsigned char>(v.n[0]), static_cast<unsigned char>(v.n[1]), static_cast<unsigned char>(v.n[2])};
}

int LowByte(long long value) { return static_cast<unsigned char>(value); }

// A field of the drawing defaults, read and written through the
// preferences' copy so that workers never see half an update.
template <class Get, class Set>
SetupBinding Drawing(Get get, Set set) {
  return {[get](int) { return get(GeneralPreferences_Get()); },
          [set](const SetupValue& v, int) {
            DrawingDefaults d = GeneralPreferences_Get();
            set(d, v);
            GeneralPreferences_Set(d);
          }};
}

SetupBinding StatusBoxColour(bool background) {
  return {[background](int) {
            RgbColor text{}, back{};
            StatusBox_GetColors(&text, &back);
            return ColourValue(background ? back : text);
          },
          [background](const SetupValue& v, int) {
            RgbColor text{}, back{};
            StatusBox_GetColors(&text, &back);
            (background ? back : text) = ColourOf(v);
            StatusBox_SetColors(text, back);
          }};
}

// The current image draws with the primary line as soon as its style is read.
void ApplyPrimaryLineToCurrentImage(const SetupReadContext&) {
  if (ImageBuffer* image = App_CurrentImage()) {
    const LineParameters line = GeneralPreferences_Get().primary;
    NXR_DrawingSetLineParameters(image, &line);
  }
}

// Held lines of the motorized optics, with the lens module's own defaults:
// both velocity coefficients 1, the travel range 0-100 percent, the zoom's
// homing steps 10000 and 8000 and the focus's 0 and 180000, far-limit steps
// 4000.
// The binding of a held value, which lives as long as its line.
SetupBinding Held(std::shared_ptr<SetupHeld> held) {
  SetupBinding inner = held->Binding();
  return {[held, get = std::move(inner.get)](int index) { return get(index); },
          [held, set = std::move(inner.set)](const SetupValue& v, int index) { set(v, index); }};
}

void AppendMotorizedOptics(SetupLines& lines) {
  auto real = [&lines](std::string_view label, double initial) {
    lines.push_back(SetupReal(label, 10, Held(SetupHeld::Real(initial))));
  };
  auto integer = [&lines](std::string_view label, long long initial) {
    lines.push_back(SetupInt(label, Held(SetupHeld::Int(initial))));
  };
  real("Motorized Optics - Zoom Velocity Coefficient: ", 1.0);
  real("Motorized Optics - Focus Velocity Coefficient: ", 1.0);
  integer("Motorized Optics - Start-from-limit flag: ", 0);
  integer("Motorized Optics - Set-startup-position flag: ", 0);
  real("Motorized Optics - Startup zoom position: ", 0.0);
  real("Motorized Optics - Startup focus position: ", 0.0);
  real("Motorized Optics - Minimum allowed zoom position: ", 0.0);
  real("Motorized Optics - Maximum allowed zoom position: ", 100.0);
  real("Motorized Optics - Minimum allowed focus position: ", 0.0);
  real("Motorized Optics - Maximum allowed focus position: ", 100.0);
  integer("Encoded-Servo Motorized Optics - Zoom homing backward step size: ", 10000);
  integer("Encoded-Servo Motorized Optics - Zoom homing forward step size: ", 8000);
  integer("Encoded-Servo Motorized Optics - Zoom far limit backward step size: ", 4000);
  integer("Encoded-Servo Motorized Optics - Focus homing backward step size: ", 0);
  integer("Encoded-Servo Motorized Optics - Focus homing forward step size: ", 180000);
  integer("Encoded-Servo Motorized Optics - Focus far limit backward step size: ", 4000);
}

}  // namespace

SetupLines SetupLines_DisplayUnitsOptics() {
  // The X coefficient waits for the Y line: both are set together.
  auto calibration = std::make_shared<CalibrationCoefficients>();

  SetupLines lines = {
      SetupColour3("Status box text color (R, G, B): ", StatusBoxColour(false)),
      SetupColour3("Status box background color (R, G, B): ", StatusBoxColour(true)),
      SetupColour3("Drawing Line Color (R, G, B): ",
                   Drawing([](const DrawingDefaults& d) { return ColourValue(d.primary.color); },
                           [](DrawingDefaults& d, const SetupValue& v) { d.primary.color = ColourOf(v); })),
      SetupInt("Drawing Line Width: ",
               Drawing([](const DrawingDefaults& d) { return Number(d.primary.width); },
                       [](DrawingDefaults& d, const SetupValue& v) { d.primary.width = static_cast<int>(v.n[0]); }),
               SetupRule::kByColon),
      SetupInt("Drawing Line Style: ",
               Drawing([](const DrawingDefaults& d) { return Number(d.primary.penStyle); },
                       [](DrawingDefaults& d, const SetupValue& v) { d.primary.penStyle = static_cast<int>(v.n[0]); }),
               SetupRule::kByColon),
      SetupApply(ApplyPrimaryLineToCurrentImage),
      SetupObsolete("Program Toolbox Iterations flag:"),
      SetupObsolete("Program Toolbox Pre-determined Iterations: "),
      SetupObsolete("Disable user-input: "),
      SetupObsolete("Force data export: "),
      SetupObsolete("OCR AutoSave: "),
      SetupGate(2.045),
      // The secondary line has no width or style of its own: it takes the primary's.
      SetupColour3("Drawing Secondary Line Color (R, G, B): ",
                   Drawing([](const DrawingDefaults& d) { return ColourValue(d.secondary.color); },
                           [](DrawingDefaults& d, const SetupValue& v) {
                             d.secondary.color = ColourOf(v);
                             d.secondary.width = d.primary.width;
                             d.secondary.penStyle = d.primary.penStyle;
                           })),
      SetupObsolete("Disable error messages: "),
      SetupGate(2.075),
      SetupInt("JPEG Image Quality Coefficient: ",
               Drawing([](const DrawingDefaults& d) { return Number(d.jpegQuality); },
                       [](DrawingDefaults& d, const SetupValue& v) { d.jpegQuality = static_cast<int>(v.n[0]); })),
      SetupGate(2.225),
      SetupEmpty(/*unchecked=*/true),  // the JPEG line's second line end
      SetupInt("Linear units coefficient: ",
               {[](int) { return Number(Units_GetLinearUnit()); },
                [](const SetupValue& v, int) { Units_SetUnits(LowByte(v.n[0]), Units_GetAngleUnit()); }}),
      SetupInt("Angular units coefficient: ",
               {[](int) { return Number(Units_GetAngleUnit()); },
                [](const SetupValue& v, int) { Units_SetUnits(Units_GetLinearUnit(), LowByte(v.n[0])); }}),
      SetupInt("Significant digits flag: ",
               {[](int) { return Number(Units_GetFixedDecimals()); },
                [](const SetupValue& v, int) {
                  Units_SetDecimals(static_cast<int>(v.n[0]), Units_GetNumberOfDecimals());
                }}),
      SetupInt("Number of significant digits: ",
               {[](int) { return Number(Units_GetNumberOfDecimals()); },
                [](const SetupValue& v, int) { Units_SetDecimals(Units_GetFixedDecimals(), static_cast<int>(v.n[0])); }}),
      SetupReal("X-axis calibration coefficient: ", 12,
                {[](int) { return Real(Calibration_GetCoefficients().X); },
                 [calibration](const SetupValue& v, int) { calibration->X = static_cast<float>(v.real); }}),
      SetupReal("Y-axis calibration coefficient: ", 12,
                {[](int) { return Real(Calibration_GetCoefficients().Y); },
                 [calibration](const SetupValue& v, int) { calibration->Y = static_cast<float>(v.real); }}),
      SetupApply([calibration](const SetupReadContext&) {
        Calibration_SetCoefficients(*calibration);
        MotionControl_RefreshWindowReadouts();
      }),
      SetupGate(2.325),
      SetupEmpty(),
      SetupObsolete("Pause program execution on output triggers: "),
      SetupEmpty(),
      SetupGate(2.365),
      SetupColour3("Drawing Fill Color (R, G, B): ",
                   Drawing([](const DrawingDefaults& d) { return ColourValue(d.fill); },
                           [](DrawingDefaults& d, const SetupValue& v) { d.fill = ColourOf(v); })),
      SetupEmpty(),
      SetupGate(2.375),
      SetupReal("Magnify Zoom Factor: ", 12,
                Drawing([](const DrawingDefaults& d) { return Real(d.zoom); },
                        [](DrawingDefaults& d, const SetupValue& v) { d.zoom = static_cast<float>(v.real); })),
      SetupEmpty(),
      SetupGate(2.385),
      SetupObsolete("Program Toolbox Options - Force Pause On Startup flag: "),
      SetupObsolete("Program Toolbox Options - Pause duration: "),
      SetupEmpty(),
      SetupGate(2.415),
      SetupObsolete("Do not automatically invert signal following output trigger: "),
      SetupEmpty(),
      SetupGate(2.445),
  };
  AppendMotorizedOptics(lines);
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(2.455));
  lines.push_back(SetupObsolete("Display line numbers in program toolbox: "));
  lines.push_back(SetupObsolete("Stop program on error: "));
  lines.push_back(SetupEmpty());
  return lines;
}

}  // namespace app
