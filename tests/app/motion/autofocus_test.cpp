// The stage auto-focus against a scripted stage and a scripted camera: the
// stage reports the sweep's positions from a script, the camera paints bars
// whose contrast the script chooses per sample (so the focus metric follows
// it) and counts the frame events obtained and released. What the run must
// do is read from what reached the stage: the moves with their targets, the
// jog, its stop and the velocity reset.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/folders.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "motion/autofocus.h"
#include "motion/dispatch.h"
#include "motion/move_workers.h"
#include "motion/movement_conditions.h"
#include "motion/program_hooks.h"
#include "motion/stage_driver.h"
#include "stagestate/stage_model.h"
#include "nxr/focus.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "nxr/numerics.h"
#include "nxr/pixels.h"
#include "platform/clock.h"
#include "platform/testdriver.h"
#include "platform/threads.h"
#include "platform/window.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kDeadlineMs = 60000;
constexpr int kAxis = 2;
constexpr int kWidth = 64, kHeight = 48;
constexpr int32_t kWholeImage[4] = {0, kHeight - 1, kWidth - 1, 0};

std::string Num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// The auto-focus axis: its position follows a script of readings while it
// jogs; go-tos put it at their target (or move it by it).
class ScriptedStage final : public StageDriver {
 public:
  void ReadPosition(plat::Window* owner, int axis) override {
    std::lock_guard<std::mutex> hold(lock_);
    owners_.push_back(owner);
    if (!jogging_ || axis != kAxis || readings_.empty()) return;
    const size_t k = next_ < readings_.size() ? next_++ : readings_.size() - 1;
    MotionControl_StoreAxisPosition(axis, readings_[k]);
  }
  void StartJog(plat::Window*, int axis, float velocity, int direction) override {
    Add("jog " + std::to_string(axis) + " " + Num(velocity) + " " + std::to_string(direction));
    std::lock_guard<std::mutex> hold(lock_);
    jogging_ = true;
  }
  void StopJog(plat::Window*, int axis) override {
    Add("stop jog " + std::to_string(axis));
    std::lock_guard<std::mutex> hold(lock_);
    jogging_ = false;
  }
  int IsAxisMoving(plat::Window*, int axis) override {
    std::lock_guard<std::mutex> hold(lock_);
    return axis == kAxis && jogging_ ? 1 : 0;
  }
  void SetVelocity(plat::Window*, int axis, float velocity, int fine) override {
    Add("velocity " + std::to_string(axis) + " " + Num(velocity) + " " + std::to_string(fine));
  }
  void AllAxisGoTo(plat::Window*, const int32_t* moveFlags, const float* targets, const int32_t* correctionFlags,
                   const float*) override {
    for (int i = 0; i < kMaxAxes; ++i)
      if (moveFlags[i] == 1 && i != kAxis) Add("moved another axis " + std::to_string(i));
    Add("goto " + Num(targets[kAxis]) + " correction " + std::to_string(correctionFlags[kAxis]));
    const float base = MotionControl_Settings().incrementalTargets == 1 ? MotionControl_GetAxisPosition(kAxis) : 0.0f;
    MotionControl_StoreAxisPosition(kAxis, base + targets[kAxis]);
  }

  void Script(std::vector<float> readings) {
    std::lock_guard<std::mutex> hold(lock_);
    readings_ = std::move(readings);
    next_ = 0;
  }
  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> hold(lock_);
    return log_;
  }
  std::vector<std::string> LogSince(size_t mark) {
    std::lock_guard<std::mutex> hold(lock_);
    return std::vector<std::string>(log_.begin() + static_cast<long>(std::min(mark, log_.size())), log_.end());
  }
  std::vector<plat::Window*> Owners() {
    std::lock_guard<std::mutex> hold(lock_);
    return owners_;
  }

 private:
  void Add(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    log_.push_back(line);
  }
  std::mutex lock_;
  std::vector<float> readings_;
  size_t next_ = 0;
  bool jogging_ = false;
  std::vector<std::string> log_;
  std::vector<plat::Window*> owners_;
};

struct Sample {
  float position = 0.0f;
  float metric = 0.0f;
};

// Vertical bars two pixels wide around grey 128: the metric grows with the
// contrast.
void PaintBars(ImageBuffer* image, int contrast) {
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const auto level = static_cast<unsigned char>(128 + ((x / 2) % 2 == 0 ? contrast / 2 : -contrast / 2));
      NXR_SetPixelColor(image, NXR_POINT_2Di{x, y}, RgbColor{level, level, level});
    }
}

plat::LResult MainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  if (m == kMsgOpenAutoFocusNotification) {
    MotionControl_OpenAutoFocusNotificationWindow();
    return 0;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

std::mutex gStepErrorsLock;
std::vector<std::string> gStepErrors;
void RecordStepError(const char* text) {
  std::lock_guard<std::mutex> hold(gStepErrorsLock);
  gStepErrors.push_back(text);
}

class AutoFocus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    if (!NXR_IsLibraryInitialized()) NXR_Initialize();
    plat::WindowClass cls;
    cls.name = "AutoFocusTestMain";
    cls.proc = &MainProc;
    plat::RegisterClass(cls);
    MotionControl_RegisterAutoFocusNotificationClass();
  }
  void SetUp() override {
    plat::test::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "AutoFocusTestMain", "Main", plat::kWsOverlappedWindow | plat::kWsVisible, 0, 0,
                                640, 480, nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    MotionControl_SetDefaultStageModel();
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().axisCount = 3;
    MotionControl_ActiveAxisSettings(kAxis).velocity = 2.5f;
    MotionControl_ActiveAxisSettings(kAxis).autoFocusVelocity = 0.25f;
    MotionControl_SetDriverForTest(&stage);
    MotionControl_ClearAbortFlag();
    MotionControl_ClearAutoFocusAbort();
    int status = 0;
    work = NXR_CreateImageBuffer(kWidth, kHeight, &status);
    display = NXR_CreateImageBuffer(kWidth, kHeight, &status);
    ASSERT_EQ(NXR_AutoFocusCreateStructure(work), 0);
    AutoFocusCameraForTest camera;
    camera.obtainEvent = [this](int* status) {
      obtained.fetch_add(1);
      *status = 0;
      return static_cast<void*>(&frameEvent);
    };
    camera.releaseEvent = [this](void* event) {
      EXPECT_EQ(event, &frameEvent);
      released.fetch_add(1);
      return releaseStatus.load();
    };
    camera.capture = [this](ImageBuffer* image) { return Capture(image); };
    MotionControl_SetAutoFocusCameraForTest(camera);
  }
  void TearDown() override {
    MotionControl_AbortAutoFocus();
    plat::test::WaitFor([] { return MotionControl_IsAutoFocusRunning() == 0; }, kDeadlineMs, "the run's end");
    MotionControl_SetAutoFocusCameraForTest({});
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_SetProgramHooks(MotionControlProgramHooks{});
    Session_SetRunState(kRunStopped);
    MotionControl_SetDefaultStageModel();
    NXR_DestroyImageBuffer(work);
    NXR_DestroyImageBuffer(display);
    Session_SetMainWindow(nullptr, nullptr);
    plat::DestroyWindow(main);
    plat::test::Pump();
    plat::test::DisableResponder();
  }

  // The scripted camera: sample k gets the k-th contrast (the last one
  // from there on) unless onCapture answers a failure for it.
  int Capture(ImageBuffer* image) {
    const int k = captures.fetch_add(1);
    if (onCapture) {
      if (const int failure = onCapture(k)) return failure;
    }
    std::lock_guard<std::mutex> hold(lock);
    PaintBars(image, contrasts.empty() ? 0 : contrasts[std::min<size_t>(static_cast<size_t>(k), contrasts.size() - 1)]);
    int status = 0;
    samples.push_back({MotionControl_GetAxisPosition(kAxis), NXR_AutoFocusComputeMetric(image, &status)});
    return 0;
  }

  void Start(float start, float end, const int32_t* roi = kWholeImage) {
    MotionControl_StartAutoFocus(main, kAxis, work, display, roi, 0, start, end, 0, 0);
  }
  void Run(float start, float end, const int32_t* roi = kWholeImage) {
    Start(start, end, roi);
    ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsAutoFocusRunning() == 0; }, kDeadlineMs,
                                    "the end of the auto-focus"));
  }
  // The message boxes since boxMark.
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    const std::vector<plat::ScriptedRequest> all = plat::test::Requests();
    for (size_t i = boxMark; i < all.size(); ++i)
      if (all[i].kind == "messagebox") out.push_back(all[i].caption + ": " + all[i].text);
    return out;
  }
  std::vector<std::string> Gotos() {
    std::vector<std::string> out;
    for (const std::string& line : stage.Log())
      if (line.rfind("goto", 0) == 0) out.push_back(line);
    return out;
  }
  std::vector<Sample> Samples() {
    std::lock_guard<std::mutex> hold(lock);
    return samples;
  }

  plat::Window* main = nullptr;
  ScriptedStage stage;
  ImageBuffer* work = nullptr;
  ImageBuffer* display = nullptr;
  plat::Event frameEvent{true, true};  // always signalled: no sample waits
  std::atomic<int> obtained{0}, released{0}, releaseStatus{0}, captures{0};
  std::function<int(int k)> onCapture;
  size_t boxMark = 0;
  std::mutex lock;
  std::vector<int> contrasts;
  std::vector<Sample> samples;
};

// Where the sweep's samples put the final move. The reference sample is
// taken where the axis stands (p0), then the sweep from 0 reads the scripted
// positions, one per sample.
TEST_F(AutoFocus, FinalMoveGoesWhereTheSamplesSay) {
  struct Case {
    const char* name;
    float p0;
    std::vector<float> readings;
    std::vector<int> contrasts;  // the reference first
    // The expected target: the vertex through samples best-1, best, best+1
    // when `fit`, else the best sample's position.
    int best;
    bool fit;
    std::vector<std::string> boxes;
  };
  const std::vector<float> sweep = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
  const Case cases[] = {
      {"peak inside the sweep", 2.0f, sweep, {20, 30, 50, 80, 120, 100, 60, 40, 30, 20, 10}, 4, true, {}},
      {"the reference is best", 0.45f, sweep, {200, 30, 50, 80, 120, 100, 60, 40, 30, 20, 10}, 0, false, {}},
      {"the first sweep sample is best", 2.0f, sweep, {20, 150, 120, 100, 80, 60, 50, 40, 30, 20, 10}, 1, false, {}},
      {"the last sweep sample is best", 2.0f, sweep, {20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, 10, false, {}},
      // A stalled axis gives three samples at one position: no parabola.
      {"the fit fails",
       2.0f,
       {0.1f, 0.2f, 0.2f, 0.2f, 0.5f, 1.0f},
       {20, 30, 60, 120, 80, 40, 30},
       3,
       false,
       {"ERROR!: AutoFocus error: error finding the position of best focus."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionControl_StoreAxisPosition(kAxis, c.p0);
    stage.Script(c.readings);
    {
      std::lock_guard<std::mutex> hold(lock);
      contrasts = c.contrasts;
      samples.clear();
    }
    captures.store(0);
    boxMark = plat::test::Requests().size();
    for (size_t i = 0; i < c.boxes.size(); ++i) plat::test::Answer("messagebox", 1);
    const size_t mark = stage.Log().size();
    Run(0.0f, 1.0f);

    const std::vector<Sample> s = Samples();
    ASSERT_GE(s.size(), c.contrasts.size()) << "every sample and the last image";
    float expected = s[static_cast<size_t>(c.best)].position;
    if (c.fit) {
      int status = 0;
      const auto at = [&](int k) { return NXR_POINT_2Df{s[static_cast<size_t>(k)].position, s[static_cast<size_t>(k)].metric}; };
      expected = NXR_FindMaxOf2DFunctUsingQuadInterpol(at(c.best - 1), at(c.best), at(c.best + 1), &status).x;
      ASSERT_EQ(status, 0);
      EXPECT_GT(expected, s[static_cast<size_t>(c.best) - 1].position);
      EXPECT_LT(expected, s[static_cast<size_t>(c.best) + 1].position);
    }
    const std::vector<std::string> log = stage.LogSince(mark);
    EXPECT_THAT(log, ElementsAre("goto 0 correction 0", "jog 2 0.25 1", "stop jog 2",
                                 "goto " + Num(expected) + " correction 1"));
    EXPECT_THAT(Boxes(), ::testing::ContainerEq(c.boxes));
    EXPECT_EQ(MotionControl_GetAxisPosition(kAxis), expected);
  }
  EXPECT_EQ(obtained.load(), 5);
  EXPECT_EQ(released.load(), 5);
}

// Incremental targets: the start is a displacement from p0, the final move
// one from where the sweep stopped.
TEST_F(AutoFocus, IncrementalTargetsAreDisplacementsFromThePositionJustRead) {
  MotionControl_Settings().incrementalTargets = 1;
  MotionControl_StoreAxisPosition(kAxis, 2.0f);
  stage.Script({-0.9f, -0.8f, -0.7f, -0.6f, -0.5f});
  contrasts = {10, 150, 120, 100, 80, 60};
  Run(-1.0f, -0.5f);
  EXPECT_THAT(Gotos(), ElementsAre("goto -3 correction 0", "goto " + Num(-0.9f - -0.5f) + " correction 1"));
  EXPECT_FLOAT_EQ(MotionControl_GetAxisPosition(kAxis), -0.9f);
}

// Every way a run ends releases the frame event it obtained, stops a jog it
// started and reports its error once.
TEST_F(AutoFocus, EveryEndReleasesTheEventAndStopsTheJog) {
  struct Case {
    const char* name;
    std::function<int(int k)> onCapture;
    int releaseStatus;
    const int32_t* roi;
    std::vector<std::string> boxes;
    bool swept;     // the jog started
    bool finished;  // the final move was made
  };
  const int32_t tiny[4] = {0, 2, 2, 0};
  const Case cases[] = {
      {"the region is refused", nullptr, 0, tiny, {"ERROR!: Error setting the AutoFocus ROI."}, false, false},
      {"the reference grab fails", [](int k) { return k == 0 ? 7 : 0; }, 0, kWholeImage,
       {"ERROR!: Error capturing image during AutoFocus operation."}, false, false},
      {"aborted before the start move",
       [](int k) {
         if (k == 0) MotionControl_AbortAutoFocus();
         return 0;
       },
       0, kWholeImage, {}, false, false},
      {"a grab in the sweep fails", [](int k) { return k == 3 ? 7 : 0; }, 0, kWholeImage,
       {"ERROR!: Error capturing image during AutoFocus operation."}, true, false},
      {"aborted in the sweep",
       [](int k) {
         if (k == 3) MotionControl_AbortAutoFocus();
         return 0;
       },
       0, kWholeImage, {}, true, false},
      {"the release fails", nullptr, 9, kWholeImage,
       {"ERROR!: Error releasing image capture event notification handle."}, true, true},
      {"a whole run", nullptr, 0, kWholeImage, {}, true, true},
  };
  contrasts = {20, 30, 80, 50, 30, 20};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MotionControl_ClearAutoFocusAbort();
    MotionControl_StoreAxisPosition(kAxis, 2.0f);
    stage.Script({0.2f, 0.4f, 0.6f, 0.8f, 1.0f});
    onCapture = c.onCapture;
    releaseStatus.store(c.releaseStatus);
    obtained.store(0);
    released.store(0);
    captures.store(0);
    boxMark = plat::test::Requests().size();
    for (size_t i = 0; i < c.boxes.size(); ++i) plat::test::Answer("messagebox", 1);
    const size_t mark = stage.Log().size();
    Run(0.0f, 1.0f, c.roi);

    const std::vector<std::string> log = stage.LogSince(mark);
    const bool refused = c.roi == tiny;
    EXPECT_EQ(obtained.load(), refused ? 0 : 1);
    EXPECT_EQ(released.load(), obtained.load());
    EXPECT_THAT(Boxes(), ::testing::ContainerEq(c.boxes));
    const auto has = [&](const std::string& line) { return std::count(log.begin(), log.end(), line) == 1; };
    EXPECT_EQ(has("jog 2 0.25 1"), c.swept);
    EXPECT_EQ(has("stop jog 2"), c.swept);
    // The sweep's error exit and an abort hand the axis its velocity back.
    EXPECT_EQ(has("velocity 2 2.5 0"), c.swept && !c.finished);
    EXPECT_EQ(!log.empty() && log.back().rfind("goto", 0) == 0 && log.back().find("correction 1") != std::string::npos,
              c.finished);
    EXPECT_EQ(MotionControl_AutoFocusNotificationWindow(), nullptr);
  }
}

TEST_F(AutoFocus, WithoutACameraTheRunSaysItHasNoFrameEvent) {
  MotionControl_SetAutoFocusCameraForTest({});
  plat::test::Answer("messagebox", 1);
  Run(0.0f, 1.0f);
  EXPECT_THAT(Boxes(), ElementsAre("ERROR!: Error obtaining image capture event notification handle."));
  EXPECT_THAT(stage.Log(), IsEmpty());
}

// Shown images: every sample is copied into the display image, the sweep's
// with the region drawn; a display image the samples cannot be copied into
// ends the run at the reference sample.
TEST_F(AutoFocus, ShowsEverySampleInTheDisplayImage) {
  stage.Script({0.5f, 1.0f});
  contrasts = {10, 20, 100};
  MotionControl_StartAutoFocus(main, kAxis, work, display, kWholeImage, 0, 0.0f, 1.0f, 1, 0);
  ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsAutoFocusRunning() == 0; }, kDeadlineMs, "the end"));
  EXPECT_THAT(Boxes(), IsEmpty());
  int status = 0;
  // Inside the region: the last sweep sample's bars.
  EXPECT_EQ(NXR_GetPixelColor(display, NXR_POINT_2Di{10, 20}, &status).R, 128 - 50);
  EXPECT_EQ(NXR_GetPixelColor(display, NXR_POINT_2Di{12, 20}, &status).R, 128 + 50);

  ImageBuffer* small = NXR_CreateImageBuffer(kWidth / 2, kHeight / 2, &status);
  obtained.store(0);
  released.store(0);
  boxMark = plat::test::Requests().size();
  plat::test::Answer("messagebox", 1);
  const size_t mark = stage.Log().size();
  MotionControl_StartAutoFocus(main, kAxis, work, small, kWholeImage, 0, 0.0f, 1.0f, 1, 0);
  ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsAutoFocusRunning() == 0; }, kDeadlineMs, "the end"));
  EXPECT_THAT(Boxes(), ElementsAre("ERROR!: Error copying image data."));
  EXPECT_THAT(stage.LogSince(mark), IsEmpty());
  EXPECT_EQ(obtained.load(), 1);
  EXPECT_EQ(released.load(), 1);
  NXR_DestroyImageBuffer(small);
}

// With the region picked at run time the region given to the start is not
// kept; the one before stays unless the user picks one. The run waits in
// the pick mode until it ends (here with nothing picked).
TEST_F(AutoFocus, RegionAtRunTimeLeavesTheKeptRegionUnlessOneIsPicked) {
  stage.Script({1.0f});
  const int32_t kept[4] = {1, 40, 50, 2};
  Run(0.0f, 1.0f, kept);
  const int32_t given[4] = {5, 30, 30, 5};
  MotionControl_StartAutoFocus(main, kAxis, work, display, given, 1, 0.0f, 1.0f, 0, 0);
  ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsPickModeActive() == 1; }, kDeadlineMs, "the pick mode"));
  MotionControl_EndPickMode();
  ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsAutoFocusRunning() == 0; }, kDeadlineMs, "the end"));
  EXPECT_THAT(MotionControl_GetAutoFocusRoi(), ElementsAre(1, 40, 50, 2));
}

// Program stop and shut-down abort the run while it waits for the user's
// rectangle: the pick mode ends with it instead of waiting for a click.
TEST_F(AutoFocus, AnAbortEndsThePickModeTheRunWaitsIn) {
  stage.Script({1.0f});
  const int32_t given[4] = {5, 30, 30, 5};
  MotionControl_StartAutoFocus(main, kAxis, work, display, given, 1, 0.0f, 1.0f, 0, 0);
  ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsPickModeActive() == 1; }, kDeadlineMs, "the pick mode"));
  MotionControl_AbortAutoFocus();
  ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsAutoFocusRunning() == 0; }, kDeadlineMs, "the end"));
  EXPECT_EQ(MotionControl_IsPickModeActive(), 0);
  EXPECT_EQ(MotionControl_WasRectanglePicked(), 0);
}

// A start while a run is in progress changes nothing: not the region, not
// the axis, no second event or sweep.
TEST_F(AutoFocus, SecondStartChangesNothing) {
  std::atomic<bool> hold{true};
  onCapture = [&](int k) {
    if (k == 0)
      while (hold.load()) plat::Sleep(1);
    return 0;
  };
  stage.Script({0.5f, 1.0f});
  contrasts = {10, 20, 30};
  const int32_t first[4] = {2, 40, 60, 3};
  const int32_t second[4] = {10, 30, 30, 10};
  Start(0.0f, 1.0f, first);
  ASSERT_TRUE(plat::test::WaitFor([&] { return captures.load() == 1; }, kDeadlineMs, "the reference grab"));
  MotionControl_StartAutoFocus(main, 0, work, display, second, 0, 5.0f, 6.0f, 1, 1);
  EXPECT_THAT(MotionControl_GetAutoFocusRoi(), ElementsAre(2, 40, 60, 3));
  EXPECT_EQ(MotionControl_IsAutoFocusRunning(), 1);
  hold.store(false);
  ASSERT_TRUE(plat::test::WaitFor([] { return MotionControl_IsAutoFocusRunning() == 0; }, kDeadlineMs, "the end"));
  EXPECT_EQ(obtained.load(), 1);
  const std::vector<std::string> log = stage.Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "jog 2 0.25 1"), 1);
  EXPECT_THAT(MotionControl_GetAutoFocusRoi(), ElementsAre(2, 40, 60, 3));
}

// The notification window of a start on another thread (the program's run
// thread) is the GUI thread's, with its caption and texts, and closes at
// the end.
TEST_F(AutoFocus, NotificationWindowBelongsToTheGuiThread) {
  std::atomic<bool> hold{true};
  onCapture = [&](int) {
    while (hold.load()) plat::Sleep(1);
    return 0;
  };
  stage.Script({1.0f});
  std::thread runThread([&] { Start(0.0f, 1.0f); });
  ASSERT_TRUE(plat::test::WaitFor([&] { return captures.load() == 1; }, kDeadlineMs, "the reference grab"));
  runThread.join();
  plat::Window* w = MotionControl_AutoFocusNotificationWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(plat::GetWindowThreadId(w), plat::GetCurrentThreadId());
  EXPECT_EQ(plat::GetWindowText(w), "Auto-Focus");
  EXPECT_EQ(plat::GetParent(w), main);
  EXPECT_NE(plat::FindChildWindow(w, "STATIC", "An Auto-Focus operation is taking place."), nullptr);
  EXPECT_NE(plat::FindChildWindow(w, "STATIC", "Please Wait..."), nullptr);
  hold.store(false);
  // The wait serves the close request the worker sends to the window.
  MotionControl_WaitForAutoFocusEnd();
  EXPECT_EQ(MotionControl_IsAutoFocusRunning(), 0);
  EXPECT_EQ(MotionControl_AutoFocusNotificationWindow(), nullptr);
  EXPECT_FALSE(plat::IsWindow(w));
}

// The session log notes the start; during a program run the errors are the
// step's and the stage is asked with no owner window.
TEST_F(AutoFocus, LogsItsStartAndReportsRunErrorsAsStepErrors) {
  const fs::path root = fs::temp_directory_path() / ("qnaf_" + std::to_string(::getpid()));
  fs::create_directories(root);
  ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
  Log_SetLoggingOn(1);
  ASSERT_TRUE(Log_OpenSession());
  stage.Script({0.5f, 1.0f});
  contrasts = {10, 20, 30};
  Run(0.0f, 1.0f);
  std::stringstream log;
  log << std::ifstream(Log_SessionPath()).rdbuf();
  bool found = false;
  for (std::string line; std::getline(log, line);)
    found = found || (line.find("Auto-Focus") != std::string::npos && line.find("Starting Auto-Focus") != std::string::npos);
  EXPECT_TRUE(found) << log.str();
  EXPECT_THAT(stage.Owners(), ::testing::Each(main));
  Log_CloseSession();
  Log_SetLoggingOn(0);

  MotionControlProgramHooks hooks;
  hooks.reportStepError = &RecordStepError;
  MotionControl_SetProgramHooks(hooks);
  Session_SetRunState(kRunRunning);
  const size_t reads = stage.Owners().size();
  stage.Script({0.5f, 1.0f});
  captures.store(0);
  onCapture = [](int k) { return k == 1 ? 7 : 0; };
  boxMark = plat::test::Requests().size();
  Run(0.0f, 1.0f);
  {
    std::lock_guard<std::mutex> hold(gStepErrorsLock);
    EXPECT_THAT(gStepErrors, ElementsAre("Error capturing image during AutoFocus operation."));
  }
  EXPECT_THAT(Boxes(), IsEmpty());
  const std::vector<plat::Window*> owners = stage.Owners();
  EXPECT_THAT(std::vector<plat::Window*>(owners.begin() + static_cast<long>(reads), owners.end()),
              ::testing::Each(nullptr));
  fs::remove_all(root);
}

}  // namespace
}  // namespace app
