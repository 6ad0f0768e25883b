// "qnZoZuza.sqr" at start-up: the factor follows the first blank of the
// first line; a line without one is an error naming the file, which keeps
// the factor; no file is no correction and no message.
#include <gtest/gtest.h>

#include "config_fixture.h"
#include "motion/skew.h"

namespace app {
namespace motiontest {
namespace {

class SquarenessFile : public StageConfiguration {
 protected:
  void SetUp() override {
    StageConfiguration::SetUp();
    MotionControl_Skew().squareness.store(0.0f);
  }
  void TearDown() override {
    MotionControl_Skew().squareness.store(0.0f);
    StageConfiguration::TearDown();
  }
  void WriteSquareness(const std::string& text) const {
    std::ofstream(root / "qnZoZuza.sqr", std::ios::binary) << text;
  }
};

TEST_F(SquarenessFile, TheFactorFollowsTheFirstBlankAndALineWithoutOneIsAnError) {
  MotionControl_LoadSquareness();
  EXPECT_TRUE(Boxes().empty()) << "no file, no message";
  EXPECT_EQ(MotionControl_Skew().squareness.load(), 0.0f);

  WriteSquareness("factor 0.0002\r\n");
  MotionControl_LoadSquareness();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FLOAT_EQ(MotionControl_Skew().squareness.load(), 0.0002f);
  EXPECT_FLOAT_EQ(MotionControl_GetSquarenessTerm(10.0f), 0.002f);

  plat::test::Answer("messagebox", 1);
  WriteSquareness("0.0003\r\n");
  MotionControl_LoadSquareness();
  const std::vector<plat::ScriptedRequest> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Error reading file \"" + (root / "qnZoZuza.sqr").string() + "\"");
  EXPECT_EQ(boxes[0].caption, "ERROR!");
  EXPECT_FLOAT_EQ(MotionControl_Skew().squareness.load(), 0.0002f) << "the factor read before stays";
}

}  // namespace
}  // namespace motiontest
}  // namespace app
