// The shared session facts; see session.h for who writes what.
#include "common/session.h"

#include <atomic>

#include "nxr/image.h"

namespace app {
namespace {

// Each field is atomic by itself, but nothing ties two of them together: a reader may see one new
// value beside an old one.
struct SessionState {
  std::atomic<plat::Window*> mainWindow{nullptr};
  std::atomic<bool> mainWindowGone{false};
  std::atomic<plat::Instance> instance{nullptr};
  std::atomic<bool> liveVideoOn{false};
  std::atomic<int> runState{kRunStopped};
  std::atomic<bool> operatorModeOn{false};
  std::atomic<ImageBuffer*> currentImage{nullptr};
};

SessionState& State() {
  static SessionState state;
  return state;
}

}  // namespace

plat::Window* App_MainWindow() { return State().mainWindow.load(); }
plat::Instance App_Instance() { return State().instance.load(); }
void Session_SetMainWindow(plat::Window* window, plat::Instance instance) {
  State().instance.store(instance);
  // Stored after the instance, so a thread that already sees the new window also finds its
  // instance.
  State().mainWindow.store(window);
  // Clearing the window with null leaves the flag as it is, so late callers still learn that
  // shut-down has begun.
  if (window) State().mainWindowGone.store(false);
}
bool Session_IsMainWindowGone() { return State().mainWindowGone.load(); }
void Session_SetMainWindowGone() { State().mainWindowGone.store(true); }

bool Session_IsLiveVideoOn() { return State().liveVideoOn.load(); }
void Session_SetLiveVideoOn(bool on) { State().liveVideoOn.store(on); }

int Session_RunState() { return State().runState.load(); }
void Session_SetRunState(int state) { State().runState.store(state); }

bool Session_IsOperatorModeOn() { return State().operatorModeOn.load(); }
void Session_SetOperatorModeOn(bool on) { State().operatorModeOn.store(on); }

ImageBuffer* App_CurrentImage() { return State().currentImage.load(); }

void App_ReplaceCurrentImage(ImageBuffer* image) {
  // The swap is one atomic step, so two callers never get the same previous image and destroy it
  // twice.
  ImageBuffer* previous = State().currentImage.exchange(image);
  // Setting the image that is already current must not destroy it, as it stays in use.
  if (previous && previous != image) NXR_DestroyImageBuffer(previous);
}

ImageBuffer* App_TakeCurrentImage() { return State().currentImage.exchange(nullptr); }

}  // namespace app
