// Computer-controlled illumination: the settings file and its start-up,
// writing the intensities, and the window that sets them.
#include <vector>

#include "port_fixture.h"
#include "io/illumination.h"
#include "platform/controls.h"
#include "platform/numbers.h"
#include "runtime/kind_selector.h"

namespace app::test {
namespace {

// Exercises the illumination code from its settings file to the values sent to each channel, with
// no hardware behind it. The fixture swaps the channel writer for one that records every attempt
// in `writes`, and `failing` picks a channel that reports failure. A test first puts a file in the
// root folder and initialises from it, then sets intensities by call or through the window's
// controls, and compares the recorded writes with the text shown. Configuration comes before
// opening the window, because the window's rows depend on it.
struct Write {
  int channel;
  float value;
};

// The file of `sources` light sources on channels 0, 1, ... with source 2
// inverted.
std::string Config(int type, int sources) {
  // After the header come the configured flag, the type, the count, and then a channel line and a
  // polarity line for each source. Two sources of type 0 give 1, 0, 2, then 0, 0 for the first and
  // 1, 1 for the second. Nothing is range-checked here.
  std::string text = kHeader + "1\n" + std::to_string(type) + "\n" + std::to_string(sources) + "\n";
  for (int s = 0; s < sources; ++s) text += std::to_string(s) + "\n" + (s == 1 ? "1" : "0") + "\n";
  return text;
}

TEST(IlluminationFile, RecordsAndRefusals) {
  IlluminationConfig c;
  std::string error;
  ASSERT_TRUE(CCI_ParseFile(kHeader + "0\n", &c, &error)) << error;
  EXPECT_EQ(c.configured, 0);
  ASSERT_TRUE(CCI_ParseFile(Config(kCciUsb1208LS, 3), &c, &error)) << error;
  EXPECT_EQ(c.configured, 1);
  EXPECT_EQ(c.type, kCciUsb1208LS);
  EXPECT_EQ(c.sources, 3);
  EXPECT_EQ(c.channels[2], 2);
  EXPECT_EQ(c.inverted[1], 1);
  IlluminationConfig again;
  // The encoded text starts after the header, so the header is put back before it can be parsed
  // again.
  ASSERT_TRUE(CCI_ParseFile(kHeader + CCI_EncodeFile(c), &again, &error));
  EXPECT_EQ(again.sources, 3);
  EXPECT_EQ(again.inverted, c.inverted);
  EXPECT_EQ(again.channels, c.channels);

  // Each text is valid up to the one value its message names. The entry with 13 sources has no
  // source lines at all, so the count has to be refused before any source is read. Messages number
  // the sources from 1.
  const std::pair<std::string, std::string> bad[] = {
      {kHeader, "the configured flag is not 0 or 1"},
      {kHeader + "1\n3\n1\n0\n0\n", "the controller type is not 0, 1, 2, 5 or 6"},
      {kHeader + "1\n0\n13\n", "the number of light sources is not 1 to 12"},
      {kHeader + "1\n0\n2\n0\n0\n", "the file ends before the channel and polarity of light source 2"},
      {kHeader + "1\n0\n1\n16\n0\n", "the channel of light source 1 is not 0 to 15"},
      {kHeader + "1\n0\n1\n0\n2\n", "the polarity of light source 1 is not 0 or 1"},
  };
  for (const auto& [text, message] : bad) {
    EXPECT_FALSE(CCI_ParseFile(text, &c, &error)) << text;
    EXPECT_EQ(error, message);
  }
}

class Illumination : public PortsAndWindowsTest {
 protected:
  void SetUp() override {
    PortsAndWindowsTest::SetUp();
    // The attempt is recorded before the result is chosen, so a failing channel still appears in
    // `writes`. The lambda holds `this`, so TearDown must remove it before the fixture goes.
    CCI_SetChannelWriterForTest([this](plat::Window*, int channel, float value) {
      writes.push_back({channel, value});
      return channel == failing ? 0 : 1;
    });
  }
  void TearDown() override {
    // The call is a toggle and would open a closed window, hence the check. It has to run before
    // the base TearDown, which destroys `main`.
    if (CCI_IsWindowOpen()) CCI_ToggleWindow(nullptr, main);
    CCI_SetChannelWriterForTest({});
    CCI_SetLocked(0);
    CCI_SetSliderMode(0);
    CCI_SetToolCheckQuery(nullptr);
    PortsAndWindowsTest::TearDown();
  }
  // A failed ASSERT in here leaves only this helper, and the calling test goes on.
  void Install(int type, int sources) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // initialisation reads it.
    std::ofstream(root / kIlluminationFile, std::ios::binary) << Config(type, sources);
    ASSERT_EQ(CCI_Initialize(main, nullptr), 1);
    ASSERT_EQ(IlluminationConfigured(), 1);
  }
  // Also a toggle: with the window already open, this closes it and returns null.
  plat::Window* Open() {
    CCI_ToggleWindow(nullptr, main);
    return CCI_GetWindow();
  }
  // `source` counts from 0, and the percentage fields have consecutive ids.
  std::string Percent(plat::Window* w, int source) {
    return plat::test::Text(plat::test::Control(w, kCciPercentFirst + source));
  }
  std::vector<Write> writes;
  // -1 matches no channel, so every write succeeds until a test sets it.
  int failing = -1;
};

TEST_F(Illumination, IntensitiesGoToTheirChannelsWithPolarity) {
  Install(kCciIsaDac, 3);
  CCI_SetIntensity(0, 0.375f);
  CCI_SetIntensity(1, 0.375f);
  CCI_SetIntensity(2, 7.0f);   // clamped to 1
  CCI_SetIntensity(3, 0.9f);   // no such source: kept, not written
  EXPECT_EQ(CCI_ApplyIntensities(main, 0), 1);
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].channel, 0);
  EXPECT_FLOAT_EQ(writes[0].value, 0.375f);
  EXPECT_FLOAT_EQ(writes[1].value, 0.625f);  // inverted
  EXPECT_FLOAT_EQ(writes[2].value, 1.0f);
  float all[12];
  CCI_GetIntensities(all);
  EXPECT_FLOAT_EQ(all[3], 0.9f);
  CCI_SetIntensity(0, -0.5f);
  CCI_SetIntensity(12, 0.5f);  // outside 0-11: nothing
  CCI_GetIntensities(all);
  EXPECT_FLOAT_EQ(all[0], 0.0f);

  writes.clear();
  // Channel 0 succeeds and channel 1 is recorded and then fails, which makes two entries; channel
  // 2 is not tried.
  failing = 1;
  EXPECT_EQ(CCI_ApplyIntensities(main, 0), 0);
  EXPECT_EQ(writes.size(), 2u);  // stops at the failed channel
}

TEST_F(Illumination, WithoutHardwareNothingIsWrittenAndTheCommandIsGrey) {
  // Written directly because Install asserts a configured system.
  std::ofstream(root / kIlluminationFile, std::ios::binary) << kHeader + "0\n";
  ASSERT_EQ(CCI_Initialize(main, nullptr), 1);
  EXPECT_EQ(IlluminationConfigured(), 0);
  // Having nothing to write counts as success, unlike a failed channel.
  EXPECT_EQ(CCI_ApplyIntensities(main, 0), 1);
  EXPECT_TRUE(writes.empty());
  CCI_InitializeMenu();
  EXPECT_FALSE(MenuEnabled(kCmdIllumination));
  EXPECT_EQ(ProgTbx_SelectorEquipment().illuminationSources, 0);
}

TEST_F(Illumination, StartUpAsksForAMissingFileAndCancelEndsIt) {
  // The handler must be in place before CCI_Initialize, which runs the dialog before it returns.
  plat::test::OnDialog(kIlluminationConfigDialog, [](plat::Window* dialog) {
    EXPECT_FALSE(plat::test::IsChecked(plat::test::Control(dialog, kCciConfigPresent)));
    plat::test::Click(plat::test::Control(dialog, plat::kIdCancel));
  });
  EXPECT_EQ(CCI_Initialize(main, nullptr), 0);
  EXPECT_FALSE(fs::exists(root / kIlluminationFile));

  plat::test::OnDialog(kIlluminationConfigDialog, [](plat::Window* dialog) {
    plat::test::Click(plat::test::Control(dialog, kCciConfigPresent));
    plat::test::Select(plat::test::Control(dialog, kCciConfigSources), 4);  // 5 sources
    // Index 4 is the fifth source, the last one in use; index 5 is the first row beyond the count.
    EXPECT_TRUE(plat::test::IsEnabled(plat::test::Control(dialog, kCciConfigChannelFirst + 4)));
    EXPECT_FALSE(plat::test::IsEnabled(plat::test::Control(dialog, kCciConfigChannelFirst + 5)));
    plat::test::Type(plat::test::Control(dialog, kCciConfigChannelFirst + 4), "9");
    plat::test::Click(plat::test::Control(dialog, kCciConfigInvertedFirst + 4));
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  ASSERT_EQ(CCI_Initialize(main, nullptr), 1);
  IlluminationConfig c;
  std::string error;
  ASSERT_TRUE(CCI_ParseFile(ReadAll(root / kIlluminationFile), &c, &error)) << error;
  EXPECT_EQ(c.configured, 1);
  EXPECT_EQ(c.sources, 5);
  EXPECT_EQ(c.channels[4], 9);
  EXPECT_EQ(c.inverted[4], 1);
  EXPECT_EQ(ProgTbx_SelectorEquipment().illuminationSources, 5);
  // The third start finds the file written by the second, so the number of requests must not grow.
  const size_t asked = plat::test::Requests().size();
  ASSERT_EQ(CCI_Initialize(main, nullptr), 1);
  EXPECT_EQ(plat::test::Requests().size(), asked);
}

TEST_F(Illumination, TheWindowShowsPercentagesAndDisablesRowsPastTheSources) {
  Install(kCciIsaDac, 5);
  CCI_SetIntensity(0, 0.375f);
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(MenuChecked(kCmdIllumination));
  EXPECT_EQ(Percent(w, 0), "37.50");
  // The scroll bar counts tenths of a percent: 0.375 is 37.5 %, position 375.
  EXPECT_EQ(plat::GetScrollPos(plat::test::Control(w, kCciScrollFirst), plat::kSbCtl), 375);
  for (int s = 0; s < 12; ++s)
    EXPECT_EQ(plat::test::IsEnabled(plat::test::Control(w, kCciScrollFirst + s)), s < 5) << s;
  CCI_SetIntensity(1, 0.5f);
  CCI_RefreshWindowValues();
  EXPECT_EQ(Percent(w, 1), "50.00");
  // Closed here so that the next Open opens a window for the new configuration instead of closing
  // this one.
  CCI_ToggleWindow(nullptr, main);
  EXPECT_EQ(CCI_GetWindow(), nullptr);

  Install(kCciMultiFunctionBoard, 5);  // the board's rows all stay enabled
  w = Open();
  EXPECT_TRUE(plat::test::IsEnabled(plat::test::Control(w, kCciScrollFirst + 11)));
}

TEST_F(Illumination, ArrowsMoveByTheSliderModeWithinZeroToHundred) {
  Install(kCciIsaDac, 1);
  plat::Window* w = Open();
  plat::Window* bar = plat::test::Control(w, kCciScrollFirst);
  struct Case {
    int button, code;
    float start;
    const char* shown;
  };
  // An arrow moves 0.1 points in fine mode and 1 point in fast mode; a page in fine mode moves 10.
  // Fast right from 99.5 would reach 100.5 and stops at 100, and fast left from 0.4 stops at 0.
  const Case cases[] = {
      {kCciFine, plat::kSbLineRight, 0.5f, "50.10"},  {kCciFast, plat::kSbLineRight, 0.5f, "51.00"},
      {kCciFine, plat::kSbLineLeft, 0.5f, "49.90"},   {kCciFast, plat::kSbLineRight, 0.995f, "100.00"},
      {kCciFast, plat::kSbLineLeft, 0.004f, "0.00"},  {kCciFine, plat::kSbPageRight, 0.5f, "60.00"},
  };
  for (const Case& c : cases) {
    plat::test::Click(plat::test::Control(w, c.button));
    // The scroll has to start from this stored value, not from what the previous case left: the
    // second case expects 51.00, not 51.10.
    CCI_SetIntensity(0, c.start);
    // Cleared last, so the single write expected below is the scroll's own.
    writes.clear();
    plat::test::Scroll(bar, c.code);
    EXPECT_EQ(Percent(w, 0), c.shown) << c.shown;
    ASSERT_EQ(writes.size(), 1u) << c.shown;
    EXPECT_NEAR(writes[0].value, plat::AtofC(c.shown) / 100.0, 1e-6);
  }
  plat::test::Scroll(bar, plat::kSbThumbPosition, 250);
  EXPECT_EQ(Percent(w, 0), "25.00");
}

TEST_F(Illumination, ATypedPercentageIsTakenAndWritten) {
  Install(kCciIsaDac, 2);
  plat::Window* w = Open();
  plat::Window* edit = plat::test::Control(w, kCciPercentFirst);
  plat::test::Focus(edit);
  plat::test::Type(edit, "50");
  // Moving the focus away is what takes the typed text. The second source is configured so that
  // this field belongs to a row in use.
  plat::test::Focus(plat::test::Control(w, kCciPercentFirst + 1));
  EXPECT_EQ(Percent(w, 0), "50.00");
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes[0].channel, 0);
  EXPECT_FLOAT_EQ(writes[0].value, 0.5f);
  plat::test::Focus(edit);
  plat::test::Type(edit, "250");
  plat::test::Focus(plat::test::Control(w, kCciPercentFirst + 1));
  EXPECT_EQ(Percent(w, 0), "100.00");
}

TEST_F(Illumination, ALockedWindowOrAToolCheckSendsNothing) {
  Install(kCciIsaDac, 1);
  CCI_SetIntensity(0, 0.5f);
  plat::Window* w = Open();
  plat::Window* bar = plat::test::Control(w, kCciScrollFirst);
  plat::test::Click(plat::test::Control(w, kCciLocked));
  EXPECT_EQ(CCI_IsLocked(), 1);
  plat::test::Scroll(bar, plat::kSbLineRight);
  EXPECT_EQ(Percent(w, 0), "50.00");
  EXPECT_TRUE(writes.empty());
  // Unlocks again, so that the next part tests the tool check alone. The lock blocks both the
  // value and the write; the tool check lets the value move and holds back only the write.
  plat::test::Click(plat::test::Control(w, kCciLocked));

  CCI_SetToolCheckQuery([] { return 1; });
  plat::test::Scroll(bar, plat::kSbLineRight);
  EXPECT_EQ(Percent(w, 0), "50.10");  // kept for later, not sent
  EXPECT_TRUE(writes.empty());
}

TEST_F(Illumination, OperatorModeWithoutPermissionKeepsTheWindowOpen) {
  Install(kCciIsaDac, 1);
  plat::Window* w = Open();
  Session_SetOperatorModeOn(true);
  plat::SendMessage(w, plat::kWmClose, 0, 0);
  // EXPECT rather than ASSERT, so operator mode is switched off again even when this fails.
  EXPECT_EQ(CCI_GetWindow(), w);
  Session_SetOperatorModeOn(false);
  plat::SendMessage(w, plat::kWmClose, 0, 0);
  EXPECT_EQ(CCI_GetWindow(), nullptr);
}

TEST_F(Illumination, ShutDownSwitchesTheLightsOffAndClosesTheWindow) {
  Install(kCciIsaDac, 2);
  CCI_SetIntensity(0, 0.8f);
  Open();
  CCI_Shutdown(main, nullptr);
  EXPECT_EQ(CCI_GetWindow(), nullptr);
  // Setting 0.8 and opening the window write nothing, so both entries come from the shut-down.
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_FLOAT_EQ(writes[0].value, 0.0f);
  EXPECT_FLOAT_EQ(writes[1].value, 1.0f);  // inverted: off is full output
}

}  // namespace
}  // namespace app::test
