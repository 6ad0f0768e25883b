/*
 * Checks how plat::LoadLibrary turns a library name into a file to load and how a failure is told.
 * A failed load or symbol lookup gives null, the tests then read the text from LastLibraryError,
 * and LoadLibrary can also store an error number through its second argument. One test follows the
 * whole path with a real probe library: load, look up, call, free.
 */
#include "platform/library.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include "../../support/hostile_files.h"
#include "platform/files.h"
#include "temp_folder.h"

TEST(LibraryNames, MapWindowsNamesToSharedObjects) {
  // "ijl15.DLL" loses its suffix in either case and becomes "libijl15.so"; a bare "bar" gains both
  // prefix and suffix. Names already in shared object form, such as "/opt/x/libz.so.1", stay as
  // they are.
  struct Case { const char* in; const char* out; };
  for (const Case& c : {Case{"XCLIBW64.dll", "libXCLIBW64.so"}, Case{"ijl15.DLL", "libijl15.so"},
                        Case{"libfoo.so", "libfoo.so"}, Case{"bar", "libbar.so"},
                        Case{"/opt/x/libz.so.1", "/opt/x/libz.so.1"}})
    EXPECT_EQ(plat::MapLibraryName(c.in), c.out) << c.in;
}

TEST(LibraryNames, MissingLibraryIsReportedByName) {
  EXPECT_EQ(plat::LoadLibrary("QnAbsentVendor.dll"), nullptr);
  std::string why = plat::LastLibraryError();
  EXPECT_NE(why.find("QnAbsentVendor.dll"), std::string::npos) << why;
  EXPECT_NE(why.find("libQnAbsentVendor.so"), std::string::npos) << why;
}

TEST(LibraryNames, WindowsNameLoadsFromTheProgramFolder) {
  plat::Library* probe = plat::LoadLibrary("QnProbe.dll");
  ASSERT_NE(probe, nullptr) << plat::LastLibraryError();
  using Add = int (*)(int, int);
  // The cast must match the probe's real signature, since a looked-up address carries no type to
  // check against.
  auto add = reinterpret_cast<Add>(plat::GetProcAddress(probe, "QnProbe_Add"));
  ASSERT_NE(add, nullptr) << plat::LastLibraryError();
  EXPECT_EQ(add(40, 2), 42);

  EXPECT_EQ(plat::GetProcAddress(probe, "QnProbe_Missing"), nullptr);
  EXPECT_NE(plat::LastLibraryError().find("QnProbe_Missing"), std::string::npos) << plat::LastLibraryError();
  // Freed last, because add points into the library's code and must not be called after this.
  plat::FreeLibrary(probe);
}

// The loader reads a library under a lock every thread start also takes, so
// a name reaching a pipe, folder or device is refused before it is loaded,
// with the check's error number for the caller's own message.
TEST(LibraryNames, WhatIsNoRegularFileIsRefusedBeforeLoading) {
  TempFolder tmp;
  for (qntest::Hostile kind : qntest::HostileKinds()) {
    SCOPED_TRACE(qntest::HostileName(kind));
    const std::string path = tmp / "libHostile.so";
    ASSERT_TRUE(qntest::MakeHostile(path, kind));
    // Made for the pipe alone, and held outside the if so that it still watches during the load
    // below.
    std::optional<qntest::PipeBlockGuard> guard;
    if (kind == qntest::Hostile::kFifo) guard.emplace(path);
    // No error number is -1, so a load that leaves code untouched fails the comparison below.
    int code = -1;
    EXPECT_EQ(plat::LoadLibrary(path, &code), nullptr);
    if (guard) {
      EXPECT_FALSE(guard->Blocked()) << "the loader waited on the pipe";
    }
    const int expected = kind == qntest::Hostile::kFolder      ? EISDIR
                         : kind == qntest::Hostile::kUnreadable ? EACCES
                                                                : EINVAL;
    EXPECT_EQ(code, expected);
    EXPECT_NE(plat::LastLibraryError().find(path), std::string::npos) << plat::LastLibraryError();
  }
  // A regular file that is no library: the loader's refusal.
  ASSERT_TRUE(plat::WriteFile(tmp / "libText.so", "not a library"));
  int code = -1;
  EXPECT_EQ(plat::LoadLibrary(tmp / "libText.so", &code), nullptr);
  EXPECT_EQ(code, ENOEXEC);
  // code still holds ENOEXEC here, so ENOENT shows that each failure stores its own number.
  EXPECT_EQ(plat::LoadLibrary("QnAbsentVendor.dll", &code), nullptr);
  EXPECT_EQ(code, ENOENT);
}
