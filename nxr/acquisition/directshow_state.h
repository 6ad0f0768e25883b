// State of the capture-device driver, shared by its files.
#pragma once

#include <atomic>
#include <mutex>

#include "nxr/types.h"
#include "platform/threads.h"

namespace nxr::acq::dshow {

constexpr int kInitializedFlags = 50;
constexpr int kSlots = 4;

struct DirectShowState {
  std::atomic<int> environmentStarted{0};
  // Indexed by slot (and, for the by-number test, by device number).
  std::atomic<int> initialized[kInitializedFlags] = {};
  int slotCount = 0;
  // Read by the main program's live-video thread while the GUI thread
  // selects cameras and starts and stops live video.
  std::atomic<int> camera{0};
  std::atomic<int> live[kSlots] = {};
  std::atomic<int> liveWidth{0};
  std::atomic<int> liveHeight{0};

  // The rotation buffer is replaced by the GUI thread and filled by frame
  // reads from any thread.
  std::mutex rotationLock;
  ImageBuffer* rotationBuffer = nullptr;
  int rotationPresent = 0;

  // Display thread: the window, image and origin are fixed while it runs.
  plat::Thread displayThread;
  std::atomic<int> stopDisplay{0};
  std::atomic<int> displayFinished{1};
  plat::Window* displayWindow = nullptr;
  ImageBuffer* displayImage = nullptr;
  NXR_POINT_2Di displayOrigin{0, 0};
};

DirectShowState& State();

// 833 when the environment is not started, 804 when the slot holds no
// device; 0 to go on.
int Refusal(int slot);
inline int Refusal() { return Refusal(State().camera.load()); }

// The camera's own capture size (not swapped).
int CaptureWidth();
int CaptureHeight();

void DestroyRotationBuffer();

}  // namespace nxr::acq::dshow
