// The Execute step as a run executes it: the command line's program is
// started with its arguments, never through a shell, and never waited for
// (the platform reaps it once it has ended, at a later start or wait).
// Each start is logged; a failure is a step error in the words the
// operator knows from earlier versions.
#include "generalsteps/execute.h"

#include <cerrno>
#include <string>

#include "common/msgbox.h"
#include "common/session.h"
#include "generalsteps/run_hooks.h"
#include "platform/files.h"
#include "platform/process.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"

namespace app {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A missing file and a missing folder look alike to the system: the folder
// named before the last '/' tells them apart.
bool FolderMissing(const std::string& program) {
  const size_t slash = program.rfind('/');
  if (slash == std::string::npos) return false;
  const std::string folder = slash == 0 ? "/" : program.substr(0, slash);
  return !plat::FolderExists(folder);
}

const char* FailureText(int error, const std::string& program) {
  switch (error) {
    case ENOENT:
      if (FolderMissing(program)) return "Error executing external program: the specified path was not found.";
      return "Error executing external program: the specified file was not found.";
    case ENOTDIR: return "Error executing external program: the specified path was not found.";
    case EACCES:
    case ENOEXEC:
    case EISDIR:
    case ELIBBAD:
    case ETXTBSY: return "Error executing external program: the .exe file is invalid.";
    case ENOMEM:
    case EAGAIN: return "Error executing external program: the system is out of memory or ressources.";
    default: return "An undefined error occured when attempting to execute an external program.";
  }
}

}  // namespace

std::vector<std::string> Execute_SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    std::string arg;
    bool quoted = false;
    for (; i < line.size() && (quoted || !IsBlank(line[i])); ++i) {
      if (line[i] == '"') quoted = !quoted;
      else arg += line[i];
    }
    args.push_back(std::move(arg));
  }
  return args;
}

void ProgTbxStep_ExecuteProgram(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const std::string& line = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.message.text;
  const std::vector<std::string> args = Execute_SplitCommandLine(line);
  int error = 0;
  plat::Result<plat::Process> started = plat::Process::Start(args, "", &error);
  if (!started) {
    ProgTbx_ReportStepError(FailureText(error, args.empty() ? std::string() : args[0]));
    return;
  }
  const std::string entry = "External program started (process " + std::to_string(started->pid()) + "): " + line;
  Log_AppendEntry(App_MainWindow(), entry.c_str(), "Execute");
  // The Process goes out of scope without waiting: the child runs on.
}

}  // namespace app
