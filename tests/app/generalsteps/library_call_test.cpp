// The External Library Call step in a run, against a user library built
// with the tests: what the procedure receives, what comes back, and the
// binding errors.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "../../support/hostile_files.h"
#include "common/session.h"
#include "general_steps_fixture.h"
#include "generalsteps/library_call.h"
#include "nxr/image.h"
#include "platform/library.h"
#include "variables/variables.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr char kLibrary[] = "libQnTestUserLibrary.so";

// The library's record of its last call (user_library.cpp).
struct LastCall {
  int calls;
  int width, height, bitsPerPixel, inputCount, outputCount, stringLength, display;
  float numericalInputs[40];
  char firstString[256];
};

class LibraryCallTest : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    // Held by the test, the library stays loaded between runs, so its
    // record of the last call can be read after each.
    library = plat::LoadLibrary(kLibrary);
    ASSERT_NE(library, nullptr) << plat::LastLibraryError();
    reinterpret_cast<void (*)()>(plat::GetProcAddress(library, "UserLibrary_Reset"))();
    Variables_ClearNumericalVariables();
    Variables_ClearStringVariables();
    int st = 0;
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(4, 4, &st));
    // The procedure works on the current image; the run's end would put
    // the program image, taken at its start, back over it.
    ProgTbx_Options().removeAnnotationsAtEnd = 0;
  }
  void TearDown() override {
    GeneralStepTest::TearDown();
    plat::FreeLibrary(library);
  }
  const LastCall& Last() {
    const void* last = reinterpret_cast<const void* (*)()>(plat::GetProcAddress(library, "UserLibrary_LastCall"))();
    return *static_cast<const LastCall*>(last);
  }
  static StepLibraryCallSettings& Call(int index, const std::string& procedure, const std::string& file = kLibrary) {
    ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
    step.kind = kStepLibraryCall;
    StepLibraryCallSettings& s = step.settings.libraryCall;
    s = StepLibraryCallSettings{};
    s.libraryFile = file;
    s.procedureName = procedure;
    return s;
  }
  static std::vector<unsigned char> Pixels() {
    std::vector<unsigned char> pixels(4 * 4 * 3);
    NXR_GetImageData(App_CurrentImage(), pixels.data(), 4, 4);
    return pixels;
  }
  static void SetPixels(unsigned char first) {
    std::vector<unsigned char> pixels(4 * 4 * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(first + i);
    NXR_SetImageData(App_CurrentImage(), pixels.data(), 4, 4);
  }
  static float Numerical(int n) {
    float value = 0;
    int real = 0, decimals = 0;
    NumericalVariables_Get(n, &value, &real, &decimals);
    return value;
  }

  plat::Library* library = nullptr;
};

TEST_F(LibraryCallTest, InputsArePackedByTypeAndOutputsTakeTheirOwnSlot) {
  MakeProgram(1, kStepLibraryCall);
  StepLibraryCallSettings& s = Call(0, "Echo");
  s.inputCount = 2;
  s.inputListB[0] = 0, s.inputListA[0] = 4;  // string variable 4
  s.inputListB[1] = 1, s.inputListA[1] = 2;  // numerical variable 2
  s.outputCount = 3;
  s.outputListB[0] = 1, s.outputListA[0] = 3;
  s.outputListB[1] = 1, s.outputListA[1] = 9;
  s.outputListB[2] = 0, s.outputListA[2] = 5;  // string 2: the library wrote nothing there
  s.librarySetting = 1;
  Variables_SetStringVariableW(4, u"lot \u00DF7");
  Variables_SetNumericalVariable(2, 2.5f);
  Variables_SetStringVariable(5, "kept?");
  Run();
  EXPECT_THAT(BoxTexts(), IsEmpty());
  const LastCall& last = Last();
  EXPECT_EQ(last.calls, 1);
  EXPECT_EQ(std::string(last.firstString), "lot \xC3\x9F" "7");
  EXPECT_FLOAT_EQ(last.numericalInputs[0], 2.5f);
  EXPECT_EQ(last.width, 4);
  EXPECT_EQ(last.height, 4);
  EXPECT_EQ(last.bitsPerPixel, 24);
  EXPECT_EQ(last.inputCount, 2);
  EXPECT_EQ(last.outputCount, 3);
  EXPECT_EQ(last.stringLength, 256);
  EXPECT_EQ(last.display, 1);
  EXPECT_FLOAT_EQ(Numerical(3), 25.0f);  // slot 0
  EXPECT_FLOAT_EQ(Numerical(9), 0.0f);   // slot 1: no second numerical input
  EXPECT_EQ(StringVariables_Get(5), u"");
}

TEST_F(LibraryCallTest, TheImageComesBackChangedOnlyOnSuccess) {
  MakeProgram(1, kStepLibraryCall);
  Call(0, "InvertPixels");
  SetPixels(10);
  Run();
  std::vector<unsigned char> pixels = Pixels();
  EXPECT_EQ(pixels[0], 245);
  EXPECT_EQ(pixels[23], 255 - 33);

  StepLibraryCallSettings& s = Call(0, "FailWithFive");
  s.outputCount = 2;
  s.outputListB[0] = 1, s.outputListA[0] = 1;
  s.outputListB[1] = 0, s.outputListA[1] = 1;
  SetPixels(10);
  Variables_SetNumericalVariable(1, 4.0f);
  EXPECT_THAT(RunForBoxes(), ElementsAre(std::string("The following library file returned on error:\n") + kLibrary +
                                         ": FailWithFive "));
  EXPECT_EQ(Pixels()[0], 10);
  EXPECT_FLOAT_EQ(Numerical(1), 4.0f);
  EXPECT_EQ(StringVariables_Get(1), u"");
}

TEST_F(LibraryCallTest, AnUnterminatedStringIsCutAtItsLastByte) {
  MakeProgram(1, kStepLibraryCall);
  StepLibraryCallSettings& s = Call(0, "Unterminated");
  s.outputCount = 1;
  s.outputListB[0] = 0, s.outputListA[0] = 2;
  Run();
  EXPECT_EQ(StringVariables_Get(2), std::u16string(255, u'x'));
}

TEST_F(LibraryCallTest, BindingErrorsLeaveTheirStepsUnbound) {
  MakeProgram(4, kStepLibraryCall);
  Call(0, "Echo");
  Call(1, "NoSuchProcedure");
  Call(2, "InvertPixels");
  Call(3, "Echo");
  SetPixels(10);
  // A missing procedure unbinds its step alone.
  EXPECT_THAT(RunForBoxes(), ElementsAre("Instruction #2: The Procedure address was not found in the DLL."));
  EXPECT_EQ(Last().calls, 3);
  EXPECT_EQ(Pixels()[0], 245);

  // A library that does not load leaves that step and every later one unbound.
  Call(1, "Echo", In("absent.so"));
  EXPECT_THAT(RunForBoxes(), ElementsAre("Instruction #2: Error reading file " + In("absent.so") + " "));
  EXPECT_EQ(Last().calls, 4);
}

// A library name reaching a pipe would hold the loader, and every thread
// start of the program with it: a pipe, folder or device is a step error
// naming the file, and the run goes on to its end.
TEST_F(LibraryCallTest, ALibraryThatIsNoRegularFileIsAStepError) {
  MakeProgram(1, kStepLibraryCall);
  for (qntest::Hostile kind : {qntest::Hostile::kFifo, qntest::Hostile::kFolder, qntest::Hostile::kDevZeroLink}) {
    SCOPED_TRACE(qntest::HostileName(kind));
    const std::string path = In("libUser.so");
    ASSERT_TRUE(qntest::MakeHostile(path, kind));
    std::optional<qntest::PipeBlockGuard> guard;
    // Released well within the wait for the run's end.
    if (kind == qntest::Hostile::kFifo) guard.emplace(path, std::chrono::seconds(2));
    Call(0, "Echo", path);
    EXPECT_THAT(RunForBoxes(), ElementsAre("Instruction #1: Error reading file " + path + " "));
    if (guard) {
      EXPECT_FALSE(guard->Blocked()) << "the loader waited on the pipe";
    }
  }
  EXPECT_EQ(Last().calls, 0);
}

TEST_F(LibraryCallTest, LibrariesAreUnloadedWhenTheRunEnds) {
  MakeProgram(1, kStepLibraryCall);
  // A copy of its own, which only the run loads.
  const std::string copy = In("libCopy.so");
  ASSERT_TRUE(plat::WriteFile(copy, plat::ReadFile(plat::JoinPath(plat::ProgramFolder(), kLibrary)).value()));
  Call(0, "Echo", copy);
  Run();
  EXPECT_THAT(BoxTexts(), IsEmpty());
  // dlopen with RTLD_NOLOAD answers only for a library still loaded.
  EXPECT_EQ(dlopen(copy.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
}

}  // namespace
}  // namespace app
