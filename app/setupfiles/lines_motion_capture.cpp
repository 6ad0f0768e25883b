// The setup file's lines from the per-axis motion block to the undefined-
// measurement text: the 20 axes' motion settings, the watchdog input, the
// focus meter, the digital I/O channel names, distortion correction, the
// camera serial strings, the Motion Control window, light sources 1 to 4,
// the joysticks and the image display reduction.
//
// The motion lines read into the motion module's own records; the
// controller, the position poll and the joysticks hear of them where a
// line's reading ends.
#include <string>

#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "common/session.h"
#include "correction/distortion.h"
#include "correction/focus_meter.h"
#include "display/display.h"
#include "imagesteps/analysis_options.h"
#include "io/digital_io.h"
#include "io/illumination.h"
#include "motion/control_window.h"
#include "motion/dispatch.h"
#include "motion/joystick.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "nxr/distortion.h"
#include "setupfiles/line_table.h"
#include "setupfiles/segment_bindings.h"
#include "runtime/options.h"

namespace app {
namespace {

// The length of the axis block is part of the file layout. A different count would shift every
// later line, so files already written would no longer match the table.
constexpr int kAxes = 20;
constexpr size_t kSerialTextBytes = 1024;
constexpr size_t kChannelNameBytes = 255;

// The settings come back by reference and the field is assigned in place. Storing a value here
// triggers nothing by itself; the apply steps further down act on the settings once their lines
// have been read.
SetupBinding Capture(int CaptureSettings::*field) {
  return SetupIntBinding([field] { return Acquisition_CaptureSettings().*field; },
                         [field](int value) { Acquisition_CaptureSettings().*field = value; });
}

// The text counterpart of Capture. It spells out its getter and setter because a string travels in
// value.text, which the integer binding does not handle.
SetupBinding CaptureText(std::string CaptureSettings::*field) {
  return {[field](int) {
            SetupValue value;
            value.text = Acquisition_CaptureSettings().*field;
            return value;
          },
          [field](const SetupValue& value, int) { Acquisition_CaptureSettings().*field = value.text; }};
}

// Same pattern as Capture, on the Program Toolbox options; the watchdog flag and channel lines use
// it.
SetupBinding Option(int ProgTbxOptions::*field) {
  return SetupIntBinding([field] { return ProgTbx_Options().*field; },
                         [field](int value) { ProgTbx_Options().*field = value; });
}

// The focus meter's region travels as left, right, bottom, top.
SetupBinding FocusMeterRoi() {
  return {[](int) {
            const ROI roi = FocusMeter_GetSettings().roi;
            SetupValue value;
            // The order differs from the usual left, top, right, bottom: a region with left 10,
            // top 20, right 200 and bottom 150 travels as 10, 200, 150, 20. The setter below must
            // unpack the slots in this same order.
            value.n = {roi.left, roi.right, roi.bottom, roi.top};
            return value;
          },
          [](const SetupValue& value, int) {
            // Starting from the current settings keeps the meter's channel and method. The four
            // edges are then handed over in one call, so the meter is not given a region with some
            // edges new and others old.
            FocusMeterSettings settings = FocusMeter_GetSettings();
            settings.roi.left = static_cast<int>(value.n[0]);
            settings.roi.right = static_cast<int>(value.n[1]);
            settings.roi.bottom = static_cast<int>(value.n[2]);
            settings.roi.top = static_cast<int>(value.n[3]);
            FocusMeter_SetSettings(settings);
          }};
}

SetupBinding FocusMeterField(int FocusMeterSettings::*field) {
  return SetupIntBinding([field] { return FocusMeter_GetSettings().*field; },
                         [field](int value) {
                           // Fetched at each call, so the channel line does not undo the region
                           // read just before it, and the later method line keeps both.
                           FocusMeterSettings settings = FocusMeter_GetSettings();
                           settings.*field = value;
                           FocusMeter_SetSettings(settings);
                         });
}

// The index picks the channel and is used directly as a position in the name array, so the repeat
// that drives this binding must not count beyond that array.
SetupBinding ChannelName() {
  return {[](int index) {
            SetupValue value;
            value.text = DigitalIOChannelNames()[static_cast<size_t>(index)];
            return value;
          },
          [](const SetupValue& value, int index) { DigitalIO_SetChannelName(index, value.text); }};
}

// A field of the motion-control settings.
template <class Field>
SetupBinding MotionSetting(Field MotionControlSettings::*field) {
  // The accessor function itself is passed, not a settings record, so the binding is not tied to a
  // copy made while the table is built.
  return SetupFieldBinding(&MotionControl_Settings, field);
}

// One of the Motion Control window's display settings, changed in a copy
// given back whole.
SetupBinding WindowDisplay(int MotionControlDisplaySettings::*field) {
  return SetupIntBinding([field] { return MotionControl_GetDisplaySettings().*field; },
                         [field](int value) {
                           // The setter replaces the whole display record, so the current one is
                           // fetched first to keep the window's other settings.
                           MotionControlDisplaySettings display = MotionControl_GetDisplaySettings();
                           display.*field = value;
                           MotionControl_SetDisplaySettings(display);
                         });
}

// An axis' lines; a field whose line an older file lacks keeps its value.
SetupLines AxisMotionRun() {
  using A = AxisMotionSettings;
  // The number of lines per axis depends on the file's version. A version 5 file has 9 lines for
  // each axis, or 180 for the 20 axes; a version 11 file has 13, or 260. A wrong version limit
  // here would be repeated for each axis and put the reading further out of step each time.
  SetupLines run;
  run.push_back(SetupBareReal(10, SetupAxisBinding(&A::velocity)));
  // Acceleration and deceleration stand directly after the velocity, in the middle of the run. The
  // lines have no labels, so their position alone tells the values apart and the condition has to
  // sit exactly here.
  SetupAppendSince(run, 3.635,
                   {SetupBareReal(10, SetupAxisBinding(&A::acceleration)),
                    SetupBareReal(10, SetupAxisBinding(&A::deceleration))});
  run.push_back(SetupBareReal(10, SetupAxisBinding(&A::convergenceTolerance)));
  run.push_back(SetupBareReal(10, SetupAxisBinding(&A::initialVelocityPercent)));
  run.push_back(SetupBareInt(SetupAxisBinding(&A::rampUpSteps)));
  run.push_back(SetupBareInt(SetupAxisBinding(&A::rampDownSteps)));
  run.push_back(SetupBareReal(10, SetupAxisBinding(&A::holdCurrentPercent)));
  run.push_back(SetupBareReal(10, SetupAxisBinding(&A::runCurrentPercent)));
  SetupAppendSince(run, 6.665,
                   {SetupBareReal(10, SetupAxisBinding(&A::jogSlow)),
                    SetupBareReal(10, SetupAxisBinding(&A::jogMedium)),
                    SetupBareReal(10, SetupAxisBinding(&A::jogFast))});
  // The joystick polarity closes an axis' run. In an older file the next line is already the next
  // axis' velocity, or the empty line after the last axis.
  SetupAppendSince(run, 10.305, {SetupBareInt(SetupAxisBinding(&A::joystickPolarity))});
  return run;
}

}  // namespace

// Builds the table in file order and changes no setting while doing so. Most setters only store;
// the apply steps placed between the lines pass the stored values on, so each must stay behind the
// last line it depends on.
SetupLines SetupLines_MotionCaptureIllumination() {
  SetupLines lines;
  lines.push_back(SetupGate(2.495));
  lines.push_back(SetupObsolete("Motion control settings slow jog velocity (rev/s): ", SetupForm::kReal, 10));
  lines.push_back(SetupObsolete("Motion control settings medium jog velocity (rev/s): ", SetupForm::kReal, 10));
  lines.push_back(SetupObsolete("Motion control settings fast jog velocity (rev/s): ", SetupForm::kReal, 10));
  lines.push_back(SetupEmpty());
  // All 20 records, configured or not: a file from a station with more axes
  // keeps its later lines in place.
  SetupAppendRepeat(
      lines, [](double) { return kAxes; }, AxisMotionRun());
  lines.push_back(SetupEmpty());
  // Newer files send the accelerations from a later line.
  lines.push_back(SetupApply([](const SetupReadContext& context) {
    // A version 8.5 file sends here, a version 9.005 file does not. The step comes after the whole
    // axis block, so the records are complete. A file from before 3.635 has no acceleration lines,
    // and the values sent are then those the records already held.
    if (context.version < 9.005) SetupSendAccelerations(context.owner);
  }));

  lines.push_back(SetupGate(2.495));
  lines.push_back(SetupInt("Motion control settings absolute position / incremental displacement flag: ",
                           MotionSetting(&MotionControlSettings::incrementalTargets)));
  lines.push_back(SetupEmpty());
  // Three labels begin with the same words, but only the flag and channel lines below are bound to
  // options. This one just holds its place.
  lines.push_back(SetupObsolete("WatchDog signal: "));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupInt("WatchDog signal flag: ", Option(&ProgTbxOptions::watchdogEnabled)));
  lines.push_back(SetupInt("WatchDog signal channel: ", Option(&ProgTbxOptions::watchdogChannel)));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(2.525));
  lines.push_back(SetupRect("Focus Meter ROI: ", FocusMeterRoi()));
  lines.push_back(SetupInt("Focus Meter Channel: ", FocusMeterField(&FocusMeterSettings::channel)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupObsolete("Stop all motion on program termination: "));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(2.555));
  lines.push_back(SetupObsolete("Reset initial output channel settings on program termination: "));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(2.565));
  // Stored in the focus meter's method field. It belongs to a later version than the region and
  // channel lines, which is why it stands apart from them although it changes the same settings
  // record.
  lines.push_back(SetupInt("Focus metric calculation flag: ", FocusMeterField(&FocusMeterSettings::method)));
  lines.push_back(SetupEmpty());

  // The number of name lines is worked out from the version of the file: 3.595 gives 24, 3.605
  // gives kDigitalChannels. The names have no labels, so asking an old file for the full count
  // would take the lines after the block as channel names. Channels beyond the 24 keep the names
  // they had.
  lines.push_back(SetupGate(2.605));
  // Files up to 3.595 name only the first 24 channels.
  SetupAppendRepeat(lines, [](double version) { return version > 3.595 ? kDigitalChannels : 24; },
                    {SetupBareText(kChannelNameBytes, ChannelName())});
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(2.695));
  lines.push_back(SetupObsolete("Insert pause between steps: "));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupObsolete("Duration of pause between steps: "));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupObsolete("Run first few steps only on first iteration: "));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupObsolete("Number of steps to run only on first iteration: "));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(2.715));
  lines.push_back(SetupInt("Program Toolbox Counting and Sizing Preview Flag: ",
                           SetupIntBinding([] { return ProgTbxStep_GetAnalysisOptions().countingPreview; },
                                           [](int value) {
                                             // The preview flag is one field of a larger record
                                             // that is set whole, so the current options are
                                             // fetched first and the others go back unchanged.
                                             ImageAnalysisStepOptions options = ProgTbxStep_GetAnalysisOptions();
                                             options.countingPreview = value;
                                             ProgTbxStep_SetAnalysisOptions(options);
                                           })));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(2.725));
  lines.push_back(SetupObsolete("Part Group options zoom factor: ", SetupForm::kReal, 10));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupObsolete("Part Group options displacement factor: ", SetupForm::kReal, 10));
  lines.push_back(SetupEmpty());
  // These four were always read without testing that a line came: a file
  // that ends among them fails at the next line instead.
  for (std::string_view label :
       {"Part Group options generic part color (R, G, B): ", "Part Group options generic search area color (R, G, B): ",
        "Part Group options selected part color (R, G, B): ",
        "Part Group options selected search area color (R, G, B): "}) {
    // The labels are views of string literals, which last as long as the program, so a view kept
    // in the table outlives this loop without trouble.
    SetupLine colour = SetupObsolete(label, SetupForm::kColour3);
    colour.unchecked = true;
    // The line is moved into the table, so its unchecked mark must be set before this point; a
    // change to the local afterwards would not reach the table.
    lines.push_back(std::move(colour));
    lines.push_back(SetupEmpty());
  }

  lines.push_back(SetupGate(2.745));
  lines.push_back(SetupObsolete("Part Group image file type flag: "));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(2.765));
  lines.push_back(
      SetupInt("Image Capture Settings - Apply distortion correction: ", Capture(&CaptureSettings::distortionOn)));
  lines.push_back(
      SetupInt("Image Capture Settings - Distortion correction algorithm: ", Capture(&CaptureSettings::interpolation)));
  lines.push_back(SetupApply([](const SetupReadContext& context) {
    // Runs after both distortion lines, so the switch and the algorithm from the file are already
    // stored. When correction is inactive the image is left as it is.
    if (!DistortionCorrection_IsActive()) return;
    ImageBuffer* image = App_CurrentImage();
    int status = 0;
    // The image pointer is tested first because the query is made on it. The parameters are
    // applied only if the query returns 1 and leaves status at 0; a failed query counts as no
    // structure, and the step ends without reporting anything.
    if (image && NXR_DistortionCorrectionIsStructurePresent(image, &status) == 1 && status == 0)
      DistortionCorrection_ApplyParams(image, context.owner);
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(2.785));
  // This string is only stored. The one sent while a setup loads is the start-up command, a few
  // lines further down.
  lines.push_back(SetupText("Image Capture Settings (Serial Port Communication) - Send String: ", kSerialTextBytes,
                            CaptureText(&CaptureSettings::sendString)));
  lines.push_back(SetupInt("Image Capture Settings (Serial Port Communication) - Add <CR> at end of Send String: ",
                           Capture(&CaptureSettings::addCr)));
  lines.push_back(SetupInt("Image Capture Settings (Serial Port Communication) - Delay (ms): ",
                           Capture(&CaptureSettings::serialDelayMs)));
  lines.push_back(SetupInt("Image Capture Settings (Serial Port Communication) - Send Command String On Startup: ",
                           Capture(&CaptureSettings::startupCommandOn)));
  lines.push_back(SetupText("Image Capture Settings (Serial Port Communication) - Startup Command String: ",
                            kSerialTextBytes, CaptureText(&CaptureSettings::startupCommand)));
  lines.push_back(SetupInt("Image Capture Settings (Serial Port Communication) - Use Hex Codes: ",
                           Capture(&CaptureSettings::escapesOn)));
  // Loading a setup sends the start-up command as start-up does.
  lines.push_back(SetupApply([](const SetupReadContext& context) {
    // Placed after the last of the serial lines because the hex-code flag comes after the command
    // itself; sending any earlier would use the previous flag. The call is made even when the
    // start-up flag is 0: the flag is passed along as an argument and not tested here.
    const CaptureSettings& c = Acquisition_CaptureSettings();
    Acquisition_SendCameraSerialStringAll(context.owner, c.startupCommandOn, c.escapesOn, c.serialDelayMs,
                                          c.startupCommand.c_str());
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(2.815));
  lines.push_back(SetupInt("Motion Control mode flag: ", WindowDisplay(&MotionControlDisplaySettings::continuous)));
  // The motion module's own getter and setter already have the shape the binding needs, so they
  // are passed directly without a copy of any settings record.
  lines.push_back(SetupInt("Motion Control jog velocity flag: ",
                           SetupIntBinding(MotionControl_GetJogSpeedSelection, MotionControl_SetJogSpeedSelection)));
  lines.push_back(SetupEmpty());
  lines.push_back(SetupReal("Motion Control encoder refresh period (s): ", 4,
                            MotionSetting(&MotionControlSettings::encoderRefreshPeriod)));
  // The line above only stores the period in the settings. This step makes the new value take
  // effect, so it must follow that line.
  lines.push_back(SetupApply([](const SetupReadContext&) { MotionControl_ApplyEncoderRefreshPeriod(); }));
  // The empty line belongs to the conditional part. An older file has one empty line between the
  // refresh period and the light intensities; a file from 14.005 on has an empty line, the
  // iteration limit and another empty line. Moving the empty line out of the braces would put
  // older files one line out.
  SetupAppendSince(lines, 14.005,
                   {SetupEmpty(), SetupInt("Motion Control maximum number of iterations for convergence: ",
                                           MotionSetting(&MotionControlSettings::convergenceIterations))});
  lines.push_back(SetupEmpty());
  // The label has a line to itself, and the four intensities follow as bare numbers. Only their
  // order says which source a value belongs to: index 0 is light source 1 and index 3 is light
  // source 4.
  lines.push_back(SetupLabelOnly("Computer-controlled illumination light source intensities: "));
  for (int source = 0; source < 4; ++source) lines.push_back(SetupBareReal(3, SetupIntensityBinding(source)));
  lines.push_back(SetupApply([](const SetupReadContext& context) {
    // Waits for the four values, so one call passes them on together. The window is refreshed
    // afterwards, once the intensities have been applied.
    CCI_ApplyIntensities(context.owner, 0);
    CCI_RefreshWindowValues();
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(2.835));
  lines.push_back(SetupReal("Joystick start movement coefficient: ", 10,
                            MotionSetting(&MotionControlSettings::joystickStartThreshold)));
  lines.push_back(SetupReal("Joystick stop movement coefficient: ", 10,
                            MotionSetting(&MotionControlSettings::joystickStopThreshold)));
  lines.push_back(SetupApply([](const SetupReadContext&) {
    // Runs after both the start and the stop coefficient have been stored, so the thresholds are
    // not computed from a new start value and an old stop value. The coefficients are common to
    // the two joysticks, hence a call for each.
    Joystick_ComputeThresholds(1);
    Joystick_ComputeThresholds(2);
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(2.885));
  lines.push_back(
      SetupInt("Image display flag: ", SetupIntBinding(Display_GetImageDisplayMode, Display_SetImageDisplayMode)));
  lines.push_back(SetupApply([](const SetupReadContext&) {
    // The display mode has just been set by the line above. The view is laid out for it first and
    // the image refreshed second; the other way round, the image would be refreshed in the old
    // layout.
    Display_LayoutImageView(0, 1);
    Display_RefreshImage();
  }));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(2.925));
  // No setting is bound to this text, yet its form is still given, because the line's value is
  // text and not a number.
  lines.push_back(SetupObsolete("Value to return in the case of undefined measurements: ", SetupForm::kText));
  lines.push_back(SetupEmpty());

  lines.push_back(SetupGate(3.005));
  return lines;
}

}  // namespace app
