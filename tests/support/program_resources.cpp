// Every test executable of the program starts as the program does: its
// templates, menus and accelerators are registered before the first test
// (a global test environment). CMake links this file into each executable
// that links the program library, so the library is also among what the
// executable needs whatever the linker's as-needed default.
#include <gtest/gtest.h>

#include "frame/resources.h"

namespace {

class ProgramResources : public ::testing::Environment {
 public:
  void SetUp() override { app::App_RegisterResources(); }
};

[[maybe_unused]] ::testing::Environment* const kProgramResources =
    ::testing::AddGlobalTestEnvironment(new ProgramResources);

}  // namespace
