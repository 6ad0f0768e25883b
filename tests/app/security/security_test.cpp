// The security manager: its two files (old and new layouts, clear passwords
// hashed away), the check with its prompt, and the setup and management
// dialogs.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/folders.h"
#include "common/product.h"
#include "frame/dispatch.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/testdriver.h"
#include "security/ids.h"
#include "security/password_hash.h"
#include "security/security.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using plat::test::Click;
using plat::test::Control;
using plat::test::Type;

// Builds the five lines that stand before the data: product line, blank, version, notice, blank.
// What a test appends therefore starts at index 5 of Lines(), the sixth line of the file.
std::string Header(const char* version) {
  return std::string(kProductLine) + "\n\n" + version + " 21/May./2025\n" + kMakerNotice + "\n\n";
}

// Blank lines count as entries, which keeps the indexes in step with the file's layout. The
// newline at the end adds no extra entry, and a file that cannot be opened gives an empty vector.
std::vector<std::string> Lines(const fs::path& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Gives each test a folder tree of its own and a security manager without state from the test
// before. The helpers script the dialogs: a script has to be registered before the call that opens
// its dialog, because that call returns only when the dialog is closed.
class Security : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::InitWindowing(); }
  void SetUp() override {
    // The process id and the test name together keep tests apart that run at the same time in
    // separate processes.
    root = fs::temp_directory_path() /
           ("qnsecurity_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Setups");
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // Whatever the responder reports through this callback becomes a test failure.
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    // The manager's state belongs to the process and not to the fixture, so it is cleared here and
    // again in TearDown.
    SecurityManager_Reset();
  }
  void TearDown() override {
    plat::test::DisableResponder();
    SecurityManager_Reset();
    fs::remove_all(root);
  }
  void Write(const char* name, const std::string& content) {
    std::ofstream(root / "Setups" / name, std::ios::binary) << content;
  }
  fs::path Smci() const { return root / "Setups" / "qnZoZuza.smci"; }
  // Collects the message boxes since the responder was last enabled, oldest first. Tests that
  // raise several boxes in a loop therefore look at back() for the latest.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> out;
    for (auto& r : plat::test::Requests())
      if (r.kind == "messagebox") out.push_back(r);
    return out;
  }
  // Answers the next prompt with `typed` (or Cancel when null).
  void Prompt(const char* typed) {
    // The script holds only the pointer, so the typed text must still exist when the prompt opens;
    // string literals do.
    plat::test::OnDialog(kPasswordPromptDialog, [typed](plat::Window* d) {
      if (!typed) {
        Click(Control(d, plat::kIdCancel));
        return;
      }
      Type(Control(d, kPromptPassword), typed);
      Click(Control(d, plat::kIdOk));
    });
  }
  // Creates the protection through the setup dialog.
  void CreatePassword(const char* password, std::vector<int> allowed = {}) {
    plat::test::OnDialog(kSecuritySetupDialog, [password, allowed](plat::Window* d) {
      Type(Control(d, kSetupSpecify), password);
      Type(Control(d, kSetupConfirm), password);
      // Classes count from 1 and the boxes from 0: class 3 clicks kAccessBoxes[2]. Class 0 has no
      // box and must not be passed here.
      for (int c : allowed) Click(Control(d, kAccessBoxes[c - 1]));
      Click(Control(d, plat::kIdOk));
    });
    // This opens the setup dialog only while protection is off. Once a password is set, the same
    // call asks for it and then shows the management dialog.
    SecurityManager_ShowSetupDialog(nullptr);
  }
  fs::path root;
};

TEST_F(Security, HashRecordsVerifyOnlyTheirPassword) {
  // The leading space is part of what is hashed: " abc" verifies and "abc" does not. Trimming is
  // left to the callers of the hash functions.
  const std::string record = PasswordHash_Make(" abc", 1000);
  EXPECT_EQ(record.rfind("$pbkdf2-sha256$1000$", 0), 0u);
  EXPECT_TRUE(PasswordHash_IsRecord(record));
  EXPECT_TRUE(PasswordHash_Verify(" abc", record));
  EXPECT_FALSE(PasswordHash_Verify("abc", record));
  EXPECT_NE(PasswordHash_Make(" abc", 1000), record);  // fresh salt each time
  // Each entry breaks the form in its own way: nothing after the prefix, a count of 0, a count of
  // 99999999, no prefix at all, and "zz" with no further field.
  for (const char* bad : {"$pbkdf2-sha256$", "$pbkdf2-sha256$0$00$00", "$pbkdf2-sha256$99999999$00$00", "s3cret",
                          "$pbkdf2-sha256$1000$zz"})
    EXPECT_FALSE(PasswordHash_IsRecord(bad)) << bad;
  EXPECT_FALSE(PasswordHash_Verify("", "s3cret"));
}

TEST_F(Security, WithoutFilesEveryClassPassesWithoutAPrompt) {
  SecurityManager_Load();
  // Class 0 is the one without an operator flag; classes 1 to 6 belong to operatorAccess[0] to
  // [5].
  for (int c = 0; c <= 6; ++c) EXPECT_EQ(SecurityManager_CheckPassword(nullptr, c), 1);
  EXPECT_TRUE(plat::test::Requests().empty());
}

TEST_F(Security, LayoutsByVersionAndClearPasswordsRewrittenHashed) {
  // One start-up: the files found on disk, and the state expected once they are loaded.
  struct Case {
    const char* name;
    std::string pwd;   // empty: no file
    std::string smci;  // empty: no file
    int on;
    std::array<int, 6> access;
    const char* password;  // the one that now opens, null when off
  };
  // In the first case the flag 0 wins over both passwords, and the 1 after it opens no class. In
  // the second, "  pw9  " loses its spaces. In the third, the values 0 1 1 1 fill the first four
  // classes and the 5 opens none. In the last, the blank password line leaves "old" from the .pwd
  // file in force.
  const Case cases[] = {
      {"flag 0 turns off the older file's password", "old\n", Header("Version 9.965(r)") + "0\nnew\n1\n", 0, {}, nullptr},
      {"pre-9.965 line 6 is the password", "", Header("Version 9.5(r)") + "  pw9  \n1\n", 1, {1, 0, 0, 0, 0, 0}, "pw9"},
      {"classes by version", "", Header("Version 13.165(r)") + "1\nx\n0\n1\n1\n1\n5\n", 1, {0, 1, 1, 1, 0, 0}, "x"},
      {"empty password line keeps the older file's", "old\n", Header("Version 17.06(r)") + "1\n\n0\n0\n0\n0\n0\n0\n", 1, {},
       "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files go first, since a file rewritten by the previous case would otherwise be read
    // again by this one.
    fs::remove(root / "Setups" / "qnZoZuza.pwd");
    fs::remove(Smci());
    if (!c.pwd.empty()) Write("qnZoZuza.pwd", c.pwd);
    if (!c.smci.empty()) Write("qnZoZuza.smci", c.smci);
    // There is no reset between the cases, so loading also has to replace the state the previous
    // case left.
    SecurityManager_Load();
    const SecurityManagerState& s = SecurityManager_State();
    EXPECT_EQ(s.protectionOn, c.on);
    EXPECT_EQ(s.operatorAccess, c.access);
    if (c.password) {
      EXPECT_TRUE(PasswordHash_Verify(c.password, s.passwordRecord));
    }
    // Nothing is left in clear, also behind flag 0.
    for (const char* name : {"qnZoZuza.pwd", "qnZoZuza.smci"}) {
      // Two of the cases start without a .pwd file, so a missing file is no failure here.
      if (!fs::exists(root / "Setups" / name)) continue;
      std::stringstream all;
      all << std::ifstream(root / "Setups" / name).rdbuf();
      for (const char* secret : {"old", "new", "pw9"}) EXPECT_EQ(all.str().find(secret), std::string::npos) << name;
      // An exact match: read and write for the owner and no bit for group or others.
      EXPECT_EQ(fs::status(root / "Setups" / name).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write);
    }
  }
  // The pre-9.965 file comes back in the new layout: flag 1, hash, six flags.
  Write("qnZoZuza.smci", Header("Version 9.5(r)") + "pw9\n1\n");
  // Without the older file the password can come only from the .smci just written.
  fs::remove(root / "Setups" / "qnZoZuza.pwd");
  SecurityManager_Load();
  auto lines = Lines(Smci());
  // Thirteen lines are the five of the header, the flag, the hash record and the six class flags.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[2], "Version 17.06(r) 21/May./2025");
  EXPECT_EQ(lines[5], "1");
  EXPECT_EQ(lines[6].rfind(kPasswordHashPrefix, 0), 0u);
  // The single access value of the old layout becomes class 1; the five classes it did not know
  // start closed.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.end()),
            (std::vector<std::string>{"1", "0", "0", "0", "0", "0"}));
}

TEST_F(Security, TruncatedFilesReportTheirPath) {
  // The first content breaks off after 20 characters, before the version line is complete. The
  // second has a whole header, flag and password, but one class flag where this version's layout
  // has six.
  for (const std::string& content : {Header("Version 17.06(r)").substr(0, 20), Header("Version 17.06(r)") + "1\npw\n1\n"}) {
    Write("qnZoZuza.smci", content);
    // Queued ahead of the load, because the box opens and waits inside that call.
    plat::test::Answer("messagebox", plat::kIdOk);
    SecurityManager_Load();
    auto boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Error reading file " + Smci().string());
    EXPECT_EQ(boxes.back().caption, "ERROR!");
  }
  // What was read before the missing line stays.
  EXPECT_EQ(SecurityManager_State().protectionOn, 1);
  EXPECT_EQ(SecurityManager_State().operatorAccess[0], 1);
}

TEST_F(Security, PromptRefusesCancelAndWrongPasswordsAndOpensAllowedClasses) {
  // Setup stores "abc" without the space, but the prompt compares what is typed as it stands. So
  // even the text entered at setup is refused below, and only "abc" opens.
  CreatePassword(" abc", {3});
  ASSERT_EQ(SecurityManager_IsProtectionOn(), 1);
  EXPECT_EQ(SecurityManager_CheckPassword(nullptr, 3), 1);  // open to operators: no prompt
  EXPECT_TRUE(Boxes().empty());

  // A null typed stands for Cancel, and a null text for an attempt that must raise no message.
  struct Attempt {
    const char* typed;
    int expected;
    const char* text;
    const char* caption;
  };
  const Attempt attempts[] = {
      {nullptr, 0, "Operation aborted", ""},
      {" abc", 0, "Invalid Password.\nAccess denied.", "ERROR!"},  // stored trimmed
      {"ABC", 0, "Invalid Password.\nAccess denied.", "ERROR!"},
      {"abc", 1, nullptr, nullptr},
  };
  for (const Attempt& a : attempts) {
    // Enabling the responder anew empties the list of requests; otherwise the boxes of earlier
    // attempts would spoil the count of one below.
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    Prompt(a.typed);
    if (a.text) plat::test::Answer("messagebox", plat::kIdOk);
    EXPECT_EQ(SecurityManager_CheckPassword(nullptr, 0), a.expected) << (a.typed ? a.typed : "cancel");
    auto boxes = Boxes();
    if (!a.text) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, a.text);
    EXPECT_EQ(boxes[0].caption, a.caption);
  }
  // Class 1 is still closed.
  Prompt(nullptr);
  plat::test::Answer("messagebox", plat::kIdOk);
  // The successful attempt just before is not remembered: the next check of a closed class prompts
  // again.
  EXPECT_EQ(SecurityManager_CheckPassword(nullptr, 1), 0);
}

TEST_F(Security, CommandGuardsAskForTheirClass) {
  CreatePassword("pw", {3});
  // Device properties and format (class 3) run without a prompt; General
  // Preferences (class 0) still asks, and a cancel stops it.
  App_RunCommand(nullptr, 400);
  App_RunCommand(nullptr, 401);
  EXPECT_TRUE(plat::test::Requests().empty());
  Prompt(nullptr);
  plat::test::Answer("messagebox", plat::kIdOk);
  // The guard runs inside the command, so the scripted Cancel and the answer to the message must
  // both be waiting by now.
  App_RunCommand(nullptr, 411);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Operation aborted");
}

TEST_F(Security, SetupValidatesAndStaysOpen) {
  struct Case {
    const char *specify, *confirm, *message;
  };
  // The checks run in this order. The first two pairs do not match either, yet the message names
  // the invalid field; "  " counts as empty.
  const Case cases[] = {{"  ", "x", "Invalid specified password"},
                        {"x", "", "Invalid confirmed password"},
                        {"x", "y", "The specified and confirmed passwords do not match"}};
  for (const Case& c : cases) {
    plat::test::OnDialog(kSecuritySetupDialog, [&c](plat::Window* d) {
      Type(Control(d, kSetupSpecify), c.specify);
      Type(Control(d, kSetupConfirm), c.confirm);
      // The answer has to be there before the click, because OK raises the message box from within
      // Click.
      plat::test::Answer("messagebox", plat::kIdOk);
      Click(Control(d, plat::kIdOk));
      EXPECT_TRUE(plat::IsWindow(d));
      // The refused OK leaves the dialog open, and ShowSetupDialog does not return until something
      // closes it.
      Click(Control(d, plat::kIdCancel));
    });
    SecurityManager_ShowSetupDialog(nullptr);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().text, c.message);
  }
  EXPECT_EQ(SecurityManager_IsProtectionOn(), 0);
  EXPECT_FALSE(fs::exists(Smci()));
}

// The inner folder "x" matters: it keeps the blocking folder from being removed as an empty one,
// so the save has no way to clear the name.
TEST_F(Security, AnUnwritableFileKeepsTheDialogAndThePreviousState) {
  // A folder where the temporary file belongs: no user can write it.
  fs::create_directories(root / "Setups" / "qnZoZuza.smci.tmp" / "x");
  plat::test::OnDialog(kSecuritySetupDialog, [](plat::Window* d) {
    Type(Control(d, kSetupSpecify), "pw");
    Type(Control(d, kSetupConfirm), "pw");
    plat::test::Answer("messagebox", plat::kIdOk);
    Click(Control(d, plat::kIdOk));
    EXPECT_TRUE(plat::IsWindow(d));
    Click(Control(d, plat::kIdCancel));
  });
  SecurityManager_ShowSetupDialog(nullptr);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Error writing to file \"" + Smci().string() + "\"");
  // The new password takes effect only after the file is written, so a failed save leaves
  // protection off as it was.
  EXPECT_EQ(SecurityManager_IsProtectionOn(), 0);
}

TEST_F(Security, ManageSuspendsChangesAndRemoves) {
  CreatePassword("one");
  // Suspended: no prompt for the rest of the run, nothing written.
  const auto before = Lines(Smci());
  // With protection on, the call below opens two dialogs in turn, the prompt and then the
  // management dialog. Both scripts are registered before it.
  Prompt("one");
  plat::test::OnDialog(kSecurityManageDialog, [](plat::Window* d) {
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kManageSpecify)));
    Click(Control(d, kManageTemporarilyDisable));
    // The tick for the suspension greys out the password change and the class boxes, so it cannot
    // be combined with other edits.
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kManageChangePassword)));
    EXPECT_FALSE(plat::test::IsEnabled(Control(d, kAccessBoxes[0])));
    Click(Control(d, plat::kIdOk));
  });
  SecurityManager_ShowSetupDialog(nullptr);
  // No prompt script is set here: the check has to pass on the suspension alone, even for class 0.
  EXPECT_EQ(SecurityManager_CheckPassword(nullptr, 0), 1);
  EXPECT_EQ(Lines(Smci()), before);
  SecurityManager_Load();  // a new start: on again
  EXPECT_EQ(SecurityManager_State().temporarilyDisabled, 0);

  // Change the password.
  Prompt("one");
  plat::test::OnDialog(kSecurityManageDialog, [](plat::Window* d) {
    // This click comes first because the password fields stay disabled until a change is asked
    // for.
    Click(Control(d, kManageChangePassword));
    EXPECT_TRUE(plat::test::IsEnabled(Control(d, kManageSpecify)));
    Type(Control(d, kManageSpecify), "two");
    Type(Control(d, kManageConfirm), "two");
    Click(Control(d, plat::kIdOk));
  });
  SecurityManager_ShowSetupDialog(nullptr);
  EXPECT_TRUE(PasswordHash_Verify("two", SecurityManager_State().passwordRecord));

  // Remove: No keeps the dialog, Yes writes flag 0 and keeps the hash.
  Prompt("two");
  plat::test::OnDialog(kSecurityManageDialog, [](plat::Window* d) {
    // Each answer is queued just before its own click, which pairs No with the first question and
    // Yes with the second.
    plat::test::Answer("messagebox", plat::kIdNo);
    Click(Control(d, kManageRemove));
    EXPECT_TRUE(plat::IsWindow(d));
    plat::test::Answer("messagebox", plat::kIdYes);
    // No OK follows: confirming the removal closes the dialog by itself.
    Click(Control(d, kManageRemove));
  });
  SecurityManager_ShowSetupDialog(nullptr);
  auto boxes = Boxes();
  // The two questions are the only boxes of the whole test, so the suspension and the password
  // change went through without a message.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Are you sure that you want to permanently\nremove password protection?");
  EXPECT_EQ(boxes[0].caption, "Confirm");
  auto lines = Lines(Smci());
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[5], "0");
  EXPECT_TRUE(PasswordHash_Verify("two", lines[6]));
  SecurityManager_Load();
  // The hash is still in the file, but the flag 0 before it decides, so a new start stays
  // unprotected.
  EXPECT_EQ(SecurityManager_IsProtectionOn(), 0);
}

}  // namespace
}  // namespace app
