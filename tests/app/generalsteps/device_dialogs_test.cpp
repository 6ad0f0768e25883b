// The device steps' settings dialogs: what each shows, corrects, refuses
// and stores.
#include <functional>
#include <string>

#include "general_steps_fixture.h"
#include "generalsteps/ids_devices.h"
#include "generalsteps/step_hooks.h"
#include "io/digital_io.h"
#include "io/ids.h"
#include "io/illumination.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/step_module.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::test::Control;
using plat::test::Text;

// A test hands Open a script that plays the user inside one dialog, then reads through Step() what
// the dialog left in the first step's record.
class DeviceDialogTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    // Channel tests lean on this split: 23 is the highest output, and a number from 0 to 7 is
    // valid for reading but refused as an output.
    DigitalIO_SetConfig({kDioPciDio24, 0});  // outputs 8-23, inputs 0-7
    // currentStep counts from 1 while steps[] counts from 0, so the dialogs edit the same record
    // that Step() returns.
    ProgTbx_Program().currentStep = 1;
  }
  void TearDown() override {
    // The device configuration is module state that would outlast the test, so it is reset here,
    // before the base fixture goes down.
    DigitalIO_ResetForTest();
    GeneralStepTest::TearDown();
  }
  // The script is registered before show is called because the dialog runs inside that call. Once
  // Open returns the script has finished, so its by-reference captures still held while it ran,
  // and the checks after Open see the stored record.
  void Open(const char* dialog, int (*show)(plat::Instance, plat::Window*), std::function<void(plat::Window*)> script) {
    plat::test::OnDialog(dialog, std::move(script));
    show(App_Instance(), main);
  }
  static ProgTbxStepRecord& Step() { return ProgTbx_Program().steps[0]; }
  // Clicks OK with a box answered: the box's text, or "" when the dialog closed.
  static std::string OkRefused(plat::Window* d) {
    // The answer must be waiting before the click, since a refusal raises its message box while
    // the click is still being handled.
    plat::test::Answer("messagebox", 1);
    // Boxes() keeps the boxes of earlier refusals. Without comparing the count, an accepted OK
    // after a refused one would report the old text instead of "".
    const size_t before = Boxes().size();
    plat::test::Click(Control(d, plat::kIdOk));
    return Boxes().size() > before ? Boxes().back().text : "";
  }
  static void Up(plat::Window* d, int spin, bool up = true) { plat::test::UpDown(Control(d, spin), up); }
};

// ---- Output Digital Signal ----

TEST_F(DeviceDialogTest, OutputSignalKeepsEntriesBeyondALoweredCount) {
  // Lowering the count narrows what can be selected but erases nothing: the entries above it
  // return when the count is raised again.
  StepOutputSettings& s = Step().settings.output;
  // The record starts in the conditional mode (1) with channel 30, past the last output 23.
  // Opening corrects the channel, and OK stores 23 without a box.
  s.outputModeSelector = 1, s.numberResultVariableConditions = 5, s.outputChannel = 30;
  for (int k = 0; k < 5; ++k) s.conditionResultVariableNumber[static_cast<size_t>(k)] = 100 + k;
  Open(kOutputSignalDialog, ProgTbxStep_ShowOutputDigitalSignalSettings, [&](plat::Window* d) {
    EXPECT_EQ(Text(Control(d, kOsChannel)), "23") << "held to the device's outputs";
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kOsHigh)));
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kOsCount)));
    // The selection starts at entry 1, so three arrows reach entry 4, which is index 3 and holds
    // 100 + 3 = 103.
    for (int i = 0; i < 3; ++i) Up(d, kOsEntrySpin);
    EXPECT_EQ(Text(Control(d, kOsEntry)), "4");
    EXPECT_EQ(Text(Control(d, kOsVariable)), "103");
    // Entry 4 is out of reach with a count of 2, so the selection drops to entry 2, index 1,
    // variable 101.
    plat::test::Type(Control(d, kOsCount), "2");
    EXPECT_EQ(Text(Control(d, kOsEntry)), "2");
    EXPECT_EQ(Text(Control(d, kOsVariable)), "101");
    // A count that is too high is corrected as it is typed, to 500, instead of being refused at
    // OK.
    plat::test::Type(Control(d, kOsCount), "900");
    EXPECT_EQ(Text(Control(d, kOsCount)), "500");
    // Entry 2 is still selected, so the corrected 1 lands at index 1 while its neighbours keep
    // their values.
    plat::test::Type(Control(d, kOsVariable), "0");
    EXPECT_EQ(Text(Control(d, kOsVariable)), "1");
    plat::test::Type(Control(d, kOsCount), "5");
    // Direct mode greys the count, yet OK still stores it: the record ends with mode 0, a count of
    // 5 and the whole list.
    plat::test::Click(Control(d, kOsDirect));
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kOsHigh)));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kOsCount)));
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_EQ(s.numberResultVariableConditions, 5);
  EXPECT_EQ(s.outputModeSelector, 0);
  EXPECT_EQ(s.outputChannel, 23);
  EXPECT_EQ(s.conditionResultVariableNumber[1], 1);
  EXPECT_EQ(s.conditionResultVariableNumber[2], 102);
  EXPECT_EQ(s.conditionResultVariableNumber[4], 104);
}

// A typed channel is refused at OK, unlike one loaded from the record, which is corrected on
// opening. The blanks round 7 are no help, as 7 is an input on this device.
TEST_F(DeviceDialogTest, OutputSignalRefusesChannelsAndDurations) {
  Open(kOutputSignalDialog, ProgTbxStep_ShowOutputDigitalSignalSettings, [&](plat::Window* d) {
    plat::test::Type(Control(d, kOsChannel), " 7 ");
    EXPECT_EQ(OkRefused(d), "Invalid channel number.");
    plat::test::Type(Control(d, kOsChannel), "12");
    plat::test::Type(Control(d, kOsDuration), "-1");
    EXPECT_EQ(OkRefused(d), "Invalid duration.");
    // Zero is the lowest duration accepted; -1 was refused just above.
    plat::test::Type(Control(d, kOsDuration), "0");
    plat::test::Click(Control(d, kOsHigh));
    EXPECT_EQ(OkRefused(d), "");
  });
  EXPECT_EQ(Step().settings.output.outputChannel, 12);
  EXPECT_EQ(Step().settings.output.outputDurationMs, 0);
  EXPECT_EQ(Step().settings.output.outputAction, 1);
}

// ---- Illumination and optics ----

class IlluminationDialogTest : public DeviceDialogTest {
 protected:
  // Writes an illumination configuration and loads it. After the header come a 1, the type, the
  // source count and two lines for each source, its index and a 0: two sources end the file with
  // 0, 0, 1, 0.
  void Configure(int type, int sources) {
    std::string text = "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nnotice\n\n1\n" + std::to_string(type) + "\n" +
                       std::to_string(sources) + "\n";
    for (int s = 0; s < sources; ++s) text += std::to_string(s) + "\n0\n";
    // A failed ASSERT here leaves Configure but not the test that called it, so that test would go
    // on without its configuration.
    ASSERT_TRUE(plat::WriteFile(In("qnZoZuza.cci"), text));
    ASSERT_EQ(CCI_InitializeFrom(In("qnZoZuza.cci")), 1);
  }
  // The window, writer, slider mode and intensities belong to the module, not the fixture, and
  // would carry over into the next test.
  void TearDown() override {
    // The same call opens and closes the window, so without the check it would open one after a
    // test that never did.
    if (CCI_IsWindowOpen()) CCI_ToggleWindow(nullptr, main);
    CCI_SetChannelWriterForTest({});
    CCI_SetSliderMode(0);
    for (int i = 0; i < kLightSourceCount; ++i) CCI_SetIntensity(i, 0);
    DeviceDialogTest::TearDown();
  }
};

// Mode 0 steps by 0.1 and mode 1 by 1, and a step that would pass a limit stops on it.
TEST_F(IlluminationDialogTest, ArrowsStepByTheSliderModeWithinZeroToHundred) {
  Configure(kCciIsaDac, 5);
  // The module holds a fraction from 0 to 1 and the dialog shows percent, so 0.333 appears as
  // 33.30.
  CCI_SetIntensity(0, 0.333f);
  Open(kIlluminationStepDialog, ProgTbxStep_ShowIlluminationSettings, [&](plat::Window* d) {
    EXPECT_EQ(Text(Control(d, kIlValue)), "33.30") << "a new step starts from the present illumination";
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kIlValue + 4)));
    // With this type and five sources, rows 0 to 4 are open and the remaining seven are greyed,
    // labels included.
    for (int row = 5; row < 12; ++row) {
      EXPECT_FALSE(plat::test::IsEnabled(Control(d, kIlValue + row))) << row;
      EXPECT_FALSE(plat::test::IsEnabled(Control(d, kIlLabel + row))) << row;
    }
    // The first case would give 99.95 + 0.1 = 100.05 and shows 100.00; the second would fall to
    // -0.05 and shows 0.00.
    const struct {
      int mode;
      const char* start;
      bool up;
      const char* shown;
    } cases[] = {{0, "99.95", true, "100.00"}, {0, "0.05", false, "0.00"}, {1, "99.5", true, "100.00"},
                 {1, "40", false, "39.00"}, {0, "40", true, "40.10"}};
    for (const auto& c : cases) {
      CCI_SetSliderMode(c.mode);
      plat::test::Type(Control(d, kIlValue + 1), c.start);
      Up(d, kIlSpin + 1, c.up);
      EXPECT_EQ(Text(Control(d, kIlValue + 1)), c.shown) << c.start;
    }
    // Use Current writes one decimal, where opening the dialog wrote two for the same light.
    plat::test::Click(Control(d, kIlUseCurrent));
    EXPECT_EQ(Text(Control(d, kIlValue)), "33.3");
    plat::test::Click(Control(d, plat::kIdCancel));
  });
  // The flag reads 0 although the dialog was cancelled, so Cancel does not bring the new-step
  // state back.
  EXPECT_EQ(Step().settings.illumination.firstOpeningFlagIlluminationKind, 0);
}

// Rows are checked from the top and the message counts from 1: bad values in rows 1, 3 and 6 are
// named #2, #4 and #7, one for each OK.
TEST_F(IlluminationDialogTest, OkRefusesTheFirstValueOutsideZeroToHundred) {
  Configure(kCciMultiFunctionBoard, 5);
  Open(kIlluminationStepDialog, ProgTbxStep_ShowIlluminationSettings, [&](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kIlValue + 11))) << "every row on the multi-function board";
    // The three bad values are entered together, so each message also proves that the rows below
    // it were not reached first.
    plat::test::Type(Control(d, kIlValue + 1), "-5");
    plat::test::Type(Control(d, kIlValue + 3), "101");
    plat::test::Type(Control(d, kIlValue + 6), "100.5");
    EXPECT_EQ(OkRefused(d), "Invalid value for light source #2.");
    plat::test::Type(Control(d, kIlValue + 1), "abc");  // no number reads 0
    EXPECT_EQ(OkRefused(d), "Invalid value for light source #4.");
    plat::test::Type(Control(d, kIlValue + 3), "12.5");
    EXPECT_EQ(OkRefused(d), "Invalid value for light source #7.");
    plat::test::Type(Control(d, kIlValue + 6), "100");
    EXPECT_EQ(OkRefused(d), "");
  });
  EXPECT_FLOAT_EQ(Step().settings.illumination.illuminationIntensity4, 12.5f);
  EXPECT_FLOAT_EQ(Step().settings.illumination.illuminationIntensity7, 100.0f);
  EXPECT_FLOAT_EQ(Step().settings.illumination.illuminationIntensity2, 0.0f);
}

// The lights set in the Illumination window show in the open settings,
// all twelve at once, and OK keeps what they show; closed, they hear
// nothing more.
TEST_F(IlluminationDialogTest, TheOpenSettingsFollowTheIlluminationWindow) {
  Configure(kCciIsaDac, 5);
  // This writer takes the values in place of a device, so the scroll bar can be moved without one.
  CCI_SetChannelWriterForTest([](plat::Window*, int, float) { return 1; });
  StepIlluminationSettings& s = Step().settings.illumination;
  // With the flag at 0 the dialog opens on the record's own 10 and 70, not on the light's present
  // 25.
  s.firstOpeningFlagIlluminationKind = 0;
  s.illuminationIntensity1 = 10, s.illuminationIntensity3 = 70;
  // The first light differs from its stored 10, so its field changing to 25.00 shows that moving
  // the third bar refreshes the other fields too.
  CCI_SetIntensity(0, 0.25f);
  CCI_ToggleWindow(nullptr, main);
  plat::Window* window = CCI_GetWindow();
  ASSERT_NE(window, nullptr);
  plat::Window* bar = Control(window, kCciScrollFirst + 2);
  Open(kIlluminationStepDialog, ProgTbxStep_ShowIlluminationSettings, [&](plat::Window* d) {
    EXPECT_EQ(Text(Control(d, kIlValue)), "10.00");
    EXPECT_EQ(Text(Control(d, kIlValue + 2)), "70.00");
    // Bar positions are tenths of a percent: 505 shows 50.50, and one line to the right adds 0.1.
    plat::test::Scroll(bar, plat::kSbThumbPosition, 505);
    EXPECT_EQ(Text(Control(d, kIlValue + 2)), "50.50");
    EXPECT_EQ(Text(Control(d, kIlValue)), "25.00") << "every field shows its light";
    plat::test::Scroll(bar, plat::kSbLineRight);
    EXPECT_EQ(Text(Control(d, kIlValue + 2)), "50.60");
    plat::test::Click(Control(d, plat::kIdOk));
  });
  EXPECT_FLOAT_EQ(s.illuminationIntensity3, 50.6f);
  EXPECT_FLOAT_EQ(s.illuminationIntensity1, 25.0f);
  // The dialog is closed by now, so this move reaches the window, 50.70, and leaves the record at
  // 50.6.
  plat::test::Scroll(bar, plat::kSbLineRight);
  EXPECT_EQ(Text(Control(window, kCciPercentFirst + 2)), "50.70");
  EXPECT_FLOAT_EQ(s.illuminationIntensity3, 50.6f);
}

// A greyed zoom still counts: OK reads it, refuses 120 and stores 20.
TEST_F(DeviceDialogTest, OpticsRefusesAZoomOutsideItsRangeEvenGreyed) {
  Open(kOpticsStepDialog, ProgTbxStep_ShowMotorizedOpticsSettings, [&](plat::Window* d) {
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kOpZoom)));
    plat::SetDlgItemText(d, kOpZoom, "120");
    EXPECT_EQ(OkRefused(d), "Invalid Zoom Position.");
    plat::SetDlgItemText(d, kOpZoom, "20");
    plat::SetDlgItemText(d, kOpFocus, "-3");
    EXPECT_EQ(OkRefused(d), "Invalid Focus Position.");
    plat::SetDlgItemText(d, kOpFocus, "55.5");
    EXPECT_EQ(OkRefused(d), "");
  });
  EXPECT_FLOAT_EQ(Step().settings.optics.zoomPosition, 20.0f);
  EXPECT_FLOAT_EQ(Step().settings.optics.focusPosition, 55.5f);
}

// ---- Inputs ----

TEST_F(DeviceDialogTest, DigitalInputChecksTheLowChannelFirstWhateverTheAction) {
  StepDigitalInputSettings& s = Step().settings.digitalInput;
  // Low action 0 greys that side's channel while high action 2 leaves its own open. Channel 12 is
  // an output here, so the channel to read is held to 7.
  s.lowOutputAction = 0, s.highOutputAction = 2, s.readChannelNumber = 12;
  Open(kDigitalInputDialog, ProgTbxStep_ShowReadDigitalInputSettings, [&](plat::Window* d) {
    EXPECT_EQ(Text(Control(d, kDiChannel)), "7") << "held to the inputs";
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kDiOutChannel)));
    // The On High controls are the On Low ones with their ids shifted by kDiHighOffset.
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kDiOutChannel + kDiHighOffset)));
    // Both channels are wrong, 3 being an input and 30 past the last output, so the message shows
    // which is checked first, even with the low one greyed.
    plat::SetDlgItemInt(d, kDiOutChannel, 3, true);
    plat::SetDlgItemInt(d, kDiOutChannel + kDiHighOffset, 30, true);
    EXPECT_EQ(OkRefused(d), "Invalid \"On Low\" channel number.");
    plat::SetDlgItemInt(d, kDiOutChannel, 9, true);
    EXPECT_EQ(OkRefused(d), "Invalid \"On High\" channel number.");
    plat::SetDlgItemInt(d, kDiOutChannel + kDiHighOffset, 10, true);
    plat::test::Click(Control(d, kDiSetVariable + kDiHighOffset));
    plat::test::Type(Control(d, kDiVariable + kDiHighOffset), "900");
    EXPECT_EQ(Text(Control(d, kDiVariable + kDiHighOffset)), "500");
    // This choice is stored as 0 in highHighValue, the value for the variable set on the high
    // side.
    plat::test::Click(Control(d, kDiFalse + kDiHighOffset));
    Up(d, kDiDurationSpin + kDiHighOffset);
    EXPECT_EQ(OkRefused(d), "");
  });
  EXPECT_EQ(s.lowOutputChannel, 9);
  EXPECT_EQ(s.highOutputChannel, 10);
  EXPECT_EQ(s.highOutputAction, 2);
  EXPECT_EQ(s.highSetResultVariable, 1);
  EXPECT_EQ(s.highVariableNumber, 500);
  EXPECT_EQ(s.highHighValue, 0);
  EXPECT_EQ(s.highOutputDurationMs, 51);
  EXPECT_EQ(s.readChannelNumber, 7);
}

TEST_F(DeviceDialogTest, AnalogInputChecksInItsOrder) {
  Open(kAnalogInputDialog, ProgTbxStep_ShowReadAnalogInputSettings, [&](plat::Window* d) {
    // Early rows carry later faults as well, to pin the order: the first also has a bad interval
    // and a maximum of 5000, yet only the readings are named. The last two have limits that are
    // valid singly but clash: 1500 above 1000, and a nominal of 900 below 1000.
    const struct {
      const char *readings, *interval, *minimum, *maximum, *nominal, *refusal;
    } cases[] = {
        {"0", "-1", "0", "5000", "0", "Invalid number of readings for average."},
        {"1", "-1", "0", "5000", "0", "Invalid interval between readings."},
        {"1", "0", "0", "4096", "0", "Invalid maximum tolerance value."},
        {"1", "0", "-1", "4095", "0", "Invalid minimum tolerance value."},
        {"1", "0", "0", "4095", "4095.5", "Invalid nominal tolerance value."},
        {"1", "0", "1500", "1000", "1200", "Error: invalid tolerance values"},
        {"1", "0", "1000", "2000", "900", "Error: invalid tolerance values"},
    };
    for (const auto& c : cases) {
      plat::SetDlgItemText(d, kAiReadings, c.readings);
      plat::SetDlgItemText(d, kAiInterval, c.interval);
      plat::SetDlgItemText(d, kAiMinimum, c.minimum);
      plat::SetDlgItemText(d, kAiMaximum, c.maximum);
      plat::SetDlgItemText(d, kAiNominal, c.nominal);
      EXPECT_EQ(OkRefused(d), c.refusal);
    }
    // The limits 1000 and 2000 remain from the last row, so correcting the nominal is enough for
    // OK to pass.
    plat::SetDlgItemText(d, kAiNominal, "1500");
    plat::SetDlgItemText(d, kAiGain, "2.5");
    // Nine clicks are more than the range holds, so the spin must stop at channel 7.
    for (int i = 0; i < 9; ++i) Up(d, kAiChannelSpin);
    EXPECT_EQ(Text(Control(d, kAiChannel)), "7");
    EXPECT_EQ(OkRefused(d), "");
  });
  const StepAnalogInputSettings& s = Step().settings.analogInput;
  EXPECT_EQ(s.analogInputChannel, 7);
  EXPECT_FLOAT_EQ(s.intervalBetweenMinimumValue, 1000);
  EXPECT_FLOAT_EQ(s.intervalBetweenMaximumValue, 2000);
  EXPECT_FLOAT_EQ(s.gainCoefficient, 2.5f);
}

// ---- Cameras ----

TEST_F(DeviceDialogTest, CameraNumbersOutsideOneToNineAreRefused) {
  Open(kSelectCameraDialog, ProgTbxStep_ShowSelectCameraSettings, [&](plat::Window* d) {
    for (const char* n : {"0", "10"}) {
      plat::SetDlgItemText(d, kScNumber, n);
      EXPECT_EQ(OkRefused(d), "Invalid camera number.") << n;
    }
    plat::SetDlgItemText(d, kScNumber, "8");
    // From 8 the first arrow reaches 9 and the second has no effect, whereas a typed 10 is
    // refused.
    Up(d, kScSpin);
    Up(d, kScSpin);
    EXPECT_EQ(OkRefused(d), "");
  });
  EXPECT_EQ(Step().settings.selectCamera.cameraNumber, 9);
}

TEST_F(DeviceDialogTest, CameraCommandStoresTheTrimmedTextAndThePause) {
  Open(kCameraCommandDialog, ProgTbxStep_ShowSendCameraCommandSettings, [&](plat::Window* d) {
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kCcPauseMs)));
    plat::test::Type(Control(d, kCcText), "  GAIN 4   ");
    plat::test::Click(Control(d, kCcAddCr));
    // The pause starts switched on, so this click turns it off and greys its milliseconds.
    plat::test::Click(Control(d, kCcPause));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kCcPauseMs)));
    // A negative pause in the greyed field does not block OK; it is stored as 0.
    plat::SetDlgItemText(d, kCcPauseMs, "-5");
    plat::test::Click(Control(d, plat::kIdOk));
  });
  const StepCameraCommandSettings& s = Step().settings.cameraCommand;
  EXPECT_EQ(s.commandString, "GAIN 4");
  EXPECT_EQ(s.firstCarriageReturnFlagCameraCommandKind, 1);
  EXPECT_EQ(s.addCarriageReturnAtEndSendString, 0);
  EXPECT_EQ(s.addCarriageReturnAtEndDelayMs, 0);
}

// ---- COMM Port Output ----

TEST_F(DeviceDialogTest, CommPortShowsAndStoresThePortName) {
  StepComPortSettings& s = Step().settings.comPort;
  // A port past COM8 opens as COM1, not as the nearest valid port.
  s.comPortNumber = 12;  // as a file may hold it
  Open(kCommPortDialog, ProgTbxStep_ShowCommPortOutputSettings, [&](plat::Window* d) {
    EXPECT_EQ(Text(Control(d, kCpPort)), "COM1");
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kCpFile)));
    // Nine clicks from COM1 stop at COM8, and the single step down gives COM7, stored as 7.
    for (int i = 0; i < 9; ++i) Up(d, kCpPortSpin);
    EXPECT_EQ(Text(Control(d, kCpPort)), "COM8");
    Up(d, kCpPortSpin, false);
    plat::test::Click(Control(d, kCpSendFile));
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kCpFile)));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kCpString)));
    plat::test::Type(Control(d, kCpFile), "/data/lines.txt");
    // OK to All also stores the settings of the step being edited.
    plat::test::Click(Control(d, kStepOkAll));
  });
  EXPECT_EQ(s.comPortNumber, 7);
  EXPECT_EQ(s.outputSourceSelector, 1);
  EXPECT_EQ(s.file, "/data/lines.txt");
}

// ---- External Library Call ----

TEST_F(DeviceDialogTest, LibraryCallTrimsNamesAndRefusesBlanksInside) {
  // Variable numbers start at 1 here, so three arrows on the second input give the 4 checked at
  // the end.
  Step().settings.libraryCall.inputListA.fill(1);
  Open(kLibraryCallDialog, ProgTbxStep_ShowLibraryCallSettings, [&](plat::Window* d) {
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kLcItem))) << "no inputs yet";
    plat::test::Type(Control(d, kLcLibrary), "  libMine.so ");
    // Blanks at the ends are trimmed, but the one left inside the name is refused.
    plat::test::Type(Control(d, kLcProcedure), " Do It ");
    EXPECT_EQ(OkRefused(d),
              "Invalid Procedure Name\n(Note that the procedure name shouldn't contain any white spaces).");
    plat::test::Type(Control(d, kLcProcedure), "  DoIt  ");
    // Two inputs must exist before the item spin can move to 2; what is set next then belongs to
    // index 1.
    Up(d, kLcCountSpin);
    Up(d, kLcCountSpin);
    Up(d, kLcItemSpin);
    EXPECT_EQ(Text(Control(d, kLcItem)), "2");
    plat::test::Click(Control(d, kLcString));
    for (int i = 0; i < 3; ++i) Up(d, kLcVariableSpin);
    // The outputs have their own count and controls, at the input ids plus kLcOutputOffset. String
    // is stored as 0 and numerical as 1.
    Up(d, kLcCountSpin + kLcOutputOffset);
    plat::test::Click(Control(d, kLcNumerical + kLcOutputOffset));
    EXPECT_EQ(OkRefused(d), "");
  });
  const StepLibraryCallSettings& s = Step().settings.libraryCall;
  EXPECT_EQ(s.libraryFile, "libMine.so");
  EXPECT_EQ(s.procedureName, "DoIt");
  EXPECT_EQ(s.inputCount, 2);
  EXPECT_EQ(s.inputListB[1], 0);
  EXPECT_EQ(s.inputListA[1], 4);
  EXPECT_EQ(s.outputCount, 1);
  EXPECT_EQ(s.outputListB[0], 1);
}

}  // namespace
}  // namespace app
