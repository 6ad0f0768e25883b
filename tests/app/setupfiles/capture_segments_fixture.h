// What the tests of the motion-and-capture and the auto-focus-and-smart-
// camera segments share: a main window with the message-box service and a
// program folder of their own, the segment's lines written as text, and a
// reader over lines made up from them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "platform/messages.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "setupfiles/line_table.h"

namespace app::setuptest {

namespace fs = std::filesystem;

inline plat::LResult SegmentMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  return plat::DefWindowProc(w, m, wp, lp);
}

// The lines a table writes, without their CR LF.
inline std::vector<std::string> WrittenLines(const SetupLines& table) {
  SetupWriter out;
  SetupFile_WriteLines(table, out);
  std::vector<std::string> lines;
  const std::string& bytes = out.Bytes();
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t end = bytes.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The index of the first line that starts with `label` (-1 when none).
inline int IndexOf(const std::vector<std::string>& lines, const std::string& label) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(label, 0) == 0) return static_cast<int>(i);
  return -1;
}

// Line by line, so that a failure names the line.
inline void ExpectSameLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  EXPECT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size() && i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << "line " << i;
}

inline std::string Real(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

class SegmentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    plat::WindowClass cls;
    cls.name = "SetupSegmentTestMain";
    cls.proc = &SegmentMainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    root = fs::temp_directory_path() / ("qnsetseg_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "SetupSegmentTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 800,
                                600, nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
  }
  void TearDown() override {
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    plat::test::Pump();
    plat::test::DisableResponder();
    fs::remove_all(root);
  }
  // Reads `lines` as the body of a file of `version`; `atEnd` tells whether
  // every line was taken.
  SetupReadResult Read(const SetupLines& table, const std::vector<std::string>& lines, double version,
                       bool* atEnd = nullptr) {
    const std::string bytes = Joined(lines);
    SetupReader in(bytes, SetupReadContext{version, main, "test.set"});
    const SetupReadResult result = SetupFile_ReadLines(table, in);
    if (atEnd) *atEnd = in.AtEnd();
    return result;
  }
  static std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") texts.push_back(r.text);
    return texts;
  }

  fs::path root;
  plat::Window* main = nullptr;
};

}  // namespace app::setuptest
