// A recording controller for the tests of the move code: the test's driver
// in place of the configured type's (MotionControl_SetDriverForTest).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "motion/stage_driver.h"
#include "stagestate/stage_model.h"
#include "platform/clock.h"

namespace app {

using Flags = std::array<int32_t, 20>;
using Values = std::array<float, 20>;

// Stands in for a stage controller: the commands it overrides are appended to lists under one
// mutex, and a test reads copies of those lists from its own thread. Go-tos and displacements also
// wait on a condition variable while the hold flag is set, so a test can look at a move in
// progress and then end it with Release. When a go-to ends, it writes positions into the stage
// model, which is how other code sees the axes arrive.
struct GoToCall {
  Flags moveFlags{};
  Values targets{};
  Flags correctionFlags{};
  Values velocities{};
};

// Records what the move code commands. A go-to puts the moved axes where
// they were sent (or where `LandAt` says, for every go-to until it is
// changed; where `LandNextAt` says, for the next one only) once the test
// lets it end; `Hold` keeps go-tos and displacements running until
// `Release`.
class RecordingDriver : public StageDriver {
 public:
  void AllAxisGoTo(plat::Window*, const int32_t* moveFlags, const float* targets, const int32_t* correctionFlags,
                   const float* velocities) override {
    GoToCall call;
    // Every array must hold 20 entries, since the loop reads them all whatever the axis count.
    // Copying them keeps the record valid after the call.
    for (size_t i = 0; i < 20; ++i) {
      call.moveFlags[i] = moveFlags[i];
      call.targets[i] = targets[i];
      call.correctionFlags[i] = correctionFlags[i];
      call.velocities[i] = velocities[i];
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // Recorded before the wait, so that GoTos() already lists a move that is still held.
    goTos_.push_back(call);
    changed_.notify_all();
    // The wait gives up the mutex while it blocks, so Release and the getters still work from
    // another thread.
    changed_.wait(lock, [this] { return !hold_; });
    // The landing place is chosen after the wait, so one set during a hold still counts. With a
    // target of 4.0 and LandAt giving 5.0, the axis is stored at 5.0. Axes whose flag is not 1
    // keep their position.
    for (size_t i = 0; i < 20; ++i)
      if (call.moveFlags[i] == 1)
        MotionControl_StoreAxisPosition(static_cast<int>(i), landNextAt_ ? (*landNextAt_)[i]
                                                             : landAt_   ? (*landAt_)[i]
                                                                         : call.targets[i]);
    // Used up even if no axis was flagged.
    landNextAt_.reset();
  }
  // Waits like a go-to but stores no axis position when it ends.
  void Displace(plat::Window*, int axis, float target, float velocity, const float* positions) override {
    std::unique_lock<std::mutex> lock(mutex_);
    Values p{};
    for (size_t i = 0; i < 20; ++i) p[i] = positions[i];
    displacements_.push_back({axis, target, velocity, p});
    changed_.notify_all();
    changed_.wait(lock, [this] { return !hold_; });
  }
  void ZeroPosition(plat::Window*, int axis) override {
    std::lock_guard<std::mutex> lock(mutex_);
    zeroed_.push_back(axis);
    zeroTick_ = plat::GetTickCount64();
  }
  void StartJog(plat::Window*, int axis, float velocity, int direction) override {
    std::lock_guard<std::mutex> lock(mutex_);
    jogs_.push_back({axis, velocity, direction});
  }
  void StopJog(plat::Window*, int axis) override {
    std::lock_guard<std::mutex> lock(mutex_);
    jogStops_.push_back(axis);
  }
  void SetLimitsEnabled(plat::Window*, int axis, int enable) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // Disabling leaves no trace in the list.
    if (enable == 1) limitsOn_.push_back(axis);
  }

  void Hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_ = true;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_ = false;
    // Without the notify, a waiting move would sleep on although the flag has changed.
    changed_.notify_all();
  }
  void LandAt(const Values& positions) {
    std::lock_guard<std::mutex> lock(mutex_);
    landAt_ = positions;
  }
  void LandNextAt(const Values& positions) {
    std::lock_guard<std::mutex> lock(mutex_);
    landNextAt_ = positions;
  }
  struct Displacement {
    int axis;
    float target;
    float velocity;
    Values positions;
  };
  std::vector<Displacement> Displacements() {
    std::lock_guard<std::mutex> lock(mutex_);
    return displacements_;
  }
  struct Jog {
    int axis;
    float velocity;
    int direction;
    bool operator==(const Jog&) const = default;
  };
  std::vector<Jog> Jogs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return jogs_;
  }
  std::vector<int> JogStops() {
    std::lock_guard<std::mutex> lock(mutex_);
    return jogStops_;
  }
  std::vector<GoToCall> GoTos() {
    std::lock_guard<std::mutex> lock(mutex_);
    return goTos_;
  }
  // Clears the go-tos alone; the other lists and the landing places stay.
  void Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    goTos_.clear();
  }
  std::vector<int> Zeroed() {
    std::lock_guard<std::mutex> lock(mutex_);
    return zeroed_;
  }
  uint64_t ZeroTick() {
    std::lock_guard<std::mutex> lock(mutex_);
    return zeroTick_;
  }
  std::vector<int> LimitsOn() {
    std::lock_guard<std::mutex> lock(mutex_);
    return limitsOn_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool hold_ = false;
  std::optional<Values> landAt_, landNextAt_;
  std::vector<GoToCall> goTos_;
  std::vector<Displacement> displacements_;
  std::vector<Jog> jogs_;
  std::vector<int> jogStops_;
  std::vector<int> zeroed_;
  uint64_t zeroTick_ = 0;
  std::vector<int> limitsOn_;
};

// A controller whose Stop All ends the held move, as the real one's does.
class StoppingDriver : public RecordingDriver {
 public:
  // Counted before the release, so a thread woken by it already sees the stop. Release takes the
  // mutex itself, so the caller must not hold it. Later moves run through until Hold is called
  // again.
  void StopAll(plat::Window*) override {
    stops.fetch_add(1);
    Release();
  }
  std::atomic<int> stops{0};
};

}  // namespace app
