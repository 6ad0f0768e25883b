// Digital I/O: channel ranges per device, inputs, outputs with their pulse
// workers, the reserved table, the device file and the test dialogs.
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>

#include "fixture.h"
#include "platform/menus.h"
#include "common/menu_state.h"
#include "io/analog_input.h"
#include "io/ids.h"
#include "io/multi_function_board.h"

namespace app::test {
namespace {

using ::testing::ElementsAre;
using Clock = std::chrono::steady_clock;

// Part milliseconds are cut off, so a result of 50 means that at least 50 ms have passed.
long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

TEST_F(IoTest, EachDeviceTypeHasItsChannelRanges) {
  struct Case {
    int type, firstOut, lastOut, lastIn, hasInputs;
  } cases[] = {{kDioNone, 8, 23, 7, 0},       {kDioPciDio24, 8, 23, 7, 1},  {kDioTwoPciDio24, 24, 47, 23, 1},
               {kDioPciDda08, 16, 47, 15, 1}, {kDioUsb1208LS, 8, 15, 7, 1}, {kDioUsbErb08, 0, 7, 0, 0},
               {kDioMultiFunctionBoard, 8, 23, 7, 1}};
  for (const Case& c : cases) {
    DigitalIO_SetConfig({c.type, 0});
    SCOPED_TRACE(c.type);
    EXPECT_EQ(DigitalIO_GetFirstOutputChannel(), c.firstOut);
    EXPECT_EQ(DigitalIO_GetLastOutputChannel(), c.lastOut);
    EXPECT_EQ(DigitalIO_GetFirstInputChannel(), 0);
    // The table's lastIn for kDioNone and kDioUsbErb08 is only a filler and is not compared.
    if (c.hasInputs) {
      EXPECT_EQ(DigitalIO_GetLastInputChannel(), c.lastIn);
    }
    EXPECT_EQ(DigitalIO_HasInputs(), c.hasInputs);
  }
  DigitalIO_SetConfig({kDioTwoPciDio24, 0});
  // One value lies below and one above the range 24 to 47, so each is moved to the nearer end.
  int low = 5, high = 50;
  DigitalIO_ClampOutputChannel(&low);
  DigitalIO_ClampOutputChannel(&high);
  EXPECT_EQ(low, 24);
  EXPECT_EQ(high, 47);
}

TEST_F(IoTest, InputsReadTheBoardAndADeviceWithoutInputsReadsNeitherLevel) {
  UseDevice(kDioPciDio24, 2);
  sim.setInput(2, 3, 1, 0);
  EXPECT_EQ(DigitalIO_IsInputAtLevel(3, 1), 1);
  EXPECT_EQ(DigitalIO_IsInputAtLevel(3, 0), 0);
  // Channel 4 was not set, and after the reset in SetUp it reads low.
  EXPECT_EQ(DigitalIO_IsInputAtLevel(4, 0), 1);
  EXPECT_EQ(DigitalIO_IsInputAtLevel(9, 0), 0) << "an output channel is no input";
  sim.fail("DioBoard_BitIn", 7);
  EXPECT_EQ(DigitalIO_IsInputAtLevel(4, 0), 0) << "a failed read is at no level";
  // An error code of 0 switches the simulated failure off again for the reads that follow.
  sim.fail("DioBoard_BitIn", 0);

  UseDevice(kDioUsbErb08);
  // Both questions are answered 0, so a caller cannot take a missing input for a low one.
  EXPECT_EQ(DigitalIO_IsInputAtLevel(0, 0), 0);
  EXPECT_EQ(DigitalIO_IsInputAtLevel(0, 1), 0);

  // With two boards the upper half is the second board's.
  UseDevice(kDioTwoPciDio24, 4);
  sim.setInput(4, 20, 1, 0);
  EXPECT_EQ(DigitalIO_IsInputAtLevel(20, 1), 1);
  // Each board has 24 channels, so channel 30 is bit 30 - 24 = 6 on the second board, number 4 + 1
  // = 5.
  EXPECT_EQ(DigitalIO_SetOutput(30, 1), 1);
  EXPECT_EQ(sim.output(5, 6), 1);
  EXPECT_EQ(DigitalIO_SetOutput(12, 1), 0) << "below the output range";
}

TEST_F(IoTest, APulseReturnsAtOnceAndASecondPulseMeanwhileIsDropped) {
  UseDevice(kDioPciDio24);
  // A pulse far longer than any scheduling delay: the caller is back long
  // before it ends, however loaded the machine.
  const Clock::time_point start = Clock::now();
  DigitalIO_PulseOutput(10, 1, 20000);
  EXPECT_LT(ElapsedMs(start), 10000) << "the worker waits, not the caller";
  // The second pulse asks for the opposite level while the first still holds the channel, so had
  // it run, its writes would show up in the log.
  DigitalIO_PulseOutput(9, 1, 50);
  DigitalIO_PulseOutput(9, 0, 50);
  // The two channels' workers write in their own order: each is read apart.
  auto onChannel = [&](int channel) {
    std::vector<std::string> lines;
    const std::vector<std::string> all = sim.Log();
    const std::string prefix = "bit 0 " + std::to_string(channel) + " ";
    for (size_t i = static_cast<size_t>(logStart); i < all.size(); ++i)
      if (all[i].rfind(prefix, 0) == 0) lines.push_back(all[i]);
    return lines;
  };
  // A pulse makes two writes, its level and then the opposite one, so the second line marks its
  // end.
  ASSERT_TRUE(plat::test::WaitFor([&] { return onChannel(9).size() >= 2; }, 30000, "the end of the first pulse on 9"));
  const std::vector<std::string> nine = onChannel(9);
  DigitalIO_ShutdownDevice();  // joins the workers, ending the long pulse early
  ASSERT_EQ(nine.size(), 2u) << "the second pulse on 9 was dropped";
  EXPECT_EQ(nine[0].substr(0, nine[0].rfind(' ')), "bit 0 9 1");
  EXPECT_EQ(nine[1].substr(0, nine[1].rfind(' ')), "bit 0 9 0");
  EXPECT_GE(Ms(nine[1]) - Ms(nine[0]), 49);
  // Channel 10 is read only after the shutdown, since the 20-second pulse gets its closing write
  // when the workers are joined.
  const std::vector<std::string> ten = onChannel(10);
  ASSERT_EQ(ten.size(), 2u);
  EXPECT_EQ(ten[0].substr(0, ten[0].rfind(' ')), "bit 0 10 1");
  EXPECT_EQ(ten[1].substr(0, ten[1].rfind(' ')), "bit 0 10 0");
  // The request list also holds the dropped pulse, so it has three entries although only two
  // pulses reached the board.
  ASSERT_EQ(DigitalIO_OutputsForTest().size(), 3u) << "all three were asked for";
}

TEST_F(IoTest, WithThePauseOptionTheCallerWaitsOutThePulse) {
  UseDevice(kDioPciDio24);
  // The hook is asked when an output is triggered. SetUp puts it back to 0, so the option does not
  // carry over into the next test.
  Hooks().pauseDuringTriggers = 1;
  const Clock::time_point start = Clock::now();
  DigitalIO_PulseOutput(9, 1, 50);
  EXPECT_GE(ElapsedMs(start), 50);
  // Both writes are made by the time the call returns, so no wait or shutdown is needed before
  // looking at the log.
  EXPECT_THAT(Writes(), ElementsAre("bit 0 9 1", "bit 0 9 0"));
  DigitalIO_SetOutputForDuration(10, 1, 30);
  // The time still runs from the first pulse: 50 ms for that and 30 ms for the hold make 80.
  EXPECT_GE(ElapsedMs(start), 80);
  EXPECT_EQ(sim.output(0, 10), 1) << "a hold keeps its level";
}

TEST_F(IoTest, AHoldKeepsTheChannelBusySoAPulseIsDropped) {
  UseDevice(kDioPciDio24);
  // A hold writes its level once and then keeps the channel busy for the 200 ms. The pulse on the
  // next line falls within that time.
  DigitalIO_SetOutputForDuration(11, 1, 200);
  DigitalIO_PulseOutput(11, 0, 10);
  DigitalIO_ResetPulseChannels();  // a new run forgets the busy channels
  DigitalIO_PulseOutput(11, 0, 10);
  DigitalIO_ShutdownDevice();
  // The first write is the hold's. The 0 and 1 after it are the pulse made after the reset, which
  // ends on the opposite of its level. The dropped pulse leaves no trace. The shutdown above has
  // joined the workers, so the log is complete.
  EXPECT_THAT(Writes(), ElementsAre("bit 0 11 1", "bit 0 11 0", "bit 0 11 1"));
}

TEST_F(IoTest, AReservedChannelIsRefusedInTheSystemsWords) {
  UseDevice(kDioPciDio24);
  DigitalIO_ReserveChannel(12);
  plat::test::Answer("messagebox", 1);
  DigitalIO_PulseOutput(12, 1, 10);
  const auto requests = plat::test::Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, "Unable to set digital output. This channel is reserved. Channel: 12");
  EXPECT_EQ(requests[0].caption, "Quarnel(r) ZoZuza - Digital I/O Error");
  // While a program runs or pauses the step reports it instead.
  for (int state : {1, 2}) {
    Hooks().runState = state;
    // The refusal now goes to the reportStepError hook, so no further message box is answered and
    // the request count below stays at 1.
    DigitalIO_SetOutputForDuration(12, 1, 10);
  }
  EXPECT_THAT(Hooks().stepErrors, ElementsAre("Unable to set digital output. This channel is reserved. Channel: 12",
                                              "Unable to set digital output. This channel is reserved. Channel: 12"));
  EXPECT_EQ(plat::test::Requests().size(), 1u);
  EXPECT_TRUE(Writes().empty());
  // A reserved channel is turned away before the request is recorded, unlike a pulse dropped
  // because its channel is busy.
  EXPECT_TRUE(DigitalIO_OutputsForTest().empty());

  // The initial outputs leave it alone; the monitors may still write it.
  DigitalIO_SetInitialOutputs(0);
  const std::vector<std::string> initial = Writes();
  // The device has outputs 8 to 23, which is 16 channels, and the reserved channel 12 is left out.
  EXPECT_EQ(initial.size(), 15u);
  EXPECT_EQ(std::count(initial.begin(), initial.end(), "bit 0 12 0"), 0);
  EXPECT_EQ(std::count(initial.begin(), initial.end(), "bit 0 13 0"), 1);
  // DigitalIO_SetOutput does not check the reservation; only the pulse and hold calls above refuse
  // the channel.
  EXPECT_EQ(DigitalIO_SetOutput(12, 1), 1);
  EXPECT_EQ(sim.output(0, 12), 1);
}

TEST_F(IoTest, BadChannelsWriteNothing) {
  UseDevice(kDioUsbErb08);
  // The device's outputs are 0 to 7, so 8 is the first one past the end. 48 is past the highest
  // channel in the range table above.
  for (int channel : {-1, 8, 48, 1000}) {
    DigitalIO_PulseOutput(channel, 1, 5);
    DigitalIO_SetOutputForDuration(channel, 1, 5);
    EXPECT_EQ(DigitalIO_SetOutput(channel, 1), 0);
  }
  DigitalIO_ReserveChannel(48);
  // Reserving a channel that does not exist is ignored.
  EXPECT_EQ(DigitalIO_IsChannelReserved(48), 0);
  // The workers are joined before the log is checked, so a late write from one of them would still
  // be seen.
  DigitalIO_ShutdownDevice();
  EXPECT_TRUE(Writes().empty());
}

TEST_F(IoTest, TheOutputRequestsKeptForTestsStayBounded) {
  UseDevice(kDioUsbErb08);
  // The first pulse holds channel 0 busy; the others are asked for and dropped.
  for (int i = 0; i < 1500; ++i) DigitalIO_PulseOutput(0, 1, 60000);
  const std::vector<DigitalOutputRecord> kept = DigitalIO_OutputsForTest();
  EXPECT_EQ(kept.size(), 1024u);
  // Ends the pulse early, so the test does not wait out the minute.
  DigitalIO_ShutdownDevice();
}

TEST_F(IoTest, TheDeviceFileIsReadOrAskedForAndWritten) {
  const fs::path dio = root / "qnZoZuza.dio";
  // The two lines after the header are the device type and the board number.
  WriteFile(dio, "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n2\r\n3\r\n");
  EXPECT_EQ(DigitalIO_ReadConfigFrom(dio.string()), 1);
  EXPECT_EQ(DigitalIO_GetConfig().type, kDioTwoPciDio24);
  EXPECT_EQ(DigitalIO_GetConfig().board, 3);

  // Missing: the dialog opens on nothing configured; OK writes the file.
  fs::remove(dio);
  plat::test::OnDialog("Digital I/O Hardware", [](plat::Window* d) {
    EXPECT_EQ(plat::test::Selection(plat::test::Control(d, kDioType)), 0);
    // The list position equals the type number that is saved: position 1 is kDioPciDio24 and is
    // written as 1.
    plat::test::Select(plat::test::Control(d, kDioType), 1);
    plat::test::Type(plat::test::Control(d, kDioBoard), "1");
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(DigitalIO_ReadConfigFrom(dio.string()), 1);
  EXPECT_EQ(DigitalIO_GetConfig().type, kDioPciDio24);
  // The last six characters are the type and board lines, "1" and "1", each with its two-character
  // line end.
  EXPECT_EQ(ReadAll(dio).substr(ReadAll(dio).size() - 6), "1\r\n1\r\n");
  EXPECT_EQ(DigitalIO_ReadConfigFrom(dio.string()), 1) << "the next start asks nothing";

  // A bad file says so, then asks; Cancel ends the start-up.
  WriteFile(dio, "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n9\r\n");
  // The type 9 is out of range. The message box and then the dialog both come up inside the one
  // call, so both are prepared first.
  plat::test::Answer("messagebox", 1);
  plat::test::OnDialog("Digital I/O Hardware",
                       [](plat::Window* d) { plat::test::Click(plat::test::Control(d, plat::kIdCancel)); });
  EXPECT_EQ(DigitalIO_ReadConfigFrom(dio.string()), 0);
  EXPECT_THAT(plat::test::Requests().back().text, ::testing::HasSubstr("the device type is not 0 to 5"));
}

TEST_F(IoTest, TheMenusOfferWhatTheConfiguredHardwareHas) {
  plat::Menu* menu = plat::CreateMenu();
  for (unsigned id : {kCmdTestInputs, kCmdSetOutputs, kCmdReadAnalogInputs, kCmdIoMonitoringSetup})
    plat::AppendMenu(menu, 0, id, "item");
  App_SetMainMenus(menu, nullptr);
  // The state holds other flags as well, so only the greyed bit is looked at.
  auto greyed = [&](unsigned id) { return (plat::GetMenuState(menu, id, 0) & plat::kMfGrayed) != 0; };
  const struct {
    int type;
    bool inputs, outputs;
  } cases[] = {{kDioNone, false, false}, {kDioUsbErb08, false, true}, {kDioPciDio24, true, true}};
  for (const auto& c : cases) {
    DigitalIO_SetConfig({c.type, 0});
    // The menu items are set only when these functions run, so they are called again after each
    // change of device.
    DigitalIO_InitializeInputsMenu();
    DigitalIO_InitializeOutputsMenu();
    IOMonitoring_InitializeMenu();
    AnalogInput_InitializeMenu();
    EXPECT_EQ(greyed(kCmdTestInputs), !c.inputs) << c.type;
    EXPECT_EQ(greyed(kCmdSetOutputs), !c.outputs) << c.type;
    // Monitoring follows the outputs: kDioUsbErb08 has no inputs, yet the item stays available.
    EXPECT_EQ(greyed(kCmdIoMonitoringSetup), !c.outputs) << c.type;
    EXPECT_TRUE(greyed(kCmdReadAnalogInputs)) << "no analog board";
  }
  // The program's menu pointer is cleared before the menu is destroyed, so it does not keep
  // pointing at freed memory.
  App_SetMainMenus(nullptr, nullptr);
  plat::DestroyMenu(menu);
}

TEST_F(IoTest, TheMultiFunctionBoardBecomesTheDeviceAndCancelAsksAgainNextStart) {
  const fs::path mfb = root / "qnZoZuza.mfb";
  plat::test::OnDialog("Multi-Function Board",
                       [](plat::Window* d) { plat::test::Click(plat::test::Control(d, plat::kIdCancel)); });
  // Cancel returns 1 here, whereas in the digital I/O dialog it returns 0 and ends the start-up.
  // With no file written, the next start asks again.
  EXPECT_EQ(MultiFunctionBoard_InitializeFrom(mfb.string()), 1) << "Cancel goes on";
  EXPECT_FALSE(fs::exists(mfb));
  EXPECT_EQ(MultiFunctionBoard_IsPresent(), 0);
  plat::test::OnDialog("Multi-Function Board", [](plat::Window* d) {
    plat::test::Click(plat::test::Control(d, kMfbPresent));
    plat::test::Type(plat::test::Control(d, kMfbBoard), "2");
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(MultiFunctionBoard_InitializeFrom(mfb.string()), 1);
  EXPECT_EQ(MultiFunctionBoard_InitializeFrom(mfb.string()), 1) << "written: asks nothing";
  // No .dio file exists and no dialog is scripted, so the type and board can only come from the
  // multi-function board.
  EXPECT_EQ(DigitalIO_ReadConfigFrom((root / "qnZoZuza.dio").string()), 1) << "the board is the device: no question";
  EXPECT_EQ(DigitalIO_GetConfig().type, kDioMultiFunctionBoard);
  EXPECT_EQ(DigitalIO_GetConfig().board, 2);
  // Back to no board for the other tests.
  WriteFile(mfb, "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\n\r\n\r\n0\r\n");
  // Whether the board is present is remembered between calls, so a file saying 0 has to be read to
  // clear it.
  EXPECT_EQ(MultiFunctionBoard_InitializeFrom(mfb.string()), 1);
  EXPECT_EQ(MultiFunctionBoard_IsPresent(), 0);
}

TEST_F(IoTest, TheTestDialogsShowTheNamedChannelsOfTheDevice) {
  UseDevice(kDioTwoPciDio24);
  // Every channel gets a name, including those the dialog hides, so the visible ones are picked by
  // the device's range and not by having a name.
  for (int ch = 0; ch < kDigitalChannels; ++ch) DigitalIO_SetChannelName(ch, "name " + std::to_string(ch));
  sim.setInput(0, 2, 1, 0);
  // The script runs while the dialog call is in progress. It copies the texts out through these
  // references, and they are checked after the dialog has closed.
  std::vector<std::string> inputs;
  std::string two, three;
  plat::test::OnDialog("Test Digital Inputs", [&](plat::Window* d) {
    for (int ch = 0; ch < kDigitalChannels; ++ch)
      if (plat::test::IsVisible(plat::test::Control(d, kDioNameBase + ch)))
        inputs.push_back(plat::test::Text(plat::test::Control(d, kDioNameBase + ch)));
    two = plat::test::Text(plat::test::Control(d, kDioValueBase + 2));
    three = plat::test::Text(plat::test::Control(d, kDioValueBase + 3));
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  DigitalIO_ShowTestInputsDialog();
  // The inputs are channels 0 to 23, so here the position in the list equals the channel number.
  ASSERT_EQ(inputs.size(), 24u);
  EXPECT_EQ(inputs[2], "2 name 2");
  EXPECT_EQ(two, "1");
  EXPECT_EQ(three, "0");

  DigitalIO_ReserveChannel(40);
  std::vector<std::string> outputs;
  plat::test::Answer("messagebox", 1);
  plat::test::OnDialog("Set Digital Outputs", [&](plat::Window* d) {
    for (int ch = 0; ch < kDigitalChannels; ++ch)
      if (plat::test::IsVisible(plat::test::Control(d, kDioNameBase + ch)))
        outputs.push_back(plat::test::Text(plat::test::Control(d, kDioNameBase + ch)));
    // Channel 33 is bit 33 - 24 = 9 of the second board, which is the single write "bit 1 9 1"
    // expected below.
    plat::test::Click(plat::test::Control(d, kDioValueBase + 33));
    // The click on the reserved channel brings up the message box and writes nothing, and the
    // check mark is taken back before the script goes on.
    plat::test::Click(plat::test::Control(d, kDioValueBase + 40));
    EXPECT_FALSE(plat::test::IsChecked(plat::test::Control(d, kDioValueBase + 40))) << "refused: put back";
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  DigitalIO_ShowSetOutputsDialog();
  ASSERT_EQ(outputs.size(), 24u);
  // The outputs start at channel 24, so position 23 is channel 24 + 23 = 47.
  EXPECT_EQ(outputs[23], "47 name 47");
  EXPECT_THAT(Writes(), ElementsAre("bit 1 9 1"));
  ASSERT_EQ(plat::test::Requests().size(), 1u);
  EXPECT_EQ(plat::test::Requests()[0].text, "Unable to set digital output. This channel is reserved. Channel: 40");
}

}  // namespace
}  // namespace app::test
