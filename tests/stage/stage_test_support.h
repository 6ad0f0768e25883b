// Shared by the stage plug-in tests: host axis records, message boxes
// answered and recorded by the test driver's responder, a working folder
// holding a plug-in's settings file, and the image library the template
// plug-in's serial helpers need.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "nxr/lifecycle.h"
#include "platform/files.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "stage/stage_interface.h"

namespace stagetest {

// Records as the host lays them out; names from "XYZ...", 10 threads per
// inch, polarities +1, encoder 1e-7 m per count.
inline std::vector<StageAxisRecord> Axes() {
  std::vector<StageAxisRecord> axes(kStageMaxAxes);
  const char* names = "XYZABCDEFGHIJKLMNOPQ";
  for (int i = 0; i < kStageMaxAxes; ++i) {
    StageAxisRecord& r = axes[static_cast<size_t>(i)];
    r = StageAxisRecord{};
    r.name = names[i];
    r.motorized = 1;
    r.threadsPerInch = 10;
    r.motorPolarity = 1;
    r.hasEncoder = 1;
    r.encoderChannel = i;
    r.encoderResolution = 1e-7;
    r.encoderPolarity = 1;
    r.limitSwitches = 0;
  }
  return axes;
}

// Every box is answered OK and recorded; a test looks at those shown
// since its mark.
class Boxes {
 public:
  Boxes() {
    plat::InitWindowing();
    plat::test::EnableResponder(3000, [](const std::string& what) { ADD_FAILURE() << what; });
    for (int i = 0; i < 200; ++i) plat::test::Answer("messagebox", 1);
  }
  ~Boxes() { plat::test::DisableResponder(); }
  size_t Mark() const { return plat::test::Requests().size(); }
  std::vector<plat::ScriptedRequest> Since(size_t mark) const {
    auto all = plat::test::Requests();
    return std::vector<plat::ScriptedRequest>(all.begin() + static_cast<long>(std::min(mark, all.size())), all.end());
  }
  std::vector<std::string> TextsSince(size_t mark) const {
    std::vector<std::string> texts;
    for (const auto& r : Since(mark)) texts.push_back(r.text);
    return texts;
  }
};

// A fresh current directory for the duration of a test; the previous one
// comes back at the end.
class WorkingFolder {
 public:
  WorkingFolder() {
    previous_ = plat::CurrentDirectory();
    static int serial = 0;
    folder_ = std::filesystem::temp_directory_path() /
              ("qn_stage_cwd_" + std::to_string(getpid()) + "_" + std::to_string(++serial));
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
  }
  ~WorkingFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  void Remove(const std::string& name) const { std::filesystem::remove(folder_ / name); }

 private:
  std::string previous_;
  std::filesystem::path folder_;
};

inline void EnsureImageLibrary() {
  if (!NXR_IsLibraryInitialized()) {
    ASSERT_EQ(NXR_Initialize(), 0);
  }
}

// Lines joined with LF, as a settings file.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

}  // namespace stagetest
