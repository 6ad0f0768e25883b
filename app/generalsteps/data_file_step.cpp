// The Data File step: a program's own results output. At a run's start the
// operator's output is put aside, so results go only where the program's
// Data File steps send them; at its end the operator's output comes back,
// a generic file always for appending.
#include <string>

#include "common/session.h"
#include "datagroups/data_file.h"
#include "datagroups/prolink.h"
#include "generalsteps/data_file_factors.h"
#include "generalsteps/run_hooks.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Carries out a program's data file steps and keeps the operator's own output out of the run.
// ProgTbxStep_BeginDataFile must come first: it notes the open file or database in gPutAside and
// stops the output. ProgTbxStep_ExecuteDataFile then opens, closes or sends as each step asks, and
// ProgTbxStep_EndDataFile closes what the program left open before it restores what was noted.
enum DataFileOperation { kOpenDataFile = 0, kCloseDataFile = 1, kSendActiveProLink = 2, kSendAllProLink = 3 };
enum DataFileType { kGenericTextFile = 0, kProLinkDataFile = 1 };

// What the operator had open when the run started; the run thread's alone.
struct PutAside {
  bool file = false;
  std::string path;
  ProLinkDatabase* database = nullptr;
};
PutAside gPutAside;

void OpenGenericFile(const StepDataFileSettings& s) {
  // An open output is reported and left as it is, not replaced, so a program has to close one
  // before it opens a generic file.
  if (DataFile_IsOpen() == 1) {
    ProgTbx_ReportStepError(
        "Error opening Data File: a Data File is already open.\nYou must close it before you can open another.");
  } else if (ProLink_IsOutputSelected() == 1) {
    ProgTbx_ReportStepError(
        "Error opening Data File: a ProLink database is already open.\nYou must close it before you can open a "
        "Generic Data File.");
  } else {
    DataFile_OpenPath(s.fileName, s.dataFileWriteModeSelector == 1 ? kDataFileOverwrite : kDataFileAppend);
  }
}

void OpenProLinkDatabase(const StepDataFileSettings& s) {
  if (DataFile_IsOpen() == 1) {
    ProgTbx_ReportStepError(
        "Error opening Data File: a Generic Data File is already open.\nYou must close it before you can open a "
        "ProLink database.");
    return;
  }
  // A ProLink database that is already selected is no obstacle here, unlike a generic file, so a
  // later step can make another database the active one.
  ProLinkDatabase* database = ProLink_FindOrAddDatabase(s.databasePath.c_str());
  if (!database) {
    // Two blanks before the name, as the message has always read.
    ProgTbx_ReportStepError(("An error occured setting the database active:  " + s.databasePath).c_str());
    return;
  }
  // Factors are set before the database becomes active and output is selected, so output starts
  // with the step's factors in place.
  if (s.modifyProlinkFactorsDatabase == 1) ProLink_SetDatabaseFactors(database, DataFileStep_Factors(s));
  ProLink_SetActiveDatabase(database);
  ProLink_SelectOutput();
}

void CloseOutput() {
  // Closing goes by what is open, not by the step's output type, which is not read for this
  // operation.
  const bool file = DataFile_IsOpen() == 1, prolink = ProLink_IsOutputSelected() == 1;
  if (!file && !prolink) {
    ProgTbx_ReportStepError("Error closing Data File: no Data File is Open for this program...");
    return;
  }
  if (file) DataFile_Close();
  if (prolink) ProLink_DeselectOutput();
}

}  // namespace

void ProgTbxStep_ExecuteDataFile(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const StepDataFileSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.dataFile;
  switch (s.dataFileOperationSelector) {
    case kOpenDataFile:
      if (s.prolinkOutputOption == kGenericTextFile) OpenGenericFile(s);
      else if (s.prolinkOutputOption == kProLinkDataFile) OpenProLinkDatabase(s);
      break;
    case kCloseDataFile:
      CloseOutput();
      break;
    case kSendActiveProLink:
    case kSendAllProLink: {
      const int sent = s.dataFileOperationSelector == kSendActiveProLink ? ProLink_SendActiveDatabase(App_MainWindow())
                                                                          : ProLink_SendAllAccumulatedData(App_MainWindow());
      if (sent != 1) ProgTbx_ReportStepError("An error occurred during output to ProLink.");
      break;
    }
    default:
      break;
  }
}

void ProgTbxStep_BeginDataFile() {
  // Cleared before the early return, so that a run started without active output has nothing to
  // restore at its end.
  gPutAside = PutAside{};
  if (DataFile_IsOutputActive() != 1) return;
  if (DataFile_IsOpen() == 1) {
    gPutAside.file = true;
    // The path and the active database are noted before DataFile_StopOutput, while the operator's
    // output is still there to ask about.
    gPutAside.path = DataFile_GetPath();
  }
  if (ProLink_IsOutputSelected() == 1) gPutAside.database = ProLink_GetActiveDatabase();
  ProLink_HandlePendingDataAtProgramStartStop(App_MainWindow());
  DataFile_StopOutput();
}

void ProgTbxStep_EndDataFile() {
  // The program's own output is closed first, so that reopening the operator's file does not meet
  // one still open.
  if (DataFile_IsOpen() == 1) DataFile_Close();
  if (ProLink_IsOutputSelected() == 1) ProLink_DeselectOutput();
  ProLink_HandlePendingDataAtProgramStartStop(App_MainWindow());
  if (gPutAside.file) {
    // Overwriting here would erase the results the operator had collected before the run.
    DataFile_OpenPath(gPutAside.path, kDataFileAppend);
    DataFile_SetOutputActive();
    DataFile_UpdateMenuItems();
  }
  if (gPutAside.database) {
    ProLink_SetActiveDatabase(gPutAside.database);
    DataFile_SetOutputActive();
    ProLink_SelectOutput();
    DataFile_UpdateMenuItems();
  }
  // Forgets the path and the database pointer, so a second call without a new start restores
  // nothing.
  gPutAside = PutAside{};
}

}  // namespace app
