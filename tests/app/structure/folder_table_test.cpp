// The folder-table checker on small trees written for each case: an
// undeclared include, a row naming a folder without a row, a folder without
// a row, a cycle, and a clean tree that includes outside app/.
#include "folder_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;
using structure::CheckFolderTable;
using structure::ReadFolderTable;
using structure::ReadSources;

namespace {

// One case's input: Check writes it to disk and runs the real readers over it.
struct Tree {
  std::string table;                                // rows under "## Folders"
  std::vector<std::pair<std::string, std::string>> files;  // path below app/, text
};

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a reader opens the file.
  std::ofstream(p, std::ios::binary) << text;
}

// Builds the tree in a folder named after the case, runs both readers and the checker, and removes
// it again. Clearing the folder first matters, since a source file left by an interrupted run
// would be read as part of this case.
std::vector<std::string> Check(const std::string& name, const Tree& t) {
  fs::path root = fs::path(::testing::TempDir()) / ("folder_table_" + name);
  fs::remove_all(root);
  Write(root / "docs.md", "# Notes\n\n## Folders\n\n| folder | may use | why |\n|---|---|---|\n" + t.table +
                              "\n## Next\n\n| `ignored` | `common` | not the table |\n");
  for (const auto& [path, text] : t.files) Write(root / "app" / path, text);
  std::vector<std::string> errors = CheckFolderTable(ReadFolderTable(root / "docs.md", "## Folders"), ReadSources(root));
  // Source files are read in no fixed order, so the messages are sorted; expected lists must
  // therefore be written in sorted order.
  std::sort(errors.begin(), errors.end());
  fs::remove_all(root);
  return errors;
}

// Each row uses only rows above it, so the table by itself gives no message and cases can append a
// row to it.
const std::string kRows =
    "| `common` | nothing | the services |\n"
    "| `settings` | `common` | the records |\n"
    "| `display` | `common` `settings` | the image on screen |\n";

// Sources that agree with kRows: includes of a file's own folder, allowed ones, one with blanks
// around the hash sign, and some from platform/ and nxr/, which are not folders of app/.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"common/log.h", "#pragma once\n#include <string>\n#include \"platform/sys/sys.h\"\n"},
    {"settings/units.cpp", "#include \"settings/units.h\"\n#include \"common/log.h\"\n"},
    {"display/hub.cpp", "#include \"display/hub.h\"\n  #  include \"settings/units.h\"\n#include \"nxr/image.h\"\n"}};

}  // namespace

TEST(FolderTable, ReadsTheRowsInTheirOrder) {
  fs::path doc = fs::path(::testing::TempDir()) / "folder_table_rows.md";
  Write(doc, "## Folders\n| folder | may use | why |\n|---|---|---|\n" + kRows + "\ntext\n## Other\n| `x` | `y` | z |\n");
  std::vector<structure::FolderRow> rows = ReadFolderTable(doc, "## Folders");
  // Removed before the checks, so a fatal failure does not leave the file behind.
  fs::remove(doc);
  // Three rows: the header, its rule and the row under the other heading are all left out.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].folder, "common");
  EXPECT_TRUE(rows[0].mayUse.empty());
  EXPECT_EQ(rows[2].folder, "display");
  EXPECT_EQ(rows[2].mayUse, (std::set<std::string>{"common", "settings"}));
}

TEST(FolderTable, ReportsWhatTheTableDoesNotAllow) {
  struct Case {
    const char* name;
    Tree tree;
    std::vector<std::string> errors;
  };
  // Works on a copy of kFiles, so the files one case adds do not show up in another.
  auto with = [](std::vector<std::pair<std::string, std::string>> extra) {
    std::vector<std::pair<std::string, std::string>> files = kFiles;
    files.insert(files.end(), extra.begin(), extra.end());
    return files;
  };
  // Where a case looks as if it should say more: "./units.h" stays in its own folder and
  // "../../nxr/image.h" leaves app/, so neither is reported; the two files in extra share one
  // message; and the cycle gives two, because settings is row 1 and uses display in row 2, which
  // breaks the order as well as closing the loop.
  const std::vector<Case> cases = {
      {"clean", {kRows, kFiles}, {}},
      {"undeclared_include",
       {kRows, with({{"settings/dialogs.cpp", "#include \"display/hub.h\"\n#include \"common/log.h\"\n"}})},
       {"app/settings/dialogs.cpp includes display/hub.h, and settings may not use display"}},
      // Every way of writing an include counts, in every kind of source.
      {"undeclared_include_forms",
       {kRows, with({{"settings/angled.cpp", "#include <display/hub.h>\n"},
                     {"settings/relative.h", "#include \"../display/hub.h\"\n#include \"./units.h\"\n"},
                     {"settings/rows.inc", "#include \"display/hub.h\"\n"},
                     {"settings/outside.cpp", "#include \"../../nxr/image.h\"\n#include <vector>\n"}})},
       {"app/settings/angled.cpp includes display/hub.h, and settings may not use display",
        "app/settings/relative.h includes display/hub.h, and settings may not use display",
        "app/settings/rows.inc includes display/hub.h, and settings may not use display"}},
      {"row_names_a_folder_without_row",
       {kRows + "| `cad` | `common` `drawing` | the overlay |\n", kFiles},
       {"row cad names drawing, which has no row"}},
      {"folder_without_row",
       {kRows, with({{"extra/a.cpp", "#include \"common/log.h\"\n"}, {"extra/b.cpp", ""}})},
       {"folder extra has no row"}},
      {"cycle",
       {"| `common` | nothing | s |\n| `settings` | `common` `display` | r |\n| `display` | `settings` | i |\n", kFiles},
       {"cycle: settings -> display -> settings", "row settings uses display, which is not below it"}},
      {"two_rows",
       {kRows + "| `common` | nothing | again |\n", kFiles},
       {"folder common has two rows"}},
  };
  // Whole lists are compared, so an extra message fails a case just as a missing one does. The
  // name serves as the temporary folder's suffix too and has to be unique.
  for (const Case& c : cases) EXPECT_EQ(Check(c.name, c.tree), c.errors) << c.name;
}
