// The skew measured with two marks along the part's X edge in the modeless
// "Establish the part's skew..." dialog, its aborts, "Un-Skew", and the
// squareness file. The stage has no controller (type "None"): a mark reads
// the positions the test stores.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "common/folders.h"
#include "common/session.h"
#include "motion/ids.h"
#include "motion/skew.h"
#include "stagestate/stage_model.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;
using plat::Window;

// Drives the skew correction end to end: a test opens the dialog, stores stage positions, clicks
// the mark button and then checks the shared skew state, the recorded message boxes and what later
// readings turn into. The skew state and the axis positions are global, so the fixture resets the
// skew before and after each test. An expected box needs its answer queued before the click or
// load that raises it.
constexpr int kDeadlineMs = 30000;
constexpr const char* kCaption = "Establish the part's skew...";

class Skew : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::InitWindowing(); }
  void SetUp() override {
    // The process id and the test name keep test processes running at the same time out of each
    // other's folder.
    root = fs::temp_directory_path() / ("qnskew_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    // The squareness test writes its file straight into this folder, so the program's folders must
    // point here before anything is loaded.
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    MotionControl_SetDefaultStageModel();
    MotionControl_Config().controllerType = kControllerNone;
    MotionControl_Config().axisCount = 2;
    SetSkew(0, 0.0);
    MotionControl_Skew().squareness.store(0.0f);
  }
  void TearDown() override {
    // A failed ASSERT can leave the modeless dialog open, and the next test would then find it by
    // its caption.
    if (Window* d = Dialog()) plat::DestroyWindow(d);
    Session_SetLiveVideoOn(false);
    SetSkew(0, 0.0);
    MotionControl_SetDefaultStageModel();
    t::DisableResponder();
    fs::remove_all(root);
  }

  // Writes the state directly, without a measurement. An angle of 0 gives cosine 1 and sine 0,
  // which leaves coordinates unchanged even while active is 1.
  static void SetSkew(int active, double angle) {
    SkewState& s = MotionControl_Skew();
    s.active.store(active);
    s.cosine.store(static_cast<float>(std::cos(angle)));
    s.sine.store(static_cast<float>(std::sin(angle)));
  }
  static Window* Dialog() { return t::FindWindow(nullptr, kCaption); }
  // Both positions are stored before the click because the mark takes whatever they hold at that
  // moment. The dialog must be open.
  static void MarkAt(float x, float y) {
    MotionControl_StoreAxisPosition(0, x);
    MotionControl_StoreAxisPosition(1, y);
    t::Click(t::Control(Dialog(), kSkewMark));
  }
  static std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : t::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  // The correction rewrites both coordinates in place, so x and y are passed by value here and the
  // caller's numbers stay as they were.
  static void ExpectStraightened(float x, float y, float wantX, float wantY) {
    MotionControl_ApplySkew(&x, &y);
    EXPECT_NEAR(x, wantX, 5e-4f);
    EXPECT_NEAR(y, wantY, 5e-4f);
  }

  fs::path root;
};

TEST_F(Skew, TwoMarksAlongTheEdgeStraightenLaterReadings) {
  MotionControl_StartSkewCorrection(nullptr);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 1) << "the marks are taken on live video";
  EXPECT_EQ(MotionControl_Skew().measuring, 1);
  EXPECT_EQ(t::Text(t::Control(Dialog(), kSkewPrompt)), "Mark a first point along the X axis");
  MarkAt(0.0f, 0.0f);
  EXPECT_EQ(t::Text(t::Control(Dialog(), kSkewPrompt)), "Mark a second point along the X axis");
  MarkAt(10.0f, 0.1f);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(MotionControl_Skew().active.load(), 1);
  EXPECT_EQ(MotionControl_Skew().measuring, 0);
  // The marks rise 0.1 over 10, a slope of 0.01, so the angle is atan(0.01) and its sine about
  // 0.0099995.
  EXPECT_NEAR(MotionControl_Skew().sine.load(), std::sin(std::atan(0.01)), 1e-6);
  // The second mark lies on the measured edge itself, so its y must come out as 0.
  ExpectStraightened(10.0f, 0.1f, 10.0f, 0.0f);
  EXPECT_TRUE(Boxes().empty());

  MotionControl_Unskew();
  EXPECT_EQ(MotionControl_Skew().active.load(), 0);
  ExpectStraightened(10.0f, 0.1f, 10.0f, 0.1f);
}

// An aborted measurement, by equal X or by Cancel, turns the skew back on
// with the angle established before (none: the identity).
TEST_F(Skew, AnAbortedMeasurementReappliesThePreviousAngle) {
  struct Case {
    const char* name;
    double previousAngle;
    bool cancel;
    std::string text, caption;
  };
  const Case cases[] = {
      {"equal X", std::atan(0.01), false,
       "The X coordinate of the two points is the same.\nSkew correction aborted.", "ERROR!"},
      {"Cancel", std::atan(0.01), true, "Skew correction aborted.", "Quarnel(r) ZoZuza"},
      {"Cancel without an angle before", 0.0, true, "Skew correction aborted.", "Quarnel(r) ZoZuza"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarting the responder drops the requests of the case before, so the count of one box
    // below covers this case alone.
    t::DisableResponder();
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    SetSkew(1, c.previousAngle);
    // Kept for an exact comparison at the end: an abort must bring back the very same float, not
    // one computed anew.
    const float sine = MotionControl_Skew().sine.load();
    MotionControl_StartSkewCorrection(nullptr);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(MotionControl_Skew().active.load(), 0) << "the marks are taken uncorrected";
    t::Answer("messagebox", 1);
    if (c.cancel) {
      MarkAt(5.0f, 0.0f);
      t::Click(t::Control(Dialog(), plat::kIdCancel));
    } else {
      MarkAt(5.0f, 0.0f);
      // Same X as the first mark: the run is 5 - 5 = 0, so no slope can be formed and the
      // measurement ends with the error box.
      MarkAt(5.0f, 1.0f);
    }
    EXPECT_EQ(Dialog(), nullptr);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, c.caption);
    EXPECT_EQ(MotionControl_Skew().active.load(), 1);
    EXPECT_EQ(MotionControl_Skew().measuring, 0);
    EXPECT_EQ(MotionControl_Skew().sine.load(), sine);
  }
}

TEST_F(Skew, AStartWhileMeasuringOpensNoSecondDialog) {
  MotionControl_StartSkewCorrection(nullptr);
  MotionControl_StartSkewCorrection(nullptr);
  int open = 0;
  // Counts the windows by caption, since Dialog() returns a single window and could not show a
  // duplicate.
  for (const t::TopLevel& w : t::TopLevelWindows()) open += w.caption == kCaption ? 1 : 0;
  EXPECT_EQ(open, 1);
  MarkAt(1.0f, 1.0f);
  EXPECT_EQ(MotionControl_Skew().markCount, 1) << "the marks of the open dialog are kept";
}

TEST_F(Skew, SquarenessFileGivesTheFactorAfterItsFirstBlank) {
  const fs::path file = root / "qnZoZuza.sqr";
  const std::string quoted = "\"" + MotionControl_SquarenessPath() + "\"";
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    float factor;
    std::string box;
  };
  const Case cases[] = {
      {"word, blank, number", "factor 0.0002\r\n", 0.0002f, ""},
      {"number alone", "0.0002\n", 0.0f, "Error reading file " + quoted},
      {"empty file", "", 0.0f, "Error reading file " + quoted},
      {"no file", nullptr, 0.0f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t::DisableResponder();
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    // A line without a blank keeps the factor already loaded, so without this reset the 0.0002 of
    // the first case would still be there in the second, which expects 0.
    MotionControl_Skew().squareness.store(0.0f);
    // The case without a file needs the one left by the case before gone; removing a file that
    // does not exist is no error.
    fs::remove(file);
    // An empty string still creates a file, only nullptr does not. The temporary stream closes at
    // the end of the statement, so the text is on disk before the load, and binary mode keeps the
    // line ends as written.
    if (c.text) std::ofstream(file, std::ios::binary) << c.text;
    if (!c.box.empty()) t::Answer("messagebox", 1);
    MotionControl_LoadSquareness();
    EXPECT_FLOAT_EQ(MotionControl_Skew().squareness.load(), c.factor);
    // The term is the factor times the coordinate: 0.0002 at 10 gives 0.002, and a factor of 0
    // gives no correction.
    EXPECT_FLOAT_EQ(MotionControl_GetSquarenessTerm(10.0f), c.factor * 10.0f);
    const auto boxes = Boxes();
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.box);
      EXPECT_EQ(boxes[0].caption, "ERROR!");
    }
  }
}

}  // namespace
}  // namespace app
