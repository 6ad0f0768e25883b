// The ProLink module's state and the steps its files share.
//
// Threading contract: `ProLinkLock()` guards every field of `ProLinkState`.
// Records are only appended while it is held and freed only at shut-down,
// so a record pointer stays valid for the whole session. Message boxes are
// never shown while the lock is held: a step that has something to say adds
// it to a `ProLinkMessages` list that the caller shows after unlocking.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "datagroups/prolink.h"

namespace app {

struct ProLinkDatabase {
  int inUse = 0;     // 1 from the accumulation file's creation until its hand-over or discard
  int sequence = 0;  // names the accumulation file
  std::string name;  // ASCII capitals lowered
  std::string stem;  // "aProlink-<sequence>.sta"
  ProLinkFactorSet factors;
  int results = 0;  // DATA lines written with it since its last hand-over or discard
};

struct ProLinkState {
  std::string folder;  // the exchange folder, ending in '/'
  std::string databaseName = "qnZoZuza";
  ProLinkFactorSet factors;
  ProLinkTransferOptions options;
  ProLinkOutputSettings output;  // the producing tool's current settings
  std::vector<std::unique_ptr<ProLinkDatabase>> records;  // creation order
  ProLinkDatabase* active = nullptr;
  int selected = 0;
  std::FILE* file = nullptr;  // open only inside one write
  std::string filePath;       // of `file`
  int nextExchange = 0;       // n of the next "Prolink-n.sta"
  int nextSequence = 0;
  int errorReported = 0;
};

std::mutex& ProLinkLock();
ProLinkState& ProLinkStateLocked();  // only with ProLinkLock() held

struct ProLinkMessage {
  std::string text, caption;
};
using ProLinkMessages = std::vector<ProLinkMessage>;
// Shows the collected messages in order (with the lock released).
void ProLink_ShowMessages(plat::Window* owner, const ProLinkMessages& messages);
// Refreshes the table window of every group whose window is open (with the
// module lock released).
void ProLink_RefreshOpenTables();

inline constexpr const char* kProLinkMayExist =
    "The file may already exist. Verify that ProLink is enabled, is not paused, and is correctly configured.";
inline constexpr const char* kProLinkNoActiveDatabase =
    "Cannot output data to ProLink. No database is presently active.";

// ---- file steps (prolink_files.cpp), each with the lock held ----------------------------
// The accumulation file's path of a record.
std::string ProLink_AccumulationPath(const ProLinkState& s, const ProLinkDatabase& record);
// Opens (creating it with its start line when new) the record's
// accumulation file as the open file; false after a message, once. Once a
// failure has been reported, a file that cannot be opened gives true with
// no open file and the record in use: the caller writes nothing.
bool ProLink_OpenAccumulationFile(ProLinkState& s, ProLinkDatabase* record, ProLinkMessages& messages);
// The next free exchange file name, n advanced; false after a message, once.
bool ProLink_NextExchangeFileName(ProLinkState& s, std::string* name, ProLinkMessages& messages);
void ProLink_WriteFactorLines(ProLinkState& s, const ProLinkDatabase* record);
void ProLink_CloseFileLocked(ProLinkState& s);
// Appends the factors and END to the record's accumulation file and moves
// it to the next exchange name, never over an existing file. 1 done; 0
// failed, the record unchanged; -1 the file could not be opened (skipped).
int ProLink_HandOver(ProLinkState& s, ProLinkDatabase* record, ProLinkMessages& messages);
// Deletes the record's accumulation file; false after a message.
bool ProLink_DiscardLocked(ProLinkState& s, ProLinkDatabase* record, ProLinkMessages& messages);

// A text written into a line: CR and LF become blanks, so a text never
// starts a record of its own.
std::string ProLink_LineText(std::string_view text, size_t limit);

}  // namespace app
