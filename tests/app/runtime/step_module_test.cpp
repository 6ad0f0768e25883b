// The step-module framework: kinds reach the runtime only through what they
// register, and the services every kind's settings dialog shares.
#include <cstring>
#include <string>
#include <vector>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <set>
#include <tuple>
#include <utility>

#include "common/placement.h"
#include "datagroups/data_pack.h"
#include "datums/datum_table.h"
#include "display/image_view.h"
#include "fixture.h"
#include "motion/config_file.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/screen.h"
#include "runtime/ids.h"
#include "runtime/kind_selector.h"
#include "runtime/step_block.h"
#include "runtime/step_lines.h"
#include "runtime/step_module.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using plat::test::Control;

// What the registered run hooks did, in order.
std::vector<std::string>& Calls() {
  // The list is built on first use and lives as long as the process, so SetUp has to empty it for
  // each test. Nothing locks it; the test reads it only after AwaitEnd has returned.
  static std::vector<std::string> calls;
  return calls;
}
// A run hook is a plain function pointer that takes no argument, so the kind's number is baked in
// as a template argument. Each number gives a distinct function that logs its own line.
template <int Kind>
void Reset() {
  Calls().push_back("reset " + std::to_string(Kind));
}
template <int Kind>
void Load() {
  Calls().push_back("load " + std::to_string(Kind));
}
template <int Kind>
void Finish() {
  Calls().push_back("finish " + std::to_string(Kind));
}

// Tests here overwrite rows of the kind table, which outlives a test. TearDown therefore registers
// the start-up kinds again, after the base class has finished its own clearing up; without that a
// later test would run with the hooks and executors of an earlier one.
class StepModuleTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    Calls().clear();
  }
  void TearDown() override {
    RuntimeTest::TearDown();
    // The kinds as start-up registered them.
    MeasStep_RegisterKinds();
    ImageSteps_RegisterKinds();
    GeneralSteps_RegisterKinds();
  }
};

// The program holds two steps of one kind, so "run 9" appears twice, between the load and the
// finish hooks. The expected order within a phase follows neither kind numbers nor the order of
// registration (reset gives 10, 23, 24, 11, 1): it is the run's own fixed order, and changing it
// there must be matched here.
TEST_F(StepModuleTest, ARegisteredKindRunsWithItsHooksInTheirPlaces) {
  MakeProgram(2, kStepImageManipulation);
  ProgTbx_Options().runMode = 1;
  ProgTbx_Options().iterationCount = 1;
  StepKindEntry manipulation;
  manipulation.execute = [this](int index, int*) {
    steps.Add(index);
    Calls().push_back("run 9");
    return 1;
  };
  ProgTbx_RegisterStepKind(kStepImageManipulation, manipulation);
  // Hooks of kinds the program does not contain still run.
  auto hooks = [](int kind, void (*reset)(), void (*load)(), void (*finish)()) {
    // Each call builds a fresh entry, so a slot passed as nullptr stays empty and the kind adds no
    // line for that phase.
    StepKindEntry e;
    e.run.reset = reset;
    e.run.load = load;
    e.run.finish = finish;
    ProgTbx_RegisterStepKind(kind, e);
  };
  // The number in angle brackets is only the label that reaches the log. Nothing compares it with
  // the kind constant beside it, so the two have to be kept in step by hand.
  hooks(kStepImageCapture, Reset<1>, nullptr, Finish<1>);
  hooks(kStepImageProcessing, nullptr, Load<4>, Finish<4>);
  hooks(kStepFbPatternMatching, nullptr, Load<6>, Finish<6>);
  hooks(kStepNgcPatternMatching, nullptr, Load<7>, Finish<7>);
  hooks(kStepCountingAndSizing, Reset<10>, nullptr, nullptr);
  hooks(kStepSaveImage, Reset<11>, nullptr, nullptr);
  hooks(kStepTimer, Reset<23>, nullptr, Finish<23>);
  hooks(kStepDataFile, Reset<24>, nullptr, Finish<24>);
  hooks(kStepFastFbPatternMatching, nullptr, Load<28>, Finish<28>);
  hooks(kStepMeasurementToolbox, nullptr, Load<46>, Finish<46>);

  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(steps.Indexes(), ElementsAre(0, 1));
  EXPECT_THAT(Calls(), ElementsAre("reset 10", "reset 23", "reset 24", "reset 11", "reset 1", "load 7", "load 6",
                                   "load 28", "load 4", "load 46", "run 9", "run 9", "finish 1", "finish 4",
                                   "finish 6", "finish 28", "finish 7", "finish 46", "finish 23", "finish 24"));
}

// The run calls a kind's hooks only at the places it has for that kind: a
// kind whose row fills a slot the run has no place for would silently do
// nothing. Every kind gets probes in the slots the run calls by kind, and
// every step needs whatever makes the run call them; each slot a kind's
// start-up row fills must then be called for it.
std::mutex gProbeLock;
// A set, so a hook that the run calls more than once still counts as one entry.
std::set<std::string> gProbed;
// The text is the slot, a space and the kind, for example "load 6". The test builds its expected
// strings in the same form, and the two must stay identical for the lookup to match.
void Probed(const char* slot, int kind) {
  std::lock_guard<std::mutex> hold(gProbeLock);
  gProbed.insert(std::string(slot) + " " + std::to_string(kind));
}
template <int Kind>
struct Probe {
  static int Create() {
    Probed("create", Kind);
    return 0;
  }
  static void Destroy() { Probed("destroy", Kind); }
  static int Prepare() {
    Probed("prepare", Kind);
    return 0;
  }
  static void Reset() { Probed("reset", Kind); }
  static void Load() { Probed("load", Kind); }
  static void Finish() { Probed("finish", Kind); }
  static void Register() {
    StepKindEntry e;
    e.run.createWithProgramImage = Create;
    e.run.destroyWithProgramImage = Destroy;
    e.run.prepare = Prepare;
    e.run.reset = Reset;
    e.run.load = Load;
    e.run.finish = Finish;
    e.needs = [](const ProgTbxStepFacts&, ProgTbxNeededStructures& n) {
      n.needOcr = n.needJumpCounters = n.needLibraryCalls = n.needDatumTables = n.needPointSeries = 1;
      n.needSmartCapture = 1;
    };
    ProgTbx_RegisterStepKind(Kind, e);
  }
};
// The index sequence counts from 0 while kinds count from 1, hence the + 1: a count of 3 would
// register kinds 1, 2 and 3.
template <std::size_t... I>
void RegisterProbes(std::index_sequence<I...>) {
  (Probe<static_cast<int>(I) + 1>::Register(), ...);
}

// The expected calls are gathered from the start-up rows before RegisterProbes replaces them.
// Gathered afterwards, every slot of every kind would look filled and the test would demand calls
// that no real kind asks for.
TEST_F(StepModuleTest, TheRunCallsEveryRunHookAKindRegisters) {
  std::vector<std::string> expected;
  for (int kind = 1; kind <= kStepKindCount; ++kind) {
    const StepRunHooks& r = ProgTbx_StepKindRow(kind)->run;
    const std::pair<bool, const char*> slots[] = {{r.createWithProgramImage != nullptr, "create"},
                                                  {r.destroyWithProgramImage != nullptr, "destroy"},
                                                  {r.prepare != nullptr, "prepare"},
                                                  {r.reset != nullptr, "reset"},
                                                  {r.load != nullptr, "load"},
                                                  {r.finish != nullptr, "finish"}};
    for (const auto& [filled, slot] : slots)
      if (filled) expected.push_back(std::string(slot) + " " + std::to_string(kind));
  }
  // Guards against an empty pass: with no rows registered there would be nothing to miss and the
  // final check would succeed without testing anything.
  ASSERT_GT(expected.size(), 20u);
  gProbed.clear();
  RegisterProbes(std::make_index_sequence<kStepKindCount>());
  MakeProgram(1, kStepImageManipulation);
  ProgTbx_Options().runMode = 1;
  ProgTbx_Options().iterationCount = 1;
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());
  // Only the expected calls are looked up. Probes that ran in slots the start-up rows leave empty
  // are ignored.
  std::vector<std::string> missed;
  for (const std::string& call : expected)
    if (!gProbed.count(call)) missed.push_back(call);
  // Comparing with an empty vector instead of checking the size makes a failure print the slot and
  // kind of each missed hook.
  EXPECT_EQ(missed, std::vector<std::string>{}) << "the run has no place for these hooks";
}

// The first and the last of the twenty positions get distinct values that are not zero, so a
// record that cleared or overwrote the array would show at either end.
TEST_F(StepModuleTest, WithoutMotionControlARecordKeepsTheAxisPositionsAsTheyWere) {
  std::array<float, 20>& positions = ProgTbx_ProgramAxisPositions();
  positions.fill(0);
  positions[0] = 1.5f;
  positions[19] = -2.0f;
  // The test means something only without motion control, so it stops here if one is present.
  ASSERT_EQ(MotionControl_IsPresent(), 0);
  ProgTbx_RecordProgramAxisPositions();
  EXPECT_EQ(positions[0], 1.5f);
  EXPECT_EQ(positions[19], -2.0f);
  // The array belongs to the program and not to this test, so it is put back to zero.
  positions.fill(0);
}

// A pause tells every kind whether it paused at one of its steps; a stop
// and the pause given up with it reach every kind. The pause hooks run on
// the run thread, the stop's on this one.
class HookLog {
 public:
  // Takes the text by value and moves it in, so the string is built before the lock is taken.
  void Say(std::string text) {
    std::lock_guard<std::mutex> hold(lock_);
    said_.push_back(std::move(text));
  }
  // Returns a copy made under the lock. The caller can then compare or count it while the run
  // thread goes on adding lines.
  std::vector<std::string> Said() {
    std::lock_guard<std::mutex> hold(lock_);
    return said_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> said_;
};
HookLog gHookLog;
// The argument is nonzero for the kind whose step the run paused at, and only then is " here"
// added to the line.
template <int Kind>
void Paused(int here) {
  gHookLog.Say("pause " + std::to_string(Kind) + (here ? " here" : ""));
}
template <int Kind>
void Stopped() {
  gHookLog.Say("stop " + std::to_string(Kind));
}

// Kind 12 is the Wait step the program contains and kind 20 is in no step. Both must hear of the
// pause, but only 12 hears that it happened at its own step. Kind 12 registers no forgetPause
// hook, so a single forget line is expected, and it comes before both stop lines.
TEST_F(StepModuleTest, PauseAndStopReachEveryKind) {
  MakeProgram(2, kStepWait);
  ProgTbx_Options().runMode = 1;
  std::atomic<int> runs{0};
  StepKindEntry wait;
  wait.execute = [&](int, int*) {
    // fetch_add gives the count before the increment, so only the first execution of a Wait step
    // asks for the pause.
    if (runs.fetch_add(1) == 0) ProgTbx_PauseResumeProgram(nullptr, 3);
    return 1;
  };
  wait.run.pause = Paused<12>;
  wait.run.stop = Stopped<12>;
  ProgTbx_RegisterStepKind(kStepWait, wait);
  StepKindEntry message;
  message.run.pause = Paused<20>;
  message.run.stop = Stopped<20>;
  message.run.forgetPause = [] { gHookLog.Say("forget 20"); };
  ProgTbx_RegisterStepKind(kStepDisplayMessage, message);

  ProgTbx_RunProgram(main);
  // Both pause hooks must have spoken before the stop is sent. Stopping earlier would let lines
  // from the run thread and from this thread mix, and the order checked below would not be fixed.
  ASSERT_TRUE(plat::test::WaitFor([] { return gHookLog.Said().size() == 2; }, 5000));
  ProgTbx_StopCommand(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_THAT(gHookLog.Said(), ElementsAre("pause 12 here", "pause 20", "forget 20", "stop 12", "stop 20"));
}

// A pause the run thread enters is whole before a resume can act on it.
// Inside the pause, once the resume is being asked for, the paused kind's
// hook sends this (the GUI) thread a message. A resume that waits for the
// pause serves that message while it waits, so the hook still sees the run
// paused when its send returns; a resume that does not wait is over before
// anything serves the message.
std::atomic<plat::Window*> gProbeTarget{nullptr};
// The pause hook below captures nothing, so it trades signals with the test through these globals.
// The hook raises gInsidePause, then waits until the test raises gResumeAsked.
std::atomic<int> gInsidePause{0}, gResumeAsked{0};
// The run state the hook saw after its message was served; -1 means the hook never got that far.
std::atomic<int> gStateAfterProbe{-1};

TEST_F(StepModuleTest, AResumeWaitsUntilThePauseBeingEnteredHasKeptItsState) {
  MakeProgram(2, kStepWait);
  ProgTbx_Options().runMode = 1;
  gProbeTarget = main;
  // Cleared before the run starts, so that signals left from an earlier pass cannot let either
  // side through too soon.
  gInsidePause = 0, gResumeAsked = 0, gStateAfterProbe = -1;
  std::atomic<int> runs{0};
  StepKindEntry wait;
  wait.execute = [&](int, int*) {
    if (runs.fetch_add(1) == 0) ProgTbx_PauseResumeProgram(nullptr, 3);
    return 1;
  };
  // Runs on the run thread. It reports that the pause has begun, holds it open until the resume is
  // about to be called, then sends the GUI thread a message and notes the run state once the send
  // returns.
  wait.run.pause = [](int here) {
    if (!here) return;
    gInsidePause = 1;
    // The deadline turns a resume that never comes into a failed check instead of a test that
    // hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (gResumeAsked.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // The send returns only when the GUI thread has served the message, and that thread is by then
    // inside the resume call. This is what makes the state read on the next line tell a waiting
    // resume from one that has already gone through.
    plat::SendMessage(gProbeTarget.load(), plat::kWmNull, 0, 0);
    gStateAfterProbe = ProgTbx_GetRunState();
  };
  // With kSameStep the resume repeats the step the run paused at, which accounts for one of the
  // three executions counted below.
  wait.resume = StepResume::kSameStep;
  ProgTbx_RegisterStepKind(kStepWait, wait);

  ProgTbx_RunProgram(main);
  ASSERT_TRUE(plat::test::WaitFor([] { return gInsidePause.load() == 1; }, 60000, "the pause"));
  // Has to be set before the resume is called. The call blocks this thread until the pause is
  // whole, and the pause is held open by the hook, so setting it afterwards would leave both
  // waiting until the hook's deadline.
  gResumeAsked = 1;
  ProgTbx_PauseResumeProgram(nullptr, 0);  // the Resume button
  EXPECT_EQ(gStateAfterProbe.load(), kRunPaused) << "the resume came before the pause was whole";
  ASSERT_TRUE(AwaitEnd());
  // Step 1 runs and asks for the pause, step 1 runs again after the resume, then step 2 runs: 1 +
  // 1 + 1 = 3.
  EXPECT_EQ(runs.load(), 3) << "the paused Wait step runs again, then the second";
  EXPECT_EQ(ProgTbx_HasPauseImageForTest(), 0);
  EXPECT_EQ(ProgTbx_IsPausing(), 0);
}

// What an executor hands on: the result line, a labelled value, its outputs.
// A value for a group that does not exist is a step error that names the
// step and the group, never a value that vanishes unsaid.
TEST_F(StepModuleTest, AnExecutorsResultsReachTheDataGroupsStatusLineAndOutputs) {
  // Data group numbers start at 1 while the table's vector starts at 0. A value sent to group 1 is
  // therefore looked for in groups[0] below, and group 2 is the one that does not exist.
  DataGroupTable* table = OnlyAWidthsGroup();

  MakeProgram(1, kStepImageManipulation);
  ProgTbxStepRecord& bore = ProgTbx_Program().steps[0];
  std::snprintf(bore.name.data(), bore.name.size(), "%s", "Bore");
  // These two flags make the label the step number followed by the step name, which gives "1:
  // Bore" in the group.
  bore.settings.shared.label.customize = 1;
  bore.settings.shared.label.includeStepNumber = 1;
  ProgTbx_ProgramAxisPositions().fill(0);
  ProgTbx_ProgramAxisPositions()[0] = 4.0f;
  OutputTriggerSettings outputs;
  // Pass and fail set different variables, 7 and 8, so the checks can tell which side was fired.
  // The executor reports a pass, so 7 must become 1 and 8 must stay 0.
  outputs.onPass = {1, 7, 1, 0, 0, 0};
  outputs.onFail = {1, 8, 1, 0, 0, 0};
  // Starts at a value of its own so that an executor that never ran is not mistaken for one that
  // got an error code.
  std::atomic<int> unknownGroup{-1};
  StepKindEntry entry;
  entry.execute = [&](int index, int*) {
    ProgTbxStep_PostResultLine(index, "Width 2.500", 1);
    ProgTbxStep_SendToDataGroup(index, 1, 2.5f, 0, 2.5f, 2.0f, 3.0f, 1, 3, "", PixelRoi{});
    // The executor only keeps the return code; the test thread compares it after the run has
    // ended.
    unknownGroup = ProgTbxStep_SendToDataGroup(index, 2, 1.0f, 0, 0, 0, 0, 1, 3, "", PixelRoi{});
    ProgTbxStep_FireOutputs(1, outputs);
    return 1;
  };
  ProgTbx_RegisterStepKind(kStepImageManipulation, entry);
  ProgTbx_Options().runMode = 1;
  ProgTbx_Options().iterationCount = 1;
  ProgTbx_Options().stopOnError = 0;
  // The value for group 2 raises a message box during the run. Its answer has to be lined up
  // before the run starts, since this thread then waits in AwaitEnd.
  plat::test::Answer("messagebox", plat::kIdOk);
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());

  EXPECT_TRUE(StatusSaid("Bore - Width 2.500 - PASS"));
  EXPECT_EQ(unknownGroup.load(), kDpBadIndex);
  // One box in all: the value for group 1 must not have raised any.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Line #1 - Invalid data group number2");
  EXPECT_EQ(ProgTbx_GetResultVariable(7), 1);
  EXPECT_EQ(ProgTbx_GetResultVariable(8), 0);
  // Held until the test ends, because g refers straight into the shared table and is read several
  // times.
  std::lock_guard guard(DataPack_TableLock());
  const DataGroup& g = *table->groups[0];
  ASSERT_EQ(g.count, 1);
  // Values are addressed through SlotOf, which turns the value's index into its place in the label
  // storage; the storage must not be indexed with the value's index directly.
  EXPECT_EQ(g.labels[static_cast<size_t>(g.SlotOf(0))], "1: Bore");
  ProgTbx_ProgramAxisPositions().fill(0);
}

// A step's regions follow its datum; with no datum found the step is told.
TEST_F(StepModuleTest, RegionsFollowTheStepsRegistration) {
  MakeProgram(1, kStepImageManipulation);
  // The fields are the type, the datum for the one-datum types, then datum 1 and datum 2 for the
  // two-datum type.
  ProgTbx_Program().steps[0].settings.registration = {kRegistrationOneDatum, 1, 1, 2, 0};
  ProgTbx_Options().runMode = 1;
  ProgTbx_Options().iterationCount = 1;
  // Here a region is left, top, right, bottom, unlike StepRoiEdit, whose order is left, right,
  // top, bottom. Y grows upwards, so top is the larger of the two rows.
  int rois[2][4] = {{50, 200, 150, 100}, {0, 10, 10, 0}};
  std::atomic<int> withDatum{-1}, withoutDatum{-1};
  StepKindEntry entry;
  entry.execute = [&](int index, int*) {
    // Called before any datum is defined, so it must return 0 and leave the regions alone. The
    // second call starts from the same array, and the final numbers come out right only if this
    // one moved nothing.
    withoutDatum = ProgTbxStep_RegisterRois(index, rois, 2);
    DatumTable& t = ProgTbx_Datums();
    t.defined[0] = 1;
    t.records[0].referenceX = 100, t.records[0].referenceY = 100;
    // The datum has moved by (10.6, -3.4), which is cut to (10, -3). The first region goes from
    // 50, 200, 150, 100 to 60, 197, 160, 97. The second would become 10, 7, 20, -3 and is pushed
    // up by 3 to 10, 10, 20, 0.
    t.records[0].currentX = 110.6f, t.records[0].currentY = 96.6f;
    withDatum = ProgTbxStep_RegisterRois(index, rois, 2);
    return 1;
  };
  ProgTbx_RegisterStepKind(kStepImageManipulation, entry);
  ProgTbx_Options().stopOnError = 0;
  plat::test::Answer("messagebox", 1);
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());
  // The executor defined a datum in the program's own table, so it is removed before other tests
  // look there.
  ProgTbx_ClearDatums();
  EXPECT_EQ(withoutDatum.load(), 0);
  EXPECT_EQ(withDatum.load(), 1);
  EXPECT_THAT(rois[0], ElementsAre(60, 197, 160, 97));
  EXPECT_THAT(rois[1], ElementsAre(10, 10, 20, 0)) << "kept inside the image";
}

TEST_F(StepModuleTest, WithoutMotionControlTheTaughtStagePositionIsZero) {
  ProgTbxStepRecord& r = ProgTbx_Program().steps[0];
  // Filled with 3 first, so that the zeros checked below can only come from the call under test.
  r.settings.counting.perPointValueSharedImageKinds.fill(3.0f);
  ProgTbxStep_WriteTaughtStagePosition(r);
  EXPECT_THAT(r.settings.counting.perPointValueSharedImageKinds, ::testing::Each(0.0f));
}

// ---- regions on the image ------------------------------------------------------

class StepRoiTest : public StepModuleTest {
 protected:
  void SetUp() override {
    StepModuleTest::SetUp();
    // With the image at the client origin, client x equals image x and image y is 479 minus the
    // client row. At relies on this layout.
    Display_LayoutImageViewIn(1200, 900, 0, 1);  // the 640 x 480 image at the client origin
  }
  // A message at image pixel (x, y): client rows run down from the top.
  int At(unsigned message, int x, int y) { return ProgTbxStep_RoiEditMouse(edit, message, 0, plat::PackPoint(x, 479 - y)); }
  // Carries the drawing state from one message to the next: armed, the number of corners set so
  // far and the region itself. A result of 1 from the mouse call means the edit used the message,
  // and 0 means it goes on to others.
  StepRoiEdit edit;
};

TEST_F(StepRoiTest, TwoClicksSpanTheRegionInOrder) {
  EXPECT_EQ(At(plat::kWmLButtonDown, 300, 100), 0) << "not armed: the click goes on";
  edit.armed = 1;  // "Set"
  EXPECT_EQ(At(plat::kWmMouseMove, 200, 200), 0) << "no corner yet: moves go on";
  EXPECT_EQ(At(plat::kWmLButtonDown, 300, 100), 1);
  EXPECT_EQ(edit.corners, 1);
  // x = 900 lies inside the 1200 wide client area but beyond the 640 wide image. The point is
  // passed in client coordinates, without At.
  EXPECT_EQ(ProgTbxStep_RoiEditMouse(edit, plat::kWmLButtonDown, 0, plat::PackPoint(900, 200)), 0)
      << "a click off the image is not a corner";
  EXPECT_EQ(ProgTbxStep_RoiEditMouse(edit, plat::kWmMouseMove, 0, plat::PackPoint(900, 200)), 0);
  EXPECT_EQ(edit.corners, 1);
  // After the first corner a move already shows the region. The corners (300, 100) and (150, 300)
  // are sorted into left 150, right 300, top 300, bottom 100.
  EXPECT_EQ(At(plat::kWmMouseMove, 150, 300), 1);
  EXPECT_THAT(edit.roi, ElementsAre(150, 300, 300, 100));
  // The second click takes the place of the last moved position, so the region spans (300, 100)
  // and (100, 250) and nothing of (150, 300) remains. It also disarms the edit and sets the corner
  // count back to 0.
  EXPECT_EQ(At(plat::kWmLButtonDown, 100, 250), 1);
  EXPECT_THAT(edit.roi, ElementsAre(100, 300, 250, 100));  // left, right, top, bottom
  EXPECT_EQ(edit.armed, 0);
  EXPECT_EQ(edit.corners, 0);
  EXPECT_EQ(At(plat::kWmLButtonDown, 10, 10), 0) << "drawing has ended";
}

// A spin returns 1 when it changed the side and 0 when the image edge stopped it. On a 640 x 480
// image the limits are 639 and 479: the right side goes from 638 to 639 and then stays. RoiTyped
// returns the value to show in the field, so -5 gives 0 and 77 gives 77.
TEST_F(StepRoiTest, SpinsStayOnTheImageAndTypedNegativesBecomeZero) {
  ImageBuffer* image = App_CurrentImage();
  edit.roi[kRoiLeft] = 10;
  edit.roi[kRoiRight] = 638;
  edit.roi[kRoiTop] = 479;
  edit.roi[kRoiBottom] = 0;
  EXPECT_EQ(ProgTbxStep_RoiSpin(edit, kRoiRight, +1, image), 1);
  EXPECT_EQ(ProgTbxStep_RoiSpin(edit, kRoiRight, +1, image), 0);
  EXPECT_EQ(edit.roi[kRoiRight], 639);
  EXPECT_EQ(ProgTbxStep_RoiSpin(edit, kRoiTop, +1, image), 0);
  EXPECT_EQ(ProgTbxStep_RoiSpin(edit, kRoiBottom, -1, image), 0);
  EXPECT_THAT(edit.roi, ElementsAre(10, 639, 479, 0));

  // A spin that passes the other side exchanges the two.
  edit.roi[kRoiRight] = 10;
  // The left side goes from 10 to 11 and so passes the right side at 10. The two are exchanged,
  // leaving left 10 and right 11, and the region stays in order.
  EXPECT_EQ(ProgTbxStep_RoiSpin(edit, kRoiLeft, +1, image), 1);
  EXPECT_EQ(edit.roi[kRoiLeft], 10);
  EXPECT_EQ(edit.roi[kRoiRight], 11);

  EXPECT_EQ(ProgTbxStep_RoiTyped(edit, kRoiTop, -5), 0);
  EXPECT_EQ(edit.roi[kRoiTop], 0);
  EXPECT_EQ(ProgTbxStep_RoiTyped(edit, kRoiBottom, 77), 77);
}

// A kind's preview row draws while its dialog is open and no program runs.
int gPreviewOpen = 0;
// Counts the draws. Both preview values are globals because the functions in the row capture
// nothing.
int gPreviewDrawn = 0;
TEST_F(StepRoiTest, APreviewRowDrawsWhileItsDialogIsOpenAndNoProgramRuns) {
  // The row is the test's alone; the kind's row registers it.
  Display_UnregisterOverlayRow(OverlayOrder::kCutoutPreview);
  StepKindEntry manipulation;
  manipulation.previews = {{OverlayOrder::kCutoutPreview, [] { return gPreviewOpen; }, [](ImageBuffer*) { ++gPreviewDrawn; }}};
  ProgTbx_RegisterStepKind(kStepImageManipulation, manipulation);
  gPreviewDrawn = 0;
  // Each entry is whether the dialog is open, the run state and the draws expected from one
  // refresh. A paused run counts as not running, so the preview still draws.
  for (auto [open, runState, drawn] : {std::tuple{0, kRunStopped, 0}, std::tuple{1, kRunStopped, 1},
                                       std::tuple{1, kRunPaused, 1}, std::tuple{1, kRunRunning, 0}}) {
    gPreviewOpen = open;
    Session_SetRunState(runState);
    // Cleared after the state change, so that only the refresh on the next line is counted.
    gPreviewDrawn = 0;
    Display_RefreshImage();
    EXPECT_EQ(gPreviewDrawn, drawn) << open << " " << runState;
  }
  Session_SetRunState(kRunStopped);
  // Taken out by hand, as the row uses the test's own functions and must not go on drawing in
  // later tests.
  Display_UnregisterOverlayRow(OverlayOrder::kCutoutPreview);
}

// ---- a kind's settings dialog and the kind selector ----------------------------

constexpr const char* kTestDialog = "StepModuleTestSettings";
// Filled by the dialog procedure and read by the tests: open is 1 while the dialog is up and 0
// after it has been destroyed, and the place it was closed at is used by the next opening.
StepDialogMemory gMemory;

// A kind's settings dialog in miniature: it writes its block on OK.
std::intptr_t TestSettingsProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog: ProgTbxStep_PlaceSettingsDialog(d, gMemory); return 1;
    case plat::kWmDestroy: ProgTbxStep_ForgetSettingsDialog(d, gMemory); return 0;
    case plat::kWmCommand: {
      const int id = plat::LoWord(wParam);
      // Only the two OK buttons write the block. Both cancel buttons skip this and go straight to
      // FinishSettingsDialog, which decides what closes.
      if (id == plat::kIdOk || id == kStepOkAll) {
        ProgTbxProgram& p = ProgTbx_Program();
        // currentStep counts from 1, the steps from 0. The timer block is written whatever kind
        // the step has at that moment, because the selector commits the kind later.
        p.steps[static_cast<size_t>(p.currentStep - 1)].settings.timer.timerOperationSelector = 2;
      }
      return ProgTbxStep_FinishSettingsDialog(d, id);
    }
    default: return 0;
  }
}

int OpenTestSettings(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBox(instance, kTestDialog, owner, &TestSettingsProc));
}

// The variable exists only so that its initializer registers the template before any test runs;
// its value is never used.
[[maybe_unused]] const bool kTestTemplate = [] {
  plat::RegisterDialogTemplate(
      kTestDialog, plat::ModalDialogTemplate("Timer", 200, 60,
                                             {plat::DefaultButton(plat::kIdOk, "OK", 4, 40, 40, 14),
                                              plat::PushButton(plat::kIdCancel, "Cancel", 48, 40, 40, 14),
                                              plat::PushButton(kStepOkAll, "OK All", 92, 40, 40, 14),
                                              plat::PushButton(kStepCancelAll, "Cancel All", 136, 40, 50, 14)}));
  return true;
}();

class StepSettingsTest : public StepModuleTest {
 protected:
  void SetUp() override {
    StepModuleTest::SetUp();
    MakeProgram(1, kStepImageCapture);
    ProgTbxStepRecord& r = ProgTbx_Program().steps[0];
    std::strcpy(r.name.data(), "Grab");
    // Cleared to zeros first, because the copy below brings no terminator of its own.
    r.displayName.fill(0);
    std::u16string grab = u"Grab";
    std::copy(grab.begin(), grab.end(), r.displayName.begin());
    StepKindEntry timer;
    timer.settings = OpenTestSettings;
    ProgTbx_RegisterStepKind(kStepTimer, timer);
  }
  // The selector: a new label and kind, its Settings, then `button` in the
  // kind's dialog; `thenSelector` presses a selector button if it stays open.
  void Choose(int button, int thenSelector = 0) {
    // Showing the selector blocks until it closes, so both dialog handlers have to be in place
    // first. The selector's handler presses Settings, which opens the kind's dialog, where this
    // first handler presses the button.
    plat::test::OnDialog(kTestDialog, [button](plat::Window* d) { plat::test::Click(Control(d, button)); });
    plat::test::OnDialog(kSelectorDialog, [this, thenSelector](plat::Window* d) {
      plat::test::Type(Control(d, kSelLabel), "Timed");
      plat::test::Click(Control(d, ProgTbx_KindRadioId(kStepTimer)));
      plat::test::Click(Control(d, kSelSettings));
      // Pending messages are served before the selector is looked at, so that one still about to
      // close is not taken for one that stays open.
      plat::test::Pump();
      selectorOpenAfterSettings = ProgTbx_SelectorWindow() != nullptr;
      // Zero means that the selector is expected to be gone already, and then there is nothing
      // left to press.
      if (thenSelector) plat::test::Click(Control(d, thenSelector));
    });
    ProgTbx_ShowToolSettingsDialog(main);
  }
  // Writes step 1 in the program file's text form, so two states of the whole block can be
  // compared as strings instead of field by field.
  static std::string Block() {
    StepWideValues wide;
    StepIo io{ProgTbx_Program().steps[0], wide};
    std::string out, error;
    EXPECT_TRUE(ProgFile_WriteStepBlock(out, io, &error)) << error;
    return out;
  }
  bool selectorOpenAfterSettings = false;
};

TEST_F(StepSettingsTest, OkAllCommitsKindAndLabelAndClosesBoth) {
  Choose(kStepOkAll);
  EXPECT_FALSE(selectorOpenAfterSettings);
  const ProgTbxStepRecord& r = ProgTbx_Program().steps[0];
  EXPECT_EQ(r.kind, kStepTimer);
  EXPECT_STREQ(r.name.data(), "Timed");
  EXPECT_EQ(r.settings.timer.timerOperationSelector, 2);
  EXPECT_EQ(ProgTbx_SelectorWindow(), nullptr);
  EXPECT_EQ(gMemory.open, 0);
}

// A plain OK writes the kind's block at once, and the Cancel pressed afterwards in the selector
// does not take it back. Kind and name, by contrast, are still those of the capture step.
TEST_F(StepSettingsTest, PlainOkWritesTheBlockAndLeavesTheSelectorOpen) {
  Choose(plat::kIdOk, plat::kIdCancel);
  EXPECT_TRUE(selectorOpenAfterSettings);
  const ProgTbxStepRecord& r = ProgTbx_Program().steps[0];
  EXPECT_EQ(r.settings.timer.timerOperationSelector, 2) << "the chosen kind's block is written";
  EXPECT_EQ(r.kind, kStepImageCapture) << "the kind is the selector's to commit";
  EXPECT_STREQ(r.name.data(), "Grab");
}

// By the time Cancel All is pressed the label has been typed and the Timer kind chosen, so there
// are real changes to throw away. The text and the label are copied beforehand, and the program
// must not be marked as unsaved either.
TEST_F(StepSettingsTest, CancelAllChangesNothing) {
  const std::string before = Block();
  const StepLabelSettings label = ProgTbx_Program().steps[0].settings.shared.label;
  Choose(kStepCancelAll);
  EXPECT_FALSE(selectorOpenAfterSettings);
  EXPECT_EQ(Block(), before);
  const StepLabelSettings& after = ProgTbx_Program().steps[0].settings.shared.label;
  EXPECT_EQ(after.customize, label.customize);
  EXPECT_EQ(after.text, label.text);
  EXPECT_EQ(ProgTbx_Program().unsaved, 0);
}

TEST_F(StepSettingsTest, TheDialogIsCentredOnceThenStaysWhereItWasClosed) {
  LoadDesktopGeometry();
  // Forgets any place an earlier test left behind, as the dialog is centred only when it has none
  // to go back to.
  gMemory = StepDialogMemory{};
  int opened = 0;
  plat::Rect seen[2]{};
  for (int pass = 0; pass < 2; ++pass) {
    plat::test::OnDialog(kTestDialog, [&, pass](plat::Window* d) {
      plat::GetWindowRect(d, &seen[pass]);
      ++opened;
      EXPECT_EQ(gMemory.open, 1);
      // Only the first pass moves the window, so the second can find it at (30, 40) only through
      // the memory kept when the first was closed.
      if (pass == 0) plat::SetWindowPos(d, nullptr, 30, 40, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      plat::test::Click(Control(d, plat::kIdCancel));
    });
    OpenTestSettings(App_Instance(), main);
  }
  ASSERT_EQ(opened, 2);
  const int w = seen[0].right - seen[0].left;
  // Half of what the screen has left over: a dialog 400 wide on a screen 1280 wide would start at
  // 440.
  EXPECT_EQ(seen[0].left, (plat::ScreenMetric(plat::kSmCxScreen) - w) / 2);
  EXPECT_EQ(seen[1].left, 30);
  EXPECT_EQ(seen[1].top, 40);
  EXPECT_EQ(gMemory.open, 0);
}

}  // namespace
}  // namespace app
