#include "platform/library.h"

#include <gtest/gtest.h>

TEST(LibraryNames, MapWindowsNamesToSharedObjects) {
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
  auto add = reinterpret_cast<Add>(plat::GetProcAddress(probe, "QnProbe_Add"));
  ASSERT_NE(add, nullptr) << plat::LastLibraryError();
  EXPECT_EQ(add(40, 2), 42);

  EXPECT_EQ(plat::GetProcAddress(probe, "QnProbe_Missing"), nullptr);
  EXPECT_NE(plat::LastLibraryError().find("QnProbe_Missing"), std::string::npos) << plat::LastLibraryError();
  plat::FreeLibrary(probe);
}
