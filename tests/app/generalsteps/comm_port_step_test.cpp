// The COMM Port Output step in a run, on a socat pair standing for COM2:
// a string with or without CR LF, a file piece by piece, and the errors.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/io/port_fixture.h"
#include "general_steps_fixture.h"
#include "generalsteps/comm_port_step.h"
#include "io/com_port_output.h"
#include "platform/files.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test gets a one-step program whose only step sends to COM2. S() refers straight into the
// global program record, so a test can change the settings and run again without building the
// program anew. The tests open COM2 themselves, and TearDown closes it before the base fixture's
// own teardown.
class CommPortStepTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    MakeProgram(1, kStepComPortOutput);
    std::snprintf(ProgTbx_Program().steps[0].name.data(), 16, "Send");
    S().comPortNumber = 2;
  }
  void TearDown() override {
    COMPortOutput_CloseAllForTest();
    GeneralStepTest::TearDown();
  }
  static StepComPortSettings& S() { return ProgTbx_Program().steps[0].settings.comPort; }
  // What one run sends through COM2, read until `bytes` arrived.
  std::string RunAndRead(test::PtyPort& port, size_t bytes) {
    Run();
    // The count must include the CR and LF that the step adds. ReadUntil stops at `bytes` or more,
    // so surplus output already read shows up in the caller's comparison.
    return port.ReadUntil([bytes](const std::string& got) { return got.size() >= bytes; });
  }
  std::string File(const std::string& name, const std::string& content) {
    EXPECT_TRUE(plat::WriteFile(In(name), content));
    return In(name);
  }
};

// A macro, because GTEST_SKIP returns from the function it stands in: inside a helper it would
// leave only the helper and the test would go on. It has to come before the PtyPort is made.
#define REQUIRE_SOCAT() \
  if (::access("/usr/bin/socat", X_OK) != 0) GTEST_SKIP() << "socat is not installed"

TEST_F(CommPortStepTest, AStringGoesAsOneWriteWithOrWithoutCrLf) {
  REQUIRE_SOCAT();
  test::PtyPort port(folder, 2);
  ASSERT_TRUE(port.ok());
  ASSERT_EQ(COMPortOutput_OpenPortForTest(2, 0), 1);
  S().characterString = "START";
  S().comOutputOption = 1;
  EXPECT_EQ(RunAndRead(port, 7), "START\r\n");
  S().characterString = "ID=7";
  S().comOutputOption = 0;
  EXPECT_EQ(RunAndRead(port, 4), "ID=7");
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(CommPortStepTest, AFileGoesLineByLineEndingInLineFeedAndReturn) {
  REQUIRE_SOCAT();
  test::PtyPort port(folder, 2);
  ASSERT_TRUE(port.ok());
  ASSERT_EQ(COMPortOutput_OpenPortForTest(2, 0), 1);
  S().outputSourceSelector = 1;
  // Either line end must give the same 7 bytes: A, LF, CR are 3 and BC, LF, CR are 4. The size in
  // the failure message tells the two contents apart, 5 for LF and 7 for CR LF.
  for (const std::string& content : {std::string("A\nBC\n"), std::string("A\r\nBC\r\n")}) {
    S().file = File("lines.txt", content);
    EXPECT_EQ(RunAndRead(port, 7), "A\n\rBC\n\r") << content.size();
  }
  // A long line goes in pieces of 255 characters.
  const std::string line(300, 'q');
  S().file = File("long.txt", line + "\n");
  // The first piece is 255 characters and a CR, 256 bytes; the second is the other 45 with LF and
  // CR, 47 bytes; 303 together. The LF comes from the file's line end, so a cut piece has none.
  EXPECT_EQ(RunAndRead(port, 303), line.substr(0, 255) + "\r" + line.substr(255) + "\n\r");
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(CommPortStepTest, PiecesAreReadWithEitherLineEnd) {
  const struct {
    std::string content;
    // A line end of any kind comes back as one LF. A last line without an end stays without one,
    // and 255 characters fill a piece, so their line end becomes a piece of its own.
    std::vector<std::string> pieces;
  } cases[] = {
      {"A\nBC\n", {"A\n", "BC\n"}},
      {"A\r\nBC\r\n", {"A\n", "BC\n"}},
      {"A\rBC", {"A\n", "BC"}},
      {"\n\n", {"\n", "\n"}},
      {std::string(255, 'z') + "\n", {std::string(255, 'z'), "\n"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    const std::string path = File("piece.txt", c.content);
    // Binary mode leaves CR and LF to CommPortStep_ReadPiece on platforms that would translate
    // them.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::vector<std::string> pieces;
    std::string piece;
    while (CommPortStep_ReadPiece(in, &piece)) pieces.push_back(piece);
    std::fclose(in);
    EXPECT_EQ(pieces, c.pieces) << c.content;
  }
}

TEST_F(CommPortStepTest, UnopenedPortsAndMissingFilesAreStepErrors) {
  REQUIRE_SOCAT();
  test::PtyPort port(folder, 2);
  ASSERT_TRUE(port.ok());
  S().comPortNumber = 3;
  EXPECT_THAT(RunForBoxes(), ElementsAre("COMM port #3 - not initialized."));
  S().comPortNumber = 9;  // as a file may hold it
  EXPECT_THAT(RunForBoxes(), ElementsAre("COMM port #9 - not initialized."));
  // COM2 is opened only now, so that the absent file is the one thing left to fail.
  ASSERT_EQ(COMPortOutput_OpenPortForTest(2, 0), 1);
  S().comPortNumber = 2;
  S().outputSourceSelector = 1;
  S().file = In("absent.txt");
  EXPECT_THAT(RunForBoxes(), ElementsAre("Cannot open file " + In("absent.txt")));
  EXPECT_EQ(port.Read(), "");
}

TEST_F(CommPortStepTest, AFailedSendIsReportedAndTheFileGoesOn) {
  REQUIRE_SOCAT();
  // Held by pointer so that the peer can go away in mid-test while COM2 stays open.
  auto port = std::make_unique<test::PtyPort>(folder, 2);
  ASSERT_TRUE(port->ok());
  ASSERT_EQ(COMPortOutput_OpenPortForTest(2, 0), 1);
  port.reset();  // the peer and the link are gone
  S().outputSourceSelector = 1;
  S().file = File("lines.txt", "A\nBC\n");
  plat::test::Answer("messagebox", 1);
  const auto boxes = RunForBoxes();
  // The file has two lines, hence two pieces and two failed sends. The second box shows that the
  // first failure did not end the sending.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "COMM Port Error:\nError reading from and/or writing to COM2");
  EXPECT_EQ(boxes[1], boxes[0]);
}

}  // namespace
}  // namespace app
