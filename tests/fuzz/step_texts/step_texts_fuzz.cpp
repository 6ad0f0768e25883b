// Texts the flow steps take from outside: the Execute step's command line
// (from a program file) split into arguments, and an operator's typed answer
// cleaned by the Wait step's options (the first byte picks them).
#include <cctype>
#include <string>

#include "fuzz_target.h"
#include "generalsteps/execute.h"
#include "generalsteps/wait.h"

QN_FUZZ_TARGET(step_texts) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> args = app::Execute_SplitCommandLine(text);
  std::string joined;
  for (const std::string& arg : args) {
    QN_FUZZ_CHECK(arg.find('"') == std::string::npos);
    joined += "\"" + arg + "\" ";
  }
  // Quoting every argument gives them back unchanged.
  QN_FUZZ_CHECK(app::Execute_SplitCommandLine(joined) == args);

  if (size == 0) return 0;
  app::StepWaitSettings s;
  s.userInputKeepOnlyAlphanumericCharacters = data[0] & 1;
  s.doNotAllowBlankInput = (data[0] >> 1) & 1;
  s.convertUpperCase = (data[0] >> 2) & 1;
  std::string answer;
  if (!app::Wait_CleanAnswer(s, text.substr(1), &answer)) {
    QN_FUZZ_CHECK(s.doNotAllowBlankInput == 1);
    return 0;
  }
  QN_FUZZ_CHECK(answer.size() <= app::kWaitAnswerChars);
  for (char c : answer) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (s.userInputKeepOnlyAlphanumericCharacters) QN_FUZZ_CHECK(std::isalnum(u));
    if (s.convertUpperCase) QN_FUZZ_CHECK(!std::islower(u));
  }
  if (s.doNotAllowBlankInput) {
    QN_FUZZ_CHECK(!answer.empty());
    QN_FUZZ_CHECK(answer.front() != ' ' && answer.back() != ' ');
  }
  return 0;
}
