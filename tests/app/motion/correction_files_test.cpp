// The linear and the one-dimensional non-linear error correction files:
// both forms of the linear file with their messages, the non-linear table's
// checks, and the factor it gives along the travel.
#include <gtest/gtest.h>

#include <string>

#include "../../support/hostile_files.h"
#include "motion/dispatch.h"
#include "readout_fixture.h"

namespace app {
namespace motiontest {
namespace {

using CorrectionFiles = EncoderReadout;

// Checks the correction files at two levels: texts go straight to the parsers, which return a
// message and a line number, and files written to the root folder go through the loaders, which
// turn a failure into a message box. After a refused text the tests confirm that no correction
// took effect. After an accepted one they compare scaled values or factors with numbers worked out
// from the table. The correction state is shared by the process, and the fixture supplies the root
// folder, the recorded boxes and the simulated counts.
constexpr const char* kProduct = "Quarnel(r) ZoZuza\n";

std::string Versioned(const std::string& version, const std::string& axes) {
  return std::string(kProduct) + "LEC File\n" + version + "\n" + axes;
}

// ---- linear error correction ----------------------------------------------------

TEST_F(CorrectionFiles, SimpleLinearFileSetsTheScalesOfTheConfiguredAxes) {
  // With two axes configured the third value, 7, is read but not applied, so axis 2 keeps a scale
  // of 1. Leading blanks, text after the number and a carriage return do no harm.
  MotionControl_Config().axisCount = 2;
  WriteRootFile("qnZoZuza.lec", "  1.0002 measured 2026\r\n0.9998\n7\n");
  MotionControl_LoadLinearErrorCorrection();
  EXPECT_FLOAT_EQ(MotionControl_GetLinearScale(0), 1.0002f);
  EXPECT_FLOAT_EQ(MotionControl_GetLinearScale(1), 0.9998f);
  EXPECT_FLOAT_EQ(MotionControl_GetLinearScale(2), 1.0f);
  // This flag belongs to the versioned form; simple scales work without it.
  EXPECT_EQ(MotionControl_IsLinearErrorCorrectionOn(), 0);
  // The simple scale is part of the read-out's scale.
  Start();
  // 10000 counts are 10 mm before correction, and 10 * 1.0002 = 10.002.
  SetCount(0, 10000);
  EXPECT_NEAR(Read(0), 10.002f, 1e-4f);
}

TEST_F(CorrectionFiles, AShortSimpleFileChangesNoScaleAndSaysSo) {
  // The simple form needs three numbers: one text ends early, one has an empty second line and one
  // has a word there. The valid 1.0002 in front must not be applied on its own, so a file counts
  // as a whole or not at all.
  const struct {
    const char* text;
  } cases[] = {{"1.0002\n0.9998\n"}, {"1.0002\n\n0.9\n"}, {"1.0002\nabc\n0.9\n"}};
  for (const auto& c : cases) {
    EXPECT_STREQ(MotionControl_ReadLinearErrorCorrectionText(c.text).message, "Error reading file") << c.text;
    EXPECT_EQ(MotionControl_ReadLinearErrorCorrectionText(c.text).line, 0);
    EXPECT_FLOAT_EQ(MotionControl_GetLinearScale(0), 1.0f) << c.text;
  }
  WriteRootFile("qnZoZuza.lec", "1.0002\n");
  // The answer is queued before the load, because the box comes up inside that call and the
  // responder fails on one it has no answer for.
  plat::test::Answer("messagebox", 1);
  MotionControl_LoadLinearErrorCorrection();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Error reading file \"" + (root / "qnZoZuza.lec").string() + "\"");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
}

// A name that reaches no regular file (a pipe, a folder, a link out of the
// root folder to a device) is refused at once, and the box names it.
TEST_F(CorrectionFiles, ACorrectionFileThatCannotBeReadIsRefusedAtOnceAndNamed) {
  // Both loaders must treat an unreadable file alike, so they run through the same checks by
  // function pointer.
  const struct {
    const char* name;
    void (*load)();
  } files[] = {{"qnZoZuza.lec", &MotionControl_LoadLinearErrorCorrection}, {"qnZoZuza.sqr", &MotionControl_LoadSquareness}};
  for (const auto& f : files) {
    for (const qntest::Hostile kind : qntest::HostileKinds()) {
      SCOPED_TRACE(std::string(f.name) + " as " + qntest::HostileName(kind));
      const fs::path file = root / f.name;
      ASSERT_TRUE(qntest::MakeHostile(file, kind));
      plat::test::Answer("messagebox", 1);
      // The record of boxes grows over the whole loop, so each pass counts from here and looks at
      // the last one.
      const size_t before = Boxes().size();
      // Opening a pipe that has no writer normally waits for one. The guard is in place before the
      // load to detect such a wait.
      qntest::PipeBlockGuard guard(file.string());
      f.load();
      EXPECT_FALSE(guard.Blocked()) << "waited on the pipe";
      const auto boxes = Boxes();
      ASSERT_EQ(boxes.size(), before + 1);
      EXPECT_EQ(boxes.back().text, "Cannot open file \"" + file.string() + "\"");
      EXPECT_EQ(boxes.back().caption, "ERROR!");
      // Removes a folder as well as a single file, and frees the path for the next kind.
      fs::remove_all(file);
    }
  }
}

TEST_F(CorrectionFiles, VersionedLinearFileErrorsNameTheirLine) {
  // A missing line is reported by the number it would have had: the product line alone gives 2.
  // For the axes, a leading 1 needs one scale and a 2 needs two, so "2 0.999" fails; a 3 is not
  // accepted. An empty axis line is an error too, and all three axes must be present. The version
  // 11.615 is refused although it is close to 11.62.
  const struct {
    std::string text;
    const char* message;
    int line;
  } cases[] = {
      {"", "Error reading file", 1},
      {std::string(kProduct), "Error reading file", 2},
      {std::string(kProduct) + "LEC Fil\n11.62\n", "Error reading file", 2},
      {std::string(kProduct) + "LEC File\n", "Error reading file", 3},
      {Versioned("11.615", "0\n0\n0\n"), "Incorrect version number in file", 3},
      {Versioned("x", "0\n0\n0\n"), "Incorrect version number in file", 3},
      {Versioned("11.62", "0\n1\n"), "Error reading file", 5},
      {Versioned("11.62", "0\n0\n"), "Error reading file", 6},
      {Versioned("11.62", "0\n2 0.999\n0\n"), "Error reading file", 5},
      {Versioned("11.62", "0\n3 1 1\n0\n"), "Error reading file", 5},
      {Versioned("11.62", "0\n\n0\n"), "Error reading file", 5},
  };
  for (const auto& c : cases) {
    const LinearCorrectionOutcome outcome = MotionControl_ReadLinearErrorCorrectionText(c.text);
    EXPECT_STREQ(outcome.message, c.message) << c.text;
    EXPECT_EQ(outcome.line, c.line) << c.text;
    EXPECT_EQ(MotionControl_IsLinearErrorCorrectionOn(), 0) << c.text;
  }
  // For the versioned form the loader adds the file name and then the line number to the parser's
  // message.
  WriteRootFile("qnZoZuza.lec", Versioned("11.615", "0\n0\n0\n"));
  plat::test::Answer("messagebox", 1);
  MotionControl_LoadLinearErrorCorrection();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "Incorrect version number in file \"" + (root / "qnZoZuza.lec").string() + "\" - Line # 3");
}

TEST_F(CorrectionFiles, VersionedLinearCorrectionScalesBySide) {
  // A null message means success. Axis 0 gets two scales, the first for negative and the second
  // for positive values; axis 1 gets one scale for both sides, and axis 2 none.
  ASSERT_EQ(MotionControl_ReadLinearErrorCorrectionText(Versioned("11.62", "2 0.999 1.001\n1 1.5\n0\n")).message,
            nullptr);
  EXPECT_EQ(MotionControl_IsLinearErrorCorrectionOn(), 1);
  // The value is scaled in place: -10 * 0.999 = -9.99, 10 * 1.001 = 10.01 and 2 * 1.5 = 3. Axis 2
  // returns its 4 unchanged.
  const struct {
    int axis;
    float in, out;
  } cases[] = {{0, -10.0f, -9.99f}, {0, 10.0f, 10.01f}, {0, 0.0f, 0.0f}, {1, 2.0f, 3.0f}, {2, 4.0f, 4.0f}};
  for (const auto& c : cases) {
    float v = c.in;
    MotionControl_ApplyLinearErrorCorrection(c.axis, &v);
    EXPECT_FLOAT_EQ(v, c.out) << c.axis << " " << c.in;
  }
  EXPECT_FLOAT_EQ(MotionControl_GetLinearScale(0), 1.0f) << "the simple scales stay";
}

// ---- one-dimensional non-linear correction ---------------------------------------

constexpr const char* kOneSegmentX = "1\n1\n2\n0 0\n0.1 0.1001\n0\n0\n";

TEST_F(CorrectionFiles, NonlinearFileOffReadsNothingAndSaysNothing) {
  // The leading 0 switches the correction off. The rest stops before the other axes' lines, which
  // would be an error if it were read.
  WriteRootFile("qnZoZuza.1dnlec", "0\n1\n2\n0 0\n0.1 0.1001\n");
  MotionControl_LoadNzoZuzaarCorrection();  // the responder fails on any box
  EXPECT_EQ(MotionControl_IsNzoZuzaarCorrectionInUse(), 0);
  for (float p : {0.0f, 50.0f, 200.0f}) EXPECT_EQ(MotionControl_GetNzoZuzaarCorrectionFactor(0, p), 1.0f);
}

TEST_F(CorrectionFiles, NonlinearFileErrorsNameTheirLine) {
  const struct {
    const char* text;
    const char* message;
    int line;
  } cases[] = {
      {"", "Error reading 1DNLEC file; line #", 1},
      {"1\n", "Error reading 1DNLEC file; line #", 2},
      {"1\n1\n", "Error reading 1DNLEC file; line #", 3},
      {"1\n1\n1\n0 0\n", "Invalid number of data points in 1DNLEC file; line #", 3},
      {"1\n0\n1\n101\n", "Invalid number of data points in 1DNLEC file; line #", 4},
      {"1\n1\n2\n0 0\n", "Error reading 1DNLEC file; line #", 5},
      {"1\n1\n2\n0 0\n0.1\n0\n0\n", "Error reading 1DNLEC file; line #", 5},
      {"1\n1\n2\n0 0\n0 0.1\n0\n0\n", "Invalid data points measured values in 1DNLEC file; line #", 5},
      {"1\n1\n2\n0 0\n0.1 0\n0\n0\n", "Invalid data points measured values in 1DNLEC file; line #", 5},
      {"1\n1\n3\n0 0\n0.2 0.2\n0.1 0.3\n0\n0\n", "Invalid data points measured values in 1DNLEC file; line #", 6},
      {"1\n0\n0\n", "Error reading 1DNLEC file; line #", 4},
  };
  for (const auto& c : cases) {
    const NonlinearCorrectionOutcome outcome = MotionControl_ReadNzoZuzaarCorrectionText(c.text);
    EXPECT_STREQ(outcome.message, c.message) << c.text;
    EXPECT_EQ(outcome.line, c.line) << c.text;
    EXPECT_EQ(MotionControl_IsNzoZuzaarCorrectionInUse(), 0) << c.text;
    EXPECT_EQ(MotionControl_GetNzoZuzaarCorrectionFactor(0, 50.0f), 1.0f) << c.text;
  }
  // These messages already end in "line #", so the loader only appends the number and names no
  // file.
  WriteRootFile("qnZoZuza.1dnlec", "1\n1\n101\n");
  plat::test::Answer("messagebox", 1);
  MotionControl_LoadNzoZuzaarCorrection();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Invalid number of data points in 1DNLEC file; line #3");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
}

TEST_F(CorrectionFiles, NonlinearFactorIsTheMeanScaleFromTheUserZero) {
  WriteRootFile("qnZoZuza.1dnlec", kOneSegmentX);
  MotionControl_LoadNzoZuzaarCorrection();
  ASSERT_EQ(MotionControl_IsNzoZuzaarCorrectionInUse(), 1);
  // The segment's scale is the step in the first column over the step in the second, about 0.999.
  // It differs from 1 by 0.001, far more than the tolerance of 1e-6, so a missing correction
  // shows.
  const float s = 0.1f / 0.1001f;
  // The travel runs from the offset to the offset plus position / 1000, and parts outside the
  // table count with scale 1. For -0.05 and 100 it goes from -0.05 to 0.05: half at 1 and half at
  // s, a mean of about 0.9995. For 0.1 and -50 it covers 0.05 to 0.1, all inside. A position of 0
  // has no travel to average over and gives 1.
  const struct {
    float offset, position;  // metres, millimetres
    float factor;
  } cases[] = {
      {0.0f, 50.0f, s},                                  // inside the segment
      {0.0f, 200.0f, (0.1f * s + 0.1f) / 0.2f},          // past its end
      {0.0f, 0.0f, 1.0f},                                // at the user zero
      {-0.3f, 100.0f, 1.0f},                             // all before the table
      {0.2f, 100.0f, 1.0f},                              // all after it
      {0.1f, -50.0f, s},                                 // the negative side: from the position up to the zero
      {-0.05f, 100.0f, (0.05f + 0.05f * s) / 0.1f},      // starts before the table
  };
  for (const auto& c : cases) {
    MotionControl_SetMachineCoordinateOffset(0, c.offset);
    EXPECT_NEAR(MotionControl_GetNzoZuzaarCorrectionFactor(0, c.position), c.factor, 1e-6f)
        << c.offset << " " << c.position;
  }
  EXPECT_EQ(MotionControl_GetNzoZuzaarCorrectionFactor(1, 50.0f), 1.0f) << "an axis without a table";
}

TEST_F(CorrectionFiles, ARotaryAxisIndexesItsTableWithTheLinearFactor) {
  WriteRootFile("qnZoZuza.1dnlec", kOneSegmentX);
  MotionControl_LoadNzoZuzaarCorrection();
  // Set after the table is loaded, so it is the lookup that must disregard the rotary flag when it
  // converts the position.
  MotionControl_AxisRecord(0).rotary = 1;
  // 50 (degrees) is 0.05 "metres" by the millimetre's factor, inside the
  // segment; by the rotary factor it would lie far beyond the table.
  EXPECT_NEAR(MotionControl_GetNzoZuzaarCorrectionFactor(0, 50.0f), 0.1f / 0.1001f, 1e-6f);
}

TEST_F(CorrectionFiles, SettingAPositionKeepsTheMachineCoordinateOfThePoint) {
  WriteRootFile("qnZoZuza.1dnlec", kOneSegmentX);
  MotionControl_LoadNzoZuzaarCorrection();
  // Without a controller the set below merely stores the position, so the offset is the thing
  // under test.
  MotionControl_Config().controllerType = kControllerNone;
  MotionControl_StoreAxisPosition(0, 10.0f);
  // The machine coordinate before the set is 0 + 10 / 1000 = 0.01. With the position now 0, the
  // offset has to take over the whole 0.01.
  MotionControl_SetAxisPosition(nullptr, 0, 0.0f, 0.0f, 0, 0);
  EXPECT_FLOAT_EQ(MotionControl_GetMachineCoordinateOffset(0), 10.0f / 1000.0f);
  // The same physical point, 10 mm from the machine zero, now at user 0:
  // a travel back to machine zero is corrected as before.
  EXPECT_NEAR(MotionControl_GetNzoZuzaarCorrectionFactor(0, -10.0f), 0.1f / 0.1001f, 1e-6f);
}

}  // namespace
}  // namespace motiontest
}  // namespace app
