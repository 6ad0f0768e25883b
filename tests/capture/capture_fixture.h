// Shared by the capture library's tests: simulated devices installed as the
// backend, a started environment, and every slot shut down afterwards.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "NXRdxVidCapx64.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "sim/videosim/include/videosim.h"

namespace captest {

class Capture : public ::testing::Test {
 protected:
  void Start(std::vector<videosim::Device> devices) {
    videosim::Install(std::move(devices));
    ASSERT_EQ(DirectXStartupEnvironment(), 0);
  }
  void TearDown() override {
    for (int slot = 3; slot >= 0; --slot) DirectXShutdownDevice(slot);
    DirectXSetCaptureSettings(0);
  }

  static std::vector<videosim::Device> Named(std::initializer_list<const char*> names) {
    std::vector<videosim::Device> devices;
    for (const char* name : names) devices.push_back(videosim::MakeDevice(std::string(name)));
    return devices;
  }

  static std::array<int, kCapturePropertyCount> Properties(int slot) {
    std::array<int, kCapturePropertyCount> record{};
    EXPECT_EQ(DirectXGetCaptureDeviceProperties(record.data(), slot), 0);
    return record;
  }
};

// For tests of the library's dialogs: the windowing layer, and a scripted
// responder that fails the test on any dialog nobody answers.
class CaptureWithDialogs : public Capture {
 protected:
  void SetUp() override {
    plat::InitWindowing();
    plat::test::EnableResponder(5000, [](const std::string& what) { ADD_FAILURE() << what; });
  }
  void TearDown() override {
    Capture::TearDown();
    plat::test::DisableResponder();
  }
};

// A frame of the given size with 24-bit rows padded to 4 bytes, every byte
// set to its index modulo 251 so that any misplaced byte shows.
inline std::vector<std::uint8_t> NumberedFrame(int width, int height) {
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> frame(stride * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i % 251);
  return frame;
}

}  // namespace captest
