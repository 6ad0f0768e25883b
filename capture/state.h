// Module state of the capture library: the device name table, the four
// slots and the library-wide capture setting, in one place.
//
// The exports are called one at a time from the image library's threads;
// frames arrive on the backend's streaming threads. What the two share
// (the live-video state of a slot) sits under the slot's frame lock, and a
// caller waiting for a slot's first frame is woken through `frameReady`;
// the negotiated size is atomic because the streaming thread reads it.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "NXRdxVidCapx64.h"
#include "crossbar.h"
#include "nxrcap/backend.h"

namespace nxrcap {

inline constexpr int kSlots = 4;
inline constexpr int kNameEntries = 50;

// What a slot's streaming callback shares with the exports.
struct LiveState {
  std::mutex mutex;
  bool accepting = false;  // frames are taken (between start and stop)
  int copyMode = 1;        // 1 the slot's own buffers, 0 the caller's buffer
  bool frameArrived = false;
  std::condition_variable frameReady;  // frameArrived set, or accepting cleared
  // Slot-buffer mode is double-buffered: the callback fills `back` without
  // the lock and swaps it with `front` under it, so a copy-out never sees
  // half a frame. Both hold one frame of the negotiated format.
  std::vector<std::uint8_t> front;
  std::vector<std::uint8_t> back;
  std::size_t frontBytes = 0;
  // Samples whose length is not one frame of the negotiated format are
  // dropped whole rather than copied short or cut; counted since the start.
  std::uint64_t droppedSamples = 0;
  int lastBitCount = 0;   // bit count recorded with the last frame
  std::uint8_t* callerBuffer = nullptr;
};

struct Slot {
  int deviceNumber = 0;
  std::unique_ptr<VideoDevice> device;  // the bound capture device
  bool hasBuilder = false;
  bool hasGraph = false;
  bool hasGrabber = false;       // grabber made (and connected when the build went through)
  bool hasStreamConfig = false;
  std::unique_ptr<CrossbarRouter> router;
  int crossbarPresent = 0;
  std::atomic<int> width{0};
  std::atomic<int> height{0};
  std::atomic<int> bitCount{0};
  int restoreFormat = 0;
  CaptureDeviceFormat format{};
  std::array<int, kCapturePropertyCount> properties{};
  LiveState live;
};

struct Library {
  int deviceCount = 0;
  std::array<std::string, kNameEntries> names;
  int slotsInUse = 0;
  std::array<Slot, kSlots> slots;
  std::atomic<int> captureSettings{0};
};

Library& Lib();

inline bool ValidSlot(int slot) { return slot >= 0 && slot < kSlots; }

// Every flags entry -1, every value 0.
void ResetProperties(std::array<int, kCapturePropertyCount>& record);

// Samples of slot `slot` dropped since its live video last started.
std::uint64_t DroppedSamples(int slot);

// Repeats the enumeration, rebuilding the device count and name table;
// 0, 819 or 820.
int Reenumerate(VideoBackend& backend);

// Internal operations shared by the library's export files.
int StopSlotGraph(int slot);
int TearDownSlotGraph(int slot);
int ReadBackDeviceProperties(int slot);
// Connects the slot's device to the grabber and records the negotiated
// size (also in *connected when given); 0, 814, 815 or 816.
int ConnectGrabber(Slot& slot, Negotiated* connected);

}  // namespace nxrcap
