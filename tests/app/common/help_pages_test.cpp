// The help pages as the build installs them beside the program: every
// link and source resolves to a page (and an anchor) of the help folder,
// nothing is fetched from elsewhere, every page can be reached from the
// start page, and none calls a feature not available.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/help.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Matches(const std::string& text, const std::regex& pattern, int group) {
  std::vector<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) out.push_back((*it)[group]);
  return out;
}

// The references of a page: href and src attributes, and url() in styles.
std::vector<std::string> References(const std::string& text) {
  std::vector<std::string> out = Matches(text, std::regex(R"re(\b(?:href|src)\s*=\s*"([^"]*)")re"), 1);
  for (const std::string& u : Matches(text, std::regex(R"re(url\(\s*['"]?([^'")]*))re"), 1)) out.push_back(u);
  return out;
}

std::set<std::string> Anchors(const std::string& text) {
  std::vector<std::string> ids = Matches(text, std::regex(R"re(\bid\s*=\s*"([^"]*)")re"), 1);
  return {ids.begin(), ids.end()};
}

// Empty when the reference stays inside the help folder, else why not.
std::string OutsideReason(const std::string& reference) {
  if (std::regex_search(reference, std::regex(R"(^[A-Za-z][A-Za-z0-9+.-]*:)"))) return "has a scheme";
  if (reference.rfind('/', 0) == 0) return "is absolute";
  if (reference.find("..") != std::string::npos) return "climbs out";
  if (reference.find('\\') != std::string::npos) return "has a backslash";
  return {};
}

// The shipped files are those of the source folder (a build folder may
// still hold a page that was removed since); their text is read from the
// installed copies, which the program opens.
class HelpPages : public ::testing::Test {
 protected:
  void SetUp() override {
    source = fs::path(QN_SOURCE_DIR) / "app" / "install" / "Help";
    folder = fs::read_symlink("/proc/self/exe").parent_path() / "Help";
    ASSERT_TRUE(fs::is_directory(source)) << source;
    ASSERT_TRUE(fs::is_directory(folder)) << folder << " was not installed";
    for (const auto& entry : fs::directory_iterator(source)) {
      const std::string name = entry.path().filename().string();
      const std::string extension = entry.path().extension().string();
      if (extension == ".html") pages[name] = ReadAll(folder / name);
      if (extension == ".html" || extension == ".css") documents[name] = ReadAll(folder / name);
    }
  }
  fs::path source, folder;
  std::map<std::string, std::string> pages;      // file name -> text
  std::map<std::string, std::string> documents;  // the pages and the style sheets
};

TEST_F(HelpPages, TheBuildInstallsEveryShippedFile) {
  for (const auto& entry : fs::directory_iterator(source)) {
    const fs::path installed = folder / entry.path().filename();
    ASSERT_TRUE(fs::exists(installed)) << installed;
    EXPECT_TRUE(ReadAll(installed) == ReadAll(entry.path())) << installed << " is stale";
  }
  EXPECT_TRUE(pages.count(kHelpStartPage));
}

TEST_F(HelpPages, EveryReferenceResolvesInsideTheHelpFolder) {
  for (const auto& [name, text] : documents) {
    for (const std::string& reference : References(text)) {
      const std::string why = OutsideReason(reference);
      if (!why.empty()) {
        ADD_FAILURE() << name << ": \"" << reference << "\" " << why;
        continue;
      }
      const size_t hash = reference.find('#');
      const std::string file = hash == std::string::npos ? reference : reference.substr(0, hash);
      const std::string target = file.empty() ? name : file;
      if (!fs::is_regular_file(folder / target)) {
        ADD_FAILURE() << name << ": \"" << reference << "\" names no file of the help folder";
        continue;
      }
      if (hash == std::string::npos) continue;
      const std::string anchor = reference.substr(hash + 1);
      auto page = pages.find(target);
      EXPECT_TRUE(page != pages.end() && Anchors(page->second).count(anchor))
          << name << ": \"" << reference << "\" names no anchor of " << target;
    }
  }
}

TEST_F(HelpPages, EveryPageIsReachableFromTheStartPage) {
  std::set<std::string> reached{kHelpStartPage};
  std::deque<std::string> queue{kHelpStartPage};
  while (!queue.empty()) {
    const std::string name = queue.front();
    queue.pop_front();
    auto page = pages.find(name);
    if (page == pages.end()) continue;
    for (const std::string& reference : References(page->second)) {
      const std::string file = reference.substr(0, reference.find('#'));
      if (!file.empty() && pages.count(file) && reached.insert(file).second) queue.push_back(file);
    }
  }
  for (const auto& entry : pages) EXPECT_TRUE(reached.count(entry.first)) << entry.first << " is not linked";
  EXPECT_GT(pages.size(), 1u);
}

// Every command and step kind is built: a page that still calls one "not
// available", or greys it out, tells the user not to look for it.
TEST_F(HelpPages, NoPageCallsAFeatureNotAvailable) {
  const std::regex unavailable(R"re(not\s+available|not\s+yet|class\s*=\s*"na")re", std::regex::icase);
  for (const auto& [name, text] : pages) {
    // The remote channel's own reply, quoted as it is sent, is no such word.
    const std::string said = std::regex_replace(text, std::regex(R"re("Not\s+available\.")re"), "");
    std::smatch found;
    EXPECT_FALSE(std::regex_search(said, found, unavailable))
        << name << ": \"" << said.substr(static_cast<size_t>(std::max<std::ptrdiff_t>(0, found.position(0) - 60)), 120)
        << "\"";
  }
}

}  // namespace
}  // namespace app
