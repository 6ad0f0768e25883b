// The SPC database exchange: every result added to a data group while
// ProLink is the results output is also written for the SPC program, either
// as one exchange file per result (real time) or collected per database and
// handed over as one file on command.
//
// Files: prolink_files.cpp (exchange and accumulation files, one result),
// prolink_databases.cpp (the database records, hand-over, discard, the
// selection and the settings), prolink_customize.cpp (the transfer options'
// dialog), prolink_dialogs.cpp (the factor and per-step output dialogs).
//
// Threads: results come from the GUI thread and the run thread; one lock
// guards the records, the active record, the numbers and the open file
// (prolink_state.h). No message box shows while it is held.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/window.h"

namespace app {

inline constexpr int kProLinkFactorCount = 15;
inline constexpr int kProLinkRealTime = 0, kProLinkOnCommand = 1;
inline constexpr int kProLinkPrompt = 0, kProLinkSendAutomatically = 1, kProLinkDiscardAutomatically = 2;
// Sources of a factor or an output field.
inline constexpr int kProLinkStringVariable = 0, kProLinkNumericalVariable = 1, kProLinkUserValue = 2;

struct ProLinkFactor {
  std::string label;  // up to 31 characters; a factor without a label writes no line
  std::int32_t source = 0;
  std::int32_t variable = 1;  // 1..20
  std::string value;          // the user text, or the user number as typed
};

// 15 text and 15 numeric factors; text factors start on the string variable,
// numeric ones on the numerical variable.
struct ProLinkFactorSet {
  std::int32_t textOn = 0;
  std::int32_t numericOn = 0;
  std::array<ProLinkFactor, kProLinkFactorCount> text{};
  std::array<ProLinkFactor, kProLinkFactorCount> numeric{};
  ProLinkFactorSet();
};

struct ProLinkOutputField {
  std::int32_t on = 0;
  std::int32_t kind = kProLinkNumericalVariable;
  std::int32_t variable = 1;
  std::string text;  // up to 79 characters
};

// What one result producer sends: whether at all, and its Source, Extra and
// Note fields.
struct ProLinkOutputSettings {
  std::int32_t send = 1;
  ProLinkOutputField source, extra, note;
};

struct ProLinkTransferOptions {
  std::int32_t mode = kProLinkRealTime;
  std::int32_t unsentAction = kProLinkPrompt;
  std::int32_t manualOutput = 0;      // "Output manual measurements directly from Data Groups"
  std::int32_t clearAfterOutput = 0;  // "Automatically clear a Data Group after output to ProLink"
};

// One result as the data groups pass it on.
struct ProLinkResult {
  std::string groupName;
  int groupKind = 1;  // 0 pass/fail, 1 numerical, 2 strings
  float value = 0;
  int decimals = 0;
  int groupIndex = 0;
  int withLimits = 0;
  float nominal = 0, lower = 0, upper = 0;
  std::string label;  // the characteristic name
};

// One SPC database record (its name and factors); opaque to its callers.
struct ProLinkDatabase;

// ---- results --------------------------------------------------------------------------
// Writes one result by the mode; a result that cannot be written stops the
// results output. Once a write failure has been reported, a result that
// cannot be collected for its database is dropped and the output goes on.
void ProLink_OutputResult(plat::Window* owner, const ProLinkResult& result);
// The settings of the tool producing the results (a running step's copy is
// made current before each of its results).
ProLinkOutputSettings ProLink_GetOutputSettings();
void ProLink_SetOutputSettings(const ProLinkOutputSettings& settings);

// ---- selection and records --------------------------------------------------------------
int ProLink_IsOutputSelected();
int ProLink_IsOutputOnCommand();
// Always 1: selects ProLink as the results output and forgets an earlier
// error report.
int ProLink_SelectOutput();
void ProLink_DeselectOutput();
void ProLink_CloseExchangeFile();
// Start-up: the global factor set's defaults and the exchange folder.
void ProLink_InitializeFactors();
void ProLink_FreeDatabases();
void ProLink_DeleteDatabaseList();
// The database record of that name (ASCII capitals lowered), added when it
// is new; null when none can be had.
ProLinkDatabase* ProLink_FindOrAddDatabase(const char* name);
ProLinkDatabase* ProLink_GetActiveDatabase();
void ProLink_SetActiveDatabase(ProLinkDatabase* database);
void ProLink_SetDatabaseFactors(ProLinkDatabase* database, const ProLinkFactorSet& factors);
// Sends, discards or asks about results not yet sent, by the transfer
// options, when a program starts or ends.
void ProLink_HandlePendingDataAtProgramStartStop(plat::Window* owner);
// 1 when the active database's, or every open database's, accumulated
// results were handed over.
int ProLink_SendActiveDatabase(plat::Window* owner);
int ProLink_SendAllAccumulatedData(plat::Window* owner);
int ProLink_SendOrDiscardDatabase(plat::Window* owner, ProLinkDatabase* database, int discard);
// File > Data > Output...
void ProLink_SendAccumulatedDataCommand();

// ---- settings (the complete setup file reads and writes them) ----------------------------
ProLinkTransferOptions ProLink_GetTransferOptions();
void ProLink_SetTransferOptions(const ProLinkTransferOptions& options);
std::string ProLink_GetDatabaseName();
void ProLink_SetDatabaseName(const std::string& name);
ProLinkFactorSet ProLink_GetFactors();
void ProLink_SetFactors(const ProLinkFactorSet& factors);

// ---- dialogs -------------------------------------------------------------------------------
int ProLink_ShowCustomizeDialog(plat::Window* owner);
// The factors of `factors`: 1 after OK, which stores the shown set there.
int ProLink_ShowFactorsDialog(plat::Window* owner, ProLinkFactorSet* factors);
// A producer's output settings: 1 after OK, which stores them there (and
// makes them the current settings).
int ProLink_ShowOutputDialog(plat::Window* owner, ProLinkOutputSettings* settings);
void ProLink_RegisterDialogTemplates();

}  // namespace app
