/*
 * Compares a table of allowed folder dependencies, read from markdown, with the includes found in
 * a source tree. ReadFolderTable and ReadSources do the disk work and turn text into rows and
 * files; CheckFolderTable works on those results alone and returns its findings as text, the
 * table's own faults before those of the sources. Reachable follows the same rows without looking
 * at any source. The order of the rows carries meaning, since a row may use only folders listed
 * before it.
 */
#include "folder_table.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace structure {

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  // Starts after the leading bar. A cell is stored when its closing bar is met, so text after the
  // last bar is dropped: "| a | b |" gives " a " and " b ", blanks included.
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '|') {
      cells.push_back(cell);
      cell.clear();
    } else {
      cell += line[i];
    }
  }
  return cells;
}

std::vector<std::string> Names(const std::string& cell) {
  // Only lower-case letters, digits and underscores between backticks count as a name, so a plain
  // word such as "nothing" yields an empty list.
  static const std::regex name("`([a-z0-9_]+)`");
  std::vector<std::string> out;
  for (std::sregex_iterator it(cell.begin(), cell.end(), name), end; it != end; ++it) out.push_back((*it)[1]);
  return out;
}

// An include that climbs out of its own folder ("../cad/x.h") names the
// file it reaches as seen from app/ ("cad/x.h"); others stay as written.
std::string AsFromApp(const fs::path& file, const fs::path& root, const std::string& include) {
  if (include.rfind("../", 0) != 0 && include.rfind("./", 0) != 0) return include;
  // For app/settings/relative.h, "../display/hub.h" becomes "display/hub.h" and "./units.h"
  // becomes "settings/units.h".
  const fs::path reached = (file.parent_path() / include).lexically_normal();
  const fs::path fromApp = reached.lexically_relative((root / "app").lexically_normal());
  // From app/settings, "../../nxr/image.h" lands beside app/ and is returned as written; its first
  // part is then "..", which CheckFolderTable does not know as a folder.
  if (fromApp.empty() || *fromApp.begin() == "..") return include;  // outside app/
  return fromApp.generic_string();
}

}  // namespace

std::vector<FolderRow> ReadFolderTable(const fs::path& markdown, const std::string& heading) {
  std::istringstream in(ReadAll(markdown));
  std::vector<FolderRow> rows;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("#", 0) == 0) {
      // The next heading, of whatever level, ends the table. The wanted heading must equal its
      // whole line, trailing blanks included.
      if (inside) break;
      inside = line == heading;
      continue;
    }
    if (!inside || line.rfind("|", 0) != 0) continue;
    std::vector<std::string> cells = Cells(line);
    if (cells.size() < 3) continue;
    std::vector<std::string> folder = Names(cells[0]);
    if (folder.size() != 1) continue;  // the header and its rule
    std::vector<std::string> uses = Names(cells[1]);
    rows.push_back({folder[0], std::set<std::string>(uses.begin(), uses.end())});
  }
  return rows;
}

std::vector<SourceFile> ReadSources(const fs::path& root) {
  std::vector<SourceFile> files;
  // Quoted or angled: either form reaches a folder through app/ on the
  // include path.
  static const std::regex include(R"re(^\s*#\s*include\s*["<]([^">]+)[">])re");
  // Throws when root/app does not exist. The order of the entries is unspecified, so a caller that
  // compares results has to sort them.
  for (const auto& entry : fs::recursive_directory_iterator(root / "app")) {
    std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inc")) continue;
    SourceFile f;
    f.path = fs::relative(entry.path(), root).string();
    // The first part of the path below app/. For a file directly in app/ that part is the file's
    // own name, which the next test uses to leave it out.
    f.folder = fs::relative(entry.path(), root / "app").begin()->string();
    if (f.folder == entry.path().filename().string()) continue;  // app/CMakeLists and such
    std::istringstream in(ReadAll(entry.path()));
    for (std::string line; std::getline(in, line);) {
      // The sanitized regex is slow; most lines cannot match.
      if (line.find("include") == std::string::npos) continue;
      std::smatch m;
      // The pattern is anchored to the line's start, so an include behind comment slashes is not
      // picked up.
      if (std::regex_search(line, m, include)) f.includes.push_back(AsFromApp(entry.path(), root, m[1]));
    }
    files.push_back(f);
  }
  return files;
}

std::set<std::string> Reachable(const std::vector<FolderRow>& rows, const std::string& folder) {
  std::map<std::string, const FolderRow*> byName;
  // When a folder has two rows the first one wins, as in CheckFolderTable. The pointers refer into
  // the caller's rows.
  for (const FolderRow& r : rows) byName.emplace(r.folder, &r);
  std::set<std::string> seen;
  std::vector<std::string> todo{folder};
  while (!todo.empty()) {
    std::string f = todo.back();
    todo.pop_back();
    auto row = byName.find(f);
    if (row == byName.end()) continue;
    // A folder is queued only the first time it is seen, so the walk ends even when the rows form
    // a cycle; the start folder is never added.
    for (const std::string& u : row->second->mayUse)
      if (u != folder && seen.insert(u).second) todo.push_back(u);
  }
  return seen;
}

std::vector<std::string> CheckFolderTable(const std::vector<FolderRow>& rows, const std::vector<SourceFile>& files) {
  std::vector<std::string> out;
  std::map<std::string, size_t> position;
  for (size_t i = 0; i < rows.size(); ++i)
    if (!position.emplace(rows[i].folder, i).second) out.push_back("folder " + rows[i].folder + " has two rows");

  for (size_t i = 0; i < rows.size(); ++i)
    for (const std::string& u : rows[i].mayUse) {
      // Only an earlier row may be used. The comparison includes equality, so a row that names
      // itself is reported too.
      auto at = position.find(u);
      if (at == position.end())
        out.push_back("row " + rows[i].folder + " names " + u + ", which has no row");
      else if (at->second >= i)
        out.push_back("row " + rows[i].folder + " uses " + u + ", which is not below it");
    }

  // Cycles: a depth-first walk reports each edge that closes one, with the
  // path it closes.
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  // Held in a std::function so that the lambda can call itself by name.
  std::function<void(const std::string&)> visit = [&](const std::string& f) {
    state[f] = 1;
    path.push_back(f);
    auto at = position.find(f);
    if (at != position.end())
      for (const std::string& u : rows[at->second].mayUse) {
        // A name without a row has been reported above and leads nowhere.
        if (!position.count(u)) continue;
        // The folder is still on the current path, so this edge closes a cycle. With settings
        // using display and display using settings, the path is cut from settings onwards and
        // gives "settings -> display -> settings".
        if (state[u] == 1) {
          std::string cycle = "cycle:";
          for (auto it = std::find(path.begin(), path.end(), u); it != path.end(); ++it) cycle += " " + *it + " ->";
          out.push_back(cycle + " " + u);
        } else if (state[u] == 0) {
          visit(u);
        }
      }
    path.pop_back();
    state[f] = 2;
  };
  // Starts from every row not yet visited, so groups of folders that no other row leads to are
  // walked as well.
  for (const FolderRow& r : rows)
    if (state[r.folder] == 0) visit(r.folder);

  // Folders with files but no row belong here too, so including from one is still checked against
  // the table.
  std::set<std::string> folders;
  for (const FolderRow& r : rows) folders.insert(r.folder);
  for (const SourceFile& f : files) folders.insert(f.folder);

  std::set<std::string> unplaced;
  for (const SourceFile& f : files) {
    auto own = position.find(f.folder);
    if (own == position.end()) {
      // Reported once per folder, however many files it has; the includes of those files are not
      // checked, as there is no row to hold them to.
      if (unplaced.insert(f.folder).second) out.push_back("folder " + f.folder + " has no row");
      continue;
    }
    for (const std::string& inc : f.includes) {
      size_t slash = inc.find('/');
      if (slash == std::string::npos) continue;  // a file beside it
      std::string top = inc.substr(0, slash);
      if (top == f.folder || !folders.count(top)) continue;  // its own, or outside app/
      if (!rows[own->second].mayUse.count(top))
        out.push_back(f.path + " includes " + inc + ", and " + f.folder + " may not use " + top);
    }
  }
  return out;
}

}  // namespace structure
