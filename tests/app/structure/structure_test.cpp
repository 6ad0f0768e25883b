// The program's structure: every include of another folder is one that
// folder's row in docs/architecture.md declares and the rows form no cycle,
// every menu command and accelerator reaches a
// command row, ids and private messages are unique, and no placeholder
// body stands in the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/commands.h"
#include "common/messages.h"
#include "folder_table.h"
#include "frame/hooks.h"
#include "frame/resources.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = QN_SOURCE_DIR;
using structure::ReadAll;

const char kFolderTable[] = "## Layers of the program";

std::vector<structure::FolderRow> FolderTable() {
  return structure::ReadFolderTable(kSource / "docs/architecture.md", kFolderTable);
}

std::vector<structure::SourceFile> ProgramSources() { return structure::ReadSources(kSource); }

// Pairs of rows whose id ranges overlap.
std::vector<std::string> OverlappingRows(const std::vector<app::CommandRow>& rows) {
  std::vector<std::string> out;
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = i + 1; j < rows.size(); ++j)
      if (rows[i].first <= rows[j].last && rows[j].first <= rows[i].last)
        out.push_back(std::to_string(rows[i].first) + " and " + std::to_string(rows[j].first));
  return out;
}

// Keys (flags and key) bound twice.
std::vector<std::string> DuplicateAccelerators(const std::vector<plat::AccelEntry>& entries) {
  std::vector<std::string> out;
  std::set<std::pair<unsigned, unsigned>> seen;
  for (const plat::AccelEntry& e : entries)
    if (!seen.insert({e.flags, e.key}).second) out.push_back("key " + std::to_string(e.key));
  return out;
}

std::vector<unsigned> Duplicates(std::vector<unsigned> values) {
  std::sort(values.begin(), values.end());
  std::vector<unsigned> out;
  for (size_t i = 1; i < values.size(); ++i)
    if (values[i] == values[i - 1]) out.push_back(values[i]);
  return out;
}

void MenuCommands(const std::vector<app::MenuNode>& nodes, std::vector<unsigned>* ids) {
  for (const app::MenuNode& n : nodes) {
    if (n.id) ids->push_back(n.id);
    MenuCommands(n.items, ids);
  }
}

}  // namespace

// Every include of another folder is one its row declares, and the rows,
// read bottom-up, form no cycle: a folder can be understood from the ones
// below it.
TEST(ProgramStructure, EveryIncludeIsDeclaredAndTheFoldersHaveNoCycle) {
  const std::vector<structure::FolderRow> rows = FolderTable();
  ASSERT_FALSE(rows.empty()) << "no folder table in docs/architecture.md";
  EXPECT_EQ(rows.front().folder, "common");
  EXPECT_TRUE(rows.front().mayUse.empty()) << "common uses nothing";
  EXPECT_EQ(rows.back().folder, "frame") << "the frame is the top, alone";
  for (const std::string& v : structure::CheckFolderTable(rows, ProgramSources())) ADD_FAILURE() << v;
}

// The step kinds sit above the runtime that runs them: the Program Toolbox
// reaches them only through what they register.
TEST(ProgramStructure, TheRuntimeReachesNoStepKind) {
  const std::vector<structure::FolderRow> rows = FolderTable();
  const std::set<std::string> below = structure::Reachable(rows, "runtime");
  ASSERT_TRUE(below.count("common"));
  for (const char* steps : {"measstep", "imagesteps", "generalsteps"}) {
    EXPECT_FALSE(below.count(steps)) << steps;
    EXPECT_TRUE(structure::Reachable(rows, steps).count("runtime")) << steps;
  }
}

TEST(ProgramStructure, EveryMenuCommandAndAcceleratorHasOneRow) {
  app::App_RegisterHooks();
  std::vector<unsigned> menu;
  MenuCommands(app::App_MenuLayout(), &menu);
  ASSERT_GT(menu.size(), 100u);
  for (unsigned id : menu) EXPECT_NE(app::App_FindCommandRow(id), nullptr) << "menu command " << id;
  for (const plat::AccelEntry& e : app::App_StandardAccelerators())
    EXPECT_NE(app::App_FindCommandRow(e.command), nullptr) << "accelerator command " << e.command;
}

// Rows of start-up, the frame's included, never overlap, so the order in
// which the folders register them decides no command; registering again
// adds none.
TEST(ProgramStructure, IdsAcceleratorsAndPrivateMessagesAreUnique) {
  app::App_RegisterHooks();
  const size_t registered = app::App_CommandRows().size();
  app::App_RegisterHooks();
  EXPECT_EQ(app::App_CommandRows().size(), registered);
  EXPECT_EQ(OverlappingRows(app::App_CommandRows()), std::vector<std::string>{});
  EXPECT_EQ(DuplicateAccelerators(app::App_StandardAccelerators()), std::vector<std::string>{});
  EXPECT_EQ(Duplicates({std::begin(app::kPrivateMessages), std::end(app::kPrivateMessages)}), std::vector<unsigned>{});

  // Fed violations, the checks report them.
  std::vector<app::CommandRow> rows = {{10, 20, {}, {}}, {20, 20, {}, {}}, {30, 30, {}, {}}};
  EXPECT_EQ(OverlappingRows(rows), std::vector<std::string>{"10 and 20"});
  EXPECT_EQ(DuplicateAccelerators({{0, 17, 1}, {1, 17, 2}, {0, 17, 3}}), std::vector<std::string>{"key 17"});
  EXPECT_EQ(Duplicates({1028, 1029, 1028}), std::vector<unsigned>{1028});
}

namespace {

// The folders whose registration functions ("X_Register();") `text` calls,
// in the order of the calls, each named by `owners` (function to folder),
// or by the function where no folder declares it.
std::vector<std::string> FoldersRegistered(const std::string& text, const std::map<std::string, std::string>& owners) {
  const std::regex call(R"(\b(\w+_Register)\(\);)");
  std::vector<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
    const auto owner = owners.find((*it)[1].str());
    out.push_back(owner == owners.end() ? (*it)[1].str() : owner->second);
  }
  return out;
}

}  // namespace

// Start-up calls every folder's registration function once, in the order of
// the folder table, the frame's last; the tests' environment calls the same
// but the frame's. A folder left out would lose its menu commands and hooks.
TEST(ProgramStructure, StartUpRegistersEveryFolderInTheTablesOrder) {
  const std::regex declaration(R"(\bvoid (\w+_Register)\(\);)");
  std::map<std::string, std::string> owners;
  std::vector<std::string> folders;
  for (const structure::FolderRow& row : FolderTable()) {
    const std::string header = ReadAll(kSource / "app" / row.folder / "register.h");
    std::smatch m;
    if (!std::regex_search(header, m, declaration)) continue;
    owners[m[1].str()] = row.folder;
    folders.push_back(row.folder);
  }
  ASSERT_GT(folders.size(), 20u);
  ASSERT_EQ(folders.back(), "frame");
  EXPECT_EQ(FoldersRegistered(ReadAll(kSource / "app/frame/hooks.cpp"), owners), folders);
  folders.pop_back();
  EXPECT_EQ(FoldersRegistered(ReadAll(kSource / "tests/support/program_resources.cpp"), owners), folders);

  // Fed calls out of order and one no folder declares, the check names them.
  EXPECT_EQ(FoldersRegistered("  B_Register();\n  app::A_Register();\n  C_RegisterX();\n  D_Register();\n",
                              {{"A_Register", "a"}, {"B_Register", "b"}}),
            (std::vector<std::string>{"b", "a", "D_Register"}));
}

// Every call lands in the subsystem that owns it: no body stands in for an
// owner not yet built.
TEST(ProgramStructure, NoPlaceholderStandsInTheProgram) {
  const std::vector<structure::SourceFile> sources = ProgramSources();
  ASSERT_GT(sources.size(), 100u) << "the scan found no program sources";
  for (const structure::SourceFile& f : sources)
    EXPECT_EQ(ReadAll(kSource / f.path).find("// placeholder:"), std::string::npos) << f.path << " holds a placeholder";
}

namespace {

// Namespace-scope initialisers ("path: kName") that register a dialog
// template, a menu template or an accelerator table: they run only when
// the program library is loaded, which a test's linker may skip.
std::vector<std::string> TemplatesRegisteredOnLoad(const std::vector<std::pair<std::string, std::string>>& files) {
  const std::regex start(R"(^(\[\[maybe_unused\]\]\s+)?(static\s+)?(const\s+)?[\w:<>]+\s+(k\w+)\s*=)");
  const std::regex registers(R"(\b(RegisterDialogTemplate|RegisterMenuTemplate|RegisterAcceleratorTable|ProgTbxMeas_RegisterPage)\s*\()");
  std::vector<std::string> out;
  for (const auto& [path, text] : files) {
    std::istringstream in(text);
    std::string name, body;
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      const bool maybeStart = line.find('=') != std::string::npos &&
                              (line.find(" k") != std::string::npos || line.find("\tk") != std::string::npos);
      if (name.empty() && maybeStart && std::regex_search(line, m, start)) name = m[4], body.clear();
      if (name.empty()) continue;
      body += line + "\n";
      // An initialiser ends with its line's semicolon, a lambda's with "}();".
      const bool lambda = body.find("= [] {") != std::string::npos || body.find("=[]{") != std::string::npos;
      if (lambda ? line == "}();" : line.find(';') != std::string::npos) {
        if (std::regex_search(body, registers)) out.push_back(path + ": " + name);
        name.clear();
      }
    }
  }
  return out;
}

// Functions "X_Register...Templates" that the program defines but never
// calls: their dialogs would not open.
std::vector<std::string> TemplateRegistrationsNotCalled(const std::vector<std::pair<std::string, std::string>>& files) {
  const std::regex definition(R"(^void (\w+_Register\w*Templates)\(\) \{)");
  std::vector<std::string> defined, out;
  for (const auto& [path, text] : files) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (line.rfind("void ", 0) == 0 && std::regex_search(line, m, definition)) defined.push_back(m[1]);
    }
  }
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (const std::string& f : defined) {
    bool called = false;
    for (const auto& [path, text] : files) {
      for (size_t at = text.find(f + "();"); at != std::string::npos && !called; at = text.find(f + "();", at + 1)) {
        const size_t lineStart = text.rfind('\n', at) + 1;  // npos + 1 is 0
        called = (at == 0 || !word(text[at - 1])) && text.compare(lineStart, 5, "void ") != 0;
      }
      if (called) break;
    }
    if (!called) out.push_back(f);
  }
  return out;
}

// Namespace-scope initialisers ("path: kName") that register with another
// module while the program loads: an immediately invoked lambda that calls a
// registration, or an initialiser that is a registration call. Their order
// would be the link order and a test executable would get them whether it
// wants them or not; each folder registers from its register.cpp instead.
// State set up by a lambda, a table of lambdas and a table built from a
// function are no registrations.
std::vector<std::string> RegistrationsOnLoad(const std::vector<std::pair<std::string, std::string>>& files) {
  const std::regex start(R"(^(\[\[maybe_unused\]\]\s+)?(static\s+)?(const\s+)?[\w:<>]+\s+(\w+)\s*=\s*(.*)$)");
  const std::regex call(R"(\b(\w+_(Register|Set|Add)\w*|(\w+::)?Register\w*)\s*\()");
  std::vector<std::string> out;
  for (const auto& [path, text] : files) {
    std::istringstream in(text);
    std::string name, initialiser, body;
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (name.empty()) {
        if (line.find('=') == std::string::npos || !std::regex_search(line, m, start)) continue;
        name = m[4], initialiser = m[5], body.clear();
      } else if (initialiser.empty()) {
        // "= " at the end of the line: the initialiser is the next one.
        initialiser = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
      }
      body += line + "\n";
      const bool lambda = initialiser.rfind("[] {", 0) == 0 || initialiser.rfind("[]{", 0) == 0;
      const bool ends = lambda ? line.size() >= 4 && line.compare(line.size() - 4, 4, "}();") == 0
                               : line.find(';') != std::string::npos;
      if (!ends) continue;
      // A lambda run at load registers when it calls a registration; any
      // other initialiser when it is one.
      std::smatch first;
      const bool registering = lambda ? std::regex_search(body, call)
                                      : std::regex_search(initialiser, first, call) && first.position(0) == 0;
      if (registering) out.push_back(path + ": " + name);
      name.clear();
    }
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> ProgramFileTexts() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const structure::SourceFile& f : ProgramSources())
    if (f.path.size() > 4 && f.path.compare(f.path.size() - 4, 4, ".cpp") == 0)
      files.emplace_back(f.path, ReadAll(kSource / f.path));
  return files;
}

}  // namespace

// Templates are registered by start-up (App_RegisterResources), not by
// loading the program library, and every registration function is called.
TEST(ProgramStructure, TemplatesAreRegisteredByStartUp) {
  const auto files = ProgramFileTexts();
  ASSERT_GT(files.size(), 100u);
  EXPECT_EQ(TemplatesRegisteredOnLoad(files), std::vector<std::string>{});
  EXPECT_EQ(TemplateRegistrationsNotCalled(files), std::vector<std::string>{});

  // Fed violations, the checks report them.
  const std::vector<std::pair<std::string, std::string>> fed = {
      {"app/x/a.cpp",
       "[[maybe_unused]] const bool kTemplate = [] {\n  plat::RegisterDialogTemplate(kA, t);\n  return true;\n}();\n"
       "[[maybe_unused]] const bool kUnits = [] {\n  Units_RegisterListener(&kL);\n  return true;\n}();\n"},
      {"app/x/b.cpp", "const bool kMenu = plat::RegisterMenuTemplate(kM, {});\nconst int kCount = 3;\n"},
      {"app/x/c.cpp", "void X_RegisterATemplates() {\n}\nvoid X_RegisterBTemplates() {\n}\n"},
      {"app/x/templates.cpp", "void X_RegisterTemplates() {\n  X_RegisterATemplates();\n}\n"}};
  EXPECT_EQ(TemplatesRegisteredOnLoad(fed), (std::vector<std::string>{"app/x/a.cpp: kTemplate", "app/x/b.cpp: kMenu"}));
  EXPECT_EQ(TemplateRegistrationsNotCalled(fed),
            (std::vector<std::string>{"X_RegisterBTemplates", "X_RegisterTemplates"}));
}

// Every folder registers from its registration function, which start-up
// calls in a written order (frame/hooks.cpp): no initialiser under app/
// registers while the program loads.
TEST(ProgramStructure, NothingRegistersWhileTheProgramLoads) {
  EXPECT_EQ(RegistrationsOnLoad(ProgramFileTexts()), std::vector<std::string>{});

  // Planted, each form is reported; state, tables and look-ups are not.
  const std::vector<std::pair<std::string, std::string>> planted = {
      {"app/x/a.cpp",
       "[[maybe_unused]] const bool kHubRow = [] {\n  OverlayRow row;\n  Display_RegisterOverlayRow(kA, row);\n"
       "  return true;\n}();\n"
       "static const bool kUnits = [] { Units_RegisterListener(&kL); return true; }();\n"},
      {"app/x/b.cpp",
       "[[maybe_unused]] const bool kSetupRow = apfsetup::RegisterSetupOverlayRow(\n    kB, &Active, &Draw);\n"
       "[[maybe_unused]] const bool kFields =\n    X_RegisterPageFields(kPage, {&Load, &Write});\n"
       "const bool kSink = StatusLines_SetSink(&kS);\n"},
      {"app/x/c.cpp",
       "State gState = [] {\n  State s;\n  s.permit.fill(1);\n  return s;\n}();\n"
       "const Hooks kHooks = MakeHooks();\n"
       "const Table kTable{[] { X_SetY(1); }, nullptr};\n"
       "const int kCount = 3;\n"
       "Rows& TheRows() {\n  static const bool kOnce = [] {\n    X_RegisterRows();\n    return true;\n  }();\n}\n"}};
  EXPECT_EQ(RegistrationsOnLoad(planted), (std::vector<std::string>{"app/x/a.cpp: kHubRow", "app/x/a.cpp: kUnits",
                                                                     "app/x/b.cpp: kSetupRow", "app/x/b.cpp: kFields",
                                                                     "app/x/b.cpp: kSink"}));
}

namespace {

// Files of the program, the image library and the stage plug-ins that open
// files themselves rather than through the platform's readers (which open
// only regular files, never blocking on a pipe or device: plat::ReadFile,
// ReadTextLines, MappedFile, OpenRegularFile and OpenRegularFileStream).
// Each is a writer, or a probe that reads nothing.
const std::map<std::string, std::string> kOwnOpens = {
    {"app/common/fileutil.cpp",
     "App_FileExists: a non-blocking open that reads nothing; App_AppendToFile appends (non-blocking, regular files "
     "only) for the edge-point file and the eccentricity view's debug file"},
    {"app/cad/script_file.cpp", "writes CAD script files (non-blocking, regular files only)"},
    {"app/common/log.cpp", "writes the session and usage logs"},
    {"app/datagroups/data_file.cpp", "writes the results data file (non-blocking, regular files only, to end a torn line)"},
    {"app/datagroups/prolink_files.cpp", "writes the SPC exchange and accumulation files (writers only)"},
    {"app/motion/amp_transport.cpp", "appends the servo drives' trace lines (non-blocking, regular files only)"},
    {"app/security/private_file.cpp", "writes the private settings files"},
    {"app/statusbox/statusbox.cpp", "writes the status box file"},
    {"nxr/files/file_checks.cpp",
     "OpenFile: writers only, reading goes through OpenRegularFileStream; the existence probe reads nothing"},
};

// Every source line that opens a file by itself, as "path: line".
std::vector<std::string> OwnOpens(const std::vector<std::string>& folders) {
  const std::regex open(R"((\bfopen\s*\(|\bstd::(i|o)?fstream\b|\bifstream\b|::open\s*\(|\bfdopen\s*\())");
  std::vector<std::string> out;
  for (const std::string& folder : folders)
    for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      std::istringstream in(ReadAll(entry.path()));
      for (std::string line; std::getline(in, line);) {
        const auto code = line.find_first_not_of(" \t");
        if (code != std::string::npos && line.compare(code, 2, "//") == 0) continue;
        const bool maybe = line.find("open") != std::string::npos || line.find("fstream") != std::string::npos;
        if (maybe && std::regex_search(line, open)) out.push_back(fs::relative(entry.path(), kSource).string() + ": " + line);
      }
    }
  return out;
}

}  // namespace

// A reader that opened an outside file by itself could block for ever on a
// pipe or read a device without end: every open outside the platform's
// readers is a writer or a probe listed above, and every listed file still
// has one.
TEST(ProgramStructure, OutsideFilesAreOpenedThroughTheRegularFileReaders) {
  std::set<std::string> seen;
  for (const std::string& hit : OwnOpens({"app", "nxr", "stage"})) {
    const std::string file = hit.substr(0, hit.find(": "));
    seen.insert(file);
    EXPECT_TRUE(kOwnOpens.count(file)) << "opens a file without the regular-file readers: " << hit;
  }
  for (const auto& [file, why] : kOwnOpens) EXPECT_TRUE(seen.count(file)) << file << " is listed but opens nothing";
}
