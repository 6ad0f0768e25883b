// The results data file and the File menu's data output commands (open,
// close, output). Producers compose a whole line and append it; the file
// is opened and closed for every line.
//
// Threads: lines are appended from the GUI thread and the run thread; the
// state is one struct under a lock, and each line is one O_APPEND write of
// the whole line, so a crash loses at most the line being written.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

inline constexpr int kDataFileOverwrite = 321, kDataFileAppend = 322;
inline constexpr int kOutputGenericText = 0, kOutputProLink = 1;

int DataFile_IsOpen();
std::string DataFile_GetPath();
void DataFile_Close();
void DataFile_OpenPath(const std::string& path, int mode);
int DataFile_ChooseAndOpen(plat::Window* owner);
// The folder the data-file dialogs start in (the Misc folder until one was
// used), shared by every dialog that opens or saves data files.
std::string DataFile_GetDialogFolder();
void DataFile_SetDialogFolder(const std::string& folder);
void DataFile_AppendLine(plat::Window* owner, const char* line);
int DataFile_StartOutput(plat::Window* owner);
void DataFile_StopOutput();
int DataFile_IsOutputActive();
void DataFile_SetOutputActive();
void DataFile_UpdateMenuItems();
void DataFile_InitializeOutput();

// The output type of the type dialog (kept in memory only).
int DataFile_GetOutputType();
void DataFile_SetOutputType(int type);
// The extension rule of the chosen name: names without a DAT or TXT
// extension get ".DAT" under filter 2, else ".TXT".
std::string DataFile_WithExtension(const std::string& name, int filterIndex);

// The dialogs (dialogs.cpp): 1 when the type dialog ended with OK; the
// overwrite-or-append answer.
int DataFile_RunSelectTypeDialog(plat::Window* owner);
int DataFile_AskOverwriteOrAppend(plat::Window* owner, const std::string& path);

}  // namespace app
