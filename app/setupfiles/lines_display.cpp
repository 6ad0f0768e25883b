// The setup file's first body lines: status-box and drawing colours, the
// primary drawing line, JPEG quality, units, the calibration coefficients,
// the magnifier zoom and the motorized-optics settings, among obsolete
// Program Toolbox lines kept for their position.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

#include "calibration/calibration.h"
#include "common/session.h"
#include "motion/motion_control.h"
#include "motion/optics_ldcn.h"
#include "nxr/drawing.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "setupfiles/line_table.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// The integer goes into n[0], the slot that the integer setters in this table read back, so
// getters built on Number and their setters agree on where the value travels.
SetupValue Number(long long value) {
  SetupValue v;
  v.n[0] = value;
  return v;
}

// Real values travel in the separate real member. A binding that returns Real must therefore sit
// on a SetupReal line, whose setter here reads v.real and not n[0].
SetupValue Real(double value) {
  SetupValue v;
  v.real = value;
  return v;
}

// Red, green and blue take n[0] to n[2] in the order ColourOf reads them. The fourth slot is
// filled with 0 and ColourOf ignores it.
SetupValue ColourValue(RgbColor c) {
  SetupValue v;
  v.n = {c.R, c.G, c.B, 0};
  return v;
}

// A colour number keeps only its low 8 bits: 300 is 44, -1 is 255.
RgbColor ColourOf(const SetupValue& v) {
  return {static_cast<unsigned char>(v.n[0]), static_cast<unsigned char>(v.n[1]), static_cast<unsigned char>(v.n[2])};
}

// Keeps the low 8 bits of a unit code, so the result lies between 0 and 255: 257 becomes 1 and -1
// becomes 255. The result is widened back to int for Units_SetUnits.
int LowByte(long long value) { return static_cast<unsigned char>(value); }

// A field of the drawing defaults, read and written through the
// preferences' copy so that workers never see half an update.
template <class Get, class Set>
SetupBinding Drawing(Get get, Set set) {
  // The getter asks for the preferences at each call, so the value written is the one in force
  // then, not the one from when the table was built.
  return {[get](int) { return get(GeneralPreferences_Get()); },
          [set](const SetupValue& v, int) {
            // The copy is taken afresh for each line. Colour, width and style are separate lines
            // that each store a whole record, so a copy kept from an earlier line would undo what
            // the lines between had set.
            DrawingDefaults d = GeneralPreferences_Get();
            set(d, v);
            GeneralPreferences_Set(d);
          }};
}

// One binding serves both status-box lines; the captured flag picks the colour. The status box
// hands out and takes its two colours as a pair, so the setter has to carry the other one through
// unchanged.
SetupBinding StatusBoxColour(bool background) {
  return {[background](int) {
            RgbColor text{}, back{};
            StatusBox_GetColors(&text, &back);
            return ColourValue(background ? back : text);
          },
          [background](const SetupValue& v, int) {
            RgbColor text{}, back{};
            // Both colours are fetched before one is replaced. With text (0, 0, 0) and background
            // (255, 255, 255), a text line of 255, 0, 0 sends back (255, 0, 0) and (255, 255,
            // 255). Without the fetch the background would be sent as the zeros it was initialised
            // with.
            StatusBox_GetColors(&text, &back);
            (background ? back : text) = ColourOf(v);
            StatusBox_SetColors(text, back);
          }};
}

// The current image draws with the primary line as soon as its style is read.
void ApplyPrimaryLineToCurrentImage(const SetupReadContext&) {
  // With no current image there is nothing to update here; the line read from the file still
  // stands in the preferences.
  if (ImageBuffer* image = App_CurrentImage()) {
    // The step follows the colour, width and style lines in the table, so this copy holds the
    // three values just read. Moved further up, it would give the image a mix of new and old
    // values.
    const LineParameters line = GeneralPreferences_Get().primary;
    NXR_DrawingSetLineParameters(image, &line);
  }
}

// The lens options, each changed in a copy given back whole.
template <class Value>
SetupBinding LensOption(Value MotorizedOpticsOptions::*field) {
  // Value is deduced from the member pointer and decides which slot of SetupValue is used:
  // floating-point options go through real, integer options through n[0]. The line built on this
  // binding must have the same form, SetupReal for the first and SetupInt for the second.
  return {[field](int) {
            SetupValue v;
            if constexpr (std::is_floating_point_v<Value>)
              v.real = MotorizedOptics_GetOptions().*field;
            else
              v.n[0] = MotorizedOptics_GetOptions().*field;
            return v;
          },
          [field](const SetupValue& v, int) {
            // The options are fetched when the line is read, not when the binding is made, so
            // values stored by the preceding optics lines survive this one.
            MotorizedOpticsOptions options = MotorizedOptics_GetOptions();
            if constexpr (std::is_floating_point_v<Value>)
              options.*field = static_cast<Value>(v.real);
            else
              options.*field = static_cast<Value>(v.n[0]);
            // Each line hands over a complete set. Between the minimum zoom line and the maximum
            // zoom line, for example, the module has been given the new minimum together with the
            // previous maximum.
            MotorizedOptics_SetOptions(options);
          }};
}

// A velocity coefficient; the lens module sets the velocity it gives with it.
SetupBinding LensVelocityCoefficient(bool focus) {
  // The zoom and focus coefficients are set in one call, so each line keeps the other coefficient
  // as it stands and replaces its own.
  return {[focus](int) {
            const LensVelocityCoefficients c = MotorizedOptics_GetVelocityCoefficients();
            return Real(focus ? c.focus : c.zoom);
          },
          [focus](const SetupValue& v, int) {
            LensVelocityCoefficients c = MotorizedOptics_GetVelocityCoefficients();
            (focus ? c.focus : c.zoom) = static_cast<float>(v.real);
            // The arguments go zoom first, then focus. Both are floats, so the compiler would not
            // notice a swap.
            MotorizedOptics_SetVelocityCoefficients(c.zoom, c.focus);
          }};
}

// Adds the optics lines to the end of the table. The order of the calls is the order of the lines
// in the file, so a line inserted or moved here shifts the ones after it.
void AppendMotorizedOptics(SetupLines& lines) {
  using O = MotorizedOpticsOptions;
  // The two helpers differ in the member type they accept: float options become real lines and
  // int32_t options become integer lines. Passing a field to the wrong helper does not compile.
  // They hold the table by reference and are used only within this function.
  auto real = [&lines](std::string_view label, float O::*field) {
    lines.push_back(SetupReal(label, 10, LensOption(field)));
  };
  auto integer = [&lines](std::string_view label, int32_t O::*field) {
    lines.push_back(SetupInt(label, LensOption(field)));
  };
  lines.push_back(SetupReal("Motorized Optics - Zoom Velocity Coefficient: ", 10, LensVelocityCoefficient(false)));
  lines.push_back(SetupReal("Motorized Optics - Focus Velocity Coefficient: ", 10, LensVelocityCoefficient(true)));
  integer("Motorized Optics - Start-from-limit flag: ", &O::startFromHome);
  integer("Motorized Optics - Set-startup-position flag: ", &O::setInitialPosition);
  real("Motorized Optics - Startup zoom position: ", &O::initialZoomPercent);
  real("Motorized Optics - Startup focus position: ", &O::initialFocusPercent);
  real("Motorized Optics - Minimum allowed zoom position: ", &O::lowestZoomPercent);
  real("Motorized Optics - Maximum allowed zoom position: ", &O::highestZoomPercent);
  real("Motorized Optics - Minimum allowed focus position: ", &O::lowestFocusPercent);
  real("Motorized Optics - Maximum allowed focus position: ", &O::highestFocusPercent);
  integer("Encoded-Servo Motorized Optics - Zoom homing backward step size: ", &O::zoomHomingBackwardStep);
  integer("Encoded-Servo Motorized Optics - Zoom homing forward step size: ", &O::zoomHomingForwardStep);
  integer("Encoded-Servo Motorized Optics - Zoom far limit backward step size: ", &O::zoomFarLimitBackwardStep);
  integer("Encoded-Servo Motorized Optics - Focus homing backward step size: ", &O::focusHomingBackwardStep);
  integer("Encoded-Servo Motorized Optics - Focus homing forward step size: ", &O::focusHomingForwardStep);
  integer("Encoded-Servo Motorized Optics - Focus far limit backward step size: ", &O::focusFarLimitBackwardStep);
}

}  // namespace

// Builds the table without touching any setting: the getters, setters and apply steps are stored
// in the lines and run later. Each call makes its own calibration record, so two tables do not
// share a half-read pair.
SetupLines SetupLines_DisplayUnitsOptics() {
  // The X coefficient waits for the Y line: both are set together.
  auto calibration = std::make_shared<CalibrationCoefficients>();

  // The entries stand in file order. The X and Y setters and the apply step after them capture the
  // shared pointer by value, which keeps the calibration record alive after this function returns.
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
                  // The flag and the number of decimals are set by one call, so each of the two
                  // lines passes the other's current value. With flag 1 and count 4 in the file,
                  // this line sends 1 with the old count and the next sends 1 with 4.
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
        // The setters above only fill the shared record, so the coefficients in force do not
        // change until this step. They are set before the readouts are refreshed; in the reverse
        // order the windows would be refreshed under the old calibration.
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
  // The optics lines belong between the gate that ends the list above and the empty line pushed
  // next. The rest of the table is therefore appended after this call and cannot move into the
  // initialiser list.
  AppendMotorizedOptics(lines);
  lines.push_back(SetupEmpty());
  lines.push_back(SetupGate(2.455));
  // Obsolete lines carry a label but no binding, so no setting is tied to them. Removing one would
  // still shift the place of the lines that follow.
  lines.push_back(SetupObsolete("Display line numbers in program toolbox: "));
  lines.push_back(SetupObsolete("Stop program on error: "));
  lines.push_back(SetupEmpty());
  return lines;
}

}  // namespace app
