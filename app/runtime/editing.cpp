/*
 * Carries out the toolbox's editing commands on the one shared program: new, open, save, insert,
 * delete, block copy and append. Changes are made directly in the step array, which is 0-based
 * while the step numbers shown to the operator start at 1. Edits set the unsaved flag and then
 * refresh the listing, and the new and open commands ask about that flag before they discard
 * anything. Records past the end are kept at their defaults, which lets the program grow without
 * clearing them first.
 */
#include "runtime/editing.h"

#include <cstdio>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/data_pack.h"
#include "datums/datum_table.h"
#include "io/output_conditions.h"
#include "platform/commondlg.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "statusbox/statusbox.h"
#include "runtime/kind_selector.h"
#include "runtime/options.h"
#include "runtime/program_file.h"
#include "runtime/run_control.h"
#include "runtime/step_copy.h"
#include "runtime/step_record.h"
#include "runtime/step_reset.h"
#include "runtime/toolbox_window.h"

namespace app {
namespace {

ProgTbxProgram& P() { return ProgTbx_Program(); }

// Any answer other than No goes ahead.
bool Confirm(plat::Window* window, const char* question) {
  return App_MessageBox(window, question, "Confirm", plat::kMbYesNo | plat::kMbIconWarning) != plat::kIdNo;
}

// Both names are cleared first, so nothing of a longer earlier name is left behind. The loop stops
// one short of the array, which keeps the closing zero; the label is made last, once the names are
// in place.
void NameDefaultStep(ProgTbxStepRecord& record, int number) {
  char text[32];
  std::snprintf(text, sizeof text, "Step %d", number);
  const std::u16string wide = Utf8ToUtf16(text);
  record.displayName.fill(0);
  record.name.fill(0);
  for (std::size_t i = 0; i < wide.size() && i + 1 < record.displayName.size(); ++i) record.displayName[i] = wide[i];
  std::snprintf(record.name.data(), record.name.size(), "%s", text);
  ProgTbx_NameStepLabel(record);
}

}  // namespace

void ProgTbx_NewCommand(plat::Window* window) {
  if (P().unsaved && !Confirm(window, "There is unsaved program data.\nAre you sure that you want to continue?")) return;
  Log_AppendEntry(window, "", "Creating New Program Toolbox File");
  ProgTbx_NewProgram();
  ProgTbx_SetDefaultOptions();
  ProgTbx_ClearDatums();
  Measure_ClearLines();
  ProgTbx_ClearProgramFileName();
  ProgTbx_UpdateWindowTitle();
  ProgTbx_RefreshListing();
  OutputConditions_ClearProgramReady();
  DataPack_SetCarryoverFilePath("");
}

void ProgTbx_OpenCommand(plat::Window* window) {
  if (P().unsaved &&
      !Confirm(window,
               "You have some unsaved Program data.\nIf you continue it will be lost.\nAre you sure that you want to "
               "continue?"))
    return;
  // The title and listing are refreshed whatever the result, but only a load that returned 1 may
  // start the program by itself.
  const int loaded = ProgTbx_OpenProgramFile(window);
  ProgTbx_UpdateWindowTitle();
  ProgTbx_RefreshListing();
  if (loaded == 1 && ProgTbx_Options().autoLaunch == 1) ProgTbx_RunProgram(App_MainWindow());
}

void ProgTbx_SaveCommand(plat::Window* window) {
  if (P().stepCount < 1) {
    App_MessageBox(window, kNoProgramData, "ERROR!", plat::kMbOk);
    return;
  }
  const std::string path = ProgTbx_ProgramFileName();
  if (path.empty()) {
    ProgTbx_SaveAsCommand(window);
    return;
  }
  StatusBox_PostMessage(("Saving the Program Toolbox file " + path).c_str());
  const int written = ProgTbx_WriteProgramFile(window, path);
  StatusBox_PostMessage("Finished");
  // A failed write keeps the flag: the program on disk is not this one.
  if (!written) return;
  // The data groups follow only after the program itself has been written, so a failed save does
  // not touch their file.
  if (ProgTbx_Options().saveDataGroups == 1 && DataPack_HasDdeCarryover()) DataPack_WriteCarryoverFile();
  P().unsaved = 0;
}

void ProgTbx_SaveAsCommand(plat::Window* window) {
  if (P().stepCount < 1) {
    App_MessageBox(window, kNoProgramData, "ERROR!", plat::kMbOk);
    return;
  }
  ProgTbx_SaveProgramAs(window);  // clears the flag itself, only when written
  ProgTbx_UpdateWindowTitle();
}

int ProgTbx_InsertStep(plat::Window* window) {
  ProgTbxProgram& p = P();
  if (p.stepCount >= kMaxSteps) {
    App_MessageBox(window, kTooManySteps, "ERROR!", plat::kMbOk);
    return 0;
  }
  const int n = p.stepCount, c = p.currentStep;
  if (c >= 1 && c <= n)
    for (int k = n; k >= c; --k)
      ProgTbx_CopyStepRecord(p.steps[static_cast<std::size_t>(k)], p.steps[static_cast<std::size_t>(k - 1)]);
  p.stepCount = n + 1;
  p.unsaved = 1;
  ProgTbx_RefreshListing();
  return 1;
}

void ProgTbx_DeleteStep(plat::Window* window) {
  ProgTbxProgram& p = P();
  if (p.stepCount < 1) {
    p.unsaved = 0;
    App_MessageBox(window, "There is no data to delete!", "Cannot Delete...", plat::kMbOk);
    return;
  }
  p.unsaved = 1;
  const int c = p.currentStep < 1 ? 1 : p.currentStep;
  // Closes the gap from the front: with 5 steps and step 3 deleted, 4 moves to 3 and then 5 to 4.
  // The last record is now a duplicate, which the reset below clears.
  for (int k = c; k < p.stepCount; ++k)
    ProgTbx_CopyStepRecord(p.steps[static_cast<std::size_t>(k - 1)], p.steps[static_cast<std::size_t>(k)]);
  const int n = --p.stepCount;
  // An emptied program has nothing to lose and no file of its own, so the next save asks for a
  // name.
  if (n == 0) {
    p.unsaved = 0;
    ProgTbx_ClearProgramFileName();
    ProgTbx_UpdateWindowTitle();
  }
  if (p.currentStep > n) p.currentStep = n > 0 ? n : 1;
  if (p.firstVisibleStep > p.currentStep) p.firstVisibleStep = p.currentStep;
  // Restores the freed record to its defaults; ProgTbx_ExtendProgramTo relies on this when it only
  // names the records it adds.
  ProgTbx_ResetStepRecord(&p.steps[static_cast<std::size_t>(n)], 0);
  ProgTbx_RefreshListing();
}

// Fills the whole gap up to `step`: with 3 steps, asking for 6 adds steps 4, 5 and 6 under default
// names. A step already in the program changes nothing and returns 1.
int ProgTbx_ExtendProgramTo(plat::Window* window, int step) {
  ProgTbxProgram& p = P();
  if (step <= p.stepCount) return 1;
  if (step > kMaxSteps) {
    App_MessageBox(window, kTooManySteps, "ERROR!", plat::kMbOk);
    return 0;
  }
  // The records past the end already hold their defaults.
  for (int s = p.stepCount + 1; s <= step; ++s) NameDefaultStep(p.steps[static_cast<std::size_t>(s - 1)], s);
  p.unsaved = 1;
  p.stepCount = step;
  ProgTbx_RefreshListing();
  return 1;
}

void ProgTbx_QuickButton(plat::Window* window, int index) {
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
  if (APF_IsCrossSectionWindowOpen()) APF_CloseCrossSectionWindows();
  ProgTbxProgram& p = P();
  const int step = p.firstVisibleStep + index;
  if (!ProgTbx_ExtendProgramTo(window, step)) return;
  p.currentStep = step;
  ProgTbx_RefreshListing();
  ProgTbx_ShowToolSettingsDialog(window);
  ProgTbx_RefreshListing();
}

std::string ProgTbx_CheckStepBlockCopy(const StepBlockCopy& c, int n) {
  char text[200];
  if (c.first < 1 || c.first > n) {
    std::snprintf(text, sizeof text, "%s %d", "First line to copy must be greater or equal to 1\nand less than or equal to", n);
    return text;
  }
  if (c.last < 1 || c.last > n) {
    std::snprintf(text, sizeof text, "%s %d", "Last line to copy must be greater or equal to 1\nand less than or equal to", n);
    return text;
  }
  if (c.last < c.first) return "First line to copy cannot be greater than\nLast line to copy";
  if (c.copies < 1) return "Number of copies must be greater or equal to 1";
  if (c.target > n + 1 || c.target < 1) {
    std::snprintf(text, sizeof text, "%s %d", "Copy to line value cannot be greater than", n + 1);
    return text;
  }
  const long long end = c.target + static_cast<long long>(c.copies) * (c.last - c.first + 1) - 1;
  if (c.target <= c.last && end >= c.first) return "You cannot overwrite the lines in the source bloc";
  if (end > kMaxSteps) return kTooManySteps;
  return {};
}

// Checks the request again itself, so it also holds for callers that do not come through the
// dialog.
int ProgTbx_CopyStepBlock(plat::Window* window, const StepBlockCopy& c) {
  ProgTbxProgram& p = P();
  const std::string refusal = ProgTbx_CheckStepBlockCopy(c, p.stepCount);
  if (!refusal.empty()) {
    App_MessageBox(window, refusal.c_str(), "ERROR!", plat::kMbOk);
    return 0;
  }
  int a = c.target - 1;
  for (int copy = 0; copy < c.copies; ++copy)
    for (int s = c.first; s <= c.last; ++s, ++a)
      ProgTbx_CopyStepRecord(p.steps[static_cast<std::size_t>(a)], p.steps[static_cast<std::size_t>(s - 1)]);
  p.unsaved = 1;
  // After the loops `a` equals the number of the last line filled. Six lines from target 6 take it
  // from 5 to 11, so a program of 5 steps grows to 11; a copy that ends within the program leaves
  // the count alone.
  if (a > p.stepCount) p.stepCount = a;
  ProgTbx_RefreshListing();
  return 1;
}

int ProgTbx_AppendFile(plat::Window* window, const std::string& path) {
  StatusBox_PostMessage(("Appending Program file " + path).c_str());
  const int read = ProgTbx_AppendProgramFile(window, path);
  ProgTbx_RefreshListing();
  StatusBox_ReplaceLastLine(("Appending Program file " + path + " - Finished").c_str());
  return read;
}

void ProgTbx_AppendCommand(plat::Window* window) {
  static int filterIndex = 1;
  plat::FileDialogRecord record;
  record.owner = window;
  record.filter = "Program Toolbox files (*.PRG)|*.prg|All files (*.*)|*.*|";
  record.filterIndex = filterIndex;
  record.title = "Append the contents of a Program file to the current program";
  record.defaultExt = "prg";
  record.flags = plat::kOfnExplorer | plat::kOfnPathMustExist | plat::kOfnFileMustExist | plat::kOfnHideReadOnly |
                 plat::kOfnNoNetworkButton;
  if (!plat::GetOpenFileName(record)) return;
  // The chosen filter is kept for the next opening, but only after a file was picked.
  filterIndex = record.filterIndex;
  ProgTbx_AppendFile(window, record.fileName);
}

}  // namespace app
