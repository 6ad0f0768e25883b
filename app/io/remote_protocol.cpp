// The remote program protocol: the line reader and the command table.
#include "io/remote_protocol.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

#include "common/commands.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Cuts received bytes into command lines and runs them against the program hooks. RemoteLineReader
// gathers characters up to a line end; RemoteProtocol_Execute takes the first word of a line,
// finds its row in kCommands and calls that row's Command method, which answers through the sink.
// The row also says how the command behaves while a stopped run is still ending, and Execute
// reports the outcome as a RemoteWait for its caller to act on. Reply lines are put together in
// Compose, so line breaks in a reply text cannot split it in two.
constexpr int kVariableCount = 20;

std::string Upper(std::string_view word) {
  std::string out(word);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 can be.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The first word of `text` and what follows the blanks after it.
std::string_view SplitWord(std::string_view text, std::string_view* rest) {
  // Both results are views into the caller's text and live no longer than it. "  SETSTR 3  a b "
  // gives "SETSTR" and "3  a b": blanks inside the rest are kept.
  text = Trim(text);
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  std::string_view word = text.substr(0, end);
  *rest = Trim(text.substr(end));
  return word;
}

// A whole decimal number, within int.
std::optional<int> ParseInt(std::string_view text) {
  const std::optional<double> v = plat::ParseDouble(text);
  // Infinity fails the range test, and NaN fails the first comparison because it differs from
  // itself.
  if (!v || *v != std::floor(*v) || std::fabs(*v) > std::numeric_limits<int>::max()) return std::nullopt;
  // "7.0" and "1e1" are whole numbers but are refused for their spelling.
  if (text.find_first_of(".eE") != std::string_view::npos) return std::nullopt;
  return static_cast<int>(*v);
}

// "<keyword> <text>\n" with CR and LF in the text made blanks.
std::string Compose(const std::string& keyword, std::string_view text) {
  std::string line = keyword;
  if (!text.empty()) {
    line += ' ';
    for (const char c : text) line.push_back(c == '\r' || c == '\n' ? ' ' : c);
  }
  return line + '\n';
}

const char* StateWord(int runState) {
  switch (runState) {
    case 1: return "RUNNING";
    case 2: return "PAUSED";
    default: return "STOPPED";
  }
}

// One command: its hooks, its keywords and where its lines go.
struct Command {
  // References and a view, not copies: a Command is good just for the RemoteProtocol_Execute call
  // that builds it.
  const RemoteProgramHooks& hooks;
  const RemoteKeywords& keywords;
  const RemoteCommandSink& sink;
  std::string_view argument;

  void Ok() const { sink.send(RemoteProtocol_Line(keywords[kKwOk])); }
  void Error(std::string_view text) const { sink.send(RemoteProtocol_ErrorLine(keywords, text)); }
  void Value(std::string_view text) const { sink.send(RemoteProtocol_Line(keywords[kKwValue], text)); }
  void InvalidParameter(std::string_view what) const { Error("Invalid Parameter: " + std::string(what)); }
  // A paused program does not count as stopped.
  bool Stopped() const { return hooks.runState() == 0; }

  // The variable number that begins the argument, checked first; `rest`
  // gets what follows it.
  std::optional<int> VariableNumber(std::string_view* rest) const {
    // "3 12.5" gives 3 and leaves "12.5" in `rest`. For 0, 21 or a word that is no number the
    // error reply is already sent, so the caller just returns.
    const std::string_view word = SplitWord(argument, rest);
    const std::optional<int> n = ParseInt(word);
    if (!n || *n < 1 || *n > kVariableCount) {
      InvalidParameter(word);
      return std::nullopt;
    }
    return n;
  }

  // A run that is the peer's own request: its end is reported to the peer.
  std::string RemoteRun() const {
    // Set before the start, so that a run which ends at once is already known as the peer's; a
    // refusal takes it back.
    sink.remoteRequest(true);
    std::string refusal = hooks.run();
    if (!refusal.empty()) sink.remoteRequest(false);
    return refusal;
  }

  void Load() const {
    const std::string name(argument);
    if (!Stopped()) return Error(kStopTheProgramFirst);
    hooks.openWindow();
    std::vector<std::string> messages;
    // An empty name does not reach the hook and is answered as a failed load.
    const int loaded = name.empty() ? 0 : hooks.load(name, &messages);
    // The messages are logged after a successful load too, since the reply has no room for them.
    for (const std::string& m : messages) sink.log("! " + name + ": " + m);
    if (loaded != 1) return Error("Unable to load program " + name);
    // The run a loaded program starts is answered as a RUN would be: one
    // line, the refusal when it does not start.
    if (hooks.autoLaunch()) {
      const std::string refusal = RemoteRun();
      if (!refusal.empty()) return Error(refusal);
    }
    Ok();
  }

  void Run() const {
    if (!Stopped()) return Error("A program is already running.");
    const std::string refusal = RemoteRun();
    if (!refusal.empty()) return Error(refusal);
    Ok();
  }

  void Stop() const {
    if (Stopped()) return Error("No program is currently running");
    hooks.stop();
    Ok();
  }

  void Pause() const {
    if (Stopped()) return Error("No program is currently running");
    // A paused run passes the test above, so a second PAUSE reaches the hook and resumes it.
    hooks.pause();
    Ok();
  }

  void Status() const { sink.send(RemoteProtocol_StatusLine(keywords, hooks.runState(), hooks.programFile())); }

  void Result() const {
    const std::string_view word = Trim(argument);
    const std::optional<int> group = ParseInt(word);
    if (!group || *group < 1) return InvalidParameter(word);
    int pass = 0;
    // The peer counts groups from 1 and the hook from 0: RESULT 1 asks for group 0.
    const int code = hooks.lastPassFail(*group - 1, &pass);
    if (code == 0) return sink.send(RemoteProtocol_Line(keywords[kKwResult], pass == 1 ? "PASS" : "FAIL"));
    // The group exists but has no result to give; other codes, such as 6, blame the parameter.
    if (code == 12 || code == 10) return Error("No pass/fail result.");
    InvalidParameter(word);
  }

  void SetNumber() const {
    std::string_view rest;
    const std::optional<int> n = VariableNumber(&rest);
    if (!n) return;
    // Tested after the number, so a bad variable number is reported as such even while a program
    // runs.
    if (!Stopped()) return Error(kStopTheProgramFirst);
    const std::optional<double> value = plat::ParseDouble(rest);
    // The range is checked before the cast, because converting a double too large for float is
    // undefined. 3.5e38 is refused, the largest float being about 3.4028e38.
    if (!value || !std::isfinite(*value) || std::fabs(*value) > std::numeric_limits<float>::max())
      return InvalidParameter(rest);
    hooks.setNumber(*n, static_cast<float>(*value));
    Ok();
  }

  void SetString() const {
    std::string_view rest;
    const std::optional<int> n = VariableNumber(&rest);
    if (!n) return;
    if (!Stopped()) return Error(kStopTheProgramFirst);
    // The text may be empty: "SETSTR 4" stores an empty string in variable 4.
    hooks.setString(*n, std::string(rest));
    Ok();
  }

  void GetNumber() const {
    std::string_view rest;
    // Nine significant digits are enough for the peer to get the same float back.
    if (const std::optional<int> n = VariableNumber(&rest))
      Value(plat::FormatC("%.9g", static_cast<double>(hooks.getNumber(*n))));
  }

  void GetString() const {
    std::string_view rest;
    if (const std::optional<int> n = VariableNumber(&rest)) Value(hooks.getString(*n));
  }
};

// What a command does while a stopped run is still ending.
enum class RunEnd {
  // Runs the same whether or not a run is ending.
  kAnswersAtOnce,
  kNeedsStopped,  // refused while a program runs: not started while one ends
  kAnswersAfter,  // stops the run: its reply follows the run's end lines
};

struct ProtocolRow {
  const char* word;
  void (Command::*action)() const;
  RunEnd runEnd;
};

// The words are in upper case because the received word is raised to upper case before it is
// compared.
const ProtocolRow kCommands[] = {
    {"LOAD", &Command::Load, RunEnd::kNeedsStopped},       {"RUN", &Command::Run, RunEnd::kNeedsStopped},
    {"STOP", &Command::Stop, RunEnd::kAnswersAfter},       {"PAUSE", &Command::Pause, RunEnd::kAnswersAtOnce},
    {"STATUS", &Command::Status, RunEnd::kAnswersAtOnce},  {"RESULT", &Command::Result, RunEnd::kAnswersAtOnce},
    {"SETNUM", &Command::SetNumber, RunEnd::kNeedsStopped}, {"SETSTR", &Command::SetString, RunEnd::kNeedsStopped},
    {"GETNUM", &Command::GetNumber, RunEnd::kAnswersAtOnce}, {"GETSTR", &Command::GetString, RunEnd::kAnswersAtOnce},
};

}  // namespace

RemoteKeywords RemoteProtocol_DefaultKeywords() {
  return {"QNOL_OK", "QNOL_ERROR", "QNOL_STATUS", "QNOL_END", "QNOL_RESULT", "QNOL_VALUE", "QNOL_HEARTBEAT"};
}

std::string RemoteProtocol_Line(const std::string& keyword, std::string_view text) {
  return Compose(keyword, text.substr(0, kRemoteTextLimit));
}

std::string RemoteProtocol_ErrorLine(const RemoteKeywords& keywords, std::string_view text) {
  // The limit applies to the text alone; going through RemoteProtocol_Line would count the leading
  // bar and blank against it.
  return Compose(keywords[kKwError], "| " + std::string(text.substr(0, kRemoteTextLimit)));
}

std::string RemoteProtocol_StatusLine(const RemoteKeywords& keywords, int runState, const std::string& programPath) {
  std::string text = StateWord(runState);
  // Either slash ends the folder part: "Programs\part.prg" is sent as "part.prg". An empty path
  // leaves the state word alone.
  const std::size_t slash = programPath.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
  if (!name.empty()) text += " " + name;
  return RemoteProtocol_Line(keywords[kKwStatus], text);
}

void RemoteLineReader::Feed(std::string_view bytes, std::vector<Line>* out) {
  // The state is kept between calls, so a command may arrive in pieces: "LO" completes nothing,
  // and "AD x" with a CR then gives "LOAD x".
  for (const char c : bytes) {
    const bool lf = c == '\n';
    // This LF belongs to the CR before it, even when the two came in separate calls.
    if (lf && afterCr_) {
      afterCr_ = false;
      continue;
    }
    afterCr_ = c == '\r';
    if (c == '\r' || lf) {
      if (overflow_) out->push_back({true, {}});
      else if (!Trim(pending_).empty()) out->push_back({false, pending_});
      pending_.clear();
      overflow_ = false;
      continue;
    }
    if (overflow_) continue;
    // 1023 characters are accepted; the next one marks the line as too long, and the rest is
    // skipped up to its end.
    if (pending_.size() == kRemoteLineLimit) {
      overflow_ = true;
      pending_.clear();
      continue;
    }
    pending_.push_back(c);
  }
}

void RemoteLineReader::Reset() {
  // Forgets a half-received line and a pending CR, so the next byte begins a new line.
  pending_.clear();
  overflow_ = false;
  afterCr_ = false;
}

bool RemoteProtocol_IsStatus(std::string_view line) {
  std::string_view argument;
  return Upper(SplitWord(line, &argument)) == "STATUS";
}

RemoteWait RemoteProtocol_Execute(std::string_view line, const RemoteProgramHooks& hooks,
                                  const RemoteKeywords& keywords, const RemoteCommandSink& sink) {
  std::string_view argument;
  const std::string word = Upper(SplitWord(line, &argument));
  const Command command{hooks, keywords, sink, argument};
  for (const ProtocolRow& row : kCommands) {
    if (word != row.word) continue;
    // Comes before the first use of a hook, since calling an empty std::function throws. An
    // unknown word does not get here and is answered as unknown even without hooks.
    if (!hooks.complete()) {
      if (word == "STATUS") sink.send(RemoteProtocol_StatusLine(keywords, 0, {}));
      else command.Error("Not available.");
      return RemoteWait::kNothing;
    }
    // Read before the action, because a STOP can itself begin the ending.
    const bool ending = hooks.runEnding();
    // Nothing has been sent or changed yet, so the caller can run the same line again later.
    if (ending && row.runEnd == RunEnd::kNeedsStopped) return RemoteWait::kCommand;
    (command.*row.action)();
    // True when this command began the ending. A STOP sent while a run was already ending, or one
    // whose run ended within the call, leaves nothing to wait for.
    const bool stopped = !ending && hooks.runEnding();
    return stopped && row.runEnd == RunEnd::kAnswersAfter ? RemoteWait::kReplies : RemoteWait::kNothing;
  }
  // Splits the line again to quote the word as the peer typed it.
  command.Error("Unknown command: " + std::string(SplitWord(line, &argument)));
  return RemoteWait::kNothing;
}

}  // namespace app
