// The ProLink database records and what is done with them: finding or
// adding one, the active one, handing collected results over, discarding
// them, unsent data at a program's start and end, the selection as results
// output and the settings the setup file keeps.
#include <algorithm>
#include <new>
#include <string>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "datagroups/prolink_state.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Owns the ProLink records and settings and moves collected results out of them. One plain mutex
// guards the whole state; functions ending in Locked expect it to be held, and the public ones
// take it themselves, so they must not be called with it held. Work done under the lock gathers
// its messages in a list, which is shown after the lock is released. Sending and discarding act on
// records in use, and only the on-command mode has accumulated results to handle.
std::mutex gLock;
ProLinkState gState;

// Changes ASCII capitals only, independent of the locale: "Part-A1" becomes "part-a1", and other
// bytes stay as they are.
std::string Lowered(std::string name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// 1 done, 0 failed (the record unchanged).
int SendOrDiscardLocked(ProLinkState& s, ProLinkDatabase* record, bool discard, ProLinkMessages& messages) {
  // The hand-over can also answer below zero when a file cannot be opened; that is flattened to 0
  // here. A record without results takes the discard path even when sending was asked for.
  if (record->results > 0 && !discard) return ProLink_HandOver(s, record, messages) == 1 ? 1 : 0;
  return ProLink_DiscardLocked(s, record, messages) ? 1 : 0;
}

}  // namespace

ProLinkFactorSet::ProLinkFactorSet() {
  // Text factors need no loop, as the default source 0 is already the string variable.
  for (ProLinkFactor& f : numeric) f.source = kProLinkNumericalVariable;
}

std::mutex& ProLinkLock() { return gLock; }
// Returns the state without locking; the caller must hold ProLinkLock() for as long as it uses the
// reference.
ProLinkState& ProLinkStateLocked() { return gState; }

void ProLink_ShowMessages(plat::Window* owner, const ProLinkMessages& messages) {
  // Called with gLock released: a box waiting for an answer would otherwise hold up the run thread
  // at its next result.
  for (const ProLinkMessage& m : messages) App_MessageBox(owner, m.text.c_str(), m.caption.c_str(), plat::kMbOk);
}

void ProLink_RefreshOpenTables() {
  // Callers here release gLock before this takes the table lock, so the two are not nested.
  std::lock_guard guard(DataPack_TableLock());
  DataGroupTable* table = DataPack_GetTable();
  if (!table) return;
  for (int i = 0; i < table->count(); ++i)
    if (table->groups[static_cast<size_t>(i)]->tableOpen == 1) DataPack_RefreshTableWindow(table, i);
}

// ---- selection --------------------------------------------------------------------------------

int ProLink_IsOutputSelected() {
  std::lock_guard guard(gLock);
  return gState.selected == 1 ? 1 : 0;
}

int ProLink_IsOutputOnCommand() {
  std::lock_guard guard(gLock);
  return gState.options.mode == kProLinkOnCommand ? 1 : 0;
}

int ProLink_SelectOutput() {
  {
    std::lock_guard guard(gLock);
    gState.selected = 1;
    gState.errorReported = 0;
  }
  ProLink_RefreshOpenTables();
  return 1;
}

void ProLink_DeselectOutput() {
  std::lock_guard guard(gLock);
  // Only the choice of active record is dropped; the records and their results stay.
  gState.active = nullptr;
  gState.selected = 0;
}

void ProLink_CloseExchangeFile() {
  {
    std::lock_guard guard(gLock);
    ProLink_CloseFileLocked(gState);
  }
  ProLink_RefreshOpenTables();
}

void ProLink_InitializeFactors() {
  std::lock_guard guard(gLock);
  // Overwrites the global set, so factors read from a setup must be stored after this call.
  gState.factors = ProLinkFactorSet();
  gState.folder = App_Folders().root + "/Prolink/";
}

void ProLink_FreeDatabases() { ProLink_DeleteDatabaseList(); }

// Shut-down: the records go, and with them the numbers and the selection
// they belong to.
void ProLink_DeleteDatabaseList() {
  std::lock_guard guard(gLock);
  ProLink_CloseFileLocked(gState);
  // Clearing the records frees them, so this pointer and every record pointer handed out earlier
  // end here.
  gState.active = nullptr;
  gState.records.clear();
  gState.selected = 0;
  gState.nextExchange = 0;
  gState.nextSequence = 0;
  gState.errorReported = 0;
}

// ---- records -----------------------------------------------------------------------------------

ProLinkDatabase* ProLink_FindOrAddDatabase(const char* name) {
  // A null name counts as the empty name, and names that differ only in ASCII case share one
  // record.
  const std::string lowered = Lowered(name ? name : "");
  std::lock_guard guard(gLock);
  for (const auto& record : gState.records)
    if (record->name == lowered) return record.get();
  try {
    auto record = std::make_unique<ProLinkDatabase>();
    record->sequence = gState.nextSequence;
    record->name = lowered;
    // Sequence 3 gives "aProlink-3.sta". Numbering restarts at 0 after the list is deleted, so a
    // file of that name may already exist and is removed below.
    record->stem = plat::FormatC("a%s-%d%s", "Prolink", record->sequence, ".sta");
    ++gState.nextSequence;
    // What an earlier session left behind is no longer this record's.
    const std::string leftover = plat::NativePath(ProLink_AccumulationPath(gState, *record));
    if (plat::FileExists(leftover)) (void)plat::DeleteFile(leftover);
    gState.records.push_back(std::move(record));
    // The record sits on the heap behind its unique_ptr, so this pointer stays good when later
    // additions move the list's elements.
    return gState.records.back().get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ProLinkDatabase* ProLink_GetActiveDatabase() {
  std::lock_guard guard(gLock);
  return gState.active;
}

void ProLink_SetActiveDatabase(ProLinkDatabase* database) {
  std::lock_guard guard(gLock);
  // Stored as given and dereferenced when sending, so it must be null or a record still in the
  // list.
  gState.active = database;
}

void ProLink_SetDatabaseFactors(ProLinkDatabase* database, const ProLinkFactorSet& factors) {
  if (!database) return;
  std::lock_guard guard(gLock);
  database->factors = factors;
}

// ---- hand-over and discard ----------------------------------------------------------------------

int ProLink_SendOrDiscardDatabase(plat::Window* owner, ProLinkDatabase* database, int discard) {
  if (!database) return 0;
  ProLinkMessages messages;
  int result = 0;
  {
    std::lock_guard guard(gLock);
    result = SendOrDiscardLocked(gState, database, discard != 0, messages);
  }
  ProLink_ShowMessages(owner, messages);
  return result;
}

int ProLink_SendActiveDatabase(plat::Window* owner) {
  ProLinkMessages messages;
  int result = 0;
  {
    std::lock_guard guard(gLock);
    ProLinkState& s = gState;
    // Real time answers 0 without a message, whereas ProLink_SendAllAccumulatedData answers 1 in
    // that mode.
    if (s.options.mode != kProLinkOnCommand) return 0;
    if (!s.records.empty() && s.active && s.active->inUse == 1)
      result = SendOrDiscardLocked(s, s.active, false, messages);
    else
      messages.push_back({kProLinkNoActiveDatabase, "ERROR!"});
  }
  ProLink_ShowMessages(owner, messages);
  return result;
}

namespace {

// Every record in use, in order: collected results handed over, empty
// files deleted. A record whose file cannot be opened is skipped and the
// answer is then 0; a naming, move or delete failure ends the walk.
int SendAllLocked(ProLinkState& s, ProLinkMessages& messages) {
  bool skipped = false;
  for (const auto& record : s.records) {
    if (record->inUse != 1) continue;
    if (record->results > 0) {
      const int handed = ProLink_HandOver(s, record.get(), messages);
      if (handed == 0) return 0;
      // With answers -1, 1 and 1 from three records, the last two are still handed over and the
      // result is 0.
      if (handed < 0) skipped = true;
    } else if (!ProLink_DiscardLocked(s, record.get(), messages)) {
      return 0;
    }
  }
  return skipped ? 0 : 1;
}

}  // namespace

int ProLink_SendAllAccumulatedData(plat::Window* owner) {
  ProLinkMessages messages;
  int result = 0;
  {
    std::lock_guard guard(gLock);
    if (gState.options.mode != kProLinkOnCommand) return 1;
    if (gState.records.empty()) messages.push_back({kProLinkNoActiveDatabase, "ERROR!"});
    else result = SendAllLocked(gState, messages);
  }
  ProLink_ShowMessages(owner, messages);
  return result;
}

void ProLink_HandlePendingDataAtProgramStartStop(plat::Window* owner) {
  ProLinkMessages messages;
  ProLinkDatabase* deciding = nullptr;
  int action = kProLinkPrompt;
  {
    std::lock_guard guard(gLock);
    ProLinkState& s = gState;
    if (s.options.mode != kProLinkOnCommand) return;
    action = s.options.unsentAction;
    for (const auto& record : s.records) {
      if (record->inUse != 1) continue;
      // The first record with results ends the walk, since one is enough to need a decision; empty
      // ones before it are discarded on the way.
      if (record->results > 0) {
        deciding = record.get();
        break;
      }
      ProLink_DiscardLocked(s, record.get(), messages);
    }
  }
  ProLink_ShowMessages(owner, messages);
  if (!deciding) return;
  // Only action 1 sends unasked. Action 0 takes the user's answer, and any other value leaves this
  // false, which means discard.
  bool send = action == kProLinkSendAutomatically;
  if (action == kProLinkPrompt)
    send = App_MessageBox(owner,
                          "There is data that has not yet been sent to ProLink. Starting/Stopping a program will reset "
                          "accumulated data. Do you want to send the data to ProLink now?",
                          "Warning!", plat::kMbYesNo | plat::kMbIconQuestion) == plat::kIdYes;
  // Both calls take gLock themselves, which is why the locked block had to end before this point.
  if (send) ProLink_SendAllAccumulatedData(owner);
  else ProLink_SendOrDiscardDatabase(owner, deciding, 1);
}

void ProLink_SendAccumulatedDataCommand() {
  if (ProLink_IsOutputSelected() != 1 || ProLink_IsOutputOnCommand() != 1) return;
  // The status line appears only after a successful hand-over; a failure stops here.
  if (ProLink_SendActiveDatabase(App_MainWindow()) != 1) return;
  StatusBox_PostMessage("Accumulated data sent to active ProLink database.");
  StatusBox_Paint();
}

// ---- settings -------------------------------------------------------------------------------------

ProLinkOutputSettings ProLink_GetOutputSettings() {
  std::lock_guard guard(gLock);
  return gState.output;
}

void ProLink_SetOutputSettings(const ProLinkOutputSettings& settings) {
  std::lock_guard guard(gLock);
  gState.output = settings;
}

ProLinkTransferOptions ProLink_GetTransferOptions() {
  std::lock_guard guard(gLock);
  return gState.options;
}

void ProLink_SetTransferOptions(const ProLinkTransferOptions& options) {
  std::lock_guard guard(gLock);
  // Replaces all options at once, so to change one field, read the set, alter it and store it
  // back, as the customize dialog does.
  gState.options = options;
}

std::string ProLink_GetDatabaseName() {
  std::lock_guard guard(gLock);
  return gState.databaseName;
}

void ProLink_SetDatabaseName(const std::string& name) {
  std::lock_guard guard(gLock);
  gState.databaseName = CutText(name, 1023);
}

ProLinkFactorSet ProLink_GetFactors() {
  std::lock_guard guard(gLock);
  return gState.factors;
}

void ProLink_SetFactors(const ProLinkFactorSet& factors) {
  std::lock_guard guard(gLock);
  // Changes the global set only; a record's own factors go through ProLink_SetDatabaseFactors.
  gState.factors = factors;
}

}  // namespace app
