/*
 * Checks child processes from start to end: Process::Start takes an argument list and an optional
 * working folder, and Wait gives the exit code or the signal that ended the child. Small system
 * programs serve as children, and their exit codes carry the answer back.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "platform/files.h"
#include "platform/user.h"
#include "temp_folder.h"

namespace {

TEST(Process, ArgumentsArriveVerbatimWithoutAShell) {
  // Spaces, quotes and shell characters must reach the program unchanged.
  const std::string odd = "a b; 'c' \"d\" $HOME *";
  // test exits with 0 when the strings on both sides of "=" are equal. Splitting at the blanks
  // would hand it too many arguments and give another code.
  auto started = plat::Process::Start({"test", odd, "=", odd});
  ASSERT_TRUE(started.ok()) << started.error();
  auto status = started->Wait(10000);
  ASSERT_TRUE(status.ok()) << status.error();
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);

  auto failing = plat::Process::Start({"/bin/false"});
  ASSERT_TRUE(failing.ok()) << failing.error();
  auto failed = failing->Wait(10000);
  ASSERT_TRUE(failed.ok());
  EXPECT_EQ(failed->code, 1);
}

TEST(Process, WorkingFolder) {
  TempFolder tmp;
  ASSERT_TRUE(plat::WriteFile(tmp / "marker", "x"));
  // The relative name is looked up from the child's own working folder, so code 0 shows that Start
  // set it.
  auto p = plat::Process::Start({"test", "-f", "marker"}, tmp.path());
  ASSERT_TRUE(p.ok()) << p.error();
  auto status = p->Wait(10000);
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status->code, 0);
}

TEST(Process, WaitTimesOutThenKillIsReported) {
  auto p = plat::Process::Start({"sleep", "30"});
  ASSERT_TRUE(p.ok()) << p.error();
  // A time-out is an error of this Wait only: the child runs on, and the same object can still
  // kill it and wait again.
  auto early = p->Wait(50);
  EXPECT_FALSE(early.ok());
  EXPECT_NE(early.error().find("still running"), std::string::npos) << early.error();
  ASSERT_TRUE(p->Kill());
  auto status = p->Wait(10000);
  ASSERT_TRUE(status.ok()) << status.error();
  // A child ended by a signal has no exit code, so exited is false and signal tells the cause.
  EXPECT_FALSE(status->exited);
  EXPECT_EQ(status->signal, SIGKILL);
  EXPECT_FALSE(p->Wait(0).ok());  // nothing left to wait for
}

TEST(Process, MissingProgramIsReportedByName) {
  // One name is a path and the other is searched for in PATH; both must fail in Start itself, not
  // as an exit code later.
  for (const char* name : {"/nonexistent/qn-no-such-program", "qn-no-such-program"}) {
    auto p = plat::Process::Start({name, "arg"});
    ASSERT_FALSE(p.ok()) << name;
    EXPECT_NE(p.error().find(name), std::string::npos) << p.error();
  }
  EXPECT_FALSE(plat::Process::Start({}).ok());
}

TEST(User, NameIsKnown) { EXPECT_FALSE(plat::UserName().empty()); }

}  // namespace
