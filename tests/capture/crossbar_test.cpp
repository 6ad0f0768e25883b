// Crossbars: the routes collected from one or two crossbars, their names,
// and routing them.
#include <string>

#include "capture/crossbar.h"
#include "capture_fixture.h"

namespace {

using captest::Capture;
using nxrcap::kConnAudioLine;
using nxrcap::kConnVideoComposite;
using nxrcap::kConnVideoDecoder;
using nxrcap::kConnVideoSVideo;
using nxrcap::kConnVideoTuner;

// Asks for the number of routes first, then gives the library one buffer of kCapConnectorNameBytes
// for each. The pointers lead into storage, which must not change size after they are taken; the
// names are copied into strings before it goes.
std::vector<std::string> RouteNames(int slot) {
  const int count = DirectXGetNumberOfCrossbarInputs(nullptr, slot);
  std::vector<std::vector<char>> storage(static_cast<std::size_t>(count), std::vector<char>(kCapConnectorNameBytes));
  std::vector<char*> names;
  for (auto& s : storage) names.push_back(s.data());
  EXPECT_EQ(DirectXGetListofCrossbarDeviceInputNames(nullptr, names.data(), slot), 0);
  return {names.begin(), names.end()};
}

TEST_F(Capture, OneCrossbarGivesAVideoRoutePerInput) {
  videosim::Device card = videosim::MakeDevice(std::string("Card"));
  videosim::Crossbar xbar;
  // Each pin is a connector type and the index of its related pin, or -1 for none. Composite is
  // related to input 3, the audio line, and the video output to output 1, the audio one.
  xbar.inputs = {{kConnVideoComposite, 3}, {kConnVideoSVideo, -1}, {kConnVideoTuner, -1}, {kConnAudioLine, 0}};
  xbar.outputs = {{kConnVideoDecoder, 1}, {nxrcap::kConnAudioDecoder, 0}};
  card.crossbars = {xbar};
  card.analogInputCrossbar = 0;
  Start({card});
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  EXPECT_EQ(DirectXDoesDeviceSupportVideoCrossbar(nullptr, 0), 1);
  EXPECT_EQ(RouteNames(0), (std::vector<std::string>{"Video Composite", "Video SVideo", "Video Tuner"}));
  // The query answers 0 from the start, even though no input has been routed yet.
  EXPECT_EQ(DirectXGetVideoCrossbarInputNumber(nullptr, 0), 0);
  // Creating the routes routes nothing.
  EXPECT_EQ(videosim::RoutedInput(0, 0, 0), -1);

  videosim::ClearLog(0);
  // A log entry reads crossbar, output, input. Route 0 thus connects input 0 to video output 0 and
  // the related audio input 3 to audio output 1.
  ASSERT_EQ(DirectXSetVideoCrossbarInputNumber(nullptr, 0, 0), 0);
  // The composite input carries its audio along.
  EXPECT_EQ(videosim::Log(0), (std::vector<std::string>{"route 0 0 0", "route 0 1 3"}));
  ASSERT_EQ(DirectXSetVideoCrossbarInputNumber(nullptr, 0, 2), 0);
  EXPECT_EQ(DirectXGetVideoCrossbarInputNumber(nullptr, 0), 2);
  EXPECT_EQ(videosim::RoutedInput(0, 0, 0), 2);
  // The audio input makes no route of its own, so the three video inputs are routes 0 to 2 and 3
  // is out of range.
  EXPECT_EQ(DirectXSetVideoCrossbarInputNumber(nullptr, 0, 3), kCapCrossbarRouteFailed);
}

TEST_F(Capture, ChainedCrossbarsGiveTwoStepRoutesRoutedFarthestFirst) {
  videosim::Device card = videosim::MakeDevice(std::string("Card"));
  videosim::Crossbar decoder;  // nearest the device
  decoder.inputs = {{kConnVideoTuner, -1}, {kConnVideoComposite, -1}};
  decoder.outputs = {{kConnVideoDecoder, -1}};
  // One entry per input: input 0 is fed by output 0 of crossbar 1, and input 1, with -1, by no
  // other crossbar.
  decoder.upstream = {{1, 0}, {-1, 0}};
  videosim::Crossbar tuner;
  tuner.inputs = {{kConnVideoTuner, -1}, {kConnVideoSVideo, -1}};
  tuner.outputs = {{kConnVideoTuner, -1}};
  card.crossbars = {decoder, tuner};
  card.analogInputCrossbar = 0;
  Start({card});
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  // The decoder's tuner input is replaced by the two inputs of the crossbar behind it, and its own
  // composite input follows.
  EXPECT_EQ(RouteNames(0), (std::vector<std::string>{"Video Tuner", "Video SVideo", "Video Composite"}));
  videosim::ClearLog(0);
  ASSERT_EQ(DirectXSetVideoCrossbarInputNumber(nullptr, 0, 1), 0);
  // Route 1 is the S-Video input: crossbar 1 connects its input 1 to output 0, then crossbar 0
  // passes its input 0 on.
  EXPECT_EQ(videosim::Log(0), (std::vector<std::string>{"route 1 0 1", "route 0 0 0"}));
}

TEST_F(Capture, WithoutACrossbarTheQueriesAnswerZeroAnd842) {
  Start(Named({"Webcam", "Other"}));
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(0), 0);
  ASSERT_EQ(DirectXInitDeviceSpecifiedByNumber(1), 0);
  EXPECT_EQ(DirectXDoesDeviceSupportVideoCrossbar(nullptr, 0), 0);
  EXPECT_EQ(DirectXGetNumberOfCrossbarInputs(nullptr, 0), 0);
  EXPECT_EQ(DirectXGetVideoCrossbarInputNumber(nullptr, 0), 0);
  EXPECT_EQ(DirectXSetVideoCrossbarInputNumber(nullptr, 0, 0), kCapCrossbarRouteFailed);
  EXPECT_EQ(DirectXShowDeviceVideoCrossbarPropertyPage(nullptr, 0), kCapNoStreamConfig);
  char name[kCapConnectorNameBytes];
  char* names[] = {name};
  EXPECT_EQ(DirectXGetListofCrossbarDeviceInputNames(nullptr, names, 1), 0);
  // Only slots 0 and 1 were filled, so slot 2 is refused, whereas a bound device without a
  // crossbar succeeds with no names.
  EXPECT_EQ(DirectXGetListofCrossbarDeviceInputNames(nullptr, names, 2), kCapInvalidSlot);
}

// The cases take both ends of the two number ranges, 1 to 13 and 4096 to 4105, and the values just
// outside them.
TEST(ConnectorNames, TableAndUnknown) {
  struct Case {
    int type;
    const char* name;
  } cases[] = {{1, "Video Tuner"}, {5, "Video YRYBY"}, {13, "Video Encoder"}, {4096, "Audio Tuner"},
               {4105, "Audio Decoder"}, {0, "Unknown"}, {14, "Unknown"}, {4106, "Unknown"}};
  for (const Case& c : cases) EXPECT_STREQ(nxrcap::ConnectorTypeName(c.type), c.name) << c.type;
}

}  // namespace
