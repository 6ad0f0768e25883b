// The remote program protocol (docs/remote-protocol.md): ASCII command
// lines from a line controller, one reply line each. Nothing here touches a
// port, a thread or a window: the line reader cuts what arrives into
// commands, and RemoteProtocol_Execute runs one command against the
// program hooks, handing its reply lines to the caller.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A command line holds at most this many characters before its end.
inline constexpr std::size_t kRemoteLineLimit = 1023;
// A text sent whole: longer ones (a wide step-error text) are cut here.
inline constexpr std::size_t kRemoteTextLimit = 2048;

// The reply keywords, configurable in the settings file.
enum RemoteKeyword { kKwOk, kKwError, kKwStatus, kKwEnd, kKwResult, kKwValue, kKwHeartbeat, kRemoteKeywordCount };
using RemoteKeywords = std::array<std::string, kRemoteKeywordCount>;
RemoteKeywords RemoteProtocol_DefaultKeywords();

// "<keyword> <text>\n", or "<keyword>\n" without a text; CR and LF in the
// text become blanks and it is cut at kRemoteTextLimit bytes.
std::string RemoteProtocol_Line(const std::string& keyword, std::string_view text = {});
// "<error keyword> | <text>\n"
std::string RemoteProtocol_ErrorLine(const RemoteKeywords& keywords, std::string_view text);
// "<status keyword> STOPPED|RUNNING|PAUSED[ <file name>]\n"; runState 0
// stopped, 1 running, 2 paused; only the name part of the path is sent.
std::string RemoteProtocol_StatusLine(const RemoteKeywords& keywords, int runState, const std::string& programPath);

// Cuts received bytes into command lines ended by CR, LF or CR LF. Blank
// lines are dropped; a line longer than kRemoteLineLimit is dropped whole
// and reported once, when its end arrives.
class RemoteLineReader {
 public:
  struct Line {
    bool tooLong = false;
    std::string text;
  };
  // Appends the lines `bytes` completes to `out`.
  void Feed(std::string_view bytes, std::vector<Line>* out);
  void Reset();

 private:
  std::string pending_;
  bool overflow_ = false;
  bool afterCr_ = false;
};

// What the commands need of the Program Toolbox, data groups and
// variables, which sit above this module, registered at start-up
// (RemoteComm_SetProgramHooks). Every one runs on the GUI thread.
// Filled by runtime (the Program Toolbox).
struct RemoteProgramHooks {
  // Opens the Program Toolbox window when it is closed.
  std::function<void()> openWindow;
  // Checks that `name` lies inside Programs, stores it and loads it as the
  // peer's load; 1 loaded. The reader's messages, shown as no box, are put
  // in `messages`.
  std::function<int(const std::string& name, std::vector<std::string>* messages)> load;
  // True when the loaded program starts itself once loaded.
  std::function<bool()> autoLaunch;
  // Starts the loaded program; "" when it runs, else why it does not.
  std::function<std::string()> run;
  std::function<void()> stop;   // stops the run, as the user does
  std::function<void()> pause;  // pauses or resumes the run
  std::function<int()> runState;  // 0 stopped, 1 running, 2 paused
  // True while a stopped run has not wholly ended (its thread still gives
  // back what the run took): a new run must not begin yet.
  std::function<bool()> runEnding;
  std::function<std::string()> programFile;
  // A group's (0-based) last pass/fail: 0 and `pass` 1 or 0, else the data
  // groups' code (12 empty, 10 no pass/fail values, 6 no such group).
  std::function<int(int group, int* pass)> lastPassFail;
  // Variables 1-20.
  std::function<float(int number)> getNumber;
  std::function<void(int number, float value)> setNumber;
  std::function<std::string(int number)> getString;
  std::function<void(int number, const std::string& text)> setString;

  bool complete() const {
    return openWindow && load && autoLaunch && run && stop && pause && runState && runEnding && programFile &&
           lastPassFail && getNumber && setNumber && getString && setString;
  }
};

// Where one command's effects go.
struct RemoteCommandSink {
  std::function<void(const std::string& line)> send;  // a whole reply line
  std::function<void(const std::string& text)> log;   // a notice for the log window
  // true before a RUN (or a LOAD that launches) starts the program, whose
  // end is then reported to the peer; false when the start was refused.
  std::function<void(bool pending)> remoteRequest;
};

// What a command leaves waiting for a stopped run to end wholly: nothing;
// the command itself, which needs a stopped program and was not started
// (run it again once the run has ended); or the replies of a STOP, since
// the end lines of the run it stopped go first.
enum class RemoteWait { kNothing, kCommand, kReplies };

// True for a STATUS command, the one that never waits behind another.
bool RemoteProtocol_IsStatus(std::string_view line);

// Runs one command line. With hooks that are not complete every command
// but STATUS answers "Not available." and STATUS answers STOPPED.
RemoteWait RemoteProtocol_Execute(std::string_view line, const RemoteProgramHooks& hooks,
                                  const RemoteKeywords& keywords, const RemoteCommandSink& sink);

}  // namespace app
