/*
 * Tests the file layer on a real file system: path joining, folder listing, wildcards, text lines,
 * safe saving and guarded reading. Most tests build their own temporary folder and check both the
 * result and the reason given on failure. The saving tests follow one sequence, in which new
 * content goes to a temporary name beside the target and is then renamed over it, and they stop or
 * block that sequence at different points. The reading tests then check size limits and that
 * anything but a regular file is refused without waiting.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "../../support/hostile_files.h"
#include "platform/filemap.h"
#include "temp_folder.h"

namespace {

// Reports a failed read with its reason through EXPECT, since a gtest ASSERT can only be used in a
// function returning void.
std::string Content(const std::string& path) {
  plat::Result<std::string> r = plat::ReadFile(path);
  EXPECT_TRUE(r.ok()) << r.error();
  return r.value();
}

TEST(Paths, BackslashJoinsBecomeSlashes) {
  // A separator at the join is neither doubled nor taken as a new root: "/root/" with "\LOG\a.log"
  // gives "/root/LOG/a.log". An empty folder adds no slash, so the name stays relative, and letter
  // case is left alone.
  struct Case { const char* folder; const char* name; const char* joined; };
  for (const Case& c : {Case{"/root\\Setups", "Carryover.set", "/root/Setups/Carryover.set"},
                        Case{"/root/", "\\LOG\\a.log", "/root/LOG/a.log"},
                        Case{"", "Programs\\x.prg", "Programs/x.prg"},
                        Case{"/", "etc", "/etc"},
                        Case{"rel", "MiXeD.Case", "rel/MiXeD.Case"}})
    EXPECT_EQ(plat::JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
  EXPECT_EQ(plat::NativePath("a\\b\\C.txt"), "a/b/C.txt");
}

TEST(Folders, CreateExistListAndCurrent) {
  TempFolder tmp;
  std::string deep = tmp / "A/b/C";
  EXPECT_FALSE(plat::CreateFolder(deep).ok());  // parent missing
  ASSERT_TRUE(plat::CreateFolders(deep)) << plat::CreateFolders(deep).error();
  EXPECT_TRUE(plat::FolderExists(deep));
  EXPECT_TRUE(plat::CreateFolder(deep).ok());  // already there counts as success
  EXPECT_FALSE(plat::FileExists(deep));

  ASSERT_TRUE(plat::WriteFile(tmp / "Carryover.set", "12345"));
  ASSERT_TRUE(plat::WriteFile(tmp / "B.SET", ""));
  ASSERT_TRUE(plat::WriteFile(tmp / "notes.txt", "x"));
  plat::Outcome onFile = plat::CreateFolder(tmp / "notes.txt");
  EXPECT_FALSE(onFile.ok());
  EXPECT_NE(onFile.error().find("notes.txt"), std::string::npos) << onFile.error();

  // The pattern ignores case, so "*.SET" also finds "Carryover.set". The indexes below rely on the
  // listing being ordered by name.
  auto sets = plat::ListFolder(tmp.path(), "*.SET");
  ASSERT_TRUE(sets.ok()) << sets.error();
  ASSERT_EQ(sets->size(), 2u);
  EXPECT_EQ(sets.value()[0].name, "B.SET");
  EXPECT_EQ(sets.value()[1].name, "Carryover.set");  // case kept
  EXPECT_EQ(sets.value()[1].size, 5u);

  auto all = plat::ListFolder(tmp.path());
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all->size(), 4u);  // A, B.SET, Carryover.set, notes.txt; no "." or ".."
  EXPECT_TRUE(all.value()[0].isFolder);

  auto missing = plat::ListFolder(tmp / "nowhere");
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("nowhere"), std::string::npos);

  // The current directory belongs to the whole process, so it is put back before the test ends.
  std::string before = plat::CurrentDirectory();
  ASSERT_TRUE(plat::SetCurrentDirectory(deep));
  EXPECT_EQ(plat::CurrentDirectory(), deep);
  ASSERT_TRUE(plat::SetCurrentDirectory(before));
  EXPECT_FALSE(plat::SetCurrentDirectory(tmp / "nowhere").ok());
}

TEST(Folders, WildcardPatterns) {
  // A pattern must cover the whole name, ignoring case, and "?" stands for exactly one character.
  // "*x*y" on "axxbyy" needs the second star to reach past the first "y", because stopping there
  // would leave a "y" unmatched.
  struct Case { const char* pattern; const char* name; bool match; };
  for (const Case& c : {Case{"*", "anything", true}, Case{"*.prg", "Program.PRG", true},
                        Case{"*.prg", "Program.prg.bak", false}, Case{"a?c", "abc", true},
                        Case{"a?c", "ac", false}, Case{"*x*y", "axxbyy", true}, Case{"*x*y", "axxbyz", false},
                        Case{"qnZoZuza.*", "qnzozuza.co", true}, Case{"", "", true}, Case{"", "a", false}})
    EXPECT_EQ(plat::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

TEST(TextFiles, EitherLineEndAndByteOrderMark) {
  // A line end closes a line and does not open another: "" has no lines and "\n" has one empty
  // line. In "a\rb\n\nc\r\n" the CR ends "a", the first LF ends "b", the second gives an empty
  // line and the CR LF pair counts once. The byte order mark literal is split before "first"
  // because f is a hex digit.
  struct Case { std::string text; std::vector<std::string> lines; };
  for (const Case& c : {Case{"a\r\nb\r\n", {"a", "b"}}, Case{"a\nb", {"a", "b"}},
                        Case{"\xEF\xBB\xBF" "first\r\n\r\nthird", {"first", "", "third"}},
                        Case{"a\rb\n\nc\r\n", {"a", "b", "", "c"}}, Case{"", {}}, Case{"\n", {""}}})
    EXPECT_EQ(plat::SplitTextLines(c.text), c.lines) << c.text;

  TempFolder tmp;
  ASSERT_TRUE(plat::WriteFile(tmp / "t.txt", "\xEF\xBB\xBFx=1\r\ny=2\n"));
  auto lines = plat::ReadTextLines(tmp / "t.txt");
  ASSERT_TRUE(lines.ok());
  EXPECT_EQ(lines.value(), (std::vector<std::string>{"x=1", "y=2"}));
  EXPECT_FALSE(plat::ReadTextLines(tmp / "none.txt").ok());
}

TEST(SafeSave, ReplacesTheFileAndLeavesNoTemporary) {
  TempFolder tmp;
  std::string path = tmp / "CarryoverStartup.set";
  ASSERT_TRUE(plat::SafeSave(path, "first"));
  EXPECT_EQ(Content(path), "first");
  ::chmod(path.c_str(), 0600);
  // The second save replaces an existing file whose mode was just set to 0600, so the mode check
  // below sees whether the replacement took it over.
  ASSERT_TRUE(plat::SafeSave(path, std::string(100000, 'z')));
  EXPECT_EQ(Content(path), std::string(100000, 'z'));
  EXPECT_FALSE(plat::FileExists(path + ".tmp"));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the replacement keeps the old permissions
}

// A temporary beside its file stays within the 255-byte name limit: names
// with room keep "<name><suffix>", longer ones are shortened, the same way
// every time, so a recovery after a crash finds what the writer left.
TEST(TemporaryName, LongNamesAreShortenedTheSameWayEveryTime) {
  const std::string folder = "/data/images/";
  // The cases sit on both sides of the limit: 251 + 4 = 255 bytes still fits, while 252 + 4 and
  // 249 + 7 both make 256 and must be shortened.
  struct Case {
    std::string name;
    const char* suffix;
    bool kept;  // name + suffix as it is
  } cases[] = {
      {"a", ".tmp", true},
      {std::string(251, 'n'), ".tmp", true},
      {std::string(252, 'n'), ".tmp", false},
      {std::string(255, 'n'), ".tmp", false},
      {"qnZoZuza.co", ".newtmp", true},
      {std::string(249, 'c'), ".oldtmp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.name.size()) + " bytes, " + c.suffix);
    const std::string tmp = plat::TemporaryName(folder + c.name, c.suffix);
    if (c.kept) {
      EXPECT_EQ(tmp, folder + c.name + c.suffix);
      continue;
    }
    ASSERT_EQ(tmp.compare(0, folder.size(), folder), 0) << "not in the same folder";
    const std::string name = tmp.substr(folder.size());
    EXPECT_LE(name.size(), plat::kFileNameLimit);
    // Up to three bytes may go unused, which is what avoiding a cut inside a four-byte UTF-8
    // character can cost.
    EXPECT_GE(name.size(), plat::kFileNameLimit - 3);
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.substr(name.size() - std::strlen(c.suffix)), c.suffix);
    EXPECT_EQ(c.name.compare(0, 100, name, 0, 100), 0) << "keeps the name's beginning";
    EXPECT_EQ(plat::TemporaryName(folder + c.name, c.suffix), tmp);
    // The changed last character lies beyond the part that is kept, so the shortened name must
    // depend on the whole name. Otherwise two long names in one folder would share a temporary.
    std::string other = c.name;
    other.back() = 'x';
    EXPECT_NE(plat::TemporaryName(folder + other, c.suffix), tmp) << "names differing at their end";
  }
  // A character is never cut in two.
  std::string accents;
  while (accents.size() < 300) accents += "\xC3\xA9";
  const std::string tmp = plat::TemporaryName(accents, ".tmp");
  // The kept beginning ends at "~". Each accented letter here takes two bytes, so an odd count
  // would mean half a character was left.
  const std::size_t kept = tmp.find('~');
  ASSERT_NE(kept, std::string::npos);
  EXPECT_EQ(kept % 2, 0u);
  EXPECT_EQ(tmp.compare(0, kept, accents, 0, kept), 0);
}

// Names of up to 255 bytes save, and leave nothing else behind.
TEST(SafeSave, NamesUpToTheLimitSave) {
  TempFolder tmp;
  // Lengths 246 to 251 leave room for a four-byte suffix and 252 to 255 do not, so both the plain
  // and the shortened temporary names are used.
  for (std::size_t length = 246; length <= plat::kFileNameLimit; ++length) {
    SCOPED_TRACE(length);
    const std::string path = tmp / (std::string(length - 4, 'i') + ".BMP");
    ASSERT_TRUE(plat::SafeSave(path, "first").ok());
    plat::Outcome saved = plat::SafeSave(path, "second");
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(Content(path), "second");
    auto entries = plat::ListFolder(tmp.path());
    ASSERT_TRUE(entries);
    // Only the saved file may remain. It is then removed, so the next length starts with an empty
    // folder.
    EXPECT_EQ(entries->size(), 1u);
    ::unlink(path.c_str());
  }
}

TEST(SafeSave, WriterKilledBeforeTheRenameLeavesTheOldFileWhole) {
  TempFolder tmp;
  std::string path = tmp / "program.prg";
  const std::string old = "old contents\r\n" + std::string(5000, 'o');
  ASSERT_TRUE(plat::WriteFile(path, old));

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The hook is set in the child only, so the parent's later saves are unaffected. SIGKILL
    // cannot be caught, so no cleanup code gets to run, much as in a sudden stop.
    plat::SetSafeSaveHookForTest([](const std::string&) { ::raise(SIGKILL); });
    plat::SafeSave(path, std::string(20000, 'n'));
    ::_exit(0);  // not reached unless the hook did not run
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Without this check a child that ended some other way could let the test pass or fail for the
  // wrong reason.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer was not killed at the hook";
  EXPECT_EQ(Content(path), old);
  EXPECT_EQ(Content(path + ".tmp"), std::string(20000, 'n'));  // the new content was complete, not renamed
}

TEST(SafeSave, FailureKeepsTheOldFileAndSaysWhy) {
  TempFolder tmp;
  std::string path = tmp / "DXFOverlayToolbox.sav";
  ASSERT_TRUE(plat::WriteFile(path, "keep me"));
  ASSERT_TRUE(plat::CreateFolder(path + ".tmp"));  // the temporary name cannot be created
  plat::Outcome saved = plat::SafeSave(path, "new");
  EXPECT_FALSE(saved.ok());
  EXPECT_NE(saved.error().find("DXFOverlayToolbox.sav.tmp"), std::string::npos) << saved.error();
  EXPECT_EQ(Content(path), "keep me");

  // The temporary is what cannot be created when the folder is missing, so the error names it and
  // not the target.
  plat::Outcome noFolder = plat::SafeSave(tmp / "missing/x.set", "new");
  EXPECT_FALSE(noFolder.ok());
  EXPECT_NE(noFolder.error().find("missing/x.set.tmp"), std::string::npos) << noFolder.error();
}

TEST(SafeSave, MoveReplaceForWritersOfTheirOwnTemporary) {
  TempFolder tmp;
  std::string path = tmp / "qnZoZuzaProgTbx.co";
  ASSERT_TRUE(plat::WriteFile(path, "old"));
  ASSERT_TRUE(plat::WriteFile(path + ".tmp", "new"));
  ASSERT_TRUE(plat::MoveFileReplace(path + ".tmp", path));
  EXPECT_EQ(Content(path), "new");
  EXPECT_FALSE(plat::FileExists(path + ".tmp"));

  // The first move used up the source, so this one has nothing to move, and it must fail without
  // touching the target.
  plat::Outcome missing = plat::MoveFileReplace(path + ".tmp", path);
  EXPECT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find(".co.tmp"), std::string::npos) << missing.error();
  EXPECT_EQ(Content(path), "new");
}

}  // namespace

namespace {

// Whole-file reads stop at their limit and never read a device or a pipe:
// a name that reaches /dev/zero must fail, not fill memory.
TEST(ReadFile, RefusesWhatIsTooLongOrNotARegularFile) {
  TempFolder tmp;
  ASSERT_TRUE(plat::WriteFile(tmp / "ten.txt", "0123456789"));
  // The limit is inclusive: ten bytes pass with a limit of 10 and fail with 9.
  EXPECT_EQ(plat::ReadFile(tmp / "ten.txt", 10).value(), "0123456789");
  plat::Result<std::string> over = plat::ReadFile(tmp / "ten.txt", 9);
  ASSERT_FALSE(over.ok());
  EXPECT_NE(over.error().find("longer than 9 bytes"), std::string::npos) << over.error();
  EXPECT_FALSE(plat::ReadTextLines(tmp / "ten.txt", 9).ok());

  // Nobody writes to this pipe, so an ordinary blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
  for (const std::string& path : {std::string("/dev/zero"), tmp / "pipe", tmp.path()}) {
    plat::Result<std::string> r = plat::ReadFile(path);
    EXPECT_FALSE(r.ok()) << path;
  }
  EXPECT_NE(plat::ReadFile("/dev/zero").error().find("not a regular file"), std::string::npos);
}

// A file is read whole whatever its size says: a large one (its text backed
// by large pages) byte for byte, and a generated one whose size reads 0.
// Making large room keeps what a text holds.
TEST(ReadFile, ReadsEverySizeWhole) {
  TempFolder tmp;
  std::string large(6 << 20, '\0');
  // The pattern repeats every 251 bytes, which does not divide a power-of-two block size, so a
  // block that was misplaced or read twice would show as a difference.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 % 251);
  ASSERT_TRUE(plat::WriteFile(tmp / "large.bin", large));
  EXPECT_EQ(plat::ReadFile(tmp / "large.bin").value(), large);
  EXPECT_EQ(plat::ReadFile(tmp / "large.bin", large.size()).value().size(), large.size());
  EXPECT_FALSE(plat::ReadFile(tmp / "large.bin", large.size() - 1).ok());
  // Files under /proc report size 0 although they have content, so the reader must go on until the
  // end of the data.
  const std::string status = plat::ReadFile("/proc/self/status").value();
  EXPECT_NE(status.find("VmRSS:"), std::string::npos);

  for (const std::size_t room : {std::size_t{10}, std::size_t{8} << 20}) {
    std::string text = "kept";
    plat::ReserveLargeText(text, room);
    EXPECT_EQ(text, "kept");
    // The room asked for comes on top of the four bytes already held: asking for 10 needs a
    // capacity of at least 14.
    EXPECT_GE(text.capacity(), room + 4);
  }
}

// The one opener every reader of outside files goes through: a regular
// file opens (in blocking mode); a pipe with no writer, a folder, a link to
// a device and an unreadable file are refused at once with the system's
// reason, and so is a mapping of any of them.
TEST(OpenRegularFile, OnlyARegularFileOpensAndNothingBlocks) {
  TempFolder tmp;
  ASSERT_TRUE(plat::WriteFile(tmp / "plain.txt", "abc"));
  // Starts at a value that is not success, so the 0 checked below must have been written by the
  // call.
  int code = -1;
  plat::Result<std::FILE*> stream = plat::OpenRegularFileStream(tmp / "plain.txt", &code);
  ASSERT_TRUE(stream.ok()) << stream.error();
  EXPECT_EQ(code, 0);
  char buffer[8] = {};
  // Asking for eight bytes and getting three shows that the stream reads to the end of the file.
  // The caller owns the stream and closes it.
  EXPECT_EQ(std::fread(buffer, 1, sizeof buffer, *stream), 3u);
  std::fclose(*stream);

  for (const qntest::Hostile kind : qntest::HostileKinds()) {
    const std::string path = tmp / "hostile";
    ASSERT_TRUE(qntest::MakeHostile(path, kind)) << qntest::HostileName(kind);
    // Folders and unreadable files keep the system's own codes; the remaining kinds are expected
    // as EINVAL.
    const int expected = kind == qntest::Hostile::kFolder       ? EISDIR
                         : kind == qntest::Hostile::kUnreadable ? EACCES
                                                                : EINVAL;
    // Reset for each kind, so a code left from the previous round cannot satisfy the check.
    code = -1;
    EXPECT_FALSE(plat::OpenRegularFile(path, &code).ok()) << qntest::HostileName(kind);
    EXPECT_EQ(code, expected) << qntest::HostileName(kind);
    EXPECT_FALSE(plat::OpenRegularFileStream(path).ok()) << qntest::HostileName(kind);
    EXPECT_FALSE(plat::ReadFile(path).ok()) << qntest::HostileName(kind);
    plat::MappedFile mapped;
    EXPECT_FALSE(mapped.Open(path).ok()) << qntest::HostileName(kind);
  }
}

}  // namespace
