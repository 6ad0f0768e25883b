// The Settings Toolbox's buttons: what they hold, the present settings a
// store takes, what a button says about itself, the current and last
// applied button, and what the start-up homing borrows.
#include <algorithm>
#include <cmath>

#include "acquisition/acquisition.h"
#include "calibration/calibration.h"
#include "datagroups/program_hooks.h"
#include "io/illumination.h"
#include "motion/multi_mag.h"
#include "motion/optics_ldcn.h"
#include "stagestate/stage_model.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "toolwindows/register.h"
#include "toolwindows/settings_toolbox.h"
#include "toolwindows/settings_toolbox_state.h"

namespace app {
namespace {

// Keeps the toolbox's buttons and options behind one mutex and turns them into texts and settings
// for other code. Readers get copies; writers change the data under the lock, release it and then
// call SettingsToolbox_WindowChanged, which may read the same data back at once. The current and
// last applied button are atomics read without the lock. Button indexes count from 0, except for
// the start-up button, the last applied button and the motion query, which count from 1.
bool InRange(int index) { return index >= 0 && index < kSettingsToolboxButtons; }

const char* LinearUnitName(int code) {
  static const char* const kNames[] = {"inch", "mil", "millimeter", "micron", "pixel"};
  // The unit code itself is the table index, so the names must stay in the order of the codes; a
  // code outside the range reads as pixel instead of running past the table.
  return kNames[code >= kUnitInch && code <= kUnitPixel ? code : kUnitPixel];
}

const char* AngleUnitName(int code) {
  static const char* const kNames[] = {"Degrees", "Radians", "Deg./Min./Sec."};
  return kNames[code >= kAngleDegrees && code <= kAngleDms ? code : kAngleDegrees];
}

// Six significant digits, without an exponent: a scale of 1e-5 inch per
// pixel reads "0.0000100000".
std::string Significant(double value) {
  const double magnitude = std::fabs(value);
  // The decimals follow from the power of ten: 0.00025 has floor(log10) = -4, so 5 + 4 = 9
  // decimals give 0.000250000. From 100000 up none remain, and below 1e-7 the limit of 12 costs
  // digits. Zero, infinity and NaN have no usable logarithm and take 6.
  const int decimals =
      magnitude > 0 && std::isfinite(magnitude) ? std::clamp(5 - static_cast<int>(std::floor(std::log10(magnitude))), 0, 12) : 6;
  return Units_FormatNumber(value, decimals);
}

std::string LightsText(const std::array<float, kSettingsToolboxLights>& intensities) {
  std::string lit;
  for (int i = 0; i < kSettingsToolboxLights; ++i) {
    const float v = intensities[static_cast<size_t>(i)];
    // Lights that are off are left out; the rest are numbered from 1, so 0.5 at index 2 reads "3:
    // 50.00 %".
    if (v <= 0.0f) continue;
    lit += plat::FormatC("%s%d: %.2f %%", lit.empty() ? "" : ", ", i + 1, static_cast<double>(v) * 100.0);
  }
  return "Lights: " + (lit.empty() ? std::string("all off") : lit);
}

}  // namespace

// A new optical calibration makes no stored set-up current.
void SettingsToolbox_RegisterCalibrationListener() {
  Calibration_AddCompletionListener([](plat::Window*) { SettingsToolbox_SetCurrentButton(-1); });
}

// The start-up homing may borrow a button's motion settings.
void SettingsToolbox_RegisterMotionSettingsHook() {
  MotionControl_SetSettingsToolboxHook(&SettingsToolbox_GetButtonMotionSettings);
}

// A value stored in a data group keeps the button last applied.
void SettingsToolbox_RegisterDataGroupsQuery() {
  DataPack_SetSettingsToolboxQuery(&SettingsToolbox_GetLastAppliedButton);
}

SettingsToolboxModule& SettingsToolbox_Module() {
  // Allocated once and never deleted, so threads or destructors still running at program exit can
  // use the lock and the atomics.
  static SettingsToolboxModule* module = new SettingsToolboxModule;
  return *module;
}

SettingsToolboxButton SettingsToolbox_GetButton(int index) {
  if (!InRange(index)) return {};
  SettingsToolboxModule& m = SettingsToolbox_Module();
  std::lock_guard hold(m.lock);
  return m.contents.buttons[static_cast<size_t>(index)];
}

void SettingsToolbox_SetButton(int index, const SettingsToolboxButton& button) {
  if (!InRange(index)) return;
  SettingsToolboxModule& m = SettingsToolbox_Module();
  {
    // The lock must end before the window is told: on the GUI thread SettingsToolbox_WindowChanged
    // rereads the buttons at once, and one thread must not lock a std::mutex twice.
    std::lock_guard hold(m.lock);
    m.contents.buttons[static_cast<size_t>(index)] = button;
  }
  SettingsToolbox_WindowChanged();
}

void SettingsToolbox_ClearButton(int index) {
  SettingsToolbox_SetButton(index, {});
  // Clearing the current button also drops the mark, as the set-up it stood for is gone. The range
  // test keeps an index of -1 from matching the "none" value.
  if (InRange(index) && SettingsToolbox_GetCurrentButton() == index) SettingsToolbox_SetCurrentButton(-1);
}

SettingsToolboxContents SettingsToolbox_GetContents() {
  SettingsToolboxModule& m = SettingsToolbox_Module();
  std::lock_guard hold(m.lock);
  return m.contents;
}

void SettingsToolbox_SetContents(const SettingsToolboxContents& contents) {
  SettingsToolboxModule& m = SettingsToolbox_Module();
  {
    std::lock_guard hold(m.lock);
    // Buttons and options change in one step, so a locked reader never gets a mix of old and new.
    // The mark stays; a caller that loads other buttons resets it, as the window's Open command
    // does.
    m.contents = contents;
  }
  SettingsToolbox_WindowChanged();
}

SettingsToolboxState SettingsToolbox_GetOptions() {
  SettingsToolboxModule& m = SettingsToolbox_Module();
  std::lock_guard hold(m.lock);
  return m.contents.options;
}

void SettingsToolbox_SetOptions(const SettingsToolboxState& options) {
  SettingsToolboxModule& m = SettingsToolbox_Module();
  {
    std::lock_guard hold(m.lock);
    // Numbers other than 1 count as off. The start-up button is 1-based with 0 for none, so 25
    // becomes 20 and -3 becomes 0.
    m.contents.options.displayButtonNumbers = options.displayButtonNumbers == 1 ? 1 : 0;
    m.contents.options.startupButton = std::clamp(options.startupButton, 0, kSettingsToolboxButtons);
  }
  SettingsToolbox_WindowChanged();
}

int SettingsToolbox_GetDisplayButtonNumbers() { return SettingsToolbox_GetOptions().displayButtonNumbers; }

void SettingsToolbox_SetDisplayButtonNumbers(int on) {
  SettingsToolboxState options = SettingsToolbox_GetOptions();
  options.displayButtonNumbers = on == 1 ? 1 : 0;
  SettingsToolbox_SetOptions(options);
}

SettingsToolboxMotionSettings SettingsToolbox_CurrentMotionSettings() {
  SettingsToolboxMotionSettings motion;
  for (int i = 0; i < kMaxAxes; ++i) {
    const AxisMotionSettings& axis = MotionControl_ActiveAxisSettings(i);
    motion.velocity[i] = axis.velocity;
    motion.acceleration[i] = axis.acceleration;
    motion.deceleration[i] = axis.deceleration;
    motion.convergenceTolerance[i] = axis.convergenceTolerance;
  }
  return motion;
}

SettingsToolboxButton SettingsToolbox_CaptureCurrentSettings(const std::string& name) {
  // Motion settings, the magnification choice and the camera format file are not captured here;
  // they keep the button's defaults unless the caller fills them in.
  SettingsToolboxButton b;
  b.holdsSetup = 1;
  b.name = name;
  CCI_GetIntensities(b.intensities.data());
  const CaptureSettings& c = Acquisition_CaptureSettings();
  b.cameraSendString = c.sendString;
  b.cameraStartupCommandOn = c.startupCommandOn;
  b.cameraStartupCommand = c.startupCommand;
  b.cameraEscapes = c.escapesOn;
  b.holdsCaptureProperties = Acquisition_GetCaptureProperties(b.captureProperties.data());
  // A failed read may have left some values behind; zeros keep them out of the button.
  if (b.holdsCaptureProperties != 1) b.captureProperties.fill(0);
  if (MotorizedOptics_IsConfigured() == 1 && MotorizedOptics_HasZoomModule() == 1) {
    b.holdsZoom = 1;
    b.zoomPercent = MotorizedOptics_GetZoomDrive().positionPercent;
    b.focusPercent = MotorizedOptics_GetFocusPercent();
  }
  b.calibration = Calibration_GetCoefficients();
  b.linearUnit = Units_GetLinearUnit();
  b.angleUnit = Units_GetAngleUnit();
  return b;
}

std::string SettingsToolbox_ScaleText(CalibrationCoefficients c, int linearUnit) {
  if (linearUnit == kUnitPixel) return "Scale: pixels";
  // The coefficients are metres per pixel and the factor is units per metre: 2.5e-7 at 1,000,000
  // microns per metre reads 0.250000. The pixel unit has already returned, as it has no length to
  // convert to.
  const double factor = Units_GetLinearFactor(linearUnit);
  return "Scale: " + Significant(c.X * factor) + " x " + Significant(c.Y * factor) + " " + LinearUnitName(linearUnit) +
         "/pixel";
}

std::string SettingsToolbox_DescribeButton(int index) {
  const SettingsToolboxButton b = SettingsToolbox_GetButton(index);
  if (b.holdsSetup != 1) return "";
  std::string text = "\"" + b.name + "\"\n" + SettingsToolbox_ScaleText(b.calibration, b.linearUnit) + "\n" +
                     "Units: " + LinearUnitName(b.linearUnit) + ", " + AngleUnitName(b.angleUnit) + "\n" +
                     LightsText(b.intensities);
  if (b.holdsZoom == 1)
    text += plat::FormatC("\nZoom: %.2f %%, focus: %.2f %%", static_cast<double>(b.zoomPercent),
                          static_cast<double>(b.focusPercent));
  if (b.selectsMagnification == 1) {
    const int m = std::clamp(b.magnification, 0, kMultiMagPositionCount - 1);
    text += "\nMagnification: " + MultiMag_Settings().positionNames[m];
  }
  if (b.holdsMotion == 1) text += "\nMotion control settings";
  if (b.holdsCaptureProperties == 1) text += "\nCamera capture properties";
  if (b.cameraStartupCommandOn == 1) text += "\nCamera command: " + b.cameraStartupCommand;
  if (!b.cameraFormatFile.empty()) text += "\nCamera format file: " + b.cameraFormatFile;
  return text;
}

std::string SettingsToolbox_ButtonText(int index) {
  if (!InRange(index)) return "";
  const SettingsToolboxButton b = SettingsToolbox_GetButton(index);
  const std::string name = b.holdsSetup == 1 ? b.name : "";
  if (SettingsToolbox_GetDisplayButtonNumbers() != 1) return name;
  // With numbers on, index 4 reads "5: Fine" when it holds "Fine" and "5" when it is empty; with
  // them off it reads the name alone.
  return name.empty() ? plat::FormatC("%d", index + 1) : plat::FormatC("%d: %s", index + 1, name.c_str());
}

void SettingsToolbox_SetCurrentButton(int index) {
  SettingsToolbox_Module().currentButton.store(InRange(index) ? index : -1);
  SettingsToolbox_WindowChanged();
}

int SettingsToolbox_GetCurrentButton() { return SettingsToolbox_Module().currentButton.load(); }

int SettingsToolbox_GetLastAppliedButton() { return SettingsToolbox_Module().lastApplied.load(); }

int SettingsToolbox_GetActiveMagnification() {
  const int current = SettingsToolbox_GetCurrentButton();
  if (!InRange(current)) return -1;
  const SettingsToolboxButton b = SettingsToolbox_GetButton(current);
  if (b.holdsSetup != 1 || b.selectsMagnification != 1) return -1;
  return std::clamp(b.magnification, 0, kMultiMagPositionCount - 1);
}

int SettingsToolbox_GetButtonMotionSettings(int button, SettingsToolboxMotionSettings* out) {
  // The button counts from 1 here and is lowered by one for the lookup, so 0, meaning none, is
  // refused. When the result is 0, out is left untouched.
  if (!out || button < 1 || button > kSettingsToolboxButtons) return 0;
  const SettingsToolboxButton b = SettingsToolbox_GetButton(button - 1);
  if (b.holdsSetup != 1 || b.holdsMotion != 1) return 0;
  *out = b.motion;
  return 1;
}

}  // namespace app
