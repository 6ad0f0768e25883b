// The program's folder table: each folder of app/ declares, in
// docs/architecture.md, the other folders it may include. The checker reads
// that table and a source tree and says, in one line each, every include the
// table does not allow, every row naming a folder without a row of its own,
// every folder without a row, and every cycle among the rows.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace structure {

// A file's whole text (empty when it cannot be read).
std::string ReadAll(const std::filesystem::path& path);

struct FolderRow {
  std::string folder;
  std::set<std::string> mayUse;
};

// The rows of the table under `heading` of a markdown file, in their order:
// "| `folder` | `a` `b` | why |", or "nothing" in the middle cell.
std::vector<FolderRow> ReadFolderTable(const std::filesystem::path& markdown, const std::string& heading);

struct SourceFile {
  std::string folder;  // below app/
  std::string path;    // relative to the tree's root
  std::vector<std::string> includes;  // as seen from app/ ("../cad/x.h" from a folder is "cad/x.h")
};

// Every .h, .cpp and .inc under root/app with its includes, quoted or angled.
std::vector<SourceFile> ReadSources(const std::filesystem::path& root);

// What the table and the sources break, one line each; empty when they agree.
// An include counts as a folder's when its first part names a folder of app/
// (one with a row or with files); others (platform/, nxr/, ...) are outside.
std::vector<std::string> CheckFolderTable(const std::vector<FolderRow>& rows, const std::vector<SourceFile>& files);

// The folders `folder` reaches through the table, itself excluded.
std::set<std::string> Reachable(const std::vector<FolderRow>& rows, const std::string& folder);

}  // namespace structure
